#pragma once

#include "common/ansicodepage.h"

#include <QString>
#include <QStringList>

// What the command line of zarvex-cli asks for.
struct TCliOptions {
    enum class Firmware { Auto, NodeMCU, MicroPython };

    QString port; // empty: the only port listed
    int baud = 115200;
    Firmware firmware = Firmware::Auto;
    int codePage = localeAnsiCodePage();
    bool verbose = false;
    bool binary = false;        // put and get byte for byte
    bool recursive = false;     // put, get and rm of a folder with everything in it (-r)
    bool csv = false;           // monitor: only the lines of numbers, as CSV
    bool verify = true;         // put and sync: compare the stored file's digest (--no-verify)
    bool deleteExtra = false;   // sync: delete board files the local folder lacks (--delete)
    bool dryRun = false;        // sync: only say what would be done (--dry-run)
    int checkTimeLimit = 3;     // check: seconds a file's check may take
    int checkMemoryLimit = 512; // check: megabytes of address space a check may take

    bool help = false;
    QString command;
    QStringList arguments;

    // Reads the arguments that follow the program's name. Options come before the command;
    // everything after it is the command's own. Throws TCliFailure (ExitCode::Usage).
    static TCliOptions parse(const QStringList &arguments);
    static QString usage();
};
