/*
 * Works out the replace confirmation's top left from the document area, the occurrence's position
 * and line height, and the dialog's size.
 */
#include "confirmplacement.h"

#include <cmath>

QPoint confirmationPlacement(const QRect &documentArea, const QPoint &occurrence, int lineHeight,
                             const QSize &dialogSize)
{
    // right is one past the last pixel column, as the document's edge is measured.
    const int areaRight = documentArea.left() + documentArea.width();
    int left = occurrence.x();
    // A dialog at least as wide as the area reaches past it by half the overflow on the left: area
    // left 100 and width 400 with a 500-wide dialog give left 50.
    if (dialogSize.width() >= documentArea.width())
        left = documentArea.left() - (dialogSize.width() - documentArea.width()) / 2;
    else if (occurrence.x() + dialogSize.width() > areaRight)
        left = areaRight - dialogSize.width();
    const int lineTop = occurrence.y();
    const int lineBottom = lineTop + lineHeight;
    // Two thirds of the height, rounded. With top 0 and height 300 this is 200, so a line ending
    // at 210 puts the dialog 4 pixels above the line's top.
    const int twoThirds = int(std::lround(documentArea.height() * 2 / 3.0));
    const int top = lineBottom > documentArea.top() + twoThirds ? lineTop - dialogSize.height() - 4
                                                                : lineBottom + 4;
    return {left, top};
}
