#include "formplacement.h"

#include "apppaths.h"
#include "inifile.h"
#include "mainsettings.h"
#include "settingsvalues.h"

#include <QWidget>
#include <memory>

namespace
{

QString sectionFor(const QWidget &window, const QString &section)
{
    return section.isEmpty() ? QStringLiteral("Window.") + window.objectName() : section;
}

QString fileFor(const QString &fileName)
{
    return fileName.isEmpty() ? appPaths().mainIniFile : fileName;
}

} // namespace

void SaveFormPlacement(QWidget &window, TIniFile *ini, const QString &section,
                       const QString &fileName)
{
    std::unique_ptr<TIniFile> own;
    if (!ini) {
        own = std::make_unique<TIniFile>(fileFor(fileName));
        ini = own.get();
    }
    TFormPlacementValues values;
    values.maximized = window.isMaximized();
    // A maximized window is stored with the bounds it returns to.
    values.bounds = values.maximized ? window.normalGeometry() : window.geometry();
    if (!values.bounds.isValid())
        values.bounds = window.geometry();
    values.write(*ini, sectionFor(window, section));
    if (own)
        saveSettingsFile(*own);
}

void LoadFormPlacement(QWidget &window, const TIniFile *ini, const QString &section,
                       const QString &fileName)
{
    std::unique_ptr<TIniFile> own;
    if (!ini) {
        own = std::make_unique<TIniFile>(fileFor(fileName));
        ini = own.get();
    }
    TFormPlacementValues current;
    current.bounds = window.geometry();
    const TFormPlacementValues values =
        TFormPlacementValues::read(*ini, sectionFor(window, section), current);
    if (values.hasSize())
        window.setGeometry(values.bounds);
    if (values.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
