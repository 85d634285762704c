#pragma once

#include "progress.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// The single progress window: a borderless tool window on top of the others, centred on the
// screen, with a message above a bar. While shown it takes the focus back every 10 ms unless
// a modal message is up.
class TProgressForm : public QWidget, public IProgress
{
    Q_OBJECT
public:
    explicit TProgressForm(QWidget *parent = nullptr);

    void ShowMessageMy(const QString &message, int min, int max) override;
    void UpdateProgress(int value) override;
    void Finish() override;

    QString message() const;
    bool barVisible() const;
    int barValue() const;
    bool focusTimerActive() const;
    // True while showing a message lets events run: whoever showed it is still on its way.
    bool processingEvents() const { return fProcessingEvents; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void keepFocus();
    void centreOnScreen();

    QLabel *fMessage;
    QProgressBar *fBar;
    QTimer *ActiveTimer;
    bool fProcessingEvents = false;
};
