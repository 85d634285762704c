#include "firmwarerecognition.h"

#include "outputlog.h"
#include "rawrepl.h"
#include "serialcommunication.h"

namespace
{

const QString lineEnd = QStringLiteral("\r\n");
// Lua prints the joined text; MicroPython refuses the ".." with a syntax error. The echo of
// the line never holds the joined text.
const QString probe = QStringLiteral("print(\"zarvex\"..\"-lua\")");
const QString luaAnswer = QStringLiteral("zarvex-lua");

// The firmware whose answer the text holds, or lngNone while neither has answered.
TESPLanguage answeringFirmware(const QString &lines)
{
    // NodeMCU: the probe's line, then its prompt.
    const QString lua = luaAnswer + lineEnd + QLatin1Char('>');
    if (lines.startsWith(lua) || lines.contains(lineEnd + lua))
        return lngLua;
    // MicroPython: its prompt after the echo of the probe.
    const qsizetype echo = lines.indexOf(probe);
    if (echo >= 0 && lines.indexOf(lineEnd + QStringLiteral(">>> "), echo) >= 0)
        return lngPython;
    return lngNone;
}

} // namespace

TESPLanguage recogniseFirmware(TSerialCommunication &link, IOutputLog &log, QString *interrupted)
{
    for (int attempt = 0; attempt < 3 && link.connected(); ++attempt) {
        log.addToComWindow(QStringLiteral("Try to recognize firmware..."));
        link.hiddenConversation = true;
        // Two interrupts with a gap stop a running MicroPython program, Ctrl-B leaves its raw
        // prompt; NodeMCU takes the bytes into a line that Lua refuses. The probe's answer
        // decides, so a board that prints all the time is known as fast as a quiet one.
        link.SendBytesUntil(
            QByteArrayLiteral("\x03"), [](const QString &) { return false; }, 5);
        QString heard = link.Lines();
        TESPLanguage found = lngNone;
        link.SendBytesUntil(
            QByteArrayLiteral("\x03\x02\r\n") + probe.toLatin1() + QByteArrayLiteral("\r\n"),
            [&found](const QString &lines) {
                found = answeringFirmware(lines);
                return found != lngNone;
            },
            300);
        heard += link.Lines();
        if (const QString program = TRawRepl::interruptedProgram(heard); !program.isEmpty()) {
            log.addToComWindow(program);
            if (interrupted)
                *interrupted = program;
        }
        if (found != lngNone)
            return found;
    }
    // Nothing follows that would show the board's text again: show it from here on.
    link.hiddenConversation = false;
    return lngNone;
}
