#pragma once

#include <QRect>
#include <QString>

class QWidget;
class TIniFile;

// A window's size and position in a settings or project file. Without an INI file they open
// fileName, or the settings file when that is empty, and write it back; an empty section means
// "Window." + the window's object name. Failures are ignored: a window keeps its place.
// A stored place is used only when it lies on a screen with the title bar visible; otherwise,
// and when nothing is stored, the window opens centred at a size that fits the screen.
void SaveFormPlacement(QWidget &window, TIniFile *ini = nullptr, const QString &section = {},
                       const QString &fileName = {});
void LoadFormPlacement(QWidget &window, const TIniFile *ini = nullptr, const QString &section = {},
                       const QString &fileName = {});

// Moves and sizes window to wanted (the frame's top-left corner and the size inside the frame)
// when that lies on a screen, else centres it on its owner's screen at a size that fits; an
// invalid wanted keeps the window's size.
void placeWindow(QWidget &window, const QRect &wanted);
