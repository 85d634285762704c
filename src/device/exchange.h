#pragma once

#include <QString>

class TSerialCommunication;

// The exchange every device operation uses: appends CR LF when crlf is set and sends with
// TSerialCommunication::Send. waitMS counts 10 ms polls, not milliseconds.
bool SendToESP(TSerialCommunication &link, const QString &st, bool crlf, const QString &waitfor,
               int waitMS);

// Drops the first cmd + CR LF (the board's echo) from answer and returns the result, which is
// also left in answer.
QString removeCommandFromAnswer(QString &answer, const QString &cmd);
