#pragma once

#include "dialects/filespanelsink.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

class QAction;
class QActionGroup;
class QItemSelectionModel;
class QListView;
class QMenu;
class QStackedWidget;
class QStandardItemModel;
class QTimer;
class QTreeView;
class QAbstractItemView;
class IBoardOperations;
class TEditorCommands;
class TFileDownloads;

// The panel "ESP Files Manager": the board's files with their type and size, in the "Details"
// or the "Tiles" style, and the commands on the selected files (run, view, compile, delete,
// download, format). The dialects fill it; it reloads after every change of the board's files.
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

    // Names as the board reports them, with their size in bytes (-1 unknown).
    QList<QPair<QString, qint64>> fFiles;
    int ColumnToSort = -1;
    bool SortDirection = false; // true descending

    void AddFile(const QString &fn, qint64 size);
    void ClearFileList();
    void DoLoadFilesListFromStringList();
    // Reloads the list from the board after ms milliseconds (emptied when not connected).
    void RefreshFileList(int ms);
    // The selected names in list order joined by "|"; with a filter only the names that hold
    // it, both in lower case.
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
    void loadView() override { DoLoadFilesListFromStringList(); }
    QStringList getSelectedFiles() const override;
    QString getActiveFile() const override;
    void setSelectedFiles(const QStringList &names) override;
    void setActiveFile(const QString &name) override;
    void reloadListAfter(int ms) override { RefreshFileList(ms); }

    void setViewStyle(TViewStyle style);
    TViewStyle viewStyle() const { return fViewStyle; }
    // A click on a column's header: the same column again toggles the direction.
    void ColumnClick(int column);
    // Connected: dropped files are taken and a visible list reloads; disconnected: the list
    // empties and dropped files are refused.
    void connectedChanged(bool state);
    bool acceptsFiles() const { return fAcceptFiles; }

    // The list in its current style, and the texts of its rows (name, type, size).
    QAbstractItemView *FilesList() const;
    QStringList rowTexts(int column) const;
    int rowPicture(int row) const;

    QAction *mnuRun;
    QAction *mnuView;
    QAction *mnuCompile;
    QAction *mnuDelete;
    QAction *actDownloadFiles;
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
    void HexView();
    void Format();
    // The double-click action chosen by the setting "fileManager.DblClick".
    void FilesListDblClick();
    // Re-evaluates the commands' enabled states (also run every RefreshInterval ms).
    void UpdateCommands();

signals:
    void filesDropped(const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createViews();
    QWidget *createButtonBar();
    void sortRows();
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);
    bool listHasFocus() const;
    QString lowerSelection() const;

    TParts fParts;
    QStandardItemModel *fModel;
    QItemSelectionModel *fSelection;
    QTreeView *fDetails;
    QListView *fTiles;
    QStackedWidget *fViews;
    QTimer *RefreshListTimer;
    QTimer *LoadFilesListFromStringListTimer;
    QTimer *fCommandsTimer;
    TViewStyle fViewStyle = vsDetails;
    bool fAcceptFiles = false;
};
