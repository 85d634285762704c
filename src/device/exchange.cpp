/*
 * Thin helpers every device exchange goes through, built on TSerialCommunication::Send.
 */
#include "exchange.h"

#include "serialcommunication.h"

#include <climits>

bool SendToESP(TSerialCommunication &link, const QString &st, bool crlf, const QString &waitfor,
               int waitMS)
{
    return link.Send(crlf ? st + QStringLiteral("\r\n") : st, waitfor, waitMS);
}

int dataWaitCount(const TSerialCommunication &link, qint64 expectedBytes, int shortCount)
{
    // The floor of 300 keeps a zero or unset speed from dividing by zero.
    const qint64 speed = qMax(link.currentSpeed(), 300);
    // Ten bits a byte: 1000 bytes at 115200 give 1000 * 10 * 1000 / 115200 = 86 ms; the next line
    // takes 129 ms of that in polls.
    const qint64 wireMs = expectedBytes * 10 * 1000 / speed;
    const qint64 polls = wireMs * 3 / 2 / TSerialCommunication::PollInterval;
    // Capped at INT_MAX / 2 so a huge expectedBytes cannot overflow the int.
    return static_cast<int>(qMin<qint64>(shortCount + polls, INT_MAX / 2));
}

QString removeCommandFromAnswer(QString &answer, const QString &cmd)
{
    const QString echo = cmd + QStringLiteral("\r\n");
    const qsizetype at = answer.indexOf(echo);
    if (at >= 0)
        answer.remove(at, echo.size());
    return answer;
}
