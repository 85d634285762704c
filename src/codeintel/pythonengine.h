#pragma once

#include <QString>

// The embedded Python interpreter, started once for the whole program and shared by every
// Python document's checker. It only compiles texts; it never runs them.
class TPythonEngine
{
public:
    // Starts the interpreter on first use; false when it cannot start.
    static bool available();

    // Compiles text as a module named file. Empty when it compiles; otherwise the error in the
    // form "<type>: <message> (line <n>, offset <m>): '<source line>'" for syntax errors and
    // "<type>: <message>" for other errors.
    static QString compile(const QString &text, const QString &file);
    // Compiles (or with parseOnly only parses) UTF-8 source whose first line is line
    // lineOffset + 1 of the file; the error's line counts in the file.
    static QString compile(const QByteArray &source, const QString &file, int lineOffset,
                           bool parseOnly);
};
