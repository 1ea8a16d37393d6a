#pragma once

#include "global/modularity/imoduleinterface.h"

namespace tes::playback {
// The application's playback of the current score. No playback is part of this program:
// callers treat a missing service as "nothing plays".
class IPlaybackController : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IPlaybackController)

public:
    ~IPlaybackController() override = default;

    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;
};
}
