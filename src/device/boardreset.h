#pragma once

#include <QString>

class QSerialPort;

// Resetting the board from the serial port, as the chip's reset pin would.
//
// Devkits and USB adapters wire RTS to the chip's enable pin and DTR to its boot pin through
// two transistors: the chip is held in reset while RTS is asserted and DTR is not. Releasing
// RTS with DTR off lets it start its firmware (not its ROM loader).
namespace BoardReset
{

// How long the enable pin is held low.
constexpr int PulseMs = 100;

// The FIFO beside a virtual board's port that stands for its reset pin: a pseudo-terminal
// carries no modem lines.
QString resetLinePath(const QString &portPath);

// Writes to portPath's reset FIFO when there is one with a board listening; true then.
bool pullResetLine(const QString &portPath);

// Asserts RTS with DTR off, waits PulseMs (letting the event loop run), and releases both.
// False when the port refused the lines (a pseudo-terminal).
bool pulseModemLines(QSerialPort &port);

} // namespace BoardReset
