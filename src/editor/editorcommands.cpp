/*
 * Builds the main window's editor commands: the actions, the tab bar's corner buttons and popup
 * menu, four status bar panels, and the Open Recent menu. Each action runs on the document that
 * CurrentCommands returns at trigger time, or does nothing when there is none. UpdateCommands
 * recomputes every enabled state and the status panels on a 100 ms idle timer, on each tab switch,
 * and before any menu opens. Opening goes from DoOpenFile, which hands project files to
 * projectOpener, to OpenDocument, which reuses a tab already showing the path or creates one
 * through the factory. addFileMenuItems must run before setUploadCommands for the upload commands
 * to appear in the File menu.
 */
#include "editorcommands.h"

#include "editor/documentdialogs.h"
#include "editor/editor.h"
#include "editor/editorfactory.h"
#include "editor/editorform.h"
#include "editor/highlighterchoice.h"
#include "editor/recentfiles.h"
#include "editor/selectviewform.h"
#include "editor/tabbar.h"
#include "editor/viewswitches.h"
#include "platform/apppaths.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The idle tick means enabled states and status panels can lag a change by up to this many
// milliseconds.
constexpr int idleInterval = 100;
// This is the fixed width of each status bar panel, in pixels.
constexpr int panelWidth = 80;

} // namespace

TEditorCommands::TEditorCommands(QMainWindow &mainWindow, QWidget &editorArea)
    : QObject(&mainWindow), fMainWindow(mainWindow), fFactory(std::make_unique<TEditorFactory>()),
      MRUList(new TRecentFiles(this)), MruListTimer(new QTimer(this)), fIdleTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("EditorCommands"));
    // The tab pages fill the editor area with no margins.
    auto *layout = new QVBoxLayout(&editorArea);
    layout->setContentsMargins(0, 0, 0, 0);
    fPages = new TTabPages(*fFactory, &editorArea);
    layout->addWidget(fPages);
    // This must run before the panel below, because the close button copies actFileClose's text
    // and triggers it, and the tab menu and formAdded handler also use the actions.
    createActions();

    PagesManipulationPanel = new QWidget(fPages);
    PagesManipulationPanel->setObjectName(QStringLiteral("PagesManipulationPanel"));
    auto *buttons = new QHBoxLayout(PagesManipulationPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    btnSelectWindow = new QToolButton(PagesManipulationPanel);
    btnSelectWindow->setObjectName(QStringLiteral("btnSelectWindow"));
    btnSelectWindow->setToolTip(QStringLiteral("Windows List"));
    btnSelectWindow->setArrowType(Qt::DownArrow);
    btnSelectWindow->setFixedSize(20, 18);
    btnCloseTab = new QToolButton(PagesManipulationPanel);
    btnCloseTab->setObjectName(QStringLiteral("btnCloseTab"));
    // Not the action's own button: that would show the action's caption in place of the cross.
    btnCloseTab->setText(QStringLiteral("x"));
    // The tooltip drops the mnemonic marker, so "&Close" reads "Close".
    btnCloseTab->setToolTip(actFileClose->text().remove(QLatin1Char('&')));
    btnCloseTab->setFixedSize(20, 18);
    // The cross runs the same action as the menu item, which closes the current document.
    connect(btnCloseTab, &QToolButton::clicked, actFileClose, &QAction::trigger);
    connect(btnSelectWindow, &QToolButton::clicked, this, &TEditorCommands::ShowWindowsList);
    buttons->addWidget(btnSelectWindow);
    buttons->addWidget(btnCloseTab);
    fPages->setCornerWidget(PagesManipulationPanel, Qt::TopRightCorner);

    TabPopupMenu = new QMenu(fPages);
    TabPopupMenu->setObjectName(QStringLiteral("TabPopupMenu"));
    TabPopupMenu->addAction(actFileClose);
    connect(fPages, &TTabPages::tabMenuRequested, this, &TEditorCommands::showTabMenu);
    connect(fPages, &TTabPages::switched, this, &TEditorCommands::UpdateCommands);
    // Each document whose tab is closing is added to the recent list.
    connect(fPages, &TTabPages::documentClosing, MRUList, &TRecentFiles::AddMRUEntry);
    // "Save to ESP", the two send commands and "Convert to" join the context menu with the
    // device upload and the code page conversions.
    connect(fPages, &TTabPages::formContextMenu, this, &TEditorCommands::contextMenuOpening);
    // Both callbacks are read at each call, so the switches always see the current form (null when
    // there is no document) and the forms of all tabs open at that moment.
    fViewSwitches = new TViewSwitches(
        fMainWindow,
        [this] {
            TEditor *editor = CurrentEditor();
            return editor ? editor->HostForm() : nullptr;
        },
        [this] {
            QList<TEditorForm *> forms;
            for (int i = 0; fPages && i < fPages->count(); ++i)
                forms.append(fPages->formAt(i));
            return forms;
        });
    // Each form gets the current view switches and the shared context commands as its tab is
    // added.
    connect(fPages, &TTabPages::formAdded, this, [this](TEditorForm *form) {
        fViewSwitches->applyTo(*form);
        form->addContextCommands({actFileClose, nullptr, actEditUndo, actEditRedo, nullptr,
                                  actEditCut, actEditCopy, actEditPaste, nullptr, actSearchFind,
                                  actSearchReplace});
    });
    // The timer is single-shot and is restarted by each change, so a burst of changes rebuilds the
    // menu once, MruInterval after the last change.
    MruListTimer->setSingleShot(true);
    MruListTimer->setInterval(MruInterval);
    connect(MRUList, &TRecentFiles::OnAfterChangeMRUEntry, MruListTimer,
            qOverload<>(&QTimer::start));
    connect(MruListTimer, &QTimer::timeout, this, &TEditorCommands::RebuildRecentMenu);

    createStatusBar();
    fIdleTimer->setInterval(idleInterval);
    connect(fIdleTimer, &QTimer::timeout, this, &TEditorCommands::UpdateCommands);
    fIdleTimer->start();
    // This first call makes the actions and panels match the state before the first tick.
    UpdateCommands();
}

TEditorCommands::~TEditorCommands()
{
    // The tabs and their forms go before the factory they are listed in.
    delete fPages;
}

QAction *TEditorCommands::makeAction(const char *name, const QString &caption,
                                     const QKeySequence &shortcut)
{
    // The actions belong to the main window and are added to it, so their shortcuts work even for
    // actions placed in no menu.
    auto *action = new QAction(caption, &fMainWindow);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    fMainWindow.addAction(action);
    return action;
}

void TEditorCommands::createActions()
{
    actFileNew =
        makeAction("actFileNew", QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(actFileNew, &QAction::triggered, this, [this] { DoOpenFile(QString()); });
    actFileOpen =
        makeAction("actFileOpen", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(actFileOpen, &QAction::triggered, this, [this] {
        const QStringList files = askDocumentsToOpen();
        for (const QString &file : files)
            DoOpenFile(file);
    });
    actFileSave =
        makeAction("actFileSave", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(actFileSave, &QAction::triggered, this, [this] {
        if (TEditor *editor = CurrentCommands())
            editor->ExecuteSave();
    });
    actFileSaveAs = makeAction("actFileSaveAs", QStringLiteral("Save &As..."), QKeySequence());
    connect(actFileSaveAs, &QAction::triggered, this, [this] {
        if (TEditor *editor = CurrentCommands())
            editor->ExecuteSaveAs();
    });
    actFileClose =
        makeAction("actFileClose", QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    actFileClose->setStatusTip(QStringLiteral("Close the current file"));
    actFileClose->setToolTip(QStringLiteral("Close the current file"));
    connect(actFileClose, &QAction::triggered, this, [this] {
        if (TEditor *editor = CurrentCommands())
            editor->ExecuteClose();
    });
    actFileCloseAll = makeAction("actFileCloseAll", QStringLiteral("Close All"), QKeySequence());
    connect(actFileCloseAll, &QAction::triggered, this, &TEditorCommands::CloseAll);
    actWindowsList = makeAction("actWindowsList", QStringLiteral("Windows List..."),
                                QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(actWindowsList, &QAction::triggered, this, &TEditorCommands::ShowWindowsList);

    // Each row names the member pointer to fill, the object name, the caption, the shortcut, and
    // the TEditor method to run on the current document.
    struct EditCommand {
        QAction **action;
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        void (TEditor::*execute)();
    };
    const EditCommand edits[] = {
        {&actEditUndo, "actEditUndo", "&Undo", {}, &TEditor::ExecuteUndo},
        {&actEditRedo, "actEditRedo", "&Redo", {}, &TEditor::ExecuteRedo},
        {&actEditCut, "actEditCut", "Cu&t", {}, &TEditor::ExecuteCut},
        {&actEditCopy, "actEditCopy", "&Copy", {}, &TEditor::ExecuteCopy},
        {&actEditPaste, "actEditPaste", "&Paste", {}, &TEditor::ExecutePaste},
        {&actEditDelete, "actEditDelete", "De&lete", {}, &TEditor::ExecuteDelete},
        {&actEditSelectAll, "actEditSelectAll", "Select &All", {}, &TEditor::ExecuteSelectAll},
        {&actBlockIdent, "actBlockIdent", "Block &Ident",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), &TEditor::ExecuteBlockIndent},
        {&actBlockUnident, "actBlockUnident", "Block &Unident",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U), &TEditor::ExecuteBlockUnindent},
        {&actGotoLineNumber, "actGotoLineNumber", "Go to Line Number...",
         QKeySequence(Qt::CTRL | Qt::Key_G), &TEditor::ExecuteGotoLine},
        {&actSearchFind, "actSearchFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F),
         &TEditor::ExecuteFind},
        {&actSearchFindNext, "actSearchFindNext", "Find &Next", QKeySequence(Qt::CTRL | Qt::Key_L),
         &TEditor::ExecuteFindNext},
        {&actSearchFindPrev, "actSearchFindPrev", "Find &Previous",
         QKeySequence(Qt::SHIFT | Qt::Key_F3), &TEditor::ExecuteFindPrevious},
        {&actSearchReplace, "actSearchReplace", "&Replace...", QKeySequence(Qt::CTRL | Qt::Key_H),
         &TEditor::ExecuteReplace},
    };
    for (const EditCommand &command : edits) {
        *command.action =
            makeAction(command.name, QString::fromLatin1(command.caption), command.shortcut);
        // The method pointer is captured by value. At trigger time it runs on whichever document
        // is current then, or on nothing when none is open.
        connect(*command.action, &QAction::triggered, this, [this, execute = command.execute] {
            if (TEditor *editor = CurrentCommands())
                (editor->*execute)();
        });
    }
    // setShortcuts replaces the single shortcut from the table, so Find Next answers to both
    // Ctrl+L and F3.
    actSearchFindNext->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F3)});
}

void TEditorCommands::createStatusBar()
{
    QStatusBar *bar = fMainWindow.statusBar();
    // The panels show, in order, line:column, the modified mark, the insert mode and the encoding
    // (see updateStatusBar). Only the first three are centred.
    for (int i = 0; i < 4; ++i) {
        fPanels[i] = new QLabel(bar);
        fPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        fPanels[i]->setFixedWidth(panelWidth);
        if (i < 3)
            fPanels[i]->setAlignment(Qt::AlignCenter);
        // Permanent: a command's status tip shows beside the panels, never over line:column.
        bar->addPermanentWidget(fPanels[i]);
    }
}

void TEditorCommands::addFileMenuItems(QMenu &fileMenu, QAction *before)
{
    // The menu and the anchor are kept so setUploadCommands can later insert before the same
    // anchor. A null before appends at the end of the menu.
    fFileMenu = &fileMenu;
    fFileMenuEnd = before;
    fileMenu.insertAction(before, actFileNew);
    fileMenu.insertAction(before, actFileOpen);
    fRecentMenu = new QMenu(QStringLiteral("Open &Recent"), &fileMenu);
    fRecentMenu->setObjectName(QStringLiteral("mnuOpenRecent"));
    fileMenu.insertMenu(before, fRecentMenu);
    // fRecentMenu exists only from here on, so rebuilds requested earlier returned without doing
    // anything.
    RebuildRecentMenu();
    fileMenu.insertSeparator(before);
    fileMenu.insertAction(before, actFileSave);
    fileMenu.insertAction(before, actFileSaveAs);
    fileMenu.insertAction(before, actFileClose);
    fileMenu.insertAction(before, actFileCloseAll);
    fileMenu.insertSeparator(before);
}

void TEditorCommands::addEditAndViewMenus(QMenuBar &menuBar, QAction *before)
{
    auto *edit = new QMenu(QStringLiteral("&Edit"), &menuBar);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addActions({actEditUndo, actEditRedo});
    edit->addSeparator();
    edit->addActions({actEditCut, actEditCopy, actEditPaste, actEditDelete, actEditSelectAll});
    edit->addSeparator();
    edit->addActions({actBlockIdent, actBlockUnident});
    menuBar.insertMenu(before, edit);
    auto *search = new QMenu(QStringLiteral("&Search"), &menuBar);
    search->setObjectName(QStringLiteral("mnuSearch"));
    search->addActions({actSearchFind, actSearchFindNext, actSearchFindPrev, actSearchReplace});
    search->addSeparator();
    search->addAction(actGotoLineNumber);
    menuBar.insertMenu(before, search);
    auto *view = new QMenu(QStringLiteral("&View"), &menuBar);
    view->setObjectName(QStringLiteral("mnuView"));
    fViewSwitches->addToMenu(*view);
    view->addSeparator();
    view->addAction(actWindowsList);
    menuBar.insertMenu(before, view);
}

TEditor *TEditorCommands::CurrentEditor() const
{
    return fPages ? fPages->currentEditor() : nullptr;
}

TEditor *TEditorCommands::CurrentCommands() const
{
    return fPages ? fPages->currentCommands() : nullptr;
}

void TEditorCommands::DoOpenFile(const QString &fileName)
{
    // An empty name means a new untitled document and stays empty. Any other name is made
    // absolute, so the project check and the tab comparison see a full path.
    const QString path = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    // Project files never open as a tab; when no projectOpener is set, they are ignored.
    if (isProjectFile(path)) {
        if (projectOpener)
            projectOpener(path);
        return;
    }
    OpenDocument(path);
}

void TEditorCommands::OpenDocument(const QString &fileName)
{
    // The path is resolved again here because OpenDocument can be called directly.
    const QString path = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    if (!path.isEmpty()) {
        // The loop runs from the last editor to the first; the first one that matches is activated
        // instead of opening a second tab. The comparison uses pathCaseSensitivity. An empty path
        // never matches, so each New creates a tab.
        for (int i = fFactory->EditorCount() - 1; i >= 0; --i) {
            const std::shared_ptr<TEditor> editor = fFactory->editorAt(i);
            if (editor->FileName().compare(path, pathCaseSensitivity) == 0) {
                editor->Activate();
                UpdateCommands();
                return;
            }
        }
    }
    // The tab is created before loading, and loading an empty path yields an untitled text.
    const std::shared_ptr<IEditor> editor = fFactory->CreateInTab(fPages);
    editor->LoadFile(path);
    // An open file leaves the recent list; documentClosing adds it back when its tab closes.
    MRUList->RemoveMRUEntry(path);
    // The new form got the View menu's switches when its tab was added.
    fPages->SwitchHandling();
    UpdateCommands();
}

void TEditorCommands::RebuildRecentMenu()
{
    if (!fRecentMenu)
        return;
    // Example with entries A (file), P (project), B (file): A gives [A] with files 1; P goes
    // before items.at(1), which does not exist, so it is appended as [A, P]; B goes first as [B,
    // A, P] with files 2; the separator then goes before P.
    fRecentMenu->clear();
    int files = 0;
    for (int index = 0; index < MRUList->count(); ++index) {
        const QString entry = MRUList->GetMRUEntry(index);
        auto *item = new QAction(entry, fRecentMenu);
        // The lambda captures the index, not the text, so a click opens the entry at that index in
        // the list at click time.
        connect(item, &QAction::triggered, this,
                [this, index] { DoOpenFile(MRUList->GetMRUEntry(index)); });
        const QList<QAction *> items = fRecentMenu->actions();
        if (!isProjectFile(entry)) {
            fRecentMenu->insertAction(items.isEmpty() ? nullptr : items.first(), item);
            ++files;
        } else {
            fRecentMenu->insertAction(files > 0 && files < items.size() ? items.at(files) : nullptr,
                                      item);
        }
    }
    if (files > 0) {
        const QList<QAction *> items = fRecentMenu->actions();
        fRecentMenu->insertSeparator(files < items.size() ? items.at(files) : nullptr);
    }
    // An empty list leaves the submenu disabled.
    fRecentMenu->setEnabled(!fRecentMenu->isEmpty());
}

QWidget *TEditorCommands::ShowWindowsList()
{
    // The list pops up just under the button's bottom-left corner.
    const QPoint at = btnSelectWindow->mapToGlobal(QPoint(0, btnSelectWindow->height()));
    auto *list = new TSelectViewForm(*fPages, at);
    // The list offers the upload command in its context menu only when one has been set.
    if (fUploadCurrent)
        list->setContextActions({fUploadCurrent});
    list->show();
    list->pagesList()->setFocus();
    return list;
}

void TEditorCommands::setDeviceContextCommands(const QList<QAction *> &commands)
{
    fDeviceContextCommands = commands;
}

void TEditorCommands::setUploadCommands(QAction *uploadCurrent, QAction *uploadAll)
{
    fUploadCurrent = uploadCurrent;
    // Upload All, Upload Current and a separator go before the File menu anchor only if
    // addFileMenuItems has already run. The tab popup gets Upload Current either way.
    if (fFileMenu) {
        fFileMenu->insertActions(fFileMenuEnd, {uploadAll, uploadCurrent});
        fFileMenu->insertSeparator(fFileMenuEnd);
    }
    // In the tab menu, Upload Current sits above Close.
    TabPopupMenu->insertAction(actFileClose, uploadCurrent);
}

void TEditorCommands::contextMenuOpening(TEditorForm *form, const QPoint &pos)
{
    QMenu *menu = form->pmnuEditor;
    // The board commands head the menu: "Save to ESP", then the console's send commands.
    QList<QAction *> boardCommands = fDeviceContextCommands;
    if (fUploadCurrent)
        boardCommands.prepend(fUploadCurrent);
    // A form's menu keeps its items between openings, so the board commands are inserted only
    // while the first of them is missing, which stops repeats. A separator follows them.
    if (!boardCommands.isEmpty() && !menu->actions().contains(boardCommands.first())) {
        QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        menu->insertActions(first, boardCommands);
        menu->insertSeparator(first);
    }
    // This refreshes the enabled states before the menu shows.
    UpdateCommands();
    QsciScintilla *control = form->SynEditor;
    const int line = control->lineAt(pos);
    QString lineText;
    // When pos is over no line, lineAt gives a negative value and the line text stays empty.
    if (line >= 0 && line < control->lines()) {
        lineText = control->text(line);
        // Both '\n' and '\r' are trimmed, so a CRLF ending goes completely.
        while (lineText.endsWith(QLatin1Char('\n')) || lineText.endsWith(QLatin1Char('\r')))
            lineText.chop(1);
    }
    emit editorContextMenu(control->selectedText(), lineText);
}

void TEditorCommands::CloseAll()
{
    // allClosed is emitted once the factory call returns, whatever that call left open.
    fFactory->CloseAllDocuments();
    UpdateCommands();
    emit allClosed();
}

bool TEditorCommands::QuerySaveAll()
{
    return fFactory->QuerySaveAll();
}

void TEditorCommands::CheckOutsideChanges()
{
    // The check runs only while the main window is active, and fChecking makes a call that arrives
    // during a running check return at once.
    if (fChecking || !fMainWindow.isActiveWindow())
        return;
    fChecking = true;
    // Each editor is fetched by index and checked. An exception from one is swallowed so the
    // remaining editors are still checked and fChecking is always reset.
    for (int i = fFactory->EditorCount() - 1; i >= 0; --i) {
        try {
            if (const std::shared_ptr<TEditor> editor = fFactory->editorAt(i))
                editor->CheckOutsideChange();
        } catch (...) {
        }
    }
    fChecking = false;
}

void TEditorCommands::UpdateCommands()
{
    TEditor *doc = CurrentCommands();
    // Edit commands also need keyboard focus in an editor; file and search commands do not.
    const bool focus = fPages && fPages->editorHasFocus();
    fViewSwitches->UpdateActionsUsingSynEdit();
    actFileSave->setEnabled(doc && doc->SaveEnabled());
    actFileSaveAs->setEnabled(doc && doc->SaveAsEnabled());
    const bool closeEnabled = doc && doc->CloseEnabled();
    actFileClose->setEnabled(closeEnabled);
    // The corner buttons are hidden whenever there is no document to close.
    PagesManipulationPanel->setVisible(closeEnabled);
    actEditUndo->setEnabled(focus && doc && doc->UndoEnabled());
    actEditRedo->setEnabled(focus && doc && doc->RedoEnabled());
    actEditCut->setEnabled(focus && doc && doc->CutEnabled());
    actEditCopy->setEnabled(focus && doc && doc->CopyEnabled());
    actEditPaste->setEnabled(focus && doc && doc->PasteEnabled());
    actEditDelete->setEnabled(focus && doc && doc->DeleteEnabled());
    actEditSelectAll->setEnabled(focus && doc && doc->SelectAllEnabled());
    actBlockIdent->setEnabled(focus && doc && doc->IndentEnabled());
    // Unindent uses the same test as indent.
    actBlockUnident->setEnabled(focus && doc && doc->IndentEnabled());
    actGotoLineNumber->setEnabled(focus && doc && doc->IsOpen());
    actSearchFind->setEnabled(doc && doc->FindEnabled());
    actSearchFindNext->setEnabled(doc && doc->FindNextEnabled());
    actSearchFindPrev->setEnabled(doc && doc->FindPreviousEnabled());
    actSearchReplace->setEnabled(doc && doc->ReplaceEnabled());
    // Close All depends on how many documents exist, not on the current one.
    actFileCloseAll->setEnabled(fFactory->EditorCount() > 0);
    updateStatusBar();
}

void TEditorCommands::updateStatusBar()
{
    TEditor *doc = CurrentEditor();
    QString texts[4];
    if (doc) {
        const QPoint caret = doc->CaretPosition();
        if (caret.x() >= 1 && caret.y() >= 1)
            texts[0] = QString::asprintf(" %6d:%3d ", caret.y(), caret.x());
        texts[1] = doc->IsModified() ? QStringLiteral("Modified") : QString();
        texts[2] = doc->InsertModeText();
        texts[3] = encodingName(doc->Encoding());
    }
    for (int i = 0; i < 4; ++i) {
        // Text is set only when it differs, so the 100 ms tick does not reset unchanged labels.
        if (fPanels[i]->text() != texts[i])
            fPanels[i]->setText(texts[i]);
    }
}

QString TEditorCommands::statusText(int panel) const
{
    // Panels are numbered 1 to 4; any other number gives an empty string.
    return panel >= 1 && panel <= 4 ? fPanels[panel - 1]->text() : QString();
}

void TEditorCommands::showTabMenu(const QPoint &globalPos)
{
    // The states are refreshed so the popup shows current enabled items.
    UpdateCommands();
    TabPopupMenu->popup(globalPos);
}
