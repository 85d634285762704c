#pragma once

#include "flashjob.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TQrCodeView;
class QWidget;

// The flasher's window: progress, log, MAC addresses and status of one flash job at a time,
// and the job's settings on its "Advanced" page.
class TFormMain : public QDialog, private IFlashJobView
{
    Q_OBJECT
public:
    // inPreflashProcedure (may be null) is set while the window exists.
    explicit TFormMain(bool *inPreflashProcedure = nullptr, QWidget *parent = nullptr);
    ~TFormMain() override;

    TFlashJob &job() { return *fJob; }
    // The Flash/Stop command, as the user runs it.
    QAction *ActionBurn = nullptr;

    void RestoreDefaults();
    // Makes the window as high as the progress and the log panel.
    void UpdateFormSize();

    // A finished job has asked the window to close (it closes from the event loop).
    bool closeRequested() const { return fCloseRequested; }
    QStringList logLines() const;

    QProgressBar *progressBar() const { return fProgress; }
    QLineEdit *staField() const { return fSta; }
    QLineEdit *apField() const { return fAp; }
    QLabel *statusLine() const { return fStatus; }
    TQrCodeView *qrImage() const { return fQr; }
    QComboBox *ComboBoxSerialPortA = nullptr;
    QComboBox *ComboBoxFlashBaudrate = nullptr;
    QComboBox *ComboBoxFlashSize = nullptr;
    QComboBox *ComboBoxFlashSpeed = nullptr;
    QComboBox *ComboBoxSPIMode = nullptr;
    QComboBox *ComboBoxPath = nullptr;
    QComboBox *ComboBoxOffset = nullptr;
    QPushButton *ButtonRestoreDefault = nullptr;
    QToolButton *ButtonBurn = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // IFlashJobView
    TFlashSettings jobSettings() const override;
    void addLog(const QString &line) override;
    void setStatusText(const QString &text) override;
    void setProgress(int percent) override;
    void showMacAddresses(const QString &sta, const QString &ap) override;
    void setFlashCaption(const QString &caption) override;
    void jobEnded() override;
    void closeJob() override;

    QWidget *createProgressPanel();
    QWidget *createLogPanel();
    QWidget *createAdvancedPage();
    bool FormCloseQuery();
    void FormClose();

    bool *fInPreflashProcedure;
    TFlashJob *fJob;
    QWidget *fProgressPanel = nullptr;
    QWidget *fLogPanel = nullptr;
    QWidget *fAdvancedPage = nullptr;
    QProgressBar *fProgress = nullptr;
    QPlainTextEdit *fLog = nullptr;
    QLineEdit *fSta = nullptr;
    QLineEdit *fAp = nullptr;
    QLabel *fStatus = nullptr;
    TQrCodeView *fQr = nullptr;
    bool fCloseRequested = false;
    bool fClosed = false;
    bool fStopQuestionOpen = false;
};
