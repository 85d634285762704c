#include "examplesmenus.h"

#include "examplefolders.h"
#include "exampleviewform.h"
#include "helphost.h"
#include "platform/formplacement.h"
#include "platform/programdatalog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace
{

// Where a new viewer appears before its size is restored: a little inside the main window.
const QPoint viewerOffset(60, 60);

} // namespace

TExamplesMenus::TExamplesMenus(IHelpHost &host, THelpCommands &help, QStringList &examplesList,
                               QMenuBar &menuBar, QAction *before, QWidget &owner)
    : QObject(&owner), fHost(host), fHelp(help), fExamplesList(examplesList), fOwner(owner),
      fLuaMenu(new QMenu(QStringLiteral("Examples LUA"), &menuBar)),
      fPythonMenu(new QMenu(QStringLiteral("Examples Python"), &menuBar))
{
    fLuaMenu->setObjectName(QStringLiteral("mnuExamplesLua"));
    fPythonMenu->setObjectName(QStringLiteral("mnuExamplesPython"));
    menuBar.insertMenu(before, fLuaMenu);
    menuBar.insertMenu(before, fPythonMenu);
}

void TExamplesMenus::readExamples(const QString &programFolder)
{
    const QString examples = programFolder + QStringLiteral("examples/");
    loadExamplesList(examples + QStringLiteral("nodemcu/"), *fLuaMenu);
    loadExamplesList(examples + QStringLiteral("micropython/"), *fPythonMenu);
    qCInfo(lcProgramData).noquote()
        << "examples:" << fExamplesList.size() << "folders in" << examples;
}

void TExamplesMenus::loadExamplesList(const QString &folder, QMenu &parent)
{
    for (const TExampleFolder &child : readExampleFolders(folder)) {
        fExamplesList.append(child.path);
        const int tag = static_cast<int>(fExamplesList.size());
        if (child.subfolders.isEmpty()) {
            QAction *item = parent.addAction(child.name);
            item->setData(tag);
            connect(item, &QAction::triggered, this, [this, item] { OnExampleMenuClick(item); });
        } else {
            // A folder with subfolders only groups them: its own files are not offered.
            QMenu *group = parent.addMenu(child.name);
            group->menuAction()->setData(tag);
            loadExamplesList(child.path, *group);
        }
    }
}

void TExamplesMenus::showFor(TESPLanguage language)
{
    fLuaMenu->menuAction()->setVisible(language == lngLua);
    fPythonMenu->menuAction()->setVisible(language == lngPython);
}

TExampleViewForm *TExamplesMenus::OnExampleMenuClick(QAction *item)
{
    const int tag = item->data().toInt();
    if (tag <= 0 || tag > fExamplesList.size())
        return nullptr;
    auto *viewer = new TExampleViewForm(fHost, fHelp, &fOwner);
    const QPoint position = fOwner.geometry().topLeft() + viewerOffset;
    // The stored placement gives the size; the place is the main window's.
    fHost.LoadFormPlacement(*viewer, QLatin1String(TExampleViewForm::PlacementSection));
    QString caption = item->text();
    viewer->setWindowTitle(QStringLiteral("Example - ") + caption.remove(QLatin1Char('&')));
    viewer->openFolder(fExamplesList.at(tag - 1));
    // Near the main window, as long as that keeps it on a screen with its title bar visible.
    placeWindow(*viewer, QRect(position, viewer->size()));
    viewer->show();
    return viewer;
}
