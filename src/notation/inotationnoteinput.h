#pragma once

#include <memory>

#include "global/async/notification.h"

namespace tes::notation {
// Note input of a notation.
class INotationNoteInput
{
public:
    virtual ~INotationNoteInput() = default;

    virtual bool isNoteInputMode() const = 0;
    // Leaves note-input mode; with resetState the input position is cleared too.
    virtual void endNoteInput(bool resetState = false) = 0;
    virtual ivra::async::Notification noteInputEnded() const = 0;

    // Sent whenever the input state changes (mode, position, duration, voice).
    virtual ivra::async::Notification stateChanged() const = 0;

    // Sent when note input adds a note.
    virtual ivra::async::Notification noteAdded() const = 0;
};

using INotationNoteInputPtr = std::shared_ptr<INotationNoteInput>;
}
