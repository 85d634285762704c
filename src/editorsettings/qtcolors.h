#pragma once

#include <QColor>
#include <QFont>

// Stored colour values and font styles as the desktop draws them. A colour of the palette
// (0xFF000000 + index) is this desktop's colour for that role; none is an invalid QColor.
namespace QtColors
{

QColor toColor(int value);
// A plain colour's stored value; none for an invalid colour.
int toValue(const QColor &color);
// The colour, or fallback when the value is none.
QColor toColorOr(int value, const QColor &fallback);

// The font with the stored style bits (bold, italic, underline, strike-out) set as given.
QFont styled(QFont font, int style);
int styleOf(const QFont &font);

} // namespace QtColors
