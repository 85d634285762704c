#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

// The about box: a borderless picture window naming the program, its version and the
// firmwares it serves. During start-up it doubles as the splash with a status line.
// Any key, a click on it or its "x" closes it.
class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);

    // The splash of the start-up sequence has no close button.
    void useAsSplash();
    // Shows text in the status line at once.
    void Status(const QString &text);
    QString statusText() const;
    bool statusVisible() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addLabel(const QString &text, const QPoint &at, int pointSize, bool bold);

    QLabel *fStatus;
    QToolButton *fCloseButton;
};
