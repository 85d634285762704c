#pragma once

#include "device/esplanguage.h"

#include <QString>

// Where a firmware's help pages are and which page answers a word. Folder texts end in "/".

// The documentation set: the setting "HelpFolder" of section "Main" when it names one, else
// the folder "help" beside the program. Both hold "nodemcu/" and "micropython/".
QString helpRootFolder();

// The help folder of a dialect (pathToHelp); empty for lngNone.
QString helpFolderFor(TESPLanguage language);
// The extension of a dialect's help files: ".md" for Lua, ".rst" for Python.
QString helpFileExtFor(TESPLanguage language);

// The Lua page for word: its module page, else the developer FAQ.
QString luaHelpPage(const QString &pathToHelp, const QString &word);
// The Python page for word: the library's page of that name, of machine.<word> or of
// pyb.<word>, the first that exists; else the ESP8266 quick reference.
QString pythonHelpPage(const QString &pathToHelp, const QString &word);
