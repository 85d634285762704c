/*
 * Builds the main window's parts for the constructor, which calls createLayout,
 * createDeviceConsole, createMenus, createDeviceFiles, createCodeIntelligence and createPlotter in
 * that order. Each step uses what an earlier step made: createMenus needs the device console's
 * actions. createDeviceFiles inserts its commands at the markers fEspUploadPlace and
 * fUploadToolPlace that the two steps before it left. The code-intelligence and plotter steps find
 * the View menu by its object name. Callbacks handed to the parts are lambdas that read the form's
 * fields when called, so they follow the dialect and the settings loaded later at start-up.
 */
#include "mainform.h"

#include "about/helplinks.h"
#include "codeintel/codeintelligence.h"
#include "console/deviceconsole.h"
#include "device/consolepanel.h"
#include "device/seriallogview.h"
#include "device/virtualboardlauncher.h"
#include "devicefiles/filedownloads.h"
#include "devicefiles/filesmanager.h"
#include "devicefiles/projectsynccommand.h"
#include "devicefiles/uploadcommands.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorform.h"
#include "editor/encodingcommands.h"
#include "editor/searchreplace.h"
#include "editor/tabpages.h"
#include "editor/viewswitches.h"
#include "editorsettings/settingscommand.h"
#include "flasher/flashcommand.h"
#include "help/examplesmenus.h"
#include "help/helpcommands.h"
#include "languagebutton.h"
#include "maindialecthost.h"
#include "mainhelphost.h"
#include "mainsettingshost.h"
#include "platform/apppaths.h"
#include "platform/progressform.h"
#include "platform/settingsvalues.h"
#include "plotter/plotterpane.h"
#include "projects.h"
#include "sessionsettings.h"
#include "startupupdate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

// How the main window is put together: its panels, menus and the parts that serve them.

void TMainForm::createLayout()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    // No margins or spacing, so the files panel sits right against the splitter.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The device files panel docks here; it stays hidden until it has content.
    fLeftPanel = new QWidget(central);
    fLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    fLeftPanel->hide();
    fSplitter = new QSplitter(central);
    fSplitter->setObjectName(QStringLiteral("ConsoleSplitter"));
    fSplitter->setHandleWidth(SplitterWidth);
    // Neither the editor area nor the console can be dragged down to zero size.
    fSplitter->setChildrenCollapsible(false);
    // Editor first and console second for now; SetFormOrientation reorders them at start-up.
    fEditorArea = new QWidget(fSplitter);
    fEditorArea->setObjectName(QStringLiteral("EditorArea"));
    fConsole = new TConsolePanel(fSplitter);
    row->addWidget(fLeftPanel);
    // Stretch 1 gives the splitter all the width the files panel does not use.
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
    // Takes the log and the progress form, so fConsole and fProgressForm must already exist.
    fDeviceConsole = new TDeviceConsole(*serialLog(), *fProgressForm, this);
    // Read at each call, so the console sees whichever dialect is current then, or null before the
    // first one.
    fDeviceConsole->currentDialect = [this] { return ESPLanguage.get(); };
    fDeviceConsole->selectDialect = [this](int langIndex) { doSelectESPLanguage(langIndex); };
    fDeviceConsole->flasherRunning = [this] { return InPreflashProcedure; };
    fDeviceConsole->placeOnToolBar(*fToolBar);
    fConsole->setCommandBar(fDeviceConsole->commandBar());
    // The send actions use the text stored by the last editor context menu.
    connect(fDeviceConsole->actSendCurrentLineToESP, &QAction::triggered, this,
            [this] { fDeviceConsole->sendCurrentLine(selLineToSent); });
    connect(fDeviceConsole->actSendSellectionToESP, &QAction::triggered, this,
            [this] { fDeviceConsole->sendSelection(selToSent); });
    // Both actions start disabled: there is no connection and no text yet.
    updateSendToESPActions();
    fEditorCommands->setDeviceContextCommands(
        {fDeviceConsole->actSendSellectionToESP, fDeviceConsole->actSendCurrentLineToESP});
    // Each editor context menu stores its selection and line, then enables or disables the send
    // actions again.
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
    // The expanding widget pushes the buttons added after it, the flasher's and the settings', to
    // the bar's right end.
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
    // A virtual board connects the console to its port once ready; a failure only writes its
    // message to the log.
    connect(fVirtualBoards, &TVirtualBoardLauncher::ready, fDeviceConsole,
            &TDeviceConsole::connectToPort);
    connect(fVirtualBoards, &TVirtualBoardLauncher::failed, this,
            [this](const QString &message) { serialLog()->addToComWindow(message); });
}

// Completion and syntax checks in every editor, the "Build" page, View's "Syntax Check".
void TMainForm::createCodeIntelligence()
{
    TCodeIntelligence::TSettings settings;
    // Each getter reads its field when asked, so values loaded at start-up reach the checks
    // without rebuilding anything.
    settings.addParams = [this] { return fSession->switches.add_params_to_word_list; };
    settings.syntaxCheck = [this] { return fSyntaxCheck; };
    settings.checkTimeLimit = [this] { return fCheckTimeLimit; };
    settings.setSyntaxCheck = [this](bool on) {
        fSyntaxCheck = on;
        // Writes "1" or "0", the same text StartupTimerTimer compares against.
        WriteIniValue(QStringLiteral("main"), QStringLiteral("SyntaxCheck"),
                      on ? QStringLiteral("1") : QStringLiteral("0"));
    };
    fCodeIntelligence = new TCodeIntelligence(*fConsole, settings, this);
    // Every editor form added later gets completion and checks attached.
    connect(fEditorCommands->pages(), &TTabPages::formAdded, fCodeIntelligence,
            [this](TEditorForm *form) { fCodeIntelligence->attach(*form); });
    // The View menu is made by addEditAndViewMenus in createMenus; if it is not found, the action
    // is not added.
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
    // fEspMenu and fUploadToolPlace must exist, so createMenus and createDeviceConsole run before
    // this.
    fUploadCommands = new TUploadCommands(*this, *fEditorCommands, *this);
    fUploadCommands->report = [this](const QString &message) {
        serialLog()->addToComWindow(message);
    };
    fUploadCommands->placeIn(*fEspMenu, fEspUploadPlace, *fToolBar, fUploadToolPlace);
    fEditorCommands->setUploadCommands(fUploadCommands->actFileUploadToESP,
                                       fUploadCommands->actFileUploadAllToESP);
    fFileDownloads = new TFileDownloads(*this, *this, *this);
    // The double-click setting is read through a lambda on each use, so a change applies without
    // rebuilding the panel.
    const TFilesManager::TParts parts{*this,
                                      *fEditorCommands,
                                      *fFileDownloads,
                                      *this,
                                      fUploadCommands->actUploadFilesToESP,
                                      fDeviceConsole->actNodeRestart,
                                      [this] { return fSession->layout.fileManagerDblClick; }};
    fFilesManager = new TFilesManager(parts, fLeftPanel);
    // The files manager exists before createProjectSync, which hands it on to the sync command.
    fUploadCommands->setFilesPanel(fFilesManager);
    createProjectSync();
    (new QHBoxLayout(fLeftPanel))->addWidget(fFilesManager);
    fLeftPanel->layout()->setContentsMargins(0, 0, 0, 0);
    fLeftPanel->setFixedWidth(TFilesManager::DefaultWidth);
    connect(fFilesManager, &TFilesManager::filesDropped, fUploadCommands,
            &TUploadCommands::uploadDroppedFiles);
    // On each tab switch, the panel selects the board entry named like the current editor's file,
    // without its path; nothing happens when no editor is active.
    connect(fEditorCommands->pages(), &TTabPages::switched, fFilesManager, [this] {
        if (const TEditor *editor = fEditorCommands->CurrentEditor())
            fFilesManager->FindAndSelectItems(QFileInfo(editor->FileName()).fileName(), 0);
    });
    fDialectHost->setFilesPanel(fFilesManager);
    // Tells the dialects whether any editor is currently open.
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
    // The File menu and its Exit action are found by the object names createMenus gave them, and
    // the sync command goes before Exit.
    auto *fileMenu = menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    fProjectSync->placeIn(*fileMenu,
                          menuBar()->findChild<QAction *>(QStringLiteral("actFileExit")));
}

void TMainForm::createMenus()
{
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->setObjectName(QStringLiteral("mnuFile"));
    // Exit calls close, so it goes through closeEvent's save question and shutdown.
    QAction *exit = fileMenu->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("actFileExit"));
    // The editor and project items are placed before Exit.
    fEditorCommands->addFileMenuItems(*fileMenu, exit);
    fProjects->addToFileMenu(*fileMenu, exit);

    fEspMenu = menuBar()->addMenu(QStringLiteral("E&SP"));
    fEspMenu->setObjectName(QStringLiteral("mnuESP"));
    fEspMenu->addAction(fDeviceConsole->actConnectDisconnect);
    fEspMenu->addAction(fDeviceConsole->actStopProgram);
    fEspMenu->addAction(fDeviceConsole->actRescueBoard);
    fEspMenu->addSeparator();
    // The first separator ends the connection commands and the second marks the insertion point,
    // so upload commands land between them and the flasher's command.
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
    // The Edit menu is found by name and exists only after addEditAndViewMenus on the line above.
    fEncodingCommands->addToEditMenu(*menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit")));
    fSearchReplace = new TSearchReplace(
        *this, [this] { return LastSynEdit(); }, appPaths().userFolder);
    // New untitled files get ".py" under MicroPython, ".lua" under any other dialect, and no
    // extension before a dialect exists; the destructor clears this callback.
    TEditor::untitledExtension = [this] {
        if (!ESPLanguage)
            return QString();
        return ESPLanguage->language == lngPython ? QStringLiteral(".py") : QStringLiteral(".lua");
    };
    TEditor::searchRequest = [this](TEditor &, bool replace, int direction) {
        fSearchReplace->request(replace, direction);
    };
    // Changed search options are handed to the session to keep.
    connect(fSearchReplace, &TSearchReplace::optionsChanged, this,
            [this] { fSession->keepSearchOptions(fSearchReplace->options); });
    toolsMenu->addAction(fDeviceConsole->actEditCommandsList);
    toolsMenu->addAction(fSettingsCommand->actSettings);
    QMenu *boards = toolsMenu->addMenu(QStringLiteral("Virtual Board"));
    boards->setObjectName(QStringLiteral("mnuVirtualBoard"));
    // Each entry starts one virtual board; its ready signal is already wired to the console's
    // connect in createDeviceConsole.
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
    // Built last, because it needs fHelpEntry and the finished Help menu.
    createHelpAndExamples(*helpMenu);
}

// The help viewer (F1 in every editor, the Help menu's entry) and the examples menus.
void TMainForm::createHelpAndExamples(QMenu &helpMenu)
{
    fHelpHost = std::make_unique<TMainHelpHost>(*this);
    fHelp = new THelpCommands(*fHelpHost, *this, *fHelpEntry);
    // Each editor form added later sends its help-word requests to ShowHelp.
    connect(fEditorCommands->pages(), &TTabPages::formAdded, fHelp, [this](TEditorForm *form) {
        connect(form, &TEditorForm::helpWordRequested, fHelp, &THelpCommands::ShowHelp);
    });
    // The examples menus get fExamplesList, made at the constructor's start, and the Help menu's
    // action as their place on the menu bar.
    fExamples = new TExamplesMenus(*fHelpHost, *fHelp, *fExamplesList, *menuBar(),
                                   helpMenu.menuAction(), *this);
}
