/*
 * Keeps the documents as shared pointers in tab order. CreateInTab appends each editor before its
 * tab is added. The form's destroyed signal calls DetachEditor, so entries leave the list as their
 * forms go.
 */
#include "editorfactory.h"

#include "editor/editor.h"
#include "editor/editorform.h"
#include "editor/editortabsheet.h"

#include <Qsci/qsciscintilla.h>

#include <QTabWidget>

bool TEditorFactory::QuerySaveAll()
{
    // The walk goes backwards and stops at the first refusal, so the documents after it have
    // already been asked.
    for (int i = EditorCount() - 1; i >= 0; --i) {
        if (!fEditors.at(i)->QuerySave())
            return false;
    }
    return true;
}

void TEditorFactory::CloseAllDocuments()
{
    // A refused question keeps that document; the walk goes on with the one before it.
    for (int i = EditorCount() - 1; i >= 0; --i) {
        // Closing can shrink the list while the walk runs, so i is checked against the current
        // count before use.
        if (i < EditorCount())
            fEditors.at(i)->CloseDocument();
    }
}

std::shared_ptr<IEditor> TEditorFactory::CreateInTab(QTabWidget *pages)
{
    auto *sheet = new TEditorTabSheet();
    TEditorForm *form = sheet->form();
    form->fKind = ekInTabsheet;
    std::shared_ptr<TEditor> editor = form->editor();
    // Listed before the tab exists: the tabs look documents up by their index.
    fEditors.append(editor);
    // The lambda keeps a raw pointer, not the shared pointer, so the connection does not keep the
    // editor alive; the pointer is only compared.
    QObject::connect(form, &QObject::destroyed, [this, raw = editor.get()] { DetachEditor(raw); });
    pages->addTab(sheet, QString());
    pages->setCurrentWidget(sheet);
    form->SynEditor->setFocus();
    return editor;
}

std::shared_ptr<IEditor> TEditorFactory::EditorAt(int index) const
{
    return editorAt(index);
}

std::shared_ptr<TEditor> TEditorFactory::editorAt(int index) const
{
    // An index out of range gives null.
    if (index < 0 || index >= EditorCount())
        return nullptr;
    return fEditors.at(index);
}

void TEditorFactory::DetachEditor(const IEditor *editor)
{
    for (int i = 0; i < EditorCount(); ++i) {
        // Matches by address; only the first match is removed, and no match leaves the list
        // unchanged.
        if (static_cast<const IEditor *>(fEditors.at(i).get()) == editor) {
            fEditors.removeAt(i);
            return;
        }
    }
}
