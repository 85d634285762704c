#include "lualanguage.h"

#include "boardanswer.h"

#include "common/ansicodepage.h"
#include "device/exchange.h"
#include "device/serialcommunication.h"
#include "dialecthost.h"
#include "helphtml.h"
#include "nodemcublockupload.h"
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cctype>

namespace
{

const QString info = QStringLiteral(
    "majorVer, minorVer, devVer, chipid, flashid, flashsize, flashmode, flashspeed = "
    "node.info(); print(\"V\"..majorVer..\".\"..minorVer..\".\"..devVer..\", "
    "FlashID:\"..flashid..\" Size:\"..flashsize.. \" Mode:\" .. flashmode);");

// A command line stays well inside the board's line buffer of 255 characters.
constexpr int maxGroupedBytes = 230;
constexpr int maxLineLength = 80;

// The end of the piece of line that starts at from: at most maxLineLength UTF-16 units, and
// never between the two halves of a character outside the BMP.
qsizetype pieceEnd(const QString &line, qsizetype from)
{
    qsizetype end = qMin(line.size(), from + maxLineLength);
    if (end < line.size() && end > from + 1 && line.at(end - 1).isHighSurrogate())
        --end;
    return end;
}

} // namespace

TLuaLanguage::TLuaLanguage(IDialectHost &host) : TMyESPLanguage(host)
{
    prompt = QStringLiteral(">");
    title = QStringLiteral("Lua");
    commands_file = QStringLiteral("lua.cmds");
    can_format = true;
    language = lngLua;
    ImageIndex = 0;
}

TDigestKind TLuaLanguage::digestKind()
{
    // Another connection may be another board, built with other modules.
    const quint64 connection = fHost.link().connectionNumber();
    if (fCryptoConnection != connection &&
        hiddenSend(QStringLiteral("print(crypto~=nil and crypto.fhash~=nil)"), prompt, 200)) {
        fHasCrypto = lastAnswer().trimmed().endsWith(QStringLiteral("true"));
        fCryptoConnection = connection;
    }
    return fCryptoConnection == connection && fHasCrypto ? TDigestKind::Sha256
                                                         : TDigestKind::SizeCrc32;
}

QStringList TLuaLanguage::digestCommands(const QString &fn, TDigestKind kind) const
{
    return kind == TDigestKind::Sha256 ? luaCryptoDigestCommands(nameLiteral(fn))
                                       : luaCrcDigestCommands(nameLiteral(fn));
}

bool TLuaLanguage::askEspInfo()
{
    TMyESPLanguage::askEspInfo();
    if (!hiddenSend(info, prompt, 2000))
        return false;
    addToComWindow(QStringLiteral("NodeMCU ") + lastAnswer());
    return true;
}

bool TLuaLanguage::formatFS()
{
    // Formatting takes the board half a minute of silence.
    return runFormat(QStringLiteral("file.format()"), 5000, 40000);
}

bool TLuaLanguage::espDeleteFile(const QString &fn, bool refreshFilesList)
{
    return deleteOrCompile(QStringLiteral("file.remove(") + nameLiteral(fn) + QLatin1Char(')'),
                           refreshFilesList);
}

bool TLuaLanguage::espCompileFile(const QString &fn, bool refreshFilesList)
{
    return deleteOrCompile(QStringLiteral("node.compile(") + nameLiteral(fn) + QLatin1Char(')'),
                           refreshFilesList);
}

bool TLuaLanguage::canCompileSelectedFiles(const QString &fn) const
{
    return fn.contains(QLatin1String(".lua"));
}

bool TLuaLanguage::canExecuteSelectedFiles(const QString &fn) const
{
    return fn.contains(QLatin1String(".lua")) || fn.contains(QLatin1String(".lc"));
}

bool TLuaLanguage::espRunFile(const QString &fn)
{
    return hiddenSend(QStringLiteral("dofile(") + nameLiteral(fn) + QLatin1Char(')'), QString(),
                      200);
}

QString TLuaLanguage::espHexView(const QString &fn)
{
    const qint64 size = espFileSize(fn);
    const QStringList script = hexDumpScript(nameLiteral(fn));
    for (qsizetype i = 0; i + 2 < script.size(); ++i)
        SendToESP(fHost.link(), script.at(i), true, QString(), 200);
    // The dump runs with the script's last two lines, sent as one: the prompt after its last
    // row is the board's last word, and the wait takes it too, so that nothing of the dump
    // falls into the next exchange. A row of 16 bytes takes 78 characters.
    TSerialCommunication &link = fHost.link();
    const QString run = script.at(script.size() - 2) + script.last() + QStringLiteral("\r\n");
    link.SendUntilLine(run, QStringLiteral("--HexDump done.\r\n") + prompt,
                       dataWaitCount(link, qMax<qint64>(size, 0) * 5, 200));
    return QString();
}

bool TLuaLanguage::espRestart()
{
    return hiddenSend(QStringLiteral("node.restart()"), QString(), 200);
}

// An armed timer keeps itself in the registry: those found there are unregistered (after the
// look through the registry, which the unregistering changes) and counted.
bool TLuaLanguage::stopProgram()
{
    fLastError.clear();
    const TBoardOperation operation(*this);
    const QString command = QStringLiteral(
        "do local m,t=getmetatable(tmr.create()),{} for _,v in pairs(debug.getregistry()) do "
        "if type(v)=='userdata' and getmetatable(v)==m then t[#t+1]=v end end "
        "for _,v in ipairs(t) do v:unregister() end print(#t) end");
    if (!hiddenSend(command, prompt, 200))
        return false;
    bool counted = false;
    const int timers = lastAnswer().trimmed().section(QStringLiteral("\r\n"), -1).toInt(&counted);
    if (!counted) {
        fLastError = boardErrorMessage(lastAnswer());
        return false;
    }
    addToComWindow(timers == 1 ? QStringLiteral("Stopped 1 timer.")
                               : QStringLiteral("Stopped %1 timers.").arg(timers));
    return true;
}

QString TLuaLanguage::rescueCommand()
{
    // The marker is split so that the echo of the line never holds it.
    return QStringLiteral(
        "if file.exists(\"init.lua\") then local n,i=\"init.lua.off\",1 while file.exists(n) "
        "do i=i+1 n=\"init.lua.off\"..i end print(\"zarvex\"..\"-rescue:\"..(file.rename("
        "\"init.lua\",n) and \"renamed:\"..n or \"failed\")) else print(\"zarvex\"..\"-rescue:"
        "none\") end");
}

// NodeMCU has a prompt between two restarts of a boot loop, once init.lua has run: the rename
// goes there, and again at the next prompt until its answer comes. A board that misses the
// prompt's moment still reads the line when it next has one.
bool TLuaLanguage::rescueBoard()
{
    if (!resetForRescue())
        return false;
    static const QRegularExpression promptLine(QStringLiteral("(^|\n)> "));
    static const QRegularExpression answerLine(
        QStringLiteral("zarvex-rescue:(renamed:([^\r\n]+)|none|failed)\r\n"));
    const auto prompted = [](const QString &text) { return text.contains(promptLine); };
    const auto answered = [](const QString &text) { return text.contains(answerLine); };
    const QByteArray command = (rescueCommand() + QStringLiteral("\r\n")).toLatin1();
    setHidden(true);
    QRegularExpressionMatch outcome;
    QElapsedTimer clock;
    clock.start();
    while (!outcome.hasMatch() && clock.elapsed() < rescueMs && fHost.link().connected()) {
        // The answer to a line sent in an earlier round may come late, after a restart.
        QString heard;
        listen(
            QByteArray(), 1000,
            [&](const QString &text) { return prompted(text) || answered(text); }, heard);
        if (!answered(heard))
            listen(command, 1500, answered, heard);
        outcome = answerLine.match(heard);
    }
    const QString renamed = outcome.captured(2);
    // What init.lua started runs on until the board starts again, without it this time.
    if (!renamed.isEmpty()) {
        fHost.link().ResetBoard();
        QString boot;
        if (!listen(QByteArray(), 3000, prompted, boot))
            listen(QByteArrayLiteral("\r\n"), 1000, prompted, boot);
    }
    setHidden(false);
    if (!outcome.hasMatch()) {
        fLastError = QStringLiteral("the board showed no prompt after its reset (are DTR and RTS "
                                    "wired to its reset and boot pins?)");
        return false;
    }
    if (outcome.captured(1) == QLatin1String("failed")) {
        fLastError = renameFailedMessage();
        return false;
    }
    if (renamed.isEmpty()) {
        fRescueReport =
            QStringLiteral("The board answers. It has no init.lua: nothing was renamed.");
    } else {
        addToComWindow(QStringLiteral("Rescue: init.lua renamed to %1").arg(renamed));
        fRescueReport =
            QStringLiteral(
                "init.lua was renamed to %1: the board starts without it now and answers again.\n"
                "Mend it, then rename it back to init.lua (or upload a new init.lua).")
                .arg(renamed);
    }
    return true;
}

QString TLuaLanguage::longString(const QString &text)
{
    int level = 2;
    for (;;) {
        const QString equals(level, QLatin1Char('='));
        const QString close = QLatin1Char(']') + equals + QLatin1Char(']');
        // The text may also end in part of the closing bracket ("x]=="), so look at both.
        if ((text + close).indexOf(close) == text.size())
            return QLatin1Char('[') + equals + QLatin1Char('[') + text + close;
        ++level;
    }
}

QString TLuaLanguage::stringLiteral(const QByteArray &bytes)
{
    QString literal(QLatin1Char('"'));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            literal += QLatin1Char('\\');
            literal += QLatin1Char(c);
        } else if (byte >= 0x20 && byte < 0x7f) {
            literal += QLatin1Char(c);
        } else {
            // Three digits always, so that a digit after the escape stays a digit of its own.
            literal += QStringLiteral("\\%1").arg(uint(byte), 3, 10, QLatin1Char('0'));
        }
    }
    return literal + QLatin1Char('"');
}

QString TLuaLanguage::foldersRefusal() const
{
    return QStringLiteral("NodeMCU's file system is flat: it has no folders");
}

bool TLuaLanguage::espMakeFolder(const QString &)
{
    fLastError = foldersRefusal();
    return false;
}

bool TLuaLanguage::espRemoveFolder(const QString &)
{
    fLastError = foldersRefusal();
    return false;
}

QString TLuaLanguage::nameRefusal(const QString &name) const
{
    if (const QString refusal = TMyESPLanguage::nameRefusal(name); !refusal.isEmpty())
        return refusal;
    TAnsiCodePage page(fHost.link().codePage());
    const QByteArray bytes = page.encode(name);
    if (page.decodeChunk(bytes) != name)
        return QStringLiteral("the board file name \"%1\" holds characters that code page %2 "
                              "cannot carry")
            .arg(name)
            .arg(page.codePage());
    if (bytes.size() > maxNameBytes)
        return QStringLiteral("the board file name \"%1\" is %2 bytes long; NodeMCU holds "
                              "names of at most %3 bytes")
            .arg(name)
            .arg(bytes.size())
            .arg(maxNameBytes);
    return QString();
}

QString TLuaLanguage::nameLiteral(const QString &name) const
{
    // The board keeps a name in the bytes of the link's code page, as it lists it.
    return stringLiteral(TAnsiCodePage(fHost.link().codePage()).encode(name));
}

namespace
{

// The open of an upload: the temporary file, and the one-letter writers the lines call, which
// stop the upload with the board's error when a write gives nil (a full file system).
QString uploadOpen(const QString &temporary, const QString &writers)
{
    return QStringLiteral("file.remove(") + temporary + QStringLiteral(") assert(file.open(") +
           temporary + QStringLiteral(",\"w+\"),\"cannot open\") ") + writers;
}

// The end of an upload: the temporary file takes the name's place only when it holds every
// byte sent (else it goes, and the old file stays), then the size the board holds.
QString uploadClose(const QString &temporary, const QString &name, const QString &writers,
                    qint64 expectedBytes)
{
    return QStringLiteral("file.close() ") + writers + QStringLiteral("=nil local t,n,l=") +
           temporary + QLatin1Char(',') + name +
           QStringLiteral(",file.list local s=l()[t] if s==%1 then file.remove(n) "
                          "assert(file.rename(t,n),\"cannot rename\") s=l()[n] else "
                          "file.remove(t) end print(s)")
               .arg(expectedBytes);
}

} // namespace

QStringList TLuaLanguage::uploadCommands(const QString &name, const TFileLines &file) const
{
    const QString target = nameLiteral(name);
    const QString temporary = nameLiteral(temporaryName(name));
    QStringList commands{uploadOpen(
        temporary, QStringLiteral("_w=function(s) assert(file.writeline(s),\"cannot write\") end "
                                  "_v=function(s) assert(file.write(s),\"cannot write\") end"))};
    const TAnsiCodePage page(fHost.link().codePage());
    QString pending;
    qsizetype pendingBytes = 0;
    auto flushPending = [&] {
        if (!pending.isEmpty())
            commands.append(pending);
        pending.clear();
        pendingBytes = 0;
    };
    auto add = [&](const QString &writer, const QString &text) {
        const QString statement = writer + longString(text);
        const qsizetype bytes = page.encode(statement).size() + 1;
        if (pendingBytes + bytes > maxGroupedBytes)
            flushPending();
        pending += pending.isEmpty() ? statement : QLatin1Char(' ') + statement;
        pendingBytes += bytes;
    };
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString &line = file.lines.at(i);
        // Only a file that ends with a line break gets one after its last line.
        const bool lineBreak = i + 1 < file.lines.size() || file.finalLineBreak;
        const QString lastWriter = lineBreak ? QStringLiteral("_w") : QStringLiteral("_v");
        for (qsizetype at = 0; at < line.size() || at == 0;) {
            const qsizetype end = pieceEnd(line, at);
            add(end >= line.size() ? lastWriter : QStringLiteral("_v"), line.mid(at, end - at));
            at = end;
            if (at >= line.size())
                break;
        }
    }
    flushPending();
    commands.append(uploadClose(temporary, target, QStringLiteral("_w,_v"), textSize(file)));
    return commands;
}

QStringList TLuaLanguage::binaryUploadCommands(const QString &name, const QByteArray &bytes) const
{
    const QString temporary = nameLiteral(temporaryName(name));
    QStringList commands{uploadOpen(
        temporary,
        QStringLiteral("_h=function(s) assert(file.write((s:gsub(\"%x%x\",function(x) "
                       "return string.char(tonumber(x,16)) end))),\"cannot write\") end"))};
    for (qsizetype at = 0; at < bytes.size(); at += binaryBlock)
        commands.append(QStringLiteral("_h\"") +
                        QString::fromLatin1(bytes.mid(at, binaryBlock).toHex()) + QLatin1Char('"'));
    commands.append(uploadClose(temporary, nameLiteral(name), QStringLiteral("_h"), bytes.size()));
    return commands;
}

bool TLuaLanguage::probeFastPath()
{
    return send(TNodeMcuBlockUpload::probeCommand(), prompt, 200) &&
           lastAnswer().contains(TNodeMcuBlockUpload::rawInputAnswer());
}

QString TLuaLanguage::fastPathName() const
{
    return QStringLiteral("blocks of raw bytes (uart.on)");
}

bool TLuaLanguage::sendFastUpload(const QString &name, const QByteArray &bytes, bool,
                                  QString &failure)
{
    TSerialCommunication &link = fHost.link();
    const QString temporary = nameLiteral(temporaryName(name));
    const QStringList setup = TNodeMcuBlockUpload::setupCommands(temporary, bytes.size());
    for (const QString &command : setup) {
        // The line that hands the input to the writer ends in CR alone: an LF after it would
        // be the writer's first byte.
        const bool arming = &command == &setup.last();
        if (!(arming ? link.SendUntilLine(command + QLatin1Char('\r'), prompt, 200)
                     : send(command, prompt, 200))) {
            failure = QStringLiteral("the board did not answer the upload's start in time");
            return false;
        }
        const QString answer = arming ? link.Lines() : lastAnswer();
        if (const QString error = boardErrorMessage(answer); !error.isEmpty()) {
            failure = error;
            return false;
        }
    }
    IProgress &progress = fHost.progress();
    TNodeMcuBlockUpload upload(bytes, link, [&progress](qint64 acknowledged) {
        progress.UpdateProgress(static_cast<int>(acknowledged));
    });
    const bool acknowledged = link.SendBytesUntilRaw(
        upload.firstBytes(), [&upload](const QByteArray &raw) { return upload.complete(raw); },
        dataWaitCount(link, bytes.size(), 300));
    if (!acknowledged) {
        // The temporary file stays behind; the old file is whole, and the next upload of the
        // same name replaces the leftover.
        failure = QStringLiteral("the board acknowledged %1 of %2 blocks")
                      .arg(upload.acknowledged())
                      .arg(upload.blockCount());
        return false;
    }
    const QString close = upload.failure().isEmpty()
                              ? uploadClose(temporary, nameLiteral(name),
                                            TNodeMcuBlockUpload::globals(), bytes.size())
                              : QStringLiteral("file.close() file.remove(%1) %2=nil")
                                    .arg(temporary, TNodeMcuBlockUpload::globals());
    if (!send(close, prompt, 200)) {
        failure = QStringLiteral("the board did not answer the upload's end in time");
        return false;
    }
    failure = upload.failure();
    if (failure.isEmpty())
        failure = boardErrorMessage(lastAnswer());
    return failure.isEmpty();
}

std::optional<QByteArray> TLuaLanguage::espReadBinaryFile(const QString &fn)
{
    fLastError.clear();
    const TBoardOperation operation(*this);
    const qint64 size = espFileSize(fn);
    if (size < 0)
        return std::nullopt;
    if (std::optional<QByteArray> bytes = espReadTextBytes(fn, size))
        return bytes;
    // A board whose raw read fell short (a line that lost bytes) still gives the file in
    // printable lines.
    return TMyESPLanguage::espReadBinaryFile(fn);
}

QString TLuaLanguage::listCommand(const QString &, const QString &marker) const
{
    return QStringLiteral("print(\"[START]\") for k,v in pairs(file.list()) do print(k..\"|\"..v) "
                          "end print(") +
           splitMarkerExpression(marker, QStringLiteral(" .. ")) + QLatin1Char(')');
}

// The file goes out in raw blocks, so that its last line comes back whole whether or not it
// ends with a line feed; an empty print then starts the marker's own line.
QString TLuaLanguage::readCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("if file.open(") + nameLiteral(fn) +
           QStringLiteral(",\"r\") then while true do local _block = "
                          "file.read(1024); if (_block == nil) then break else "
                          "uart.write(0, _block) end end end file.close(); print(\"\"); print(") +
           splitMarkerExpression(marker, QStringLiteral(" .. ")) + QLatin1Char(')');
}

QString TLuaLanguage::binaryReadCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("if file.open(") + nameLiteral(fn) +
           QStringLiteral(",\"r\") then repeat local b=file.read(") + QString::number(binaryBlock) +
           QStringLiteral(") if b then print((b:gsub(\".\",function(c) return "
                          "string.format(\"%02X\",c:byte()) end))) end until not b file.close() "
                          "end print(") +
           splitMarkerExpression(marker, QStringLiteral(" .. ")) + QLatin1Char(')');
}

std::optional<QByteArray> TLuaLanguage::binaryBytes(const QString &lines) const
{
    QByteArray hex = lines.toLatin1();
    hex.replace("\r\n", QByteArray());
    for (const char c : hex)
        if (!isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    if (hex.size() % 2 != 0)
        return std::nullopt;
    return QByteArray::fromHex(hex);
}

std::optional<QByteArray> TLuaLanguage::espReadTextBytes(const QString &fn, qint64 size)
{
    const TBoardOperation operation(*this);
    if (!operation)
        return std::nullopt;
    TSerialCommunication &link = fHost.link();
    const QByteArray marker = readMarker().toLatin1();
    // The command is ASCII: its names are escaped literals.
    const QByteArray command = readCommand(fn, QString::fromLatin1(marker)).toLatin1();
    // The board's answer: the echo, the file, the empty print's line end, the marker's line,
    // the prompt.
    const QByteArray end = marker + "\r\n" + prompt.toLatin1();
    QByteArray answer;
    qsizetype searched = 0;
    setHidden(true);
    const bool arrived = link.SendBytesUntilRaw(
        command + "\r\n",
        [&](const QByteArray &received) {
            if (received.indexOf(end, qMax<qsizetype>(0, searched - end.size())) < 0) {
                searched = received.size();
                return false;
            }
            answer = received;
            return true;
        },
        dataWaitCount(link, size + 256, 2000));
    setHidden(false);
    const qsizetype echo = answer.indexOf(command + "\r\n");
    const qsizetype markerAt = answer.lastIndexOf(marker + "\r\n");
    if (!arrived || echo < 0 || markerAt < echo)
        return std::nullopt;
    const qsizetype from = echo + command.size() + 2;
    qsizetype to = markerAt;
    if (answer.mid(to - 2, 2) == "\r\n")
        to -= 2;
    else if (answer.mid(to - 1, 1) == "\n")
        to -= 1;
    const QByteArray bytes = answer.mid(from, to - from);
    if (to < from || bytes.size() != size)
        return std::nullopt;
    return bytes;
}

QString TLuaLanguage::sizeCommand(const QString &fn) const
{
    return QStringLiteral("print(file.list()[") + nameLiteral(fn) +
           QStringLiteral("] or \"no such file\")");
}

QStringList TLuaLanguage::hexDumpScript(const QString &nameLiteral)
{
    return {
        QStringLiteral("_dump=function()"),
        QStringLiteral("   if file.open(") + nameLiteral + QStringLiteral(", 'r') then"),
        QStringLiteral("   local buf;"),
        QStringLiteral("   local j=0;"),
        QStringLiteral("   print('--HexDump start');"),
        QStringLiteral("   repeat"),
        QStringLiteral("     buf=file.read(1024);"),
        QStringLiteral("     if buf~=nil then"),
        QStringLiteral("       local n;"),
        QStringLiteral("       if #buf==1024 then"),
        QStringLiteral("          n=(#buf/16)*16;"),
        QStringLiteral("       else"),
        QStringLiteral("          n=(#buf/16+1)*16;"),
        QStringLiteral("       end"),
        QStringLiteral("       for i=1,n do"),
        QStringLiteral("         j=j+1;"),
        QStringLiteral("         if (i-1)%16==0 then"),
        QStringLiteral("            uart.write(0,string.format('%08X  ',j-1));"),
        QStringLiteral("         end"),
        QStringLiteral(
            "         uart.write(0,i>#buf and'   'or string.format('%02X ',buf:byte(i)));"),
        QStringLiteral("         if i%8==0 then uart.write(0,' ')end;"),
        // A Lua string cannot hold a raw line break: the row ends with an escaped one.
        QStringLiteral(
            "         if i%16==0 then uart.write(0,buf:sub(i-16+1, i):gsub('%c','.'),'\\n')end;"),
        QStringLiteral("         if i%128==0 then tmr.wdclr()end"),
        QStringLiteral("       end"),
        QStringLiteral("     end"),
        QStringLiteral("   until((buf==nil)or(#buf<1024));"),
        QStringLiteral("   file.close();"),
        QStringLiteral("   print('--HexDump done.');"),
        QStringLiteral("   else"),
        QStringLiteral("   print('HexDump error: cant open file');"),
        QStringLiteral("   end;"),
        QStringLiteral(" end"),
        QStringLiteral(" _dump()"),
        QStringLiteral(" _dump=nil"),
    };
}

QString TLuaLanguage::help_GetFileItemName(const QString &fn) const
{
    // A page's first line is its level-one heading.
    const QStringList lines = readHelpFile(fn);
    QString caption = lines.value(0);
    if (caption.startsWith(QStringLiteral("# ")))
        caption.remove(0, 2);
    return caption;
}

void TLuaLanguage::help_Parse(QStringList &sl, const QString &pathToHelp) const
{
    // Markdown tables go with the other lines beginning with "|".
    TMyESPLanguage::help_Parse(sl, pathToHelp);
    const QString html = markLuaCodeFences(markdownToHtml(sl.join(QLatin1Char('\n'))));
    sl = html.split(QLatin1Char('\n'));
    sl.prepend(helpStylesheetLink(pathToHelp));
}
