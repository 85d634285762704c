/*
 * Implements the small text helpers declared beside it: tag lookup and removal, token cutting,
 * replacement without regard to case, point formatting, and two line splitters. Tag and
 * replacement searches go through indexOfNoCase, so tag names and replaced text match without
 * regard to case. TextToList is built on ReplaceText and SplitTextLines. FetchToken is the only
 * helper that changes an argument: it consumes the text it is given.
 */
#include "stringroutines.h"

namespace
{

int indexOfNoCase(const QString &text, const QString &part, int from = 0)
{
    return text.indexOf(part, from, Qt::CaseInsensitive);
}

} // namespace

QString TagContent(const QString &text, const QString &tag, const QString &def)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    const int start = indexOfNoCase(text, open);
    const int end = indexOfNoCase(text, close);
    if (start < 0 || end < 0)
        return def;
    const int contentStart = start + open.size();
    // The first closing tag stands before the opening one: nothing lies between them.
    if (end < contentStart)
        return QString();
    // For "<b>hi</b>" with tag "b": start is 0, contentStart is 3 and end is 5, so mid(3, 2) gives
    // "hi".
    return text.mid(contentStart, end - contentStart);
}

QString RemoveTag(const QString &text, const QString &tag)
{
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    QString result = text;
    // Each pass removes the first pair found from the start of the current text, and the closing
    // tag is sought only after the opening one. An opening tag with no later closing tag ends the
    // loop and stays in the text. For example, "a<x>1</x>b<x>2</x>" loses both pairs and leaves
    // "ab".
    for (;;) {
        const int start = indexOfNoCase(result, open);
        if (start < 0)
            break;
        const int end = indexOfNoCase(result, close, start + open.size());
        if (end < 0)
            break;
        result.remove(start, end + close.size() - start);
    }
    return result;
}

QString FetchToken(QString &text, const QString &separator, const QString &def)
{
    // An empty separator counts as absent, so the whole text becomes the token. With "|", "a|b|c"
    // gives "a" and leaves "b|c", while "|b" gives def and leaves "b".
    const int at = separator.isEmpty() ? -1 : text.indexOf(separator);
    QString token;
    if (at < 0) {
        token = text;
        text.clear();
    } else {
        token = text.left(at);
        text.remove(0, at + separator.size());
    }
    return token.isEmpty() ? def : token;
}

int LastPos(const QString &part, const QString &text)
{
    // An empty part gives 0. Otherwise lastIndexOf's -1 for no match becomes 0, and a match at
    // index 4 becomes 5.
    if (part.isEmpty())
        return 0;
    return text.lastIndexOf(part) + 1;
}

QString ReplaceText(const QString &text, const QString &old, const QString &replacement, bool all)
{
    if (old.isEmpty())
        return text;
    QString result = text;
    int from = 0;
    // The search resumes after the inserted replacement, so a replacement that contains old is not
    // replaced again. Replacing "a" by "aa" in "ab" gives "aab" and stops. An empty old returns
    // the text unchanged.
    for (;;) {
        const int at = indexOfNoCase(result, old, from);
        if (at < 0)
            break;
        result.replace(at, old.size(), replacement);
        if (!all)
            break;
        from = at + replacement.size();
    }
    return result;
}

QStringList TextToList(const QString &text, const QString &separator)
{
    // Each separator becomes "\n\r", which SplitTextLines reads as two line ends (an LF, then a
    // lone CR). This produces the empty entry: "a;b" with ";" gives "a", "", "b".
    const QString joined = ReplaceText(text, separator, QStringLiteral("\n\r"));
    return SplitTextLines(joined);
}

QString PointToText(const QPoint &point)
{
    return QString::number(point.x()) + QLatin1Char(',') + QString::number(point.y());
}

// x and y are split at the first comma only. " 3, 4 " gives (3,4) and "5" gives (5,0). "1,2,3"
// gives y from "2,3", which is no integer, so the result is (1,0).
QPoint TextToPoint(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const int comma = compact.indexOf(QLatin1Char(','));
    const QString xPart = comma < 0 ? compact : compact.left(comma);
    const QString yPart = comma < 0 ? QString() : compact.mid(comma + 1);
    // toInt gives 0 for what is no integer, which is what a damaged value should mean.
    return QPoint(xPart.toInt(), yPart.toInt());
}

QStringList SplitBoardLines(const QString &text)
{
    QString normalised = text;
    // Turning LF into CR first makes CR LF into CR CR, and then into a single CR. Two LFs in a row
    // also merge, so "a\n\nb" gives "a", "b". One pass over four CRs leaves two, which keeps one
    // empty line.
    normalised.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    normalised.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    QStringList lines = normalised.split(QLatin1Char('\r'));
    // Only one trailing empty entry is dropped. Splitting empty text gives a single empty entry,
    // which this removes.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    int start = 0;
    const int size = text.size();
    // A CR directly followed by LF counts as one line end, because the LF is skipped; a lone CR or
    // a lone LF ends a line on its own. A last line without a line end is still added, but a final
    // line end adds no empty line: "a\r\nb\n" gives "a", "b".
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}
