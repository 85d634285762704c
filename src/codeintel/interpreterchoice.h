#pragma once

#include "codeintel/interpreter.h"

#include <memory>

// The language a file name's extension is checked as: ".lua" and ".py" exactly as written (a
// file named "X.LUA" gets none): "lua", "python", or empty.
QString checkLanguageFor(const QString &fileName);

// A checker of a language ("lua" or "python"); none for another.
std::unique_ptr<TInterpreter> createInterpreter(const QString &language);

// The checker for a file name's extension, with the language's keyword file from the program
// folder.
std::unique_ptr<TInterpreter> createInterpreterFor(const QString &fileName);
