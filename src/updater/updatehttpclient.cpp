#include "updatehttpclient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace
{

QNetworkRequest updateRequest(const QUrl &url, bool checkRedirections)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Language", "en-US,en;q=0.7,bg;q=0.3");
    request.setRawHeader("User-Agent",
                         "Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; Trident/6.0)");
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("Content-Type", "text/html");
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

void TUpdateHttpClient::setTimeouts(int connectMs, int readMs)
{
    fConnectTimeout = connectMs;
    fReadTimeout = readMs;
}

TUpdateHttpResult TUpdateHttpClient::get(const QUrl &url, QIODevice &sink,
                                         const TAddressCheck &allowed)
{
    TUpdateHttpResult result;
    if (busy()) {
        result.error = QStringLiteral("Another request is running");
        return result;
    }
    QNetworkReply *reply = fManager.get(updateRequest(url, bool(allowed)));
    fReply = reply;
    QString failure; // set by a time-out or a write that failed
    bool sent = false;
    auto fail = [&](const QString &why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, reply, [&] {
        fail(sent ? QStringLiteral("Read timed out") : QStringLiteral("Connection timed out"));
    });
    watchdog.start(fConnectTimeout);
    // Once the request is on its way, only silence counts.
    connect(reply, &QNetworkReply::requestSent, reply, [&] {
        sent = true;
        watchdog.start(fReadTimeout);
    });
    connect(reply, &QNetworkReply::readyRead, reply, [&] {
        sent = true;
        watchdog.start(fReadTimeout);
        const QByteArray data = reply->readAll();
        if (sink.write(data) != data.size())
            fail(QStringLiteral("Cannot write the file: ") + sink.errorString());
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
    if (!reply->isFinished())
        loop.exec();
    watchdog.stop();
    if (failure.isEmpty() && reply->error() == QNetworkReply::NoError) {
        const QByteArray rest = reply->readAll();
        if (sink.write(rest) != rest.size())
            failure = QStringLiteral("Cannot write the file: ") + sink.errorString();
    }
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
