/*
 * Serves the test HTTP server: it accepts local connections, reads each request head, records it,
 * picks a response by route and writes it. serve runs on every readyRead. It gathers bytes in a
 * socket property until the blank line that ends the head, and a second property limits each
 * socket to one answer. find chooses the longest matching route key. Fixed bodies are written at
 * once and the socket is closed. Generated or trickled bodies go to a TBodySender owned by the
 * socket, which writes on bytesWritten or on a timer.
 */
#include "testhttpserver.h"

#include <QTcpSocket>
#include <QTimer>

namespace
{

// Sends a body that is never held whole: pattern repeated up to size bytes (without end when
// size < 0), in pieces as the socket takes them, or one byte every trickleMs.
class TBodySender : public QObject
{
public:
    // The socket is the parent, so the sender is deleted together with the socket once the
    // socket's deleteLater runs after disconnecting.
    TBodySender(QTcpSocket *socket, const QByteArray &pattern, qint64 size, int trickleMs)
        : QObject(socket), fSocket(socket), fPatternSize(pattern.size()), fSize(size)
    {
        Q_ASSERT(!pattern.isEmpty());
        // At least one piece plus one pattern long, so a piece starting at any offset below the
        // pattern size fits. Example: pattern "abc" grows to 65541 bytes; offset 2 plus 65536 ends
        // at 65538.
        while (fRepeated.size() < pieceSize + fPatternSize)
            fRepeated += pattern;
        // Trickling ignores the write buffer and sends one byte per tick; otherwise the buffer is
        // refilled whenever the socket reports bytes written.
        if (trickleMs > 0) {
            connect(&fTimer, &QTimer::timeout, this, [this] { send(1); });
            fTimer.start(trickleMs);
        } else {
            connect(socket, &QTcpSocket::bytesWritten, this, &TBodySender::topUp);
            topUp();
        }
    }

private:
    static constexpr qint64 pieceSize = 64 * 1024;

    bool sending() const
    {
        return fSocket->state() == QAbstractSocket::ConnectedState && (fSize < 0 || fSent < fSize);
    }
    void topUp()
    {
        // Keeps less than one piece queued before adding another, so at most about two pieces sit
        // in memory even for a 1 GB body.
        while (sending() && fSocket->bytesToWrite() < pieceSize)
            send(pieceSize);
    }
    void send(qint64 most)
    {
        // Also stops the timer once the body is done or the connection has gone; in top-up mode
        // the timer never runs, and stopping it does nothing.
        if (!sending()) {
            fTimer.stop();
            return;
        }
        // Example: fSize 100000 and fSent 65536 give min(65536, 34464) = 34464, the last piece.
        const qint64 count = fSize < 0 ? most : qMin(most, fSize - fSent);
        // Starting at fSent modulo the pattern size keeps the byte sequence continuous across
        // pieces.
        fSocket->write(fRepeated.mid(fSent % fPatternSize, count));
        fSent += count;
        // Only a bounded body ends the connection here; disconnectFromHost still lets queued bytes
        // go out first.
        if (fSize >= 0 && fSent == fSize)
            fSocket->disconnectFromHost();
    }

    QTcpSocket *fSocket;
    QByteArray fRepeated; // the pattern repeated to a piece and a pattern more
    qsizetype fPatternSize;
    qint64 fSize;
    qint64 fSent = 0;
    QTimer fTimer;
};

QString pathOf(const QByteArray &target)
{
    // "/a?b=1" gives "/a"; a target without "?" is used whole.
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
    // The port is chosen by the system; url() reads it back.
    fServer.listen(QHostAddress::LocalHost);
    connect(&fServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = fServer.nextPendingConnection()) {
            // The socket deletes itself after the client or server hangs up.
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
    // A second response for the same key replaces the first.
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
        // Compared without the query, so "/x?a" and "/x?b" both count for "/x".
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
    // Once answered, later bytes on the socket are only stored and never produce a second
    // response.
    if (end < 0 || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // Splitting on "\n" leaves "\r" at line ends; the trimmed calls remove it.
    const QList<QByteArray> lines = received.left(end).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // value(1) yields an empty target when the request line has no second word.
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // A line with no colon, or with one at the start, is skipped.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // Recorded before onRequest and silent apply, so even unanswered requests are counted.
    requests.append(request);

    Response response;
    if (const Response *known = find(request.target)) {
        response = *known;
    } else {
        response.status = 404;
        response.body = "not here";
    }
    // Runs before any byte of the answer is written, so it can change files a client is about to
    // fetch.
    if (response.onRequest)
        response.onRequest();
    // Nothing is written and the socket stays open until the client gives up.
    if (response.silent)
        return;
    // In both made cases, body serves as the repeating pattern rather than as the whole body.
    const bool made = response.repeatedSize != -1 || response.trickleMs > 0;
    // Example: repeatedSize 1 << 30 gives 1073741824; endlessBody gives -1, so no Content-Length
    // is sent; -1 gives the body's own length.
    const qint64 size = response.repeatedSize == endlessBody ? -1
                        : response.repeatedSize >= 0         ? response.repeatedSize
                                                             : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonOf(response.status) + "\r\nContent-Type: " + response.contentType +
                      "\r\nConnection: close\r\n";
    // Without a length the body ends when the connection does.
    if (size >= 0)
        head += "Content-Length: " + QByteArray::number(size) + "\r\n";
    if (!response.location.isEmpty())
        head += "Location: " + response.location + "\r\n";
    socket->write(head + "\r\n");
    if (made) {
        // Not leaked: the socket owns the sender, which closes the connection after the last byte
        // of a bounded body.
        new TBodySender(socket, response.body, size, response.trickleMs);
        return;
    }
    // Content-Length still announces the whole body: with a 10-byte body and closeAfter 4, the
    // client is told 10 and gets 4.
    socket->write(response.closeAfter < 0 ? response.body
                                          : response.body.left(response.closeAfter));
    socket->disconnectFromHost();
}
