#include "filedialogsize.h"

#include "apppaths.h"
#include "inifile.h"
#include "screenplacement.h"

#include <QFileDialog>
#include <QScreen>

namespace
{

const QString section = QStringLiteral("Window.FileDialog");
const QString widthKey = QStringLiteral("Width");
const QString heightKey = QStringLiteral("Height");
const QString stateKey = QStringLiteral("State");

// Room for the file list's four columns beside the folders' side bar.
const QSize defaultSize(960, 560);

QRect screenArea(const QFileDialog &dialog)
{
    const QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : &dialog;
    const QScreen *screen = owner->screen();
    return screen ? screen->availableGeometry() : QRect(QPoint(), defaultSize);
}

} // namespace

void prepareFileDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    const TIniFile settings(appPaths().mainIniFile);
    const QByteArray state =
        QByteArray::fromBase64(settings.ReadString(section, stateKey, QString()).toLatin1());
    if (!state.isEmpty())
        dialog.restoreState(state);
    const QSize stored(settings.ReadInteger(section, widthKey, 0),
                       settings.ReadInteger(section, heightKey, 0));
    const QSize wanted = stored.isValid() && !stored.isEmpty() ? stored : defaultSize;
    dialog.resize(fittingSize(wanted, screenArea(dialog)));
}

void rememberFileDialog(const QFileDialog &dialog)
{
    if (appPaths().mainIniFile.isEmpty())
        return;
    TIniFile settings(appPaths().mainIniFile);
    settings.WriteInteger(section, widthKey, dialog.width());
    settings.WriteInteger(section, heightKey, dialog.height());
    settings.WriteString(section, stateKey, QString::fromLatin1(dialog.saveState().toBase64()));
    // A settings file that cannot be written leaves the next dialog at the old size.
    settings.UpdateFile();
}
