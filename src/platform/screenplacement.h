#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where a window may go on this desktop. Frames are whole windows, title bar included; areas are
// the screens' available geometries (without panels and docks).

// True when the frame can be grabbed on one of the areas: its top (the title bar) lies inside
// that area and at least half of the frame's width and half of its height are on it.
bool liesOnScreen(const QRect &frame, const QList<QRect> &areas);

// The size a window may take in area: size, shrunk when too large so that the frame the desktop
// adds around the window still fits.
QSize fittingSize(const QSize &size, const QRect &area);

// A rectangle of size centred in area.
QRect centredIn(const QSize &size, const QRect &area);
