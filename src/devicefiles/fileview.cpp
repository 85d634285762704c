/*
 * A stay-on-top dialog that shows a file's text in a Scintilla editor, with a status bar whose
 * caret and state panels follow the editor through its signals and a timer. SetFileName picks the
 * highlighter and stored look from the name, and setText loads text as unmodified with the caret
 * at the start. A caller may then fill the menu bar. useCommandListMenu gives Save, which writes
 * back to fFileName and accepts, and Close. useViewerMenu gives Save As, which writes a copy and
 * may pass it to the callback given. Each menu call clears the bar first, so the last one wins,
 * and rejecting the window goes through mayClose.
 */
#include "fileview.h"

#include "boarddownload.h"
#include "common/textfilecodec.h"
#include "editor/documentdialogs.h"
#include "editor/editorlexer.h"
#include "editor/editorlook.h"
#include "editor/editorstatus.h"
#include "editor/selectionhighlight.h"
#include "platform/messages.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TFileView::TFileView(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), fEditor(new QsciScintilla(this)),
      fSelectionHighlight(new TSelectionHighlight(*fEditor)), fMenu(new QMenuBar(this)),
      fCaretPanel(new QLabel(this)), fStatePanel(new QLabel(this)), fStatusTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("FileView"));
    setSizeGripEnabled(true);
    resize(640, 480);

    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    // The editor control sizes its styles in points; 10 points are 13 pixels on a usual screen.
    font.setPointSize(10);
    fEditor->setFont(font);
    fEditor->setMarginsFont(font);
    fEditor->setMarginType(0, QsciScintilla::NumberMargin);
    fEditor->setMarginLineNumbers(0, true);
    fEditor->setMarginWidth(0, QStringLiteral("00000"));
    // Wide enough for a hex dump row (offset, 16 bytes, their characters) without scrolling.
    const QFontMetrics metrics(font);
    // The row width is HexRowCharacters zeros, six more for slack, the vertical scrollbar and 24
    // pixels. qMax with the 640 just set means the window can only widen.
    const int rowWidth = metrics.horizontalAdvance(QString(HexRowCharacters, QLatin1Char('0'))) +
                         metrics.horizontalAdvance(QStringLiteral("000000")) +
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
    resize(qMax(width(), rowWidth), height());
    fEditor->setUtf8(true);
    fEditor->setReadOnly(true);
    // Esc belongs to the window (it closes it), not to the editor's own cancel command.
    if (QsciCommand *cancel = fEditor->standardCommands()->find(QsciCommand::Cancel))
        cancel->setKey(0);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    fCaretPanel->setMinimumWidth(
        fCaretPanel->fontMetrics().horizontalAdvance(QStringLiteral(" 000000:000 ")));
    status->addWidget(fCaretPanel);
    status->addWidget(fStatePanel, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(fMenu);
    layout->addWidget(fEditor, 1);
    layout->addWidget(status);
    fMenu->hide(); // the viewer shows no menu until a caller asks for one

    // The editor reports caret moves only when it repaints; the timer keeps up with the rest.
    connect(fEditor, &QsciScintilla::cursorPositionChanged, this, &TFileView::refreshStatus);
    connect(fEditor, &QsciScintilla::modificationChanged, this, &TFileView::refreshStatus);
    fStatusTimer->setInterval(StatusInterval);
    connect(fStatusTimer, &QTimer::timeout, this, &TFileView::refreshStatus);
    fStatusTimer->start();
    refreshStatus();
}

TFileView::~TFileView() = default;

void TFileView::SetFileName(const QString &name)
{
    fFileName = name;
    setWindowTitle(name);
    // The old lexer is deleted only after the new one is installed, so the editor never points at
    // a freed lexer. The stored look is applied last, over the styles the new lexer brought.
    QsciLexer *old = fEditor->lexer();
    fEditor->setLexer(createEditorLexer(THighlighterChoice::GetHighlighterForFile(name),
                                        fEditor->font(), fEditor));
    delete old;
    applyStoredLook(*fEditor);
}

void TFileView::setText(const QString &text)
{
    // Scintilla ignores text changes while read-only, so the flag is lifted for the load and then
    // restored. Clearing the modified flag keeps mayClose from asking about text that was only
    // loaded.
    const bool readOnly = fEditor->isReadOnly();
    fEditor->setReadOnly(false);
    fEditor->setText(text);
    fEditor->setReadOnly(readOnly);
    fEditor->setModified(false);
    fEditor->setCursorPosition(0, 0);
    refreshStatus();
}

QString TFileView::text() const
{
    return fEditor->text();
}

void TFileView::setReadOnly(bool readOnly)
{
    fEditor->setReadOnly(readOnly);
    refreshStatus();
}

bool TFileView::isReadOnly() const
{
    return fEditor->isReadOnly();
}

bool TFileView::isModified() const
{
    return fEditor->isModified();
}

void TFileView::useCommandListMenu()
{
    fMenu->clear();
    QAction *save = fMenu->addAction(QStringLiteral("&Save"), this, &TFileView::saveAndClose);
    save->setObjectName(QStringLiteral("actSave"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction *close = fMenu->addAction(QStringLiteral("&Close"), this, &TFileView::reject);
    close->setObjectName(QStringLiteral("actClose"));
    // Esc already rejects the dialog; the shortcut is shown for the menu's sake.
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // Save is also added to the dialog's own actions so its Ctrl+S shortcut reaches the window and
    // not only the menu bar.
    addAction(save);
    fMenu->show();
}

void TFileView::useViewerMenu(std::function<void(const QString &)> openInEditor)
{
    // Kept for saveAs. An empty callback means a saved copy is never opened.
    fOpenInEditor = std::move(openInEditor);
    fMenu->clear();
    QMenu *file = fMenu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction *saveAs = file->addAction(QStringLiteral("Save As..."), this, &TFileView::saveAs);
    saveAs->setObjectName(QStringLiteral("actSaveAs"));
    QAction *exit = file->addAction(QStringLiteral("E&xit"), this, &TFileView::reject);
    exit->setObjectName(QStringLiteral("actExit"));
    fMenu->show();
}

bool TFileView::saveAs()
{
    // Only the name's last part, in the dialog's last folder: a board name may hold "/" or
    // "..". The file chosen may exist already: the dialog asks before replacing it.
    QString name = QFileInfo(fFileName).fileName();
    // GetSaveFileName edits name in place. When it returns false, nothing is written.
    if (!GetSaveFileName(name, THighlighterChoice::GetHighlighterForFile(fFileName), true))
        return false;
    QSaveFile file(name);
    const QByteArray bytes = boardTextBytes(fEditor->text(), fCodePage);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file as it was. Fewer bytes written than encoded counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        MyMessageDlg(QStringLiteral("Cannot write \"") + name + QStringLiteral("\"."),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }
    if (MyMessageDlg(QStringLiteral("File \"") + name +
                         QStringLiteral("\" has been saved. Do you want to open it in editor?"),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) == TModalResult::Yes) {
        if (fOpenInEditor)
            fOpenInEditor(name);
        close();
    }
    return true;
}

bool TFileView::saveAndClose()
{
    // Writes back to fFileName itself, encoded with encodeTextFile and fCodePage. Here only a
    // negative write result counts as failure.
    QSaveFile file(fFileName);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(encodeTextFile(fEditor->text(), fCodePage)) < 0 || !file.commit()) {
        MyMessageDlg(QStringLiteral("Cannot write \"") + fFileName + QStringLiteral("\"."),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }
    fEditor->setModified(false);
    // Set before accept so that any later close request passes mayClose without asking again.
    fClosing = true;
    accept();
    return true;
}

bool TFileView::mayClose()
{
    // There is nothing to lose when the window is already closing, the text is read-only, or
    // nothing changed, so the window closes without a question.
    if (fClosing || fEditor->isReadOnly() || !fEditor->isModified())
        return true;
    switch (MyMessageDlg(QStringLiteral("The file has been changed. Do you want to save it?"),
                         TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel)) {
    case TModalResult::Yes:
        saveAndClose();
        return false; // saving has ended the window with OK, or failed and keeps it open
    case TModalResult::No:
        return true;
    // Cancel, or the box closed any other way, keeps the window open.
    default:
        return false;
    }
}

void TFileView::reject()
{
    // Esc, Close and Exit arrive here. The dialog is rejected only when mayClose agrees.
    if (mayClose())
        QDialog::reject();
}

QString TFileView::caretText() const
{
    return fCaretPanel->text();
}

QString TFileView::stateText() const
{
    return fStatePanel->text();
}

// Both panels are rebuilt from the editor's current state on each call, so the timer, signals and
// setters can call this at any moment.
void TFileView::refreshStatus()
{
    fCaretPanel->setText(caretStatusText(*fEditor));
    fStatePanel->setText(stateStatusText(*fEditor));
}
