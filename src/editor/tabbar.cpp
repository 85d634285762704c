/*
 * Paints the tabs itself, drawing each caption centred, the current tab bold on the highlight
 * colour and modified documents in red. The callbacks documentCount and isModified, when set,
 * limit the painted tabs and tell the modified ones. Each paint records what it drew in
 * fPaintedModified and fPaintedActive, which paintedModified reads back. Tooltips switch at once
 * from tab to tab, and a right click selects the tab before asking for its menu.
 */
#include "tabbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TTabBar::TTabBar(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("pctrlMainTabs"));
    setDrawBase(false);
    setMouseTracking(true);
}

bool TTabBar::paintedModified(int index) const
{
    return index >= 0 && index < fPaintedModified.size() && fPaintedModified.at(index);
}

void TTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without the callback every tab is painted; with it, tabs beyond the document count are not.
    const int documents = documentCount ? documentCount() : count();
    // The recorded state is reset each paint, so it always tells what the last paint drew.
    fPaintedModified.fill(false, count());
    fPaintedActive = -1;
    for (int i = 0; i < count() && i < documents; ++i) {
        const QRect rect = tabRect(i);
        QColor background = palette().color(QPalette::Button);
        QColor textColor = palette().color(QPalette::ButtonText);
        QFont font = this->font();
        font.setBold(false);
        const bool modified = isModified && isModified(i);
        if (modified)
            textColor = Qt::red;
        fPaintedModified[i] = modified;
        if (i == currentIndex()) {
            font.setBold(true);
            fPaintedActive = i;
            background = palette().color(QPalette::Highlight);
        }
        painter.fillRect(rect, background);
        painter.setFont(font);
        painter.setPen(textColor);
        const QFontMetrics metrics(font);
        const QString text = tabText(i);
        // Centring: a 100 pixel tab with a 60 pixel caption starts the text 20 pixels in.
        const int left = rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
        const int top = rect.top() + (rect.height() - metrics.height()) / 2;
        painter.drawText(left, top + metrics.ascent(), text);
    }
}

void TTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    const QString hint = index >= 0 ? tabToolTip(index) : QString();
    if (hint != fHint) {
        QToolTip::hideText();
        // From another tab's hint to this one: no waiting for the usual delay.
        if (!fHint.isEmpty() && !hint.isEmpty())
            QToolTip::showText(event->globalPosition().toPoint(), hint, this, tabRect(index));
        fHint = hint;
    }
    QTabBar::mouseMoveEvent(event);
}

void TTabBar::leaveEvent(QEvent *event)
{
    // Leaving forgets the hint, so the next tab entered waits for the usual tooltip delay.
    fHint.clear();
    QTabBar::leaveEvent(event);
}

QSize TTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    QFont bold = font();
    bold.setBold(true);
    // The bold caption of the current tab is wider, so each tab gets that difference and the
    // caption still fits once it is current.
    const int extra = QFontMetrics(bold).horizontalAdvance(tabText(index)) -
                      fontMetrics().horizontalAdvance(tabText(index));
    size.setWidth(size.width() + qMax(0, extra));
    return size;
}

void TTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A right click is never passed to QTabBar, even outside any tab.
    if (event->button() == Qt::RightButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) {
            setCurrentIndex(index);
            emit tabMenuRequested(event->globalPosition().toPoint());
        }
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}
