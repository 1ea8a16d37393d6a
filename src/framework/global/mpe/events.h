#pragma once

// Performance events as playback tracks carry them. Only what the score side sends
// today is modelled: controller changes sent outside the score's timeline, the
// dynamics layers that go with them and the channels of one track's data.

#include <cstdint>
#include <map>
#include <variant>
#include <vector>

#include "global/async/channel.h"

#include "playbacksetupdata.h"

namespace orva::mpe {
//! Microseconds from the start of playback.
using timestamp_t = int64_t;
using usecs_t = int64_t;
using layer_idx_t = uint64_t;
//! Dynamic level in hundredths of a percent.
using dynamic_level_t = int32_t;

//! A MIDI-style controller change, sent at once.
struct ControllerChangeEvent {
    enum Type : uint8_t {
        Undefined = 0,
        Modulation,
        SustainPedalOnOff,
        PitchBend,
    };

    Type type = Undefined;
    float val = 0.f;

    bool operator==(const ControllerChangeEvent& other) const = default;
};

using PlaybackEvent = std::variant<std::monostate, ControllerChangeEvent>;
using PlaybackEventList = std::vector<PlaybackEvent>;
using PlaybackEventsMap = std::map<timestamp_t, PlaybackEventList>;

using DynamicLevelMap = std::map<timestamp_t, dynamic_level_t>;
using DynamicLevelLayers = std::map<layer_idx_t, DynamicLevelMap>;

using MainStreamChanges = ivra::async::Channel<PlaybackEventsMap, DynamicLevelLayers, bool /*flush*/>;
using OffStreamEvents = ivra::async::Channel<PlaybackEventsMap, DynamicLevelLayers, bool /*flush*/>;

//! The data of one playback track: its events on the timeline, its sound, its dynamics,
//! and the channels on which changes and immediate events reach the audio side.
struct PlaybackData {
    PlaybackEventsMap originEvents;
    PlaybackSetupData setupData;
    DynamicLevelLayers dynamics;

    MainStreamChanges mainStream;
    OffStreamEvents offStream;

    bool isValid() const { return setupData.isValid(); }
};
}
