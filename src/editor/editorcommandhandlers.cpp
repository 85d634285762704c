/*
 * Every command here first checks fForm, which the QPointer clears when the form is destroyed, so
 * without a form each Enabled query answers false and each Execute does nothing; the four find and
 * replace commands are the exception and go to searchRequest regardless. The Enabled queries read
 * the flags the form's notifications keep (fHasSelection, fIsReadOnly, fIsEmpty, fModified) or ask
 * the Scintilla control directly. Most Execute methods pass straight to the control, while block
 * indent, go-to-line and save do work of their own.
 */
#include "editor.h"

#include "editor/editorform.h"
#include "platform/messages.h"

#include <Qsci/qsciscintilla.h>

// The editor's edit, file and search commands, as the window's menus and tool bars run them.
// --- IEditCommands ---

bool TEditor::CopyEnabled() const
{
    return fForm && fHasSelection;
}

bool TEditor::CutEnabled() const
{
    return fForm && fHasSelection && !fIsReadOnly;
}

bool TEditor::DeleteEnabled() const
{
    // Delete needs exactly what Cut needs: a selection in a document that is not read-only.
    return CutEnabled();
}

bool TEditor::PasteEnabled() const
{
    // SCI_CANPASTE gives the control's own answer on whether the text can take a paste, not
    // fIsReadOnly.
    return fForm && fForm->SynEditor->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0;
}

bool TEditor::RedoEnabled() const
{
    return fForm && fForm->SynEditor->isRedoAvailable();
}

bool TEditor::SelectAllEnabled() const
{
    return fForm != nullptr;
}

bool TEditor::UndoEnabled() const
{
    return fForm && fForm->SynEditor->isUndoAvailable();
}

bool TEditor::IndentEnabled() const
{
    // This asks the control for a selection rather than reading fHasSelection, and it does not
    // look at read-only.
    return fForm && fForm->SynEditor->hasSelectedText();
}

void TEditor::ExecuteCopy()
{
    if (fForm)
        fForm->SynEditor->copy();
}

void TEditor::ExecuteCut()
{
    if (fForm)
        fForm->SynEditor->cut();
}

void TEditor::ExecuteDelete()
{
    if (fForm)
        fForm->SynEditor->removeSelectedText();
}

void TEditor::ExecutePaste()
{
    if (fForm)
        fForm->SynEditor->paste();
}

void TEditor::ExecuteRedo()
{
    if (fForm)
        fForm->SynEditor->redo();
}

void TEditor::ExecuteSelectAll()
{
    if (fForm)
        fForm->SynEditor->selectAll();
}

void TEditor::ExecuteUndo()
{
    if (fForm)
        fForm->SynEditor->undo();
}

namespace
{

// Indents or unindents the selected lines by two spaces, whatever the control's tab settings.
void shiftSelectedLines(QsciScintilla *control, bool indent)
{
    // With no selection nothing shifts, and no empty undo step is recorded.
    if (!control->hasSelectedText())
        return;
    int lineFrom = 0;
    int indexFrom = 0;
    int lineTo = 0;
    int indexTo = 0;
    control->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    if (indexTo == 0 && lineTo > lineFrom)
        --lineTo; // a selection ending in column 1 leaves that line alone
    // The tab settings are saved here and restored at the end, so the two-space width holds only
    // for this shift.
    const bool useTabs = control->indentationsUseTabs();
    const int width = control->indentationWidth();
    control->setIndentationsUseTabs(false);
    control->setIndentationWidth(2);
    // One undo action wraps all the lines, so a single Undo takes back the whole block.
    control->beginUndoAction();
    for (int line = lineFrom; line <= lineTo; ++line) {
        if (indent)
            control->indent(line);
        else
            control->unindent(line);
    }
    control->endUndoAction();
    control->setIndentationWidth(width);
    control->setIndentationsUseTabs(useTabs);
}

} // namespace

void TEditor::ExecuteBlockIndent()
{
    if (fForm)
        shiftSelectedLines(fForm->SynEditor, true);
}

void TEditor::ExecuteBlockUnindent()
{
    if (fForm)
        shiftSelectedLines(fForm->SynEditor, false);
}

void TEditor::ExecuteGotoLine()
{
    if (!fForm)
        return;
    // The dialog starts with the number entered last time, which is 1 at first.
    QString value = QString::number(LastLineNumber);
    if (!MyInputQuery(QStringLiteral("Go to Line Number"), QStringLiteral("Enter Line Number"),
                      value, true))
        return;
    bool ok = false;
    int line = value.trimmed().toInt(&ok);
    if (!ok)
        line = 1;
    LastLineNumber = line;
    // The caret goes to column 1 of the line.
    SetCaretPosition(1, line);
}

// --- IFileCommands ---

bool TEditor::CloseEnabled() const
{
    return fForm != nullptr;
}

bool TEditor::SaveEnabled() const
{
    return fForm && fModified;
}

bool TEditor::SaveAsEnabled() const
{
    return fForm != nullptr;
}

bool TEditor::ExecuteSave()
{
    if (!fForm)
        return false;
    // The form performs the save, and its result is handed back to the caller.
    return fForm->DoSave();
}

// --- ISearchCommands ---

bool TEditor::FindEnabled() const
{
    // Find needs text to search. FindNext and FindPrevious use this same test.
    return fForm && !fIsEmpty;
}

bool TEditor::ReplaceEnabled() const
{
    return fForm && !fIsReadOnly && !fIsEmpty;
}

void TEditor::ExecuteFind()
{
    // Direction 0 means open the dialog, +1 find next, and -1 find previous. Nothing happens while
    // searchRequest is unset.
    if (searchRequest)
        searchRequest(*this, false, 0);
}

void TEditor::ExecuteFindNext()
{
    if (searchRequest)
        searchRequest(*this, false, 1);
}

void TEditor::ExecuteFindPrevious()
{
    if (searchRequest)
        searchRequest(*this, false, -1);
}

void TEditor::ExecuteReplace()
{
    if (searchRequest)
        searchRequest(*this, true, 0);
}
