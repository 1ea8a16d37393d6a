#pragma once

#include "global/async/notification.h"

namespace tes::engraving {
class Score;
}

namespace tes::notation {
// What a notation hands its services: they ask it for the current score on every call.
class IGetScore
{
public:
    virtual ~IGetScore() = default;

    virtual engraving::Score* score() const = 0;
    virtual ivra::async::Notification scoreInited() const = 0;
};
}
