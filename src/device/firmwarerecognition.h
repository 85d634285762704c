#pragma once

#include "esplanguage.h"

#include <QString>

class IOutputLog;
class TSerialCommunication;

// Finds out which firmware answers on the open link: after interrupts that stop a running
// MicroPython program, a line that NodeMCU's Lua answers with a text of its own and MicroPython
// with an error and its prompt ">>>". Up to three attempts; lngNone when none succeeds. A
// recognised board leaves the conversation hidden (the dialect's information request that follows
// clears it); an unrecognised one leaves it shown.
// interrupted, when given, receives the log line of a program the interrupts stopped (empty
// when none ran).
TESPLanguage recogniseFirmware(TSerialCommunication &link, IOutputLog &log,
                               QString *interrupted = nullptr);
