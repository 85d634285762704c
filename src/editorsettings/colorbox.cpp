#include "colorbox.h"

#include "editorsettings/colorvalues.h"
#include "editorsettings/qtcolors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace
{

// Draws an entry as a swatch in front of its name.
void drawEntry(QPainter &painter, const QRect &rect, const QString &name, int value,
               const QColor &textColor)
{
    painter.save();
    if (value != ColorValues::clNone) {
        const int top = rect.top() + (rect.height() - TColorBox::SwatchSize) / 2;
        const QRect swatch(rect.left() + 4, top, TColorBox::SwatchSize, TColorBox::SwatchSize);
        painter.fillRect(swatch, QtColors::toColor(value));
        painter.setPen(textColor);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    painter.setPen(textColor);
    painter.drawText(rect.adjusted(TColorBox::TextLeft, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     name);
    painter.restore();
}

class TColorEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The style draws the entry's background and selection; the name comes after the
        // swatch (QStyledItemDelegate::paint would fill in the text again).
        QStyleOptionViewItem plain(option);
        initStyleOption(&plain, index);
        plain.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
        const bool selected = option.state & QStyle::State_Selected;
        drawEntry(*painter, option.rect, index.data().toString(), index.data(Qt::UserRole).toInt(),
                  option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
};

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    for (const ColorValues::TNamedColor &color : ColorValues::namedColors())
        addItem(color.label, color.value);
    setItemDelegate(new TColorEntryDelegate(this));
    setMaxVisibleItems(16);
    // The open list is wide enough for the longest name, whatever the box's own width.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fontMetrics().horizontalAdvance(itemText(i)));
    view()->setMinimumWidth(TextLeft + widest +
                            2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(this, &QComboBox::currentIndexChanged, this, &TColorBox::colorChosen);
}

int TColorBox::colorValue() const
{
    return currentData().toInt();
}

void TColorBox::setColorValue(int value)
{
    const QList<ColorValues::TNamedColor> &named = ColorValues::namedColors();
    // A colour of no name (a scheme's own shade) is kept as an entry of its own after the named
    // ones, so that editing another setting does not turn it into the first colour.
    if (count() > named.size())
        removeItem(count() - 1);
    const int index = ColorValues::namedColorIndex(value);
    if (named.at(index).value == value) {
        setCurrentIndex(index);
        return;
    }
    addItem(ColorValues::colorLabel(value), value);
    setCurrentIndex(count() - 1);
}

void TColorBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    drawEntry(painter, field, currentText(), colorValue(), palette().color(QPalette::ButtonText));
}
