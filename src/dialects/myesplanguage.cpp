#include "myesplanguage.h"

#include "boardfilelist.h"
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

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace
{

// Days since 30 December 1899, the time of day as the fraction.
double currentDayNumber()
{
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

bool TMyESPLanguage::uploadFileToESP(const QString &fileName,
                                     const std::optional<TFileLines> &fileLines,
                                     bool showErrorDialog, bool refreshFileList)
{
    const QString name = QFileInfo(fileName).fileName();
    TFileLines file;
    if (fileLines) {
        // Lines come from the current editor; without one there is nothing to send.
        if (!fHost.hasCurrentEditor())
            return false;
        file = *fileLines;
    } else if (!readTextFileLines(fileName, fHost.ansiCodePage(), file)) {
        // A local file that cannot be read is named, so that a user who chose it knows.
        if (showErrorDialog)
            MyMessageDlg(QStringLiteral("Cannot upload file \"") + name + QStringLiteral("\"."),
                         TMsgDlgType::Error, TMsgDlgButtons::OK);
        return false;
    }

    TSerialCommunication &link = fHost.link();
    const TUploadOptions &options = fHost.uploadOptions();
    setHidden(options.OnFileUpload_hiddeConversation);
    const QStringList commands = uploadCommands(name, file);
    IProgress &progress = fHost.progress();
    progress.ShowMessageMy(QStringLiteral("Upload file \"") + name + QStringLiteral("\"."), 0,
                           static_cast<int>(commands.size()) - 1);

    const bool dontWait = options.OnFileUpload_dontWait;
    const QString waitfor = dontWait ? QString() : prompt;
    const int wait = dontWait ? 0 : 200;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        if (!SendToESP(link, commands.at(i), true, waitfor, wait)) {
            if (showErrorDialog)
                MyMessageDlg(QStringLiteral("Cannot upload file \"") + name + QStringLiteral("\"."),
                             TMsgDlgType::Error, TMsgDlgButtons::OK);
            progress.Finish();
            setHidden(false);
            return false;
        }
        if (dontWait)
            QThread::msleep(30); // gives the board time to take the line
        progress.UpdateProgress(static_cast<int>(i));
    }
    progress.Finish();
    if (refreshFileList)
        espFileList(QString());
    if (link.hiddenConversation) {
        link.FlushBuffers(true, true);
        addToComWindow(QStringLiteral("File \"") + name + QStringLiteral("\" has been uploaded."));
    }
    setHidden(false);
    return true;
}

bool TMyESPLanguage::espFileList(const QString &)
{
    TSerialCommunication &link = fHost.link();
    if (!link.connected())
        return false;
    IFilesPanelSink *panel = fHost.filesPanel();
    const QStringList selected = panel ? panel->getSelectedFiles() : QStringList();
    const QString active = panel ? panel->getActiveFile() : QString();
    IProgress &progress = fHost.progress();

    addToComWindow(QStringLiteral("Loading files list."));
    setHidden(true);
    progress.ShowMessageMy(QStringLiteral("Loading files list..."), 0, 0);
    const QString command = listCommand();
    const bool ok = send(command, prompt, 2000);
    if (ok) {
        if (panel)
            panel->clearFiles();
        for (const TBoardFileEntry &file : ParseBoardFileList(answerWithoutEcho(command))) {
            if (panel)
                panel->addFile(file.name, file.size);
        }
        if (panel) {
            panel->loadView();
            panel->setSelectedFiles(selected);
            panel->setActiveFile(active);
        }
    } else {
        progress.Finish();
        MyMessageDlg(QStringLiteral("Cannot load the files list."), TMsgDlgType::Error,
                     TMsgDlgButtons::OK);
    }
    link.FlushBuffers(true, true);
    setHidden(false);
    progress.Finish();
    return ok;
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
    const QString marker = readMarker();
    const QString command = readCommand(fn, marker);
    setHidden(true);
    const bool ok = send(command, marker, readWaitCount());
    setHidden(false);
    if (!ok)
        return readFailureText();
    // The file starts after the echo: a prompt of the exchange before, still on its way when
    // this one began, is no part of it.
    const QString answer = fHost.link().Lines();
    const QString echo = command + QStringLiteral("\r\n");
    const qsizetype at = answer.indexOf(echo);
    return at < 0 ? answerWithoutEcho(command) : answer.mid(at + echo.size());
}

QString TMyESPLanguage::getDefaultCommands() const
{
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
    sl.erase(std::remove_if(sl.begin(), sl.end(),
                            [](const QString &line) { return line.startsWith(QLatin1Char('|')); }),
             sl.end());
}

QString TMyESPLanguage::readMarker()
{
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
    return quote + marker.left(marker.size() - 10) + quote + joiner + quote + marker.right(10) +
           quote;
}

bool TMyESPLanguage::send(const QString &text, const QString &waitfor, int wait)
{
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

QString TMyESPLanguage::answerWithoutEcho(const QString &command) const
{
    QString answer = fHost.link().Lines();
    return removeCommandFromAnswer(answer, command);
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
    if (watchdogMs > 0)
        link.setWatchdogInterval(watchdogMs);
    setHidden(true);
    const bool ok = send(command, prompt, wait);
    link.setWatchdogInterval(watchdog);
    setHidden(false);
    progress.Finish();
    if (ok)
        MyMessageDlg(QStringLiteral("Format done."), TMsgDlgType::Information, TMsgDlgButtons::OK);
    else
        MyMessageDlg(QStringLiteral("Command Timeout. You can restart the device and try again"),
                     TMsgDlgType::Error, TMsgDlgButtons::OK);
    reloadFilesPanelAfter(100);
    return ok;
}

bool TMyESPLanguage::deleteOrCompile(const QString &command, bool refreshFilesList)
{
    const bool ok = send(command, prompt, 200);
    if (ok && refreshFilesList)
        reloadFilesPanelAfter(100);
    return ok;
}

bool readTextFileLines(const QString &path, int ansiCodePage, TFileLines &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const QString text = decodeTextFile(bytes, ansiCodePage, TUnmarkedText::Utf8IfWellFormed);
    out.lines = SplitTextLines(text);
    out.finalLineBreak =
        text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    return true;
}
