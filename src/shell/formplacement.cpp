#include "formplacement.h"

#include "apppaths.h"
#include "inifile.h"
#include "mainsettings.h"

#include <QWidget>
#include <memory>

namespace
{

QString sectionFor(const QWidget &window, const QString &section)
{
    return section.isEmpty() ? QStringLiteral("Window.") + window.objectName() : section;
}

// The INI file given, or the named file (the settings file without a name) opened for the call.
class TPlacementFile
{
public:
    TPlacementFile(TIniFile *given, const QString &fileName)
    {
        if (!given) {
            fOwn =
                std::make_unique<TIniFile>(fileName.isEmpty() ? appPaths().mainIniFile : fileName);
            given = fOwn.get();
        }
        fIni = given;
    }
    TIniFile &ini() { return *fIni; }
    // Writes the file back when it was opened here; a failure leaves the window's old place.
    void saveOwn()
    {
        if (fOwn)
            fOwn->UpdateFile();
    }

private:
    std::unique_ptr<TIniFile> fOwn;
    TIniFile *fIni;
};

} // namespace

void SaveFormPlacement(QWidget &window, TIniFile *ini, const QString &section,
                       const QString &fileName)
{
    TPlacementFile file(ini, fileName);
    TFormPlacementValues values;
    values.maximized = window.isMaximized();
    // A maximized window is stored with the bounds it returns to.
    values.bounds = values.maximized ? window.normalGeometry() : window.geometry();
    if (!values.bounds.isValid())
        values.bounds = window.geometry();
    values.write(file.ini(), sectionFor(window, section));
    file.saveOwn();
}

void LoadFormPlacement(QWidget &window, const TIniFile *ini, const QString &section,
                       const QString &fileName)
{
    TPlacementFile file(const_cast<TIniFile *>(ini), fileName);
    TFormPlacementValues current;
    current.bounds = window.geometry();
    const TFormPlacementValues values =
        TFormPlacementValues::read(file.ini(), sectionFor(window, section), current);
    if (values.hasSize())
        window.setGeometry(values.bounds);
    if (values.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
