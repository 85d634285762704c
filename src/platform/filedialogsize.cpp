#include "filedialogsize.h"

#include "apppaths.h"
#include "inifile.h"
#include "screenplacement.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

namespace
{

const QString section = QStringLiteral("Window.FileDialog");
const QString widthKey = QStringLiteral("Width");
const QString heightKey = QStringLiteral("Height");
const QString stateKey = QStringLiteral("State");

// Without a stored size: tall enough for a screenful of files.
constexpr int defaultHeight = 560;

// The width that shows the file list's columns at the widths the dialog gives them (from its
// font), beside the folders' side bar.
int widthForColumns(const QFileDialog &dialog)
{
    const auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    const auto *sideBar = dialog.findChild<QWidget *>(QStringLiteral("sidebar"));
    if (!files)
        return dialog.width();
    int width = 0;
    const QHeaderView *header = files->header();
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            width += header->sectionSize(column);
    }
    width += files->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * files->frameWidth();
    if (sideBar)
        width += sideBar->sizeHint().width();
    // The dialog's margins, the splitter's handle and the room a long name likes.
    return width + dialog.fontMetrics().horizontalAdvance(QLatin1Char('w')) * 12;
}

QRect screenArea(const QFileDialog &dialog)
{
    const QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : &dialog;
    const QScreen *screen = owner->screen();
    return screen ? screen->availableGeometry() : QRect(QPoint(), dialog.size());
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
    const QSize wanted = stored.isEmpty() ? QSize(widthForColumns(dialog), defaultHeight) : stored;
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
