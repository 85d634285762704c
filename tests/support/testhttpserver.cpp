#include "testhttpserver.h"

#include <QTcpSocket>

namespace
{

QString pathOf(const QByteArray &target)
{
    const int query = target.indexOf('?');
    return QString::fromUtf8(query < 0 ? target : target.left(query));
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

TTestHttpServer::TTestHttpServer()
{
    fServer.listen(QHostAddress::LocalHost);
    connect(&fServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = fServer.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QString TTestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(fServer.serverPort()).arg(path);
}

void TTestHttpServer::respond(const QString &path, const Response &response)
{
    fResponses.insert(path, response);
}

void TTestHttpServer::respond(const QString &path, const QByteArray &body)
{
    Response response;
    response.body = body;
    respond(path, response);
}

QList<TTestHttpServer::Request> TTestHttpServer::requestsFor(const QString &path) const
{
    QList<Request> found;
    for (const Request &request : requests) {
        if (pathOf(request.target) == path)
            found.append(request);
    }
    return found;
}

const TTestHttpServer::Response *TTestHttpServer::find(const QByteArray &target) const
{
    const QString full = QString::fromUtf8(target);
    const Response *found = nullptr;
    qsizetype longest = -1;
    for (auto route = fResponses.cbegin(); route != fResponses.cend(); ++route) {
        const QString &key = route.key();
        const bool matches =
            key.contains(QLatin1Char('?')) ? full.startsWith(key) : key == pathOf(target);
        if (matches && key.size() > longest) {
            longest = key.size();
            found = &route.value();
        }
    }
    return found;
}

void TTestHttpServer::serve(QTcpSocket *socket)
{
    // The request is read whole before it is answered; a GET has no body.
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    socket->setProperty("received", received);
    const int end = received.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> lines = received.left(end).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    requests.append(request);

    Response response;
    if (const Response *known = find(request.target)) {
        response = *known;
    } else {
        response.status = 404;
        response.body = "not here";
    }
    if (response.onRequest)
        response.onRequest();
    if (response.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonOf(response.status) + "\r\nContent-Type: " + response.contentType +
                      "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                      "\r\nConnection: close\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    socket->write(head + "\r\n");
    socket->write(response.closeAfter < 0 ? response.body
                                          : response.body.left(response.closeAfter));
    socket->disconnectFromHost();
}
