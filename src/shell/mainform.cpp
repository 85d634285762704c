#include "mainform.h"

#include "about/aboutform.h"
#include "about/artwork.h"
#include "about/helplinks.h"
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
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>

namespace
{

constexpr int splitterWidth = 10;

// Runs one step of the shutdown; a failure in it must not keep the others from running.
// How often a close or a firmware switch that waits for the device looks again.
constexpr int idleRetryInterval = 50;

template <typename Step> void guarded(Step step)
{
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
    fExamplesList = std::make_unique<QStringList>();
    fIdleTimer->setInterval(idleRetryInterval);
    connect(fIdleTimer, &QTimer::timeout, this, &TMainForm::runWhenIdle);
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(zarvexIcon(64));
    resize(1000, 700);
    createLayout();
    // Before the first editor: every editor takes its look from it.
    fEditorLook = new TCommandsDataModule(this);
    fEditorCommands = new TEditorCommands(*this, *fEditorArea);

    InPreflashProcedure = false;
    fSession = std::make_unique<TSessionSettings>(*this);
    fProjects = new TProjects(*this, *fSession);
    fEditorCommands->projectOpener = [this](const QString &path) { fProjects->OpenProject(path); };
    connect(fEditorCommands, &TEditorCommands::allClosed, fProjects, &TProjects::CloseProject);
    // "-n" first is the updater's own switch, not one of the window's.
    fArguments = arguments;
    QStringList windowArguments = arguments;
    if (!windowArguments.isEmpty() && windowArguments.first() == QLatin1String("-n"))
        windowArguments.removeFirst();
    // Files named on the command line open once the settings are loaded: the remembered open
    // files or project would otherwise close them again.
    param_dont_check_updates = ReadCommandLine(windowArguments, [this](const QString &file) {
                                   fCommandLineFiles.append(QFileInfo(file).absoluteFilePath());
                               }).param_dont_check_updates;
    TAppPaths &paths = appPaths();
    if (paths.programFolder.isEmpty())
        paths.programFolder = findProgramFolder(QCoreApplication::applicationDirPath());
    forceCreateUsersFolder(paths);
    TWindowLook::applyStored();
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

    FileCheckTimer->setInterval(1000);
    connect(FileCheckTimer, &QTimer::timeout, this, &TMainForm::checkOpenFiles);
    connect(this, &TMainForm::checkOpenFiles, fEditorCommands,
            &TEditorCommands::CheckOutsideChanges);
    StartupTimer->setSingleShot(true);
    StartupTimer->setInterval(10);
    connect(StartupTimer, &QTimer::timeout, this, &TMainForm::StartupTimerTimer);
    StartupTimer->start();
}

TMainForm::~TMainForm()
{
    // The files panel follows the focus; it must not look at the dialect once that is gone.
    delete fFilesManager;
    TEditor::searchRequest = nullptr;
    TEditor::untitledExtension = nullptr;
}

void TMainForm::createLayout()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The device files panel docks here; it stays hidden until it has content.
    fLeftPanel = new QWidget(central);
    fLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    fLeftPanel->hide();
    fSplitter = new QSplitter(central);
    fSplitter->setObjectName(QStringLiteral("ConsoleSplitter"));
    fSplitter->setHandleWidth(splitterWidth);
    fSplitter->setChildrenCollapsible(false);
    fEditorArea = new QWidget(fSplitter);
    fEditorArea->setObjectName(QStringLiteral("EditorArea"));
    fConsole = new TConsolePanel(fSplitter);
    row->addWidget(fLeftPanel);
    row->addWidget(fSplitter, 1);
    setCentralWidget(central);
    fToolBar = addToolBar(QStringLiteral("Main"));
    fToolBar->setObjectName(QStringLiteral("MainToolBar"));
    fToolBar->setMovable(false);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->show();
}

// The console (port and speed boxes, Connect, command line), the language button, the
// dialects' host and the virtual boards.
void TMainForm::createDeviceConsole()
{
    fDeviceConsole = new TDeviceConsole(*serialLog(), *fProgressForm, this);
    fDeviceConsole->currentDialect = [this] { return ESPLanguage.get(); };
    fDeviceConsole->selectDialect = [this](int langIndex) { doSelectESPLanguage(langIndex); };
    fDeviceConsole->flasherRunning = [this] { return InPreflashProcedure; };
    fDeviceConsole->placeOnToolBar(*fToolBar);
    fConsole->setCommandBar(fDeviceConsole->commandBar());
    connect(fDeviceConsole->actSendCurrentLineToESP, &QAction::triggered, this,
            [this] { fDeviceConsole->sendCurrentLine(selLineToSent); });
    connect(fDeviceConsole->actSendSellectionToESP, &QAction::triggered, this,
            [this] { fDeviceConsole->sendSelection(selToSent); });
    updateSendToESPActions();
    fEditorCommands->setDeviceContextCommands(
        {fDeviceConsole->actSendSellectionToESP, fDeviceConsole->actSendCurrentLineToESP});
    connect(fEditorCommands, &TEditorCommands::editorContextMenu, this,
            [this](const QString &selected, const QString &line) {
                selToSent = selected;
                selLineToSent = line;
                updateSendToESPActions();
            });

    // The upload buttons go between Connect and the language button, the flasher's and the
    // settings' buttons to the right end.
    fUploadToolPlace = fToolBar->addSeparator();
    fLanguageButton = new TLanguageButton(fToolBar);
    fToolBar->addWidget(fLanguageButton);
    auto *stretch = new QWidget(fToolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    fToolBar->addWidget(stretch)->setObjectName(QStringLiteral("ToolBarStretch"));
    connect(fLanguageButton, &TLanguageButton::languageChosen, this,
            &TMainForm::doSelectESPLanguage);
    fDeviceConsole->addIdleOnlyItem(fLanguageButton->actLua);
    fDeviceConsole->addIdleOnlyItem(fLanguageButton->actPython);

    fDialectHost = std::make_unique<TMainDialectHost>(*serialLog(), *fProgressForm);
    fVirtualBoards = new TVirtualBoardLauncher(TVirtualBoardLauncher::defaultBoardProgram(),
                                               appPaths().userFolder, this);
    connect(fVirtualBoards, &TVirtualBoardLauncher::ready, fDeviceConsole,
            &TDeviceConsole::connectToPort);
    connect(fVirtualBoards, &TVirtualBoardLauncher::failed, this,
            [this](const QString &message) { serialLog()->addToComWindow(message); });
}

// Completion and syntax checks in every editor, the "Build" page, View's "Syntax Check".
void TMainForm::createCodeIntelligence()
{
    TCodeIntelligence::TSettings settings;
    settings.addParams = [this] { return fSession->switches.add_params_to_word_list; };
    settings.syntaxCheck = [this] { return fSyntaxCheck; };
    settings.checkTimeLimit = [this] { return fCheckTimeLimit; };
    settings.setSyntaxCheck = [this](bool on) {
        fSyntaxCheck = on;
        WriteIniValue(QStringLiteral("main"), QStringLiteral("SyntaxCheck"),
                      on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    fCodeIntelligence = new TCodeIntelligence(*fConsole, settings, this);
    connect(fEditorCommands->pages(), &TTabPages::formAdded, fCodeIntelligence,
            [this](TEditorForm *form) { fCodeIntelligence->attach(*form); });
    if (auto *view = menuBar()->findChild<QMenu *>(QStringLiteral("mnuView"))) {
        view->addSeparator();
        view->addAction(fCodeIntelligence->actSyntaxCheck);
    }
}

// View > Plotter: a page beside Output and Build; the board's text passes through it on its
// way to the log.
void TMainForm::createPlotter()
{
    fPlotter = new TPlotterPane(*serialLog(), *fConsole);
    if (auto *view = menuBar()->findChild<QMenu *>(QStringLiteral("mnuView")))
        view->addAction(fPlotter->actShowPlotter);
}

// Upload commands in the menus and on the tool bar, the files panel at the left, downloads.
void TMainForm::createDeviceFiles()
{
    fUploadCommands = new TUploadCommands(*this, *fEditorCommands, *this);
    fUploadCommands->report = [this](const QString &message) {
        serialLog()->addToComWindow(message);
    };
    fUploadCommands->placeIn(*fEspMenu, fEspUploadPlace, *fToolBar, fUploadToolPlace);
    fEditorCommands->setUploadCommands(fUploadCommands->actFileUploadToESP,
                                       fUploadCommands->actFileUploadAllToESP);
    fFileDownloads = new TFileDownloads(*this, *this, *this);
    const TFilesManager::TParts parts{*this,
                                      *fEditorCommands,
                                      *fFileDownloads,
                                      *this,
                                      fUploadCommands->actUploadFilesToESP,
                                      fDeviceConsole->actNodeRestart,
                                      [this] { return fSession->layout.fileManagerDblClick; }};
    fFilesManager = new TFilesManager(parts, fLeftPanel);
    fUploadCommands->setFilesPanel(fFilesManager);
    createProjectSync();
    (new QHBoxLayout(fLeftPanel))->addWidget(fFilesManager);
    fLeftPanel->layout()->setContentsMargins(0, 0, 0, 0);
    fLeftPanel->setFixedWidth(TFilesManager::DefaultWidth);
    connect(fFilesManager, &TFilesManager::filesDropped, fUploadCommands,
            &TUploadCommands::uploadDroppedFiles);
    connect(fEditorCommands->pages(), &TTabPages::switched, fFilesManager, [this] {
        if (const TEditor *editor = fEditorCommands->CurrentEditor())
            fFilesManager->FindAndSelectItems(QFileInfo(editor->FileName()).fileName(), 0);
    });
    fDialectHost->setFilesPanel(fFilesManager);
    fDialectHost->editorOpen = [this] { return fEditorCommands->CurrentEditor() != nullptr; };
}

// "Upload Changed Files" in the ESP menu after the upload commands and in the File menu, where
// the projects are.
void TMainForm::createProjectSync()
{
    fProjectSync = new TProjectSyncCommand(*this, *this);
    fProjectSync->projectFile = [this] { return fProjects->currentProjectName(); };
    fProjectSync->report = [this](const QString &message) { serialLog()->addToComWindow(message); };
    fProjectSync->setFilesPanel(fFilesManager);
    fProjectSync->placeIn(*fEspMenu, fEspUploadPlace);
    auto *fileMenu = menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    fProjectSync->placeIn(*fileMenu,
                          menuBar()->findChild<QAction *>(QStringLiteral("actFileExit")));
}

void TMainForm::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction *exit = fileMenu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("actFileExit"));
    fEditorCommands->addFileMenuItems(*fileMenu, exit);
    fProjects->addToFileMenu(*fileMenu, exit);

    fEspMenu = menuBar()->addMenu(QStringLiteral("E&SP"));
    fEspMenu->setObjectName(QStringLiteral("mnuESP"));
    fEspMenu->addAction(fDeviceConsole->actConnectDisconnect);
    fEspMenu->addAction(fDeviceConsole->actStopProgram);
    fEspMenu->addAction(fDeviceConsole->actRescueBoard);
    fEspMenu->addSeparator();
    fEspUploadPlace = fEspMenu->addSeparator(); // the upload commands come before it
    fFlashCommand = new TFlashCommand(*fDeviceConsole, *serialLog(), InPreflashProcedure, *this);
    fEspMenu->addAction(fFlashCommand->actFlashIt);
    fToolBar->addAction(fFlashCommand->actFlashIt);
    fSettingsHost = std::make_unique<TMainSettingsHost>(*this, *fEditorLook);
    fSettingsCommand = new TSettingsCommand(*fSettingsHost, *fEditorLook, *this);
    fToolBar->addAction(fSettingsCommand->actSettings);

    QMenu *toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    fEditorCommands->addEditAndViewMenus(*menuBar(), fEspMenu->menuAction());
    fEncodingCommands = new TEncodingCommands(*fEditorCommands);
    fEncodingCommands->addToEditMenu(*menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit")));
    fSearchReplace = new TSearchReplace(
        *this, [this] { return LastSynEdit(); }, appPaths().userFolder);
    TEditor::untitledExtension = [this] {
        if (!ESPLanguage)
            return QString();
        return ESPLanguage->language == lngPython ? QStringLiteral(".py") : QStringLiteral(".lua");
    };
    TEditor::searchRequest = [this](TEditor &, bool replace, int direction) {
        fSearchReplace->request(replace, direction);
    };
    connect(fSearchReplace, &TSearchReplace::optionsChanged, this,
            [this] { fSession->keepSearchOptions(fSearchReplace->options); });
    toolsMenu->addAction(fDeviceConsole->actEditCommandsList);
    toolsMenu->addAction(fSettingsCommand->actSettings);
    QMenu *boards = toolsMenu->addMenu(QStringLiteral("Virtual Board"));
    boards->setObjectName(QStringLiteral("mnuVirtualBoard"));
    QAction *nodemcu = boards->addAction(QStringLiteral("NodeMCU"), this, [this] {
        fVirtualBoards->start(TVirtualBoardLauncher::NodeMCU);
    });
    nodemcu->setObjectName(QStringLiteral("actVirtualNodeMCU"));
    QAction *micropython = boards->addAction(QStringLiteral("MicroPython"), this, [this] {
        fVirtualBoards->start(TVirtualBoardLauncher::MicroPython);
    });
    micropython->setObjectName(QStringLiteral("actVirtualMicroPython"));

    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    // The current dialect's help; it shows once the help viewer is built.
    fHelpEntry = helpMenu->addAction(QStringLiteral("Help..."));
    fHelpEntry->setObjectName(QStringLiteral("actHelp"));
    fHelpEntry->setVisible(false);
    QAction *about = helpMenu->addAction(QStringLiteral("About..."), this, &TMainForm::showAbout);
    about->setObjectName(QStringLiteral("actAbout"));
    addHelpMenuLinks(*helpMenu);
    createHelpAndExamples(*helpMenu);
}

// The help viewer (F1 in every editor, the Help menu's entry) and the examples menus.
void TMainForm::createHelpAndExamples(QMenu &helpMenu)
{
    fHelpHost = std::make_unique<TMainHelpHost>(*this);
    fHelp = new THelpCommands(*fHelpHost, *this, *fHelpEntry);
    connect(fEditorCommands->pages(), &TTabPages::formAdded, fHelp, [this](TEditorForm *form) {
        connect(form, &TEditorForm::helpWordRequested, fHelp, &THelpCommands::ShowHelp);
    });
    fExamples = new TExamplesMenus(*fHelpHost, *fHelp, *fExamplesList, *menuBar(),
                                   helpMenu.menuAction(), *this);
}

TSerialLogView *TMainForm::serialLog() const
{
    return fConsole->log();
}

void TMainForm::StartupTimerTimer()
{
    StartupTimer->stop();
    const TIniFile settings(appPaths().mainIniFile);
    if (!runStartupUpdateCheck(this, settings, fArguments, param_dont_check_updates,
                               QLatin1String(ProgramName))) {
        // An update is being installed: the program ends without saving anything.
        close();
        emit updateInstallStarted();
        return;
    }

    QPointer<TAboutForm> splash = new TAboutForm();
    splash->useAsSplash();
    splash->show();
    splash->repaint();
    splash->Status(QStringLiteral("Loading last files..."));
    inUpdateProcedure_dontSaveIniOnExit = false;
    fDialectHost->readSettings(settings);
    fDeviceConsole->ansiCodePage = fDialectHost->ansiCodePage();
    TEditor::ansiCodePage = fDialectHost->ansiCodePage();
    fEditorLook->loadFromSettings();
    loadSessionAndCommandLineFiles(settings);
    fDeviceConsole->loadCommandsList();

    fLeftPanel->show(); // the files panel
    splash->Status(QStringLiteral("Set orientation..."));
    SetFormOrientation();

    splash->Status(QStringLiteral("Init serial communication..."));
    SerialCommunication = std::make_unique<TSerialCommunication>(fDialectHost->ansiCodePage());
    SerialCommunication->setIncomingLog(&fPlotter->incomingLog());
    fDialectHost->setLink(SerialCommunication.get());
    SerialCommunication->LoadSerials();
    fDeviceConsole->setLink(SerialCommunication.get());
    connect(SerialCommunication.get(), &TSerialCommunication::ConnectedChanged, fFilesManager,
            &TFilesManager::connectedChanged);
    connect(SerialCommunication.get(), &TSerialCommunication::ConnectedChanged, fPlotter,
            &TPlotterPane::connectionChanged);
    fDeviceConsole->AvailablePortChanged();

    splash->Status(QStringLiteral("Read examples..."));
    fSyntaxCheck =
        settings.ReadString(QStringLiteral("main"), QStringLiteral("SyntaxCheck"), "1") == "1";
    fCodeIntelligence->updateSyntaxCheckAction();
    fCheckTimeLimit = settings.ReadInteger(QStringLiteral("main"), QStringLiteral("CheckTimeLimit"),
                                           TCheckLimits::defaultTimeLimit / 1000);
    if (fCheckTimeLimit <= 0)
        fCheckTimeLimit = TCheckLimits::defaultTimeLimit / 1000;
    fEditorCommands->viewSwitches().load(settings);
    // Read afresh: a board connected at the serial step may have been recognised meanwhile.
    bool isNumber = false;
    fStoredESPLanguage =
        ReadIniValue(QStringLiteral("main"), QStringLiteral("currentESPLanguage"), "1")
            .toInt(&isNumber);
    if (!isNumber)
        fStoredESPLanguage = 1;
    doSelectESPLanguage(fStoredESPLanguage);
    fExamples->readExamples(appPaths().programFolder);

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
    for (const QString &file : std::as_const(fCommandLineFiles)) {
        if (isProjectFile(file))
            project = file;
        else
            documents.append(file);
    }
    fSession->load(settings, project);
    for (const QString &file : documents)
        DoOpenFile(file);
    fCommandLineFiles.clear();
}

void TMainForm::SetFormOrientation()
{
    const int clientHeight = height() - menuBar()->height();
    const int filesWidth = fLeftPanel->isVisible() ? fLeftPanel->width() : 0;
    const bool vertical =
        fMainFormHorizontalOrientation == 0 || fMainFormHorizontalOrientation == 1;
    const bool consoleFirst =
        fMainFormHorizontalOrientation == 0 || fMainFormHorizontalOrientation == 2;
    if (fMainFormHorizontalOrientation < 0 || fMainFormHorizontalOrientation > 3)
        return;
    if (!vertical && width() - filesWidth < fcommunicationPanelSize)
        fcommunicationPanelSize = 350;
    const int panelSize = fcommunicationPanelSize;

    fSplitter->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    fSplitter->setStretchFactor(fSplitter->indexOf(fEditorArea), 1);
    fSplitter->setStretchFactor(fSplitter->indexOf(fConsole), 0);
    // A window that was never shown has not laid out its children yet; sizes need it.
    layout()->activate();
    fSplitter->insertWidget(0, consoleFirst ? static_cast<QWidget *>(fConsole) : fEditorArea);
    const int total = vertical ? fSplitter->height() : fSplitter->width();
    const int editorSize = qMax(1, total - panelSize - splitterWidth);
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
        fPendingDialect = langIndex;
        fIdleTimer->start();
        return;
    }
    fPendingDialect = 0;
    WriteIniValue(QStringLiteral("main"), QStringLiteral("currentESPLanguage"),
                  QString::number(langIndex));
    guarded([this] { ESPLanguage.reset(); });
    // Any number but 2 gets NodeMCU Lua: everything after start-up needs a dialect, and Lua is
    // the default of the setting.
    if (langIndex == lngPython)
        ESPLanguage = std::make_unique<TPythonLanguage>(*fDialectHost);
    else
        ESPLanguage = std::make_unique<TLuaLanguage>(*fDialectHost);
    if (SerialCommunication)
        SerialCommunication->setCodePage(ESPLanguage->linkCodePage(fDialectHost->ansiCodePage()));
    fExamples->showFor(ESPLanguage->language);
    fHelpEntry->setText(ESPLanguage->title + QStringLiteral(" Help..."));
    fLanguageButton->showDialect(ESPLanguage->title, ESPLanguage->language);
    // Another firmware's board starts at its root.
    if (fFilesManager)
        fFilesManager->leaveFolders();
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
    return editor ? editor->EditorControl() : nullptr;
}

bool TMainForm::highlightTextOn() const
{
    return fEditorCommands->viewSwitches().options().highlightText;
}

bool TMainForm::uploadFileToESP(const QString &fileName, const std::optional<TFileLines> &fileLines,
                                bool showErrorDialog, bool refreshFileList)
{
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
    const bool connected = SerialCommunication && SerialCommunication->connected();
    fDeviceConsole->actSendSellectionToESP->setEnabled(connected && !selToSent.isEmpty());
    fDeviceConsole->actSendCurrentLineToESP->setEnabled(connected && !selLineToSent.isEmpty());
}

void TMainForm::showAbout()
{
    auto *about = new TAboutForm(this);
    about->exec();
}

bool TMainForm::deviceBusy() const
{
    return TDeviceActivity::running() ||
           (SerialCommunication && SerialCommunication->exchangeRunning()) ||
           (fProgressForm && fProgressForm->processingEvents()) ||
           QThread::currentThread()->loopLevel() > 1;
}

void TMainForm::runWhenIdle()
{
    if (deviceBusy())
        return;
    fIdleTimer->stop();
    if (fCloseAgreed) {
        close();
        return;
    }
    if (fPendingDialect != 0)
        doSelectESPLanguage(fPendingDialect);
}

bool TMainForm::FormCloseQuery()
{
    return fEditorCommands->QuerySaveAll();
}

void TMainForm::FormClose()
{
    // A program closed before start-up reached its settings step saves nothing.
    if (!inUpdateProcedure_dontSaveIniOnExit) {
        guarded([this] {
            if (!fProjects->currentProjectName().isEmpty())
                fProjects->SaveProject(fProjects->currentProjectName(), false);
        });
        guarded([this] { fSession->save(); });
    }
    guarded([this] { ESPLanguage.reset(); });
    guarded([this] { fDeviceConsole->setLink(nullptr); });
    guarded([this] { SerialCommunication.reset(); });
    guarded([this] { fVirtualBoards->stopAll(); });
    guarded([this] { fProgressForm.reset(); });
    guarded([this] { fExamplesList.reset(); });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!fCloseAgreed && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (deviceBusy()) {
        // The waits end at once, then the window closes from the event loop, with nothing of
        // the operation left on the stack.
        fCloseAgreed = true;
        if (SerialCommunication)
            SerialCommunication->cancelExchanges();
        fIdleTimer->start();
        event->ignore();
        return;
    }
    fIdleTimer->stop();
    FormClose();
    event->accept();
}

void TMainForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FileCheckTimer->start();
        else
            FileCheckTimer->stop();
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const auto urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            DoOpenFile(url.toLocalFile());
    }
    event->acceptProposedAction();
}
