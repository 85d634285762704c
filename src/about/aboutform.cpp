/*
 * Builds a fixed-size borderless dialog whose background and icon are drawn at run time, with text
 * labels at fixed points, a hidden status line and a close button. The icon and every label send
 * their mouse presses through eventFilter. A click on any of them, a click on the form, any key or
 * the button therefore closes it. The start-up code can hide the button with useAsSplash and push
 * progress through Status, which paints at once. The form deletes itself when closed.
 */
#include "aboutform.h"

#include "artwork.h"
#include "helplinks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QToolButton>

namespace
{

const QSize pictureSize(480, 300);

} // namespace

// Qt::FramelessWindowHint drops the title bar, so the closing paths set up below are the only ways
// to dismiss the form.
TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    // The 480 by 300 size matches the background pixmap built from the same pictureSize, so the
    // brush fills the window exactly.
    setFixedSize(pictureSize);
    QPalette colours = palette();
    colours.setBrush(QPalette::Window, aboutBackground(pictureSize));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    auto *icon = new QLabel(this);
    icon->setPixmap(zarvexIcon(48));
    icon->move(24, 24);
    icon->installEventFilter(this);
    addLabel(QStringLiteral("Zarvex"), QPoint(84, 20), 28, true);
    addLabel(QStringLiteral("ver 0.78 build 170910"), QPoint(88, 72), 10, false);
    addLabel(QStringLiteral("ESP8266"), QPoint(24, 120), 16, true);
    addLabel(QStringLiteral("NodeMCU"), QPoint(24, 160), 12, false);
    addLabel(QStringLiteral("LUA"), QPoint(140, 160), 12, true);
    addLabel(QStringLiteral("MicroPython"), QPoint(24, 190), 12, false);
    addLabel(QStringLiteral("Python"), QPoint(140, 190), 12, true);
    // The publisher's address, shown as a link; it opens nothing (the Help menu does).
    QLabel *link = addLabel(publisherAddress(), QPoint(24, 236), 9, false);
    link->setObjectName(QStringLiteral("PublisherLink"));
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);

    fStatus = addLabel(QStringLiteral("Loading..."), QPoint(24, 266), 9, false);
    // The 432-pixel width keeps the same 24-pixel margin on the right as on the left, so a long
    // message cannot run past the picture's edge.
    fStatus->setFixedWidth(pictureSize.width() - 48);
    fStatus->hide();

    auto *close = fCloseButton = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("x"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The button sits 30 pixels in from the right edge, at x = 450 for the 480-wide picture, and 6
    // pixels down.
    close->setGeometry(pictureSize.width() - 30, 6, 24, 24);
    connect(close, &QToolButton::clicked, this, &QDialog::close);

    // The dialog deletes itself once closed, so whoever holds its pointer must not use it after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), pictureSize);
        // The form is centred on the primary screen's free area; with no primary screen it stays
        // wherever Qt places it.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QLabel *TAboutForm::addLabel(const QString &text, const QPoint &at, int pointSize, bool bold)
{
    auto *label = new QLabel(text, this);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->adjustSize();
    label->move(at);
    label->installEventFilter(this);
    return label;
}

void TAboutForm::useAsSplash()
{
    fCloseButton->hide();
}

void TAboutForm::Status(const QString &text)
{
    fStatus->setText(text);
    fStatus->show();
    // repaint and processEvents make the text appear even while the caller keeps the event loop
    // busy during start-up.
    fStatus->repaint();
    QApplication::processEvents();
}

QString TAboutForm::statusText() const
{
    return fStatus->text();
}

bool TAboutForm::statusVisible() const
{
    // This uses isHidden rather than isVisible, so it reports true after Status even before the
    // form itself is shown.
    return !fStatus->isHidden();
}

void TAboutForm::keyPressEvent(QKeyEvent *)
{
    close();
}

void TAboutForm::mousePressEvent(QMouseEvent *)
{
    close();
}

bool TAboutForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse press on a watched child is consumed and closes the form; every other event
    // takes the normal path.
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
