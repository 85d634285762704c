#pragma once

#include "updatehttpclient.h"
#include "updatelist.h"
#include "updatersetup.h"
#include "updatescript.h"

#include <QDateTime>
#include <QObject>
#include <functional>

// The update without its window: asks the service which files are out of date, checks the
// list's signature, downloads the files next to the old ones as ".new", checks each against
// its listed size and SHA-256, and starts the install script. Problems are told through the
// message functions; each step says by its result whether the update goes on.
class TUpdateProcedure : public QObject
{
    Q_OBJECT
public:
    enum class TInstall { NothingToInstall, Started, Failed };

    // The list and the change list are small: a longer answer is refused.
    static constexpr qint64 maxAnswerBytes = 1024 * 1024;
    // The list with its signature, and the change list, must come within this time...
    static constexpr int answerDeadline = 20000;
    // ...while a download may take long, as long as it never falls silent for this long.
    static constexpr int downloadSilence = 30000;

    explicit TUpdateProcedure(const TUpdaterSetup &setup, QObject *parent = nullptr);

    // A failed check tells nothing (start-up sets it).
    bool silent_mode = false;

    // The program was started with "-n" first: no check.
    bool skipRequested() const;
    // Asks the service and checks the list's signature; true when files need updating (see
    // files()). A list that is too long, too slow, unsigned or badly signed lists nothing.
    bool check();
    // True when the files may be replaced: this is the only running copy, or the user waited
    // until the others had ended. False when the user gave up.
    bool mayReplaceFiles();
    // Downloads every listed file in order; the first that fails ends the update with its
    // message and false.
    bool downloadAll();
    // Downloads one file to localPath + ".new" (never more than expectedSize bytes), checks it
    // and adds its steps to the script.
    bool UpdateFile(const QString &localPath, const QString &remoteAddress, qint64 expectedSize,
                    const QString &digest);
    // Starts the installer once everything is downloaded.
    TInstall ExecApplication();
    // Ends a running request; what fails from it is not reported.
    void cancel();
    // The HTML page of the changes, into page (open for writing).
    TUpdateHttpResult fetchChangeList(QIODevice &page);

    const TUpdateList &files() const { return fFiles; }
    const TUpdateScript &script() const { return fScript; }
    bool sometingUpdated() const { return fSometingUpdated; }
    TUpdateHttpClient &client() { return fClient; }
    QString scriptPath() const;
    // Tests fix the clock that the cache-defeating values are made from.
    void setClock(std::function<QDateTime()> clock) { fClock = std::move(clock); }
    // Tests shorten the waits (answerDeadline, downloadSilence).
    void setTimeouts(int answerDeadlineMs, int downloadSilenceMs);

signals:
    void statusChanged(const QString &text);
    // A download begins: the bar runs up to maximum.
    void progressStarted(qint64 maximum);
    void progressChanged(qint64 value);

private:
    void setStatus(const QString &text);
    bool refuse(const QString &text);
    // Ends the check as an unreachable service does: told in the status, and in a message
    // unless silent.
    bool checkFailed(const QString &reason);
    bool downloadFailed(const QString &localPath, const QString &reason);
    bool listedSizesAndDigestsComplete();
    // The listed size of file index; -1 when it is no number of bytes.
    qint64 listedSize(int index) const;
    TUpdateHttpResult fetchAnswer(const QUrl &address, QIODevice &sink, qint64 maxBytes,
                                  const QDeadlineTimer &deadline);

    TUpdaterSetup fSetup;
    TUpdateHttpClient fClient;
    TUpdateList fFiles;
    TUpdateScript fScript;
    bool fSometingUpdated = false;
    bool fCanceled = false;
    int fAnswerDeadline = answerDeadline;
    int fDownloadSilence = downloadSilence;
    std::function<QDateTime()> fClock = [] { return QDateTime::currentDateTime(); };
};
