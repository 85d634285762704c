#pragma once

#include <QByteArray>
#include <QList>

// A piece of a Python text that compiles on its own: whole top-level statements.
struct TPythonPiece {
    qsizetype offset = 0; // where it starts in the text
    int line = 1;         // the 1-based line it starts on
};

// Cuts a Python text (UTF-8) into pieces of at least minSize bytes, each starting at a
// top-level statement: a line that begins in its first column outside brackets, strings and
// continued lines, that does not continue a compound statement (else, elif, except, finally)
// and does not follow a decorator. A text without such lines is one piece.
QList<TPythonPiece> pythonTopLevelPieces(const QByteArray &text, qsizetype minSize);
