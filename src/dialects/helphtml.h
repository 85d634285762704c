#pragma once

#include <QString>

// The pieces both firmwares' help pages are made of.

// Classic Markdown to HTML; raw HTML in the text passes through unchanged.
QString markdownToHtml(const QString &markdown);

// The line that links a page to the help folder's stylesheet (pathToHelp ends in "/").
QString helpStylesheetLink(const QString &pathToHelp);

// Marks code fences that survived the conversion: a fence directly followed by "lua" opens a
// highlighted block, any other fence of the same length closes one. Longer fences go first.
QString markLuaCodeFences(QString html);
