#pragma once

#include "editor/textdocumentfile.h"

#include <QPoint>
#include <QString>

class QsciScintilla;
class TEditorForm;

// A document as the rest of the program sees it. Operations on a document whose form is gone
// do nothing and give the answers noted.
class IEditor
{
public:
    virtual ~IEditor() = default;
    virtual void Activate() = 0;
    virtual bool QuerySave() = 0; // true without form
    virtual bool IsOpen() const = 0;
    virtual void CloseDocument() = 0;
    virtual QPoint CaretPosition() const = 0; // x = column, y = line, 1-based; (-1, -1)
    virtual void SetCaretPosition(int column, int line) = 0;
    virtual QString InsertModeText() const = 0;
    virtual QString FileName() const = 0;
    virtual QString Title() = 0;
    virtual bool IsModified() const = 0;
    virtual TSynEncoding Encoding() const = 0;
    virtual void LoadFile(const QString &path) = 0;
    virtual bool SaveAs() = 0; // true without form
    virtual QString BookmarksText() const = 0;
    virtual void ApplyBookmarksText(const QString &text) = 0;
    virtual QsciScintilla *EditorControl() const = 0;
    // Changes the document's encoding with code page codePage (0: the ANSI code page) as the
    // code page commands do; false, after saying so, when that code page cannot convert the
    // text (nothing changes then).
    virtual bool ConvertEncoding(TSynEncoding encoding, int codePage) = 0;
    virtual TEditorForm *HostForm() const = 0;
    virtual void CheckOutsideChange() = 0;
};
