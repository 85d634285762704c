#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QProcess;

// Starts virtual boards (zarvex-vboard) on pseudo-terminals for people without a board at
// hand. Each board gets a link in the runtime folder and a flash folder of its firmware in the
// user folder; once it prints its port path, the path is put into ZARVEX_PORTS of this process
// so that port discovery lists it like a real adapter. Boards stop with the launcher.
class TVirtualBoardLauncher : public QObject
{
    Q_OBJECT
public:
    enum Firmware { NodeMCU, MicroPython };

    // How long a board may take to print its port path (MicroPython loads an interpreter).
    static constexpr int StartTimeout = 30000;

    // boardProgram: the zarvex-vboard executable; userFolder ends with a separator.
    TVirtualBoardLauncher(const QString &boardProgram, const QString &userFolder,
                          QObject *parent = nullptr);
    ~TVirtualBoardLauncher() override;
    TVirtualBoardLauncher(const TVirtualBoardLauncher &) = delete;
    TVirtualBoardLauncher &operator=(const TVirtualBoardLauncher &) = delete;

    // zarvex-vboard beside this program's executable.
    static QString defaultBoardProgram();
    // The board's flash folder below the user folder: "virtual-flash/nodemcu" or
    // "virtual-flash/micropython".
    QString flashFolder(Firmware firmware) const;

    // Starts a board; ready() or failed() follows.
    void start(Firmware firmware);
    // Stops every board and takes their paths out of ZARVEX_PORTS.
    void stopAll();
    // The port paths of the boards that are up.
    QStringList readyPorts() const;

signals:
    void ready(const QString &portPath);
    // One line for the log.
    void failed(const QString &message);

private:
    struct TBoard {
        QProcess *process = nullptr;
        QString portPath; // empty until the board has printed it
        QString errorText;
    };

    void readOutput(TBoard &board);
    void fail(QProcess *process, const QString &message);
    void stop(TBoard &board);
    TBoard *find(QProcess *process);
    QString nextLinkPath() const;

    QString fBoardProgram;
    QString fUserFolder;
    std::vector<TBoard> fBoards;
};
