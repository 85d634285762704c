#pragma once

#include "updatehttpclient.h"
#include "updatelist.h"
#include "updatersetup.h"
#include "updatescript.h"

#include <QDateTime>
#include <QObject>
#include <functional>

// The update without its window: asks the service which files are out of date, downloads
// them next to the old ones as ".new", checks each against its listed size and SHA-256, and
// starts the install script. Problems are told through the message functions; each step
// says by its result whether the update goes on.
class TUpdateProcedure : public QObject
{
    Q_OBJECT
public:
    enum class TInstall { NothingToInstall, Started, Failed };

    explicit TUpdateProcedure(const TUpdaterSetup &setup, QObject *parent = nullptr);

    // A failed check tells nothing (start-up sets it).
    bool silent_mode = false;

    // The program was started with "-n" first: no check.
    bool skipRequested() const;
    // Asks the service; true when files need updating (see files()).
    bool check();
    // True when the files may be replaced: this is the only running copy, or the user waited
    // until the others had ended. False when the user gave up.
    bool mayReplaceFiles();
    // Downloads every listed file in order; the first that fails ends the update with its
    // message and false.
    bool downloadAll();
    // Downloads one file to localPath + ".new", checks it and adds its steps to the script.
    bool UpdateFile(const QString &localPath, const QString &remoteAddress, qint64 expectedSize,
                    const QString &digest);
    // Starts the installer once everything is downloaded.
    TInstall ExecApplication();
    // Ends a running request; what fails from it is not reported.
    void cancel();

    const TUpdateList &files() const { return fFiles; }
    const TUpdateScript &script() const { return fScript; }
    bool sometingUpdated() const { return fSometingUpdated; }
    TUpdateHttpClient &client() { return fClient; }
    QString scriptPath() const;
    // Tests fix the clock that the cache-defeating values are made from.
    void setClock(std::function<QDateTime()> clock) { fClock = std::move(clock); }

signals:
    void statusChanged(const QString &text);
    // A download begins: the bar runs up to maximum.
    void progressStarted(qint64 maximum);
    void progressChanged(qint64 value);

private:
    void setStatus(const QString &text);
    bool refuse(const QString &text);
    bool listedDigestsComplete();

    TUpdaterSetup fSetup;
    TUpdateHttpClient fClient;
    TUpdateList fFiles;
    TUpdateScript fScript;
    bool fSometingUpdated = false;
    bool fCanceled = false;
    std::function<QDateTime()> fClock = [] { return QDateTime::currentDateTime(); };
};
