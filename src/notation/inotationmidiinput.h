#pragma once

#include <memory>
#include <vector>

#include "global/async/channel.h"

namespace tes::engraving {
class Note;
}

namespace tes::notation {
// MIDI input into a notation.
class INotationMidiInput
{
public:
    virtual ~INotationMidiInput() = default;

    // The notes that MIDI input added.
    virtual ivra::async::Channel<std::vector<const engraving::Note*> > notesReceived() const = 0;
};

using INotationMidiInputPtr = std::shared_ptr<INotationMidiInput>;
}
