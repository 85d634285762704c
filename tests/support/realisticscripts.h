#pragma once

#include <QByteArray>

// Valid scripts of about the given number of lines, written the way board projects are:
// functions, tables, loops, timers, comments, classes; each block with names of its own.
QByteArray realisticLuaScript(int lines);
QByteArray realisticPythonScript(int lines);
