#pragma once

#include <QString>
#include <QStringList>

// A file-type list written as "description|patterns|description|patterns|..." (patterns
// separated by ";") as name filters for a file dialog: "description (pattern pattern ...)".
// A pattern list at the end of a description is replaced by the patterns themselves.
QStringList fileFiltersToNameFilters(const QString &filter);
