/*
 * Saves and restores a window's bounds and maximized state through TFormPlacementValues. When the
 * caller passes no INI file, it opens its own, and Save writes that file back.
 */
#include "formplacement.h"

#include "mainsettings.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"

#include <QWidget>
#include <optional>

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
    // own lives until the function returns, and ini points into it.
    std::optional<TIniFile> own;
    if (!ini)
        ini = &own.emplace(fileFor(fileName));
    TFormPlacementValues values;
    values.maximized = window.isMaximized();
    // A maximized window is stored with the bounds it returns to.
    values.bounds = values.maximized ? window.normalGeometry() : window.geometry();
    if (!values.bounds.isValid())
        values.bounds = window.geometry();
    values.write(*ini, sectionFor(window, section));
    // A file opened here is written back; a failure leaves the window's old place.
    if (own)
        own->UpdateFile();
}

void LoadFormPlacement(QWidget &window, const TIniFile *ini, const QString &section,
                       const QString &fileName)
{
    std::optional<TIniFile> own;
    if (!ini)
        ini = &own.emplace(fileFor(fileName));
    TFormPlacementValues current;
    // The current bounds are read's defaults, so missing keys keep the window's place.
    current.bounds = window.geometry();
    const TFormPlacementValues values =
        TFormPlacementValues::read(*ini, sectionFor(window, section), current);
    // The bounds are set before maximizing, so un-maximizing returns the window to them.
    if (values.hasSize())
        window.setGeometry(values.bounds);
    if (values.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
