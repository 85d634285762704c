/*
 * Runs the start-up update as one modal dialog whose stacked pages follow its steps. A timer
 * starts the check while the about page shows; the list of out-of-date files follows; a start page
 * with a progress bar shows during the download; a finished page starts the install; and a
 * change-list page opens from the list. The procedure object does the network work, and its status
 * and progress signals drive the label and bars. Every way out goes through endWith, which ends
 * the dialog only once.
 */
#include "softwareupdater.h"

#include "updateprocedure.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace
{

// The dialog's size never changes, and the close button's place is derived from its width: 480 −
// 30 gives x = 450.
const QSize windowSize(480, 300);

// Progress bars take int, so a qint64 count is clamped: 5 000 000 000 bytes shows as 2 147 483
// 647.
int barRange(qint64 value)
{
    return static_cast<int>(qMin<qint64>(value, std::numeric_limits<int>::max()));
}

QLabel *titleLabel(const QString &text, int pointSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TSoftwareUpdater::TSoftwareUpdater(const TUpdaterSetup &setup, QWidget *aboutPage, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      fProcedure(new TUpdateProcedure(setup, this)), StartupTimer(new QTimer(this)),
      fPages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("SoftwareUpdater"));
    setModal(true);
    setFixedSize(windowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fPages);

    // A null about page is replaced by an empty widget, so the first page always exists.
    fAboutPage = aboutPage ? aboutPage : new QWidget();
    // Qt::Widget drops any top-level window flags, so the page is embedded in the stack instead of
    // showing separately.
    fAboutPage->setWindowFlags(Qt::Widget);
    fAboutPage->installEventFilter(this);
    fPages->addWidget(fAboutPage);
    fListPage = createListPage();
    fStartPage = createStartPage();
    fFinishedPage = createFinishedPage();
    fChangesPage = createChangesPage();
    fPages->setCurrentWidget(fAboutPage);
    fAboutPage->show();

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setText(QStringLiteral("x"));
    close->setAutoRaise(true);
    // The button is placed by hand over the pages rather than in a layout; raise keeps it above
    // the stacked widget added earlier.
    close->setGeometry(windowSize.width() - 30, 6, 24, 24);
    close->raise();
    connect(close, &QToolButton::clicked, this, &TSoftwareUpdater::reject);

    connect(fProcedure, &TUpdateProcedure::statusChanged, this, &TSoftwareUpdater::showStatus);
    connect(fProcedure, &TUpdateProcedure::progressStarted, this, [this](qint64 maximum) {
        fProgress->setRange(0, barRange(maximum));
        fProgress->setValue(0);
    });
    connect(fProcedure, &TUpdateProcedure::progressChanged, this,
            [this](qint64 value) { fProgress->setValue(barRange(value)); });

    // The dialog is centred on the primary screen's free area; without a screen, Qt's default
    // position stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), windowSize);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The timer can fire only once an event loop runs, and exec starts that loop, so the window is
    // on screen before the check begins 200 ms later.
    StartupTimer->setSingleShot(true);
    StartupTimer->setInterval(200);
    connect(StartupTimer, &QTimer::timeout, this, &TSoftwareUpdater::StartupTimerTimer);
    StartupTimer->start();
}

TSoftwareUpdater::~TSoftwareUpdater() = default;

void TSoftwareUpdater::setSilentMode(bool silent)
{
    fProcedure->silent_mode = silent;
}

QWidget *TSoftwareUpdater::currentPage() const
{
    return fPages->currentWidget();
}

QPushButton *TSoftwareUpdater::addButton(QWidget *page, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, page);
    button->setObjectName(name);
    return button;
}

QWidget *TSoftwareUpdater::createListPage()
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("ListPage"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(titleLabel(QStringLiteral("New version found."), 14, page));
    layout->addWidget(
        new QLabel(QStringLiteral("Would you like to download the following updated files"), page));
    fFileList = new QListWidget(page);
    fFileList->setObjectName(QStringLiteral("FileList"));
    layout->addWidget(fFileList);
    auto *buttons = new QHBoxLayout();
    QPushButton *changes =
        addButton(page, QStringLiteral("Changes List..."), QStringLiteral("WhatIsNewButton"));
    connect(changes, &QPushButton::clicked, this, &TSoftwareUpdater::WhatIsNewClick);
    buttons->addWidget(changes);
    buttons->addStretch();
    QPushButton *cancel = addButton(page, QStringLiteral("Cancel"), QStringLiteral("CancelButton"));
    // The button is hidden, yet Escape still reaches reject through QDialog, which ends the dialog
    // without updating.
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &TSoftwareUpdater::reject);
    QPushButton *update = addButton(page, QStringLiteral("Update"), QStringLiteral("UpdateButton"));
    update->setDefault(true);
    connect(update, &QPushButton::clicked, this, &TSoftwareUpdater::UpdateButtonClick);
    buttons->addWidget(update);
    layout->addLayout(buttons);
    fPages->addWidget(page);
    return page;
}

QWidget *TSoftwareUpdater::createStartPage()
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("StartPage"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(titleLabel(QStringLiteral("Zarvex"), 28, page), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("IDE for ESP8266"), page), 0, Qt::AlignHCenter);
    layout->addStretch();
    fProgress = new QProgressBar(page);
    fProgress->setObjectName(QStringLiteral("ProgressBar"));
    fProgress->setTextVisible(false);
    fProgress->hide();
    layout->addWidget(fProgress);
    fStatus = new QLabel(QStringLiteral("Check for updates..."), page);
    fStatus->setObjectName(QStringLiteral("Status"));
    fStatus->setWordWrap(true);
    layout->addWidget(fStatus);
    fPages->addWidget(page);
    return page;
}

QWidget *TSoftwareUpdater::createFinishedPage()
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("FinishedPage"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    auto *text = new QLabel(
        QStringLiteral("The update has been downloaded. Click \"Ok\" to start the process."), page);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch();
    QPushButton *ok = addButton(page, QStringLiteral("Ok"), QStringLiteral("ExecButton"));
    connect(ok, &QPushButton::clicked, this, &TSoftwareUpdater::ExecApplication);
    layout->addWidget(ok, 0, Qt::AlignRight);
    fPages->addWidget(page);
    return page;
}

QWidget *TSoftwareUpdater::createChangesPage()
{
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("ChangesPage"));
    auto *layout = new QVBoxLayout(page);
    // The loading panel lies over the view until the page is there.
    auto *cover = new QGridLayout();
    fChangesView = new QTextBrowser(page);
    fChangesView->setObjectName(QStringLiteral("ChangesView"));
    // Links are not followed inside the view; only http and https links go to the desktop's
    // browser, and the others are dropped.
    fChangesView->setOpenLinks(false);
    connect(fChangesView, &QTextBrowser::anchorClicked, this, [](const QUrl &link) {
        if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(link);
    });
    cover->addWidget(fChangesView, 0, 0);
    // The panel shares grid cell 0,0 with the view and fills its background, so it hides the view
    // while the list loads.
    fChangesLoading = new QWidget(page);
    fChangesLoading->setObjectName(QStringLiteral("ChangesLoading"));
    fChangesLoading->setAutoFillBackground(true);
    auto *loading = new QVBoxLayout(fChangesLoading);
    loading->addStretch();
    loading->addWidget(
        new QLabel(QStringLiteral("Зареждане на информация за промените..."), fChangesLoading), 0,
        Qt::AlignHCenter);
    fChangesProgress = new QProgressBar(fChangesLoading);
    fChangesProgress->setTextVisible(false);
    loading->addWidget(fChangesProgress);
    loading->addStretch();
    cover->addWidget(fChangesLoading, 0, 0);
    layout->addLayout(cover);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    QPushButton *update =
        addButton(page, QStringLiteral("Update"), QStringLiteral("ChangesUpdate"));
    connect(update, &QPushButton::clicked, this, &TSoftwareUpdater::UpdateButtonClick);
    buttons->addWidget(update);
    QPushButton *back = addButton(page, QStringLiteral("Ok"), QStringLiteral("ChangesOk"));
    // Leaving the page aborts a change-list download that is still running, so the Update button
    // is no longer held back by it.
    connect(back, &QPushButton::clicked, this, [this] {
        if (fProcedure->client().busy())
            fProcedure->client().abort();
        fPages->setCurrentWidget(fListPage);
    });
    buttons->addWidget(back);
    layout->addLayout(buttons);
    fPages->addWidget(page);
    return page;
}

bool TSoftwareUpdater::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the embedded about box closes it as a window of its own: here it stays.
    if (watched == fAboutPage && event->type() == QEvent::Close) {
        // A close event starts out accepted, so returning true alone would still let the page
        // hide; the ignore call is what keeps the page.
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The text is also relayed through statusChanged, so an outside listener, such as the about box at
// start-up, sees the same text.
void TSoftwareUpdater::showStatus(const QString &text)
{
    fStatus->setText(text);
    emit statusChanged(text);
}

// Only the first call counts; a later one, such as a step finishing after the user closed the
// window, does nothing. Stopping the timer keeps the check from starting after an early close.
void TSoftwareUpdater::endWith(int result)
{
    if (fEnded)
        return;
    fEnded = true;
    StartupTimer->stop();
    done(result);
}

// Any running step is cancelled first; Accepted means the program goes on starting, just without
// the update.
void TSoftwareUpdater::reject()
{
    fProcedure->cancel();
    endWith(QDialog::Accepted);
}

// A requested skip, no update found, or files that may not be replaced all end quietly with
// Accepted; only otherwise does the list page show the files.
void TSoftwareUpdater::StartupTimerTimer()
{
    StartupTimer->stop();
    if (fProcedure->skipRequested()) {
        endWith(QDialog::Accepted);
        return;
    }
    const bool found = fProcedure->check();
    // The window may have been ended while check ran; in that case nothing more is shown.
    if (fEnded)
        return;
    if (!found || !fProcedure->mayReplaceFiles()) {
        endWith(QDialog::Accepted);
        return;
    }
    fFileList->clear();
    fFileList->addItems(fProcedure->files().fileList);
    fPages->setCurrentWidget(fListPage);
}

void TSoftwareUpdater::UpdateButtonClick()
{
    // The change list may still be loading: the update waits for its end.
    if (fProcedure->client().busy())
        return;
    fProgress->show();
    fPages->setCurrentWidget(fStartPage);
    const bool downloaded = fProcedure->downloadAll();
    if (fEnded)
        return;
    // A failed download also lets the program start; the finished page appears only after
    // downloadAll succeeds.
    if (!downloaded) {
        endWith(QDialog::Accepted);
        return;
    }
    fPages->setCurrentWidget(fFinishedPage);
}

// The result is Rejected only when the install actually started, which tells the caller to end the
// program; any other outcome keeps the program running.
void TSoftwareUpdater::ExecApplication()
{
    endWith(fProcedure->ExecApplication() == TUpdateProcedure::TInstall::Started
                ? QDialog::Rejected
                : QDialog::Accepted);
}

void TSoftwareUpdater::WhatIsNewClick()
{
    fPages->setCurrentWidget(fChangesPage);
    // The page opens every time, but its content is fetched only once. A list already loaded, or a
    // download in progress, is not fetched again. A failed load leaves fChangesLoaded false, so
    // the next visit retries, and in the meantime the view shows the error text.
    if (fChangesLoaded || fProcedure->client().busy())
        return;
    fChangesLoading->show();
    fChangesLoading->raise();
    // A 0..1 range at value 0 shows an empty bar until the first progress report arrives.
    fChangesProgress->setRange(0, 1);
    fChangesProgress->setValue(0);
    const auto progress = connect(&fProcedure->client(), &TUpdateHttpClient::progress, this,
                                  [this](qint64 received, qint64 total) {
                                      // total + 1 keeps the minimum and maximum apart: a total of
                                      // 0 gives 0..1 rather than 0..0, which Qt draws as a busy
                                      // bar.
                                      fChangesProgress->setRange(0, barRange(total + 1));
                                      fChangesProgress->setValue(barRange(received));
                                  });
    QBuffer page;
    page.open(QIODevice::WriteOnly);
    const TUpdateHttpResult result = fProcedure->fetchChangeList(page);
    // The handler is disconnected at once, so later downloads through the same client don't move
    // this bar.
    disconnect(progress);
    if (fEnded)
        return;
    fChangesLoaded = result.ok;
    if (result.ok)
        fChangesView->setHtml(QString::fromUtf8(page.data()));
    else
        fChangesView->setPlainText(result.error);
    fChangesLoading->hide();
}
