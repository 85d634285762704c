#pragma once

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QIODevice;
class QNetworkReply;

// What a request came to.
struct TUpdateHttpResult {
    bool ok = false;
    QString error; // why it failed, as the network layer, the limits or the time-outs say
};

// How much a request may take. A server that sends without end, or a byte now and then, must
// not hold the program: every request has a size limit and a deadline or a silence limit.
struct TUpdateRequestLimits {
    qint64 maxBytes = 0; // the body's most bytes; one more fails the request
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever); // the whole request's end
    int silenceMs = 0; // fails when no byte comes for this long; 0: no such limit
};

// The updater's HTTP client. A request waits for its answer with events running, as the
// update window stays responsive.
class TUpdateHttpClient : public QObject
{
    Q_OBJECT
public:
    explicit TUpdateHttpClient(QObject *parent = nullptr);

    // Which addresses a redirection may lead to.
    using TAddressCheck = std::function<bool(const QUrl &)>;

    // GETs url and writes the body into sink (open for writing) as it arrives, within limits.
    // Redirections are followed, never from HTTPS to plain HTTP, and with allowed given only to
    // addresses it accepts: another one ends the request before anything is asked there.
    TUpdateHttpResult get(const QUrl &url, QIODevice &sink, const TUpdateRequestLimits &limits,
                          const TAddressCheck &allowed = {});
    // Ends the running request; it fails with "Operation canceled".
    void abort();
    bool busy() const { return !fReply.isNull(); }

signals:
    // Bytes received so far and the total the server announced (-1 when it did not).
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager fManager;
    QPointer<QNetworkReply> fReply;
};
