#pragma once

#include <memory>

#include "global/async/notification.h"

namespace tes::notation {
// Note input of a notation.
class INotationNoteInput
{
public:
    virtual ~INotationNoteInput() = default;

    // Sent when note input adds a note.
    virtual ivra::async::Notification noteAdded() const = 0;
};

using INotationNoteInputPtr = std::shared_ptr<INotationNoteInput>;
}
