/*
 * Serves canned HTTP answers on a loopback port that the system picks, driven by the Qt event
 * loop. Every accepted socket is owned by the server and fed to serve(), which gathers bytes in a
 * dynamic property until the blank line that ends the headers arrives. It then marks the socket
 * answered, records the path and hands it to respond(), which writes a plain, trickled or flooded
 * answer, or nothing for a silent route. On disconnect only answered sockets are added to closed,
 * and every socket is deleted later.
 */
#include "TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system choose a free port, which server() reports afterwards; without a
    // listening socket no test can run, so failure aborts.
    if (!server_.listen(QHostAddress::LocalHost, 0))
        qFatal("TestHttpServer: cannot listen on 127.0.0.1");
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // Parented to the server so that a socket whose client never disconnects is still
            // freed with the server.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // "answered" is set in serve(), so a connection dropped before a complete request
                // head leaves no path in closed.
                if (socket->property("answered").toBool())
                    closed << socket->property("path").toString();
                // Deferred, because this runs inside a signal of the socket itself.
                socket->deleteLater();
            });
        }
    });
}

QUrl TestHttpServer::server() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(server_.serverPort());
    return url;
}

QUrl TestHttpServer::url(const QString& path) const
{
    QUrl url = server();
    url.setPath(path);
    return url;
}

void TestHttpServer::route(const QString& path, Answer answer)
{
    routes_.insert(path, std::move(answer));
}

void TestHttpServer::answer(const QString& path, int status, const QByteArray& body)
{
    Answer a;
    a.status = status;
    a.body = body;
    route(path, a);
}

void TestHttpServer::redirect(const QString& path, const QString& target, int status)
{
    Answer a;
    a.status = status;
    a.headers << "Location: " + url(target).toEncoded();
    route(path, a);
}

void TestHttpServer::silent(const QString& path)
{
    Answer a;
    a.kind = Answer::Silent;
    route(path, a);
}

void TestHttpServer::trickle(const QString& path, std::chrono::milliseconds tick)
{
    Answer a;
    a.kind = Answer::Trickle;
    route(path, a);
    trickleTicks_.insert(path, tick);
}

void TestHttpServer::flood(const QString& path)
{
    Answer a;
    a.kind = Answer::Flood;
    route(path, a);
}

// The probe is closed before returning, so nothing listens on the port while the test uses it.
quint16 TestHttpServer::refusedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestHttpServer::serve(QTcpSocket* socket)
{
    // The "request" property carries a partial head across readyRead calls; once the socket is
    // answered, later bytes are read and dropped.
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    if (socket->property("answered").toBool())
        return;
    if (!buffer.contains("\r\n\r\n")) {
        socket->setProperty("request", buffer);
        return;
    }
    socket->setProperty("answered", true);
    // For "GET /a?b=1 HTTP/1.1" the second word is "/a?b=1" and its QUrl path is "/a", so routes
    // match on the path alone; a line of fewer than two words gives an empty path, which is
    // answered 404 unless routed.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString path =
        requestLine.size() >= 2 ? QUrl(QString::fromLatin1(requestLine.at(1))).path() : QString();
    requests << path;
    socket->setProperty("path", path);
    respond(socket, path);
    // Emitted after respond(), so a listener finds the answer already queued on the socket.
    Q_EMIT requested(path);
}

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Codes outside this list get a generic phrase; clients act on the number.
        return "Status";
    }
}

} // namespace

void TestHttpServer::respond(QTcpSocket* socket, const QString& path)
{
    const auto found = routes_.constFind(path);
    Answer a;
    if (found != routes_.constEnd()) {
        a = *found;
    } else {
        a.status = 404;
        a.body = "<html><body>Not found</body></html>";
    }
    if (a.kind == Answer::Silent)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
    head += "Content-Type: " + a.contentType + "\r\n";
    head += "Cache-Control: no-store\r\n";
    for (const QByteArray& line : a.headers)
        head += line + "\r\n";
    if (a.kind == Answer::Trickle) {
        // The announced length is never reached, so the client keeps waiting for more; the timer
        // is a child of the socket and stops when the socket is deleted.
        head += "Content-Length: 1000000\r\nConnection: close\r\n\r\n";
        socket->write(head);
        auto* tick = new QTimer(socket);
        connect(tick, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        tick->start(trickleTicks_.value(path));
        return;
    }
    if (a.kind == Answer::Flood) {
        // Without a length the body lasts until the connection closes; the next chunk goes
        // out whenever the last one has been taken.
        socket->write(head + "Connection: close\r\n\r\n");
        const QByteArray chunk(64 * 1024, 'x');
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            // Only refilling once the queue is empty keeps the unsent data at one chunk however
            // slowly the client reads.
            if (socket->bytesToWrite() == 0)
                socket->write(chunk);
        });
        socket->write(chunk);
        return;
    }
    head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + a.body);
    // disconnectFromHost() closes only after the queued head and body have been written.
    socket->disconnectFromHost();
}
