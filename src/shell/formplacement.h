#pragma once

#include <QString>

class QWidget;
class TIniFile;

// A window's size and position in a settings or project file. Without an INI file they open
// fileName, or the settings file when that is empty, and write it back; an empty section means
// "Window." + the window's object name. Failures are ignored: a window keeps its place.
void SaveFormPlacement(QWidget &window, TIniFile *ini = nullptr, const QString &section = {},
                       const QString &fileName = {});
void LoadFormPlacement(QWidget &window, const TIniFile *ini = nullptr, const QString &section = {},
                       const QString &fileName = {});
