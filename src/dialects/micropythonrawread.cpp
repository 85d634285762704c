/*
 * Undoes, on the host, the escaping that the board-side read program applies to a binary file. The
 * program writes the file in 512-byte reads. It first turns each 0x10 into 0x10 0x12, and only
 * then adds the escapes for CR and 0x04, so those new 0x10 bytes are not escaped again. bytes
 * walks the collected output once and reverses this.
 */
#include "micropythonrawread.h"

namespace
{

constexpr char escape = '\x10';

} // namespace

QString TMicroPythonRawRead::program(const QString &nameLiteral)
{
    // Pieces of 512 bytes: the board's heap holds a piece and its escaped copy easily.
    return QStringLiteral("import sys\n"
                          "f=open(%1,'rb')\n"
                          "w=sys.stdout.buffer.write\n"
                          "while 1:\n"
                          " b=f.read(512)\n"
                          " if not b:break\n"
                          " w(b.replace(b'\\x10',b'\\x10\\x12').replace(b'\\r',b'\\x10\\x11')"
                          ".replace(b'\\x04',b'\\x10\\x14'))\n"
                          "f.close()")
        .arg(nameLiteral);
}

std::optional<QByteArray> TMicroPythonRawRead::bytes(const QByteArray &output)
{
    QByteArray bytes;
    bytes.reserve(output.size());
    for (qsizetype i = 0; i < output.size(); ++i) {
        const char c = output.at(i);
        // The file's own CRs arrive escaped, so any bare CR is dropped.
        if (c == '\r')
            continue;
        if (c != escape) {
            bytes += c;
            continue;
        }
        // An escape byte at the very end of the output, with nothing after it, makes the whole
        // read fail.
        if (++i >= output.size())
            return std::nullopt;
        switch (output.at(i)) {
        case '\x12':
            bytes += escape;
            break;
        case '\x11':
            bytes += '\r';
            break;
        case '\x14':
            bytes += '\x04';
            break;
        // Any byte after the escape other than the three codes also fails the read, rather than
        // being guessed.
        default:
            return std::nullopt;
        }
    }
    return bytes;
}
