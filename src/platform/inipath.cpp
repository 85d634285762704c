/*
 * Converts a path to text an INI value can hold and back again. escapeIniPath writes "%" and two
 * uppercase hexadecimal digits for each character that needs it. unescapeIniPath reads such
 * triples back, and isPlainIniPath tells whether escaping changes anything.
 */
#include "inipath.h"

namespace
{

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool needsEscape(QChar c)
{
    // Every character escaped here or as an edge blank is below 0x80, so its code always takes
    // exactly the two digits that unescapeIniPath reads.
    return c == u'%' || c == u'[' || c == u']' || c.unicode() < 0x20 || c.unicode() == 0x7F;
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

QString escapeIniPath(const QString &path)
{
    // first and last enclose the text between edge blanks: for "  a\t", first is 2 and last is 3,
    // so the result is "%20%20a%09".
    qsizetype first = 0;
    while (first < path.size() && isBlank(path.at(first)))
        ++first;
    qsizetype last = path.size();
    while (last > first && isBlank(path.at(last - 1)))
        --last;
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (needsEscape(c) || i < first || i >= last)
            out += QLatin1Char('%') +
                   QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescapeIniPath(const QString &stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Both following characters must be hexadecimal digits, so "%zz" or a "%4" at the end is
        // copied as it stands.
        if (stored.at(i) == u'%' && i + 2 < stored.size() && hexValue(stored.at(i + 1)) >= 0 &&
            hexValue(stored.at(i + 2)) >= 0) {
            out += QChar(hexValue(stored.at(i + 1)) * 16 + hexValue(stored.at(i + 2)));
            i += 2;
        } else {
            out += stored.at(i);
        }
    }
    return out;
}

bool isPlainIniPath(const QString &path)
{
    return escapeIniPath(path) == path;
}
