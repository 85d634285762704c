#pragma once

#include <QImage>
#include <QString>

// The QR code of text, one pixel per module, black on white, with a quiet zone of four
// modules. A null image when the text cannot be encoded.
QImage QrCodeImage(const QString &text);
