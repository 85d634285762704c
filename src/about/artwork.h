#pragma once

#include <QPixmap>

// The program's pictures are drawn, not shipped: a small icon and the about box's background.
QPixmap zarvexIcon(int size);
QPixmap aboutBackground(const QSize &size);
