#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A virtual board on a fresh pseudo-terminal with a fresh flash folder, for one test case.
class TVirtualBoard
{
public:
    enum Firmware { NodeMCU, MicroPython };

    // files are written into the flash before the board starts (name, content): a board
    // that starts a program of its own.
    explicit TVirtualBoard(Firmware firmware = NodeMCU, const QStringList &extraArguments = {},
                           const QList<QPair<QString, QByteArray>> &files = {});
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
