#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QIODevice;
class QNetworkReply;
class QTimer;

// What a request came to.
struct TUpdateHttpResult {
    bool ok = false;
    QString error; // why it failed, as the network layer or the time-outs say
};

// The updater's HTTP client. A request waits for its answer with events running, as the
// update window stays responsive; 30 s to connect and 300 s of silence end it.
class TUpdateHttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int connectTimeout = 30000;
    static constexpr int readTimeout = 300000;

    explicit TUpdateHttpClient(QObject *parent = nullptr);

    // Which addresses a redirection may lead to.
    using TAddressCheck = std::function<bool(const QUrl &)>;

    // GETs url and writes the body into sink (open for writing). Redirections are followed,
    // never from HTTPS to plain HTTP, and with allowed given only to addresses it accepts:
    // another one ends the request before anything is asked there.
    TUpdateHttpResult get(const QUrl &url, QIODevice &sink, const TAddressCheck &allowed = {});
    // Ends the running request; it fails with "Operation canceled".
    void abort();
    bool busy() const { return !fReply.isNull(); }

    // Tests shorten the waits.
    void setTimeouts(int connectMs, int readMs);

signals:
    // Bytes received so far and the total the server announced (-1 when it did not).
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager fManager;
    QPointer<QNetworkReply> fReply;
    int fConnectTimeout = connectTimeout;
    int fReadTimeout = readTimeout;
};
