#include "lualanguage.h"

#include "device/exchange.h"
#include "device/serialcommunication.h"
#include "dialecthost.h"

namespace
{

const QString info = QStringLiteral(
    "majorVer, minorVer, devVer, chipid, flashid, flashsize, flashmode, flashspeed = "
    "node.info(); print(\"V\"..majorVer..\".\"..minorVer..\".\"..devVer..\", "
    "FlashID:\"..flashid..\" Size:\"..flashsize.. \" Mode:\" .. flashmode);");

constexpr int maxGroupedLength = 100;
constexpr int maxLineLength = 80;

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

bool TLuaLanguage::askEspInfo()
{
    TMyESPLanguage::askEspInfo();
    if (!hiddenSend(info, prompt, 2000))
        return false;
    addToComWindow(QStringLiteral("NodeMCU ") + answerWithoutEcho(info));
    return true;
}

bool TLuaLanguage::formatFS()
{
    // Formatting takes the board half a minute of silence.
    return runFormat(QStringLiteral("file.format()"), 5000, 40000);
}

bool TLuaLanguage::espDeleteFile(const QString &fn, bool refreshFilesList)
{
    return deleteOrCompile(QStringLiteral("file.remove(\"") + fn + QStringLiteral("\")"),
                           refreshFilesList);
}

bool TLuaLanguage::espCompileFile(const QString &fn, bool refreshFilesList)
{
    return deleteOrCompile(QStringLiteral("node.compile(\"%1\")").arg(fn), refreshFilesList);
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
    return hiddenSend(QStringLiteral("dofile(\"") + fn + QStringLiteral("\")"), QString(), 200);
}

QString TLuaLanguage::espHexView(const QString &fn)
{
    for (const QString &line : hexDumpScript(fn))
        SendToESP(fHost.link(), line, true, QString(), 200);
    return QString();
}

bool TLuaLanguage::espRestart()
{
    return hiddenSend(QStringLiteral("node.restart()"), QString(), 200);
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

QStringList TLuaLanguage::uploadCommands(const QString &name, const TFileLines &file) const
{
    QStringList commands{QStringLiteral("file.open(\"") + name + QStringLiteral("\",\"w+\")")};
    QString pending;
    auto flushPending = [&] {
        if (!pending.isEmpty())
            commands.append(pending);
        pending.clear();
    };
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        const QString &line = file.lines.at(i);
        // Only a file that ends with a line break gets one after its last line.
        const bool lineBreak = i + 1 < file.lines.size() || file.finalLineBreak;
        const QString lastCall = lineBreak ? QStringLiteral("writeline") : QStringLiteral("write");
        if (line.size() <= maxLineLength) {
            const QString statement = QStringLiteral("file.") + lastCall + QLatin1Char('(') +
                                      longString(line) + QStringLiteral(");");
            if (pending.size() + statement.size() >= maxGroupedLength) {
                flushPending();
                pending = statement;
            } else {
                pending += statement;
            }
            continue;
        }
        flushPending();
        for (qsizetype at = 0; at < line.size(); at += maxLineLength) {
            const bool last = at + maxLineLength >= line.size();
            const QString call = last ? lastCall : QStringLiteral("write");
            commands.append(QStringLiteral("file.") + call + QLatin1Char('(') +
                            longString(line.mid(at, maxLineLength)) + QStringLiteral(");"));
        }
    }
    flushPending();
    commands.append(QStringLiteral("file.close()"));
    return commands;
}

QString TLuaLanguage::listCommand() const
{
    return QStringLiteral("print(\"[START]\") l = file.list(); for k,v in pairs(l) do "
                          "print(k..\"|\"..v) end print(\"[END]\")");
}

// The file goes out in raw blocks, so that its last line comes back whole whether or not it
// ends with a line feed; an empty print then starts the marker's own line.
QString TLuaLanguage::readCommand(const QString &fn, const QString &marker) const
{
    return QStringLiteral("if file.open(\"%1\",\"r\") then while true do local _block = "
                          "file.read(1024); if (_block == nil) then break else "
                          "uart.write(0, _block) end end end file.close(); print(\"\"); print(")
               .arg(fn) +
           splitMarkerExpression(marker, QStringLiteral(" .. ")) + QLatin1Char(')');
}

QStringList TLuaLanguage::hexDumpScript(const QString &fn)
{
    return {
        QStringLiteral("_dump=function()"),
        QStringLiteral("   if file.open('") + fn + QStringLiteral("', 'r') then"),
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
