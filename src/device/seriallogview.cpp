/*
 * Shows the board's traffic in a read-only plain-text view. appendReceived splits received text
 * into ANSI-styled runs through fBoardColours and inserts them, while addToComWindow puts the
 * program's own messages on lines of their own in the plain format. Both paths wrap lines at
 * MaxLineLength, trim the log once it passes MaxLines and move the caret to the end. Foreground
 * colours are adjusted to stay readable on the current base colour. Each ANSI-coloured piece
 * records its colour index in a format property, so a palette change can recompute its colour, and
 * the number highlighter is rerun then as well.
 */
#include "seriallogview.h"

#include "common/stringroutines.h"
#include "look/apppalette.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>

namespace
{

// Colours free-standing numbers in each block, taking the view's base colour at the time each
// block is highlighted.
class TNumberHighlighter final : public QSyntaxHighlighter
{
public:
    explicit TNumberHighlighter(QPlainTextEdit &view)
        : QSyntaxHighlighter(view.document()), fView(view)
    {
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // Numbers that stand apart: the digits of a word ("esp8266", "0x3FF") are no number.
        static const QRegularExpression number(
            QStringLiteral("(?<![\\w.])\\d+(?:\\.\\d+)?(?!\\w|\\.\\d)"));
        // Yellow as the log always had it, darkened where the background is light.
        QTextCharFormat yellow;
        yellow.setForeground(
            TAppPalette::readableOn(Qt::yellow, fView.palette().color(QPalette::Base)));
        auto matches = number.globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            setFormat(static_cast<int>(match.capturedStart()),
                      static_cast<int>(match.capturedLength()), yellow);
        }
    }

private:
    QPlainTextEdit &fView;
};

// Where a piece of board text keeps its ANSI colour, to be adjusted again on another palette.
constexpr int ansiColourProperty = QTextFormat::UserProperty + 1;

QColor ansiColour(int index)
{
    static const QColor colours[16] = {
        QColor(0x00, 0x00, 0x00), QColor(0xCD, 0x00, 0x00), QColor(0x00, 0xCD, 0x00),
        QColor(0xCD, 0xCD, 0x00), QColor(0x00, 0x00, 0xEE), QColor(0xCD, 0x00, 0xCD),
        QColor(0x00, 0xCD, 0xCD), QColor(0xE5, 0xE5, 0xE5), QColor(0x7F, 0x7F, 0x7F),
        QColor(0xFF, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0xFF, 0xFF, 0x00),
        QColor(0x5C, 0x5C, 0xFF), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0xFF, 0xFF),
        QColor(0xFF, 0xFF, 0xFF)};
    // Masking keeps any index among the sixteen entries, so 17 gives entry 1.
    return colours[index & 15];
}

} // namespace

TSerialLogView::TSerialLogView(QWidget *parent)
    : QPlainTextEdit(parent), mnuClearLog(new QAction(QStringLiteral("Clear log"), this))
{
    setObjectName(QStringLiteral("SerialCommunicationLog"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    setFont(font);
    // The log takes the window's palette, which the colour scheme gives.
    fNumbers = new TNumberHighlighter(*this);

    mnuClearLog->setObjectName(QStringLiteral("mnuClearLog"));
    connect(mnuClearLog, &QAction::triggered, this, &TSerialLogView::clearLog);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu holds only the clear action and is built again for each request.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(mnuClearLog);
        menu.exec(mapToGlobal(at));
    });
}

void TSerialLogView::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // Plain text follows the new palette by itself; ANSI colours and number colours are recomputed
    // from the new base.
    if (event->type() == QEvent::PaletteChange) {
        recolourBoardText();
        fNumbers->rehighlight();
    }
}

void TSerialLogView::recolourBoardText()
{
    struct TColouredPiece {
        int start, end, colour;
    };
    QList<TColouredPiece> pieces;
    // The pieces are all gathered before any edit, since merging formats changes the fragments
    // being walked.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().hasProperty(ansiColourProperty))
                pieces.append({fragment.position(), fragment.position() + fragment.length(),
                               fragment.charFormat().intProperty(ansiColourProperty)});
        }
    }
    const QColor base = palette().color(QPalette::Base);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const TColouredPiece &piece : pieces) {
        QTextCharFormat recoloured;
        recoloured.setForeground(TAppPalette::readableOn(ansiColour(piece.colour), base));
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        // Merging sets only the foreground, so bold and the stored colour index stay.
        cursor.mergeCharFormat(recoloured);
    }
    cursor.endEditBlock();
}

void TSerialLogView::appendReceived(const QString &text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    const QColor base = palette().color(QPalette::Base);
    const auto runs =
        fBoardColours.feed(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (const TAnsiText::TRun &run : runs) {
        QTextCharFormat format;
        // Only non-default colours get a foreground and the property; default text follows the
        // palette and recolourBoardText leaves it alone.
        if (run.colour != TAnsiText::DefaultColour) {
            format.setForeground(TAppPalette::readableOn(ansiColour(run.colour), base));
            format.setProperty(ansiColourProperty, run.colour);
        }
        if (run.bold)
            format.setFontWeight(QFont::Bold);
        cursor.setCharFormat(format);
        // "ab\ncd" gives the pieces "ab" and "cd": "ab" continues the current block, then a new
        // block takes "cd". A trailing LF leaves an empty block for the next text.
        const QStringList pieces = run.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            insertWrapped(cursor, pieces.at(i));
        }
    }
    cursor.endEditBlock();
    removeLinesFromSerialLog();
    caretToEnd();
}

void TSerialLogView::addToComWindow(const QString &text)
{
    const QStringList pieces = SplitBoardLines(text);
    if (pieces.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The program's own lines in the plain text colour, whatever the board chose last.
    cursor.setCharFormat(QTextCharFormat());
    cursor.beginEditBlock();
    // A partial board line is ended first, so the message starts on its own line. Each piece then
    // ends with a new block, leaving the cursor on an empty line.
    if (!cursor.block().text().isEmpty())
        cursor.insertBlock();
    for (const QString &piece : pieces) {
        insertWrapped(cursor, piece);
        cursor.insertBlock();
    }
    cursor.endEditBlock();
    removeLinesFromSerialLog();
    caretToEnd();
}

void TSerialLogView::removeLinesFromSerialLog()
{
    const int count = lineCount();
    if (count <= MaxLines)
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    // Removes from the start the blocks beyond TrimmedLines: were TrimmedLines 1000 and count
    // 1200, the selection spans the first 200 blocks.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count - TrimmedLines);
    cursor.removeSelectedText();
}

void TSerialLogView::clearLog()
{
    clear();
}

int TSerialLogView::lineCount() const
{
    const QTextDocument *doc = document();
    int count = doc->blockCount();
    // An empty last block, left by a trailing line end, is not counted, so an empty log counts 0.
    if (doc->lastBlock().text().isEmpty())
        --count;
    return count;
}

QStringList TSerialLogView::lines() const
{
    QStringList result;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        result.append(block.text());
    // As in lineCount, an empty last block is not a line.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

void TSerialLogView::insertWrapped(QTextCursor &cursor, const QString &line)
{
    qsizetype done = 0;
    while (done < line.size()) {
        // A block's length counts one more than its characters, hence the +1: were MaxLineLength
        // 80 with 79 characters in the block, room is 1.
        const qsizetype room = MaxLineLength - cursor.block().length() + 1;
        // A full block gets a new one and the loop retries; an empty line inserts nothing.
        if (room <= 0) {
            cursor.insertBlock();
            continue;
        }
        const QString part = line.mid(done, room);
        cursor.insertText(part);
        done += part.size();
    }
}

void TSerialLogView::caretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // Scrolls the view so the newest text stays in sight after each addition.
    ensureCursorVisible();
}
