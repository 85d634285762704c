/*
 * Builds the main window and drives its life. The constructor creates the parts and wires them
 * together. A 10 ms single-shot timer then runs the start-up sequence from the event loop: update
 * check, settings, session files, serial link and dialect. closeEvent runs the save question and
 * then an ordered shutdown. Every device operation passes through the current dialect in
 * ESPLanguage. A firmware switch or a close that arrives while the device is busy is recorded in
 * fPendingDialect or fCloseAgreed, and fIdleTimer retries it every 50 ms until deviceBusy turns
 * false.
 */
#include "mainform.h"

#include "about/aboutform.h"
#include "about/artwork.h"
#include "codeintel/codeintelligence.h"
#include "console/deviceconsole.h"
#include "device/consolepanel.h"
#include "device/deviceactivity.h"
#include "device/serialcommunication.h"
#include "device/seriallogview.h"
#include "device/virtualboardlauncher.h"
#include "devicefiles/filedownloads.h"
#include "devicefiles/filesmanager.h"
#include "devicefiles/projectsynccommand.h"
#include "devicefiles/uploadcommands.h"
#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "editor/documentdialogs.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorform.h"
#include "editor/encodingcommands.h"
#include "editor/searchreplace.h"
#include "editor/tabpages.h"
#include "editor/viewswitches.h"
#include "editorsettings/commandsdatamodule.h"
#include "editorsettings/settingscommand.h"
#include "editorsettings/windowlook.h"
#include "flasher/flashcommand.h"
#include "help/examplesmenus.h"
#include "help/helpcommands.h"
#include "languagebutton.h"
#include "maindialecthost.h"
#include "mainhelphost.h"
#include "mainsettingshost.h"
#include "platform/apppaths.h"
#include "platform/commandline.h"
#include "platform/inifile.h"
#include "platform/instancecheck.h"
#include "platform/progressform.h"
#include "platform/settingsvalues.h"
#include "plotter/plotterpane.h"
#include "projects.h"
#include "sessionsettings.h"
#include "startupupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QThread>
#include <QTimer>

namespace
{

// How often a close or a firmware switch that waits for the device looks again.
constexpr int idleRetryInterval = 50;

// Runs one step of the shutdown; a failure in it must not keep the others from running.
template <typename Step> void guarded(Step step)
{
    // An exception of any type is swallowed here, so the caller goes on with its next step.
    try {
        step();
    } catch (...) {
    }
}

} // namespace

TMainForm::TMainForm(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), StartupTimer(new QTimer(this)), FileCheckTimer(new QTimer(this)),
      fIdleTimer(new QTimer(this))
{
    // Made first: createHelpAndExamples, called from createMenus below, dereferences this list.
    fExamplesList = std::make_unique<QStringList>();
    fIdleTimer->setInterval(idleRetryInterval);
    // Each tick calls runWhenIdle; the timer runs only while a close or a dialect switch is
    // waiting.
    connect(fIdleTimer, &QTimer::timeout, this, &TMainForm::runWhenIdle);
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(zarvexIcon(64));
    resize(1000, 700);
    // createLayout makes fEditorArea, fConsole, fLeftPanel and the tool bar, which the editor
    // commands and every create step below use.
    createLayout();
    // Before the first editor: every editor takes its look from it.
    fEditorLook = new TCommandsDataModule(this);
    fEditorCommands = new TEditorCommands(*this, *fEditorArea);

    InPreflashProcedure = false;
    fSession = std::make_unique<TSessionSettings>(*this);
    fProjects = new TProjects(*this, *fSession);
    fEditorCommands->projectOpener = [this](const QString &path) { fProjects->OpenProject(path); };
    // Closing the last editor also closes the current project.
    connect(fEditorCommands, &TEditorCommands::allClosed, fProjects, &TProjects::CloseProject);
    // "-n" first is the updater's own switch, not one of the window's.
    fArguments = arguments;
    QStringList windowArguments = arguments;
    // Example: arguments "-n a.lua" leave only "a.lua" for the window, while fArguments keeps the
    // full list for the update check.
    if (!windowArguments.isEmpty() && windowArguments.first() == QLatin1String("-n"))
        windowArguments.removeFirst();
    // Files named on the command line open once the settings are loaded: the remembered open
    // files or project would otherwise close them again.
    param_dont_check_updates = ReadCommandLine(windowArguments, [this](const QString &file) {
                                   // Paths are made absolute now, against the working folder the
                                   // program started in.
                                   fCommandLineFiles.append(QFileInfo(file).absoluteFilePath());
                               }).param_dont_check_updates;
    TAppPaths &paths = appPaths();
    // Filled only when still empty, so a folder set earlier is kept.
    if (paths.programFolder.isEmpty())
        paths.programFolder = findProgramFolder(QCoreApplication::applicationDirPath());
    forceCreateUsersFolder(paths);
    TWindowLook::applyStored();
    // Stays true until start-up passes the update check, so a close before then saves no settings.
    inUpdateProcedure_dontSaveIniOnExit = true;
    firstInstance = IsFirstInstance(QLatin1String(ProgramName), true);
    setWindowTitle(QStringLiteral("Zarvex v0.78"));
    fProgressForm = std::make_unique<TProgressForm>();
    createDeviceConsole();
    createMenus();
    createDeviceFiles();
    createCodeIntelligence();
    createPlotter();
    setAcceptDrops(true);
    fMainFormHorizontalOrientation = 1;
    fConsole->setCurrentWidget(fConsole->outputPage());

    // Ticks once a second, but changeEvent starts it only while the window is active; each tick
    // asks the editor commands to look for outside changes.
    FileCheckTimer->setInterval(1000);
    connect(FileCheckTimer, &QTimer::timeout, this, &TMainForm::checkOpenFiles);
    connect(this, &TMainForm::checkOpenFiles, fEditorCommands,
            &TEditorCommands::CheckOutsideChanges);
    // Start-up runs from the event loop after the constructor returns, so the caller can connect
    // to startupDone and updateInstallStarted before it begins.
    StartupTimer->setSingleShot(true);
    StartupTimer->setInterval(10);
    connect(StartupTimer, &QTimer::timeout, this, &TMainForm::StartupTimerTimer);
    StartupTimer->start();
}

TMainForm::~TMainForm()
{
    // The files panel follows the focus; it must not look at the dialect once that is gone.
    delete fFilesManager;
    // Both static editor callbacks capture this window; clearing them keeps editors from calling
    // into a destroyed form.
    TEditor::searchRequest = nullptr;
    TEditor::untitledExtension = nullptr;
}

TSerialLogView *TMainForm::serialLog() const
{
    return fConsole->log();
}

void TMainForm::StartupTimerTimer()
{
    StartupTimer->stop();
    const TIniFile settings(appPaths().mainIniFile);
    // A false result means an update install has started.
    if (!runStartupUpdateCheck(this, settings, fArguments, param_dont_check_updates,
                               QLatin1String(ProgramName))) {
        // An update is being installed: the program ends without saving anything.
        close();
        emit updateInstallStarted();
        return;
    }

    // The QPointer turns null if the splash is destroyed during the steps below; the final close
    // is then skipped.
    QPointer<TAboutForm> splash = new TAboutForm();
    splash->useAsSplash();
    splash->show();
    splash->repaint();
    splash->Status(QStringLiteral("Loading last files..."));
    // From here on a close saves the project and the session.
    inUpdateProcedure_dontSaveIniOnExit = false;
    fDialectHost->readSettings(settings);
    // The code page reaches the device console and every editor before the session opens any file.
    fDeviceConsole->ansiCodePage = fDialectHost->ansiCodePage();
    TEditor::ansiCodePage = fDialectHost->ansiCodePage();
    fEditorLook->loadFromSettings();
    loadSessionAndCommandLineFiles(settings);
    fDeviceConsole->loadCommandsList();

    fLeftPanel->show(); // the files panel
    splash->Status(QStringLiteral("Set orientation..."));
    SetFormOrientation();

    splash->Status(QStringLiteral("Init serial communication..."));
    // The link exists only from here on; before this, doSelectESPLanguage and deviceBusy find
    // SerialCommunication null and skip it.
    SerialCommunication = std::make_unique<TSerialCommunication>(fDialectHost->ansiCodePage());
    SerialCommunication->setIncomingLog(&fPlotter->incomingLog());
    fDialectHost->setLink(SerialCommunication.get());
    SerialCommunication->LoadSerials();
    fDeviceConsole->setLink(SerialCommunication.get());
    // Both the files panel and the plotter follow each connect and disconnect.
    connect(SerialCommunication.get(), &TSerialCommunication::ConnectedChanged, fFilesManager,
            &TFilesManager::connectedChanged);
    connect(SerialCommunication.get(), &TSerialCommunication::ConnectedChanged, fPlotter,
            &TPlotterPane::connectionChanged);
    fDeviceConsole->AvailablePortChanged();

    splash->Status(QStringLiteral("Read examples..."));
    // Only the exact text "1" turns the check on; "0" or any other text turns it off.
    fSyntaxCheck =
        settings.ReadString(QStringLiteral("main"), QStringLiteral("SyntaxCheck"), "1") == "1";
    fCodeIntelligence->updateSyntaxCheckAction();
    // The setting is in seconds; zero or a negative value falls back to the default, which is
    // divided by 1000 to give seconds.
    fCheckTimeLimit = settings.ReadInteger(QStringLiteral("main"), QStringLiteral("CheckTimeLimit"),
                                           TCheckLimits::defaultTimeLimit / 1000);
    if (fCheckTimeLimit <= 0)
        fCheckTimeLimit = TCheckLimits::defaultTimeLimit / 1000;
    fEditorCommands->viewSwitches().load(settings);
    // Read afresh: a board connected at the serial step may have been recognised meanwhile.
    bool isNumber = false;
    // Example: a stored "2" gives MicroPython, while "x" fails to parse and gives 1.
    fStoredESPLanguage =
        ReadIniValue(QStringLiteral("main"), QStringLiteral("currentESPLanguage"), "1")
            .toInt(&isNumber);
    if (!isNumber)
        fStoredESPLanguage = 1;
    // If the device is already busy, this switch waits for fIdleTimer.
    doSelectESPLanguage(fStoredESPLanguage);
    fExamples->readExamples(appPaths().programFolder);

    // The window appears only now, with layout and files in place; startupFinished is true before
    // startupDone is emitted.
    show();
    if (splash)
        splash->close();
    fStartupFinished = true;
    emit startupDone();
}

void TMainForm::loadSessionAndCommandLineFiles(const TIniFile &settings)
{
    // A project named there opens in place of the remembered one; the other files join what
    // the settings restored.
    QString project;
    QStringList documents;
    // Example: given "a.lua", "p" and "b.lua", where only p is a project file, p replaces the
    // remembered project and a.lua and b.lua open after the session's files. With several project
    // files the last one wins.
    for (const QString &file : std::as_const(fCommandLineFiles)) {
        if (isProjectFile(file))
            project = file;
        else
            documents.append(file);
    }
    // An empty project name leaves the choice of project to the session.
    fSession->load(settings, project);
    for (const QString &file : documents)
        DoOpenFile(file);
    // Cleared so that the command-line files are opened only once.
    fCommandLineFiles.clear();
}

void TMainForm::SetFormOrientation()
{
    const int clientHeight = height() - menuBar()->height();
    const int filesWidth = fLeftPanel->isVisible() ? fLeftPanel->width() : 0;
    // Orientations 0 and 1 stack the console and editor, 2 and 3 place them side by side, and 0
    // and 2 put the console first (top or left).
    const bool vertical =
        fMainFormHorizontalOrientation == 0 || fMainFormHorizontalOrientation == 1;
    const bool consoleFirst =
        fMainFormHorizontalOrientation == 0 || fMainFormHorizontalOrientation == 2;
    // Any other value leaves the layout as it is.
    if (fMainFormHorizontalOrientation < 0 || fMainFormHorizontalOrientation > 3)
        return;
    // Side by side, a stored width larger than the room beside the files panel is replaced at once
    // by 350. Example: window 900, files panel 250, stored 700 gives 650 < 700, so 350 is used.
    if (!vertical && width() - filesWidth < fcommunicationPanelSize)
        fcommunicationPanelSize = 350;
    const int panelSize = fcommunicationPanelSize;

    fSplitter->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // With stretch 1 for the editor and 0 for the console, the editor takes any resize and the
    // console keeps its size.
    fSplitter->setStretchFactor(fSplitter->indexOf(fEditorArea), 1);
    fSplitter->setStretchFactor(fSplitter->indexOf(fConsole), 0);
    // A window that was never shown has not laid out its children yet; sizes need it.
    layout()->activate();
    // Moving the chosen widget to index 0 leaves the other one second.
    fSplitter->insertWidget(0, consoleFirst ? static_cast<QWidget *>(fConsole) : fEditorArea);
    const int total = vertical ? fSplitter->height() : fSplitter->width();
    // Example: a splitter 700 high with panel 200 gives the editor 700 - 200 - 10 = 490; the
    // result never falls below 1.
    const int editorSize = qMax(1, total - panelSize - SplitterWidth);
    fSplitter->setSizes(consoleFirst ? QList<int>{panelSize, editorSize}
                                     : QList<int>{editorSize, panelSize});
    // The stored size applies this time even when it does not fit; next time the default.
    if (vertical && clientHeight < fcommunicationPanelSize)
        fcommunicationPanelSize = 200;
}

int TMainForm::getCommunicationPanelSize() const
{
    const bool vertical =
        fMainFormHorizontalOrientation == 0 || fMainFormHorizontalOrientation == 1;
    // Reads the console's current size along the splitter axis, so a split the user dragged is
    // what gets stored.
    return vertical ? fConsole->height() : fConsole->width();
}

void TMainForm::DoOpenFile(const QString &fileName)
{
    fEditorCommands->DoOpenFile(fileName);
}

void TMainForm::doSelectESPLanguage(int langIndex)
{
    // The running operation still uses the dialect it started with.
    if (TDeviceActivity::running() ||
        (SerialCommunication && SerialCommunication->exchangeRunning())) {
        // runWhenIdle retries every 50 ms; a later call before then replaces the waiting index.
        fPendingDialect = langIndex;
        fIdleTimer->start();
        return;
    }
    // 0 marks that no switch is waiting.
    fPendingDialect = 0;
    WriteIniValue(QStringLiteral("main"), QStringLiteral("currentESPLanguage"),
                  QString::number(langIndex));
    // The old dialect is destroyed before the new one is built, and a failure while destroying it
    // does not stop the switch.
    guarded([this] { ESPLanguage.reset(); });
    // Any number but 2 gets NodeMCU Lua: everything after start-up needs a dialect, and Lua is
    // the default of the setting.
    if (langIndex == lngPython)
        ESPLanguage = std::make_unique<TPythonLanguage>(*fDialectHost);
    else
        ESPLanguage = std::make_unique<TLuaLanguage>(*fDialectHost);
    if (SerialCommunication)
        SerialCommunication->setCodePage(ESPLanguage->linkCodePage(fDialectHost->ansiCodePage()));
    // The examples menu, the help entry's text and the language button follow the new dialect.
    fExamples->showFor(ESPLanguage->language);
    fHelpEntry->setText(ESPLanguage->title + QStringLiteral(" Help..."));
    fLanguageButton->showDialect(ESPLanguage->title, ESPLanguage->language);
    // Another firmware's board starts at its root.
    if (fFilesManager)
        fFilesManager->leaveFolders();
    // Guarded, so a failure in the help still lets the commands list reload.
    guarded([this] { fHelp->dialectChanged(); });
    fDeviceConsole->loadCommandsList();
}

TEditor *TMainForm::LastEditor() const
{
    return fEditorCommands->CurrentEditor();
}

QsciScintilla *TMainForm::LastSynEdit() const
{
    TEditor *editor = LastEditor();
    // Null when no editor is active.
    return editor ? editor->EditorControl() : nullptr;
}

bool TMainForm::highlightTextOn() const
{
    return fEditorCommands->viewSwitches().options().highlightText;
}

bool TMainForm::uploadFileToESP(const QString &fileName, const std::optional<TFileLines> &fileLines,
                                bool showErrorDialog, bool refreshFileList)
{
    // The Scope lives until the dialect call returns, covering the whole operation; without a
    // dialect the call returns false.
    const TDeviceActivity::Scope operation;
    return ESPLanguage &&
           ESPLanguage->uploadFileToESP(fileName, fileLines, showErrorDialog, refreshFileList);
}

bool TMainForm::uploadFileAs(const QString &fileName, const QString &boardName,
                             const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                             bool refreshFileList)
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->uploadFileAs(fileName, boardName, fileLines, showErrorDialog,
                                                    refreshFileList);
}

bool TMainForm::espRunFile(const QString &fn)
{
    // What the program prints is what the user wants to see now: the Build page gives way to
    // the output (the Plotter, which shows the same lines, stays).
    if (fConsole->currentWidget() != fPlotter)
        fConsole->setCurrentWidget(fConsole->outputPage());
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->espRunFile(fn);
}

QString TMainForm::espReadFile(const QString &fn)
{
    const TDeviceActivity::Scope operation;
    // Without a dialect the result is an empty string.
    return ESPLanguage ? ESPLanguage->espReadFile(fn) : QString();
}

QString TMainForm::espHexViewFile(const QString &fn)
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage ? ESPLanguage->espHexView(fn) : QString();
}

bool TMainForm::espDeleteFile(const QString &fn, bool refreshFilesList)
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->espDeleteFile(fn, refreshFilesList);
}

bool TMainForm::espCompileFile(const QString &fn, bool refreshFilesList)
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->espCompileFile(fn, refreshFilesList);
}

bool TMainForm::espMakeFolder(const QString &path)
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->espMakeFolder(path);
}

bool TMainForm::espRemoveFolder(const QString &path)
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->espRemoveFolder(path);
}

bool TMainForm::espFormatESP()
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->formatFS();
}

bool TMainForm::actFilesListExecute()
{
    const TDeviceActivity::Scope operation;
    return ESPLanguage && ESPLanguage->espFileList(QString());
}

void TMainForm::updateSendToESPActions()
{
    // Each send action is enabled only while connected and holding non-empty text from the last
    // editor context menu.
    const bool connected = SerialCommunication && SerialCommunication->connected();
    fDeviceConsole->actSendSellectionToESP->setEnabled(connected && !selToSent.isEmpty());
    fDeviceConsole->actSendCurrentLineToESP->setEnabled(connected && !selLineToSent.isEmpty());
}

void TMainForm::showAbout()
{
    // Modal; parented to the window, so it is freed with it.
    auto *about = new TAboutForm(this);
    about->exec();
}

bool TMainForm::deviceBusy() const
{
    // The device is busy when an operation or serial exchange runs, or when the progress form is
    // processing events. It is also busy inside a nested event loop: the main loop alone has level
    // 1, so a modal dialog or a wait with its own loop makes it 2 or more.
    return TDeviceActivity::running() ||
           (SerialCommunication && SerialCommunication->exchangeRunning()) ||
           (fProgressForm && fProgressForm->processingEvents()) ||
           QThread::currentThread()->loopLevel() > 1;
}

void TMainForm::runWhenIdle()
{
    // Still busy: the timer keeps ticking and this tries again 50 ms later.
    if (deviceBusy())
        return;
    fIdleTimer->stop();
    // A waiting close goes before a waiting dialect switch; close() reaches closeEvent again,
    // where fCloseAgreed skips the save question.
    if (fCloseAgreed) {
        close();
        return;
    }
    if (fPendingDialect != 0)
        doSelectESPLanguage(fPendingDialect);
}

bool TMainForm::FormCloseQuery()
{
    // True lets the close go on; false cancels it.
    return fEditorCommands->QuerySaveAll();
}

void TMainForm::FormClose()
{
    // A program closed before start-up reached its settings step saves nothing.
    if (!inUpdateProcedure_dontSaveIniOnExit) {
        // The current project is saved before the session.
        guarded([this] {
            if (!fProjects->currentProjectName().isEmpty())
                fProjects->SaveProject(fProjects->currentProjectName(), false);
        });
        guarded([this] { fSession->save(); });
    }
    // The dialect goes first, then the device console drops its link, and only then is the link
    // destroyed, so no part keeps pointing at it.
    guarded([this] { ESPLanguage.reset(); });
    guarded([this] { fDeviceConsole->setLink(nullptr); });
    guarded([this] { SerialCommunication.reset(); });
    // Virtual boards are stopped before the progress form and the examples list are freed.
    guarded([this] { fVirtualBoards->stopAll(); });
    guarded([this] { fProgressForm.reset(); });
    guarded([this] { fExamplesList.reset(); });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The save question is asked only once: after the user agrees, retries skip it.
    if (!fCloseAgreed && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (deviceBusy()) {
        // The waits end at once, then the window closes from the event loop, with nothing of
        // the operation left on the stack.
        fCloseAgreed = true;
        // Cancelling the exchanges makes their waits end, so deviceBusy can turn false.
        if (SerialCommunication)
            SerialCommunication->cancelExchanges();
        fIdleTimer->start();
        event->ignore();
        return;
    }
    // Nothing is waiting any more: the retry timer stops, the shutdown runs and the close is
    // accepted.
    fIdleTimer->stop();
    FormClose();
    event->accept();
}

void TMainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Outside changes to files are checked only while this window is the active one.
        if (isActiveWindow())
            FileCheckTimer->start();
        else
            FileCheckTimer->stop();
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const auto urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        // Non-local URLs are skipped, but the drop is still accepted.
        if (url.isLocalFile())
            DoOpenFile(url.toLocalFile());
    }
    event->acceptProposedAction();
}
