#pragma once

class IFilesPanelSink;
class IOutputLog;
class IProgress;
class TSerialCommunication;

// Upload switches the user sets (settings "OnFileUpload_dontWait" and
// "OnFileUpload_hiddeConversation").
struct TUploadOptions {
    bool OnFileUpload_dontWait = false;
    bool OnFileUpload_hiddeConversation = true;
    // After each upload the board's digest of the stored file is compared with the local one.
    bool OnFileUpload_verify = true;
};

// What a dialect needs of the program around it: the link, the log, the progress window,
// the files panel and the upload switches. The main window and the command-line tool each
// provide one; messages go through MyMessageDlg.
class IDialectHost
{
public:
    virtual ~IDialectHost() = default;
    virtual TSerialCommunication &link() = 0;
    virtual IOutputLog &log() = 0;
    virtual IProgress &progress() = 0;
    // May be null when the program has no files panel.
    virtual IFilesPanelSink *filesPanel() = 0;
    virtual const TUploadOptions &uploadOptions() const = 0;
    // Uploads start from the editor; without a current editor there is nothing to upload.
    virtual bool hasCurrentEditor() const = 0;
    // The system's 8-bit code page (setting "AnsiCodePage"), for reading local text files.
    virtual int ansiCodePage() const = 0;
};
