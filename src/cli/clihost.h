#pragma once

#include "clifilelist.h"
#include "clilog.h"
#include "cliprogress.h"
#include "device/serialcommunication.h"
#include "dialects/dialecthost.h"

// The program around the dialects in the command-line tool: the link, a log and progress that
// stay quiet unless verbose, and a file list in place of the files panel. Uploads wait for the
// prompt after each line and keep their conversation out of the log.
class TCliHost final : public IDialectHost
{
public:
    TCliHost(int ansiCodePage, bool verbose);

    TSerialCommunication &link() override { return fLink; }
    IOutputLog &log() override { return fLog; }
    IProgress &progress() override { return fProgress; }
    IFilesPanelSink *filesPanel() override { return &fFiles; }
    const TUploadOptions &uploadOptions() const override { return fUploadOptions; }
    // Every upload of the tool names its file itself.
    bool hasCurrentEditor() const override { return true; }
    int ansiCodePage() const override { return fAnsiCodePage; }

    TCliLog &cliLog() { return fLog; }
    void setVerifyUploads(bool verify) { fUploadOptions.OnFileUpload_verify = verify; }
    TCliFileList &fileList() { return fFiles; }

private:
    int fAnsiCodePage;
    TCliLog fLog;
    TCliProgress fProgress;
    TCliFileList fFiles;
    TUploadOptions fUploadOptions;
    TSerialCommunication fLink;
};
