#pragma once

#include <QString>

// The output log as the device link and the dialects see it.
class IOutputLog
{
public:
    virtual ~IOutputLog() = default;
    // Text received from the board: continues the log's last line; line ends are CR LF.
    virtual void appendReceived(const QString &text) = 0;
    // Whole lines of the program's own (addToComWindow).
    virtual void addToComWindow(const QString &text) = 0;
};
