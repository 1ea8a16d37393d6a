#pragma once

#include <memory>
#include <vector>

#include "global/async/channel.h"

namespace orva::midi {
class Event;
}

namespace tes::engraving {
class Note;
}

namespace tes::notation {
// MIDI input into a notation.
class INotationMidiInput
{
public:
    virtual ~INotationMidiInput() = default;

    //! One Universal MIDI Packet from the application's MIDI input.
    virtual void onMidiEventReceived(const orva::midi::Event& event) = 0;
    // The notes that one batch of MIDI input entered or previewed.
    virtual ivra::async::Channel<std::vector<const engraving::Note*> > notesReceived() const = 0;
    //! The user's real-time advance command.
    virtual void onRealtimeAdvance() = 0;
};

using INotationMidiInputPtr = std::shared_ptr<INotationMidiInput>;
}
