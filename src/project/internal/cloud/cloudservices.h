/*
 * Declares the services that the application reaches through the score-sharing and audio-sharing
 * interfaces. Each service object owns its CloudHttpClient. The AuthorizationService, and for
 * score sharing also the PartoraConvertService, hold references to that client and share one
 * AuthorizationService whose token each request reads. Server addresses come from
 * CloudServerSettings whenever a request is built.
 */
#pragma once

#include <memory>

#include <QString>
#include <QUrl>

#include "global/async/asyncable.h"
#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "cloudhttpclient.h"
#include "ipartoraservice.h"
#include "isonvaraservice.h"

namespace orva::cloud {
// The server addresses of the two services: settings with empty defaults, so that no
// host is built in. Without an address every operation fails with 1813.
struct CloudServerSettings {
    static QUrl partoraServerUrl();
    static void setPartoraServerUrl(const QUrl& url);
    static QUrl sonvaraServerUrl();
    static void setSonvaraServerUrl(const QUrl& url);
};

// Sign-in through the application's sign-in dialog. The access token lives in memory
// only: it is never logged nor written to settings or files.
class AuthorizationService : public IAuthorizationService, public ivra::modularity::Contextable
{
public:
    // Resolved through the context passed to the constructor; when it is absent,
    // requireAuthorization returns Cancel.
    ivra::modularity::ContextInject<IInteractive> interactive { this };

public:
    AuthorizationService(const ivra::modularity::ContextPtr& ctx, CloudInfo info, CloudHttpClient& client);

    Ret checkServiceReachable() override;
    RetVal<Val> requireAuthorization(bool publishingScore, const QString& text) override;
    bool userAuthorized() const override;
    AccountInfo currentAccount() const override;
    CloudInfo cloudInfo() const override;

    // Read by the services for each request; an empty token means not signed in.
    const QString& accessToken() const { return m_accessToken; }
    void signOut();

private:
    CloudInfo m_info;
    // Borrowed from the owning service, which must outlive this object.
    CloudHttpClient& m_client;
    QString m_accessToken;
    AccountInfo m_account;
};

class PartoraConvertService;

class PartoraService : public IPartoraService, public ivra::modularity::Contextable
{
public:
    explicit PartoraService(const ivra::modularity::ContextPtr& ctx);
    ~PartoraService() override;

    IAuthorizationServicePtr authorization() override;
    IPartoraConvertServicePtr convertService() override;
    QUrl scoreManagerUrl() const override;

    Progress uploadScore(DevicePtr scoreData, const QString& title, int visibility, const QUrl& sourceUrl,
                         int revisionId) override;
    Progress uploadAudio(DevicePtr audioData, const QString& audioFormat, const QUrl& sourceUrl) override;
    RetVal<ScoreInfo> fetchScoreInfo(const QUrl& sourceUrl) override;
    RetVal<ScoreInfo> fetchScoreInfo(int scoreId) override;
    Progress downloadScore(int scoreId, DevicePtr scoreData, const QString& hash, const QString& secret) override;

    // Direct access to the shared client, for example to change its timeout. The reference is
    // valid only while this service lives.
    CloudHttpClient& client() { return *m_client; }

private:
    // Shared by both public overloads: it checks the address and the token, then calls score/info
    // synchronously.
    RetVal<ScoreInfo> fetchScoreInfo(const QJsonObject& request);

    // Declared before the objects that borrow it, so it is constructed before them and destroyed
    // after them.
    std::unique_ptr<CloudHttpClient> m_client;
    std::shared_ptr<AuthorizationService> m_authorization;
    std::shared_ptr<PartoraConvertService> m_convertService;
};

class PartoraConvertService : public IPartoraConvertService, public ivra::async::Asyncable
{
public:
    PartoraConvertService(CloudHttpClient& client, std::shared_ptr<AuthorizationService> authorization);

    Progress convert(const ConvertInput& input) override;
    ivra::async::Promise<RetVal<ConvertQueueList> > convertQueue() override;
    ivra::async::Promise<RetVal<SignedTvxzUrl> > fetchSignedTvxzUrl(ConvertType type, int id) override;
    Progress downloadConvertedScore(const SignedTvxzUrl& url, DevicePtr device) override;
    ivra::async::Promise<RetVal<ConvertResult> > submitReview(int id, ReviewRating rating, const QString& comment) override;

private:
    // The score-sharing service's own client, not a copy, so it must not outlive that service.
    CloudHttpClient& m_client;
    std::shared_ptr<AuthorizationService> m_authorization;
};

class SonvaraService : public ISonvaraService, public ivra::modularity::Contextable
{
public:
    explicit SonvaraService(const ivra::modularity::ContextPtr& ctx);
    ~SonvaraService() override;

    IAuthorizationServicePtr authorization() override;
    Progress uploadAudio(DevicePtr audioData, const QString& audioFormat, const QString& title, const QUrl& existingUrl,
                         int visibility, bool replaceExisting) override;

private:
    // Declared first for the same reason as in PartoraService: the authorization borrows it.
    std::unique_ptr<CloudHttpClient> m_client;
    std::shared_ptr<AuthorizationService> m_authorization;
};
}
