#pragma once

#include <QIconEngine>

// An icon from a monochrome SVG drawing, painted at any size in the colour the application's
// palette gives text in the icon's mode, read at paint time so that a new palette recolours it.
class TTintedSvgIconEngine : public QIconEngine
{
public:
    explicit TTintedSvgIconEngine(const QString &fileName);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

    static QColor tint(QIcon::Mode mode);

private:
    QImage render(const QSize &size, QIcon::Mode mode) const;

    QString fFileName;
};
