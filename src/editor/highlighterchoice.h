#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The kinds of syntax highlighter a document can get; hlNone is plain text.
enum THighlighterKind {
    hlNone = -1,
    hlCSharp,
    hlCpp,
    hlCss,
    hlHtmlEmbedded, // HTML with embedded script (JavaScript) and style (CSS)
    hlHtml,
    hlJavaScript,
    hlLua,
    hlPerl,
    hlPython
};

struct THighlighterInfo {
    THighlighterKind kind = hlNone;
    QString languageName;
    // A description, "|", and ";"-separated patterns.
    QString filter;
    // The file extensions of the filter's patterns, lower case with the dot.
    QStringList extensions;
};

// The highlighters documents can get, and the choice of one by file name.
class THighlighterChoice
{
public:
    // The nine highlighters, sorted by language name ignoring case.
    static const QList<THighlighterInfo> &highlighters();
    // The highlighter of that kind; an entry with kind hlNone for hlNone.
    static THighlighterInfo info(THighlighterKind kind);

    // The highlighter for a file name: ".html" is HTML with embedded parts; otherwise the first
    // highlighter whose patterns hold the lower-cased extension; hlNone when none does.
    static THighlighterKind GetHighlighterForFile(const QString &path);

    // Every highlighter's filter in list order, then "All files|*.*|".
    static QString openDialogFilter();
    // The highlighter's filter, or "All files|*.*|" for hlNone.
    static QString saveDialogFilter(THighlighterKind kind);
};
