/*
 * Implements the score-sharing and audio-sharing services on top of CloudHttpClient. Each service
 * owns one client, whose server address is read from a setting, and one AuthorizationService that
 * shares that client and holds the access token once the sign-in dialog succeeds. Every operation
 * for a user first takes the token and checks both the address and the token through
 * missingTokenRet. Only then does it build a JSON request and hand it to the client. A failed
 * check becomes a failed Progress or a promise resolved later, and answers are turned into result
 * structs by the parse helpers near the top. The convert service borrows the score-sharing
 * service's client and authorization.
 */
#include "cloudservices.h"

#include <QJsonArray>

#include "global/cloud/clouderrors.h"
#include "global/log.h"
#include "global/settings.h"
#include "global/types/uri.h"

namespace orva::cloud {

namespace {
// Settings keys for the two server addresses. They are read through serverSetting and written by
// the CloudServerSettings setters.
const Settings::Key kPartoraServerUrl("cloud", "cloud/partoraServerUrl");
const Settings::Key kSonvaraServerUrl("cloud", "cloud/sonvaraServerUrl");

// Empty setting text yields a default QUrl, which the client and missingTokenRet treat as "no
// server configured".
QUrl serverSetting(const Settings::Key& key)
{
    const std::string text = Settings::instance()->value(key).toString();
    return text.empty() ? QUrl() : QUrl(QString::fromStdString(text));
}

// The answer of the sign-in dialog meaning "save on the computer instead".
constexpr int kSaveLocallyResponse = 2;

// A null authorization service counts as signed out, so its empty token then fails in
// missingTokenRet.
QString tokenOrEmpty(const std::shared_ptr<AuthorizationService>& auth)
{
    return auth ? auth->accessToken() : QString();
}

// The operations that act for a user need a token: without one they fail with 1801,
// after the missing address (1813) has had its say.
Ret missingTokenRet(const CloudHttpClient& client, const QString& token)
{
    // The address is checked before the token, so when both are missing the caller sees the
    // network error rather than the empty-token error.
    if (client.serverUrl().isEmpty()) {
        return make_ret(Err::NetworkError);
    }
    if (token.isEmpty()) {
        return make_ret(Err::AccessTokenIsEmpty);
    }
    return Ret(Ret::Ok);
}

// A transfer for the signed-in user: started with the token, or failed later without one.
template<typename Start>
Progress authorizedTransfer(const CloudHttpClient& client, const std::shared_ptr<AuthorizationService>& auth, Start start)
{
    // The token is read once, before the check, so the value that is checked is the value that is
    // sent.
    const QString token = tokenOrEmpty(auth);
    const Ret ready = missingTokenRet(client, token);
    if (!ready.success()) {
        // On failure start is never called, so no request is made.
        return CloudHttpClient::failedProgress(ready);
    }
    return start(token);
}

// One request for the signed-in user whose answer resolves a promise, always later.
template<typename T, typename Parse>
ivra::async::Promise<RetVal<T> > authorizedCall(CloudHttpClient& client, const std::shared_ptr<AuthorizationService>& auth,
                                                const QString& operation, const QJsonObject& request, Parse parse)
{
    using P = ivra::async::Promise<RetVal<T> >;
    // The token is captured by value when the promise is created, so a sign-out afterwards does
    // not change what this request sends.
    const QString token = tokenOrEmpty(auth);
    // A raw pointer is captured, so the client must still exist whenever the promise body or done
    // runs.
    CloudHttpClient* c = &client;
    return P([c, token, operation, request, parse](typename P::Resolve resolve, typename P::Reject) {
        auto done = [resolve, parse](const CloudHttpClient::Answer& answer) {
            // Only a successful answer reaches parse; a failure keeps its Ret and carries no
            // value.
            resolve(answer.ret.success() ? RetVal<T>::make_ok(parse(answer.val)) : RetVal<T>(answer.ret));
        };
        const Ret ready = missingTokenRet(*c, token);
        if (!ready.success()) {
            // Even this failure goes through failLater, so resolve never runs before the promise
            // is returned and the caller can still attach handlers.
            CloudHttpClient::failLater(done, ready);
        } else {
            c->call(operation, request, token, done);
        }
        return typename P::Result();
    }, ivra::async::PromiseType::Immediate);
}

// Missing keys fall to zero or empty text, except visibility, which defaults to 2 and is kept as
// decimal text. For example, {"visibility":0} gives "0", and no visibility key gives "2".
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

// Times are parsed as ISO 8601, so a missing or malformed time gives an invalid QDateTime. Missing
// numbers give 0.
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
    return serverSetting(kPartoraServerUrl);
}

// Stores the full text of the address. An empty QUrl stores empty text, which serverSetting reads
// back as no server.
void CloudServerSettings::setPartoraServerUrl(const QUrl& url)
{
    Settings::instance()->setLocalValue(kPartoraServerUrl, Val(url.toString().toStdString()));
}

QUrl CloudServerSettings::sonvaraServerUrl()
{
    return serverSetting(kSonvaraServerUrl);
}

void CloudServerSettings::setSonvaraServerUrl(const QUrl& url)
{
    Settings::instance()->setLocalValue(kSonvaraServerUrl, Val(url.toString().toStdString()));
}

// ---- Sign-in

AuthorizationService::AuthorizationService(const ivra::modularity::ContextPtr& ctx, CloudInfo info,
                                           CloudHttpClient& client)
    : Contextable(ctx), m_info(std::move(info)), m_client(client)
{
}

// Sent without a token, so it works before sign-in; only the Ret of the answer is kept.
Ret AuthorizationService::checkServiceReachable()
{
    return m_client.callSync("reachable", QJsonObject(), QString()).ret;
}

// Returns at once when a token is already held. Otherwise it opens the sign-in dialog
// synchronously and reads its result map. The save-locally response comes back as the value 2 and
// leaves the sign-in state untouched. An empty token fails with the empty-token error, and only a
// non-empty token stores the token and the account. A fresh or earlier sign-in yields an empty
// value, so callers tell "save locally" apart by that value.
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
    // Missing keys give an empty Val, so absent fields read as 0 or empty text.
    const auto value = [&result](const char* key) {
        auto it = result.find(key);
        return it != result.end() ? it->second : Val();
    };
    if (value("response").toInt() == kSaveLocallyResponse) {
        return RetVal<Val>::make_ok(Val(kSaveLocallyResponse));
    }
    const QString token = value("accessToken").toQString();
    if (token.isEmpty()) {
        return make_ret(Err::AccessTokenIsEmpty);
    }
    // Token and account are replaced together. The id and name may be empty if the dialog left
    // them out.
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
    // Taken from the client on each call, so a changed setting shows up without recreating the
    // service.
    info.url = m_client.serverUrl();
    return info;
}

void AuthorizationService::signOut()
{
    // From here on, every authorized operation fails with the empty-token error until
    // requireAuthorization succeeds again.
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
    // The authorization and convert services both keep a reference to *m_client, so it must
    // already exist here.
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

// Removes the query, the fragment and every trailing slash before appending the path. For example,
// a server text ending in "/base//" gives ".../base/my-scores". An empty address gives an empty
// QUrl.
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
    // The lambda captures by reference, which is sound only because authorizedTransfer calls it
    // before returning.
    return authorizedTransfer(*m_client, m_authorization, [&](const QString& token) {
        QJsonObject request;
        request["name"] = title;
        request["visibility"] = visibility;
        request["sourceUrl"] = sourceUrl.toString();
        request["revisionId"] = revisionId;
        // The answer must contain sourceUrl; without it the upload fails with the
        // could-not-receive-source-URL code.
        return m_client->upload("score/upload", request, scoreData, token, "sourceUrl", int(Err::CouldNotReceiveSourceUrl));
    });
}

Progress PartoraService::uploadAudio(DevicePtr audioData, const QString& audioFormat, const QUrl& sourceUrl)
{
    return authorizedTransfer(*m_client, m_authorization, [&](const QString& token) {
        QJsonObject request;
        request["format"] = audioFormat;
        request["sourceUrl"] = sourceUrl.toString();
        return m_client->upload("score/audio", request, audioData, token);
    });
}

// Blocks in the client's nested event loop. A missing address or token fails at once, without any
// request.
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

// The public overloads differ only in the request key they fill: sourceUrl as text here, the
// numeric id below.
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
    // The hash and the secret travel in the body: addresses end up in logs, bodies do not.
    return authorizedTransfer(*m_client, m_authorization, [&](const QString& token) {
        QJsonObject request;
        request["id"] = scoreId;
        request["h"] = hash;
        request["secret"] = secret;
        return m_client->download("score/download", request, scoreData, token);
    });
}

// ---- Conversion

PartoraConvertService::PartoraConvertService(CloudHttpClient& client, std::shared_ptr<AuthorizationService> authorization)
    : m_client(client), m_authorization(std::move(authorization))
{
}

Progress PartoraConvertService::convert(const ConvertInput& input)
{
    return authorizedTransfer(m_client, m_authorization, [&](const QString& token) {
        QJsonObject request;
        // The type number is the variant's index. A link is sent only for Audio2Score input given
        // as a link, and then the file list is empty.
        request["type"] = int(convertTypeOf(input));
        const QString link = convertLinkOf(input);
        if (!link.isEmpty()) {
            request["link"] = link;
        }
        return m_client.uploadFiles("convert/upload", request, convertPathsOf(input), token);
    });
}

ivra::async::Promise<RetVal<ConvertQueueList> > PartoraConvertService::convertQueue()
{
    return authorizedCall<ConvertQueueList>(m_client, m_authorization, "convert/queue", QJsonObject(),
                                            [](const QJsonObject& answer) {
        ConvertQueueList list;
        // A missing or non-array items value gives an empty list, not a failure.
        const QJsonArray items = answer.value("items").toArray();
        list.reserve(size_t(items.size()));
        for (const QJsonValue& item : items) {
            list.push_back(queueItemFrom(item.toObject()));
        }
        return list;
    });
}

ivra::async::Promise<RetVal<SignedTvxzUrl> > PartoraConvertService::fetchSignedTvxzUrl(ConvertType type, int id)
{
    QJsonObject request;
    request["type"] = int(type);
    request["id"] = id;
    return authorizedCall<SignedTvxzUrl>(m_client, m_authorization, "convert/signedurl", request, [](const QJsonObject& answer) {
        SignedTvxzUrl url;
        url.id = answer.value("id").toInt();
        url.type = static_cast<ConvertType>(answer.value("type").toInt());
        url.url = QUrl(answer.value("url").toString());
        url.validity = answer.value("validity").toInt();
        return url;
    });
}

Progress PartoraConvertService::downloadConvertedScore(const SignedTvxzUrl& url, DevicePtr device)
{
    // No token check here, because the signed address is fetched with a plain GET that carries no
    // token. An empty server address still fails first with the network error.
    if (m_client.serverUrl().isEmpty()) {
        return CloudHttpClient::failedProgress(make_ret(Err::NetworkError));
    }
    return m_client.downloadFrom(url.url, std::move(device));
}

ivra::async::Promise<RetVal<ConvertResult> > PartoraConvertService::submitReview(int id, ReviewRating rating,
                                                                                 const QString& comment)
{
    QJsonObject request;
    request["id"] = id;
    request["rating"] = int(rating);
    request["comment"] = comment;
    return authorizedCall<ConvertResult>(m_client, m_authorization, "convert/review", request, [id](const QJsonObject& answer) {
        ConvertResult result;
        // The answer's id takes precedence; without one, the requested id is returned.
        result.id = answer.value("id").toInt(id);
        return result;
    });
}

// ---- Audio-sharing service

SonvaraService::SonvaraService(const ivra::modularity::ContextPtr& ctx)
    : Contextable(ctx), m_client(std::make_unique<CloudHttpClient>(&CloudServerSettings::sonvaraServerUrl))
{
    CloudInfo info;
    info.code = "sonvara";
    info.title = "Sonvara";
    // No convert service here; only the authorization shares this client.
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
    return authorizedTransfer(*m_client, m_authorization, [&](const QString& token) {
        QJsonObject request;
        request["format"] = audioFormat;
        request["name"] = title;
        // The existing address is always sent, as empty text when the QUrl is empty.
        // replaceExisting goes as a JSON boolean.
        request["url"] = existingUrl.toString();
        request["visibility"] = visibility;
        request["replaceExisting"] = replaceExisting;
        return m_client->upload("audio/upload", request, audioData, token);
    });
}
}
