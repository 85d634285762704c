/*
 * Draws a monochrome SVG drawing as an icon in the text colour that the application palette gives
 * for the icon's mode. render rasterises the drawing into a transparent image, then paints the
 * tint over it so that only the drawing's coverage survives. paint renders at the device's pixel
 * ratio, and pixmap renders at the given size. The palette is read again on every render, so a new
 * palette recolours the next paint, and clone carries only the file name.
 */
#include "tintedsvgiconengine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

TTintedSvgIconEngine::TTintedSvgIconEngine(const QString &fileName) : fFileName(fileName) {}

// Disabled mode takes the disabled text colour and Selected takes the highlighted text colour.
// Normal, Active and any other mode fall to the active window text.
QColor TTintedSvgIconEngine::tint(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Selected:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::WindowText);
    }
}

QImage TTintedSvgIconEngine::render(const QSize &size, QIcon::Mode mode) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Uncovered pixels start with alpha zero, and SourceIn keeps them transparent when the tint is
    // filled.
    image.fill(Qt::transparent);
    // The drawing is loaded again from the file on each render, not cached.
    QSvgRenderer renderer(fFileName);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The drawing's own colour does not count: only its coverage is kept.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint(mode));
    return image;
}

void TTintedSvgIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                                 QIcon::State)
{
    // On a device with ratio 2, a 16x16 rect renders a 32x32 image, and the image's ratio of 2
    // makes drawImage fit it back into the 16x16 logical rect at full sharpness.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage image = render(rect.size() * scale, mode);
    image.setDevicePixelRatio(scale);
    painter->drawImage(rect, image);
}

QPixmap TTintedSvgIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    return QPixmap::fromImage(render(size, mode));
}

QIconEngine *TTintedSvgIconEngine::clone() const
{
    return new TTintedSvgIconEngine(fFileName);
}

QString TTintedSvgIconEngine::key() const
{
    return QStringLiteral("TTintedSvgIconEngine");
}
