/*
 * Holds one QsciScintilla control with its line-number gutter, selection highlight, ten bookmarks
 * and context menu. The constructor configures the control and builds the menu, then creates the
 * TEditor that receives the control's change signals and is told when the form closes and when it
 * is destroyed. An event filter on the control and its viewport defers the caret reveal until the
 * first paint and moves the caret on a right click. It also turns F1 into a help-word request and
 * reports focus changes. Each bookmark is a marker handle in the control plus a stored column.
 */
#include "editorform.h"

#include "editor/editor.h"
#include "editor/editorlexer.h"
#include "editor/editorlook.h"
#include "editor/linenumbergutter.h"
#include "editor/programshortcuts.h"
#include "editor/selectionhighlight.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// The first marker number used for bookmarks; 0..9 are the bookmarks 0..9.
constexpr int bookmarkMarker = 0;

} // namespace

TEditorForm::TEditorForm(QWidget *parent)
    : QWidget(parent), SynEditor(new QsciScintilla(this)), pmnuEditor(new QMenu(this)),
      ChangedTimer(new QTimer(this)), SelChangedTimer(new QTimer(this)),
      CompletionTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("EditorForm"));
    // A handle of -1 means that bookmark number is unset.
    for (int n = 0; n < BookmarkCount; ++n) {
        fBookmarkHandles[n] = -1;
        fBookmarkColumns[n] = 0;
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SynEditor);
    configureControl();
    buildContextMenu();
    // Created before the connections below, whose lambdas call into fEditor.
    fEditor = std::make_shared<TEditor>(this);

    connect(SynEditor, &QsciScintilla::textChanged, this, [this] {
        fEditor->textChanged();
        emit edited();
    });
    connect(SynEditor, &QsciScintilla::selectionChanged, this,
            [this] { fEditor->selectionOrStateChanged(); });
    connect(SynEditor, &QsciScintilla::modificationChanged, this, [this] {
        fEditor->modificationChanged();
        emit edited();
    });
    // The control itself gets keys and focus; its viewport gets paints and mouse presses.
    SynEditor->installEventFilter(this);
    SynEditor->viewport()->installEventFilter(this);
    applyStoredLook(*SynEditor);
}

TEditorForm::~TEditorForm()
{
    // Set first so a close arriving during destruction skips the save question in closeEvent.
    fDestroying = true;
    fEditor->formGone();
}

void TEditorForm::applyDisplayOptions(const TEditorDisplayOptions &options)
{
    // The gutter keeps the options object; displayOptions returns it from there.
    fGutter->apply(options);
    SynEditor->setWhitespaceVisibility(options.specialChars ? QsciScintilla::WsVisible
                                                            : QsciScintilla::WsInvisible);
    SynEditor->setEolVisibility(options.specialChars);
    fSelectionHighlight->setActive(options.highlightText);
}

const TEditorDisplayOptions &TEditorForm::displayOptions() const
{
    return fGutter->options();
}

void TEditorForm::configureControl()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    // The editor control sizes its styles in points; 10 points are 13 pixels on a usual screen.
    font.setPointSize(10);
    SynEditor->setFont(font);
    QFont gutterFont(font);
    gutterFont.setPointSize(8);
    SynEditor->setMarginsFont(gutterFont);
    fGutter = new TLineNumberGutter(*SynEditor);
    fSelectionHighlight = new TSelectionHighlight(*SynEditor);
    // The highlight stays off until applyDisplayOptions switches it on.
    fSelectionHighlight->setActive(false);
    SynEditor->setUtf8(true);
    SynEditor->setTabWidth(5);
    SynEditor->setIndentationsUseTabs(false);
    SynEditor->setAutoIndent(true);
    // Scroll width tracking lets the horizontal scroll range grow to the widest line shown;
    // end-at-last-line off allows scrolling past the last line.
    SynEditor->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1);
    SynEditor->SendScintilla(QsciScintilla::SCI_SETENDATLASTLINE, 0);
    // With the custom policy the form's own menu shows, after prepareContextMenu has updated it.
    SynEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SynEditor, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        prepareContextMenu(pos);
        pmnuEditor->popup(SynEditor->mapToGlobal(pos));
    });
    // Shift+Backspace and Shift+Enter lose their bindings; F1 is the form's.
    const auto removed = [](int key) {
        // Keys are compared as combined integers; setting a key to 0 removes that binding.
        return key == QKeyCombination(Qt::SHIFT | Qt::Key_Backspace).toCombined() ||
               key == QKeyCombination(Qt::SHIFT | Qt::Key_Return).toCombined();
    };
    for (QsciCommand *command : SynEditor->standardCommands()->commands()) {
        if (removed(command->key()))
            command->setKey(0);
        if (removed(command->alternateKey()))
            command->setAlternateKey(0);
    }
    new TProgramShortcuts(*SynEditor);
    // Marker numbers 0 to 9 get the bookmark symbol, one per bookmark number.
    for (int n = 0; n < BookmarkCount; ++n)
        SynEditor->markerDefine(QsciScintilla::Bookmark, bookmarkMarker + n);
    for (QTimer *timer : {ChangedTimer, SelChangedTimer, CompletionTimer})
        timer->stop();
}

void TEditorForm::buildContextMenu()
{
    pmnuEditor->setObjectName(QStringLiteral("pmnuEditor"));
    // In both submenus, action n belongs to bookmark n; prepareContextMenu relies on that order.
    fToggleBookmarks = pmnuEditor->addMenu(QStringLiteral("Toggle boo&kmarks"));
    fGotoBookmarks = pmnuEditor->addMenu(QStringLiteral("&Goto bookmark"));
    for (int n = 0; n < BookmarkCount; ++n) {
        QAction *toggle = fToggleBookmarks->addAction(QStringLiteral("Bookmark %1").arg(n), this,
                                                      [this, n] { toggleBookmark(n); });
        // Checkable, so the menu can mark which bookmarks exist.
        toggle->setCheckable(true);
        fGotoBookmarks->addAction(QStringLiteral("Bookmark %1").arg(n), this,
                                  [this, n] { gotoBookmark(n); });
    }
}

void TEditorForm::addContextCommands(const QList<QAction *> &commands)
{
    // Commands go in before the bookmark submenus in list order; a null entry becomes a separator.
    // A second call adds another group between the first group and the bookmarks.
    QAction *first = fToggleBookmarks->menuAction();
    for (QAction *command : commands) {
        if (command)
            pmnuEditor->insertAction(first, command);
        else
            pmnuEditor->insertSeparator(first);
    }
    pmnuEditor->insertSeparator(first);
}

void TEditorForm::setHighlighterFor(const QString &fileName)
{
    const THighlighterKind kind = THighlighterChoice::GetHighlighterForFile(fileName);
    // The same kind keeps the current lexer, but fileNameSet is emitted either way.
    if (kind != fHighlighter) {
        fHighlighter = kind;
        // The old lexer is deleted only after setLexer has replaced it.
        QsciLexer *old = SynEditor->lexer();
        SynEditor->setLexer(createEditorLexer(kind, SynEditor->font(), SynEditor));
        delete old;
        // Without a lexer, the font is set again on the control itself.
        if (!SynEditor->lexer())
            SynEditor->setFont(SynEditor->font());
        applyStoredLook(*SynEditor);
    }
    emit fileNameSet(fileName);
}

void TEditorForm::prepareContextMenu(const QPoint &pos)
{
    // Emitted before the bookmark items update; handlers get the form and the position in control
    // coordinates.
    emit contextMenuOpening(this, pos);
    for (int n = 0; n < BookmarkCount; ++n) {
        const bool exists = IsBookmarkExists(n);
        fGotoBookmarks->actions().at(n)->setEnabled(exists);
        fToggleBookmarks->actions().at(n)->setChecked(exists);
    }
}

bool TEditorForm::DoSave()
{
    // A document without a file name goes to SaveAs; edited is emitted whether or not saving
    // worked.
    const bool saved = fEditor->FileName().isEmpty() ? fEditor->SaveAs() : fEditor->writeFile();
    emit edited();
    return saved;
}

QPoint TEditorForm::bookmark(int n) const
{
    // Gives (-1, -1) when the number is out of range, unset, or its marker no longer has a line.
    if (n < 0 || n >= BookmarkCount || fBookmarkHandles[n] < 0)
        return {-1, -1};
    const int line = SynEditor->markerLine(fBookmarkHandles[n]);
    if (line < 0)
        return {-1, -1};
    // x is the stored column, y the line counted from 1.
    return {fBookmarkColumns[n], line + 1};
}

bool TEditorForm::IsBookmarkExists(int n) const
{
    const QPoint at = bookmark(n);
    // A bookmark counts only when both its column and its line are above zero.
    return at.x() > 0 && at.y() > 0;
}

void TEditorForm::setBookmark(int n, int column, int line)
{
    if (n < 0 || n >= BookmarkCount)
        return;
    // The old marker goes first, so each number has at most one marker.
    if (fBookmarkHandles[n] >= 0)
        SynEditor->markerDeleteHandle(fBookmarkHandles[n]);
    // The control counts lines from 0, the caller from 1.
    fBookmarkHandles[n] = SynEditor->markerAdd(line - 1, bookmarkMarker + n);
    fBookmarkColumns[n] = column;
}

void TEditorForm::toggleBookmark(int n)
{
    const QPoint caret = fEditor->CaretPosition();
    // Toggling on the bookmark's own line removes it; on another line it moves there.
    if (IsBookmarkExists(n) && bookmark(n).y() == caret.y()) {
        SynEditor->markerDeleteHandle(fBookmarkHandles[n]);
        fBookmarkHandles[n] = -1;
        return;
    }
    setBookmark(n, caret.x(), caret.y());
}

void TEditorForm::gotoBookmark(int n)
{
    if (IsBookmarkExists(n)) {
        const QPoint at = bookmark(n);
        fEditor->SetCaretPosition(at.x(), at.y());
    }
}

void TEditorForm::closeEvent(QCloseEvent *event)
{
    // A refusal ignores the event, so the form stays open.
    if (!fDestroying && !fEditor->QuerySave()) {
        event->ignore();
        return;
    }
    event->accept();
    fEditor->formClosed();
    emit closeAccepted(this);
}

void TEditorForm::revealCaret()
{
    // A hidden control cannot scroll correctly, so the reveal waits for the next paint.
    fRevealCaretWhenShown = !SynEditor->isVisible();
    if (fRevealCaretWhenShown)
        return;
    // Scrolling fully left first makes SCROLLCARET settle at the leftmost offset that still shows
    // the caret.
    SynEditor->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 0UL);
    SynEditor->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

bool TEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    // The first paint comes when the editor has its final size on screen.
    if (watched == SynEditor->viewport() && event->type() == QEvent::Paint &&
        fRevealCaretWhenShown && SynEditor->isVisible()) {
        fRevealCaretWhenShown = false;
        // Queued, so the reveal runs after the current paint has finished.
        QTimer::singleShot(0, this, &TEditorForm::revealCaret);
    }
    if (watched == SynEditor->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The right button moves the caret, unless it points into the selection.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint at = mouse->position().toPoint();
            const long position = SynEditor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT,
                                                           static_cast<unsigned long>(at.x()),
                                                           static_cast<long>(at.y()));
            const long from = SynEditor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
            const long to = SynEditor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
            // Example: with text 10 to 20 selected, a right click at 15 keeps the selection for
            // the menu, while one at 25 moves the caret there and drops it. The press still goes
            // on to the control.
            if (from == to || position < from || position > to)
                SynEditor->SendScintilla(QsciScintilla::SCI_GOTOPOS,
                                         static_cast<unsigned long>(position));
        }
    }
    if (watched == SynEditor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        int line = 0;
        int index = 0;
        SynEditor->getCursorPosition(&line, &index);
        // Taking index - 1 finds the word just left of the caret when the caret sits at its end;
        // qMax keeps column 0 valid. Returning true keeps F1 from the control.
        emit helpWordRequested(SynEditor->wordAtLineIndex(line, qMax(0, index - 1)));
        return true;
    }
    if (watched == SynEditor) {
        if (event->type() == QEvent::FocusIn) {
            emit focusChanged(true);
        } else if (event->type() == QEvent::FocusOut) {
            // A menu opening over the editor takes the focus only while it is open: the Edit
            // commands must stay usable from it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
                emit focusChanged(false);
        }
    }
    // Every other event continues to the base filter.
    return QWidget::eventFilter(watched, event);
}
