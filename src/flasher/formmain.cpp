/*
 * Builds the flasher dialog and acts as the IFlashJobView of the TFlashJob it owns. The job reads
 * its settings from the combo boxes on the hidden Advanced page and reports log lines, status,
 * progress, MAC addresses and the Flash/Stop caption back into the widgets. The Flash action
 * passes user clicks to ActionBurnExecute. Every way of closing goes through FormCloseQuery, which
 * asks for confirmation while a job runs, and then FormClose, which runs once, clears the caller's
 * flag and shuts the job down. closeJob lets a finished job close the window without that
 * question.
 */
#include "formmain.h"

#include "platform/formplacement.h"
#include "platform/messages.h"
#include "qrcodeimage.h"
#include "qrcodeview.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Shown in both MAC fields until the job reports addresses through showMacAddresses.
const QString waitingMac = QStringLiteral("Waiting MAC");

// With freeText the box accepts any typed value, such as a port name or an image path; without it
// only the listed choices can be picked.
QComboBox *settingsBox(QWidget *parent, const char *name, const QStringList &choices, bool freeText)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(choices);
    box->setEditable(freeText);
    return box;
}

// Read-only, so only showMacAddresses changes the text after creation.
QLineEdit *macField(QWidget *parent, const char *name, const QString &hint)
{
    auto *field = new QLineEdit(waitingMac, parent);
    field->setObjectName(QLatin1String(name));
    field->setToolTip(hint);
    field->setReadOnly(true);
    return field;
}

} // namespace

TFormMain::TFormMain(bool *inPreflashProcedure, QWidget *parent)
    : QDialog(parent), fInPreflashProcedure(inPreflashProcedure)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Uploading new firmaware - Please wait..."));
    setWindowFlag(Qt::Tool);
    setMinimumWidth(525);
    // The job is a child of the window, but the destructor deletes it explicitly after FormClose
    // has shut it down.
    fJob = new TFlashJob(*this, this);

    ActionBurn = new QAction(QStringLiteral("Flash(&F)"), this);
    ActionBurn->setObjectName(QStringLiteral("ActionBurn"));
    // The lambda reads fJob when the action fires, so every click, from the menu or from
    // ButtonBurn, reaches the same job as a User sender.
    connect(ActionBurn, &QAction::triggered, this,
            [this] { fJob->ActionBurnExecute(TFlashJob::TSender::User); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createProgressPanel());
    layout->addWidget(createLogPanel(), 1);
    // The settings stay behind the log panel: the job takes what creation and the Flash
    // command put into them.
    layout->addWidget(createAdvancedPage());
    fAdvancedPage->hide();

    // Fills the boxes from a default TFlashSettings, so a job started without touching the
    // Advanced page gets exactly those values.
    RestoreDefaults();
    // Runs after the Advanced page is hidden: UpdateFormSize counts only the progress and log
    // panels.
    UpdateFormSize();
    LoadFormPlacement(*this);
    if (fInPreflashProcedure)
        *fInPreflashProcedure = true;
}

// FormClose does nothing if closeEvent or reject already ran it. Deleting the job here rather than
// leaving it to QObject's child cleanup runs its destructor, which waits for the worker, while
// this window and its IFlashJobView part still exist.
TFormMain::~TFormMain()
{
    FormClose();
    delete fJob;
}

QWidget *TFormMain::createProgressPanel()
{
    fProgressPanel = new QWidget(this);
    auto *row = new QHBoxLayout(fProgressPanel);
    fProgress = new QProgressBar(fProgressPanel);
    fProgress->setObjectName(QStringLiteral("ProgressBar"));
    // The range matches setProgress, which gets a percentage.
    fProgress->setRange(0, 100);
    fProgress->setValue(0);
    row->addWidget(fProgress);
    return fProgressPanel;
}

QWidget *TFormMain::createLogPanel()
{
    fLogPanel = new QWidget(this);
    auto *row = new QHBoxLayout(fLogPanel);
    fLog = new QPlainTextEdit(fLogPanel);
    fLog->setObjectName(QStringLiteral("MemoLog"));
    fLog->setReadOnly(true);
    // The log takes all spare width. The column on the right holds the address fields, the QR code
    // and the status line.
    row->addWidget(fLog, 1);

    auto *column = new QVBoxLayout;
    auto *fields = new QFormLayout;
    fSta = macField(fLogPanel, "EditSTA", QStringLiteral("STA MAC Address"));
    fAp = macField(fLogPanel, "EditAP", QStringLiteral("AP MAC Address"));
    fields->addRow(QStringLiteral("STA"), fSta);
    fields->addRow(QStringLiteral("AP"), fAp);
    column->addLayout(fields);
    // The QR code sits with the addresses it carries, where it can be seen.
    fQr = new TQrCodeView(fLogPanel);
    fQr->setObjectName(QStringLiteral("ImageQR"));
    column->addWidget(fQr, 1);
    fStatus = new QLabel(QStringLiteral("Ready"), fLogPanel);
    fStatus->setObjectName(QStringLiteral("LabelStatus"));
    fStatus->setAlignment(Qt::AlignCenter);
    column->addWidget(fStatus);
    row->addLayout(column);
    return fLogPanel;
}

QWidget *TFormMain::createAdvancedPage()
{
    fAdvancedPage = new QWidget(this);
    fAdvancedPage->setObjectName(QStringLiteral("Advanced"));
    auto *form = new QFormLayout(fAdvancedPage);
    // The port list starts empty and is editable, so the port name is typed.
    ComboBoxSerialPortA = settingsBox(fAdvancedPage, "ComboBoxSerialPortA", {}, true);
    ComboBoxFlashBaudrate = settingsBox(fAdvancedPage, "ComboBoxFlashBaudrate",
                                        {"9600", "19200", "38400", "57600", "74880", "115200",
                                         "230400", "460800", "512000", "576000", "921600"},
                                        true);
    ComboBoxFlashSize = settingsBox(
        fAdvancedPage, "ComboBoxFlashSize",
        {"256kByte", "512kByte", "1MByte", "2MByte", "4MByte", "8MByte", "16MByte"}, false);
    ComboBoxFlashSpeed = settingsBox(fAdvancedPage, "ComboBoxFlashSpeed",
                                     {"40MHz", "26.7MHz", "20MHz", "80MHz"}, false);
    ComboBoxSPIMode =
        settingsBox(fAdvancedPage, "ComboBoxSPIMode", {"QIO", "DIO", "QOUT", "DOUT"}, false);
    // Also empty and editable: the image path is typed, and its default comes from TFlashSettings.
    ComboBoxPath = settingsBox(fAdvancedPage, "ComboBoxPath", {}, true);
    // Editable, so offsets outside this list can be typed as well.
    ComboBoxOffset =
        settingsBox(fAdvancedPage, "ComboBoxOffset",
                    {"0x00000", "0x01000", "0x10000", "0x1FC000", "0x1FE000", "0x3C000", "0x3E000",
                     "0x3FC000", "0x3FE000", "0x40000", "0x7C000", "0x7E000", "0x7FC000",
                     "0x7FE000", "0xFC000", "0xFE000", "0xFFC000", "0xFFE000"},
                    true);
    form->addRow(QStringLiteral("Port"), ComboBoxSerialPortA);
    form->addRow(QStringLiteral("Baud rate"), ComboBoxFlashBaudrate);
    form->addRow(QStringLiteral("Flash size"), ComboBoxFlashSize);
    form->addRow(QStringLiteral("Flash speed"), ComboBoxFlashSpeed);
    form->addRow(QStringLiteral("SPI mode"), ComboBoxSPIMode);
    form->addRow(QStringLiteral("Image"), ComboBoxPath);
    form->addRow(QStringLiteral("Offset"), ComboBoxOffset);

    auto *buttons = new QHBoxLayout;
    ButtonRestoreDefault = new QPushButton(QStringLiteral("Restore default"), fAdvancedPage);
    ButtonRestoreDefault->setObjectName(QStringLiteral("ButtonRestoreDefault"));
    connect(ButtonRestoreDefault, &QPushButton::clicked, this, &TFormMain::RestoreDefaults);
    ButtonBurn = new QToolButton(fAdvancedPage);
    ButtonBurn->setObjectName(QStringLiteral("ButtonBurn"));
    // The button shows ActionBurn, so setFlashCaption changes its text too.
    ButtonBurn->setDefaultAction(ActionBurn);
    buttons->addWidget(ButtonRestoreDefault);
    buttons->addWidget(ButtonBurn);
    form->addRow(buttons);
    return fAdvancedPage;
}

// Editable boxes get setEditText because their defaults need not be among the items, and the port
// and path lists are empty. Fixed boxes get setCurrentText, which selects the item with that text.
void TFormMain::RestoreDefaults()
{
    const TFlashSettings defaults;
    ComboBoxSerialPortA->setEditText(defaults.serialPort);
    ComboBoxFlashBaudrate->setEditText(defaults.baudRate);
    ComboBoxFlashSize->setCurrentText(defaults.flashSize);
    ComboBoxFlashSpeed->setCurrentText(defaults.flashSpeed);
    ComboBoxSPIMode->setCurrentText(defaults.spiMode);
    ComboBoxPath->setEditText(defaults.path);
    ComboBoxOffset->setEditText(defaults.offset);
}

void TFormMain::UpdateFormSize()
{
    // The width never drops below the 525 minimum. The height is the sum of the two panels' size
    // hints, so the hidden settings page adds none.
    resize(qMax(width(), minimumWidth()),
           fProgressPanel->sizeHint().height() + fLogPanel->sizeHint().height());
}

QStringList TFormMain::logLines() const
{
    const QString text = fLog->toPlainText();
    // split on an empty text would return one empty line, so an empty log gives an empty list
    // instead.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// currentText of an editable box is whatever is typed. Each call builds a fresh TFlashSettings,
// and the job keeps its own copy.
TFlashSettings TFormMain::jobSettings() const
{
    TFlashSettings settings;
    settings.serialPort = ComboBoxSerialPortA->currentText();
    settings.baudRate = ComboBoxFlashBaudrate->currentText();
    settings.flashSize = ComboBoxFlashSize->currentText();
    settings.flashSpeed = ComboBoxFlashSpeed->currentText();
    settings.spiMode = ComboBoxSPIMode->currentText();
    settings.path = ComboBoxPath->currentText();
    settings.offset = ComboBoxOffset->currentText();
    return settings;
}

void TFormMain::addLog(const QString &line)
{
    fLog->appendPlainText(line);
}

void TFormMain::setStatusText(const QString &text)
{
    fStatus->setText(text);
}

void TFormMain::setProgress(int percent)
{
    fProgress->setValue(percent);
}

void TFormMain::showMacAddresses(const QString &sta, const QString &ap)
{
    // The QR code comes first. If the text cannot be encoded, QrCodeImage returns a null image and
    // the view shows nothing.
    fQr->setImage(QrCodeImage(MacQrText(sta, ap)));
    fSta->setText(sta);
    fAp->setText(ap);
}

void TFormMain::setFlashCaption(const QString &caption)
{
    ActionBurn->setText(caption);
}

void TFormMain::jobEnded()
{
    // "Stop it?" is moot once the job has ended; it closes as a No, under the end message.
    if (fStopQuestionOpen)
        MyWithdrawOpenQuestions();
}

void TFormMain::closeJob()
{
    // Set before the queued close so that closeEvent or reject let the window close even when
    // FormCloseQuery returns false. That happens, for example, when the stop question was
    // withdrawn by jobEnded.
    fCloseRequested = true;
    // Queued, as IFlashJobView requires: the close runs from the event loop, not inside the job's
    // own call.
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

bool TFormMain::FormCloseQuery()
{
    // A finished job closes without asking.
    if (fJob->runState() == StateFinished)
        return true;
    // Marks the modal question as open so jobEnded can withdraw it. The flag is cleared after the
    // answer, whatever that answer is.
    fStopQuestionOpen = true;
    const TModalResult answer =
        MyMessageDlg(QStringLiteral("The upload procedure is not finished yet. Do you realy "
                                    "want to stop it?"),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo);
    fStopQuestionOpen = false;
    return answer == TModalResult::Yes;
}

void TFormMain::FormClose()
{
    // The destructor, closeEvent and reject can each reach this, but the job is shut down and the
    // flag cleared only once.
    if (fClosed)
        return;
    fClosed = true;
    if (fInPreflashProcedure)
        *fInPreflashProcedure = false;
    fJob->shutdown();
}

void TFormMain::reject()
{
    if (!fClosed) {
        // The same rule as closeEvent: a No keeps the dialog open, unless the finished job has
        // already asked to close.
        if (!FormCloseQuery() && !fCloseRequested)
            return;
        FormClose();
    }
    QDialog::reject();
}

void TFormMain::hideEvent(QHideEvent *event)
{
    // A dialog hides however it ends: its place is kept for the next flashing.
    SaveFormPlacement(*this);
    QDialog::hideEvent(event);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (!fClosed) {
        // A job that ended while the question was open closes the window all the same.
        if (!FormCloseQuery() && !fCloseRequested) {
            // Ignoring the event keeps the window open and the job running.
            event->ignore();
            return;
        }
        FormClose();
    }
    QDialog::closeEvent(event);
}
