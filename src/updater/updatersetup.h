#pragma once

#include <QString>
#include <QStringList>

// What the updater needs to know about the running program.
struct TUpdaterSetup {
    // The update service (setting Main/UpdateURL). Empty: there is no service to ask.
    QString updateURL;
    // The publisher's key that signs the list (setting Main/UpdatePublicKey): Base64 of the
    // raw 32-byte Ed25519 public key. Without it no list is accepted.
    QString updatePublicKey;
    QString programFolder; // the folder the listed paths are relative to; ends with "/"
    QString programPath;   // the program the install script starts again
    qint64 programPid = 0; // the process the install script waits for
    QString instanceName;  // the instance lock that tells whether another copy runs
    QStringList arguments; // the command line without the program itself
    int ansiCodePage = 65001;
};
