/*
 * Paints the program's icon and the about box's background into pixmaps with QPainter, so no image
 * files are needed.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap zarvexIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The icon is drawn on a 16-by-16 grid scaled by unit; at size 48 one unit is 3 pixels.
    const qreal unit = size / 16.0;
    // A chip with pins, and a "Z" across it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb0, 0xb8, 0xc0));
    for (int i = 0; i < 4; ++i) {
        // There are four pins on the top edge and four on the bottom, starting 3.5, 6, 8.5 and 11
        // units from the left.
        const qreal at = (3.5 + i * 2.5) * unit;
        painter.drawRect(QRectF(at, 0.5 * unit, unit, 2 * unit));
        painter.drawRect(QRectF(at, 13.5 * unit, unit, 2 * unit));
    }
    painter.setBrush(QColor(0x1f, 0x3a, 0x5f));
    painter.drawRoundedRect(QRectF(1.5 * unit, 2.5 * unit, 13 * unit, 11 * unit), unit, unit);
    QPainterPath zed;
    zed.moveTo(4.5 * unit, 5 * unit);
    zed.lineTo(11.5 * unit, 5 * unit);
    zed.lineTo(4.5 * unit, 11 * unit);
    zed.lineTo(11.5 * unit, 11 * unit);
    painter.setPen(
        QPen(QColor(0xff, 0xc1, 0x07), 1.6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(zed);
    return pixmap;
}

QPixmap aboutBackground(const QSize &size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x10, 0x22, 0x3c));
    sky.setColorAt(1, QColor(0x1f, 0x4e, 0x79));
    painter.fillRect(pixmap.rect(), sky);
    // Faint circuit traces.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 2));
    for (int i = 0; i < 9; ++i) {
        // Nine traces are spaced evenly from 30 pixels below the top to 30 above the bottom; for a
        // height of 300 they sit at y = 30, 60, and so on up to 270.
        const int y = 30 + i * (size.height() - 60) / 8;
        // The bend point cycles through three offsets, which are 240, 280 and 320 for a width of
        // 480.
        const int bend = size.width() / 2 + (i % 3) * 40;
        painter.drawLine(bend, y, size.width(), y);
        painter.drawLine(bend, y, bend - 30, y + 30);
        painter.drawEllipse(QPoint(bend - 30, y + 30), 3, 3);
    }
    return pixmap;
}
