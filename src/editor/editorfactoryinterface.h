#pragma once

#include <memory>

class IEditor;
class QTabWidget;

// Creates the documents and lists them in tab order.
class IEditorFactory
{
public:
    virtual ~IEditorFactory() = default;
    // Asks every document from the last to the first; false at the first refusal.
    virtual bool QuerySaveAll() = 0;
    virtual void CloseAllDocuments() = 0;
    virtual std::shared_ptr<IEditor> CreateInTab(QTabWidget *pages) = 0;
    virtual int EditorCount() const = 0;
    virtual std::shared_ptr<IEditor> EditorAt(int index) const = 0;
    virtual void DetachEditor(const IEditor *editor) = 0;
};
