/*
 * Serves scripted HTTP answers on a loopback port for tests. Each accepted socket collects its
 * bytes in its own buffer. serve parses a request once the headers and the declared body have
 * arrived, logs it, and picks the handler by the path without its query. It answers once per
 * connection and then closes, as the Connection: close header says. A single-shot timer per socket
 * aborts any connection still open after requestTimeLimitMs.
 */
#include "loopbackserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace tes::project::tests;

QByteArray LoopbackServer::Request::header(const char* name) const
{
    // Names are stored lower-cased, so the lookup lower-cases too. A missing header yields an
    // empty array, which content-length turns into 0.
    auto it = headers.find(QByteArray(name).toLower());
    return it != headers.end() ? it->second : QByteArray();
}

LoopbackServer::LoopbackServer()
    : m_server(std::make_unique<QTcpServer>())
{
    // Port 0 lets the system pick a free port; url reads it back with serverPort.
    m_server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this]() { onConnection(); });
}

LoopbackServer::~LoopbackServer()
{
    m_server->close();
}

QUrl LoopbackServer::url() const
{
    return QUrl(QString("http://127.0.0.1:%1").arg(m_server->serverPort()));
}

void LoopbackServer::route(const QString& path, Route handler)
{
    m_routes[path] = std::move(handler);
}

LoopbackServer::Response LoopbackServer::json(const QByteArray& body, int status)
{
    Response r;
    r.status = status;
    r.body = body;
    return r;
}

QByteArray LoopbackServer::logText() const
{
    QByteArray text;
    for (const Request& r : requests) {
        text += r.method + " " + r.path.toUtf8() + "\n";
        for (const auto& [name, value] : r.headers) {
            text += name + ": " + value + "\n";
        }
        text += r.body + "\n";
    }
    return text;
}

void LoopbackServer::onConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parenting ties each socket to the server, so sockets still open go with it; disconnected
        // deletes finished ones sooner.
        socket->setParent(m_server.get());
        // Shared through the readyRead handler's captures, so a partial request keeps growing
        // across reads.
        auto buffer = std::make_shared<QByteArray>();
        auto* limit = new QTimer(socket);
        limit->setSingleShot(true);
        QObject::connect(limit, &QTimer::timeout, socket, [socket]() { socket->abort(); });
        limit->start(requestTimeLimitMs);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
            buffer->append(socket->readAll());
            serve(socket, buffer);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackServer::serve(QTcpSocket* socket, const std::shared_ptr<QByteArray>& buffer)
{
    for (;;) {
        const int headerEnd = buffer->indexOf("\r\n\r\n");
        // Returns and waits for more data until the blank line that ends the headers arrives.
        if (headerEnd < 0) {
            return;
        }
        Request request;
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = QString::fromUtf8(first.value(1));
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
            }
        }
        const qint64 length = request.header("content-length").toLongLong();
        // A short body means waiting for more reads: with headerEnd 40 and length 10, the buffer
        // needs 54 bytes.
        if (buffer->size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer->mid(headerEnd + 4, length);
        buffer->remove(0, headerEnd + 4 + int(length));

        const QString pathOnly = request.path.section('?', 0, 0);
        Response response;
        // Past maxRequests the request gets a 503 and is not logged, so requests never holds more
        // than maxRequests entries.
        if (int(requests.size()) >= maxRequests) {
            response = json("{\"error\":\"too many requests in one test\"}", 503);
        } else {
            requests.push_back(request);
            auto it = m_routes.find(pathOnly);
            response = it != m_routes.end() ? it->second(request) : json("{\"error\":\"no route\"}", 404);
        }

        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        head += "Content-Type: " + response.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        // Only the first breakAfter bytes of the body are sent while the header announces the full
        // length, so the client sees a truncated body. The graceful branch closes after pending
        // writes; the other flushes and then resets.
        if (response.breakAfter > 0) {
            socket->write(response.body.left(response.breakAfter));
            if (response.breakGracefully) {
                socket->disconnectFromHost();
                return;
            }
            socket->flush();
            socket->abort();
            return;
        }
        socket->write(response.body);
        socket->disconnectFromHost();
        // One answer per connection: any bytes left in the buffer go unserved, since the
        // connection is closing.
        return;
    }
}
