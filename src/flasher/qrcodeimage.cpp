/*
 * Encodes text as UTF-8 with libqrencode and draws each dark module as one black pixel on a white
 * field.
 */
#include "qrcodeimage.h"

#include <qrencode.h>

namespace
{

// With four white modules on each side, a 21-module code becomes a 29×29 image.
constexpr int quietZone = 4;

} // namespace

QImage QrCodeImage(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits. 8-bit mode with low error
    // correction is used.
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return QImage();
    const int modules = code->width;
    QImage image(modules + 2 * quietZone, modules + 2 * quietZone, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + quietZone, y + quietZone, qRgb(0, 0, 0));
    QRcode_free(code);
    return image;
}
