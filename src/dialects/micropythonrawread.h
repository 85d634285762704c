#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// MicroPython's fast read of a file that is no text: the board writes the file's bytes as they
// are through sys.stdout.buffer, with three escaped (CR, which a cooked output may add before
// a line feed; 0x04, which ends the raw prompt's output; the escape byte itself). Where the
// output adds CR before LF, every CR that arrives is the output's own and goes.
class TMicroPythonRawRead
{
public:
    // The program that writes the file named by the literal nameLiteral.
    static QString program(const QString &nameLiteral);
    // The file's bytes from the program's output; nullopt when it holds a broken escape.
    static std::optional<QByteArray> bytes(const QByteArray &output);
};
