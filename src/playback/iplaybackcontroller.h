#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "global/modularity/imoduleinterface.h"

#include "engraving/dom/noteentry.h"

namespace tes::engraving {
class Note;
class Segment;
}

namespace tes::playback {
//! How long notes sound: no duration leaves it to the player; 0 releases them; the largest
//! value holds them until released.
struct PlayParams {
    std::optional<int64_t> duration;
    bool flag = false;

    static constexpr int64_t kUnlimited = INT64_MAX;
};

//! A controller change passed on from MIDI input: 0 modulation, 1 sustain, 2 pitch bend; the
//! value is normalised to 0..1.
struct ControllerChange {
    uint8_t type = 0;
    float value = 0.0f;
    size_t track = 0;
};

// The application's playback of the current score. No playback is part of this program:
// callers treat a missing service as "nothing plays".
class IPlaybackController : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IPlaybackController)

public:
    ~IPlaybackController() override = default;

    virtual bool isPlaying() const = 0;
    virtual void stop() = 0;

    // Sounding what note input and MIDI input enter
    virtual void playNotes(const std::vector<const engraving::Note*>& notes, const PlayParams& params, bool isMidiInput) = 0;
    virtual void playNoteValues(const std::vector<engraving::NoteVal>& values, size_t staffIdx, const engraving::Segment* segment,
                                const PlayParams& params) = 0;
    virtual void playMetronome(int tick) = 0;
    virtual void triggerControllers(const std::vector<ControllerChange>& changes, size_t staffIdx, int tick) = 0;
    //! The first note a MIDI batch entered, and whether its length is left to the player.
    virtual void onFirstNoteEntered(const engraving::Note* note, bool lengthLeftToPlayer) = 0;
};
}
