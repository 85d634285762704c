#include "pythonlanguage.h"

#include "boardanswer.h"
#include "device/exchange.h"
#include "device/outputlog.h"
#include "device/serialcommunication.h"
#include "dialecthost.h"
#include "helphtml.h"
#include "micropythonpasteupload.h"
#include "micropythonrawread.h"
#include "micropythonrawupload.h"
#include "platform/progress.h"
#include "restdirectives.h"

#include <QElapsedTimer>

namespace
{

const QString info = QStringLiteral("import sys; print(sys.version_info)");

// A command line of grouped lines stays short, as the board's line editor reads it.
constexpr int maxGroupedLength = 230;

// The folder part of a board path: "" for a name in the root.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// An upload writes beside the file it replaces: a rename stays inside one folder.
QString temporaryPath(const QString &name)
{
    const QString folder = folderOf(name);
    if (folder.isEmpty())
        return TMyESPLanguage::temporaryName(name);
    return folder + QLatin1Char('/') + TMyESPLanguage::temporaryName(name.mid(folder.size() + 1));
}

// The end of an upload: the temporary file takes the name's place (a rename replaces the old
// file) only when it holds every byte sent, else it goes and the old file stays; then the
// size the board holds.
QString uploadClose(const QString &temporary, const QString &name, qint64 expectedBytes)
{
    const QString expected = QString::number(expectedBytes);
    return QStringLiteral("f.close();import os;_s=os.stat(") + temporary +
           QStringLiteral(")[6];(os.rename(") + temporary + QLatin1Char(',') + name +
           QStringLiteral(") if _s==") + expected + QStringLiteral(" else os.remove(") + temporary +
           QStringLiteral("));print(os.stat(") + name + QStringLiteral(")[6] if _s==") + expected +
           QStringLiteral(" else _s)");
}

} // namespace

TPythonLanguage::TPythonLanguage(IDialectHost &host)
    : TMyESPLanguage(host), fRawRepl(host.link(), host.log())
{
    prompt = QStringLiteral(">>>");
    title = QStringLiteral("Python");
    commands_file = QStringLiteral("python.cmds");
    can_format = false;
    language = lngPython;
    ImageIndex = 1;
}

bool TPythonLanguage::askEspInfo()
{
    const TBoardOperation operation(*this);
    if (!operation || !hiddenSend(info, prompt, 2000))
        return false;
    addToComWindow(QStringLiteral("MicroPython ") + lastAnswer());
    return true;
}

bool TPythonLanguage::formatFS()
{
    return runFormat(QStringLiteral("import os; os.mkfs('/flash');"), 200, 0);
}

bool TPythonLanguage::espDeleteFile(const QString &fn, bool refreshFilesList)
{
    return deleteOrCompile(QStringLiteral("import os;os.remove(") + nameLiteral(fn) +
                               QLatin1Char(')'),
                           refreshFilesList);
}

bool TPythonLanguage::espMakeFolder(const QString &path)
{
    return runFolderCommand(path, makeFolderCommand(path));
}

bool TPythonLanguage::espRemoveFolder(const QString &path)
{
    return runFolderCommand(path, removeFolderCommand(path));
}

// Each step is made unless it is there; a file in the way stops it with its own message.
QString TPythonLanguage::makeFolderCommand(const QString &path) const
{
    return QStringLiteral("import os;exec(\"def _mk(p):\\n q=''\\n for c in p.split('/'):\\n  "
                          "q+=c\\n  try:m=os.stat(q)[0]\\n  except OSError:m=os.mkdir(q) or "
                          "0x4000\\n  if not m&0x4000:raise OSError('not a folder: '+q)\\n  "
                          "q+='/'\");_mk(") +
           nameLiteral(path) + QStringLiteral(");del _mk");
}

// The entries are taken before any goes: removing while the folder is read may skip some.
QString TPythonLanguage::removeFolderCommand(const QString &path) const
{
    return QStringLiteral("import os;exec(\"def _rm(p):\\n for e in list(os.ilistdir(p)):\\n  "
                          "q=p+'/'+e[0]\\n  if e[1]==0x4000:_rm(q)\\n  else:os.remove(q)\\n "
                          "os.rmdir(p)\");_rm(") +
           nameLiteral(path) + QStringLiteral(");del _rm");
}

bool TPythonLanguage::espCompileFile(const QString &, bool)
{
    return false; // MicroPython scripts are not compiled on the board
}

bool TPythonLanguage::canExecuteSelectedFiles(const QString &fn) const
{
    return fn.contains(QLatin1String(".py")) || fn.contains(QLatin1String(".pyc"));
}

bool TPythonLanguage::espRunFile(const QString &fn)
{
    return sendAtPrompt(QStringLiteral("exec(open(") + nameLiteral(fn) +
                        QStringLiteral(").read())"));
}

QString TPythonLanguage::espHexView(const QString &)
{
    return QString();
}

bool TPythonLanguage::espRestart()
{
    return sendAtPrompt(QStringLiteral("import machine; machine.reset()"));
}

bool TPythonLanguage::stopProgram()
{
    fLastError.clear();
    const TBoardOperation operation(*this);
    if (!operation) {
        fLastError = unreachableMessage();
        return false;
    }
    if (fRawRepl.lastInterrupted().isEmpty())
        addToComWindow(nothingRunningMessage());
    return true;
}

// Interrupts from the moment of the reset on, every 20 ms: a program that catches
// KeyboardInterrupt in its loop is stopped before it gets there. A prompt heard is tried with
// the raw prompt, which a program printing ">>> " does not fake.
bool TPythonLanguage::rescueBoard()
{
    if (!resetForRescue())
        return false;
    setHidden(true);
    const auto prompted = [](const QString &text) { return text.contains(QStringLiteral(">>> ")); };
    QString heard;
    QString interrupted;
    bool reached = false;
    QElapsedTimer clock;
    clock.start();
    while (!reached && clock.elapsed() < rescueMs && fHost.link().connected()) {
        QString piece;
        if (listen(QByteArrayLiteral("\x03"), 20, prompted, piece))
            reached = fRawRepl.enter(1000);
        heard = (heard + piece).right(64 * 1024);
        if (const QString program = TRawRepl::interruptedProgram(heard); !program.isEmpty())
            interrupted = program;
    }
    if (reached)
        fRawRepl.leave();
    setHidden(false);
    if (!reached) {
        fLastError = QStringLiteral("the board did not answer after its reset (are DTR and RTS "
                                    "wired to its reset and boot pins?)");
        return false;
    }
    if (!interrupted.isEmpty()) {
        addToComWindow(interrupted);
        fRescueReport = interrupted + QLatin1Char('\n');
    }
    fRescueReport += QStringLiteral(
        "The board was reset and interrupted as it started: its prompt answers again.\n"
        "boot.py and main.py run again at its next reset: mend or rename the one that keeps "
        "it busy now.");
    addToComWindow(QStringLiteral("Rescue: the board answers again."));
    return true;
}

bool TPythonLanguage::sendAtPrompt(const QString &line)
{
    {
        const TBoardOperation operation(*this);
        if (!operation) {
            fLastError = unreachableMessage();
            return false;
        }
    }
    return hiddenSend(line, QString(), 200);
}

bool TPythonLanguage::beginOperation()
{
    setHidden(true);
    const bool reached = fRawRepl.enter();
    setHidden(false);
    return reached;
}

void TPythonLanguage::endOperation()
{
    setHidden(true);
    fRawRepl.leave();
    fHost.link().FlushBuffers(true, false);
    setHidden(false);
}

bool TPythonLanguage::commandExchange(const QString &command, int wait)
{
    // The raw prompt's frame is no text for the log: a shown conversation gets the command and
    // its answer as the normal prompt would show them.
    TSerialCommunication &link = fHost.link();
    const bool shown = !link.hiddenConversation;
    QString output;
    QString error;
    link.hiddenConversation = true;
    const bool ok = fRawRepl.run(command, wait, output, error);
    link.hiddenConversation = !shown;
    // As at the normal prompt, the line end before the prompt is no part of the answer.
    fAnswer = output + error;
    if (fAnswer.endsWith(QStringLiteral("\r\n")))
        fAnswer.chop(2);
    if (shown)
        fHost.log().appendReceived(command + QStringLiteral("\r\n") + fAnswer);
    return ok;
}

bool TPythonLanguage::sendForData(const QString &command, const QString &marker,
                                  qint64 expectedBytes, QString &answer)
{
    QString output;
    QString error;
    setHidden(true);
    const bool ran = fRawRepl.run(command, dataWaitCount(fHost.link(), expectedBytes + 256, 2000),
                                  output, error);
    setHidden(false);
    fAnswer = output + error;
    // The data ends with the marker's own line.
    const QString markerLine = QStringLiteral("\r\n") + marker + QStringLiteral("\r\n");
    const qsizetype end = (QStringLiteral("\r\n") + output).lastIndexOf(markerLine);
    if (!ran || end < 0 || !error.isEmpty())
        return false;
    answer = output.left(qMax<qsizetype>(0, end - 2));
    return true;
}

namespace
{

// One character as the inside of a single-quoted Python string.
QString escapedCharacter(char32_t c)
{
    if (c == U'\\' || c == U'\'')
        return QLatin1Char('\\') + QChar(c);
    if (c >= 0x20 && c < 0x7f)
        return QChar(c);
    if (c <= 0xff)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    if (c <= 0xffff)
        return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    return QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
}

} // namespace

// The board's line editor takes printable ASCII only, so everything else goes as an escape.
QString TPythonLanguage::escapeLine(const QString &line)
{
    QString escaped;
    escaped.reserve(line.size() + 8);
    for (const char32_t c : line.toUcs4())
        escaped += escapedCharacter(c);
    return escaped;
}

QString TPythonLanguage::nameRefusal(const QString &name) const
{
    if (const QString refusal = TMyESPLanguage::nameRefusal(name); !refusal.isEmpty())
        return refusal;
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("the board path \"%1\" is absolute; name it from the board's "
                              "root, without the leading \"/\"")
            .arg(name);
    for (const QString &step : name.split(QLatin1Char('/'))) {
        if (step == QLatin1String(".."))
            return QStringLiteral("the board path \"%1\" holds \"..\"; a path names what lies "
                                  "below the board's root")
                .arg(name);
        if (step.isEmpty() || step == QLatin1String("."))
            return QStringLiteral("the board path \"%1\" has an empty or \".\" step").arg(name);
    }
    return QString();
}

QString TPythonLanguage::nameLiteral(const QString &name) const
{
    return QLatin1Char('\'') + escapeLine(name) + QLatin1Char('\'');
}

QStringList TPythonLanguage::uploadCommands(const QString &name, const TFileLines &file) const
{
    const QString temporary = nameLiteral(temporaryPath(name));
    QStringList commands = folderCommands(name);
    commands.append(QStringLiteral("f=open(") + temporary + QStringLiteral(",'w')"));
    // Consecutive lines share one write, their line breaks as escapes.
    const QString call = QStringLiteral("f.write('");
    const QString callEnd = QStringLiteral("')");
    QString pending;
    auto flushPending = [&] {
        if (!pending.isEmpty())
            commands.append(call + pending + callEnd);
        pending.clear();
    };
    const qsizetype room = maxGroupedLength - call.size() - callEnd.size();
    auto add = [&](const QString &escaped) {
        if (pending.size() + escaped.size() > room)
            flushPending();
        pending += escaped;
    };
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        // Only a file that ends with a line break gets one after its last line.
        const bool lineBreak = i + 1 < file.lines.size() || file.finalLineBreak;
        const QString line =
            escapeLine(file.lines.at(i)) + (lineBreak ? QStringLiteral("\\n") : QString());
        if (line.size() <= room) {
            add(line);
            continue;
        }
        // A line longer than a write goes in pieces, each escape whole in one of them: the
        // board takes a command line of limited length.
        for (const char32_t c : file.lines.at(i).toUcs4())
            add(escapedCharacter(c));
        if (lineBreak)
            add(QStringLiteral("\\n"));
    }
    flushPending();
    commands.append(uploadClose(temporary, nameLiteral(name), textSize(file)));
    return commands;
}

std::optional<QByteArray> TPythonLanguage::espReadBinaryFile(const QString &fn)
{
    fLastError.clear();
    const TBoardOperation operation(*this);
    if (!operation || !fastTransfers())
        return TMyESPLanguage::espReadBinaryFile(fn);
    const qint64 size = espFileSize(fn);
    if (size < 0)
        return std::nullopt;
    TSerialCommunication &link = fHost.link();
    QString output;
    QString error;
    setHidden(true);
    // A few bytes in a hundred are escaped: the wait allows for twice the file.
    const bool ran = fRawRepl.run(TMicroPythonRawRead::program(nameLiteral(fn)),
                                  dataWaitCount(link, 2 * size + 256, 300), output, error);
    setHidden(false);
    if (ran && error.isEmpty()) {
        const std::optional<QByteArray> bytes =
            TMicroPythonRawRead::bytes(fRawRepl.lastRawOutput());
        if (bytes && bytes->size() == size)
            return bytes;
    }
    // A board without sys.stdout.buffer, or a read that fell short, still gives the file in
    // Base64 lines.
    return TMyESPLanguage::espReadBinaryFile(fn);
}

bool TPythonLanguage::probeFastPath()
{
    fRawRepl.forgetPaste();
    fRawUploads = false;
    if (!commandExchange(QStringLiteral("pass"), 200) || !fRawRepl.pasting())
        return false;
    // An older firmware, or a port without them, answers with an AttributeError or an
    // ImportError: its files that are no text go in programs too.
    QString output;
    QString error;
    fRawUploads = fRawRepl.run(QStringLiteral("import sys,micropython\n"
                                              "sys.stdin.buffer.read\n"
                                              "micropython.kbd_intr"),
                               200, output, error) &&
                  error.isEmpty();
    return true;
}

QString TPythonLanguage::fastPathName() const
{
    return fRawUploads ? QStringLiteral("raw-paste programs, files that are no text as raw bytes")
                       : QStringLiteral("raw-paste programs");
}

bool TPythonLanguage::sendFastUpload(const QString &name, const QByteArray &bytes, bool text,
                                     QString &failure)
{
    const QString temporary = nameLiteral(temporaryPath(name));
    const QString close = uploadClose(temporary, nameLiteral(name), bytes.size());
    if (!text && fRawUploads)
        return runUploadPrograms(folderCommands(name), bytes.size(), failure) &&
               sendRawBytes(temporary, bytes, failure) &&
               runUploadPrograms({close}, bytes.size(), failure, bytes.size());
    QStringList programs = folderCommands(name);
    programs += TMicroPythonPasteUpload::programs(temporary, bytes, text);
    programs.append(close);
    return runUploadPrograms(programs, bytes.size(), failure);
}

bool TPythonLanguage::runUploadPrograms(const QStringList &programs, qint64 size, QString &failure,
                                        qint64 sent)
{
    IProgress &progress = fHost.progress();
    TSerialCommunication &link = fHost.link();
    for (qsizetype i = 0; i < programs.size(); ++i) {
        const QString &program = programs.at(i);
        const qint64 length = program.toUtf8().size();
        if (!commandExchange(program, dataWaitCount(link, length, 300))) {
            failure = QStringLiteral("the board did not answer program %1 of %2 in time")
                          .arg(i + 1)
                          .arg(programs.size());
            return false;
        }
        if (const QString error = boardErrorMessage(lastAnswer()); !error.isEmpty()) {
            failure = error;
            return false;
        }
        sent = qMin<qint64>(size, sent + length);
        progress.UpdateProgress(static_cast<int>(sent));
    }
    return true;
}

bool TPythonLanguage::sendRawBytes(const QString &temporary, const QByteArray &bytes,
                                   QString &failure)
{
    TSerialCommunication &link = fHost.link();
    IProgress &progress = fHost.progress();
    TMicroPythonRawUpload upload(bytes);
    const QString program = TMicroPythonRawUpload::program(temporary, bytes.size());
    const int wait =
        dataWaitCount(link, TMicroPythonRawUpload::lineBytes(bytes.size()) + program.size(), 300);
    // The program's output is acknowledgements, no text for the log.
    const bool shown = !link.hiddenConversation;
    link.hiddenConversation = true;
    QString output;
    QString error;
    const bool ran = fRawRepl.runAnswered(
        program, wait,
        [&](const QByteArray &printed) {
            if (const QByteArray blocks = upload.nextBlocks(printed); !blocks.isEmpty()) {
                link.Write(blocks);
                progress.UpdateProgress(static_cast<int>(upload.sentBytes()));
            }
        },
        output, error);
    link.hiddenConversation = !shown;
    fAnswer = error;
    if (shown)
        fHost.log().appendReceived(program + QStringLiteral("\r\n") + error);
    if (!ran) {
        failure = QStringLiteral("the board did not take the file's bytes in time (%1 of %2 sent)")
                      .arg(upload.sentBytes())
                      .arg(bytes.size());
        return false;
    }
    if (!error.isEmpty()) {
        const QString message = boardErrorMessage(error);
        failure = message.isEmpty() ? error.trimmed() : message;
        return false;
    }
    return true;
}

QStringList TPythonLanguage::binaryUploadCommands(const QString &name,
                                                  const QByteArray &bytes) const
{
    const QString temporary = nameLiteral(temporaryPath(name));
    QStringList commands = folderCommands(name);
    commands.append(QStringLiteral("import ubinascii as _b;f=open(") + temporary +
                    QStringLiteral(",'wb')"));
    for (qsizetype at = 0; at < bytes.size(); at += binaryBlock)
        commands.append(QStringLiteral("f.write(_b.a2b_base64('") +
                        QString::fromLatin1(bytes.mid(at, binaryBlock).toBase64()) +
                        QStringLiteral("'))"));
    commands.append(uploadClose(temporary, nameLiteral(name), bytes.size()));
    return commands;
}

// A folder that cannot be listed (gone, or a file) gives a line with the error's name instead
// of a traceback, and the marker still follows.
QString TPythonLanguage::listCommand(const QString &folder, const QString &marker) const
{
    return QStringLiteral("import os;_d=") + nameLiteral(folder) +
           QStringLiteral(";exec(\"try:\\n for _e in os.ilistdir(_d):print(_e[0]+'|'+str(_e[3] "
                          "if len(_e)>3 else os.stat(_d+'/'+_e[0] if _d else _e[0])[6])+('|dir' "
                          "if _e[1]==0x4000 else ''))\\nexcept Exception as _x:print(type(_x)."
                          "__name__+':',_x)\");print(") +
           splitMarkerExpression(marker, QStringLiteral("+")) + QLatin1Char(')');
}

QStringList TPythonLanguage::folderCommands(const QString &name) const
{
    const QString folder = folderOf(name);
    return folder.isEmpty() ? QStringList() : QStringList{makeFolderCommand(folder)};
}

QString TPythonLanguage::readCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("file=open(") + nameLiteral(fn) +
           QStringLiteral("); print(file.read()); file.close(); print(") +
           splitMarkerExpression(marker, QStringLiteral("+")) + QLatin1Char(')');
}

// The link keeps no lone CR apart from a line end: a file holding one is refused with an
// error, and read byte for byte instead.
QString TPythonLanguage::exactReadCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("_f=open(") + nameLiteral(fn) +
           QStringLiteral(");_t=_f.read();_f.close();exec(\"if '\\\\r' in _t:raise "
                          "ValueError('CR')\");print(_t);del _t;print(") +
           splitMarkerExpression(marker, QStringLiteral("+")) + QLatin1Char(')');
}

// A loop cannot follow other statements on one line: it goes to exec as text.
QString TPythonLanguage::binaryReadCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("import ubinascii as _b;f=open(") + nameLiteral(fn) +
           QStringLiteral(",'rb');exec(\"while 1:\\n c=f.read(%1)\\n if not c:break\\n "
                          "print(_b.b2a_base64(c).decode(),end='')\");f.close();print(")
               .arg(binaryBlock) +
           splitMarkerExpression(marker, QStringLiteral("+")) + QLatin1Char(')');
}

std::optional<QByteArray> TPythonLanguage::binaryBytes(const QString &lines) const
{
    QByteArray bytes;
    for (const QString &line : lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const auto decoded = QByteArray::fromBase64Encoding(
            line.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        bytes += *decoded;
    }
    return bytes;
}

QString TPythonLanguage::sizeCommand(const QString &fn) const
{
    return QStringLiteral("import os;print(os.stat(") + nameLiteral(fn) + QStringLiteral(")[6])");
}

QStringList TPythonLanguage::digestCommands(const QString &fn, TDigestKind) const
{
    return pythonDigestCommands(nameLiteral(fn));
}

QString TPythonLanguage::help_GetFileItemName(const QString &fn) const
{
    // The caption is in the first lines: the module's reference, or a class with the module
    // named before it, or else the first line of text.
    const QStringList lines = readHelpFile(fn).mid(0, 11);
    QString module;
    QString firstText;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral(":mod:")))
            return line.mid(6).remove(QLatin1Char('`'));
        if (line.startsWith(QStringLiteral(".. currentmodule::"))) {
            module = line.mid(19);
        } else if (line.startsWith(QStringLiteral("class "))) {
            const QString name = line.mid(6);
            return module.isEmpty() ? name : module + QLatin1Char('.') + name;
        }
        if (firstText.isEmpty() && !line.isEmpty() && !line.contains(QStringLiteral("..")))
            firstText = line;
    }
    return firstText;
}

void TPythonLanguage::help_Parse(QStringList &sl, const QString &pathToHelp) const
{
    dropOtherPortBlocks(sl);
    const QString module = rewriteDirectives(sl);
    sl = prefixRemainingDirectives(sl.join(QLatin1Char('\n')), module).split(QLatin1Char('\n'));
    TMyESPLanguage::help_Parse(sl, pathToHelp);
    QString html = helpStylesheetLink(pathToHelp) + QLatin1Char('\n') +
                   markdownToHtml(sl.join(QLatin1Char('\n')));
    html.replace(QStringLiteral("<code>"), QStringLiteral("<code class=\"linecode\">"));
    html.remove(QStringLiteral("``"));
    sl = html.split(QLatin1Char('\n'));
}
