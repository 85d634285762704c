#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the replace confirmation goes (screen coordinates), so that it hides neither the
// occurrence nor more of the document than it must. documentArea: the document's client area;
// occurrence: the top left of the occurrence; lineHeight: the editor's line height.
// Horizontally it is centred over a narrower document, kept inside the document's right edge,
// else at the occurrence. Vertically it goes above the line when the line's bottom is in the
// lower third of the document, else below it, 4 pixels away.
QPoint confirmationPlacement(const QRect &documentArea, const QPoint &occurrence, int lineHeight,
                             const QSize &dialogSize);
