#include "cloudservices.h"

#include <QJsonArray>

#include "global/cloud/clouderrors.h"
#include "global/log.h"
#include "global/settings.h"
#include "global/types/uri.h"

namespace orva::cloud {

namespace {
const Settings::Key PARTORA_SERVER_URL("cloud", "cloud/partoraServerUrl");
const Settings::Key SONVARA_SERVER_URL("cloud", "cloud/sonvaraServerUrl");

QUrl serverSetting(const Settings::Key& key)
{
    const std::string text = Settings::instance()->value(key).toString();
    return text.empty() ? QUrl() : QUrl(QString::fromStdString(text));
}

// The answer of the sign-in dialog meaning "save on the computer instead".
constexpr int SAVE_LOCALLY_RESPONSE = 2;

QString tokenOrEmpty(const std::shared_ptr<AuthorizationService>& auth)
{
    return auth ? auth->accessToken() : QString();
}

// The operations that act for a user need a token: without one they fail with 1801,
// after the missing address (1813) has had its say.
Ret missingTokenRet(const CloudHttpClient& client, const QString& token)
{
    if (client.serverUrl().isEmpty()) {
        return make_ret(Err::NetworkError);
    }
    if (token.isEmpty()) {
        return make_ret(Err::AccessTokenIsEmpty);
    }
    return Ret(Ret::Ok);
}

ScoreInfo scoreInfoFrom(const QJsonObject& obj)
{
    ScoreInfo info;
    info.id = obj.value("id").toInteger();
    info.title = obj.value("title").toString();
    info.url = QUrl(obj.value("url").toString());
    info.visibility = QString::number(obj.value("visibility").toInt(2));
    info.revision = obj.value("revision").toInteger();
    info.ownerId = obj.value("ownerId").toInteger();
    info.ownerUserName = obj.value("ownerUserName").toString();
    info.description = obj.value("description").toString();
    return info;
}

ConvertQueueItem queueItemFrom(const QJsonObject& obj)
{
    ConvertQueueItem item;
    item.id = obj.value("id").toInt();
    item.type = obj.value("type").toInt();
    item.status = obj.value("status").toInt();
    item.filename = obj.value("filename").toString();
    item.link = obj.value("link").toString();
    item.scoreId = obj.value("scoreId").toInt();
    item.createdAt = QDateTime::fromString(obj.value("createdAt").toString(), Qt::ISODate);
    item.updatedAt = QDateTime::fromString(obj.value("updatedAt").toString(), Qt::ISODate);
    item.errorCode = obj.value("errorCode").toInt();
    return item;
}
}

// ---- Server settings

QUrl CloudServerSettings::partoraServerUrl()
{
    return serverSetting(PARTORA_SERVER_URL);
}

void CloudServerSettings::setPartoraServerUrl(const QUrl& url)
{
    Settings::instance()->setLocalValue(PARTORA_SERVER_URL, Val(url.toString().toStdString()));
}

QUrl CloudServerSettings::sonvaraServerUrl()
{
    return serverSetting(SONVARA_SERVER_URL);
}

void CloudServerSettings::setSonvaraServerUrl(const QUrl& url)
{
    Settings::instance()->setLocalValue(SONVARA_SERVER_URL, Val(url.toString().toStdString()));
}

// ---- Sign-in

AuthorizationService::AuthorizationService(const ivra::modularity::ContextPtr& ctx, CloudInfo info,
                                           CloudHttpClient& client)
    : Contextable(ctx), m_info(std::move(info)), m_client(client)
{
}

Ret AuthorizationService::checkServiceReachable()
{
    return m_client.callSync("reachable", QJsonObject(), QString()).ret;
}

RetVal<Val> AuthorizationService::requireAuthorization(bool publishingScore, const QString& text)
{
    if (userAuthorized()) {
        return RetVal<Val>::make_ok(Val());
    }
    const auto& inter = interactive.get();
    if (!inter) {
        // No user interface, no way to sign in.
        return Ret(Ret::Cancel);
    }

    UriQuery query(Uri("orva://cloud/requireauthorization"));
    query.addParam("publishingScore", Val(publishingScore));
    query.addParam("text", Val(text));
    query.addParam("cloudCode", Val(m_info.code));
    const RetVal<Val> answer = inter->openSync(query);
    if (!answer.ret.success()) {
        return answer.ret;
    }

    const ValMap result = answer.val.toMap();
    const auto value = [&result](const char* key) {
        auto it = result.find(key);
        return it != result.end() ? it->second : Val();
    };
    if (value("response").toInt() == SAVE_LOCALLY_RESPONSE) {
        return RetVal<Val>::make_ok(Val(SAVE_LOCALLY_RESPONSE));
    }
    const QString token = value("accessToken").toQString();
    if (token.isEmpty()) {
        return make_ret(Err::AccessTokenIsEmpty);
    }
    m_accessToken = token;
    m_account.id = value("accountId").toQString();
    m_account.userName = value("userName").toQString();
    return RetVal<Val>::make_ok(Val());
}

bool AuthorizationService::userAuthorized() const
{
    return !m_accessToken.isEmpty();
}

AccountInfo AuthorizationService::currentAccount() const
{
    return m_account;
}

CloudInfo AuthorizationService::cloudInfo() const
{
    CloudInfo info = m_info;
    info.url = m_client.serverUrl();
    return info;
}

void AuthorizationService::signOut()
{
    m_accessToken.clear();
    m_account = AccountInfo();
}

// ---- Score-sharing service

PartoraService::PartoraService(const ivra::modularity::ContextPtr& ctx)
    : Contextable(ctx), m_client(std::make_unique<CloudHttpClient>(&CloudServerSettings::partoraServerUrl))
{
    CloudInfo info;
    info.code = "partora";
    info.title = "Partora";
    m_authorization = std::make_shared<AuthorizationService>(ctx, info, *m_client);
    m_convertService = std::make_shared<PartoraConvertService>(*m_client, m_authorization);
}

PartoraService::~PartoraService() = default;

IAuthorizationServicePtr PartoraService::authorization()
{
    return m_authorization;
}

IPartoraConvertServicePtr PartoraService::convertService()
{
    return m_convertService;
}

QUrl PartoraService::scoreManagerUrl() const
{
    const QUrl server = m_client->serverUrl();
    if (server.isEmpty()) {
        return QUrl();
    }
    QString base = server.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (base.endsWith('/')) {
        base.chop(1);
    }
    return QUrl(base + "/my-scores");
}

Progress PartoraService::uploadScore(DevicePtr scoreData, const QString& title, int visibility, const QUrl& sourceUrl,
                                     int revisionId)
{
    const QString token = tokenOrEmpty(m_authorization);
    const Ret ready = missingTokenRet(*m_client, token);
    if (!ready.success()) {
        return CloudHttpClient::failedProgress(ready);
    }
    QJsonObject request;
    request["name"] = title;
    request["visibility"] = visibility;
    request["sourceUrl"] = sourceUrl.toString();
    request["revisionId"] = revisionId;
    return m_client->upload("score/upload", request, std::move(scoreData), token, "sourceUrl",
                            int(Err::CouldNotReceiveSourceUrl));
}

Progress PartoraService::uploadAudio(DevicePtr audioData, const QString& audioFormat, const QUrl& sourceUrl)
{
    const QString token = tokenOrEmpty(m_authorization);
    const Ret ready = missingTokenRet(*m_client, token);
    if (!ready.success()) {
        return CloudHttpClient::failedProgress(ready);
    }
    QJsonObject request;
    request["format"] = audioFormat;
    request["sourceUrl"] = sourceUrl.toString();
    return m_client->upload("score/audio", request, std::move(audioData), token);
}

RetVal<ScoreInfo> PartoraService::fetchScoreInfo(const QJsonObject& request)
{
    const QString token = tokenOrEmpty(m_authorization);
    const Ret ready = missingTokenRet(*m_client, token);
    if (!ready.success()) {
        return ready;
    }
    const CloudHttpClient::Answer answer = m_client->callSync("score/info", request, token);
    if (!answer.ret.success()) {
        return answer.ret;
    }
    return RetVal<ScoreInfo>::make_ok(scoreInfoFrom(answer.val));
}

RetVal<ScoreInfo> PartoraService::fetchScoreInfo(const QUrl& sourceUrl)
{
    QJsonObject request;
    request["sourceUrl"] = sourceUrl.toString();
    return fetchScoreInfo(request);
}

RetVal<ScoreInfo> PartoraService::fetchScoreInfo(int scoreId)
{
    QJsonObject request;
    request["id"] = scoreId;
    return fetchScoreInfo(request);
}

Progress PartoraService::downloadScore(int scoreId, DevicePtr scoreData, const QString& hash, const QString& secret)
{
    const QString token = tokenOrEmpty(m_authorization);
    const Ret ready = missingTokenRet(*m_client, token);
    if (!ready.success()) {
        return CloudHttpClient::failedProgress(ready);
    }
    // The hash and the secret travel in the body: addresses end up in logs, bodies do not.
    QJsonObject request;
    request["id"] = scoreId;
    request["h"] = hash;
    request["secret"] = secret;
    return m_client->download("score/download", request, std::move(scoreData), token);
}

// ---- Conversion

PartoraConvertService::PartoraConvertService(CloudHttpClient& client, std::shared_ptr<AuthorizationService> authorization)
    : m_client(client), m_authorization(std::move(authorization))
{
}

Progress PartoraConvertService::convert(const ConvertInput& input)
{
    const QString token = tokenOrEmpty(m_authorization);
    const Ret ready = missingTokenRet(m_client, token);
    if (!ready.success()) {
        return CloudHttpClient::failedProgress(ready);
    }
    QJsonObject request;
    request["type"] = int(convertTypeOf(input));
    const QString link = convertLinkOf(input);
    if (!link.isEmpty()) {
        request["link"] = link;
    }
    return m_client.uploadFiles("convert/upload", request, convertPathsOf(input), token);
}

ivra::async::Promise<RetVal<ConvertQueueList> > PartoraConvertService::convertQueue()
{
    using P = ivra::async::Promise<RetVal<ConvertQueueList> >;
    const QString token = tokenOrEmpty(m_authorization);
    CloudHttpClient* client = &m_client;
    return P([client, token](P::Resolve resolve, P::Reject) {
        auto done = [resolve](const CloudHttpClient::Answer& answer) {
            if (!answer.ret.success()) {
                resolve(RetVal<ConvertQueueList>(answer.ret));
                return;
            }
            ConvertQueueList list;
            const QJsonArray items = answer.val.value("items").toArray();
            list.reserve(size_t(items.size()));
            for (const QJsonValue& item : items) {
                list.push_back(queueItemFrom(item.toObject()));
            }
            resolve(RetVal<ConvertQueueList>::make_ok(list));
        };
        const Ret ready = missingTokenRet(*client, token);
        if (!ready.success()) {
            CloudHttpClient::failLater(done, ready);
        } else {
            client->call("convert/queue", QJsonObject(), token, done);
        }
        return P::Result::unchecked();
    }, ivra::async::PromiseType::Immediate);
}

ivra::async::Promise<RetVal<SignedTvxzUrl> > PartoraConvertService::fetchSignedTvxzUrl(ConvertType type, int id)
{
    using P = ivra::async::Promise<RetVal<SignedTvxzUrl> >;
    const QString token = tokenOrEmpty(m_authorization);
    CloudHttpClient* client = &m_client;
    return P([client, token, type, id](P::Resolve resolve, P::Reject) {
        auto done = [resolve](const CloudHttpClient::Answer& answer) {
            if (!answer.ret.success()) {
                resolve(RetVal<SignedTvxzUrl>(answer.ret));
                return;
            }
            SignedTvxzUrl url;
            url.id = answer.val.value("id").toInt();
            url.type = static_cast<ConvertType>(answer.val.value("type").toInt());
            url.url = QUrl(answer.val.value("url").toString());
            url.validity = answer.val.value("validity").toInt();
            resolve(RetVal<SignedTvxzUrl>::make_ok(url));
        };
        const Ret ready = missingTokenRet(*client, token);
        if (!ready.success()) {
            CloudHttpClient::failLater(done, ready);
            return P::Result::unchecked();
        }
        QJsonObject request;
        request["type"] = int(type);
        request["id"] = id;
        client->call("convert/signedurl", request, token, done);
        return P::Result::unchecked();
    }, ivra::async::PromiseType::Immediate);
}

Progress PartoraConvertService::downloadConvertedScore(const SignedTvxzUrl& url, DevicePtr device)
{
    if (m_client.serverUrl().isEmpty()) {
        return CloudHttpClient::failedProgress(make_ret(Err::NetworkError));
    }
    return m_client.downloadFrom(url.url, std::move(device));
}

ivra::async::Promise<RetVal<ConvertResult> > PartoraConvertService::submitReview(int id, ReviewRating rating,
                                                                                 const QString& comment)
{
    using P = ivra::async::Promise<RetVal<ConvertResult> >;
    const QString token = tokenOrEmpty(m_authorization);
    CloudHttpClient* client = &m_client;
    return P([client, token, id, rating, comment](P::Resolve resolve, P::Reject) {
        auto done = [resolve, id](const CloudHttpClient::Answer& answer) {
            if (!answer.ret.success()) {
                resolve(RetVal<ConvertResult>(answer.ret));
                return;
            }
            ConvertResult result;
            result.id = answer.val.value("id").toInt(id);
            resolve(RetVal<ConvertResult>::make_ok(result));
        };
        const Ret ready = missingTokenRet(*client, token);
        if (!ready.success()) {
            CloudHttpClient::failLater(done, ready);
            return P::Result::unchecked();
        }
        QJsonObject request;
        request["id"] = id;
        request["rating"] = int(rating);
        request["comment"] = comment;
        client->call("convert/review", request, token, done);
        return P::Result::unchecked();
    }, ivra::async::PromiseType::Immediate);
}

// ---- Audio-sharing service

SonvaraService::SonvaraService(const ivra::modularity::ContextPtr& ctx)
    : Contextable(ctx), m_client(std::make_unique<CloudHttpClient>(&CloudServerSettings::sonvaraServerUrl))
{
    CloudInfo info;
    info.code = "sonvara";
    info.title = "Sonvara";
    m_authorization = std::make_shared<AuthorizationService>(ctx, info, *m_client);
}

SonvaraService::~SonvaraService() = default;

IAuthorizationServicePtr SonvaraService::authorization()
{
    return m_authorization;
}

Progress SonvaraService::uploadAudio(DevicePtr audioData, const QString& audioFormat, const QString& title,
                                     const QUrl& existingUrl, int visibility, bool replaceExisting)
{
    const QString token = tokenOrEmpty(m_authorization);
    const Ret ready = missingTokenRet(*m_client, token);
    if (!ready.success()) {
        return CloudHttpClient::failedProgress(ready);
    }
    QJsonObject request;
    request["format"] = audioFormat;
    request["name"] = title;
    request["url"] = existingUrl.toString();
    request["visibility"] = visibility;
    request["replaceExisting"] = replaceExisting;
    return m_client->upload("audio/upload", request, std::move(audioData), token);
}
}
