#pragma once

#include <QString>

// Opens a file the way the File menu does: a document in an editor (or a project).
class IDocumentOpener
{
public:
    virtual ~IDocumentOpener() = default;
    virtual void DoOpenFile(const QString &fileName) = 0;
};
