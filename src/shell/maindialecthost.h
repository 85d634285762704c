#pragma once

#include "common/ansicodepage.h"
#include "dialects/dialecthost.h"

#include <functional>

class TIniFile;

// What the main window gives the dialects: its link, its output log and progress window, and
// the upload switches read at start-up, the files panel and whether an editor is open.
class TMainDialectHost final : public IDialectHost
{
public:
    TMainDialectHost(IOutputLog &log, IProgress &progress);

    // Reads "AnsiCodePage".
    void readSettings(const TIniFile &settings);
    // The upload switches, as the settings file holds them.
    void setUploadOptions(const TUploadOptions &options) { fUploadOptions = options; }
    // The link exists from start-up's serial step on; dialects come later.
    void setLink(TSerialCommunication *link) { fLink = link; }

    TSerialCommunication &link() override { return *fLink; }
    IOutputLog &log() override { return fLog; }
    IProgress &progress() override { return fProgress; }
    void setFilesPanel(IFilesPanelSink *panel) { fFilesPanel = panel; }
    std::function<bool()> editorOpen = [] { return false; };

    IFilesPanelSink *filesPanel() override { return fFilesPanel; }
    const TUploadOptions &uploadOptions() const override { return fUploadOptions; }
    bool hasCurrentEditor() const override { return editorOpen(); }
    int ansiCodePage() const override { return fAnsiCodePage; }

private:
    IOutputLog &fLog;
    IProgress &fProgress;
    TSerialCommunication *fLink = nullptr;
    IFilesPanelSink *fFilesPanel = nullptr;
    TUploadOptions fUploadOptions;
    int fAnsiCodePage = localeAnsiCodePage();
};
