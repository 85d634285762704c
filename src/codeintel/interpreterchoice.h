#pragma once

#include "codeintel/interpreter.h"

#include <memory>

// The checker for a file name's extension: ".lua" and ".py" exactly as written (a file named
// "X.LUA" gets none), with the language's keyword file from the program folder.
std::unique_ptr<TInterpreter> createInterpreterFor(const QString &fileName);
