/*
 * Drives the single progress window. ShowMessageMy sets the text and the bar, shows and raises the
 * window, and lets pending non-input events run once; UpdateProgress moves the bar; Finish hides
 * the window. Showing starts a 10 ms timer and hiding stops it. On each tick the window is raised
 * and activated again unless it is active already or a modal message is up. Closing it only hides
 * it.
 */
#include "progressform.h"

#include "messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      fMessage(new QLabel(this)), fBar(new QProgressBar(this)), ActiveTimer(new QTimer(this))
{
    setWindowTitle(QString());
    setObjectName(QStringLiteral("ProgressForm"));
    fMessage->setAlignment(Qt::AlignCenter);
    fMessage->setWordWrap(true);
    fBar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(fMessage);
    layout->addWidget(fBar);
    setFixedWidth(420);
    setStyleSheet(QStringLiteral("#ProgressForm { border: 1px solid palette(dark); }"));

    ActiveTimer->setInterval(10);
    connect(ActiveTimer, &QTimer::timeout, this, &TProgressForm::keepFocus);
}

void TProgressForm::ShowMessageMy(const QString &message, int min, int max)
{
    // With max not above min, for example 0 and 0, the bar is hidden and only the message shows.
    if (max > min) {
        fBar->setRange(min, max);
        fBar->setValue(min);
        fBar->show();
    } else {
        fBar->hide();
    }
    fMessage->setText(message);
    // The width is fixed, so only the height follows the wrapped message and the bar.
    adjustSize();
    // A window already shown keeps its place when the message changes.
    if (!isVisible()) {
        centreOnScreen();
        show();
    }
    raise();
    activateWindow();
    repaint();
    fProcessingEvents = true;
    // Timers and paints run, but clicks and keys wait; fProcessingEvents tells code reached from
    // here that it runs inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    fProcessingEvents = false;
}

void TProgressForm::UpdateProgress(int value)
{
    fBar->setValue(value);
    // Paints at once, because the long operation may not return to the event loop before its next
    // step.
    fBar->repaint();
}

void TProgressForm::Finish()
{
    hide();
}

QString TProgressForm::message() const
{
    return fMessage->text();
}

bool TProgressForm::barVisible() const
{
    // isHidden rather than isVisible, so the bar's own state counts even while the window is
    // hidden.
    return !fBar->isHidden();
}

int TProgressForm::barValue() const
{
    return fBar->value();
}

bool TProgressForm::focusTimerActive() const
{
    return ActiveTimer->isActive();
}

void TProgressForm::showEvent(QShowEvent *event)
{
    ActiveTimer->start();
    QWidget::showEvent(event);
}

void TProgressForm::hideEvent(QHideEvent *event)
{
    ActiveTimer->stop();
    QWidget::hideEvent(event);
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    event->ignore(); // closing only hides the one progress window
    hide();
}

void TProgressForm::keepFocus()
{
    // A modal box has to keep the focus, or this window would take it away on every tick.
    if (modalMessageShown || isActiveWindow())
        return;
    raise();
    activateWindow();
}

void TProgressForm::centreOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
