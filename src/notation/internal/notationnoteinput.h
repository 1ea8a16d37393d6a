#pragma once

#include "notation/inotationnoteinput.h"

namespace tes::notation {
// Note input of a notation; this engine adds no notes yet, so it only carries the notification.
class NotationNoteInput : public INotationNoteInput
{
public:
    NotationNoteInput() = default;

    ivra::async::Notification noteAdded() const override { return m_noteAdded; }

private:
    ivra::async::Notification m_noteAdded;
};
}
