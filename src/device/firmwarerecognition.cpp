#include "firmwarerecognition.h"

#include "exchange.h"
#include "outputlog.h"
#include "serialcommunication.h"

TESPLanguage recogniseFirmware(TSerialCommunication &link, IOutputLog &log)
{
    for (int attempt = 0; attempt < 3 && link.connected(); ++attempt) {
        log.addToComWindow(QStringLiteral("Try to recognize firmware..."));
        link.hiddenConversation = true;
        if (SendToESP(link, QString(), true, QStringLiteral(">>>"), 4000))
            return lngPython;
        if (link.Lines().contains(QLatin1Char('>')))
            return lngLua;
    }
    // Nothing follows that would show the board's text again: show it from here on.
    link.hiddenConversation = false;
    return lngNone;
}
