/*
 * Shows the board files panel: a toolbar, the path of the folder shown, and two views (details and
 * tiles) over one model and one selection, switched by a stacked widget. AddFile and addFolder
 * append to fEntries, and a single-shot timer rebuilds the model once those calls stop, then sorts
 * by the saved column while keeping the selection and current row by name. fFolder is the board
 * folder shown, with "" for the root. enterFolder changes it before asking the board for a new
 * list and puts it back when that fails. Commands are enabled from the selection, the focus, the
 * dialect and sendInProgress, checked on a timer and on every focus and selection change. The sort
 * column, the direction and the view style are kept in the FileManager section of the main ini
 * file.
 */
#include "filesmanager.h"

#include "boardoperations.h"
#include "boardtree.h"
#include "device/serialcommunication.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "filedownloads.h"
#include "filedroptarget.h"
#include "filelistmodel.h"
#include "filelistselection.h"
#include "look/appicons.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/settingsvalues.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// The ini section for all of the panel's settings.
const QString section = QStringLiteral("FileManager");

QString parentFolder(const QString &folder)
{
    // Example: "a/b/c" gives "a/b", and "a" gives "", the root.
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : folder.left(slash);
}

} // namespace

TFilesManager::TFilesManager(const TParts &parts, QWidget *parent)
    : QWidget(parent), fParts(parts), fFolderCommands(parts.board),
      fModel(new TFileListModel(this)), fPathLabel(new QLabel(QStringLiteral("/"), this)),
      fDropTarget(new TFileDropTarget(this)), fSelection(new TFileListSelection(fModel, this)),
      RefreshListTimer(new QTimer(this)), LoadFilesListFromStringListTimer(new QTimer(this)),
      fCommandsTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("FilesManager"));
    setWindowTitle(QStringLiteral("ESP Files Manager"));
    // The actions come first: createViews, createButtonBar and setViewStyle all use them.
    createActions();
    createViews();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *caption = new QLabel(windowTitle(), this);
    caption->setObjectName(QStringLiteral("FilesManagerCaption"));
    layout->addWidget(caption);
    layout->addWidget(createButtonBar());
    fPathLabel->setObjectName(QStringLiteral("FilesPath"));
    fPathLabel->setTextFormat(Qt::PlainText);
    fPathLabel->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(fPathLabel);
    layout->addWidget(fViews, 1);

    const TIniFile settings(appPaths().mainIniFile);
    bool isNumber = false;
    // Anything other than a number from -1 to 2 falls back to -1, which leaves the rows unsorted.
    ColumnToSort =
        settings.ReadString(section, QStringLiteral("ColumnToSort"), QStringLiteral("-1"))
            .toInt(&isNumber);
    if (!isNumber || ColumnToSort < -1 || ColumnToSort > 2)
        ColumnToSort = -1;
    // Only "1" means descending.
    SortDirection =
        settings.ReadString(section, QStringLiteral("SortDirection"), QStringLiteral("0")) == "1";
    const QString style =
        settings.ReadString(section, QStringLiteral("ViewStyle"), QStringLiteral("3"));
    // "0" selects tiles; any other value, including the default "3", selects details.
    fViewStyle = style == QLatin1String("0") ? vsTiles : vsDetails;
    setViewStyle(fViewStyle);

    RefreshListTimer->setObjectName(QStringLiteral("RefreshListTimer"));
    RefreshListTimer->setSingleShot(true);
    connect(RefreshListTimer, &QTimer::timeout, this, [this] {
        // An exchange waiting for the board lets events run: the list waits for its end.
        if (sendInProgress) {
            // The timer retries every RefreshInterval until the exchange ends. It then lists the
            // files if the link is connected, or clears the list if not.
            RefreshListTimer->start(RefreshInterval);
            return;
        }
        const TSerialCommunication *link = fParts.board.serialCommunication();
        if (link && link->connected())
            fParts.board.actFilesListExecute();
        else
            ClearFileList();
    });
    LoadFilesListFromStringListTimer->setSingleShot(true);
    // Each AddFile, addFolder or ClearFileList restarts this timer, so a burst of entries rebuilds
    // the list once, RebuildInterval after the last call.
    LoadFilesListFromStringListTimer->setInterval(RebuildInterval);
    connect(LoadFilesListFromStringListTimer, &QTimer::timeout, this,
            &TFilesManager::DoLoadFilesListFromStringList);
    connect(fDropTarget, &TFileDropTarget::filesDropped, this, &TFilesManager::filesDropped);
    // sendInProgress and the link's state are polled, since neither is connected to a signal here.
    fCommandsTimer->setInterval(RefreshInterval);
    connect(fCommandsTimer, &QTimer::timeout, this, &TFilesManager::UpdateCommands);
    fCommandsTimer->start();
    // Del depends on the focus and every command on the selection: follow them at once.
    connect(qApp, &QApplication::focusChanged, this, &TFilesManager::UpdateCommands);
    connect(fSelection, &QItemSelectionModel::selectionChanged, this,
            &TFilesManager::UpdateCommands);
    UpdateCommands();
}

TFilesManager::~TFilesManager()
{
    // Deleting the list moves the focus; the commands are gone by then.
    disconnect(qApp, nullptr, this, nullptr);
}

void TFilesManager::createActions()
{
    // Each action belongs to the panel and calls a member function of it when triggered.
    auto make = [this](const char *name, const QString &caption, const QString &hint,
                       const QIcon &icon, const QKeySequence &key, void (TFilesManager::*run)()) {
        auto *action = new QAction(icon, caption, this);
        action->setObjectName(QLatin1String(name));
        if (!hint.isEmpty())
            action->setToolTip(hint);
        action->setShortcut(key);
        // The keys belong to the panel: F9 or Del in an editor mean something else.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    mnuRun = make("mnuRun", QStringLiteral("Run"), QStringLiteral("Run script"),
                  TAppIcons::icon(TAppIcons::Run), QKeySequence(Qt::Key_F9), &TFilesManager::Run);
    mnuView = make("mnuView", QStringLiteral("View"), QStringLiteral("View the selected file(s)"),
                   TAppIcons::icon(TAppIcons::View), {}, &TFilesManager::View);
    mnuCompile = make("mnuCompile", QStringLiteral("Compile"), QStringLiteral("Compile file(s)"),
                      TAppIcons::icon(TAppIcons::Compile), QKeySequence(Qt::CTRL | Qt::Key_F9),
                      &TFilesManager::Compile);
    mnuDelete = make("mnuDelete", QStringLiteral("Delete..."), QStringLiteral("Delete file(s)"),
                     TAppIcons::icon(TAppIcons::Delete), QKeySequence(Qt::Key_Delete),
                     &TFilesManager::Delete);
    actDownloadFiles = make("actDownloadFiles", QStringLiteral("Download..."),
                            QStringLiteral("Download selected file(s)"),
                            TAppIcons::icon(TAppIcons::Download), {}, &TFilesManager::Download);
    mnuNewFolder = make("mnuNewFolder", QStringLiteral("New Folder..."),
                        QStringLiteral("Make a folder in the folder shown"),
                        TAppIcons::icon(TAppIcons::NewFolder), {}, &TFilesManager::NewFolder);
    mnuHexView = make("mnuHexView", QStringLiteral("Hex View"), QString(), QIcon(), {},
                      &TFilesManager::HexView);
    mnuFormat = make("mnuFormat", QStringLiteral("Format..."), QStringLiteral("Format"), QIcon(),
                     {}, &TFilesManager::Format);
    // This action is added to the main window, not the panel, so F5 works anywhere in the window
    // under the default window shortcut context.
    actFilesList = new QAction(TAppIcons::icon(TAppIcons::Refresh),
                               QStringLiteral("Refresh Files List"), this);
    actFilesList->setObjectName(QStringLiteral("actFilesList"));
    actFilesList->setToolTip(QStringLiteral("Refresh files list"));
    actFilesList->setShortcut(QKeySequence(Qt::Key_F5));
    fParts.window.addAction(actFilesList);
    connect(actFilesList, &QAction::triggered, this,
            [this] { fParts.board.actFilesListExecute(); });

    auto *styles = new QActionGroup(this);
    mnuDetails = styles->addAction(QStringLiteral("Details"));
    mnuDetails->setObjectName(QStringLiteral("mnuDetails"));
    mnuTiles = styles->addAction(QStringLiteral("Tiles"));
    mnuTiles->setObjectName(QStringLiteral("mnuTiles"));
    for (QAction *item : {mnuDetails, mnuTiles})
        item->setCheckable(true);
    // Each style writes back the value the constructor reads: "3" for details, "0" for tiles.
    connect(mnuDetails, &QAction::triggered, this, [this] {
        setViewStyle(vsDetails);
        WriteIniValue(section, QStringLiteral("ViewStyle"), QStringLiteral("3"));
    });
    connect(mnuTiles, &QAction::triggered, this, [this] {
        setViewStyle(vsTiles);
        WriteIniValue(section, QStringLiteral("ViewStyle"), QStringLiteral("0"));
    });

    FilesPopupMenu = new QMenu(this);
    FilesPopupMenu->setObjectName(QStringLiteral("FilesPopupMenu"));
    FilesPopupMenu->addActions({mnuRun, mnuView});
    // The menu's Hex View entry is hidden; a hidden command could not run at all.
    QAction *hexViewEntry = FilesPopupMenu->addAction(mnuHexView->text());
    hexViewEntry->setObjectName(QStringLiteral("mnuHexViewEntry"));
    hexViewEntry->setVisible(false);
    // The hidden menu entry only triggers mnuHexView, which runs HexView.
    connect(hexViewEntry, &QAction::triggered, mnuHexView, &QAction::trigger);
    FilesPopupMenu->addActions({mnuCompile, mnuDelete, actDownloadFiles, mnuNewFolder});
    FilesPopupMenu->addSeparator();
    FilesPopupMenu->addAction(actFilesList);
    QMenu *outlook = FilesPopupMenu->addMenu(QStringLiteral("Outlook"));
    outlook->setObjectName(QStringLiteral("mnuOutlook"));
    outlook->addActions({mnuDetails, mnuTiles});
    FilesPopupMenu->addSeparator();
    FilesPopupMenu->addAction(mnuFormat);
}

void TFilesManager::createViews()
{
    fDetails = new QTreeView(this);
    fDetails->setObjectName(QStringLiteral("FilesListDetails"));
    fDetails->setRootIsDecorated(false);
    fDetails->setItemsExpandable(false);
    fDetails->setUniformRowHeights(true);
    // A header click calls ColumnClick. Qt's sort indicator stays off because the model does the
    // sorting itself.
    fDetails->header()->setSectionsClickable(true);
    fDetails->header()->setSortIndicatorShown(false);
    fDetails->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(fDetails->header(), &QHeaderView::sectionClicked, this, &TFilesManager::ColumnClick);
    fTiles = new QListView(this);
    fTiles->setObjectName(QStringLiteral("FilesListTiles"));
    fTiles->setViewMode(QListView::IconMode);
    fTiles->setIconSize(QSize(32, 32));
    fTiles->setResizeMode(QListView::Adjust);
    fTiles->setMovement(QListView::Static);
    fViews = new QStackedWidget(this);
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(fDetails), static_cast<QAbstractItemView *>(fTiles)}) {
        view->setModel(fModel);
        view->setSelectionModel(fSelection);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // Drops are watched on the viewport, since that is the widget that receives the drag
        // events.
        fDropTarget->watch(*view->viewport());
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
            // The commands are updated before the menu shows, so its entries follow the current
            // selection and focus.
            UpdateCommands();
            FilesPopupMenu->popup(view->viewport()->mapToGlobal(at));
        });
        // FilesListDblClick reads the selection, not the clicked index.
        connect(view, &QAbstractItemView::doubleClicked, this, &TFilesManager::FilesListDblClick);
        fViews->addWidget(view);
    }
    // The name takes what the other columns leave: the size is never pushed out of the panel.
    QHeaderView *header = fDetails->header();
    header->setStretchLastSection(false);
    // The name column stretches, while the type and size columns keep the width of their contents.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    fDetails->setTextElideMode(Qt::ElideMiddle);
}

QWidget *TFilesManager::createButtonBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("FilesButtonBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    bar->addActions({mnuRun, mnuView, mnuCompile, mnuDelete});
    // The upload and restart buttons come from the parts and are left out when null.
    if (fParts.uploadButton)
        bar->addAction(fParts.uploadButton);
    bar->addAction(actDownloadFiles);
    auto *stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
    bar->addAction(actFilesList);
    if (fParts.restartButton)
        bar->addAction(fParts.restartButton);
    return bar;
}

QAbstractItemView *TFilesManager::FilesList() const
{
    return fViewStyle == vsDetails ? static_cast<QAbstractItemView *>(fDetails) : fTiles;
}

void TFilesManager::setViewStyle(TViewStyle style)
{
    fViewStyle = style;
    fViews->setCurrentWidget(FilesList());
    (style == vsDetails ? mnuDetails : mnuTiles)->setChecked(true);
}

void TFilesManager::AddFile(const QString &fn, qint64 size)
{
    // The size is kept as given; only file rows show it.
    fEntries.append({fn, size, false});
    LoadFilesListFromStringListTimer->start();
}

void TFilesManager::addFolder(const QString &name, qint64 size)
{
    fEntries.append({name, size, true});
    LoadFilesListFromStringListTimer->start();
}

void TFilesManager::ClearFileList()
{
    fEntries.clear();
    // Clearing also goes through the timer, so a clear followed by new entries shows only the new
    // ones, in one rebuild.
    LoadFilesListFromStringListTimer->start();
}

void TFilesManager::DoLoadFilesListFromStringList()
{
    // Stopped in case the rebuild is called directly while the timer is still pending.
    LoadFilesListFromStringListTimer->stop();
    // The ".." row only appears below the root.
    fModel->setEntries(fEntries, !fFolder.isEmpty());
    sortRows();
}

void TFilesManager::sortRows()
{
    // With -1 the rows keep the order of the entries.
    if (ColumnToSort < 0 || ColumnToSort > 2)
        return;
    // Names are taken before the rows move and restored by name afterwards. The current row is the
    // first selected entry, which may be a folder.
    const QStringList selected = getSelectedFiles();
    const QString active = getActiveFile();
    fModel->sortRows(ColumnToSort, SortDirection);
    setSelectedFiles(selected);
    setActiveFile(active);
}

QString TFilesManager::boardPath(const QString &name) const
{
    return boardPathIn(fFolder, name);
}

bool TFilesManager::enterFolder(const QString &folder, const QString &selectAfter)
{
    const QString left = fFolder;
    // fFolder changes before the list is asked for and goes back when actFilesListExecute returns
    // false; the path label changes only on success.
    fFolder = folder;
    // What was selected in one folder means nothing in another.
    fSelection->clearSelection();
    if (!fParts.board.actFilesListExecute()) {
        fFolder = left;
        return false;
    }
    fPathLabel->setText(shownPath());
    if (!selectAfter.isEmpty()) {
        setSelectedFiles(QStringList{selectAfter});
        setActiveFile(selectAfter);
    }
    return true;
}

void TFilesManager::goUp()
{
    // At the root nothing happens. From "lib/sub" the panel enters "lib" and selects "sub".
    if (!fFolder.isEmpty())
        enterFolder(parentFolder(fFolder), fFolder.section(QLatin1Char('/'), -1));
}

void TFilesManager::leaveFolders()
{
    // The board is not asked for a list here; only the folder and the label change.
    fFolder.clear();
    fPathLabel->setText(shownPath());
}

QString TFilesManager::shownPath() const
{
    // "" shows as "/", and "lib/sub" as "/lib/sub".
    return QLatin1Char('/') + fFolder;
}

void TFilesManager::ColumnClick(int column)
{
    // A second click on the same column flips the direction, while a new column starts ascending.
    // Both are saved on every click.
    if (column == ColumnToSort) {
        SortDirection = !SortDirection;
    } else {
        ColumnToSort = column;
        SortDirection = false;
    }
    sortRows();
    WriteIniValue(section, QStringLiteral("ColumnToSort"), QString::number(ColumnToSort));
    WriteIniValue(section, QStringLiteral("SortDirection"),
                  SortDirection ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFilesManager::connectedChanged(bool state)
{
    // Drops are taken only while connected.
    fDropTarget->setAccepting(state);
    if (!state) {
        // The next board starts at its root.
        leaveFolders();
        ClearFileList();
    } else if (isPanelVisible())
        RefreshFileList(RefreshInterval);
}

bool TFilesManager::acceptsFiles() const
{
    return fDropTarget->accepting();
}

void TFilesManager::RefreshFileList(int ms)
{
    // Restarting the single-shot timer pushes back a refresh that is still pending, so calls
    // within ms of each other make one refresh.
    RefreshListTimer->setInterval(ms);
    RefreshListTimer->start();
}

QStringList TFilesManager::getSelectedFiles() const
{
    QStringList names;
    for (const TBoardFileEntry &entry : fSelection->entries())
        names.append(entry.name);
    return names;
}

// Example: the filter "LUA" keeps "init.lua" and "Lua.txt". An empty filter keeps every selected
// name, folders included, and the result is joined by "|".
QString TFilesManager::getSelectedFiles(const QString &filter) const
{
    QStringList names;
    const QString lowerFilter = filter.toLower();
    for (const QString &name : getSelectedFiles()) {
        if (lowerFilter.isEmpty() || name.toLower().contains(lowerFilter))
            names.append(name);
    }
    return names.join(QLatin1Char('|'));
}

void TFilesManager::setSelectedFiles(const QString &files)
{
    // A name that holds "|" cannot come through this overload; the list overload takes such names.
    setSelectedFiles(files.split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

void TFilesManager::setSelectedFiles(const QStringList &names)
{
    fSelection->selectNames(names);
}

QString TFilesManager::getActiveFile() const
{
    const QList<TBoardFileEntry> entries = fSelection->entries();
    // The first selected entry in list order, folder or file.
    return entries.isEmpty() ? QString() : entries.first().name;
}

QString TFilesManager::activeFileName() const
{
    const QList<TBoardFileEntry> entries = fSelection->entries();
    // Empty when the first selected entry is a folder, even if files come after it. Run, View and
    // Hex View depend on this.
    return entries.isEmpty() || entries.first().folder ? QString() : entries.first().name;
}

void TFilesManager::setActiveFile(const QString &name)
{
    fSelection->makeCurrent(name);
}

void TFilesManager::FindAndSelectItems(const QString &s, int column)
{
    // Columns 1 and 2 are searched only in the details view. Empty text and columns outside 0 to 2
    // select nothing new.
    if (!s.isEmpty() && column >= 0 && column <= 2 && (column == 0 || fViewStyle == vsDetails))
        fSelection->selectMatching(s, column);
}

QStringList TFilesManager::rowTexts(int column) const
{
    return fModel->texts(column);
}

int TFilesManager::rowPicture(int row) const
{
    return fModel->picture(row);
}

bool TFilesManager::isPanelVisible() const
{
    return isVisible();
}

bool TFilesManager::listHasFocus() const
{
    const QAbstractItemView *list = FilesList();
    // Focus may sit on the view itself or on its viewport.
    return list->hasFocus() || list->viewport()->hasFocus();
}

QString TFilesManager::lowerFileSelection() const
{
    QStringList names;
    for (const TBoardFileEntry &entry : fSelection->entries()) {
        if (!entry.folder)
            names.append(entry.name);
    }
    // Files only, lowered and joined by "|", the form the dialect's execute and compile checks
    // take.
    return names.join(QLatin1Char('|')).toLower();
}

void TFilesManager::UpdateCommands()
{
    // Ready means some entry other than ".." is selected and no exchange is waiting for the board.
    const bool ready = !fSelection->entries().isEmpty() && !sendInProgress;
    const bool fileActive = ready && !activeFileName().isEmpty();
    const TMyESPLanguage *dialect = fParts.board.currentESPLanguage();
    const QString files = lowerFileSelection();
    mnuRun->setEnabled(fileActive && dialect && dialect->canExecuteSelectedFiles(files));
    mnuView->setEnabled(fileActive);
    mnuCompile->setEnabled(ready && dialect && dialect->canCompileSelectedFiles(files));
    // Delete also needs the list's focus, so Del typed elsewhere in the panel does nothing.
    mnuDelete->setEnabled(ready && listHasFocus());
    actDownloadFiles->setEnabled(ready);
    mnuHexView->setEnabled(fileActive);
    // Format depends only on the dialect, not on the selection or the link.
    mnuFormat->setEnabled(dialect && dialect->can_format);
    const TSerialCommunication *link = fParts.board.serialCommunication();
    const bool linkReady = link && link->connected() && !sendInProgress;
    mnuNewFolder->setEnabled(linkReady && dialect && dialect->hasFolders());
    actFilesList->setEnabled(linkReady);
}

void TFilesManager::Run()
{
    const QString name = activeFileName();
    if (!name.isEmpty())
        fParts.board.espRunFile(boardPath(name));
}

void TFilesManager::View()
{
    const QString name = activeFileName();
    if (!name.isEmpty())
        fParts.downloads.espViewFile(boardPath(name));
}

void TFilesManager::HexView()
{
    const QString name = activeFileName();
    if (!name.isEmpty())
        fParts.downloads.espHexViewFile(boardPath(name));
}

void TFilesManager::Compile()
{
    for (const TBoardFileEntry &entry : fSelection->entries()) {
        // Any name that holds ".lua" anywhere, ignoring case, is compiled, "x.lua.bak" included.
        // The list is refreshed once, after all of them.
        if (!entry.folder && entry.name.contains(QLatin1String(".lua"), Qt::CaseInsensitive))
            fParts.board.espCompileFile(boardPath(entry.name), false);
    }
    fParts.board.actFilesListExecute();
}

void TFilesManager::Delete()
{
    // The Del key reaches here from anywhere in the panel; only the list's own focus counts.
    UpdateCommands();
    // The same check UpdateCommands makes, taken at the moment the key is pressed.
    if (!mnuDelete->isEnabled())
        return;
    const QList<TBoardFileEntry> entries = fSelection->entries();
    // removeEntries gets the shown folder and the entries' names; the list is refreshed only when
    // it reports success.
    if (!entries.isEmpty() && fFolderCommands.removeEntries(fFolder, entries))
        fParts.board.actFilesListExecute();
}

void TFilesManager::Download()
{
    // The names as a list: a board name may hold "|".
    QStringList files;
    QStringList folders;
    for (const TBoardFileEntry &entry : fSelection->entries())
        (entry.folder ? folders : files).append(boardPath(entry.name));
    // If any folder is selected, the folder dialog takes the files as well. Files alone go through
    // the save-as dialog, which asks for a file name when only one file is selected.
    if (!folders.isEmpty())
        fParts.downloads.espDownloadWithFoldersDialog(folders, files);
    else if (!files.isEmpty())
        fParts.downloads.espDownloadFilesSaveAsDialog(files, true);
}

void TFilesManager::NewFolder()
{
    // Checked again, because the menu may have been opened before the link or the selection
    // changed.
    UpdateCommands();
    if (!mnuNewFolder->isEnabled())
        return;
    // An empty result means no folder was made, and nothing else happens.
    const QString made = fFolderCommands.makeFolderIn(fFolder);
    if (made.isEmpty())
        return;
    fParts.board.actFilesListExecute();
    // The new folder is selected by name right after the list is asked for.
    setSelectedFiles(QStringList{made});
    setActiveFile(made);
}

void TFilesManager::Format()
{
    // Only Yes formats; closing the dialog formats nothing.
    if (MyMessageDlg(QStringLiteral("All files will be removed from ESP. Are you sure that you "
                                    "want to format the ESP file system?"),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) == TModalResult::Yes)
        fParts.board.espFormatESP();
}

void TFilesManager::FilesListDblClick()
{
    // Nothing starts while another exchange waits for the board.
    const QList<int> rows = fSelection->rows();
    if (rows.isEmpty() || sendInProgress)
        return;
    // The row double-clicked is the one selected; ".." is the first row when it is.
    const int row = rows.first();
    // ".." goes up a folder and a folder row is entered; only a file row goes on to the action
    // below.
    switch (fModel->kind(row)) {
    case TFileListModel::rkUp:
        goUp();
        return;
    case TFileListModel::rkFolder:
        enterFolder(boardPath(fModel->name(row)));
        return;
    case TFileListModel::rkFile:
        break;
    }
    const QString name = fModel->name(row);
    // With no callback the action is 0, which runs the file.
    const int action = fParts.doubleClickAction ? fParts.doubleClickAction() : 0;
    // The commands are updated so the View check reflects the state at this moment.
    UpdateCommands();
    if (action == 1) {
        if (mnuView->isEnabled())
            View();
        return;
    }
    if (action == 2) {
        // For action 2, an open editor whose file has the same last name is brought forward and
        // focused. Otherwise the file is downloaded through the save-as dialog and opened.
        const TEditorFactory &factory = fParts.editors.factory();
        for (int i = 0; i < factory.EditorCount(); ++i) {
            const std::shared_ptr<TEditor> editor = factory.editorAt(i);
            // Names are compared by their last step only, with case counting, so a local file of
            // that name from any folder counts.
            if (editor && QFileInfo(editor->FileName()).fileName() == name) {
                editor->Activate();
                if (editor->EditorControl())
                    editor->EditorControl()->setFocus();
                return;
            }
        }
        fParts.downloads.espDownloadFilesSaveAsDialog(QStringList{boardPath(name)}, true);
        return;
    }
    // Any other action runs the file when the dialect can execute it, and otherwise does nothing.
    const TMyESPLanguage *dialect = fParts.board.currentESPLanguage();
    if (dialect && dialect->canExecuteSelectedFiles(name.toLower()))
        fParts.board.espRunFile(boardPath(name));
}
