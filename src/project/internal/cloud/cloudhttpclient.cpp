/*
 * Sends requests to a cloud server's operations under its "/api/" path and turns each finished
 * reply into a Ret. call posts JSON and hands a parsed JSON object to a callback. callSync waits
 * for call inside a local event loop. The upload, multipart upload and download methods share
 * watchTransfer, which streams the answer into a caller's device or collects the JSON answer and
 * finishes a Progress. Failures found before any request is sent are queued through later(), so
 * call and the transfer methods never report before they return. HTTP statuses become cloud error
 * codes through statusRet, a missing status becomes a network failure, and redirects are not
 * followed.
 */
#include "cloudhttpclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "global/cloud/clouderrors.h"
#include "global/log.h"

namespace orva::cloud {

namespace {
// The queued invocation runs f later in the event loop of the application object's thread, after
// the current call has returned, so a caller can attach to a Progress before it finishes.
void later(std::function<void()> f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Gives 0 when the reply has no status attribute, as when no HTTP answer arrived.
int httpStatus(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Ret networkFailure(const QString& what)
{
    LOGE() << "no answer from the cloud server: " << what;
    return make_ret(Err::NetworkError);
}

// What a finished reply means: its HTTP status, or 1813 when the connection failed or
// broke off.
Ret replyRet(QNetworkReply* reply, const QByteArray& errorBody, const QString& what)
{
    // A 2xx status still fails when the network layer reported an error, for example a transfer
    // cut off mid-body. Other statuses are mapped with the JSON error body, and a body that is not
    // a JSON object is read as an empty object.
    const int status = httpStatus(reply);
    if (status >= 200 && status < 300) {
        return reply->error() == QNetworkReply::NoError ? Ret(Ret::Ok) : networkFailure(what);
    }
    if (status == 0) {
        return networkFailure(what);
    }
    return CloudHttpClient::statusRet(status, QJsonDocument::fromJson(errorBody).object());
}

Val toVal(const QJsonObject& obj)
{
    return Val::fromQVariant(obj.toVariantMap());
}
}

CloudHttpClient::CloudHttpClient(std::function<QUrl()> serverUrl)
    : m_serverUrl(std::move(serverUrl)), m_manager(std::make_unique<QNetworkAccessManager>())
{
}

CloudHttpClient::~CloudHttpClient() = default;

QUrl CloudHttpClient::serverUrl() const
{
    // An unset function gives an empty URL, which operationUrl reads as having no server.
    return m_serverUrl ? m_serverUrl() : QUrl();
}

Ret CloudHttpClient::statusRet(int status, const QJsonObject& answer)
{
    switch (status) {
    case 400: return make_ret(Err::Status400InvalidRequest);
    case 401: return make_ret(Err::Status401AuthorizationRequired);
    case 403:
        // Only a 403 whose "error" field is the string "notOwner" is NotOwner; any other 403, even
        // one with no body, is read as an account not activated.
        return make_ret(answer.value("error").toString() == "notOwner" ? Err::Status403NotOwner
                        : Err::Status403AccountNotActivated);
    case 404: return make_ret(Err::Status404NotFound);
    case 409: return make_ret(Err::Status409Conflict);
    case 422: return make_ret(Err::Status422ValidationFailed);
    case 429: return make_ret(Err::Status429RateLimitExceeded);
    case 500: return make_ret(Err::Status500InternalServerError);
    default: break;
    }
    // Unlisted statuses, including 3xx redirects left unfollowed and 502, become UnknownStatusCode
    // with the number kept under "status".
    Ret ret = make_ret(Err::UnknownStatusCode);
    ret.setData("status", status);
    return ret;
}

void CloudHttpClient::failLater(const AnswerHandler& done, const Ret& ret)
{
    // done and ret are copied into the queued function, so they outlive the caller's frame.
    later([done, ret]() { done(Answer(ret)); });
}

Progress CloudHttpClient::failedProgress(const Ret& ret)
{
    Progress progress;
    // The progress is returned to the caller before the queued finish runs.
    later([progress, ret]() mutable { progress.finish(ProgressResult(ret)); });
    return progress;
}

QUrl CloudHttpClient::operationUrl(const QString& operation) const
{
    const QUrl server = serverUrl();
    if (server.isEmpty() || !server.isValid()) {
        return QUrl();
    }
    QString base = server.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith('/')) {
        base.chop(1);
    }
    return QUrl(base + "/api/" + operation);
}

void CloudHttpClient::prepare(QNetworkRequest& request, const QString& token) const
{
    // A request that moves no data for m_timeoutMs is aborted, so every reply eventually finishes.
    request.setTransferTimeout(m_timeoutMs);
    // A redirect could carry the token to another host: it is answered as an unknown status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // An empty token sends no Authorization header.
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
}

void CloudHttpClient::call(const QString& operation, const QJsonObject& request, const QString& token,
                           AnswerHandler done)
{
    const QUrl url = operationUrl(operation);
    if (url.isEmpty()) {
        failLater(done, make_ret(Err::NetworkError));
        return;
    }

    QNetworkRequest req(url);
    prepare(req, token);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = m_manager->post(req, QJsonDocument(request).toJson(QJsonDocument::Compact));
    // The reply is the connection's context object, so the handler cannot outlive the reply.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done, operation]() {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        const Ret ret = replyRet(reply, body, operation);
        // Failures go to the handler unchanged; only a 2xx answer without a network error is
        // parsed.
        if (!ret.success()) {
            done(Answer(ret));
            return;
        }
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
        // An empty body or a JSON array is InvalidData as well, because only an object counts as
        // an answer.
        if (err.error != QJsonParseError::NoError || !doc.isObject()) {
            LOGE() << "unreadable answer of the cloud server to " << operation;
            done(Answer(make_ret(Err::InvalidData)));
            return;
        }
        done(Answer::make_ok(doc.object()));
    });
}

CloudHttpClient::Answer CloudHttpClient::callSync(const QString& operation, const QJsonObject& request,
                                                  const QString& token)
{
    // Without a server there is nothing to wait for.
    if (operationUrl(operation).isEmpty()) {
        return Answer(make_ret(Err::NetworkError));
    }

    Answer answer;
    // The flag covers a handler that runs before exec starts; a quit issued before exec would not
    // end the loop.
    bool finished = false;
    QEventLoop loop;
    // The locals are captured by reference; this frame stays alive because exec blocks until the
    // handler runs.
    call(operation, request, token, [&](const Answer& a) {
        answer = a;
        finished = true;
        loop.quit();
    });
    if (!finished) {
        loop.exec();
    }
    return answer;
}

void CloudHttpClient::watchTransfer(QNetworkReply* reply, Progress progress, DevicePtr target,
                                    const QString& requiredKey, int missingKeyCode, const QString& what)
{
    progress.start();
    // The handlers below share these values through shared pointers across any number of readyRead
    // signals before finished. For uploads, errorBody also collects the successful JSON answer.
    auto errorBody = std::make_shared<QByteArray>();
    auto writeFailed = std::make_shared<bool>(false);
    auto written = std::make_shared<qint64>(0);

    // Totals of 0 or -1, meaning unknown, are not reported.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [progress](qint64 sent, qint64 total) mutable {
        if (total > 0) {
            progress.progress(sent, total);
        }
    });
    // Download progress is reported only when a target device receives the bytes; without one the
    // answer is only a JSON reply.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [progress, target](qint64 got, qint64 total) mutable {
        if (target && total > 0) {
            progress.progress(got, total);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, target, errorBody, writeFailed, written]() {
        const int status = httpStatus(reply);
        // Only the bytes of a successful answer go to the caller's device.
        if (!target || status < 200 || status >= 300) {
            // The body grows by at most 64 KiB per signal while it is under 64 KiB. From 60 KiB it
            // can reach 124 KiB, so it stays under 128 KiB, and later bytes are read and dropped.
            if (errorBody->size() < 64 * 1024) {
                errorBody->append(reply->read(64 * 1024));
            } else {
                reply->readAll();
            }
            return;
        }
        while (reply->bytesAvailable() > 0) {
            // A short write sets the flag and aborts the reply, and the abort in turn brings the
            // finished handler.
            const QByteArray chunk = reply->read(256 * 1024);
            if (target->write(chunk) != chunk.size()) {
                *writeFailed = true;
                reply->abort();
                return;
            }
            *written += chunk.size();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, progress, target, errorBody, writeFailed, written, requiredKey, missingKeyCode, what]() mutable {
        reply->deleteLater();
        // This is checked first because the abort would otherwise surface as a network failure
        // rather than as unwritable data.
        if (*writeFailed) {
            LOGE() << "could not write what the cloud server sent: " << what;
            progress.finish(ProgressResult(make_ret(Err::InvalidData)));
            return;
        }
        const int status = httpStatus(reply);
        if (target && status >= 200 && status < 300) {
            // What arrived with the end of the answer belongs to the caller's device too.
            const QByteArray rest = reply->readAll();
            if (!rest.isEmpty() && target->write(rest) != rest.size()) {
                LOGE() << "could not write what the cloud server sent: " << what;
                progress.finish(ProgressResult(make_ret(Err::InvalidData)));
                return;
            }
            *written += rest.size();
        } else {
            // Non-2xx answers and answers without a target keep their final bytes here for the
            // error mapping or the JSON parse.
            errorBody->append(reply->readAll());
        }
        const Ret ret = replyRet(reply, *errorBody, what);
        if (!ret.success()) {
            progress.finish(ProgressResult(ret));
            return;
        }
        if (target) {
            // A connection that breaks off after the header can still end without an error
            // from the network layer: a body shorter than announced is a failed download. A
            // compressed answer announces the length before decompression, so it is not compared.
            const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
            const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
            const bool plain = encoding.isEmpty() || encoding == "identity";
            // Example: Content-Length 1000 with 990 bytes written is a network failure; a gzip
            // answer skips the check.
            if (plain && announced.isValid() && announced.toLongLong() != *written) {
                progress.finish(ProgressResult(networkFailure(what)));
                return;
            }
            // A download succeeds with an empty Val, since its data is already in the target.
            progress.finish(ProgressResult::make_ok(Val()));
            return;
        }
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(*errorBody, &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) {
            LOGE() << "unreadable answer of the cloud server to " << what;
            progress.finish(ProgressResult(make_ret(Err::InvalidData)));
            return;
        }
        const QJsonObject answer = doc.object();
        // With a required key, the answer must hold a non-empty string there; a number under that
        // key also counts as missing, since toString gives an empty string for non-strings.
        if (!requiredKey.isEmpty() && answer.value(requiredKey).toString().isEmpty()) {
            progress.finish(ProgressResult(make_ret(missingKeyCode)));
            return;
        }
        progress.finish(ProgressResult::make_ok(toVal(answer)));
    });
}

Progress CloudHttpClient::upload(const QString& operation, const QJsonObject& request, DevicePtr data,
                                 const QString& token, const QString& requiredKey, int missingKeyCode)
{
    const QUrl url = operationUrl(operation);
    if (url.isEmpty()) {
        return failedProgress(make_ret(Err::NetworkError));
    }
    // The device must already be open for reading before it is posted.
    if (!data || !data->isOpen() || !data->isReadable()) {
        return failedProgress(make_ret(Err::InvalidData));
    }

    QNetworkRequest req(url);
    prepare(req, token);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    // The JSON request goes in a header because the body carries the raw data.
    req.setRawHeader("X-Request", QJsonDocument(request).toJson(QJsonDocument::Compact));
    QNetworkReply* reply = m_manager->post(req, data.get());
    // The device must live as long as the reply reads from it.
    QObject::connect(reply, &QObject::destroyed, [data]() {});
    Progress progress;
    watchTransfer(reply, progress, nullptr, requiredKey, missingKeyCode, operation);
    return progress;
}

Progress CloudHttpClient::uploadFiles(const QString& operation, const QJsonObject& request, const io::paths_t& files,
                                      const QString& token)
{
    const QUrl url = operationUrl(operation);
    if (url.isEmpty()) {
        return failedProgress(make_ret(Err::NetworkError));
    }

    // Each QFile is a child of the multipart, so deleting the multipart on a failed open also
    // frees the files opened before it.
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart requestPart;
    requestPart.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"request\"");
    requestPart.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    requestPart.setBody(QJsonDocument(request).toJson(QJsonDocument::Compact));
    multi->append(requestPart);

    for (const io::path_t& path : files) {
        auto* file = new QFile(path.toQString(), multi);
        if (!file->open(QIODevice::ReadOnly)) {
            LOGE() << "could not read a file to convert: " << path;
            delete multi;
            return failedProgress(Ret(int(Ret::UnknownError), "Could not read " + path.toStdString()));
        }
        QHttpPart part;
        QString name = QFileInfo(path.toQString()).fileName();
        // Quotes are replaced so a name cannot close the quoted filename early: a"b.wav is sent as
        // a_b.wav.
        name.replace('"', '_');
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString("form-data; name=\"file\"; filename=\"%1\"").arg(name));
        part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        part.setBodyDevice(file);
        multi->append(part);
    }

    QNetworkRequest req(url);
    prepare(req, token);
    QNetworkReply* reply = m_manager->post(req, multi);
    // Reparenting keeps the multipart and its files alive exactly as long as the reply that reads
    // them.
    multi->setParent(reply);
    Progress progress;
    // No key is required, so any JSON object in a 2xx answer is a success.
    watchTransfer(reply, progress, nullptr, QString(), 0, operation);
    return progress;
}

Progress CloudHttpClient::download(const QString& operation, const QJsonObject& request, DevicePtr target,
                                   const QString& token)
{
    const QUrl url = operationUrl(operation);
    if (url.isEmpty()) {
        return failedProgress(make_ret(Err::NetworkError));
    }
    if (!target || !target->isWritable()) {
        return failedProgress(make_ret(Err::InvalidData));
    }

    QNetworkRequest req(url);
    prepare(req, token);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = m_manager->post(req, QJsonDocument(request).toJson(QJsonDocument::Compact));
    Progress progress;
    watchTransfer(reply, progress, target, QString(), 0, operation);
    return progress;
}

Progress CloudHttpClient::downloadFrom(const QUrl& url, DevicePtr target)
{
    const QString scheme = url.scheme().toLower();
    // Only http and https addresses are fetched; any other scheme is refused before a request
    // exists.
    if (!url.isValid() || (scheme != "http" && scheme != "https")) {
        LOGE() << "not a web address to download from";
        return failedProgress(make_ret(Err::InvalidData));
    }
    if (!target || !target->isWritable()) {
        return failedProgress(make_ret(Err::InvalidData));
    }

    QNetworkRequest req(url);
    // No token is passed, so no Authorization header goes to this address, which is not the
    // configured server.
    prepare(req, QString());
    QNetworkReply* reply = m_manager->get(req);
    Progress progress;
    // The name used in logs drops the query and user info of the address.
    watchTransfer(reply, progress, target, QString(), 0, url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    return progress;
}
}
