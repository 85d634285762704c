/*
 * Builds and runs the help viewer window. LoadHelpTree scans the current dialect's help folder
 * into a THelpNode tree and copies it into the QTreeWidget, storing each page's path and a folder
 * flag in item data roles. ShowHelp picks the dialect's page for a word, and LoadHelpFile converts
 * it through the dialect, hands it to SetHTML, shows the window and selects the matching index
 * node. Choosing a node by hand starts a single-shot timer whose timeout loads that node's page;
 * fSelecting keeps the code's own selections from starting it. A stylesheet linked at the top of a
 * page is read separately and recoloured for the palette each time the page is shown.
 */
#include "helpform.h"

#include "dialects/myesplanguage.h"
#include "helphost.h"
#include "helpindex.h"
#include "helppaths.h"
#include "helpstylesheet.h"
#include "look/appicons.h"
#include "platform/programdatalog.h"
#include "platform/progress.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{

// Item data roles: the page's file path (empty for folders and the root), and 1 for a folder or 0
// for a page, which showFolderImage checks.
constexpr int pathRole = Qt::UserRole;
constexpr int folderRole = Qt::UserRole + 1;
// Starting width of the index pane in pixels; with the 900-pixel starting width the page pane gets
// 900 - 259 = 641.
constexpr int treeWidth = 259;

} // namespace

THelpForm::THelpForm(IHelpHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window), fHost(host), fTree(new QTreeWidget(this)),
      fView(new QTextBrowser(this)), fStatus(new QLabel(this)), TreeChangedTimer(new QTimer(this)),
      ResizeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("NodeMCU Help"));
    resize(900, 600);

    fTree->setObjectName(QStringLiteral("HelpTree"));
    fTree->setHeaderHidden(true);
    fView->setObjectName(QStringLiteral("HelpView"));
    // A link inside a page goes nowhere: the page stays.
    fView->setOpenLinks(false);
    fView->setOpenExternalLinks(false);
    fStatus->setObjectName(QStringLiteral("HelpStatus"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(fTree);
    splitter->addWidget(fView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({treeWidth, width() - treeWidth});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(fStatus);

    // Escape closes the viewer (which only hides it), as it does a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WindowShortcut lets Escape act anywhere in this window, including while the tree or the text
    // view has focus.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(fView, &QTextBrowser::highlighted, this,
            [this](const QUrl &link) { fStatus->setText(link.toString()); });
    connect(fTree, &QTreeWidget::itemExpanded, this, &THelpForm::showFolderImage);
    connect(fTree, &QTreeWidget::itemCollapsed, this, &THelpForm::showFolderImage);
    // Quick moves through the index load only the node where they stop.
    TreeChangedTimer->setSingleShot(true);
    TreeChangedTimer->setInterval(TreeChangedInterval);
    // A change made by SetSelectedURL runs with fSelecting set and starts no timer, so a page
    // shown by word is not loaded a second time from the tree.
    connect(fTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!fSelecting)
            TreeChangedTimer->start();
    });
    connect(TreeChangedTimer, &QTimer::timeout, this, &THelpForm::TreeChangedTimerTimer);
    ResizeTimer->setSingleShot(true);
    ResizeTimer->setInterval(ResizeInterval);
    // Moves and resizes restart this timer, so the placement is saved once the window has stayed
    // put for ResizeInterval.
    connect(ResizeTimer, &QTimer::timeout, this,
            [this] { fHost.SaveFormPlacement(*this, QLatin1String(PlacementSection)); });
}

void THelpForm::LoadHelpTree()
{
    // With no dialect nothing is cleared and no progress is shown, so the old index stays.
    const TMyESPLanguage *dialect = fHost.currentESPLanguage();
    if (!dialect)
        return;
    fHost.progress().ShowMessageMy(
        QStringLiteral("Loading ") + dialect->title + QStringLiteral(" Help index..."), 0, 0);
    // The progress window lets events in: a dialect switched meanwhile is taken afresh.
    dialect = fHost.currentESPLanguage();
    // The dialect may have become none while the progress window ran; the progress must still be
    // finished before returning.
    if (!dialect) {
        fHost.progress().Finish();
        return;
    }
    // The old page and index are cleared only once a dialect is certain.
    SetHTML(QString());
    fTree->clear();
    pathToHelp = helpFolderFor(dialect->language);
    helpFileExt = helpFileExtFor(dialect->language);
    THelpNode root;
    root.caption = QStringLiteral("Help ") + dialect->title;
    root.expanded = true;
    // Page captions come from the dialect read after the progress message, so the whole tree
    // follows one dialect.
    VSTFillFolder(pathToHelp, root, helpFileExt,
                  [dialect](const QString &path) { return dialect->help_GetFileItemName(path); });
    auto *rootItem = new QTreeWidgetItem(fTree);
    addNodes(root, rootItem);
    // Folders count zero and pages one, so the logged figure is the number of page files found.
    qCInfo(lcProgramData).noquote() << "help:" << pageCount(root) << "pages in" << pathToHelp;
    fHost.progress().Finish();
}

int THelpForm::pageCount(const THelpNode &node)
{
    int pages = node.folder ? 0 : 1;
    for (const THelpNode &child : node.children)
        pages += pageCount(child);
    return pages;
}

void THelpForm::addNodes(const THelpNode &node, QTreeWidgetItem *item)
{
    item->setText(0, node.caption);
    item->setData(0, pathRole, node.path);
    item->setData(0, folderRole, node.folder ? 1 : 0);
    for (const THelpNode &child : node.children)
        addNodes(child, new QTreeWidgetItem(item));
    // The explicit showFolderImage gives an icon to folders left collapsed, for which no expand
    // signal fires.
    if (node.folder) {
        item->setExpanded(node.expanded);
        showFolderImage(item);
    }
}

void THelpForm::showFolderImage(QTreeWidgetItem *item)
{
    // Pages carry 0 in folderRole and get no icon; the root is a folder and gets one.
    if (item->data(0, folderRole).toInt() != 1)
        return;
    item->setIcon(0,
                  TAppIcons::icon(item->isExpanded() ? TAppIcons::FolderOpen : TAppIcons::Folder));
}

void THelpForm::ShowHelp(const QString &word)
{
    const TMyESPLanguage *dialect = fHost.currentESPLanguage();
    if (!dialect)
        return;
    // Any other language shows nothing and leaves the window as it is.
    if (dialect->language == lngLua)
        ShowHelp_LUA(word);
    else if (dialect->language == lngPython)
        ShowHelp_PYTHON(word);
}

void THelpForm::ShowHelp_LUA(const QString &word)
{
    // pathToHelp is reset to the language's folder because LoadHelpFile passes it to the dialect's
    // parser for this page.
    pathToHelp = helpFolderFor(lngLua);
    LoadHelpFile(luaHelpPage(pathToHelp, word));
}

void THelpForm::ShowHelp_PYTHON(const QString &word)
{
    pathToHelp = helpFolderFor(lngPython);
    LoadHelpFile(pythonHelpPage(pathToHelp, word));
}

void THelpForm::LoadHelpFile(const QString &path)
{
    const TMyESPLanguage *dialect = fHost.currentESPLanguage();
    if (!dialect || !QFileInfo(path).isFile())
        return;
    // The dialect reads the file and rewrites the lines in place; the joined result is what
    // SetHTML receives.
    QStringList lines = dialect->readHelpFile(path);
    dialect->help_Parse(lines, pathToHelp);
    SetHTML(lines.join(QLatin1Char('\n')));
    fCurrentFile = path;
    // Placement is restored on every page load, before show, so a hidden window comes back where
    // it was saved.
    fHost.LoadFormPlacement(*this, QLatin1String(PlacementSection));
    show();
    raise();
    // Selecting after show lets the tree scroll to the node; fSelecting keeps this from restarting
    // the load timer.
    SetSelectedURL(path);
    emit documentShown(path);
}

void THelpForm::SetSelectedURL(const QString &path)
{
    QTreeWidgetItemIterator it(fTree);
    if (*it)
        ++it; // the root has no page
    for (; *it; ++it) {
        QTreeWidgetItem *item = *it;
        // Paths are compared as exact strings, so a page found by word matches its node only when
        // both were built from the same folder text.
        if (item->data(0, pathRole).toString() != path)
            continue;
        fSelecting = true;
        // Scrolling only when the node is not yet selected keeps the tree still when the user
        // picked the node.
        if (!item->isSelected())
            fTree->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        item->setExpanded(true);
        fTree->setCurrentItem(item);
        fTree->setFocus();
        fSelecting = false;
        if (const TMyESPLanguage *dialect = fHost.currentESPLanguage())
            setWindowTitle(dialect->title + QStringLiteral(" Help - ") + item->text(0));
        // The first matching node wins; with no match the selection and the title stay as they
        // were.
        return;
    }
}

void THelpForm::SetHTML(const QString &html)
{
    // The text view shows nothing after a stylesheet link outside a head and reads no linked
    // file itself: the linked stylesheet becomes the page's default style instead.
    static const QRegularExpression link(
        QStringLiteral("^<link rel=\"stylesheet\" href=\"([^\"]*)\">"));
    // The pattern is anchored with ^, so only a link at the very start of the page is taken. The
    // href is opened as written, so a relative one is resolved against the current working
    // directory.
    const QRegularExpressionMatch match = link.match(html);
    QString style;
    if (match.hasMatch()) {
        QFile file(match.captured(1));
        if (file.open(QIODevice::ReadOnly))
            style = QString::fromUtf8(file.readAll());
    }
    // An unreadable stylesheet leaves an empty style, but the link is still cut from the page.
    fPageStyle = style;
    fPage = match.hasMatch() ? html.mid(match.capturedLength()) : html;
    showPage();
}

void THelpForm::showPage()
{
    // The default stylesheet is set before setHtml because the document applies it to content set
    // afterwards.
    fView->document()->setDefaultStyleSheet(HelpStyleSheet::forPalette(fPageStyle, palette()));
    fView->setHtml(fPage);
}

void THelpForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new colour scheme: the page shown takes its colours at once.
    if (event->type() == QEvent::PaletteChange && !fPage.isEmpty())
        showPage();
}

QString THelpForm::statusText() const
{
    return fStatus->text();
}

void THelpForm::TreeChangedTimerTimer()
{
    TreeChangedTimer->stop();
    const QTreeWidgetItem *item = fTree->currentItem();
    // Folder and root items carry an empty path and load nothing.
    if (item && !item->data(0, pathRole).toString().isEmpty())
        LoadHelpFile(item->data(0, pathRole).toString());
}

void THelpForm::resizeEvent(QResizeEvent *event)
{
    ResizeTimer->start();
    QWidget::resizeEvent(event);
}

void THelpForm::moveEvent(QMoveEvent *event)
{
    // Moves while hidden, such as the one LoadFormPlacement makes before show, are not saved;
    // resizes are saved either way.
    if (isVisible())
        ResizeTimer->start();
    QWidget::moveEvent(event);
}
