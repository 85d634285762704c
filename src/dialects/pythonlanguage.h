#pragma once

#include "device/rawrepl.h"
#include "myesplanguage.h"

// The MicroPython firmware's prompt ">>>".
class TPythonLanguage : public TMyESPLanguage
{
public:
    explicit TPythonLanguage(IDialectHost &host);

    bool askEspInfo() override;
    bool formatFS() override;
    bool espDeleteFile(const QString &fn, bool refreshFilesList) override;
    bool espCompileFile(const QString &fn, bool refreshFilesList) override;
    bool canExecuteSelectedFiles(const QString &fn) const override;
    bool espRunFile(const QString &fn) override;
    QString espHexView(const QString &fn) override;
    bool espRestart() override;
    bool stopProgram() override;
    bool rescueBoard() override;
    // How long a rescue interrupts the starting board before it gives up.
    static constexpr int rescueMs = 10000;

    QString foldersRefusal() const override { return QString(); }
    bool espMakeFolder(const QString &path) override;
    bool espRemoveFolder(const QString &path) override;

    // A board name is a path below the root: besides what no name may hold, it is refused
    // when absolute or when a step of it is empty, "." or "..", so that it stays inside the
    // board's file system as named.
    QString nameRefusal(const QString &name) const override;
    QString nameLiteral(const QString &name) const override;
    QStringList uploadCommands(const QString &name, const TFileLines &file) const override;
    QStringList binaryUploadCommands(const QString &name, const QByteArray &bytes) const override;
    QString listCommand(const QString &folder, const QString &marker) const override;
    // The one-line programs that make folder path (with the folders above it) and remove it
    // with everything in it.
    QString makeFolderCommand(const QString &path) const;
    QString removeFolderCommand(const QString &path) const;
    QString readCommand(const QString &fn, const QString &marker) const override;
    QString exactReadCommand(const QString &fn, const QString &marker) const override;
    QString binaryReadCommand(const QString &fn, const QString &marker) const override;
    std::optional<QByteArray> binaryBytes(const QString &lines) const override;
    double binaryExpansion() const override { return 4.0 / 3.0 + 3.0 / binaryBlock; }
    QString sizeCommand(const QString &fn) const override;
    QStringList digestCommands(const QString &fn, TDigestKind kind) const override;
    // Where raw-paste mode is offered, a file that is no text comes as its own bytes, a few
    // escaped; else in Base64 lines.
    std::optional<QByteArray> espReadBinaryFile(const QString &fn) override;

    QString help_GetFileItemName(const QString &fn) const override;
    void help_Parse(QStringList &sl, const QString &pathToHelp) const override;

    // Bytes per line of a binary transfer, 160 Base64 characters.
    static constexpr int binaryBlock = 120;
    // MicroPython prints its text as UTF-8.
    int codePage() const override { return 65001; }

    // line as the inside of a single-quoted Python string that gives back line unchanged.
    static QString escapeLine(const QString &line);

    // A running program would take the command as its input, or never read it.
    bool readyForCommand() override { return reachPrompt(); }

protected:
    // Every operation interrupts what runs and talks to the raw prompt, so that echo, the line
    // editor's indent and a program's own prints never mix with an answer.
    bool beginOperation() override;
    void endOperation() override;
    bool commandExchange(const QString &command, int wait) override;
    bool sendForData(const QString &command, const QString &marker, qint64 expectedBytes,
                     QString &answer) override;
    bool canSendWithoutWaiting() const override { return false; }
    bool probeFastPath() override;
    QString fastPathName() const override;
    bool sendFastUpload(const QString &name, const QByteArray &bytes, bool text,
                        QString &failure) override;

private:
    // Runs an upload's programs in turn; size is the file's and sent what went before, for the
    // progress shown.
    bool runUploadPrograms(const QStringList &programs, qint64 size, QString &failure,
                           qint64 sent = 0);
    // Sends bytes as they are to the file named by the literal temporary, left open in f.
    bool sendRawBytes(const QString &temporary, const QByteArray &bytes, QString &failure);
    // What an upload of name sends before it opens its file: the folders it goes into.
    QStringList folderCommands(const QString &name) const;
    // Interrupts what runs, then sends line at the normal prompt without waiting: for
    // programs whose output the user follows.
    bool sendAtPrompt(const QString &line);

    TRawRepl fRawRepl;
    // Whether the board reads a program's input as raw bytes with Ctrl-C turned off: learnt
    // with the fast path, for files that are no text.
    bool fRawUploads = false;
};
