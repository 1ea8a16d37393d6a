#pragma once

#include <memory>

#include "global/modularity/imoduleinterface.h"
#include "global/types/string.h"

namespace tes::playback {
// Names of sound profiles that projects take. No implementation is part of this program:
// callers that find none registered use an empty profile name.
class IPlaybackConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IPlaybackConfiguration)

public:
    ~IPlaybackConfiguration() override = default;

    //! The profile of new, imported and unreadable projects.
    virtual orva::String soundProfileForNewProjects() const = 0;
    //! A stored profile equal to the first is read as the second.
    virtual const orva::String& replacedSoundProfileName() const = 0;
    virtual const orva::String& replacementSoundProfileName() const = 0;
};

using IPlaybackConfigurationPtr = std::shared_ptr<IPlaybackConfiguration>;
}
