#pragma once

#include "dialects/boardfilelist.h"
#include "dialects/filespanelsink.h"

#include <QList>

// Takes the board's file list where the window has its files panel; never visible. The folder
// listed is the one the tool names, never the panel's.
class TCliFileList final : public IFilesPanelSink
{
public:
    // The entries of the last complete list, sorted by name.
    QList<TBoardFileEntry> files() const;
    bool contains(const QString &name) const;
    // The entry called name in the last complete list.
    std::optional<TBoardFileEntry> entry(const QString &name) const;

    bool isPanelVisible() const override { return false; }
    void clearFiles() override;
    void addFile(const QString &name, qint64 size) override;
    void addFolder(const QString &name, qint64 size) override;
    QString currentFolder() const override { return QString(); }
    void loadView() override;
    QStringList getSelectedFiles() const override { return fSelected; }
    QString getActiveFile() const override { return fActive; }
    void setSelectedFiles(const QStringList &names) override { fSelected = names; }
    void setActiveFile(const QString &name) override { fActive = name; }
    void reloadListAfter(int) override {}

private:
    QList<TBoardFileEntry> fAdded;
    QList<TBoardFileEntry> fLoaded;
    QStringList fSelected;
    QString fActive;
};
