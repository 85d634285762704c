#pragma once

#include "device/esplanguage.h"

#include "boarddigest.h"
#include "boardfilelist.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class IDialectHost;

// The text of a file as lines, and whether its last line ends with a line break.
struct TFileLines {
    QStringList lines;
    bool finalLineBreak = true;
};

// One firmware's way of doing every device operation: each operation becomes program text for
// that firmware's prompt, sent through the host's link, and the answer is read back.
// Operations return false (or their failure text) when the link is closed or the board does
// not answer; only the operations that say so show messages.
class TMyESPLanguage
{
public:
    explicit TMyESPLanguage(IDialectHost &host);
    virtual ~TMyESPLanguage();
    TMyESPLanguage(const TMyESPLanguage &) = delete;
    TMyESPLanguage &operator=(const TMyESPLanguage &) = delete;

    bool can_format = false;
    QString commands_file;
    QString prompt;
    QString title;
    int ImageIndex = -1;
    TESPLanguage language = lngNone;

    virtual bool askEspInfo();
    virtual bool formatFS() = 0;
    // Without fileLines the file is read from the computer. The board file gets fileName's
    // own name, in the root.
    virtual bool uploadFileToESP(const QString &fileName,
                                 const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                                 bool refreshFileList);
    // The same, the board file named boardName (a path below the root on MicroPython, whose
    // missing folders the upload makes).
    bool uploadFileAs(const QString &fileName, const QString &boardName,
                      const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                      bool refreshFileList);
    virtual bool espDeleteFile(const QString &fn, bool refreshFilesList) = 0;
    // Loads the entries of board folder dir into the files panel; an empty dir lists the
    // panel's current folder (the root where the firmware has no folders).
    virtual bool espFileList(const QString &dir);
    // The entries of board folder folder (the root when empty), without the panel; nullopt
    // when the board gives no list, lastError then holding its reason when it gave one.
    std::optional<QList<TBoardFileEntry>> espFolderEntries(const QString &folder);
    virtual bool espCompileFile(const QString &fn, bool refreshFilesList) = 0;
    virtual bool canCompileSelectedFiles(const QString &fn) const;
    virtual bool canExecuteSelectedFiles(const QString &fn) const;
    virtual bool espRunFile(const QString &fn) = 0;
    virtual QString espReadFile(const QString &fn);
    virtual QString espHexView(const QString &fn) = 0;
    virtual bool espRestart() = 0;
    // Stops what the board runs on its own (MicroPython's program, NodeMCU's timers) and logs
    // what was stopped.
    virtual bool stopProgram() = 0;
    // For a board whose prompt cannot be reached: resets it and acts while it starts, before
    // its own program takes it over (MicroPython: interrupts boot.py and main.py; NodeMCU:
    // renames init.lua). rescueReport() then tells the user what was done and what is left to
    // them; false, with the reason in lastError, when the board still does not answer.
    virtual bool rescueBoard() = 0;
    QString rescueReport() const { return fRescueReport; }
    // The default command list: the program folder's copy of commands_file, or empty text.
    virtual QString getDefaultCommands() const;
    virtual QString help_GetFileItemName(const QString &fn) const;
    virtual void help_Parse(QStringList &sl, const QString &pathToHelp) const;
    // A help file's lines: a byte-order mark selects the encoding, well-formed UTF-8 reads as
    // UTF-8, anything else in the system's 8-bit code page. Empty when it cannot be read.
    QStringList readHelpFile(const QString &path) const;

    // Why the firmware's file system cannot hold folders; empty when it can (MicroPython).
    // NodeMCU's is flat: a name holding "/" is one name there.
    virtual QString foldersRefusal() const = 0;
    bool hasFolders() const { return foldersRefusal().isEmpty(); }
    // Makes board folder path and the folders above it that are missing; true when path is a
    // folder then. False, with the reason in lastError, where the firmware has no folders.
    virtual bool espMakeFolder(const QString &path) = 0;
    // Removes board folder path with everything in it.
    virtual bool espRemoveFolder(const QString &path) = 0;

    // Why the firmware cannot hold a file named name (empty, too long, a control character,
    // a character the link's code page lacks, bytes that are no characters); empty when it can.
    virtual QString nameRefusal(const QString &name) const;
    // name as a string literal of the firmware's language, so that no name changes what a
    // command does.
    virtual QString nameLiteral(const QString &name) const = 0;
    // Where an upload writes before it replaces the file: the old file stays whole until the
    // board holds every byte sent. Derived from name; never the name of another file.
    static QString temporaryName(const QString &name);

    // Uploads bytes unchanged, encoded in printable characters that a few lines of board code
    // decode (for files that are not text).
    bool uploadBytesToESP(const QString &name, const QByteArray &bytes, bool showErrorDialog,
                          bool refreshFileList);
    // Board file fn byte for byte; nullopt when the board gives no file.
    virtual std::optional<QByteArray> espReadBinaryFile(const QString &fn);
    // Board file fn, of size bytes, through the faster text read; nullopt when that read
    // fails or cannot show that it kept every byte (a CR the line turns into a line end, a
    // byte the code page lacks): the file is then to be read byte for byte.
    virtual std::optional<QByteArray> espReadTextBytes(const QString &fn, qint64 size);
    // The size the board gives for fn; -1 when it has no such file.
    qint64 espFileSize(const QString &fn);
    // The bytes an upload of local file fileName as board file boardName stores (a text's
    // line ends and code page as the board gets them); nullopt when the file cannot be read.
    std::optional<QByteArray> storedBytes(const QString &fileName, const QString &boardName) const;
    // How this board computes a file's digest (it may have to ask the board, once per
    // connection).
    virtual TDigestKind digestKind() { return TDigestKind::Sha256; }
    // The programs that print the digest of board file fn, of that kind, on their last line.
    virtual QStringList digestCommands(const QString &fn, TDigestKind kind) const = 0;
    // What went wrong in the last operation that failed (refused name, the board's error
    // message, a size that differs); empty when it had nothing to say.
    QString lastError() const { return fLastError; }
    // What the board answered to the last command, without its echo.
    QString lastAnswer() const { return fAnswer; }
    // Makes sure the board's prompt answers (interrupting a running MicroPython program).
    virtual bool reachPrompt();
    // Before a command the user sends: a program that keeps the prompt from answering is
    // stopped. NodeMCU's prompt answers between its timers: nothing to do.
    virtual bool readyForCommand() { return true; }

    // The commands an upload of name sends: the first opens the temporary file, the last
    // closes it, puts it in name's place and prints the size the board then holds.
    virtual QStringList uploadCommands(const QString &name, const TFileLines &file) const = 0;
    virtual QStringList binaryUploadCommands(const QString &name,
                                             const QByteArray &bytes) const = 0;
    // The one-line program that prints the entries of folder (the root when empty) as
    // "name|size" lines, a folder's line ending in "|dir", then marker.
    virtual QString listCommand(const QString &folder, const QString &marker) const = 0;
    // The one-line program that prints fn's content, a line end, then marker.
    virtual QString readCommand(const QString &fn, const QString &marker) const = 0;
    // The same for a read whose text must show every byte: where the line would turn a CR of
    // the file into a line end, the board fails it instead.
    virtual QString exactReadCommand(const QString &fn, const QString &marker) const
    {
        return readCommand(fn, marker);
    }
    // The one-line program that prints fn's bytes in lines of the printable encoding, then
    // marker; binaryBytes decodes those lines.
    virtual QString binaryReadCommand(const QString &fn, const QString &marker) const = 0;
    virtual std::optional<QByteArray> binaryBytes(const QString &lines) const = 0;
    // How many characters the board sends for a byte of a binary read.
    virtual double binaryExpansion() const = 0;
    // The one-line program that prints fn's size, or an error when there is no such file.
    virtual QString sizeCommand(const QString &fn) const = 0;
    // The code page the firmware's prompt speaks: 0 for the system's 8-bit code page.
    virtual int codePage() const { return 0; }
    // The code page the link uses with this firmware.
    int linkCodePage(int ansiCodePage) const { return codePage() ? codePage() : ansiCodePage; }
    // What espReadFile returns when the board gives no file.
    static QString readFailureText() { return QStringLiteral("--error cannot read file--"); }
    // What stopProgram logs when nothing ran.
    static QString nothingRunningMessage() { return QStringLiteral("No program was running."); }
    // Why an operation failed when the board's prompt could not be reached.
    static QString unreachableMessage()
    {
        return QStringLiteral("the board's prompt does not answer (a program that cannot be "
                              "interrupted? \"Rescue the Board...\" resets it)");
    }

    // Marker that ends a file read: unique per call, split in the command so that the echo
    // never holds it in one piece.
    static QString readMarker();
    static QString splitMarkerExpression(const QString &marker, const QString &joiner);

protected:
    // One device operation, from its first exchange to its last; operations may nest. The
    // outermost one prepares the board (beginOperation) and lets it go again (endOperation).
    friend class TBoardDigest;
    class TBoardOperation
    {
    public:
        explicit TBoardOperation(TMyESPLanguage &dialect);
        ~TBoardOperation();
        TBoardOperation(const TBoardOperation &) = delete;
        TBoardOperation &operator=(const TBoardOperation &) = delete;
        // False when the board could not be reached: the operation fails at once.
        explicit operator bool() const { return fReached; }

    private:
        TMyESPLanguage &fDialect;
        bool fReached;
    };
    virtual bool beginOperation() { return true; }
    virtual void endOperation() {}
    // Sends one command and waits up to wait polls for the prompt; lastAnswer() is then what
    // the board printed for it.
    virtual bool commandExchange(const QString &command, int wait);
    // Whether commands may be sent without waiting for their answer (the upload switch
    // "OnFileUpload_dontWait").
    virtual bool canSendWithoutWaiting() const { return true; }

    // Sends text and waits for waitfor; the prompt counts only where it starts a line.
    bool send(const QString &text, const QString &waitfor, int wait);
    bool hiddenSend(const QString &text, const QString &waitfor, int wait);
    void addToComWindow(const QString &text);
    void setHidden(bool hidden);
    void reloadFilesPanelAfter(int ms);
    // The format exchange and its messages; watchdogMs 0 keeps the watchdog's interval.
    bool runFormat(const QString &command, int wait, int watchdogMs);
    bool deleteOrCompile(const QString &command, bool refreshFilesList);
    // Runs the one-line folder program command on board path path: refused where the firmware
    // has no folders or cannot hold path; false with the board's error in lastError.
    bool runFolderCommand(const QString &path, const QString &command);
    // Sends a program whose answer is data ending in its marker line and the prompt; true when
    // both came. The answer is then what came between the echo and the marker.
    virtual bool sendForData(const QString &command, const QString &marker, qint64 expectedBytes,
                             QString &answer);
    // Sends an upload's commands, stops at the first answer that holds the firmware's error,
    // compares the size the last one prints with content's and, unless the upload options
    // say not to, the stored file's digest with content's.
    bool runUpload(const QString &name, const QStringList &commands, const QByteArray &content,
                   bool showErrorDialog, bool refreshFileList);
    // Whether this connection's board takes transfers by the firmware's fast path: asked of
    // the board once per connection (probeFastPath), inside an operation, and logged.
    bool fastTransfers();
    // Asks the board whether it offers the fast path; false where the firmware has none.
    virtual bool probeFastPath() { return false; }
    // The log's name of the fast path.
    virtual QString fastPathName() const { return QString(); }
    // Uploads bytes to name by the fast path (text: bytes are the file's text, in the code
    // page of the link). True when the board took them all and ran the close command, whose
    // answer, the size the board holds, is then lastAnswer(); false with the reason in
    // failure.
    virtual bool sendFastUpload(const QString &name, const QByteArray &bytes, bool text,
                                QString &failure);
    void failUpload(const QString &name, const QString &reason, bool showErrorDialog);
    // After the last command of an upload: compares the size lastAnswer() gives with the
    // content's, has the board's digest checked (unless switched off), refreshes the list and
    // logs the upload.
    bool finishUpload(const QString &name, const QByteArray &content, bool showErrorDialog,
                      bool refreshFileList);
    // Lets the board finish what it was sent without waits: returns once it has been silent
    // for a moment, and drops what it said.
    void waitUntilQuiet();
    // The bytes a text upload stores on the board.
    qint64 textSize(const TFileLines &file) const;
    // Those bytes: the lines in the link's code page, each ended by a line feed (the last
    // only when the file has one).
    QByteArray textBytes(const TFileLines &file) const;
    // Resets the board through the link's modem lines; false, with the reason in lastError,
    // when it cannot be reset. The rescue's report starts empty.
    bool resetForRescue();
    // Sends bytes (none when empty), then gathers what the board says into heard until done
    // holds for all of it or ms have passed; true when done held.
    bool listen(const QByteArray &bytes, int ms, const std::function<bool(const QString &)> &done,
                QString &heard);

    IDialectHost &fHost;
    QString fLastError;
    QString fAnswer;
    QString fRescueReport;

private:
    // The upload of name: bytes by the fast path where the board offers it, else the line
    // form's commands (built only then).
    bool uploadData(const QString &name, const QByteArray &bytes, bool text,
                    const std::function<QStringList()> &lineCommands, bool showErrorDialog,
                    bool refreshFileList);
    bool runFastUpload(const QString &name, const QByteArray &bytes, bool text,
                       bool showErrorDialog, bool refreshFileList);

    quint64 fFastPathConnection = 0; // the connection fFastPath was learnt on; 0: none
    bool fFastPath = false;
    int fOperationDepth = 0;
    bool fOperationReached = false;
};

// Reads a text file as lines: a byte-order mark selects UTF-8 or UTF-16, well-formed UTF-8
// reads as UTF-8, anything else in the given 8-bit code page.
bool readTextFileLines(const QString &path, int ansiCodePage, TFileLines &out);
