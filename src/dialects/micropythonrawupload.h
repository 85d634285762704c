#pragma once

#include <QByteArray>
#include <QString>

// MicroPython's fast upload of a file that is no text: a small program reads the file's bytes
// as they are from sys.stdin.buffer, with Ctrl-C turned off while it reads (restored at its
// end, also on an error). The bytes go in blocks, each behind a start byte; the program
// acknowledges each block once written, and the first acknowledgements, sent when it is
// ready, let a few blocks be on the way, so that the line never idles while the board never
// holds more than its UART buffer takes. A start byte that does not come (the sender has
// gone, and the next program's Ctrl-C arrives instead) ends the program, and a failed write
// takes in the blocks still on the way before the error, so that no file byte reaches the raw
// prompt as a command.
class TMicroPythonRawUpload
{
public:
    static constexpr int blockBytes = 128;
    // An ESP8266 buffers 256 bytes of its UART input: two blocks.
    static constexpr int blocksAhead = 2;
    static constexpr char blockStart = '\x02';
    static constexpr char acknowledgement = '\x06';

    // The program that writes size bytes to the file named by the literal temporaryLiteral,
    // left open in f for the close command.
    static QString program(const QString &temporaryLiteral, qint64 size);

    explicit TMicroPythonRawUpload(const QByteArray &bytes);
    // The blocks the board has room for, from what the program has printed so far: one for
    // each acknowledgement not yet answered.
    QByteArray nextBlocks(const QByteArray &output);
    // The file's bytes sent so far.
    qint64 sentBytes() const { return fSent; }
    // What goes on the line for the file, start bytes included.
    static qint64 lineBytes(qint64 size);

private:
    QByteArray fBytes;
    qint64 fSent = 0;
    qsizetype fAnswered = 0;
};
