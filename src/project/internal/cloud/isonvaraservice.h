/*
 * Declares the audio-sharing service as a module context interface: it exposes that service's
 * sign-in object and an audio upload whose progress can replace an existing entry at a given
 * address.
 */
#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/types/progress.h"

#include "iauthorizationservice.h"

namespace orva::cloud {
// The audio-sharing service.
class ISonvaraService : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(ISonvaraService)

public:
    ~ISonvaraService() override = default;

    virtual IAuthorizationServicePtr authorization() = 0;

    //! Finished value: "editUrl" and "url" (strings).
    virtual Progress uploadAudio(DevicePtr audioData, const QString& audioFormat, const QString& title,
                                 const QUrl& existingUrl, int visibility, bool replaceExisting) = 0;
};
}
