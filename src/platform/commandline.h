#pragma once

#include <QStringList>
#include <functional>

// What the command line asked for.
struct TCommandLineOptions {
    bool param_dont_check_updates = false; // "-D": no update check at start-up
};

// Reads the arguments (without the program itself) one by one. Switches are compared in upper
// case: "-U", "-P" and "-A" are accepted and do nothing, "-D" skips the update check, any other
// switch is collected and all of them are reported together in one warning at the end. Other
// arguments are files: an existing one is handed to openFile, a missing one is reported.
TCommandLineOptions ReadCommandLine(const QStringList &arguments,
                                    const std::function<void(const QString &)> &openFile);
