#include "formplacement.h"

#include "apppaths.h"
#include "formplacementvalues.h"
#include "inifile.h"
#include "screenplacement.h"

#include <QGuiApplication>
#include <QScreen>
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

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

// A window opens on the screen of the window it belongs to, else on the primary screen.
QRect homeArea(const QWidget &window)
{
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : &window;
    const QScreen *screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Where window's frame would be with its top-left corner at topLeft and size inside the frame.
QRect frameFor(const QWidget &window, const QPoint &topLeft, const QSize &size)
{
    const QSize decoration = window.frameGeometry().size() - window.geometry().size();
    return QRect(topLeft, size + decoration);
}

} // namespace

void placeWindow(QWidget &window, const QRect &wanted)
{
    // move() places the frame, so the title bar lands where it is meant to, also on a desktop
    // whose window manager adds it only once the window shows.
    if (wanted.isValid() &&
        liesOnScreen(frameFor(window, wanted.topLeft(), wanted.size()), availableAreas())) {
        window.resize(wanted.size());
        window.move(wanted.topLeft());
        return;
    }
    const QRect area = homeArea(window);
    if (area.isEmpty())
        return;
    window.resize(fittingSize(wanted.isValid() ? wanted.size() : window.size(), area));
    // The window's smallest size may exceed the fitting one: the frame is centred as it is.
    const QRect frame = frameFor(window, QPoint(), window.size());
    window.move(centredIn(frame.size(), area).topLeft());
}

void SaveFormPlacement(QWidget &window, TIniFile *ini, const QString &section,
                       const QString &fileName)
{
    std::optional<TIniFile> own;
    if (!ini) {
        // Before the start-up has chosen a settings file there is none to keep a place in.
        if (fileFor(fileName).isEmpty())
            return;
        ini = &own.emplace(fileFor(fileName));
    }
    TFormPlacementValues values;
    values.maximized = window.isMaximized();
    values.bounds = QRect(window.pos(), window.size());
    // A maximized window is stored with the bounds it returns to, its frame's corner included.
    if (values.maximized && window.normalGeometry().isValid())
        values.bounds =
            window.normalGeometry().translated(window.pos() - window.geometry().topLeft());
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
    // Without a stored size the window keeps its own and opens centred.
    TFormPlacementValues current;
    current.bounds = QRect(window.pos(), QSize());
    const TFormPlacementValues values =
        TFormPlacementValues::read(*ini, sectionFor(window, section), current);
    placeWindow(window, values.hasSize() ? values.bounds : QRect());
    if (values.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
