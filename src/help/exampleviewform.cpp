/*
 * Shows one example folder as read-only editor tabs and lets the user copy it as a project.
 * openFolder passes each file to openFile, which builds a styled QsciScintilla and makes this
 * window its event filter so F1 becomes a help lookup. A 100 ms timer copies the current tab's
 * caret and state into the status bar. A single-shot timer, restarted by moves and resizes, saves
 * the window placement once they stop; closing saves it at once.
 */
#include "exampleviewform.h"

#include "dialects/myesplanguage.h"
#include "editor/editor.h"
#include "editor/editordisplayoptions.h"
#include "editor/editorlexer.h"
#include "editor/editorlook.h"
#include "editor/editorstatus.h"
#include "editor/linenumbergutter.h"
#include "editor/selectionhighlight.h"
#include "examplefolders.h"
#include "helpcommands.h"
#include "helphost.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/messages.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

TExampleViewForm::TExampleViewForm(IHelpHost &host, THelpCommands &help, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), fHost(host), fHelp(help),
      fPages(new QTabWidget(this)), fCaretPanel(new QLabel(this)), fStatePanel(new QLabel(this)),
      ResizeTimer(new QTimer(this)), fStatusTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ExampleViewForm"));
    // The window deletes itself when closed, including the close() at the end of a successful
    // save-as.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(700, 500);
    fPages->setObjectName(QStringLiteral("ExamplePages"));
    setCentralWidget(fPages);
    // Read once, so display options changed later in the settings file do not reach a viewer that
    // is already open.
    fDisplayOptions = TEditorDisplayOptions::load(TIniFile(appPaths().mainIniFile));

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    actLocalSaveAs = file->addAction(QStringLiteral("Save as my project..."), this,
                                     &TExampleViewForm::actLocalSaveAsExecute);
    actLocalSaveAs->setObjectName(QStringLiteral("actLocalSaveAs"));
    actLocalSaveAs->setIconText(QStringLiteral("Save As..."));
    actExit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    actExit->setObjectName(QStringLiteral("actExit"));

    fCaretPanel->setMinimumWidth(
        fCaretPanel->fontMetrics().horizontalAdvance(QStringLiteral(" 000000:000 ")));
    statusBar()->addWidget(fCaretPanel);
    statusBar()->addWidget(fStatePanel, 1);
    fStatusTimer->setInterval(StatusInterval);
    connect(fStatusTimer, &QTimer::timeout, this, &TExampleViewForm::refreshStatus);
    fStatusTimer->start();

    ResizeTimer->setSingleShot(true);
    ResizeTimer->setInterval(ResizeInterval);
    // Single-shot and restarted on every resize or move, so a drag saves once, a second after it
    // ends.
    connect(ResizeTimer, &QTimer::timeout, this, &TExampleViewForm::SaveWindowPlacement);
}

void TExampleViewForm::openFolder(const QString &folder)
{
    for (const QString &path : exampleFiles(folder))
        openFile(path);
}

void TExampleViewForm::openFile(const QString &path)
{
    TFileLines file;
    if (!readTextFileLines(path, TEditor::ansiCodePage, file)) {
        MyMessageDlg(QStringLiteral("Cannot read \"") + path + QStringLiteral("\"."),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
        return;
    }
    auto *editor = new QsciScintilla(fPages);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    editor->setFont(font);
    editor->setUtf8(true);
    // Lines are joined with newlines; a trailing newline is added only when the file ended with
    // one and has lines.
    editor->setText(
        file.lines.join(QLatin1Char('\n')) +
        (file.finalLineBreak && !file.lines.isEmpty() ? QStringLiteral("\n") : QString()));
    editor->setReadOnly(true);
    editor->setModified(false);
    editor->setLexer(
        createEditorLexer(THighlighterChoice::GetHighlighterForFile(path), font, editor));
    // Font, colours and the Found colours as every editor of the program has them.
    applyStoredLook(*editor);
    // The gutter, special characters and the other occurrences' frames as the user set them.
    const TEditorDisplayOptions &options = fDisplayOptions;
    QFont gutterFont(font);
    // The line numbers use the same face, two points smaller (10 becomes 8).
    gutterFont.setPointSize(8);
    editor->setMarginsFont(gutterFont);
    (new TLineNumberGutter(*editor))->apply(options);
    editor->setWhitespaceVisibility(options.specialChars ? QsciScintilla::WsVisible
                                                         : QsciScintilla::WsInvisible);
    editor->setEolVisibility(options.specialChars);
    if (options.highlightText)
        new TSelectionHighlight(*editor);
    editor->installEventFilter(this);
    fPages->addTab(editor, QFileInfo(path).fileName());
    fFiles.append({path, editor});
}

bool TExampleViewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Set on every key press, not only F1, and always to the active tab's editor rather than
        // to the watched object.
        SynEditor = qobject_cast<QsciScintilla *>(fPages->currentWidget());
        if (SynEditor && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
            int line = 0;
            int index = 0;
            SynEditor->getCursorPosition(&line, &index);
            // Takes the character left of the caret, so a word just typed is found; qMax keeps
            // column 0 from going negative.
            fHelp.ShowHelp(SynEditor->wordAtLineIndex(line, qMax(0, index - 1)));
            // F1 in an editor tab is consumed; other keys go on to the editor.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TExampleViewForm::actLocalSaveAsExecute()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Folder;
    request.title = QStringLiteral("Select folder where the file(s) will be saved");
    const QStringList chosen = MyFileDialog(request);
    if (chosen.isEmpty() || fFiles.isEmpty())
        return false;
    const QString target = QDir(chosen.first()).absolutePath() + QLatin1Char('/');
    // The source is the folder of the first tab's file; CopyFiles copies every file there, not
    // only those open as tabs.
    const QString source = QFileInfo(fFiles.first().first).absolutePath() + QLatin1Char('/');
    if (!CopyFiles(source, target))
        return false;
    if (MyMessageDlg(QStringLiteral("Do you want to open the project in editor?"),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) != TModalResult::Yes)
        return true;
    if (fHost.hasOpenEditors()) {
        switch (MyMessageDlg(QStringLiteral("Do you want to close all opened files?"),
                             TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo)) {
        case TModalResult::Yes:
            fHost.CloseAllEditors();
            break;
        case TModalResult::No:
            break;
        default:
            // Any answer other than Yes or No opens nothing, yet the copy already succeeded, so
            // true is returned.
            return true;
        }
    }
    for (const auto &file : std::as_const(fFiles))
        fHost.DoOpenFile(target + QFileInfo(file.first).fileName());
    close();
    return true;
}

void TExampleViewForm::SaveWindowPlacement()
{
    // Stops a pending timer so the same placement is not saved again after a close or an earlier
    // save.
    ResizeTimer->stop();
    fHost.SaveFormPlacement(*this, QLatin1String(PlacementSection));
}

QString TExampleViewForm::caretText() const
{
    // The text as the last status tick set it, up to StatusInterval old.
    return fCaretPanel->text();
}

QString TExampleViewForm::stateText() const
{
    return fStatePanel->text();
}

void TExampleViewForm::refreshStatus()
{
    auto *editor = qobject_cast<QsciScintilla *>(fPages->currentWidget());
    fCaretPanel->setText(editor ? caretStatusText(*editor) : QString());
    fStatePanel->setText(editor ? stateStatusText(*editor) : QString());
}

void TExampleViewForm::resizeEvent(QResizeEvent *event)
{
    ResizeTimer->start();
    QMainWindow::resizeEvent(event);
}

void TExampleViewForm::moveEvent(QMoveEvent *event)
{
    // Moves before the window is shown, such as its first placement, do not start a save.
    if (isVisible())
        ResizeTimer->start();
    QMainWindow::moveEvent(event);
}

void TExampleViewForm::closeEvent(QCloseEvent *event)
{
    SaveWindowPlacement();
    QMainWindow::closeEvent(event);
}
