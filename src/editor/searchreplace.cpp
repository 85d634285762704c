/*
 * Drives the search and replace dialogs and the searches they start. ShowSearchReplaceDialog
 * builds a fresh dialog from the options and the history files; its OK reaches doSearchNow, which
 * stores options and histories and calls DoSearchReplaceText. That call finds the first match
 * through findFirst and, for a replace, lets replaceFound walk the further matches with a
 * confirmation each. The options are shared with Find Next and Find Previous, which come through
 * request and set repeat so they continue from the caret. fDialog is a QPointer, so a dialog
 * deleted elsewhere reads as null.
 */
#include "searchreplace.h"

#include "editor/confirmplacement.h"
#include "editor/confirmreplacedialog.h"
#include "editor/editor.h"
#include "editor/textreplacedialog.h"
#include "platform/messages.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace
{

long position(QsciScintilla &editor, int message)
{
    return editor.SendScintilla(message);
}

QPoint screenPointOf(QsciScintilla &editor, long pos)
{
    const int x = int(editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    return editor.viewport()->mapToGlobal(QPoint(x, y));
}

int lineHeight(QsciScintilla &editor)
{
    return int(editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
}

bool selectionHasLineBreak(QsciScintilla &editor)
{
    const QString selected = editor.selectedText();
    return selected.contains(QLatin1Char('\n')) || selected.contains(QLatin1Char('\r'));
}

} // namespace

TSearchReplace::TSearchReplace(QWidget &mainWindow, std::function<QsciScintilla *()> lastSynEdit,
                               const QString &userFolder)
    : QObject(&mainWindow), fMainWindow(mainWindow), fLastSynEdit(std::move(lastSynEdit)),
      fUserFolder(userFolder), fSearchHistory(historyPath(SearchHistoryFile)),
      fReplaceSearchHistory(historyPath(ReplaceSearchHistoryFile)),
      fReplaceHistory(historyPath(ReplaceHistoryFile))
{
}

TSearchReplace::~TSearchReplace()
{
    // fDialog is null once the dialog is gone, and deleting null does nothing.
    delete fDialog.data();
}

TTextSearchDialog *TSearchReplace::srchDLG() const
{
    return fDialog;
}

QString TSearchReplace::historyPath(const char *file) const
{
    return fUserFolder + QLatin1String(file);
}

void TSearchReplace::request(bool replace, int direction)
{
    // Only direction 0 with replace opens the replace dialog: request(true, 1) with a search text
    // is a plain Find Next. Direction -1 always searches backwards; direction 1 follows the stored
    // backwards option.
    if (direction == 0 || options.searchText.isEmpty())
        ShowSearchReplaceDialog(replace && direction == 0);
    else
        DoSearchReplaceText(false, direction < 0 || options.backwards, true);
}

void TSearchReplace::ShowSearchReplaceDialog(bool replace)
{
    QsciScintilla *editor = fLastSynEdit();
    if (!editor)
        return;
    // The flag outlives the dialog: doSearchNow passes it on as the replace request.
    isReplaceFialog = replace;
    // Deleting the old dialog first keeps at most one open; the histories are then reloaded from
    // their files each time.
    delete fDialog.data();

    TTextReplaceDialog *replaceDialog = nullptr;
    TTextSearchDialog *dialog = nullptr;
    if (replace) {
        replaceDialog = new TTextReplaceDialog(&fMainWindow);
        dialog = replaceDialog;
        fReplaceSearchHistory.load(TEditor::ansiCodePage);
        fReplaceHistory.load(TEditor::ansiCodePage);
        dialog->setSearchHistory(fReplaceSearchHistory.items);
        replaceDialog->setReplaceHistory(fReplaceHistory.items);
    } else {
        dialog = new TTextSearchDialog(&fMainWindow);
        fSearchHistory.load(TEditor::ansiCodePage);
        dialog->setSearchHistory(fSearchHistory.items);
    }
    fDialog = dialog;

    // Only a replace works inside a selection, and only one of several lines.
    options.selectionOnly =
        replace &&
        ((editor->hasSelectedText() && selectionHasLineBreak(*editor)) || options.selectionOnly);
    // selectionOnly may just have changed, and it is one of the options the settings file keeps.
    emit optionsChanged();
    dialog->setBackwards(options.backwards);
    dialog->cbSearchCaseSensitive->setChecked(options.caseSensitive);
    dialog->cbSearchFromCursor->setChecked(options.fromCaret);
    dialog->cbSearchSelectedOnly->setChecked(options.selectionOnly);
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    const QString word = editor->wordAtLineIndex(line, index);
    // The word at the caret wins over the last search text; a selection within one line, set
    // below, wins over both.
    dialog->setSearchText(word.isEmpty() ? options.searchText : word);
    if (replaceDialog)
        replaceDialog->setReplaceText(options.replaceText);
    dialog->cbSearchWholeWords->setChecked(options.wholeWords);
    if (editor->hasSelectedText() && !selectionHasLineBreak(*editor))
        dialog->setSearchText(editor->selectedText());

    // Find Next and Find Previous (F3, Shift+F3) work while the dialog has the focus too.
    for (QAction *action : fMainWindow.actions()) {
        for (const QKeySequence &key : action->shortcuts()) {
            if (key == QKeySequence(Qt::Key_F3) || key == QKeySequence(Qt::SHIFT | Qt::Key_F3))
                dialog->addAction(action);
        }
    }
    // The connections go to the new dialog only; the deleted one took its connections with it.
    connect(dialog, &TTextSearchDialog::okClicked, this, &TSearchReplace::doSearchNow);
    connect(dialog, &TTextSearchDialog::OnSerachFormClose, this, &TSearchReplace::doCloseSearchNow);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->cbSearchText->setFocus();
}

void TSearchReplace::doSearchNow()
{
    TTextSearchDialog *dialog = fDialog;
    if (!dialog)
        return;
    // The options are copied before the histories so that a search started from here uses what the
    // dialog shows.
    options.backwards = dialog->backwards();
    options.caseSensitive = dialog->cbSearchCaseSensitive->isChecked();
    options.fromCaret = dialog->cbSearchFromCursor->isChecked();
    options.selectionOnly = dialog->cbSearchSelectedOnly->isChecked();
    options.wholeWords = dialog->cbSearchWholeWords->isChecked();
    options.searchText = dialog->searchText();
    emit optionsChanged();

    if (auto *replaceDialog = qobject_cast<TTextReplaceDialog *>(dialog)) {
        options.replaceText = replaceDialog->replaceText();
        fReplaceHistory.add(options.replaceText);
        fReplaceSearchHistory.add(options.searchText);
        fReplaceSearchHistory.save(TEditor::ansiCodePage);
        fReplaceHistory.save(TEditor::ansiCodePage);
    } else {
        fSearchHistory.add(options.searchText);
        fSearchHistory.save(TEditor::ansiCodePage);
        // The search dialog stays open, so its list shows the new entry at once; the replace
        // dialog is closed by the replace that follows.
        dialog->setSearchHistory(fSearchHistory.items);
    }
    // The first search from the dialog starts at the caret only when asked; after it,
    // continueFromCaret stays true until the next OK.
    options.continueFromCaret = options.fromCaret;
    if (!options.searchText.isEmpty()) {
        DoSearchReplaceText(isReplaceFialog, options.backwards);
        options.continueFromCaret = true; // Find Next and Find Previous go on from the caret
    }
}

void TSearchReplace::doCloseSearchNow()
{
    fDialog = nullptr;
}

bool TSearchReplace::findFirst(QsciScintilla &editor, bool backwards, bool repeat)
{
    const QString &text = options.searchText;
    // A repeat goes on from the caret: its selection is the last match (or replacement), which
    // would only be found again.
    if (options.selectionOnly && !repeat && editor.hasSelectedText())
        return editor.findFirstInSelection(text, false, options.caseSensitive, options.wholeWords,
                                           !backwards);
    // Where the search starts: a repeat backwards starts at the selection start and forwards at
    // the caret, so the current match is stepped over. A fresh search backwards starts at the
    // document's end (position of SCI_GETLENGTH) and forwards at 0.
    long start = 0;
    if (options.continueFromCaret)
        start = position(editor, backwards ? QsciScintilla::SCI_GETSELECTIONSTART
                                           : QsciScintilla::SCI_GETCURRENTPOS);
    else if (backwards)
        start = position(editor, QsciScintilla::SCI_GETLENGTH);
    int line = 0;
    int index = 0;
    // findFirst wants a line and index, so the byte position is converted first.
    editor.lineIndexFromPosition(int(start), &line, &index);
    return editor.findFirst(text, false, options.caseSensitive, options.wholeWords, false,
                            !backwards, line, index);
}

int TSearchReplace::replaceFound(QsciScintilla &editor)
{
    int replaced = 0;
    bool replaceAll = false;
    // findFirst already found the first match, so the loop starts with found true and asks
    // findNext only after each one.
    for (bool found = true; found; found = editor.findNext()) {
        // With equal texts every match is skipped, so nothing is counted and the result is 0.
        if (options.searchText == options.replaceText)
            continue; // nothing would change: not worth a question
        if (!replaceAll) {
            // The confirmation dialog is made on the first question and dropped at the end of
            // DoSearchReplaceText.
            if (!fConfirmation)
                fConfirmation = std::make_unique<TConfirmReplaceDialog>(&fMainWindow);
            const long start = position(editor, QsciScintilla::SCI_GETSELECTIONSTART);
            const QRect documentArea(editor.mapToGlobal(QPoint(0, 0)), editor.size());
            // The question is placed from the match start's screen point and the line height,
            // inside the editor's area on screen.
            const QPoint topLeft = confirmationPlacement(documentArea, screenPointOf(editor, start),
                                                         lineHeight(editor), fConfirmation->size());
            const auto answer =
                fConfirmation->ask(options.searchText, options.replaceText, topLeft);
            if (answer == TConfirmReplaceDialog::Cancel)
                break;
            if (answer == TConfirmReplaceDialog::No)
                continue;
            // After Yes to all the loop replaces the remaining matches without asking.
            replaceAll = answer == TConfirmReplaceDialog::YesToAll;
        }
        editor.replace(options.replaceText);
        ++replaced;
    }
    return replaced;
}

void TSearchReplace::DoSearchReplaceText(bool replace, bool backwards, bool repeat)
{
    // A replace closes the dialog before searching. fDialog is cleared and the dialog disconnected
    // first, so its close reaches no slot here and the moving below is skipped.
    if (replace && fDialog) {
        TTextSearchDialog *dialog = fDialog;
        fDialog = nullptr;
        dialog->disconnect(this);
        dialog->close();
    }
    QsciScintilla *editor = fLastSynEdit();
    if (!editor)
        return;
    bool found = findFirst(*editor, backwards, repeat);
    if (found && replace)
        found = replaceFound(*editor) > 0;
    if (!found) {
        QApplication::beep();
        MyMessageDlg(QStringLiteral("Search string \"%1\" not found").arg(options.searchText),
                     TMsgDlgType::Information, TMsgDlgButtons::OK);
        // Collapsing the selection at its start (backwards) or end (forwards) puts the caret where
        // the failed search began.
        const long collapseAt = position(*editor, backwards ? QsciScintilla::SCI_GETSELECTIONSTART
                                                            : QsciScintilla::SCI_GETSELECTIONEND);
        editor->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION,
                              static_cast<unsigned long>(collapseAt));
    }
    if (fDialog && !replace) {
        // Just below the found text, where it hides none of it.
        const QPoint caret =
            screenPointOf(*editor, position(*editor, QsciScintilla::SCI_GETCURRENTPOS));
        // The 10 pixels leave a gap between the caret's line and the dialog.
        fDialog->move(caret.x(), caret.y() + lineHeight(*editor) + 10);
    }
    fConfirmation.reset();
}
