#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace tes::project::tests {
// A small HTTP server on 127.0.0.1 for the cloud tests, living in the test's process and
// event loop: a table of routes by path, a log of the requests, a bounded number of
// requests and a time limit per request. It stops with the test.
class LoopbackServer
{
public:
    struct Request {
        QByteArray method;
        QString path;
        std::map<QByteArray, QByteArray> headers;   // lower-case names
        QByteArray body;

        QByteArray header(const char* name) const;
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        //! Above 0: the connection breaks off after this many bytes of the body.
        qint64 breakAfter = 0;
        //! With breakAfter: end the connection in order rather than resetting it.
        bool breakGracefully = false;
    };

    using Route = std::function<Response(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();

    //! "http://127.0.0.1:<port>".
    QUrl url() const;

    void route(const QString& path, Route handler);
    //! A JSON answer with the given status.
    static Response json(const QByteArray& body, int status = 200);

    std::vector<Request> requests;
    int maxRequests = 64;
    int requestTimeLimitMs = 10000;

    //! Every logged request's text (path, headers and body), for checks on what was sent.
    QByteArray logText() const;

private:
    void onConnection();
    void serve(QTcpSocket* socket, const std::shared_ptr<QByteArray>& buffer);

    std::unique_ptr<QTcpServer> m_server;
    std::map<QString, Route> m_routes;
};
}
