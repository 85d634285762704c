#pragma once

#include "dialects/boardfilelist.h"
#include "dialects/filespanelsink.h"
#include "foldercommands.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QTimer;
class QTreeView;
class QAbstractItemView;
class IBoardOperations;
class TEditorCommands;
class TFileDownloads;
class TFileDropTarget;
class TFileListModel;
class TFileListSelection;

// The panel "ESP Files Manager": the files and folders of one board folder with their type and
// size, in the "Details" or the "Tiles" style, and the commands on the selected entries (run,
// view, compile, delete, download, new folder, format). A double click enters a folder, ".."
// goes up; the path of the folder shown stands above the list. The dialects fill it; it
// reloads after every change of the board's files.
class TFilesManager : public QWidget, public IFilesPanelSink
{
    Q_OBJECT
public:
    enum TViewStyle { vsTiles = 0, vsDetails = 3 };
    static constexpr int RebuildInterval = 100;
    static constexpr int RefreshInterval = 100;
    static constexpr int DefaultWidth = 300;

    // What the panel works with. extraButtons go on its button bar: the first after the file
    // commands, the others at its right end. doubleClickAction gives the setting in force
    // (0 run, 1 view, 2 activate the file's editor). The panel's shortcut lives in window.
    struct TParts {
        IBoardOperations &board;
        TEditorCommands &editors;
        TFileDownloads &downloads;
        QWidget &window;
        QAction *uploadButton = nullptr;
        QAction *restartButton = nullptr;
        std::function<int()> doubleClickAction;
    };

    TFilesManager(const TParts &parts, QWidget *parent);
    ~TFilesManager() override;

    int ColumnToSort = -1;
    bool SortDirection = false; // true descending

    void AddFile(const QString &fn, qint64 size);
    void ClearFileList();
    void DoLoadFilesListFromStringList();
    // Reloads the list from the board after ms milliseconds (emptied when not connected).
    void RefreshFileList(int ms);
    // The selected names (never "..") in list order joined by "|"; with a filter only the names
    // that hold it, both in lower case.
    QString getSelectedFiles(const QString &filter) const;
    // Selects exactly the rows whose name is one of files ("|"-joined).
    void setSelectedFiles(const QString &files);
    // Clears the selection and selects every row whose text in column (0 name, 1 type,
    // 2 size) equals s ignoring case; nothing for an empty s.
    void FindAndSelectItems(const QString &s, int column);

    // IFilesPanelSink
    bool isPanelVisible() const override;
    void clearFiles() override { ClearFileList(); }
    void addFile(const QString &name, qint64 size) override { AddFile(name, size); }
    void addFolder(const QString &name, qint64 size) override;
    QString currentFolder() const override { return fFolder; }
    void loadView() override { DoLoadFilesListFromStringList(); }
    QStringList getSelectedFiles() const override;
    QString getActiveFile() const override;
    void setSelectedFiles(const QStringList &names) override;
    void setActiveFile(const QString &name) override;
    void reloadListAfter(int ms) override { RefreshFileList(ms); }

    // The board path of name in the folder shown.
    QString boardPath(const QString &name) const;
    // Shows board folder folder ("" the root) and loads its list; the folder shown stays when
    // the list cannot be loaded. selectAfter is selected in the new list.
    bool enterFolder(const QString &folder, const QString &selectAfter = QString());
    // The folder above, its entry for the folder left selected.
    void goUp();
    // Back to the root without loading: the board or its firmware changed.
    void leaveFolders();
    // The path shown above the list: "/" and the folder.
    QString shownPath() const;

    void setViewStyle(TViewStyle style);
    TViewStyle viewStyle() const { return fViewStyle; }
    // A click on a column's header: the same column again toggles the direction.
    void ColumnClick(int column);
    // Connected: dropped files are taken and a visible list reloads; disconnected: the list
    // empties and dropped files are refused.
    void connectedChanged(bool state);
    bool acceptsFiles() const;

    // The list in its current style, and the texts of its rows (name, type, size).
    QAbstractItemView *FilesList() const;
    QStringList rowTexts(int column) const;
    int rowPicture(int row) const;

    QAction *mnuRun;
    QAction *mnuView;
    QAction *mnuCompile;
    QAction *mnuDelete;
    QAction *actDownloadFiles;
    QAction *mnuNewFolder;
    QAction *mnuHexView;
    QAction *mnuFormat;
    QAction *actFilesList;
    QAction *mnuDetails;
    QAction *mnuTiles;
    QMenu *FilesPopupMenu;

    void Run();
    void View();
    void Compile();
    void Delete();
    void Download();
    // Asks for a name and makes the folder in the folder shown.
    void NewFolder();
    void HexView();
    void Format();
    // On a folder it enters it, on ".." it goes up; on a file the action chosen by the setting
    // "fileManager.DblClick".
    void FilesListDblClick();
    // Re-evaluates the commands' enabled states (also run every RefreshInterval ms).
    void UpdateCommands();

signals:
    void filesDropped(const QStringList &files);

private:
    void createActions();
    void createViews();
    QWidget *createButtonBar();
    void sortRows();
    bool listHasFocus() const;
    // The selected files' names joined by "|", in lower case.
    QString lowerFileSelection() const;
    // The selected file that Run and View act on: the first one selected, when it is a file.
    QString activeFileName() const;

    TParts fParts;
    TFolderCommands fFolderCommands;
    QList<TBoardFileEntry> fEntries; // the entries added since the last clearFiles
    QString fFolder;                 // the board folder shown, "" the root
    TFileListModel *fModel;
    QLabel *fPathLabel;
    TFileDropTarget *fDropTarget;
    TFileListSelection *fSelection;
    QTreeView *fDetails;
    QListView *fTiles;
    QStackedWidget *fViews;
    QTimer *RefreshListTimer;
    QTimer *LoadFilesListFromStringListTimer;
    QTimer *fCommandsTimer;
    TViewStyle fViewStyle = vsDetails;
};
