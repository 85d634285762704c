#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests, in this thread: it answers GET requests from
// a table of paths and remembers every request. A path without a query answers whatever query
// comes with it; one with a query answers the requests that begin with it. A body may also be
// made while it is sent (huge or without end, never held whole) or sent a byte at a time.
class TTestHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain";
        QByteArray location;             // a redirection's target
        int closeAfter = -1;             // sends only this many bytes of the body, then hangs up
        bool silent = false;             // never answers
        std::function<void()> onRequest; // runs when the request has arrived
        // The body repeated up to this many bytes, made as the client takes them;
        // endlessBody: repeated without end, no length announced. -1: the body as it is.
        qint64 repeatedSize = -1;
        int trickleMs = 0; // sends one byte every trickleMs
    };
    static constexpr qint64 endlessBody = -2;
    struct Request {
        QByteArray target;                     // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    TTestHttpServer();

    // "http://127.0.0.1:<port>" + path.
    QString url(const QString &path) const;
    void respond(const QString &path, const Response &response);
    void respond(const QString &path, const QByteArray &body);

    QList<Request> requests;
    // The requests whose path is path.
    QList<Request> requestsFor(const QString &path) const;

private:
    void serve(QTcpSocket *socket);
    const Response *find(const QByteArray &target) const;

    QTcpServer fServer;
    QHash<QString, Response> fResponses;
};
