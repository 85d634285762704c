#pragma once

#include <QString>

class TSerialCommunication;

// The exchange every device operation uses: appends CR LF when crlf is set and sends with
// TSerialCommunication::Send. waitMS counts 10 ms polls, not milliseconds.
bool SendToESP(TSerialCommunication &link, const QString &st, bool crlf, const QString &waitfor,
               int waitMS);

// The wait count (10 ms polls) of an exchange whose answer holds about expectedBytes: the time
// those bytes need on the wire at the link's speed (ten bits a byte), half as much again for
// the board's own pace, and never less than shortCount. Such an exchange still ends early when
// the board falls silent for the watchdog's interval.
int dataWaitCount(const TSerialCommunication &link, qint64 expectedBytes, int shortCount);

// Drops the first cmd + CR LF (the board's echo) from answer and returns the result, which is
// also left in answer.
QString removeCommandFromAnswer(QString &answer, const QString &cmd);
