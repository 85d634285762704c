/*
 * Gives a dialect a host whose log, progress window and files panel only record what they are
 * told, around a real serial link. TTestDialectHost owns the link, one of each recorder and the
 * upload options. Its IDialectHost accessors return those same members, so a test reads back
 * exactly what the dialect wrote. The constructor sends the link's incoming data into the
 * recording log. The panel copies its list into shownFiles only on loadView, so names() shows what
 * a dialect published, not what it merely added.
 */
#pragma once

#include "device/serialcommunication.h"
#include "dialects/dialecthost.h"
#include "dialects/filespanelsink.h"
#include "platform/progress.h"
#include "recordinglog.h"

#include <QList>
#include <QPair>

// A progress window that remembers what it was told.
class TRecordingProgress final : public IProgress
{
public:
    QStringList messages;
    int lastMax = 0;
    // Starts at -1 so a test can tell "UpdateProgress never called" apart from a call with 0.
    int lastValue = -1;
    bool shown = false;

    // The first number is ignored. shown turns false again only in Finish, so it tells whether a
    // window is still open.
    void ShowMessageMy(const QString &message, int, int max) override
    {
        messages.append(message);
        lastMax = max;
        shown = true;
    }
    void UpdateProgress(int value) override { lastValue = value; }
    void Finish() override { shown = false; }
};

// A files panel that keeps the list it was given; folders are named with a "/" at the end.
class TRecordingFilesPanel final : public IFilesPanelSink
{
public:
    QList<QPair<QString, qint64>> files;
    // Entries added after the last loadView are in files but not here.
    QList<QPair<QString, qint64>> shownFiles;
    QString folder;
    QStringList selected;
    QString active;
    // Each requested delay, in order of request; no reload ever happens.
    QList<int> reloads;

    // Reports the panel as visible in every case, so a dialect that checks first still fills it.
    bool isPanelVisible() const override { return true; }
    void clearFiles() override { files.clear(); }
    void addFile(const QString &name, qint64 size) override { files.append({name, size}); }
    void addFolder(const QString &name, qint64 size) override
    {
        files.append({name + QLatin1Char('/'), size});
    }
    QString currentFolder() const override { return folder; }
    void loadView() override { shownFiles = files; }
    QStringList getSelectedFiles() const override { return selected; }
    QString getActiveFile() const override { return active; }
    void setSelectedFiles(const QStringList &names) override { selected = names; }
    void setActiveFile(const QString &name) override { active = name; }
    void reloadListAfter(int ms) override { reloads.append(ms); }

    // Sorting makes a comparison independent of the order in which a dialect added entries;
    // folders keep their trailing "/".
    QStringList names() const
    {
        QStringList result;
        for (const auto &file : shownFiles)
            result.append(file.first);
        result.sort();
        return result;
    }
};

// Everything a dialect needs, recorded, around a real link.
class TTestDialectHost final : public IDialectHost
{
public:
    TSerialCommunication serial;
    TRecordingLog recordedLog;
    TRecordingProgress recordedProgress;
    TRecordingFilesPanel panel;
    TUploadOptions options;
    bool editorOpen = true;

    // The log is attached once here and stays attached for the host's lifetime.
    TTestDialectHost() { serial.setIncomingLog(&recordedLog); }

    TSerialCommunication &link() override { return serial; }
    IOutputLog &log() override { return recordedLog; }
    IProgress &progress() override { return recordedProgress; }
    IFilesPanelSink *filesPanel() override { return &panel; }
    const TUploadOptions &uploadOptions() const override { return options; }
    bool hasCurrentEditor() const override { return editorOpen; }
    int ansiCodePage() const override { return 1252; }
};
