#pragma once

#include <QLoggingCategory>

// What the program found of its shipped data (help pages, examples) and where. Quiet unless
// asked for: QT_LOGGING_RULES="zarvex.data.info=true" prints it on standard error, which tells
// an installed program's user (and the package test) whether its data folder is found.
Q_DECLARE_LOGGING_CATEGORY(lcProgramData)
