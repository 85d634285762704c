#include "exchange.h"

#include "serialcommunication.h"

bool SendToESP(TSerialCommunication &link, const QString &st, bool crlf, const QString &waitfor,
               int waitMS)
{
    return link.Send(crlf ? st + QStringLiteral("\r\n") : st, waitfor, waitMS);
}

QString removeCommandFromAnswer(QString &answer, const QString &cmd)
{
    const QString echo = cmd + QStringLiteral("\r\n");
    const qsizetype at = answer.indexOf(echo);
    if (at >= 0)
        answer.remove(at, echo.size());
    return answer;
}
