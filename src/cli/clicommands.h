#pragma once

#include "boardsession.h"
#include "clioptions.h"

// The commands of zarvex-cli, each one the dialect's operation as the window runs it, with
// what it gives printed or saved. A command throws TCliFailure when it does not succeed.
class TCliCommands
{
public:
    explicit TCliCommands(const TCliOptions &options);

    void run();

private:
    void ports();
    void info();
    void list();
    void put();
    void get();
    void cat();
    void runFile();
    void remove();
    void compile();
    void format();
    void restart();
    void stop();
    void exec();
    void flash();
    void check();

    // The session, started on first use, so that local mistakes show before the board is
    // asked anything.
    TBoardSession &board();
    void listFiles();
    // Fails unless the board's file list holds name. Names with a folder are not looked up:
    // the list shows the top folder only.
    void requireFile(const QString &name);
    // The text of the board's file name, with LF line ends.
    QString readBoardFile(const QString &name);
    // Fails with message when the board answered the last exchange with more than its echo.
    void rejectRemark(const QString &message);
    // Prints what the board prints after the echo of the line just sent, until its prompt
    // returns or it stays silent; fails when nothing at all comes.
    void followOutput();

    const TCliOptions &fOptions;
    TBoardSession fSession;
    bool fStarted = false;
};
