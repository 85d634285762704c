/*
 * Shared base of the board dialects, talking to the board through the host's serial link, log,
 * progress display and files panel. Board work runs inside nested TBoardOperation guards: only the
 * outermost guard calls beginOperation and endOperation, and inner guards reuse its result, so one
 * method can call another without reaching the board twice. Data reads first ask the file's size,
 * then send a command through sendForData, which waits for a unique marker line followed by the
 * prompt. Failures leave their reason in fLastError for the caller to show, and exchanges switch
 * the link's hidden mode on and off around themselves.
 */
#include "myesplanguage.h"

#include "boardanswer.h"
#include "boardfilelist.h"
#include "common/ansicodepage.h"
#include "common/stringroutines.h"
#include "common/textfilecodec.h"
#include "device/exchange.h"
#include "device/outputlog.h"
#include "device/serialcommunication.h"
#include "dialecthost.h"
#include "filespanelsink.h"
#include "platform/apppaths.h"
#include "platform/messages.h"
#include "platform/progress.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace
{

// Days since 30 December 1899, the time of day as the fraction.
double currentDayNumber()
{
    // For example, noon on 31 December 1899 gives 1.5.
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const QDateTime now = QDateTime::currentDateTime();
    return static_cast<double>(epoch.msecsTo(now)) / 86400000.0;
}

} // namespace

TMyESPLanguage::TMyESPLanguage(IDialectHost &host) : fHost(host) {}

TMyESPLanguage::~TMyESPLanguage() = default;

bool TMyESPLanguage::askEspInfo()
{
    addToComWindow(QStringLiteral("Loading ") + title + QStringLiteral(" info."));
    return true;
}

QString TMyESPLanguage::nameRefusal(const QString &name) const
{
    // An empty result means the name is accepted. The checks run in order: empty, then any
    // character below 0x20 or DEL, then U+FFFD. For example, "a\tb" is refused for its control
    // character.
    if (name.isEmpty())
        return QStringLiteral("a board file name cannot be empty");
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("the board file name \"%1\" holds a control character").arg(name);
    // Bytes that are no characters of the local character set all read as U+FFFD: sent as
    // that, two different names would become one board file.
    if (name.contains(QChar::ReplacementCharacter))
        return QStringLiteral("the file name \"%1\" holds bytes that are not characters of the "
                              "local character set; rename the file")
            .arg(name);
    return QString();
}

QString TMyESPLanguage::temporaryName(const QString &name)
{
    // Named after its target by a digest: no user file holds such a name by accident, two
    // targets never share one, and a leftover of an interrupted upload is replaced only when
    // its own target is uploaded again. 28 ASCII bytes, inside NodeMCU's 31.
    QByteArray seed = name.toUtf8();
    // Only a target that is itself named exactly like its digest name needs a second round: a '~'
    // is added to the seed and the hash is taken again until the two differ. Sixteen hex digits
    // are the first 8 bytes of the SHA-256.
    for (;;) {
        const QString temporary =
            QStringLiteral("~zarvex.") +
            QString::fromLatin1(
                QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(16)) +
            QStringLiteral(".tmp");
        if (temporary != name)
            return temporary;
        seed += '~';
    }
}

bool TMyESPLanguage::espFileList(const QString &dir)
{
    TSerialCommunication &link = fHost.link();
    if (!link.connected())
        return false;
    IFilesPanelSink *panel = fHost.filesPanel();
    // The panel's current folder is used only when no folder was asked for, a panel exists and the
    // dialect has folders; otherwise dir is used as given.
    const QString folder = dir.isEmpty() && panel && hasFolders() ? panel->currentFolder() : dir;
    // The selection and the active file are saved before the panel is cleared, so that they can be
    // restored after the reload.
    const QStringList selected = panel ? panel->getSelectedFiles() : QStringList();
    const QString active = panel ? panel->getActiveFile() : QString();
    IProgress &progress = fHost.progress();

    addToComWindow(QStringLiteral("Loading files list."));
    const TBoardOperation operation(*this);
    setHidden(true);
    progress.ShowMessageMy(QStringLiteral("Loading files list..."), 0, 0);
    const std::optional<QList<TBoardFileEntry>> entries =
        operation ? espFolderEntries(folder) : std::nullopt;
    if (entries) {
        if (panel) {
            panel->clearFiles();
            for (const TBoardFileEntry &entry : *entries) {
                if (entry.folder)
                    panel->addFolder(entry.name, entry.size);
                else
                    panel->addFile(entry.name, entry.size);
            }
            panel->loadView();
            panel->setSelectedFiles(selected);
            panel->setActiveFile(active);
        }
    } else {
        progress.Finish();
        MyMessageDlg(QStringLiteral("Cannot load the files list.") +
                         (fLastError.isEmpty() ? QString() : QLatin1Char('\n') + fLastError),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
    }
    // The buffers are flushed and hidden mode ends on both success and failure.
    link.FlushBuffers(true, true);
    setHidden(false);
    progress.Finish();
    return entries.has_value();
}

std::optional<QList<TBoardFileEntry>> TMyESPLanguage::espFolderEntries(const QString &folder)
{
    fLastError.clear();
    // An empty folder skips both checks. A named folder is refused when the dialect gives a
    // folders refusal or when the name itself is refused.
    if (!folder.isEmpty()) {
        fLastError = foldersRefusal();
        if (fLastError.isEmpty())
            fLastError = nameRefusal(folder);
        if (!fLastError.isEmpty())
            return std::nullopt;
    }
    const TBoardOperation operation(*this);
    if (!operation) {
        fLastError = unreachableMessage();
        return std::nullopt;
    }
    const QString marker = readMarker();
    QString answer;
    // Lines of a board with very many files: the count covers some ten thousand of them.
    if (!sendForData(listCommand(folder, marker), marker, 0, answer))
        return std::nullopt;
    QList<TBoardFileEntry> entries;
    QStringList otherLines;
    // Lines that parse as entries form the list, and every other line is kept for the error check.
    for (const QString &line : SplitBoardLines(answer)) {
        if (const std::optional<TBoardFileEntry> entry = ParseBoardFileLine(line))
            entries.append(*entry);
        else
            otherLines.append(line);
    }
    // A firmware with folders says on a line of its own why a folder cannot be listed (gone,
    // or a file).
    if (hasFolders())
        fLastError = boardErrorMessage(otherLines.join(QStringLiteral("\r\n")));
    // On a dialect without folders, lines other than entries are ignored, and fLastError is still
    // the empty value cleared above.
    if (!fLastError.isEmpty())
        return std::nullopt;
    return entries;
}

bool TMyESPLanguage::canCompileSelectedFiles(const QString &) const
{
    return false;
}

bool TMyESPLanguage::canExecuteSelectedFiles(const QString &) const
{
    return false;
}

QString TMyESPLanguage::espReadFile(const QString &fn)
{
    const TBoardOperation operation(*this);
    // The size comes first so that the wait can grow with the file. A negative size covers a
    // refused name, an unreachable board and an answer that is not a number.
    const qint64 size = espFileSize(fn);
    if (size < 0)
        return readFailureText();
    const QString marker = readMarker();
    QString answer;
    if (!sendForData(readCommand(fn, marker), marker, size, answer))
        return readFailureText();
    return answer;
}

std::optional<QByteArray> TMyESPLanguage::espReadBinaryFile(const QString &fn)
{
    fLastError.clear();
    const TBoardOperation operation(*this);
    const qint64 size = espFileSize(fn);
    if (size < 0)
        return std::nullopt;
    const QString marker = readMarker();
    QString answer;
    // For example, with the expansion of 2 + 2/120, a 1200-byte file expects 2420 characters.
    const auto expected = static_cast<qint64>(size * binaryExpansion());
    if (!sendForData(binaryReadCommand(fn, marker), marker, expected, answer))
        return std::nullopt;
    const std::optional<QByteArray> bytes = binaryBytes(answer);
    // A wrong count tells a short transfer apart from a board error. For example, a read that
    // returns 1000 bytes of a 1024-byte file reports "the board sent 1000 of 1024 bytes".
    if (!bytes || bytes->size() != size) {
        fLastError =
            bytes ? QStringLiteral("the board sent %1 of %2 bytes").arg(bytes->size()).arg(size)
                  : boardErrorMessage(answer);
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> TMyESPLanguage::espReadTextBytes(const QString &fn, qint64 size)
{
    const TBoardOperation operation(*this);
    const QString marker = readMarker();
    QString text;
    if (!operation || !sendForData(exactReadCommand(fn, marker), marker, size, text))
        return std::nullopt;
    // The line ends each line feed with CR LF; a CR of the file's own cannot be told from it,
    // nor a byte the code page lacks from its substitute.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.contains(QLatin1Char('\r')) || text.contains(QChar::ReplacementCharacter) ||
        text.contains(QChar(0x1a)))
        return std::nullopt;
    // Encoding back through the link's code page and comparing the length with the known size
    // rejects any text whose bytes did not survive unchanged.
    const QByteArray bytes = TAnsiCodePage(linkCodePage(fHost.link().codePage())).encode(text);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

qint64 TMyESPLanguage::espFileSize(const QString &fn)
{
    fLastError.clear();
    if (const QString refusal = nameRefusal(fn); !refusal.isEmpty()) {
        fLastError = refusal;
        return -1;
    }
    const TBoardOperation operation(*this);
    if (!operation) {
        fLastError = unreachableMessage();
        return -1;
    }
    const QString command = sizeCommand(fn);
    if (!hiddenSend(command, prompt, 200))
        return -1;
    const QString answer = lastAnswer().trimmed();
    bool ok = false;
    // Only the last CR LF-separated part is read as the size, so lines before it do not matter.
    // For example, "x\r\n1234" gives 1234, and a missing or negative number turns the whole answer
    // into the error message.
    const qint64 size = answer.section(QStringLiteral("\r\n"), -1).toLongLong(&ok);
    if (!ok || size < 0) {
        fLastError = boardErrorMessage(answer);
        return -1;
    }
    return size;
}

bool TMyESPLanguage::sendForData(const QString &command, const QString &marker,
                                 qint64 expectedBytes, QString &answer)
{
    TSerialCommunication &link = fHost.link();
    setHidden(true);
    // The marker's own line, then the prompt: the exchange is over only when the board is
    // ready for the next line. Its answer grows with the data; silence still ends it.
    const bool ok = link.SendUntilLine(command + QStringLiteral("\r\n"),
                                       marker + QStringLiteral("\r\n") + prompt,
                                       dataWaitCount(link, expectedBytes + 256, 2000));
    setHidden(false);
    if (!ok)
        return false;
    // The data starts after the echo: a prompt of the exchange before, still on its way when
    // this one began, is no part of it.
    const QString lines = link.Lines();
    const QString echo = command + QStringLiteral("\r\n");
    // When the echo is not found, removeCommandFromAnswer works on a copy, so the link's own lines
    // are left as they are.
    const qsizetype at = lines.indexOf(echo);
    QString whole = lines;
    answer = at < 0 ? removeCommandFromAnswer(whole, command) : lines.mid(at + echo.size());
    return true;
}

QString TMyESPLanguage::getDefaultCommands() const
{
    // A missing or unreadable commands file gives an empty string. Otherwise the lines are joined
    // with CR LF whatever line ends the file had.
    QFile file(appPaths().programFolder + commands_file);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = decodeTextFile(file.readAll(), fHost.ansiCodePage());
    return SplitTextLines(text).join(QStringLiteral("\r\n"));
}

QString TMyESPLanguage::help_GetFileItemName(const QString &fn) const
{
    return QFileInfo(fn).fileName();
}

void TMyESPLanguage::help_Parse(QStringList &sl, const QString &) const
{
    // Help lines that begin with '|' are dropped. The path is not used.
    sl.erase(std::remove_if(sl.begin(), sl.end(),
                            [](const QString &line) { return line.startsWith(QLatin1Char('|')); }),
             sl.end());
}

QStringList TMyESPLanguage::readHelpFile(const QString &path) const
{
    TFileLines file;
    readTextFileLines(path, fHost.ansiCodePage(), file);
    return file.lines;
}

QString TMyESPLanguage::readMarker()
{
    // The last value is shared by every dialect object, so markers keep rising across all of them.
    // For example, two reads at day 45000.5 give markers of 45000.5 and 45000.500000001.
    static double last = 0;
    double day = currentDayNumber();
    if (day <= last)
        day = last + 1e-9; // two reads within the same instant still get their own markers
    last = day;
    return QStringLiteral("-=cut") + QString::number(day, 'g', 15) + QStringLiteral("cut=-");
}

QString TMyESPLanguage::splitMarkerExpression(const QString &marker, const QString &joiner)
{
    const QString quote = QStringLiteral("\"");
    // The last ten characters are quoted apart from the rest. For example, -=cut45000.5cut=- with
    // the joiner .. becomes "-=cut45".."000.5cut=-", so the marker appears whole only when the
    // board evaluates the expression, never in the echoed command.
    return quote + marker.left(marker.size() - 10) + quote + joiner + quote + marker.right(10) +
           quote;
}

bool TMyESPLanguage::send(const QString &text, const QString &waitfor, int wait)
{
    // Only waits for the prompt go through commandExchange and update the stored answer. Any other
    // wait goes straight to SendToESP.
    if (waitfor == prompt)
        return commandExchange(text, wait);
    return SendToESP(fHost.link(), text, true, waitfor, wait);
}

bool TMyESPLanguage::hiddenSend(const QString &text, const QString &waitfor, int wait)
{
    setHidden(true);
    const bool ok = send(text, waitfor, wait);
    setHidden(false);
    return ok;
}

void TMyESPLanguage::addToComWindow(const QString &text)
{
    fHost.log().addToComWindow(text);
}

bool TMyESPLanguage::commandExchange(const QString &command, int wait)
{
    fAnswer.clear();
    const bool ok = fHost.link().SendUntilLine(command + QStringLiteral("\r\n"), prompt, wait);
    // A command that the board answers with its echo alone leaves the echo without a line end.
    QString answer = fHost.link().Lines();
    // The answer is the board's output with the command's echo removed.
    fAnswer = answer == command ? QString() : removeCommandFromAnswer(answer, command);
    return ok;
}

bool TMyESPLanguage::resetForRescue()
{
    fLastError.clear();
    fRescueReport.clear();
    TSerialCommunication &link = fHost.link();
    if (!link.connected()) {
        fLastError = QStringLiteral("the port is not open");
        return false;
    }
    addToComWindow(QStringLiteral("Resetting the board (DTR/RTS)..."));
    // Both the error and the rescue report are cleared first. The reset fails when the port is
    // closed or has no DTR/RTS lines.
    if (!link.ResetBoard()) {
        fLastError = QStringLiteral("the port cannot reset the board: it has no DTR/RTS lines");
        return false;
    }
    return true;
}

bool TMyESPLanguage::listen(const QByteArray &bytes, int ms,
                            const std::function<bool(const QString &)> &done, QString &heard)
{
    TSerialCommunication &link = fHost.link();
    const QString before = heard;
    // A board that is starting may well be silent for a while: no watchdog report about it.
    const int watchdog = link.watchdogInterval();
    // The watchdog is lengthened by the listening time and restored afterwards.
    link.setWatchdogInterval(ms + watchdog);
    link.SendBytesUntil(
        bytes, [&](const QString &lines) { return done(before + lines); },
        qMax(1, ms / TSerialCommunication::PollInterval));
    link.setWatchdogInterval(watchdog);
    heard = before + link.Lines();
    return done(heard);
}

bool TMyESPLanguage::reachPrompt()
{
    const TBoardOperation operation(*this);
    // An empty line is sent only to get a fresh prompt back.
    return operation && hiddenSend(QString(), prompt, 200);
}

TMyESPLanguage::TBoardOperation::TBoardOperation(TMyESPLanguage &dialect) : fDialect(dialect)
{
    // Only the outermost guard calls beginOperation; nested guards copy its stored result.
    if (fDialect.fOperationDepth++ == 0)
        fDialect.fOperationReached = fDialect.beginOperation();
    fReached = fDialect.fOperationReached;
}

TMyESPLanguage::TBoardOperation::~TBoardOperation()
{
    // endOperation runs once, when the outermost guard ends, even if beginOperation failed.
    if (--fDialect.fOperationDepth == 0)
        fDialect.endOperation();
}

void TMyESPLanguage::setHidden(bool hidden)
{
    fHost.link().hiddenConversation = hidden;
}

void TMyESPLanguage::reloadFilesPanelAfter(int ms)
{
    if (IFilesPanelSink *panel = fHost.filesPanel())
        panel->reloadListAfter(ms);
}

bool TMyESPLanguage::runFormat(const QString &command, int wait, int watchdogMs)
{
    TSerialCommunication &link = fHost.link();
    IProgress &progress = fHost.progress();
    progress.ShowMessageMy(QStringLiteral("Formatting. Usualy it takes about 30 seconds."), 0, 0);
    const int watchdog = link.watchdogInterval();
    // A watchdogMs of zero or less keeps the current watchdog.
    if (watchdogMs > 0)
        link.setWatchdogInterval(watchdogMs);
    setHidden(true);
    // The guard lives until the function returns, so endOperation runs after the message box and
    // the reload request.
    const TBoardOperation operation(*this);
    const bool ok = operation && send(command, prompt, wait);
    link.setWatchdogInterval(watchdog);
    setHidden(false);
    progress.Finish();
    if (ok)
        MyMessageDlg(QStringLiteral("Format done."), TMsgDlgType::Information, TMsgDlgButtons::OK);
    else
        MyMessageDlg(QStringLiteral("Command Timeout. You can restart the device and try again"),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
    // The panel reload is requested whatever the result.
    reloadFilesPanelAfter(100);
    return ok;
}

bool TMyESPLanguage::deleteOrCompile(const QString &command, bool refreshFilesList)
{
    const TBoardOperation operation(*this);
    // An unreachable board records its message, and ok is then false without any send.
    if (!operation)
        fLastError = unreachableMessage();
    const bool ok = operation && send(command, prompt, 200);
    if (ok && refreshFilesList)
        reloadFilesPanelAfter(100);
    return ok;
}

bool TMyESPLanguage::runFolderCommand(const QString &path, const QString &command)
{
    fLastError = foldersRefusal();
    if (fLastError.isEmpty())
        fLastError = nameRefusal(path);
    if (!fLastError.isEmpty())
        return false;
    const TBoardOperation operation(*this);
    if (!operation) {
        fLastError = unreachableMessage();
        return false;
    }
    // Removing a large tree keeps the board silent for a while: the wait allows for it.
    constexpr int folderWatchdogMs = 10000;
    constexpr int folderWaitPolls = 3000;
    TSerialCommunication &link = fHost.link();
    const int watchdog = link.watchdogInterval();
    // qMax keeps the current watchdog when it is already longer than ten seconds.
    link.setWatchdogInterval(qMax(watchdog, folderWatchdogMs));
    const bool answered = hiddenSend(command, prompt, folderWaitPolls);
    link.setWatchdogInterval(watchdog);
    if (!answered)
        return false;
    // The board can answer and still report an error in its output; that text becomes fLastError
    // and makes the call fail.
    fLastError = boardErrorMessage(lastAnswer());
    return fLastError.isEmpty();
}

bool readTextFileLines(const QString &path, int ansiCodePage, TFileLines &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // On an open or read error the function returns false and out is left untouched.
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString text = decodeTextFile(bytes, ansiCodePage, TUnmarkedText::Utf8IfWellFormed);
    out.lines = SplitTextLines(text);
    // The flag is true for an empty text too. "a\nb" gives false, while "a\nb\n" and "a\r" give
    // true.
    out.finalLineBreak =
        text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    return true;
}
