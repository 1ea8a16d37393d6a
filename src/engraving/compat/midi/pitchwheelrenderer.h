#pragma once

// Pitch-bend events from pitch-wheel functions: the producers register, per output channel,
// functions of the tick that give a bend offset over a tick interval; the renderer samples them
// on a fixed grid, adds the offsets of the active functions to the centre and writes an event
// wherever the value changes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engraving/playback/event.h"

namespace tes::engraving {
struct PitchWheelSpecs {
    uint16_t rangeSemitones = 12;  // what the producers assume; not read here
    uint16_t centreValue = 8192;
    uint16_t tickStep = 10;
};

class PitchWheelRenderer
{
public:
    //! Active at startTick <= t < endTick.
    struct PitchWheelFunction {
        int32_t startTick = 0;
        int32_t endTick = 0;
        std::function<int32_t(int32_t)> func;
    };

    struct PitchWheelFunctions {
        int32_t startTick = INT32_MAX;
        int32_t endTick = 0;
        std::vector<PitchWheelFunction> functions;
    };

    explicit PitchWheelRenderer(PitchWheelSpecs specs);

    //! The channel's effect and staff become those of its last registration.
    void addPitchWheelFunction(const PitchWheelFunction& function, uint32_t channel, size_t staffIdx,
                               MidiInstrumentEffect effect);

    //! Every channel, in ascending order.
    EventsHolder renderPitchWheel() const;
    void renderChannelPitchWheel(EventsHolder& holder, const PitchWheelFunctions& functions, uint32_t channel) const;

    const std::map<uint32_t, PitchWheelFunctions>& functionsByChannel() const { return m_functionsByChannel; }

    //! The tick ranges to sample, keyed by start tick in descending order.
    static void generateRanges(const std::vector<PitchWheelFunction>& functions,
                               std::map<int32_t, int32_t, std::greater<int32_t> >& ranges);
    int32_t findNextStartTick(const std::vector<PitchWheelFunction>& functions) const;
    //! The centre plus the functions active at the tick, not clamped.
    int32_t calculatePitchBend(const std::vector<PitchWheelFunction>& functions, int32_t tick) const;

private:
    std::map<uint32_t, PitchWheelFunctions> m_functionsByChannel;
    PitchWheelSpecs m_specs;
    std::unordered_map<uint32_t, MidiInstrumentEffect> m_effectByChannel;
    std::unordered_map<uint32_t, size_t> m_staffByChannel;
};
}
