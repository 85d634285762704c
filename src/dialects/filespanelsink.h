#pragma once

#include <QString>
#include <QStringList>

// The device files panel as the dialects see it: they fill it with the entries of the board
// folder it shows.
class IFilesPanelSink
{
public:
    virtual ~IFilesPanelSink() = default;
    virtual bool isPanelVisible() const = 0;
    virtual void clearFiles() = 0;
    virtual void addFile(const QString &name, qint64 size) = 0;
    virtual void addFolder(const QString &name, qint64 size) = 0;
    // The board folder the panel shows, as a path below the root ("" the root itself).
    virtual QString currentFolder() const = 0;
    // Shows what was added since clearFiles.
    virtual void loadView() = 0;
    virtual QStringList getSelectedFiles() const = 0;
    virtual QString getActiveFile() const = 0;
    virtual void setSelectedFiles(const QStringList &names) = 0;
    virtual void setActiveFile(const QString &name) = 0;
    // Asks the panel to reload the board's list after ms milliseconds.
    virtual void reloadListAfter(int ms) = 0;
};
