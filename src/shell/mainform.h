#pragma once

#include "devicefiles/boardoperations.h"
#include "editor/documentopener.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QsciScintilla;
class TEditor;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class TAboutForm;
class TCodeIntelligence;
class TCommandsDataModule;
class TConsolePanel;
class TDeviceConsole;
class TExamplesMenus;
class THelpCommands;
class TEditorCommands;
class TEncodingCommands;
class TSearchReplace;
class TFlashCommand;
class TFileDownloads;
class TFilesManager;
class TUploadCommands;
class TProjectSyncCommand;
class TIniFile;
class TLanguageButton;
class TMainSettingsHost;
class TPlotterPane;
class TMainDialectHost;
class TMainHelpHost;
class TProgressForm;
class TProjects;
class TSessionSettings;
class TSerialCommunication;
class TSerialLogView;
class TSettingsCommand;
class TVirtualBoardLauncher;

// The main window: creates and wires the program's parts, runs the start-up sequence behind
// the splash, lays out the console panel and closes in order.
class TMainForm : public QMainWindow, public IBoardOperations, public IDocumentOpener
{
    Q_OBJECT
public:
    static constexpr const char *ProgramName = "zarvex";

    // Reads the command line (arguments without the program itself) and fixes the folders.
    // The window stays hidden until the start-up sequence shows it.
    explicit TMainForm(const QStringList &arguments, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Places the console panel at fMainFormHorizontalOrientation with fcommunicationPanelSize.
    void SetFormOrientation();
    int getCommunicationPanelSize() const;
    int MainFormOrientation() const { return fMainFormHorizontalOrientation; }
    void setMainFormOrientation(int orientation) { fMainFormHorizontalOrientation = orientation; }
    int communicationPanelSize() const { return fcommunicationPanelSize; }
    void setCommunicationPanelSize(int size) { fcommunicationPanelSize = size; }

    // Opens a file in an editor.
    void DoOpenFile(const QString &fileName) override;

    bool dontCheckUpdates() const { return param_dont_check_updates; }
    bool startupFinished() const { return fStartupFinished; }
    bool syntaxCheckOn() const { return fSyntaxCheck; }
    void setSyntaxCheck(bool on) { fSyntaxCheck = on; }
    bool highlightTextOn() const;
    int storedESPLanguage() const { return fStoredESPLanguage; }

    TSerialCommunication *serialCommunication() const override { return SerialCommunication.get(); }
    TSerialLogView *serialLog() const;
    TProgressForm *progressForm() const override { return fProgressForm.get(); }
    TConsolePanel *consolePanel() const { return fConsole; }
    QWidget *filesPanelArea() const { return fLeftPanel; }
    QToolBar *toolBar() const { return fToolBar; }
    TDeviceConsole *deviceConsole() const { return fDeviceConsole; }
    TLanguageButton *languageButton() const { return fLanguageButton; }
    TVirtualBoardLauncher *virtualBoards() const { return fVirtualBoards; }
    TEditorCommands *editorCommands() const { return fEditorCommands; }
    TSearchReplace *searchReplace() const { return fSearchReplace; }
    TEncodingCommands *encodingCommands() const { return fEncodingCommands; }
    TProjects *projects() const { return fProjects; }
    TSessionSettings *session() const { return fSession.get(); }
    TMainDialectHost *dialectHost() const { return fDialectHost.get(); }
    // The current document and its editor control (null without an active tab); they follow
    // every tab switch.
    TEditor *LastEditor() const;
    QsciScintilla *LastSynEdit() const;
    TFlashCommand *flashCommand() const { return fFlashCommand; }
    TCodeIntelligence *codeIntelligence() const { return fCodeIntelligence; }
    // The editors' shared look and the "&Settings..." command.
    TCommandsDataModule *editorLook() const { return fEditorLook; }
    TSettingsCommand *settingsCommand() const { return fSettingsCommand; }
    // The board files: the files panel, the upload commands, downloads and viewers.
    TFilesManager *filesManager() const { return fFilesManager; }
    TUploadCommands *uploadCommands() const { return fUploadCommands; }
    TProjectSyncCommand *projectSyncCommand() const { return fProjectSync; }
    TFileDownloads *fileDownloads() const { return fFileDownloads; }
    // The "E&SP" menu: the connect command, the upload commands (inserted before
    // espUploadPlace()), then the flasher's command at its end.
    QMenu *espMenu() const { return fEspMenu; }
    QAction *espUploadPlace() const { return fEspUploadPlace; }
    // The tool bar's upload buttons are inserted before this separator; the flasher's button is
    // added at the bar's right end.
    QAction *toolUploadPlace() const { return fUploadToolPlace; }
    // The help menu's entry for the current dialect's help.
    QAction *helpEntry() const { return fHelpEntry; }
    THelpCommands *help() const { return fHelp; }
    TExamplesMenus *examples() const { return fExamples; }
    TPlotterPane *plotter() const { return fPlotter; }

    bool InPreflashProcedure = false;

    // The current firmware dialect; every device operation goes through it.
    TMyESPLanguage *currentESPLanguage() const override { return ESPLanguage.get(); }
    // Makes dialect langIndex (1 NodeMCU Lua, 2 MicroPython) the current one and stores it.
    void doSelectESPLanguage(int langIndex);

    // Device operations of the current dialect, for the files panel and the editors.
    bool uploadFileToESP(const QString &fileName, const std::optional<TFileLines> &fileLines,
                         bool showErrorDialog, bool refreshFileList) override;
    bool uploadFileAs(const QString &fileName, const QString &boardName,
                      const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                      bool refreshFileList) override;
    bool espRunFile(const QString &fn) override;
    QString espReadFile(const QString &fn) override;
    QString espHexViewFile(const QString &fn) override;
    bool espDeleteFile(const QString &fn, bool refreshFilesList) override;
    bool espCompileFile(const QString &fn, bool refreshFilesList) override;
    bool espMakeFolder(const QString &path) override;
    bool espRemoveFolder(const QString &path) override;
    bool espFormatESP() override;
    bool actFilesListExecute() override;

    // The editor's selected text and the line under the mouse pointer, set by the editor's
    // context menu when it opens; it then calls updateSendToESPActions.
    QString selToSent;
    QString selLineToSent;
    void updateSendToESPActions();

signals:
    // Each second while the window is active: time to look for files changed elsewhere.
    void checkOpenFiles();
    void startupDone();
    // The update window started the install: the program must end now (the window has closed).
    void updateInstallStarted();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static constexpr int SplitterWidth = 10;
    void createMenus();
    void createLayout();
    void createDeviceConsole();
    void createDeviceFiles();
    void createProjectSync();
    void createCodeIntelligence();
    void createHelpAndExamples(QMenu &helpMenu);
    void createPlotter();
    void StartupTimerTimer();
    // Loads the settings and the last open files, then opens the files named on the command line.
    void loadSessionAndCommandLineFiles(const TIniFile &settings);
    bool FormCloseQuery();
    void FormClose();
    // A device operation or a modal question is on its way: its waits let events run, and
    // what it uses must stay until it returns.
    bool deviceBusy() const;
    // Runs the close or the firmware switch that waited for the device to become idle.
    void runWhenIdle();
    void showAbout();

    bool inUpdateProcedure_dontSaveIniOnExit = true;
    bool param_dont_check_updates = false;
    int fMainFormHorizontalOrientation = 1;
    int fcommunicationPanelSize = 200;
    bool fSyntaxCheck = true;
    int fCheckTimeLimit = 3; // seconds a syntax check may take (Main/CheckTimeLimit)
    int fStoredESPLanguage = 1;
    bool fStartupFinished = false;
    bool fCloseAgreed = false; // the user agreed to close; it waits for the device
    int fPendingDialect = 0;   // a firmware switch that waits for the device (0 none)
    QTimer *fIdleTimer;
    std::unique_ptr<QStringList> fExamplesList;

    std::unique_ptr<TProgressForm> fProgressForm;
    std::unique_ptr<TSerialCommunication> SerialCommunication;
    std::unique_ptr<TMainDialectHost> fDialectHost;
    std::unique_ptr<TMyESPLanguage> ESPLanguage; // declared last of the three: it goes first
    QTimer *StartupTimer;
    QTimer *FileCheckTimer;
    QToolBar *fToolBar;
    QWidget *fLeftPanel;
    QWidget *fEditorArea;
    TConsolePanel *fConsole;
    QSplitter *fSplitter;
    TDeviceConsole *fDeviceConsole = nullptr;
    TLanguageButton *fLanguageButton = nullptr;
    TVirtualBoardLauncher *fVirtualBoards = nullptr;
    TEditorCommands *fEditorCommands = nullptr;
    TSearchReplace *fSearchReplace = nullptr;
    TEncodingCommands *fEncodingCommands = nullptr;
    std::unique_ptr<TSessionSettings> fSession;
    QStringList fCommandLineFiles; // opened once the settings are loaded
    QStringList fArguments;        // the command line, for the update check
    TProjects *fProjects = nullptr;
    TFlashCommand *fFlashCommand = nullptr;
    TCodeIntelligence *fCodeIntelligence = nullptr;
    TCommandsDataModule *fEditorLook = nullptr;
    std::unique_ptr<TMainSettingsHost> fSettingsHost;
    TSettingsCommand *fSettingsCommand = nullptr;
    TUploadCommands *fUploadCommands = nullptr;
    TProjectSyncCommand *fProjectSync = nullptr;
    TFileDownloads *fFileDownloads = nullptr;
    TFilesManager *fFilesManager = nullptr;
    QAction *fHelpEntry = nullptr;
    std::unique_ptr<TMainHelpHost> fHelpHost;
    THelpCommands *fHelp = nullptr;
    TExamplesMenus *fExamples = nullptr;
    TPlotterPane *fPlotter = nullptr;
    QMenu *fEspMenu = nullptr;
    QAction *fEspUploadPlace = nullptr;
    QAction *fUploadToolPlace = nullptr;
};
