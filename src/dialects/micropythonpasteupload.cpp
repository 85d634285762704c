#include "micropythonpasteupload.h"

#include <utility>

QString TMicroPythonPasteUpload::tripleQuotedInside(const QString &text)
{
    QString inside;
    inside.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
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
        for (qsizetype at = 0; at < whole.size();) {
            qsizetype end = qMin(whole.size(), at + textPiece);
            // A character outside the BMP stays whole in one piece.
            if (end < whole.size() && whole.at(end - 1).isHighSurrogate())
                --end;
            programs.append(std::exchange(open, QString()) + QStringLiteral("f.write('''") +
                            tripleQuotedInside(whole.mid(at, end - at)) + QStringLiteral("''')"));
            at = end;
        }
        return programs;
    }
    QString open = QStringLiteral("import ubinascii as _b\nf=open(") + temporaryLiteral +
                   QStringLiteral(",'wb')\n");
    for (qsizetype at = 0; at < bytes.size(); at += binaryPiece)
        programs.append(std::exchange(open, QString()) + QStringLiteral("f.write(_b.a2b_base64('") +
                        QString::fromLatin1(bytes.mid(at, binaryPiece).toBase64()) +
                        QStringLiteral("'))"));
    return programs;
}
