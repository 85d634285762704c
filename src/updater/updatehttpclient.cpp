/*
 * Runs one GET at a time through a single network manager and streams the body into a caller's
 * device, holding the caller in a local event loop until the reply finishes. A request is refused
 * while another runs; fReply marks the running one, so abort can end it from a signal handled
 * inside that loop. Limits on size, total time and silence, and an optional redirect check, each
 * end the reply through one shared fail step, and the first reason given becomes the result's
 * error.
 */
#include "updatehttpclient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace
{

constexpr qint64 readBufferSize = 64 * 1024;

QNetworkRequest updateRequest(const QUrl &url, bool checkRedirections)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Language", "en-US,en;q=0.7,bg;q=0.3");
    request.setRawHeader("User-Agent",
                         "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; Trident/6.0)");
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("Content-Type", "text/html");
    // With a check given, every redirect waits for redirectAllowed from the handler in get;
    // without one, the network layer itself refuses a step from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         checkRedirections ? QNetworkRequest::UserVerifiedRedirectPolicy
                                           : QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

} // namespace

TUpdateHttpClient::TUpdateHttpClient(QObject *parent) : QObject(parent)
{
    // The manager's own cookie jar keeps what the service sets for the following requests.
}

TUpdateHttpResult TUpdateHttpClient::get(const QUrl &url, QIODevice &sink,
                                         const TUpdateRequestLimits &limits,
                                         const TAddressCheck &allowed)
{
    TUpdateHttpResult result;
    // get runs a nested event loop, so a second call can arrive from an event handled inside it;
    // that call is turned away here.
    if (busy()) {
        result.error = QStringLiteral("Another request is running");
        return result;
    }
    QNetworkReply *reply = fManager.get(updateRequest(url, bool(allowed)));
    // The reply holds no more than this before it is read: the network waits meanwhile.
    reply->setReadBufferSize(readBufferSize);
    fReply = reply;
    QString failure; // set by a limit, a time-out or a write that failed
    bool sent = false;
    qint64 received = 0;
    // Keeps only the first reason: the abort it triggers makes the reply report a cancel, which
    // would otherwise hide why the request ended.
    auto fail = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    // Reads what has arrived, up to one byte past the limit: that byte tells the body is too
    // long, and nothing more is taken in.
    auto take = [&] {
        while (failure.isEmpty() && reply->bytesAvailable() > 0) {
            const QByteArray data =
                reply->read(qMin(reply->bytesAvailable(), limits.maxBytes - received + 1));
            received += data.size();
            if (received > limits.maxBytes)
                fail(QStringLiteral("The answer is longer than %1 bytes").arg(limits.maxBytes));
            else if (sink.write(data) != data.size())
                fail(QStringLiteral("Cannot write the file: ") + sink.errorString());
        }
    };

    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply,
            [&] { fail(QStringLiteral("No complete answer in time")); });
    // A deadline already past gives 0 ms, so the timer fires as soon as the loop runs.
    if (!limits.deadline.isForever())
        deadline.start(std::chrono::duration_cast<std::chrono::milliseconds>(
            limits.deadline.remainingTimeAsDuration()));
    QTimer silence;
    silence.setSingleShot(true);
    connect(&silence, &QTimer::timeout, reply, [&] {
        fail(sent ? QStringLiteral("Read timed out") : QStringLiteral("Connection timed out"));
    });
    auto stillAlive = [&] {
        if (limits.silenceMs > 0)
            silence.start(limits.silenceMs);
    };
    // The silence timer restarts on each sign of life; until the request is sent, its expiry
    // counts as a connection time-out.
    stillAlive();
    connect(reply, &QNetworkReply::requestSent, reply, [&] {
        sent = true;
        stillAlive();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        sent = true;
        stillAlive();
        take();
    });
    if (allowed) {
        connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
            const bool downgrade =
                url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
            if (allowed(target) && !downgrade)
                emit reply->redirectAllowed();
            else
                fail(QStringLiteral("Redirected to an address that is not allowed: ") +
                     target.toString());
        });
    }
    connect(reply, &QNetworkReply::downloadProgress, this, &TUpdateHttpClient::progress);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that already finished would never emit finished again, and exec would not return.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();
    silence.stop();
    // Bytes that arrived with the last events are still buffered; they are written only when
    // nothing failed.
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError)
        take();
    result.ok = failure.isEmpty() && reply->error() == QNetworkReply::NoError;
    if (!result.ok)
        result.error = failure.isEmpty() ? reply->errorString() : failure;
    fReply.clear();
    reply->deleteLater();
    return result;
}

void TUpdateHttpClient::abort()
{
    if (fReply)
        fReply->abort();
}
