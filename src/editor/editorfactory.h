#pragma once

#include "editor/editorfactoryinterface.h"

#include <QList>

class TEditor;

// The workspace's one factory: document i of its list is the document of tab i.
class TEditorFactory final : public IEditorFactory
{
public:
    bool QuerySaveAll() override;
    void CloseAllDocuments() override;
    std::shared_ptr<IEditor> CreateInTab(QTabWidget *pages) override;
    int EditorCount() const override { return int(fEditors.size()); }
    std::shared_ptr<IEditor> EditorAt(int index) const override;
    void DetachEditor(const IEditor *editor) override;

    std::shared_ptr<TEditor> editorAt(int index) const;

private:
    QList<std::shared_ptr<TEditor>> fEditors;
};
