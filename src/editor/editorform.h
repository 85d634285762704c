#pragma once

#include <QWidget>
#include <memory>

class QMenu;
class QTimer;
class QsciScintilla;
class TEditor;
class TLineNumberGutter;
class TSelectionHighlight;
struct TEditorDisplayOptions;

enum TEditorKind { ekBorderless, ekInTabsheet, ekMDIChild };

// The form that shows one document: the text editor control filling it, the context menu
// and the document's timers. It owns its TEditor jointly with the workspace.
class TEditorForm : public QWidget
{
    Q_OBJECT
public:
    explicit TEditorForm(QWidget *parent = nullptr);
    ~TEditorForm() override;

    std::shared_ptr<TEditor> editor() const { return fEditor; }

    // Saves to the file name, or asks for one; false when cancelled or failed.
    bool DoSave();
    void DoActivate() { emit activateRequested(); }
    // Bookmark n exists with a line and a column.
    bool IsBookmarkExists(int n) const;
    void toggleBookmark(int n);
    void gotoBookmark(int n);
    // Sets bookmark n (0 to 9) at a 1-based column and line.
    void setBookmark(int n, int column, int line);
    // Bookmark n as (column, line), 1-based; (-1, -1) when not set.
    QPoint bookmark(int n) const;
    // Scrolls the caret into view with the first column shown when the caret's line fits. An
    // editor not on screen yet does it once it has its size: scrolled before, its text
    // would stay shifted sideways.
    void revealCaret();
    // Puts the shared commands into the context menu, above the bookmark submenus.
    void addContextCommands(const QList<QAction *> &commands);
    // Colours the text for the file name's highlighter (plain text when there is none).
    void setHighlighterFor(const QString &fileName);
    // The View menu's gutter and special-characters switches.
    void applyDisplayOptions(const TEditorDisplayOptions &options);
    const TEditorDisplayOptions &displayOptions() const;
    int highlighterKind() const { return fHighlighter; }
    // Frames the selected text's other occurrences while "Highlight Text" is on.
    TSelectionHighlight *selectionHighlight() const { return fSelectionHighlight; }

    QsciScintilla *SynEditor;
    QMenu *pmnuEditor;
    TEditorKind fKind = ekInTabsheet;
    QTimer *ChangedTimer;
    QTimer *SelChangedTimer;
    QTimer *CompletionTimer;

    static constexpr int BookmarkCount = 10;

signals:
    void edited(); // every text change and every save: the tabs repaint a little later
    void activateRequested();
    void captionChanged(const QString &title, const QString &hint);
    void focusChanged(bool hasFocus);
    void closeAccepted(TEditorForm *form);
    // A close was asked for; the file (empty for an untitled document) joins the recent files.
    void closeRequested(const QString &fileName);
    // The context menu is about to open at pos (in the editor control's coordinates).
    void contextMenuOpening(TEditorForm *form, const QPoint &pos);
    // The document got a file name (opened, or saved under a new name); the highlighter is set.
    void fileNameSet(const QString &fileName);
    // F1 in the editor: the word just left of the caret, for the help viewer.
    void helpWordRequested(const QString &word);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void configureControl();
    void buildContextMenu();
    void prepareContextMenu(const QPoint &pos);

    std::shared_ptr<TEditor> fEditor;
    int fBookmarkHandles[BookmarkCount];
    int fBookmarkColumns[BookmarkCount];
    QMenu *fGotoBookmarks = nullptr;
    QMenu *fToggleBookmarks = nullptr;
    bool fDestroying = false;
    bool fRevealCaretWhenShown = false;
    int fHighlighter = -1;
    TLineNumberGutter *fGutter = nullptr;
    TSelectionHighlight *fSelectionHighlight = nullptr;

    friend class TEditor;
};
