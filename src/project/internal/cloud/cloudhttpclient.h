#pragma once

#include <functional>
#include <memory>

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "global/types/progress.h"
#include "global/types/retval.h"

#include "cloudservicetypes.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace orva::cloud {
// One HTTP road to a cloud service's server: every operation is a POST of one JSON
// request to "<server>/api/<operation>" answered by one JSON object (the wire format is
// described in wireformat.md beside this file). Transfers stream through the caller's
// device. Main thread only; every answer, failures included, arrives later through the
// event loop, so a caller may subscribe after starting an operation.
//
// The access token travels only in the Authorization header of requests to the server
// itself; it, the query of an address and the request bodies are never logged.
class CloudHttpClient
{
public:
    using Answer = RetVal<QJsonObject>;
    using AnswerHandler = std::function<void (const Answer&)>;

    //! The server address is read anew for every request: an empty one fails with 1813.
    explicit CloudHttpClient(std::function<QUrl()> serverUrl);
    ~CloudHttpClient();

    CloudHttpClient(const CloudHttpClient&) = delete;
    CloudHttpClient& operator=(const CloudHttpClient&) = delete;

    QUrl serverUrl() const;
    //! Milliseconds without any transfer after which a request fails with 1813.
    void setTimeout(int ms) { m_timeoutMs = ms; }

    void call(const QString& operation, const QJsonObject& request, const QString& token, AnswerHandler done);
    //! Waits in a nested event loop.
    Answer callSync(const QString& operation, const QJsonObject& request, const QString& token);

    //! The request goes in the "X-Request" header, the device's bytes are the body. An
    //! answer lacking one of the required keys fails with missingKeyCode.
    Progress upload(const QString& operation, const QJsonObject& request, DevicePtr data, const QString& token,
                    const QString& requiredKey = QString(), int missingKeyCode = 0);
    //! Local files as a multi-part body after the JSON request part "request".
    Progress uploadFiles(const QString& operation, const QJsonObject& request, const io::paths_t& files,
                         const QString& token);
    //! The answer's bytes go into the device.
    Progress download(const QString& operation, const QJsonObject& request, DevicePtr target, const QString& token);
    //! A plain GET of an address the server handed out (no token is sent with it).
    Progress downloadFrom(const QUrl& url, DevicePtr target);

    //! The cloud code of an HTTP status; 403 with {"error":"notOwner"} is 1806.
    static Ret statusRet(int status, const QJsonObject& answer);

    //! A failure delivered later through the event loop.
    static void failLater(const AnswerHandler& done, const Ret& ret);
    static Progress failedProgress(const Ret& ret);

private:
    QUrl operationUrl(const QString& operation) const;
    void prepare(QNetworkRequest& request, const QString& token) const;
    void watchTransfer(QNetworkReply* reply, Progress progress, DevicePtr target, const QString& requiredKey,
                       int missingKeyCode, const QString& what);

    std::function<QUrl()> m_serverUrl;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    int m_timeoutMs = 30000;
};
}
