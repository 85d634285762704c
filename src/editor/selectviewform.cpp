/*
 * Builds a popup list of the tab captions and switches the tab widget to the chosen one. Each row
 * keeps its tab's index in tabIndexRole, because the rows are sorted by caption and no longer
 * follow the tab order. chooseSelected maps the current row back to that index and closes the
 * window, which deletes itself on close.
 */
#include "selectviewform.h"

#include "look/appicons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

constexpr int tabIndexRole = Qt::UserRole;

} // namespace

TSelectViewForm::TSelectViewForm(QTabWidget &pages, const QPoint &topLeft)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), fPages(pages),
      fList(new QListWidget(this))
{
    setObjectName(QStringLiteral("SelectViewForm"));
    // Every close path ends here, so the window never outlives its use.
    setAttribute(Qt::WA_DeleteOnClose);
    fList->setObjectName(QStringLiteral("pagesList"));
    fList->setUniformItemSizes(true);
    fList->setFrameShape(QFrame::Box);
    fList->setLineWidth(1);
    fList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(fList);

    const QIcon icon = TAppIcons::icon(TAppIcons::Document);
    QString longest;
    for (int i = 0; i < pages.count(); ++i) {
        const QString caption = pages.tabText(i);
        auto *item = new QListWidgetItem(icon, caption, fList);
        item->setData(tabIndexRole, i);
        item->setSizeHint(QSize(0, RowHeight));
        // The longest caption, by character count, sets the window's width below.
        if (caption.size() > longest.size())
            longest = caption;
    }
    QList<QListWidgetItem *> items;
    // The rows are taken out and added back sorted; stable_sort keeps equal captions in tab order.
    while (fList->count() > 0)
        items.append(fList->takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](QListWidgetItem *a, QListWidgetItem *b) {
        return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem *item : items)
        fList->addItem(item);
    const QString active = pages.currentIndex() >= 0 ? pages.tabText(pages.currentIndex()) : "";
    // The first row whose caption equals the active tab's caption, ignoring case, becomes the
    // current row.
    for (int row = 0; row < fList->count(); ++row) {
        if (fList->item(row)->text().compare(active, Qt::CaseInsensitive) == 0) {
            fList->setCurrentRow(row);
            break;
        }
    }

    const int border = 2;
    // The list has no scroll bars, so every row must fit: 5 tabs give 4 + 5 * 22 = 114 pixels.
    const int height = 2 * border + fList->count() * RowHeight;
    const int width = 2 * border + fontMetrics().horizontalAdvance(longest) + 25 +
                      style()->pixelMetric(QStyle::PM_SmallIconSize) + 8;
    resize(width, height);
    QPoint at = topLeft;
    // Only the right edge is kept on the screen: a window that would pass it is moved left until
    // it ends there.
    if (const QScreen *screen = QGuiApplication::screenAt(topLeft)) {
        const int right = screen->geometry().right();
        if (at.x() + width > right)
            at.setX(right - width);
    }
    move(at);
    fList->installEventFilter(this);
    // The viewport's events pass through unchanged; only the list's own key presses are handled in
    // eventFilter.
    fList->viewport()->installEventFilter(this);
    connect(fList, &QListWidget::itemClicked, this, [this] { chooseSelected(); });
}

void TSelectViewForm::chooseSelected()
{
    if (QListWidgetItem *item = fList->currentItem())
        fPages.setCurrentIndex(item->data(tabIndexRole).toInt());
    close();
}

bool TSelectViewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseSelected();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSelectViewForm::changeEvent(QEvent *event)
{
    // Activating any other window closes the popup, and closing deletes it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
    QWidget::changeEvent(event);
}

void TSelectViewForm::setContextActions(const QList<QAction *> &actions)
{
    fList->addActions(actions);
    fList->setContextMenuPolicy(Qt::ActionsContextMenu);
}
