#include "identifiertokens.h"

namespace
{

bool startsName(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool continuesName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool isStringPrefix(const QString &name)
{
    // A Python string prefix is one or two of r, b, f and u in either case: "rb" and "F" count,
    // "raw" does not.
    if (name.size() > 2)
        return false;
    for (const QChar c : name) {
        if (!QStringLiteral("rRbBfFuU").contains(c))
            return false;
    }
    return true;
}

} // namespace

bool TIdentifierTokens::scans(THighlighterKind kind)
{
    // Only these six kinds have comment and string rules in the scanner; every other kind is not
    // scanned.
    switch (kind) {
    case hlLua:
    case hlPerl:
    case hlHtml:
    case hlHtmlEmbedded:
    case hlPython:
    case hlCpp:
        return true;
    default:
        return false;
    }
}

TIdentifierTokens::TIdentifierTokens(THighlighterKind kind, const QString &text)
    : fKind(kind), fText(text)
{
}

bool TIdentifierTokens::next()
{
    const qsizetype size = fText.size();
    // Each pass skips a comment or string, a number or one non-name character, or returns a name;
    // false once the text is used up.
    while (fPos < size) {
        if (skipComment() || skipString())
            continue;
        const QChar c = fText.at(fPos);
        // A number runs on through letters, digits, '_' and '.', so "0x1F" and "3.14e5" yield no
        // names.
        if (c.isDigit()) {
            while (fPos < size &&
                   (continuesName(fText.at(fPos)) || fText.at(fPos) == QLatin1Char('.')))
                ++fPos;
            continue;
        }
        if (!startsName(c)) {
            ++fPos;
            continue;
        }
        fStart = fPos;
        while (fPos < size && continuesName(fText.at(fPos)))
            ++fPos;
        fLength = fPos - fStart;
        // Python's r"..", b'..' and f"..": the prefix belongs to the string.
        if (fKind == hlPython && fPos < size &&
            (fText.at(fPos) == QLatin1Char('"') || fText.at(fPos) == QLatin1Char('\'')) &&
            isStringPrefix(token())) {
            // skipString starts again at the quote and leaves fPos past the whole string, prefix
            // included.
            skipString();
            continue;
        }
        return true;
    }
    return false;
}

bool TIdentifierTokens::skipLongBracket()
{
    // At "[": "[" "="* "[" opens a long bracket closed by "]" with as many "=" and "]".
    qsizetype at = fPos + 1;
    while (at < fText.size() && fText.at(at) == QLatin1Char('='))
        ++at;
    if (at >= fText.size() || fText.at(at) != QLatin1Char('['))
        return false;
    // For "[==[" at fPos, at points at the second '[', so the two '=' give the closer "]==]".
    const QString close =
        QLatin1Char(']') + QString(at - fPos - 1, QLatin1Char('=')) + QLatin1Char(']');
    const qsizetype end = fText.indexOf(close, at + 1);
    // Unclosed, the bracket runs to the text's end; true either way, since the bracket was opened.
    fPos = end < 0 ? fText.size() : end + close.size();
    return true;
}

bool TIdentifierTokens::skipComment()
{
    const QStringView rest = QStringView(fText).mid(fPos);
    const auto toLineEnd = [this] {
        while (fPos < fText.size() && fText.at(fPos) != QLatin1Char('\n') &&
               fText.at(fPos) != QLatin1Char('\r'))
            ++fPos;
        return true;
    };
    switch (fKind) {
    case hlLua:
        if (!rest.startsWith(QLatin1String("--")))
            return false;
        fPos += 2;
        // "--[[" or "--[=[" opens a comment that ends at its matching closer; "--" followed by a
        // '[' that opens no long bracket is a line comment.
        if (fPos < fText.size() && fText.at(fPos) == QLatin1Char('[') && skipLongBracket())
            return true;
        return toLineEnd();
    case hlPython:
    case hlPerl:
        return rest.startsWith(QLatin1Char('#')) && toLineEnd();
    case hlCpp:
        if (rest.startsWith(QLatin1String("//")))
            return toLineEnd();
        if (rest.startsWith(QLatin1String("/*"))) {
            // An unclosed block comment runs to the end of the text.
            const qsizetype end = fText.indexOf(QLatin1String("*/"), fPos + 2);
            fPos = end < 0 ? fText.size() : end + 2;
            return true;
        }
        return false;
    case hlHtml:
    case hlHtmlEmbedded:
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype end = fText.indexOf(QLatin1String("-->"), fPos + 4);
            fPos = end < 0 ? fText.size() : end + 3;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TIdentifierTokens::skipString()
{
    if (fPos >= fText.size())
        return false;
    const QChar quote = fText.at(fPos);
    // In Lua, '[' starts a string only when it opens a long bracket; otherwise skipLongBracket
    // returns false and leaves fPos unchanged.
    if (fKind == hlLua && quote == QLatin1Char('['))
        return skipLongBracket();
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\''))
        return false;
    if (fKind == hlHtml || fKind == hlHtmlEmbedded)
        return false; // quotes in running text are no strings
    // Three equal quotes open a Python triple-quoted string, which ends only at the same three
    // quotes, across lines.
    if (fKind == hlPython && QStringView(fText).mid(fPos, 3) == QString(3, quote)) {
        const qsizetype end = fText.indexOf(QString(3, quote), fPos + 3);
        fPos = end < 0 ? fText.size() : end + 3;
        return true;
    }
    // A string ends at its quote or, unclosed, at the line's end.
    for (++fPos; fPos < fText.size(); ++fPos) {
        const QChar c = fText.at(fPos);
        // A backslash skips the next character, so an escaped quote stays inside the string.
        if (c == QLatin1Char('\\')) {
            ++fPos;
        } else if (c == quote) {
            ++fPos;
            break;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            break;
        }
    }
    return true;
}
