#pragma once

#include "boardsession.h"
#include "clioptions.h"

#include <QHash>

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
    void makeFolder();
    void compile();
    void format();
    void restart();
    void stop();
    void rescue();
    void exec();
    void flash();
    void check();
    void monitor();
    void sync();

    void putFolder();
    void getFolder();

    // The session, started on first use, so that local mistakes show before the board is
    // asked anything.
    TBoardSession &board();
    // Loads the board's list of folder (the root when empty) into the host's file list.
    void listFiles(const QString &folder = QString());
    // A board name from the command line as the firmware takes it: where it has folders, a
    // path without its trailing "/", and a path it cannot hold (absolute, "..") fails with
    // the reason; elsewhere the name as given.
    QString boardPath(const QString &argument);
    // As boardPath, empty with refusal set instead of failing.
    QString boardPath(const QString &argument, QString &refusal);
    // Fails unless the firmware has folders; what names the command that needs them.
    void requireFolders(const QString &what);
    // The entry that path names on a firmware with folders, looked up in its folder's list;
    // nullopt when there is none.
    std::optional<TBoardFileEntry> lookUp(const QString &path);
    // The entry name stands for: looked up in its folder where the firmware has folders, else
    // in the board's one list (read once per command).
    std::optional<TBoardFileEntry> boardEntry(const QString &name);
    // Fails unless the board holds the file argument names; gives its board name. A NodeMCU
    // name holding "/" is not looked up.
    QString requireFile(const QString &argument);
    // The text of the board file argument names, with LF line ends.
    QString readBoardFile(const QString &argument);
    // Fails with message when the board answered the last exchange with more than its echo.
    void rejectRemark(const QString &message);
    // Prints what the board prints after the echo of the line just sent, until its prompt
    // returns or it stays silent; fails when nothing at all comes.
    void followOutput();

    const TCliOptions &fOptions;
    TBoardSession fSession;
    bool fStarted = false;
    bool fRootListed = false; // the host's file list holds the board's (flat) list
    QHash<QString, QList<TBoardFileEntry>> fListed; // the lists lookUp has read, by folder
};
