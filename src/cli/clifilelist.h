#pragma once

#include "dialects/filespanelsink.h"

#include <QList>
#include <QPair>

// Takes the board's file list where the window has its files panel; never visible.
class TCliFileList final : public IFilesPanelSink
{
public:
    using TEntry = QPair<QString, qint64>;

    // The files of the last complete list, sorted by name.
    QList<TEntry> files() const;
    bool contains(const QString &name) const;

    bool isPanelVisible() const override { return false; }
    void clearFiles() override;
    void addFile(const QString &name, qint64 size) override;
    void loadView() override;
    QStringList getSelectedFiles() const override { return fSelected; }
    QString getActiveFile() const override { return fActive; }
    void setSelectedFiles(const QStringList &names) override { fSelected = names; }
    void setActiveFile(const QString &name) override { fActive = name; }
    void reloadListAfter(int) override {}

private:
    QList<TEntry> fAdded;
    QList<TEntry> fLoaded;
    QStringList fSelected;
    QString fActive;
};
