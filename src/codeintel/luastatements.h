#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// One statement of a Lua chunk's top level: where it starts and the local names it declares.
struct TLuaStatement {
    int line = 0;            // 1-based line of its first token
    bool startsLine = false; // its first token is the first token of that line
    QStringList localNames;  // names its "local" or "local function" declares
};

// The statements of a Lua text's top level, found by a light lexer (strings, long brackets,
// comments, block keywords and brackets), in text order. The check uses them to go on after a
// run-time error from the next whole statement, never from inside a block. The text is meant
// to compile; on a text that does not, the result is a best guess.
QList<TLuaStatement> luaTopLevelStatements(const QByteArray &source);
