#pragma once

#include "editor/editcommands.h"
#include "editor/editorform.h"
#include "editor/editorinterface.h"
#include "editor/filecommands.h"
#include "editor/searchcommands.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// One document: a file (or an untitled text) shown by its TEditorForm. The workspace's list
// and current-document pointers hold it by shared pointer; it outlives its form, and once the
// form is gone every operation gives its without-form answer.
class TEditor final : public IEditor,
                      public IEditCommands,
                      public IFileCommands,
                      public ISearchCommands
{
public:
    explicit TEditor(TEditorForm *form);
    ~TEditor() override;

    // The system's 8-bit code page that ANSI files are read and written in.
    static int ansiCodePage;
    // Opens the search or replace dialog for a document (none until those dialogs exist).
    static std::function<void(TEditor &, bool replace, int direction)> searchRequest;
    // The extension (".lua", ".py") whose language a new untitled text gets until it is saved
    // under a name: the current firmware's. Empty: plain text.
    static std::function<QString()> untitledExtension;

    // IEditor
    void Activate() override;
    bool QuerySave() override;
    bool IsOpen() const override;
    void CloseDocument() override;
    QPoint CaretPosition() const override;
    void SetCaretPosition(int column, int line) override;
    QString InsertModeText() const override;
    QString FileName() const override { return fFileName; }
    QString Title() override;
    bool IsModified() const override;
    TSynEncoding Encoding() const override { return seEncoding; }
    void LoadFile(const QString &path) override;
    bool SaveAs() override;
    QString BookmarksText() const override;
    void ApplyBookmarksText(const QString &text) override;
    QsciScintilla *EditorControl() const override;
    TEditorForm *HostForm() const override { return fForm; }
    bool ConvertEncoding(TSynEncoding encoding, int codePage) override;
    void CheckOutsideChange() override;

    // IEditCommands
    bool CopyEnabled() const override;
    bool CutEnabled() const override;
    bool DeleteEnabled() const override;
    bool PasteEnabled() const override;
    bool RedoEnabled() const override;
    bool SelectAllEnabled() const override;
    bool UndoEnabled() const override;
    bool IndentEnabled() const override;
    void ExecuteCopy() override;
    void ExecuteCut() override;
    void ExecuteDelete() override;
    void ExecutePaste() override;
    void ExecuteRedo() override;
    void ExecuteSelectAll() override;
    void ExecuteUndo() override;
    void ExecuteBlockIndent() override;
    void ExecuteBlockUnindent() override;
    void ExecuteGotoLine() override;

    // IFileCommands
    bool CloseEnabled() const override;
    bool PrintEnabled() const override { return true; }
    bool SaveEnabled() const override;
    bool SaveAsEnabled() const override;
    void ExecuteClose() override { CloseDocument(); }
    void ExecutePrint() override {}
    bool ExecuteSave() override;
    bool ExecuteSaveAs() override { return SaveAs(); }

    // ISearchCommands
    bool FindEnabled() const override;
    bool FindNextEnabled() const override { return FindEnabled(); }
    bool FindPreviousEnabled() const override { return FindEnabled(); }
    bool ReplaceEnabled() const override;
    void ExecuteFind() override;
    void ExecuteFindNext() override;
    void ExecuteFindPrevious() override;
    void ExecuteReplace() override;

    // Used by the form.
    bool writeFile(); // writes the text to the file name; shows the error on failure
    void textChanged();
    void selectionOrStateChanged();
    void modificationChanged();
    void formClosed(); // the form's close went through: give back what the document holds
    void formGone() { fForm = nullptr; }
    void refreshCaption();
    bool holdsUntitledNumber() const { return fUntitledNumber >= 0; }

    bool BOM = false;
    int LastLineNumber = 1;
    QString FileExt;

private:
    void assignFileName(const QString &path);
    void releaseUntitledNumber();
    bool readInto(const QString &path); // false after showing a read error
    void storeFileAge();
    static qint64 fileAge(const QString &path); // -1 when unreadable
    // An encoding change is one undo step with the text it converted: Undo and Redo bring
    // back the encoding and line-break style that went with the text.
    struct TEncodingChange {
        TSynEncoding before;
        TSynEncoding after;
        QString breakBefore;
        QString breakAfter;
    };
    void setEncodingAndBreak(TSynEncoding encoding, const QString &lineBreak);
    void encodingChangeReplayed(int token, bool undone);

    QString fFileName;
    qint64 fFileAge = 0; // seconds / 2 since the epoch, local time
    QPointer<TEditorForm> fForm;
    bool fHasSelection = false;
    bool fIsEmpty = true;
    bool fIsReadOnly = false;
    bool fModified = false;
    int fUntitledNumber = -1;
    TSynEncoding seEncoding = seUTF8;
    QString fLineBreak = QStringLiteral("\n");
    bool fFinalLineBreak = false;
    std::vector<TEncodingChange> fEncodingChanges; // by the token of their undo action
    QMetaObject::Connection fUndoWatch;
};
