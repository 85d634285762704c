/*
 * Holds a fixed table of nine highlighters, built once on first use and sorted by language name.
 * It answers three questions: the entry for a kind, the kind for a file name by its extension, and
 * the file dialog filter strings. Each filter is a description, a "|" and patterns separated by
 * ";". The lookup by file name searches the lower-cased filter text, not the precomputed
 * extensions list.
 */
#include "highlighterchoice.h"

#include <QFileInfo>
#include <algorithm>

namespace
{

const QString allFilesFilter = QStringLiteral("All files|*.*|");

THighlighterInfo makeInfo(THighlighterKind kind, const QString &languageName, const QString &filter)
{
    THighlighterInfo info{kind, languageName, filter, {}};
    // Everything after the first "|": "C# Files (*.cs)|*.cs" gives "*.cs".
    const QString patterns = filter.section(QLatin1Char('|'), 1).toLower();
    // For "*.cpp;*.h;*.hpp; *.ino" one piece is " *.ino"; trimming before dropping the star gives
    // ".ino", so the list is ".cpp", ".h", ".hpp", ".ino".
    for (QString pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern.startsWith(QLatin1Char('*')))
            pattern.remove(0, 1);
        if (!pattern.isEmpty())
            info.extensions.append(pattern);
    }
    return info;
}

QList<THighlighterInfo> buildHighlighters()
{
    QList<THighlighterInfo> list{
        makeInfo(hlCSharp, QStringLiteral("C#"), QStringLiteral("C# Files (*.cs)|*.cs")),
        makeInfo(hlCpp, QStringLiteral("C/C++"),
                 QStringLiteral("C++ files (*.cpp,*.h,*.hpp)|*.cpp;*.h;*.hpp; *.ino")),
        makeInfo(hlCss, QStringLiteral("Cascading Style Sheet"),
                 QStringLiteral("Cascading Stylesheets (*.css)|*.css")),
        makeInfo(hlHtmlEmbedded, QStringLiteral("General Multi-Highlighter"),
                 QStringLiteral("HTML Documents (*.htm;*.html)|*.htm;*.html")),
        makeInfo(hlHtml, QStringLiteral("HTML"),
                 QStringLiteral("HTML Documents (*.htm;*.html)|*.htm;*.html")),
        makeInfo(hlJavaScript, QStringLiteral("JavaScript"),
                 QStringLiteral("Javascript Files (*.js)|*.js")),
        makeInfo(hlLua, QStringLiteral("Lua"), QStringLiteral("Lua files (*.lua)|*.lua")),
        makeInfo(hlPerl, QStringLiteral("Perl"),
                 QStringLiteral("Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi")),
        makeInfo(hlPython, QStringLiteral("Python"), QStringLiteral("Python Files (*.py)|*.py")),
    };
    // The sorted order is C#, C/C++, Cascading Style Sheet, General Multi-Highlighter, HTML,
    // JavaScript, Lua, Perl, Python ('#' sorts before '/').
    std::stable_sort(list.begin(), list.end(),
                     [](const THighlighterInfo &a, const THighlighterInfo &b) {
                         return a.languageName.compare(b.languageName, Qt::CaseInsensitive) < 0;
                     });
    return list;
}

} // namespace

const QList<THighlighterInfo> &THighlighterChoice::highlighters()
{
    // A function-local static, built once on the first call.
    static const QList<THighlighterInfo> list = buildHighlighters();
    return list;
}

THighlighterInfo THighlighterChoice::info(THighlighterKind kind)
{
    for (const THighlighterInfo &highlighter : highlighters()) {
        if (highlighter.kind == kind)
            return highlighter;
    }
    // A default entry: kind hlNone, empty filter.
    return THighlighterInfo();
}

THighlighterKind THighlighterChoice::GetHighlighterForFile(const QString &path)
{
    if (path.isEmpty())
        return hlNone;
    // QFileInfo takes the last suffix: "a.tar.gz" gives "gz".
    const QString suffix = QFileInfo(path).suffix();
    // A name without a suffix returns hlNone at once, unless it ends with a dot.
    if (suffix.isEmpty() && !path.endsWith(QLatin1Char('.')))
        return hlNone;
    const QString extension = QLatin1Char('.') + suffix.toLower();
    if (extension == QLatin1String(".html"))
        return hlHtmlEmbedded;
    // The first occurrence of the extension in a filter's patterns counts, and only when a ";"
    // or the end follows it.
    for (const THighlighterInfo &highlighter : highlighters()) {
        const QString patterns = highlighter.filter.toLower().section(QLatin1Char('|'), 1);
        // ".htm" first appears in "*.htm;*.html" followed by ";", so it matches. Because General
        // Multi-Highlighter sorts before HTML, it resolves to hlHtmlEmbedded. ".c" is followed by
        // a letter in every filter (".cpp", ".cs", ".css"), so it gives hlNone.
        const qsizetype at = patterns.indexOf(extension);
        if (at < 0)
            continue;
        const qsizetype after = at + extension.size();
        if (after == patterns.size() || patterns.at(after) == QLatin1Char(';'))
            return highlighter.kind;
    }
    return hlNone;
}

QString THighlighterChoice::openDialogFilter()
{
    QString filter;
    for (const THighlighterInfo &highlighter : highlighters()) {
        filter += highlighter.filter;
        // The filters lack a trailing "|", so one is added between entries: "C# Files
        // (*.cs)|*.cs|C++ files ...".
        if (!filter.endsWith(QLatin1Char('|')))
            filter += QLatin1Char('|');
    }
    return filter + allFilesFilter;
}

QString THighlighterChoice::saveDialogFilter(THighlighterKind kind)
{
    const THighlighterInfo highlighter = info(kind);
    // info also gives hlNone for any kind missing from the table, so that kind gets the all-files
    // filter too.
    return highlighter.kind == hlNone ? allFilesFilter : highlighter.filter;
}
