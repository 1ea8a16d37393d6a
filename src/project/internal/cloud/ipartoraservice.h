#pragma once

#include "global/modularity/imoduleinterface.h"

#include "iauthorizationservice.h"
#include "ipartoraconvertservice.h"

namespace orva::cloud {
// The score-sharing service.
class IPartoraService : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IPartoraService)

public:
    ~IPartoraService() override = default;

    virtual IAuthorizationServicePtr authorization() = 0;
    virtual IPartoraConvertServicePtr convertService() = 0;

    //! The user's scores page; empty without a server.
    virtual QUrl scoreManagerUrl() const = 0;

    //! Finished value: "sourceUrl", "editUrl" (strings) and "revisionId" (int).
    virtual Progress uploadScore(DevicePtr scoreData, const QString& title, int visibility, const QUrl& sourceUrl,
                                 int revisionId) = 0;
    virtual Progress uploadAudio(DevicePtr audioData, const QString& audioFormat, const QUrl& sourceUrl) = 0;

    virtual RetVal<ScoreInfo> fetchScoreInfo(const QUrl& sourceUrl) = 0;
    virtual RetVal<ScoreInfo> fetchScoreInfo(int scoreId) = 0;
    //! The score's bytes go into the device; hash and secret are the "h" and "secret" of its address.
    virtual Progress downloadScore(int scoreId, DevicePtr scoreData, const QString& hash = QString(),
                                   const QString& secret = QString()) = 0;
};

using IPartoraServicePtr = std::shared_ptr<IPartoraService>;
}
