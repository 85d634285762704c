/*
 * Holds a QR image at one pixel per module and paints it centred, enlarged by the largest whole
 * factor that fits.
 */
#include "qrcodeview.h"

#include <QPainter>

TQrCodeView::TQrCodeView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(MinimumSide, MinimumSide);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TQrCodeView::setImage(const QImage &image)
{
    fImage = image;
    update();
}

int TQrCodeView::moduleScale() const
{
    if (fImage.isNull())
        return 0;
    // This is the shorter side divided by the image width, rounded down and at least 1. For
    // example, a 29-pixel image in a 120×200 widget gets 4, which draws 116 pixels.
    return qMax(1, qMin(width(), height()) / fImage.width());
}

void TQrCodeView::paintEvent(QPaintEvent *)
{
    if (fImage.isNull())
        return;
    const int side = fImage.width() * moduleScale();
    // The leftover space is split evenly on both sides, which centres the code.
    const QRect target((width() - side) / 2, (height() - side) / 2, side, side);
    QPainter painter(this);
    // Whole pixels per module and no smoothing: every module stays a sharp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, fImage);
}
