// TMyESPLanguage's uploads: the choice between the firmware's fast path and the line form,
// the line form's commands, and the size check that ends both.

#include "myesplanguage.h"

#include "boardanswer.h"
#include "boarddigest.h"
#include "boardtext.h"
#include "common/ansicodepage.h"
#include "device/serialcommunication.h"
#include "dialecthost.h"
#include "platform/messages.h"
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

// The board name is the local file's name with its folder removed, so "C:/src/init.lua" is
// uploaded as "init.lua".
bool TMyESPLanguage::uploadFileToESP(const QString &fileName,
                                     const std::optional<TFileLines> &fileLines,
                                     bool showErrorDialog, bool refreshFileList)
{
    return uploadFileAs(fileName, QFileInfo(fileName).fileName(), fileLines, showErrorDialog,
                        refreshFileList);
}

bool TMyESPLanguage::uploadFileAs(const QString &fileName, const QString &boardName,
                                  const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                                  bool refreshFileList)
{
    // One name serves every message and command below: the name the board will hold, never the
    // local path.
    const QString &name = boardName;
    fLastError.clear();
    TFileLines file;
    if (fileLines) {
        // Lines come from the current editor; without one there is nothing to send.
        if (!fHost.hasCurrentEditor())
            return false;
        // The editor's lines are copied, so the upload does not depend on the caller's lines after
        // this point.
        file = *fileLines;
    } else {
        QFile local(fileName);
        const bool read = local.open(QIODevice::ReadOnly);
        const QByteArray bytes = read ? local.readAll() : QByteArray();
        // A failed read gets an empty reason, so failUpload leaves the log alone and its dialog
        // carries only the file's name.
        if (!read || local.error() != QFileDevice::NoError) {
            // A local file that cannot be read is named, so that a user who chose it knows.
            failUpload(name, QString(), showErrorDialog);
            return false;
        }
        // Content that isBoardText rejects leaves the line form and goes whole to the byte upload,
        // which checks the name itself.
        if (!isBoardText(bytes, name, fHost.link().codePage(), fHost.ansiCodePage()))
            return uploadBytesToESP(name, bytes, showErrorDialog, refreshFileList);
        // Text is read a second time as lines through the ANSI code page; textBytes later encodes
        // them for the link.
        readTextFileLines(fileName, fHost.ansiCodePage(), file);
    }
    // The name is checked only after the file was read, so an unreadable file is reported before a
    // refused name.
    if (const QString refusal = nameRefusal(name); !refusal.isEmpty()) {
        failUpload(name, refusal, showErrorDialog);
        return false;
    }
    // The line commands are built lazily: the lambda runs only if uploadData takes the line form.
    // It captures name and file by reference, which holds because uploadData calls it before
    // returning.
    return uploadData(
        name, textBytes(file), true, [&] { return uploadCommands(name, file); }, showErrorDialog,
        refreshFileList);
}

// Gives the bytes an upload of this file leaves on the board. Content that isBoardText rejects is
// returned as read, and text is re-encoded as uploadFileAs would send it. An unopenable or failed
// read gives nullopt.
std::optional<QByteArray> TMyESPLanguage::storedBytes(const QString &fileName,
                                                      const QString &boardName) const
{
    QFile local(fileName);
    if (!local.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = local.readAll();
    if (local.error() != QFileDevice::NoError)
        return std::nullopt;
    if (!isBoardText(bytes, boardName, fHost.link().codePage(), fHost.ansiCodePage()))
        return bytes;
    TFileLines file;
    readTextFileLines(fileName, fHost.ansiCodePage(), file);
    return textBytes(file);
}

bool TMyESPLanguage::uploadBytesToESP(const QString &name, const QByteArray &bytes,
                                      bool showErrorDialog, bool refreshFileList)
{
    fLastError.clear();
    if (const QString refusal = nameRefusal(name); !refusal.isEmpty()) {
        failUpload(name, refusal, showErrorDialog);
        return false;
    }
    return uploadData(
        name, bytes, false, [&] { return binaryUploadCommands(name, bytes); }, showErrorDialog,
        refreshFileList);
}

bool TMyESPLanguage::uploadData(const QString &name, const QByteArray &bytes, bool text,
                                const std::function<QStringList()> &lineCommands,
                                bool showErrorDialog, bool refreshFileList)
{
    // While this guard lives, the board is held for the operation; a false guard means the board
    // could not be reached.
    const TBoardOperation operation(*this);
    if (!operation) {
        failUpload(name, unreachableMessage(), showErrorDialog);
        return false;
    }
    // An empty file is one short command either way.
    if (!bytes.isEmpty() && fastTransfers())
        return runFastUpload(name, bytes, text, showErrorDialog, refreshFileList);
    return runUpload(name, lineCommands(), bytes, showErrorDialog, refreshFileList);
}

// The probe result is cached per connection number: the first upload after a reconnect probes
// again, and later ones reuse fFastPath.
bool TMyESPLanguage::fastTransfers()
{
    TSerialCommunication &link = fHost.link();
    if (fFastPathConnection == link.connectionNumber())
        return fFastPath;
    // The probe's exchange is kept out of the visible conversation; only the one summary line
    // below is shown.
    setHidden(true);
    fFastPath = probeFastPath();
    setHidden(false);
    fFastPathConnection = link.connectionNumber();
    addToComWindow(fFastPath ? QStringLiteral("File transfers with this board: ") + fastPathName()
                             : QStringLiteral("File transfers with this board: line by line (it "
                                              "offers no faster way)"));
    return fFastPath;
}

// Unless overridden, every fast upload fails here with this reason, which runFastUpload passes to
// failUpload.
bool TMyESPLanguage::sendFastUpload(const QString &, const QByteArray &, bool, QString &failure)
{
    failure = QStringLiteral("the firmware has no fast upload");
    return false;
}

bool TMyESPLanguage::runFastUpload(const QString &name, const QByteArray &bytes, bool text,
                                   bool showErrorDialog, bool refreshFileList)
{
    TSerialCommunication &link = fHost.link();
    setHidden(fHost.uploadOptions().OnFileUpload_hiddeConversation);
    IProgress &progress = fHost.progress();
    // The fast path counts progress in bytes, from 0 to the file's size, unlike the line form's
    // command count.
    progress.ShowMessageMy(QStringLiteral("Upload file \"") + name + QStringLiteral("\"."), 0,
                           static_cast<int>(bytes.size()));
    QString failure;
    const bool sent = sendFastUpload(name, bytes, text, failure);
    progress.Finish();
    if (!sent) {
        setHidden(false);
        // A closed port replaces the sender's own reason, since it explains every later failure.
        failUpload(name, link.connected() ? failure : QStringLiteral("the port closed"),
                   showErrorDialog);
        return false;
    }
    // Both paths end in finishUpload, which reads the stored size from the last answer the board
    // gave.
    return finishUpload(name, bytes, showErrorDialog, refreshFileList);
}

bool TMyESPLanguage::runUpload(const QString &name, const QStringList &commands,
                               const QByteArray &content, bool showErrorDialog,
                               bool refreshFileList)
{
    TSerialCommunication &link = fHost.link();
    const TUploadOptions &options = fHost.uploadOptions();
    const TBoardOperation operation(*this);
    if (!operation) {
        failUpload(name, unreachableMessage(), showErrorDialog);
        return false;
    }
    setHidden(options.OnFileUpload_hiddeConversation);
    IProgress &progress = fHost.progress();
    // Progress runs over command indices: three commands give a range of 0 to 2, and
    // UpdateProgress(i) reaches 2 on the last.
    progress.ShowMessageMy(QStringLiteral("Upload file \"") + name + QStringLiteral("\"."), 0,
                           static_cast<int>(commands.size()) - 1);

    // Sending without waiting needs both the user's option and the dialect's consent through
    // canSendWithoutWaiting.
    const bool dontWait = options.OnFileUpload_dontWait && canSendWithoutWaiting();
    auto fail = [&](const QString &reason) {
        progress.Finish();
        setHidden(false);
        failUpload(name, reason, showErrorDialog);
        return false;
    };
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const QString &command = commands.at(i);
        // The last command reports the size the board holds, so it is always waited for,
        // once the board has taken the lines sent without waiting.
        const bool wait = !dontWait || i + 1 == commands.size();
        if (dontWait && wait)
            waitUntilQuiet();
        // A waited line expects the prompt within 200; a line not waited for expects nothing and
        // gets 0.
        if (!send(command, wait ? prompt : QString(), wait ? 200 : 0))
            return fail(link.connected()
                            ? QStringLiteral("the board did not answer line %1 of %2 in time")
                                  .arg(i + 1)
                                  .arg(commands.size())
                            : QStringLiteral("the port closed"));
        if (wait) {
            // Every waited answer is scanned for a board error, so a failing write stops the loop
            // at that line.
            if (const QString error = boardErrorMessage(lastAnswer()); !error.isEmpty())
                return fail(error);
        } else {
            QThread::msleep(30); // gives the board time to take the line
        }
        progress.UpdateProgress(static_cast<int>(i));
    }
    progress.Finish();
    return finishUpload(name, content, showErrorDialog, refreshFileList);
}

// Accepts the upload only if the last line of the last answer is a number equal to the bytes sent.
// An answer ending "\r\n1234" for 1234 bytes passes. A non-number reports "the board holds no of
// 1234 bytes".
bool TMyESPLanguage::finishUpload(const QString &name, const QByteArray &content,
                                  bool showErrorDialog, bool refreshFileList)
{
    const qint64 expectedBytes = content.size();
    TSerialCommunication &link = fHost.link();
    bool sized = false;
    const qint64 stored =
        lastAnswer().trimmed().section(QStringLiteral("\r\n"), -1).toLongLong(&sized);
    if (!sized || stored != expectedBytes) {
        setHidden(false);
        failUpload(name,
                   QStringLiteral("the board holds %1 of %2 bytes")
                       .arg(sized ? QString::number(stored) : QStringLiteral("no"))
                       .arg(expectedBytes),
                   showErrorDialog);
        return false;
    }
    // The digest comparison runs only when the verify option is set, after the size already
    // matched.
    if (fHost.uploadOptions().OnFileUpload_verify) {
        if (const QString mismatch = TBoardDigest(*this).mismatch(name, content);
            !mismatch.isEmpty()) {
            setHidden(false);
            failUpload(name, mismatch, showErrorDialog);
            return false;
        }
    }
    if (refreshFileList)
        espFileList(QString());
    // In a hidden conversation the buffers are flushed and one summary line replaces the exchange
    // in the log.
    if (link.hiddenConversation) {
        link.FlushBuffers(true, true);
        addToComWindow(QStringLiteral("File \"") + name + QStringLiteral("\" has been uploaded."));
    }
    setHidden(false);
    return true;
}

// Waits until no new line has arrived for 300 ms. Each new line restarts the timer, so a board
// that keeps talking holds this loop for as long as the link stays connected.
void TMyESPLanguage::waitUntilQuiet()
{
    TSerialCommunication &link = fHost.link();
    constexpr int quietMs = 300;
    QElapsedTimer quiet;
    quiet.start();
    qsizetype heard = link.Lines().size();
    while (quiet.elapsed() < quietMs && link.connected()) {
        // A short event loop per poll interval lets the link's input be processed while this
        // method waits.
        QEventLoop loop;
        QTimer::singleShot(TSerialCommunication::PollInterval, &loop, &QEventLoop::quit);
        loop.exec();
        if (link.Lines().size() != heard) {
            heard = link.Lines().size();
            quiet.restart();
        }
    }
    link.FlushBuffers(true, false);
}

void TMyESPLanguage::failUpload(const QString &name, const QString &reason, bool showErrorDialog)
{
    // fLastError is set on every call, an empty reason included, so it always describes the latest
    // failure.
    fLastError = reason;
    if (!reason.isEmpty())
        addToComWindow(QStringLiteral("Upload of \"") + name + QStringLiteral("\" failed: ") +
                       reason);
    if (showErrorDialog)
        MyMessageDlg(QStringLiteral("Cannot upload file \"") + name + QStringLiteral("\".") +
                         (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
}

// The size is counted on the encoded bytes, so it matches the board's count rather than the number
// of characters.
qint64 TMyESPLanguage::textSize(const TFileLines &file) const
{
    return textBytes(file).size();
}

// Lines are joined with '\n' in the link's code page, and the last gets a break only when
// finalLineBreak is set. For lines "a" and "b", that gives "a\nb" (3 bytes), or 4 bytes with the
// final break.
QByteArray TMyESPLanguage::textBytes(const TFileLines &file) const
{
    const TAnsiCodePage page(linkCodePage(fHost.link().codePage()));
    QByteArray bytes;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        bytes += page.encode(file.lines.at(i));
        if (i + 1 < file.lines.size() || file.finalLineBreak)
            bytes += '\n';
    }
    return bytes;
}
