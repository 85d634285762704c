#pragma once

#include <QImage>
#include <QWidget>

// Shows a QR code as large as the widget allows in whole pixels per module, so that a phone
// camera can read it from the screen; the image's own quiet zone stays around it.
class TQrCodeView : public QWidget
{
    Q_OBJECT
public:
    // Small enough to sit beside the address fields, large enough for three pixels a module.
    static constexpr int MinimumSide = 120;

    explicit TQrCodeView(QWidget *parent = nullptr);

    // One pixel per module, as QrCodeImage makes it; a null image shows nothing.
    void setImage(const QImage &image);
    const QImage &image() const { return fImage; }
    // Screen pixels per module at the widget's present size (0 without an image).
    int moduleScale() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage fImage;
};
