/*
 * Implements the completion popup. activate places a frameless tool-tip frame below the word's
 * start, and refilter rebuilds the list from the proposal lists by case-insensitive prefix match
 * on their insert texts. Each row keeps its index into those lists under indexRole, so selection
 * and insertion map back to them. The editor keeps the focus: an event filter on it sends
 * navigation keys to the list and defers other keys to followTyping, which re-reads the typed word
 * from the editor and narrows or closes the popup. A delegate paints each item's pretty text in
 * the column widths set by setColumns. HintTimer shows the help panel once the selection rests,
 * and IdleTimer keeps the panel beside the popup until the popup hides.
 */
#include "completionproposal.h"

#include "codeintel/prettytext.h"
#include "codeintel/proposalhelpform.h"
#include "look/apppalette.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Each list row stores its index into lists under this role, so filtering can drop rows without
// losing the link to insertList and itemList.
constexpr int indexRole = Qt::UserRole;

// Draws an item's pretty text in the popup's columns.
class TPrettyItemDelegate : public QStyledItemDelegate
{
public:
    TPrettyItemDelegate(const TMySynCompletionProposal &popup, QObject *parent)
        : QStyledItemDelegate(parent), fPopup(popup)
    {
    }

    // Fills the row, then draws each parsed run from left to right. When a run belongs to a later
    // column, x jumps to that column's start, so columns line up across rows whatever the earlier
    // runs' widths: with widths {90, 500, 0}, a run in column 2 starts at left + 2 + 590. A run in
    // the same column just continues after the previous text.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect,
                          selected ? option.palette.highlight() : option.palette.base());
        const QList<int> &widths = fPopup.columns();
        int x = option.rect.left() + 2;
        int column = 0;
        for (const TPrettyRun &run : parsePrettyText(index.data(Qt::DisplayRole).toString())) {
            while (column < run.column) {
                x = option.rect.left() + 2 + columnStart(widths, ++column);
            }
            QFont font(option.font);
            font.setBold(run.bold);
            font.setItalic(run.italic);
            painter->setFont(font);
            // A selected row uses the highlight text colour; otherwise a run's own colour is
            // adjusted by readableOn against the base colour, and a run without a colour uses the
            // normal text colour.
            painter->setPen(selected ? option.palette.highlightedText().color()
                            : run.colour.isValid()
                                ? TAppPalette::readableOn(run.colour, option.palette.base().color())
                                : option.palette.text().color());
            const QFontMetrics metrics(font);
            // The baseline sits one pixel below the ascent, which uses one of the two spare pixels
            // that sizeHint adds to the row height.
            painter->drawText(QPoint(x, option.rect.top() + metrics.ascent() + 1), run.text);
            x += metrics.horizontalAdvance(run.text);
        }
        painter->restore();
    }

    // Every row is the font's height plus two pixels; the list's uniform item sizes let it apply
    // this to all rows.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {PopupWidthHint, QFontMetrics(option.font).height() + 2};
    }

private:
    static constexpr int PopupWidthHint = 400;
    // Sums the widths of the columns before column, stopping at the end of widths; column 2 with
    // {90, 500, 0} gives 590.
    static int columnStart(const QList<int> &widths, int column)
    {
        int start = 0;
        for (int n = 0; n < column && n < widths.size(); ++n)
            start += widths.at(n);
        return start;
    }
    // The delegate reads the popup's columns on every paint, so widths set later take effect at
    // the next repaint.
    const TMySynCompletionProposal &fPopup;
};

// Letters, digits and '_'; any other character in the typed text ends the completion in
// followTyping.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// A frameless tool-tip window parented to the editor that shows without activation and never takes
// the focus, so keys keep going to the editor, whose event filter drives the popup.
TMySynCompletionProposal::TMySynCompletionProposal(QsciScintilla &editor)
    : QFrame(&editor, Qt::ToolTip | Qt::FramelessWindowHint), HintTimer(new QTimer(this)),
      IdleTimer(new QTimer(this)), fEditor(editor), fTitle(new QLabel(this)),
      fList(new QListWidget(this)), fHelpPanel(new TMySynCompletionProposalHelpFrom())
{
    setObjectName(QStringLiteral("CompletionProposal"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    fTitle->setAutoFillBackground(true);
    fTitle->setContentsMargins(3, 1, 3, 1);
    fTitle->hide();
    layout->addWidget(fTitle);
    layout->addWidget(fList);
    fList->setFocusPolicy(Qt::NoFocus);
    fList->setUniformItemSizes(true);
    fList->setItemDelegate(new TPrettyItemDelegate(*this, fList));
    resize(PopupWidth, 200);
    HintTimer->setInterval(HintDelay);
    // HintTimer repeats, but OnHintTimer stops it at its first timeout, so the help shows once per
    // StartHintTimer.
    HintTimer->setSingleShot(false);
    IdleTimer->setInterval(IdleInterval);
    connect(HintTimer, &QTimer::timeout, this, &TMySynCompletionProposal::OnHintTimer);
    connect(IdleTimer, &QTimer::timeout, this, &TMySynCompletionProposal::OnIdleTimer);
    // A row change reports the item's index into lists, not its row; when there is no current
    // item, as after clear, nothing is emitted.
    connect(fList, &QListWidget::currentRowChanged, this, [this] {
        if (const int index = selectedIndex(); index >= 0)
            emit changed(index);
    });
    // A single click gives the focus back to the editor, so keys keep reaching the event filter.
    connect(fList, &QListWidget::itemClicked, this, [this] { fEditor.setFocus(); });
    connect(fList, &QListWidget::itemDoubleClicked, this, &TMySynCompletionProposal::complete);
    // The filter is installed for the popup's whole life; eventFilter acts only while the popup is
    // visible.
    fEditor.installEventFilter(this);
}

// The help panel was created without a parent argument, so it is deleted here.
TMySynCompletionProposal::~TMySynCompletionProposal()
{
    delete fHelpPanel;
}

void TMySynCompletionProposal::setTitle(const QString &title)
{
    fTitle->setText(title);
    // An empty title hides the label; activate counts the label's height only while it is visible.
    fTitle->setVisible(!title.isEmpty());
}

QString TMySynCompletionProposal::title() const
{
    return fTitle->text();
}

// Scintilla positions count bytes, so the word start is the caret minus the current string's UTF-8
// length: caret 120 with "prï" (4 bytes) gives 116.
void TMySynCompletionProposal::activate()
{
    // An empty onExecute allows the activation.
    if (onExecute && !onExecute())
        return;
    const long caret = fEditor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    fWordStart = caret - long(fCurrentString.toUtf8().size());
    refilter();
    if (fList->count() == 0) {
        // With no matching item the popup does not show; cancel also stops the hint timer and
        // hides the help.
        cancel();
        return;
    }
    const long x = fEditor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, fWordStart);
    const long y = fEditor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, fWordStart);
    const int lineHeight = int(fEditor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
    const int rows = qMin(fList->count(), 12);
    // At most 12 rows of the first row's height, plus 6 pixels, plus the title if it shows; 12
    // rows of 18 pixels without a title give 222.
    const int height = rows * fList->sizeHintForRow(0) + 6 +
                       (fTitle->isVisible() ? fTitle->sizeHint().height() : 0);
    resize(PopupWidth, height);
    QPoint at = fEditor.viewport()->mapToGlobal(QPoint(int(x), int(y) + lineHeight));
    if (const QScreen *screen = fEditor.screen()) {
        const QRect area = screen->availableGeometry();
        // If the popup would pass the screen's bottom, it moves above the word's line by
        // subtracting the line height and its own height.
        if (at.y() + height > area.bottom())
            at.setY(at.y() - lineHeight - height);
        // Clamps the left edge between the area's left side and its right side minus PopupWidth.
        at.setX(qMax(area.left(), qMin(at.x(), area.right() - PopupWidth)));
    }
    move(at);
    show();
    raise();
    // IdleTimer keeps repeating until OnIdleTimer finds the popup hidden.
    IdleTimer->start();
}

void TMySynCompletionProposal::cancel()
{
    hide();
    HintTimer->stop();
    fHelpPanel->hide();
}

int TMySynCompletionProposal::selectedIndex() const
{
    const QListWidgetItem *item = fList->currentItem();
    return item ? item->data(indexRole).toInt() : -1;
}

// value() gives an empty string for an index outside insertList.
QStringList TMySynCompletionProposal::shownInsertTexts() const
{
    QStringList texts;
    for (int row = 0; row < fList->count(); ++row)
        texts.append(lists.insertList.value(fList->item(row)->data(indexRole).toInt()));
    return texts;
}

void TMySynCompletionProposal::refilter()
{
    // Items get their data before they join the list: a change to an item in a list makes the
    // list look for it, which over thousands of a text's names takes long.
    fList->setUpdatesEnabled(false);
    fList->clear();
    // Each call starts from all entries: an insert text is kept when it starts with the current
    // string ignoring case, so an empty string keeps every entry, and "pr" keeps both "print" and
    // "Print".
    for (int n = 0; n < lists.count(); ++n) {
        if (!lists.insertList.at(n).startsWith(fCurrentString, Qt::CaseInsensitive))
            continue;
        auto *item = new QListWidgetItem(lists.itemList.at(n));
        item->setData(indexRole, n);
        fList->addItem(item);
    }
    // Selecting row 0 emits changed with that item's index into lists.
    if (fList->count() > 0)
        fList->setCurrentRow(0);
    fList->setUpdatesEnabled(true);
}

// The item's pretty text shows the parameters in italics; an empty pair shows none.
bool TMySynCompletionProposal::takesParameters(const QString &itemText)
{
    static const QString italic = QStringLiteral("\\style{+I}");
    const qsizetype start = itemText.indexOf(italic);
    // True only when an italic start is found and is not followed at once by the italic end:
    // "f(\style{+I}x\style{-I})" takes parameters, "f(\style{+I}\style{-I})" does not.
    return start >= 0 &&
           !itemText.mid(start + italic.size()).startsWith(QLatin1String("\\style{-I}"));
}

void TMySynCompletionProposal::complete()
{
    const int index = selectedIndex();
    // With no selection the popup closes without inserting anything.
    if (index < 0) {
        cancel();
        return;
    }
    const QString text = lists.insertList.at(index);
    // The caret is read before cancel and becomes the end of the replaced range, which runs from
    // the word start.
    const long caret = fEditor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    cancel();
    fEditor.SendScintilla(QsciScintilla::SCI_SETSEL, fWordStart, caret);
    fEditor.replaceSelectedText(text);
    // A call that takes parameters gets them typed between its parentheses.
    if (text.endsWith(QLatin1String("()")) && takesParameters(lists.itemList.value(index))) {
        // After the replacement the caret stands after ')'; one byte back puts it between the
        // parentheses.
        const long end = fEditor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        fEditor.SendScintilla(QsciScintilla::SCI_GOTOPOS, end - 1);
    }
    emit completed(text);
}

void TMySynCompletionProposal::moveSelection(int delta)
{
    if (fList->count() == 0)
        return;
    // The new row is clamped to the list: Page Down from row 2 of 5 rows goes to row 4.
    fList->setCurrentRow(qBound(0, fList->currentRow() + delta, fList->count() - 1));
}

// After a key reached the editor: the current string is what stands between the word's start
// and the caret; leaving the word closes the popup.
void TMySynCompletionProposal::followTyping()
{
    if (!isVisible())
        return;
    const long caret = fEditor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // A caret before the word start, as after a Backspace past it, closes the popup.
    if (caret < fWordStart) {
        cancel();
        return;
    }
    // Reads the word's bytes one at a time and decodes them as UTF-8, so a multibyte letter counts
    // as one character.
    QByteArray bytes(int(caret - fWordStart), '\0');
    for (long at = fWordStart; at < caret; ++at)
        bytes[int(at - fWordStart)] = char(fEditor.SendScintilla(QsciScintilla::SCI_GETCHARAT, at));
    const QString typed = QString::fromUtf8(bytes);
    for (const QChar c : typed) {
        // Any non-word character, such as a space or '(', ends the completion.
        if (!isWordCharacter(c)) {
            cancel();
            return;
        }
    }
    fCurrentString = typed;
    refilter();
    // The list narrows to the new string; when nothing matches, the popup closes.
    if (fList->count() == 0)
        cancel();
}

// Keys handled here return true and never reach the editor. Other keys pass on, and followTyping
// is queued behind them, so it reads the text with the key already applied.
bool TMySynCompletionProposal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &fEditor && isVisible()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Up:
                moveSelection(-1);
                return true;
            case Qt::Key_Down:
                moveSelection(1);
                return true;
            case Qt::Key_PageUp:
                moveSelection(-10);
                return true;
            case Qt::Key_PageDown:
                moveSelection(10);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                complete();
                return true;
            case Qt::Key_Escape:
                cancel();
                return true;
            default:
                QTimer::singleShot(0, this, &TMySynCompletionProposal::followTyping);
                break;
            }
        } else if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            // A click on the list keeps the editor focused; anything else ends the completion.
            if (!fList->underMouse())
                cancel();
        }
    }
    // Unhandled events, and every event while the popup is hidden, go on to the base filter and so
    // reach the editor.
    return QFrame::eventFilter(watched, event);
}

// Each new selection restarts the delay, and empty content never starts it. The panel hides at
// once and takes the new text now, but it shows only when the timer fires.
void TMySynCompletionProposal::StartHintTimer(const QString &caption, const QString &content)
{
    HintTimer->stop();
    if (!content.isEmpty())
        HintTimer->start();
    fHelpPanel->hide();
    fHelpPanel->prepare(caption, content, fEditor.font());
}

void TMySynCompletionProposal::OnHintTimer()
{
    HintTimer->stop();
    ShowAdditionalHelp();
}

// Places the panel two pixels right of the popup's frame and two below its top; a panel that is
// already visible stays where it is.
void TMySynCompletionProposal::ShowAdditionalHelp()
{
    IdleTimer->start();
    if (fHelpPanel->isVisible())
        return;
    fHelpPanel->move(frameGeometry().right() + 2, y() + 2);
    fHelpPanel->show();
}

void TMySynCompletionProposal::HideAdditionalHelp()
{
    fHelpPanel->hide();
    IdleTimer->start();
}

// Runs every 200 ms. Once the popup is hidden, it hides the help and stops itself; otherwise it
// moves the help back beside the popup if the popup's right edge moved, keeping the help's
// vertical position.
void TMySynCompletionProposal::OnIdleTimer()
{
    if (!isVisible()) {
        fHelpPanel->hide();
        IdleTimer->stop();
        return;
    }
    if (fHelpPanel->x() != frameGeometry().right() + 2)
        fHelpPanel->move(frameGeometry().right() + 2, fHelpPanel->y());
}
