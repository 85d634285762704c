#pragma once

#include <QByteArray>

// A NodeMCU Lua program of at least minimumBytes: the same kind of block (a comment, a table,
// a function with a loop, a condition, strings and a timer) over and over, each with names of
// its own ("sensor_17", "read_sensor_17", "total_17"), so that a scanner meets many names. It
// is valid Lua of any size: its blocks' names are global, as the top level holds at most 200
// local names.
QByteArray generatedLuaSource(qsizetype minimumBytes);

// The block number n of generatedLuaSource, the names it holds end in "_n".
QByteArray generatedLuaBlock(int n);
