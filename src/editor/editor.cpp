/*
 * Links one document to its TEditorForm's QScintilla control: it reads and writes the file with
 * its encoding, BOM and line break, names untitled texts, moves the caret, stores bookmarks as
 * text and notices outside changes. Most methods test fForm first and do nothing, or return a
 * neutral value, without it. An encoding change is recorded in fEncodingChanges and put on the
 * undo stack as a container action whose token is the record's index; the SCN_MODIFIED watch set
 * up in the constructor replays the record on undo or redo. Untitled numbers come from one pool
 * shared by all editors and are returned on renaming, form closing or destruction.
 */
#include "editor.h"

#include "common/ansicodepage.h"
#include "editor/documentdialogs.h"
#include "editor/editorform.h"
#include "editor/encodingconversion.h"
#include "editor/highlighterchoice.h"
#include "editor/untitledpool.h"
#include "platform/messages.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cassert>

namespace
{

// The untitled numbers shared by all documents.
TUntitledPool &untitledPool()
{
    // Created on first use and shared by every TEditor.
    static TUntitledPool pool;
    return pool;
}

QString withoutBreak(QString line)
{
    // Strips every trailing CR and LF: "abc\r\n" gives "abc".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// The control's text with any NUL characters in it (its own text() stops at the first).
QString wholeText(QsciScintilla *control)
{
    // The character pointer gives the buffer as one block, and decoding exactly length bytes as
    // UTF-8 carries on past any NUL.
    const long length = control->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const auto *bytes = reinterpret_cast<const char *>(
        control->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(bytes, length);
}

} // namespace

// Read from the locale once, at static initialisation, and used by every editor for reading,
// writing and conversion.
int TEditor::ansiCodePage = localeAnsiCodePage();

// Both hooks start empty; LoadFile calls untitledExtension only when it is set.
std::function<void(TEditor &, bool, int)> TEditor::searchRequest;
std::function<QString()> TEditor::untitledExtension;

TEditor::TEditor(TEditorForm *form) : fForm(form)
{
    assert(form != nullptr);
    // Undoing or redoing a container action added in ConvertEncoding reports SC_MOD_CONTAINER with
    // the token given then. The connection is kept so the destructor can cut it before this object
    // goes.
    fUndoWatch = QObject::connect(
        form->SynEditor, &QsciScintillaBase::SCN_MODIFIED, form->SynEditor,
        [this](int, int type, const char *, int, int, int, int, int, int token, int) {
            if (type & QsciScintillaBase::SC_MOD_CONTAINER)
                encodingChangeReplayed(token, type & QsciScintillaBase::SC_PERFORMED_UNDO);
        });
}

TEditor::~TEditor()
{
    QObject::disconnect(fUndoWatch);
    releaseUntitledNumber();
}

// --- IEditor ---

void TEditor::Activate()
{
    if (fForm)
        fForm->DoActivate();
}

// An unchanged document with a name closes without asking; an untitled one always asks, even when
// unchanged.
bool TEditor::QuerySave()
{
    if (!fForm)
        return true;
    if (!fForm->SynEditor->isModified() && !fFileName.isEmpty())
        return true;
    Activate();
    QApplication::beep();
    const TModalResult answer =
        MyMessageDlg(QStringLiteral("The text in the \"%1\" file has changed.\r\n\r\nDo you want "
                                    "to save the modifications?")
                         .arg(Title()),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel);
    switch (answer) {
    case TModalResult::Yes:
        // The form is tested again after the modal question. A failed or refused save returns
        // false, which stops the close.
        return fForm && fForm->DoSave();
    case TModalResult::No:
        return true;
    default:
        return false;
    }
}

bool TEditor::IsOpen() const
{
    return fForm != nullptr;
}

void TEditor::CloseDocument()
{
    if (!fForm)
        return;
    // Sent before close() with the name the document had.
    emit fForm->closeRequested(fFileName);
    fForm->close();
}

QPoint TEditor::CaretPosition() const
{
    if (!fForm)
        return {-1, -1};
    int line = 0;
    int index = 0;
    fForm->SynEditor->getCursorPosition(&line, &index);
    // QScintilla counts line and index from 0, while the result is 1-based with column in x and
    // line in y: (0, 0) gives (1, 1).
    return {index + 1, line + 1};
}

void TEditor::SetCaretPosition(int column, int line)
{
    if (!fForm)
        return;
    QsciScintilla *control = fForm->SynEditor;
    const int lastLine = qMax(0, control->lines() - 1);
    const int l = qBound(0, line - 1, lastLine);
    const int length = int(withoutBreak(control->text(l)).size());
    control->setCursorPosition(l, qBound(0, column - 1, length));
    fForm->revealCaret();
}

QString TEditor::InsertModeText() const
{
    if (!fForm)
        return QString();
    if (fForm->SynEditor->isReadOnly())
        return QStringLiteral("Read Only");
    return fForm->SynEditor->overwriteMode() ? QStringLiteral("Overwrite")
                                             : QStringLiteral("Insert");
}

// Not const: an untitled document takes a pool number on its first call and keeps it until
// released, so later calls give the same "UntitledN".
QString TEditor::Title()
{
    if (!fFileName.isEmpty())
        return QFileInfo(fFileName).fileName();
    if (fUntitledNumber < 0)
        fUntitledNumber = untitledPool().GetUntitledNumber();
    return QStringLiteral("Untitled") + QString::number(fUntitledNumber);
}

bool TEditor::IsModified() const
{
    return fForm && fForm->SynEditor->isModified();
}

void TEditor::LoadFile(const QString &path)
{
    assignFileName(path);
    if (fForm) {
        QsciScintilla *control = fForm->SynEditor;
        // assignFileName came first, so a changed path has already given back any untitled number.
        // A failed read has already shown its message.
        if (path.isEmpty() || !QFileInfo::exists(path) || !readInto(path)) {
            // A new text gets this desktop's line breaks; files that exist keep theirs.
            control->clear();
            fLineBreak = QStringLiteral("\n");
            control->setEolMode(QsciScintilla::EolUnix);
        }
        // Whatever was loaded becomes the save point, with no undo history and the caret at the
        // start.
        control->setModified(false);
        control->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        control->setCursorPosition(0, 0);
        // Highlighting, completion and checks follow a name; an untitled text borrows one.
        const QString extension =
            fFileName.isEmpty() && untitledExtension ? untitledExtension() : QString();
        fForm->setHighlighterFor(extension.isEmpty() ? fFileName : Title() + extension);
    }
    refreshCaption();
}

bool TEditor::SaveAs()
{
    if (!fForm)
        return true;
    // An untitled document proposes its "UntitledN" title, which has no slash, so the dialog picks
    // the folder.
    const QString proposed = fFileName.isEmpty() ? Title() : fFileName;
    QString name = proposed;
    // Cancel returns false with name, caption and highlighter unchanged.
    if (!GetSaveFileName(name, THighlighterKind(fForm->highlighterKind())))
        return false;
    // Name, caption and highlighter follow the chosen path even when the write below fails.
    assignFileName(QFileInfo(name).absoluteFilePath());
    refreshCaption();
    fForm->setHighlighterFor(fFileName);
    const bool written = writeFile();
    emit fForm->edited();
    return written;
}

QString TEditor::BookmarksText() const
{
    if (!fForm)
        return QString();
    // Each bookmark whose y is above 0 is written as "n,x,y", joined by ";": bookmark 1 at (4, 10)
    // and bookmark 3 at (1, 2) give "1,4,10;3,1,2".
    QStringList entries;
    for (int n = 0; n < TEditorForm::BookmarkCount; ++n) {
        const QPoint at = fForm->bookmark(n);
        if (at.y() > 0)
            entries.append(QStringLiteral("%1,%2,%3").arg(n).arg(at.x()).arg(at.y()));
    }
    return entries.join(QLatin1Char(';'));
}

void TEditor::ApplyBookmarksText(const QString &text)
{
    if (!fForm)
        return;
    const QStringList entries = text.split(QLatin1Char(';'));
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(','));
        // Missing or non-numeric fields stay -1 and skip their entry, so an empty text changes
        // nothing. Fields after the third are ignored, and a y of 0 is accepted here although
        // BookmarksText never writes one.
        int values[3] = {-1, -1, -1};
        for (int i = 0; i < 3 && i < parts.size(); ++i) {
            bool ok = false;
            const int v = parts.at(i).trimmed().toInt(&ok);
            values[i] = ok ? v : -1;
        }
        if (values[0] < 0 || values[1] < 0 || values[2] < 0)
            continue;
        fForm->setBookmark(values[0], values[1], values[2]);
    }
}

QsciScintilla *TEditor::EditorControl() const
{
    return fForm ? fForm->SynEditor : nullptr;
}

bool TEditor::ConvertEncoding(TSynEncoding encoding, int codePage)
{
    if (!fForm)
        return true;
    QsciScintilla *control = fForm->SynEditor;
    QString converted;
    // Three outcomes: Refused changes nothing, Converted replaces the text, and any other result
    // changes only the encoding.
    const TConversionResult result = convertEncodingText(wholeText(control), seEncoding, encoding,
                                                         codePage, ansiCodePage, converted);
    if (result == TConversionResult::Refused) {
        MyMessageDlg(
            QStringLiteral("The text cannot be converted with code page %1. It is left as it was.")
                .arg(codePage),
            TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }
    // A converted text is taken anew, as when it is read: its breaks are CR LF now.
    const bool textConverted = result == TConversionResult::Converted;
    const QString lineBreak = textConverted ? QStringLiteral("\r\n") : fLineBreak;
    // The token is the index of the record pushed next. The shown code only ever appends records,
    // so each index stays tied to its change.
    const int token = int(fEncodingChanges.size());
    fEncodingChanges.push_back({seEncoding, encoding, fLineBreak, lineBreak});
    // The new text, the marker edit and the container action make one undo step, so a single undo
    // restores the text and, through encodingChangeReplayed, the encoding and line break.
    control->beginUndoAction();
    if (textConverted) {
        const QByteArray utf8 = converted.toUtf8();
        control->SendScintilla(QsciScintilla::SCI_CLEARALL);
        control->SendScintilla(QsciScintilla::SCI_APPENDTEXT,
                               static_cast<unsigned long>(utf8.size()), utf8.constData());
    } else {
        // The new encoding is a change to save even when the text stays: a character put in
        // and taken out again takes the document off its save point, which the undo action
        // alone does without telling.
        control->SendScintilla(QsciScintilla::SCI_INSERTTEXT, 0UL, " ");
        control->SendScintilla(QsciScintilla::SCI_DELETERANGE, 0UL, 1L);
    }
    control->SendScintilla(QsciScintilla::SCI_ADDUNDOACTION, token, 0L);
    control->endUndoAction();
    // Applies the forward step now; later undo and redo reapply it from the record.
    setEncodingAndBreak(encoding, lineBreak);
    // Refreshes the cached modified and read-only flags after the edit.
    modificationChanged();
    return true;
}

void TEditor::encodingChangeReplayed(int token, bool undone)
{
    // Tokens outside the records are ignored. A notification without the undo flag counts as a
    // redo and applies the after values.
    if (token < 0 || token >= int(fEncodingChanges.size()))
        return;
    const TEncodingChange &change = fEncodingChanges[std::size_t(token)];
    if (undone)
        setEncodingAndBreak(change.before, change.breakBefore);
    else
        setEncodingAndBreak(change.after, change.breakAfter);
}

void TEditor::setEncodingAndBreak(TSynEncoding encoding, const QString &lineBreak)
{
    seEncoding = encoding;
    fLineBreak = lineBreak;
    // "\n" selects Unix, "\r" Mac, and any other break, CR LF included, Windows.
    if (fForm)
        fForm->SynEditor->setEolMode(lineBreak == QLatin1String("\n") ? QsciScintilla::EolUnix
                                     : lineBreak == QLatin1String("\r")
                                         ? QsciScintilla::EolMac
                                         : QsciScintilla::EolWindows);
}

void TEditor::CheckOutsideChange()
{
    if (!fForm || fFileName.isEmpty())
        return;
    const qint64 age = fileAge(fFileName);
    // -1 for a missing or unreadable file asks nothing; only a stamp newer than the stored one
    // asks.
    if (age < 0 || age <= fFileAge)
        return;
    fFileAge = age; // before asking: a tick during the question must not ask again
    const TModalResult answer =
        MyMessageDlg(QStringLiteral("The file \"") + fFileName +
                         QStringLiteral("\" has been modified outside of this application.\r"
                                        "Do you want to reload it?"),
                     TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo);
    if (answer == TModalResult::Yes && fForm) {
        const QPoint caret = CaretPosition();
        // The caret is kept in 1-based form and restored, clamped, in the reloaded text. A failed
        // read keeps the current text after its message.
        if (readInto(fFileName)) {
            fForm->SynEditor->setModified(false);
            SetCaretPosition(caret.x(), caret.y());
        }
    }
    // Taken again after the question, so a change made while it was open counts as seen.
    const qint64 now = fileAge(fFileName);
    if (now >= 0)
        fFileAge = now;
}

// --- state ---

void TEditor::textChanged()
{
    if (!fForm)
        return;
    QsciScintilla *control = fForm->SynEditor;
    // Empty means that every line is empty apart from its break. The scan runs from the last line
    // up and stops at the first with text; spaces count as text.
    fIsEmpty = true;
    for (int line = control->lines() - 1; line >= 0; --line) {
        if (!withoutBreak(control->text(line)).isEmpty()) {
            fIsEmpty = false;
            break;
        }
    }
}

void TEditor::selectionOrStateChanged()
{
    if (!fForm)
        return;
    fHasSelection = fForm->SynEditor->hasSelectedText();
    fIsReadOnly = fForm->SynEditor->isReadOnly();
}

void TEditor::modificationChanged()
{
    if (!fForm)
        return;
    fModified = fForm->SynEditor->isModified();
    fIsReadOnly = fForm->SynEditor->isReadOnly();
}

void TEditor::formClosed()
{
    // A later Title() call would take a fresh number.
    releaseUntitledNumber();
}

void TEditor::refreshCaption()
{
    if (fForm)
        emit fForm->captionChanged(Title(), fFileName);
}

bool TEditor::writeFile()
{
    if (!fForm)
        return false;
    // The whole text is written with the stored encoding, BOM, line break and final-break flag. On
    // failure the message is shown and the document stays modified.
    TTextFileContent content;
    content.text = wholeText(fForm->SynEditor);
    content.encoding = seEncoding;
    content.withBom = BOM;
    content.lineBreak = fLineBreak;
    content.finalLineBreak = fFinalLineBreak;
    QString error;
    if (!writeTextFile(fFileName, ansiCodePage, content, &error)) {
        MyMessageDlg(error, TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }
    // Save point and file stamp are updated only after a successful write.
    fForm->SynEditor->setModified(false);
    storeFileAge();
    return true;
}

// --- private ---

void TEditor::assignFileName(const QString &path)
{
    // The same path does nothing, so LoadFile with an empty path on an untitled editor keeps its
    // number.
    if (path == fFileName)
        return;
    fFileName = path;
    releaseUntitledNumber();
    const QString suffix = QFileInfo(path).suffix();
    // The extension keeps its dot: "dir/b.txt" gives ".txt", and a name without a suffix gives
    // empty text.
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    if (ext != FileExt)
        FileExt = ext; // the syntax checker follows the extension once checkers exist
}

void TEditor::releaseUntitledNumber()
{
    if (fUntitledNumber >= 0)
        untitledPool().ReleaseUntitledNumber(fUntitledNumber);
    // -1 means no number is held.
    fUntitledNumber = -1;
}

// Needs fForm: it writes into the form's control without testing for it.
bool TEditor::readInto(const QString &path)
{
    TTextFileContent content;
    QString error;
    // On failure BOM, break flags and text are left as they were.
    if (!readTextFile(path, ansiCodePage, content, &error)) {
        MyMessageDlg(error, TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }
    BOM = content.withBom;
    fFinalLineBreak = content.finalLineBreak;
    setEncodingAndBreak(content.encoding, content.lineBreak);
    QsciScintilla *control = fForm->SynEditor;
    // Through the byte interface: a text may hold NUL characters (a binary file).
    const QByteArray utf8 = content.text.toUtf8();
    control->SendScintilla(QsciScintilla::SCI_CLEARALL);
    control->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()),
                           utf8.constData());
    // Loading is not undoable.
    control->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    storeFileAge();
    return true;
}

void TEditor::storeFileAge()
{
    // A failed lookup keeps the old stamp.
    const qint64 age = fileAge(fFileName);
    if (age >= 0)
        fFileAge = age;
}

qint64 TEditor::fileAge(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isReadable())
        return -1;
    // Seconds since the epoch halved, so stamps move in two-second steps: 100 and 101 both give 50
    // and 102 gives 51, and a change within the same step is not seen as newer.
    return info.lastModified().toSecsSinceEpoch() / 2;
}
