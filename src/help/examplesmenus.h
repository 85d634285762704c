#pragma once

#include "device/esplanguage.h"

#include <QObject>
#include <QStringList>

class IHelpHost;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TExampleViewForm;
class THelpCommands;

// The "Examples LUA" and "Examples Python" menus: one item per folder below the program's
// examples folders, nested as the folders are. A folder without subfolders is an example and
// opens a viewer of its files; only the current dialect's menu is shown.
class TExamplesMenus : public QObject
{
    Q_OBJECT
public:
    // The menus go into menuBar before `before`; the viewers belong to owner (the main
    // window). examplesList gets the folders, an item's tag being its 1-based position there.
    TExamplesMenus(IHelpHost &host, THelpCommands &help, QStringList &examplesList,
                   QMenuBar &menuBar, QAction *before, QWidget &owner);

    // Reads "examples/nodemcu/" and "examples/micropython/" of programFolder into the menus.
    void readExamples(const QString &programFolder);
    // Adds the subfolders of folder (ending in "/") below parent, recursively.
    void loadExamplesList(const QString &folder, QMenu &parent);
    // Shows the menu of the dialect, hides the other.
    void showFor(TESPLanguage language);
    // Opens the viewer of an example's item; nullptr for an item without a folder.
    TExampleViewForm *OnExampleMenuClick(QAction *item);

    QMenu *luaMenu() const { return fLuaMenu; }
    QMenu *pythonMenu() const { return fPythonMenu; }

private:
    IHelpHost &fHost;
    THelpCommands &fHelp;
    QStringList &fExamplesList;
    QWidget &fOwner;
    QMenu *fLuaMenu;
    QMenu *fPythonMenu;
};
