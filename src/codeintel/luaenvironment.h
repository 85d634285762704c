#pragma once

#include <QString>

class TKeywordFile;

// The script that defines the firmware's objects for the Lua check: every object of the
// keyword file becomes a table and every method a stub function returning the stub value (a
// value that can be called, indexed and combined, so that "tmr.create():alarm(...)" runs).
// Objects the engine already has (string, table, math, ...) keep their real functions.
class TLuaEnvironment
{
public:
    // The script for a keyword file, built from its sections "object-<name>" in file order.
    static QString build(const TKeywordFile &keywords);

    // The cache file beside a keyword file: its path up to the last "." followed by "gobj".
    static QString cacheFileFor(const QString &keywordFile);

    // The script for a keyword file: read from the cache when the cache is not older than the
    // keyword file, else built and written to the cache (in the user folder when the program
    // folder cannot be written). Cached once per program run.
    static QString load(const QString &keywordFile);

    // Forgets the script of this run (tests change keyword files).
    static void reset();
};
