#include "filesmanager.h"

#include "boardoperations.h"
#include "device/serialcommunication.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "filedownloads.h"
#include "filelistitems.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/settingsvalues.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const QString section = QStringLiteral("FileManager");
constexpr int pictureRole = Qt::UserRole + 1;

} // namespace

TFilesManager::TFilesManager(const TParts &parts, QWidget *parent)
    : QWidget(parent), fParts(parts), fModel(new QStandardItemModel(0, 3, this)),
      fSelection(new QItemSelectionModel(fModel, this)), RefreshListTimer(new QTimer(this)),
      LoadFilesListFromStringListTimer(new QTimer(this)), fCommandsTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("FilesManager"));
    setWindowTitle(QStringLiteral("ESP Files Manager"));
    fModel->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size")});
    createActions();
    createViews();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *caption = new QLabel(windowTitle(), this);
    caption->setObjectName(QStringLiteral("FilesManagerCaption"));
    layout->addWidget(caption);
    layout->addWidget(createButtonBar());
    layout->addWidget(fViews, 1);

    const TIniFile settings(appPaths().mainIniFile);
    bool isNumber = false;
    ColumnToSort =
        settings.ReadString(section, QStringLiteral("ColumnToSort"), QStringLiteral("-1"))
            .toInt(&isNumber);
    if (!isNumber || ColumnToSort < -1 || ColumnToSort > 2)
        ColumnToSort = -1;
    SortDirection =
        settings.ReadString(section, QStringLiteral("SortDirection"), QStringLiteral("0")) == "1";
    const QString style =
        settings.ReadString(section, QStringLiteral("ViewStyle"), QStringLiteral("3"));
    fViewStyle = style == QLatin1String("0") ? vsTiles : vsDetails;
    setViewStyle(fViewStyle);

    RefreshListTimer->setObjectName(QStringLiteral("RefreshListTimer"));
    RefreshListTimer->setSingleShot(true);
    connect(RefreshListTimer, &QTimer::timeout, this, [this] {
        // An exchange waiting for the board lets events run: the list waits for its end.
        if (sendInProgress) {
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
    LoadFilesListFromStringListTimer->setInterval(RebuildInterval);
    connect(LoadFilesListFromStringListTimer, &QTimer::timeout, this,
            &TFilesManager::DoLoadFilesListFromStringList);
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
    QStyle *style = QApplication::style();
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
                  style->standardIcon(QStyle::SP_MediaPlay), QKeySequence(Qt::Key_F9),
                  &TFilesManager::Run);
    mnuView =
        make("mnuView", QStringLiteral("View"), QStringLiteral("View the selected file(s)"),
             style->standardIcon(QStyle::SP_FileDialogContentsView), {}, &TFilesManager::View);
    mnuCompile = make("mnuCompile", QStringLiteral("Compile"), QStringLiteral("Compile file(s)"),
                      style->standardIcon(QStyle::SP_BrowserReload),
                      QKeySequence(Qt::CTRL | Qt::Key_F9), &TFilesManager::Compile);
    mnuDelete = make("mnuDelete", QStringLiteral("Delete..."), QStringLiteral("Delete file(s)"),
                     style->standardIcon(QStyle::SP_TrashIcon), QKeySequence(Qt::Key_Delete),
                     &TFilesManager::Delete);
    actDownloadFiles =
        make("actDownloadFiles", QStringLiteral("Download..."),
             QStringLiteral("Download selected file(s)"), style->standardIcon(QStyle::SP_ArrowDown),
             {}, &TFilesManager::Download);
    mnuHexView = make("mnuHexView", QStringLiteral("Hex View"), QString(), QIcon(), {},
                      &TFilesManager::HexView);
    mnuFormat = make("mnuFormat", QStringLiteral("Format..."), QStringLiteral("Format"), QIcon(),
                     {}, &TFilesManager::Format);
    actFilesList = new QAction(style->standardIcon(QStyle::SP_BrowserReload),
                               QStringLiteral("Files List"), this);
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
    connect(hexViewEntry, &QAction::triggered, mnuHexView, &QAction::trigger);
    FilesPopupMenu->addActions({mnuCompile, mnuDelete, actDownloadFiles});
    FilesPopupMenu->addSeparator();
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
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
            UpdateCommands();
            FilesPopupMenu->popup(view->viewport()->mapToGlobal(at));
        });
        connect(view, &QAbstractItemView::doubleClicked, this, &TFilesManager::FilesListDblClick);
        fViews->addWidget(view);
    }
    fDetails->setColumnWidth(0, 140);
}

QWidget *TFilesManager::createButtonBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("FilesButtonBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    bar->addActions({mnuRun, mnuView, mnuCompile, mnuDelete});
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
    fFiles.append({fn, size});
    LoadFilesListFromStringListTimer->start();
}

void TFilesManager::ClearFileList()
{
    fFiles.clear();
    LoadFilesListFromStringListTimer->start();
}

void TFilesManager::DoLoadFilesListFromStringList()
{
    LoadFilesListFromStringListTimer->stop();
    fModel->removeRows(0, fModel->rowCount());
    for (const auto &[name, size] : std::as_const(fFiles)) {
        auto *nameItem = new QStandardItem(name);
        const TFilePicture picture = filePicture(name);
        nameItem->setIcon(filePictureIcon(picture));
        nameItem->setData(int(picture), pictureRole);
        nameItem->setToolTip(name);
        auto *sizeItem = new QStandardItem(fileSizeText(size));
        sizeItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fModel->appendRow({nameItem, new QStandardItem(fileTypeText(name)), sizeItem});
    }
    sortRows();
}

void TFilesManager::sortRows()
{
    if (ColumnToSort < 0 || ColumnToSort > 2)
        return;
    const QStringList selected = getSelectedFiles();
    const QString active = getActiveFile();
    QList<QList<QStandardItem *>> rows;
    while (fModel->rowCount() > 0)
        rows.append(fModel->takeRow(0));
    const int column = ColumnToSort;
    const bool descending = SortDirection;
    std::stable_sort(rows.begin(), rows.end(), [column, descending](const auto &a, const auto &b) {
        const QString left = a.at(column)->text();
        const QString right = b.at(column)->text();
        const int order = compareFileRowTexts(column, left, right);
        return descending ? order > 0 : order < 0;
    });
    for (const auto &row : rows)
        fModel->appendRow(row);
    setSelectedFiles(selected);
    setActiveFile(active);
}

void TFilesManager::ColumnClick(int column)
{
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
    fAcceptFiles = state;
    if (!state)
        ClearFileList();
    else if (isPanelVisible())
        RefreshFileList(RefreshInterval);
}

void TFilesManager::RefreshFileList(int ms)
{
    RefreshListTimer->setInterval(ms);
    RefreshListTimer->start();
}

QList<int> TFilesManager::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : fSelection->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFilesManager::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (const int row : rows)
        selection.select(fModel->index(row, 0), fModel->index(row, 2));
    fSelection->select(selection, QItemSelectionModel::ClearAndSelect);
}

QStringList TFilesManager::getSelectedFiles() const
{
    QStringList names;
    for (const int row : selectedRows())
        names.append(fModel->item(row, 0)->text());
    return names;
}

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
    setSelectedFiles(files.split(QLatin1Char('|'), Qt::SkipEmptyParts));
}

void TFilesManager::setSelectedFiles(const QStringList &names)
{
    QList<int> rows;
    for (int row = 0; row < fModel->rowCount(); ++row) {
        if (names.contains(fModel->item(row, 0)->text()))
            rows.append(row);
    }
    selectRows(rows);
}

QString TFilesManager::getActiveFile() const
{
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? QString() : fModel->item(rows.first(), 0)->text();
}

void TFilesManager::setActiveFile(const QString &name)
{
    for (int row = 0; row < fModel->rowCount(); ++row) {
        if (fModel->item(row, 0)->text() == name) {
            fSelection->setCurrentIndex(fModel->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
            return;
        }
    }
}

void TFilesManager::FindAndSelectItems(const QString &s, int column)
{
    if (s.isEmpty() || column < 0 || column > 2 || (column != 0 && fViewStyle != vsDetails))
        return;
    QList<int> rows;
    for (int row = 0; row < fModel->rowCount(); ++row) {
        if (fModel->item(row, column)->text().compare(s, Qt::CaseInsensitive) == 0)
            rows.append(row);
    }
    selectRows(rows);
}

QStringList TFilesManager::rowTexts(int column) const
{
    QStringList texts;
    for (int row = 0; row < fModel->rowCount(); ++row)
        texts.append(fModel->item(row, column)->text());
    return texts;
}

int TFilesManager::rowPicture(int row) const
{
    return fModel->item(row, 0)->data(pictureRole).toInt();
}

bool TFilesManager::isPanelVisible() const
{
    return isVisible();
}

bool TFilesManager::listHasFocus() const
{
    const QAbstractItemView *list = FilesList();
    return list->hasFocus() || list->viewport()->hasFocus();
}

QString TFilesManager::lowerSelection() const
{
    return getSelectedFiles(QString()).toLower();
}

void TFilesManager::UpdateCommands()
{
    const bool rowSelected = fSelection->hasSelection();
    const bool ready = rowSelected && !sendInProgress;
    const TMyESPLanguage *dialect = fParts.board.currentESPLanguage();
    const QString selection = lowerSelection();
    mnuRun->setEnabled(ready && dialect && dialect->canExecuteSelectedFiles(selection));
    mnuView->setEnabled(ready);
    mnuCompile->setEnabled(ready && dialect && dialect->canCompileSelectedFiles(selection));
    mnuDelete->setEnabled(ready && listHasFocus());
    actDownloadFiles->setEnabled(ready);
    mnuHexView->setEnabled(ready);
    mnuFormat->setEnabled(dialect && dialect->can_format);
    const TSerialCommunication *link = fParts.board.serialCommunication();
    actFilesList->setEnabled(link && link->connected() && !sendInProgress);
}

void TFilesManager::Run()
{
    const QString name = getActiveFile();
    if (!name.isEmpty())
        fParts.board.espRunFile(name);
}

void TFilesManager::View()
{
    const QString name = getActiveFile();
    if (!name.isEmpty())
        fParts.downloads.espViewFile(name);
}

void TFilesManager::HexView()
{
    const QString name = getActiveFile();
    if (!name.isEmpty())
        fParts.downloads.espHexViewFile(name);
}

void TFilesManager::Compile()
{
    for (const QString &name : getSelectedFiles()) {
        if (name.contains(QLatin1String(".lua"), Qt::CaseInsensitive))
            fParts.board.espCompileFile(name, false);
    }
    fParts.board.actFilesListExecute();
}

void TFilesManager::Delete()
{
    // The Del key reaches here from anywhere in the panel; only the list's own focus counts.
    UpdateCommands();
    if (!mnuDelete->isEnabled())
        return;
    const QStringList names = getSelectedFiles();
    if (names.isEmpty())
        return;
    const QString question = QStringLiteral("Are you sure that you want to remove \"%1\"?")
                                 .arg(names.join(QStringLiteral("\", \"")));
    if (MyMessageDlg(question, TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) !=
        TModalResult::Yes)
        return;
    for (const QString &name : names)
        fParts.board.espDeleteFile(name, false);
    fParts.board.actFilesListExecute();
}

void TFilesManager::Download()
{
    // The names as a list: a board name may hold "|".
    const QStringList names = getSelectedFiles();
    if (!names.isEmpty())
        fParts.downloads.espDownloadFilesSaveAsDialog(names, true);
}

void TFilesManager::Format()
{
    if (MyMessageDlg(QStringLiteral("All files will be removed from ESP. Are you sure that you "
                                    "want to format the ESP file system?"),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) == TModalResult::Yes)
        fParts.board.espFormatESP();
}

void TFilesManager::FilesListDblClick()
{
    const QString name = getActiveFile();
    // Nothing starts while another exchange waits for the board.
    if (name.isEmpty() || sendInProgress)
        return;
    const int action = fParts.doubleClickAction ? fParts.doubleClickAction() : 0;
    UpdateCommands();
    if (action == 1) {
        if (mnuView->isEnabled())
            View();
        return;
    }
    if (action == 2) {
        const TEditorFactory &factory = fParts.editors.factory();
        for (int i = 0; i < factory.EditorCount(); ++i) {
            const std::shared_ptr<TEditor> editor = factory.editorAt(i);
            if (editor && QFileInfo(editor->FileName()).fileName() == name) {
                editor->Activate();
                if (editor->EditorControl())
                    editor->EditorControl()->setFocus();
                return;
            }
        }
        fParts.downloads.espDownloadFilesSaveAsDialog(QStringList{name}, true);
        return;
    }
    const TMyESPLanguage *dialect = fParts.board.currentESPLanguage();
    if (dialect && dialect->canExecuteSelectedFiles(name.toLower()))
        fParts.board.espRunFile(name);
}

bool TFilesManager::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (fAcceptFiles && !sendInProgress && drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!fAcceptFiles || sendInProgress)
            return true;
        QStringList files;
        for (const QUrl &url : drop->mimeData()->urls()) {
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
        drop->acceptProposedAction();
        if (!files.isEmpty())
            emit filesDropped(files);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
