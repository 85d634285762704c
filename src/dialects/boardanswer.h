#pragma once

#include <QString>

// The firmware's own words for a failure in an answer (echo already removed): a "nil" that
// an open or write gave back, a Lua error ("stdin:1: ...", "lua: ...", "Error ..."), or the
// last line of a MicroPython traceback. Empty when the answer holds none.
QString boardErrorMessage(const QString &answer);
