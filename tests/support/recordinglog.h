#pragma once

#include "device/outputlog.h"

#include <QStringList>

// An output log that keeps what it was given.
class TRecordingLog final : public IOutputLog
{
public:
    QString received;
    QStringList comLines;

    void appendReceived(const QString &text) override { received += text; }
    void addToComWindow(const QString &text) override { comLines.append(text); }
};
