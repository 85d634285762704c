/*
 * Builds the Python programs a raw-paste upload sends, each writing one piece of a file to a
 * temporary file that is named by a literal. programs cuts the input into pieces: text by UTF-16
 * units and other bytes by byte count. Only the first program opens the file, and later programs
 * use the f (and, for binary data, _b) that it defines, so the programs must run in order in one
 * session. The last program leaves f open. Text pieces are escaped by tripleQuotedInside, and
 * binary pieces take whichever is shorter of a bytes literal or Base64.
 */
#include "micropythonpasteupload.h"

#include <utility>

QString TMicroPythonPasteUpload::tripleQuotedInside(const QString &text)
{
    QString inside;
    inside.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A backslash or single quote gets a backslash in front, so "it's" becomes it\'s and no
        // quote can close the ''' string early. LF and tab stay as they are, and any other control
        // character or DEL becomes \xNN, so CR becomes \x0d.
        if (u == u'\\' || u == u'\'')
            inside += QLatin1Char('\\') + c;
        else if (u == u'\n' || u == u'\t' || (u >= 0x20 && u != 0x7f))
            inside += c;
        else
            inside += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
    }
    return inside;
}

QStringList TMicroPythonPasteUpload::programs(const QString &temporaryLiteral,
                                              const QByteArray &bytes, bool text)
{
    QStringList programs;
    if (text) {
        const QString whole = QString::fromUtf8(bytes);
        QString open = QStringLiteral("f=open(") + temporaryLiteral + QStringLiteral(",'w')\n");
        // Each piece holds at most textPiece units, so a 10000-unit text gives pieces of 4096,
        // 4096 and 1808, which makes three programs. An empty text gives no programs at all, so
        // nothing opens the file.
        for (qsizetype at = 0; at < whole.size();) {
            qsizetype end = qMin(whole.size(), at + textPiece);
            // A character outside the BMP stays whole in one piece.
            if (end < whole.size() && whole.at(end - 1).isHighSurrogate())
                --end;
            // std::exchange gives the open line to the first program only and leaves it empty for
            // every later one.
            programs.append(std::exchange(open, QString()) + QStringLiteral("f.write('''") +
                            tripleQuotedInside(whole.mid(at, end - at)) + QStringLiteral("''')"));
            at = end;
        }
        return programs;
    }
    QString open = QStringLiteral("import ubinascii as _b\nf=open(") + temporaryLiteral +
                   QStringLiteral(",'wb')\n");
    // Base64 turns 3 bytes into 4 characters, so a full piece of 3072 bytes becomes exactly 4096
    // characters.
    for (qsizetype at = 0; at < bytes.size(); at += binaryPiece) {
        const QByteArray piece = bytes.mid(at, binaryPiece);
        // Whichever is shorter on the line: a piece of mostly printable bytes as a bytes
        // literal, any other in Base64.
        const QString literal =
            QStringLiteral("b'") + bytesLiteralInside(piece) + QLatin1Char('\'');
        const QString base64 = QStringLiteral("_b.a2b_base64('") +
                               QString::fromLatin1(piece.toBase64()) + QStringLiteral("')");
        // Ties go to the literal. A piece of printable ASCII costs about one character per byte,
        // so the literal wins. A piece of bytes above 0x7f costs four characters per byte as \xNN,
        // so Base64 wins.
        programs.append(std::exchange(open, QString()) + QStringLiteral("f.write(") +
                        (literal.size() <= base64.size() ? literal : base64) + QLatin1Char(')'));
    }
    return programs;
}

QString TMicroPythonPasteUpload::bytesLiteralInside(const QByteArray &bytes)
{
    QString inside;
    inside.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '\'')
            inside += QLatin1String("\\") + QLatin1Char(c);
        else if (byte == '\n')
            inside += QStringLiteral("\\n");
        else if (byte == '\r')
            inside += QStringLiteral("\\r");
        else if (byte == '\t')
            inside += QStringLiteral("\\t");
        else if (byte >= 0x20 && byte < 0x7f)
            inside += QLatin1Char(c);
        else
            inside += QStringLiteral("\\x%1").arg(uint(byte), 2, 16, QLatin1Char('0'));
    }
    return inside;
}
