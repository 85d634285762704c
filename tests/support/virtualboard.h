#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A virtual board on a fresh pseudo-terminal with a fresh flash folder, for one test case.
class TVirtualBoard
{
public:
    enum Firmware { NodeMCU, MicroPython };

    explicit TVirtualBoard(Firmware firmware = NodeMCU, const QStringList &extraArguments = {});
    ~TVirtualBoard();

    // False (with the reason in error()) when the board did not come up.
    bool isReady() const { return !fPath.isEmpty(); }
    QString error() const { return fError; }
    QString portPath() const { return fPath; }
    QString flashFolder() const { return fFolder.path() + QStringLiteral("/flash"); }
    QString linkPath() const { return fFolder.path() + QStringLiteral("/port"); }
    void stop();

private:
    QTemporaryDir fFolder;
    QProcess fProcess;
    QString fPath;
    QString fError;
};
