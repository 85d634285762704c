#pragma once

#include <QString>
#include <QWidget>

class IHelpHost;
class QLabel;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
struct THelpNode;

// The help viewer: the index of the current firmware's help pages on the left, the page as
// HTML on the right, a status line below. Links inside a page lead nowhere; the status line
// shows the link under the mouse. Closing it only hides it.
class THelpForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TreeChangedInterval = 500;
    static constexpr int ResizeInterval = 500;
    static constexpr const char *PlacementSection = "Window.HelpWindow";

    explicit THelpForm(IHelpHost &host, QWidget *parent = nullptr);

    // Builds the index from the current dialect's help folder.
    void LoadHelpTree();
    // The page for word (empty: the dialect's general page) of the current dialect.
    void ShowHelp(const QString &word);
    void ShowHelp_LUA(const QString &word);
    void ShowHelp_PYTHON(const QString &word);
    // Converts and shows one page; a file that does not exist changes nothing.
    void LoadHelpFile(const QString &path);
    // Selects the index node of path and names it in the caption.
    void SetSelectedURL(const QString &path);
    void SetHTML(const QString &html);

    QString pathToHelp;
    QString helpFileExt;

    QTreeWidget *tree() const { return fTree; }
    QTextBrowser *htmlView() const { return fView; }
    QString statusText() const;
    // The page shown now (empty before the first).
    QString currentFile() const { return fCurrentFile; }

signals:
    // A page has been converted and shown.
    void documentShown(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static int pageCount(const THelpNode &node);
    void addNodes(const THelpNode &node, QTreeWidgetItem *item);
    void TreeChangedTimerTimer();
    void showFolderImage(QTreeWidgetItem *item);
    // The page in the palette's colours.
    void showPage();

    IHelpHost &fHost;
    QTreeWidget *fTree;
    QTextBrowser *fView;
    QLabel *fStatus;
    QTimer *TreeChangedTimer;
    QTimer *ResizeTimer;
    QString fCurrentFile;
    QString fPage;           // the page shown, without its style sheet link
    QString fPageStyle;      // its style sheet as written
    bool fSelecting = false; // the program selects a node: no page to load for it
};
