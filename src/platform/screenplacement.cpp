#include "screenplacement.h"

#include <QtGlobal>

namespace
{

// Of an area, what a window may take: the rest is left for the title bar and borders, which the
// desktop adds around the window and which are unknown before the window first shows.
constexpr double usableShare = 0.9;

bool liesOnArea(const QRect &frame, const QRect &area)
{
    if (frame.top() < area.top() || frame.top() > area.bottom())
        return false;
    const QRect visible = frame.intersected(area);
    return visible.width() >= frame.width() / 2 && visible.height() >= frame.height() / 2;
}

} // namespace

bool liesOnScreen(const QRect &frame, const QList<QRect> &areas)
{
    if (frame.isEmpty())
        return false;
    for (const QRect &area : areas) {
        if (liesOnArea(frame, area))
            return true;
    }
    return false;
}

QSize fittingSize(const QSize &size, const QRect &area)
{
    const QSize usable(qRound(area.width() * usableShare), qRound(area.height() * usableShare));
    return size.boundedTo(usable).expandedTo(QSize(1, 1));
}

QRect centredIn(const QSize &size, const QRect &area)
{
    QRect placed(QPoint(), size);
    placed.moveCenter(area.center());
    return placed;
}
