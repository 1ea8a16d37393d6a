/*
 * Turns pitch-wheel functions into pitch-bend events per channel. addPitchWheelFunction collects
 * each channel's functions, its tick span and its latest effect and staff. renderPitchWheel then
 * walks the channels in ascending order. For each channel, generateRanges merges the function
 * intervals into ranges, and each range is sampled on a grid of tickStep ticks. At each sample the
 * active offsets are added to the centre value and clamped to 0..2*centre-1; an event is written
 * when the value changes, a function has ended or the range begins.
 */
#include "pitchwheelrenderer.h"

#include <algorithm>
#include <climits>

namespace tes::engraving {
PitchWheelRenderer::PitchWheelRenderer(PitchWheelSpecs specs)
    : m_specs(specs)
{
    m_effectByChannel.max_load_factor(1.0f);
    m_staffByChannel.max_load_factor(1.0f);
}

void PitchWheelRenderer::addPitchWheelFunction(const PitchWheelFunction& function, uint32_t channel, size_t staffIdx,
                                               MidiInstrumentEffect effect)
{
    // operator[] creates the channel's entry on first use with startTick INT32_MAX and endTick 0,
    // so the min and max below widen the span to cover every function added; a lone function such
    // as (5, 3) leaves the span inverted, start 5 and end 3, which the renderer skips.
    PitchWheelFunctions& functions = m_functionsByChannel[channel];
    m_effectByChannel[channel] = effect;
    m_staffByChannel[channel] = staffIdx;
    functions.startTick = std::min(functions.startTick, function.startTick);
    functions.endTick = std::max(functions.endTick, function.endTick);
    functions.functions.push_back(function);
}

EventsHolder PitchWheelRenderer::renderPitchWheel() const
{
    EventsHolder holder;
    for (const auto& [channel, functions] : m_functionsByChannel) {
        renderChannelPitchWheel(holder, functions, channel);
    }
    return holder;
}

void PitchWheelRenderer::generateRanges(const std::vector<PitchWheelFunction>& functions,
                                        std::map<int32_t, int32_t, std::greater<int32_t> >& ranges)
{
    for (const PitchWheelFunction& f : functions) {
        const int32_t s = f.startTick;
        const int32_t e = f.endTick;
        if (ranges.empty()) {
            ranges.emplace(s, e);
            continue;
        }
        // A function that starts where a range starts only lengthens that range.
        auto same = ranges.find(s);
        if (same != ranges.end()) {
            same->second = std::max(same->second, e);
            continue;
        }
        // Descending keys: upper_bound gives the greatest start below s.
        auto below = ranges.upper_bound(s);
        if (below != ranges.end()) {
            // The greatest earlier range absorbs the function when it reaches s, touching
            // included: (0,100) then (100,180) give the single range (0,180).
            if (below->second >= s) {
                below->second = std::max(below->second, e);
            } else {
                ranges.emplace(s, e);
            }
            continue;
        }
        // Nothing starts below s: the function may swallow the first range that starts before
        // its end. The merged range runs to the later end, else the function's tail is never sampled.
        auto overlapped = ranges.upper_bound(e);
        // Every range starts at or after e, so the function overlaps none of them and becomes a
        // range of its own.
        if (overlapped == ranges.end()) {
            ranges.emplace(s, e);
            continue;
        }
        // Worked case: ranges {100:200} and function (50,150) give overlapped = 100 and end =
        // max(200, 150) = 200, so the map becomes {50:200}.
        const int32_t end = std::max(overlapped->second, e);
        ranges.erase(overlapped);
        ranges.emplace(s, end);
    }
}

int32_t PitchWheelRenderer::findNextStartTick(const std::vector<PitchWheelFunction>& functions) const
{
    // An empty list yields INT32_MAX.
    int32_t result = INT32_MAX;
    for (const PitchWheelFunction& f : functions) {
        result = std::min(result, f.startTick);
    }
    return result;
}

int32_t PitchWheelRenderer::calculatePitchBend(const std::vector<PitchWheelFunction>& functions, int32_t tick) const
{
    // Summing in 64 bits keeps many large offsets from overflowing; the clamp is to the int32
    // range only, not to the wheel range used when rendering.
    int64_t value = m_specs.centreValue;
    for (const PitchWheelFunction& f : functions) {
        if (tick >= f.startTick && tick < f.endTick) {
            value += f.func(tick);
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void PitchWheelRenderer::renderChannelPitchWheel(EventsHolder& holder, const PitchWheelFunctions& functions,
                                                 uint32_t channel) const
{
    // An inverted span, as in a default PitchWheelFunctions with no functions, renders nothing.
    if (functions.endTick < functions.startTick) {
        return;
    }
    auto effectIt = m_effectByChannel.find(channel);
    // Channels registered through addPitchWheelFunction always have both entries; these defaults
    // apply only to functions passed in directly.
    const MidiInstrumentEffect effect = effectIt != m_effectByChannel.end() ? effectIt->second : MidiInstrumentEffect::None;
    auto staffIt = m_staffByChannel.find(channel);
    const size_t staffIdx = staffIt != m_staffByChannel.end() ? staffIt->second : size_t(-1);

    std::map<int32_t, int32_t, std::greater<int32_t> > ranges;
    generateRanges(functions.functions, ranges);

    const int64_t centre = m_specs.centreValue;
    // With the default centre 8192 the ceiling is 16383, the most the two 7-bit data bytes below
    // can carry.
    const int64_t maxValue = 2 * centre - 1;
    // A tickStep of 0 would stall the sampling loop, so the step is at least one tick.
    const int32_t step = std::max<int32_t>(m_specs.tickStep, 1);
    std::vector<const PitchWheelFunction*> taken;
    std::vector<int64_t> contributions;
    EventMap& events = holder[channel];

    // Reverse iteration of the descending map visits ranges by ascending start tick.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        const int32_t rangeStart = range->first;
        const int32_t rangeEnd = range->second;
        taken.clear();
        // Each function ending by the range end is taken; each keeps its latest sampled offset in
        // contributions, and one that has not started yet contributes 0.
        for (const PitchWheelFunction& f : functions.functions) {
            if (f.endTick <= rangeEnd) {
                taken.push_back(&f);
            }
        }
        contributions.assign(taken.size(), 0);
        int64_t previous = centre;
        // t is 64-bit so adding the step near INT32_MAX cannot overflow; rangeEnd itself is not
        // sampled, matching the half-open activity of the functions.
        for (int64_t t = rangeStart; t < rangeEnd; t += step) {
            const int32_t tick = static_cast<int32_t>(t);
            bool ended = false;
            for (size_t i = 0; i < taken.size(); ++i) {
                // Past its end a function drops to 0 and flags the sample, forcing an event even
                // when the sum is unchanged.
                if (tick >= taken[i]->endTick) {
                    contributions[i] = 0;
                    ended = true;
                } else if (tick >= taken[i]->startTick) {
                    contributions[i] = taken[i]->func(tick);
                }
            }
            int64_t value = centre;
            for (int64_t c : contributions) {
                value += c;
            }
            value = std::clamp<int64_t>(value, 0, maxValue);
            // previous starts at the centre, but the first sample of every range is written
            // regardless.
            if (value != previous || ended || tick == rangeStart) {
                // Worked case: value 8300 gives LSB 8300 % 128 = 108 and MSB 8300 / 128 = 64.
                NPlayEvent e(kMePitchbend, uint8_t(channel), uint8_t(value % 128), uint8_t(value / 128));
                e.originatingStaff = staffIdx;
                e.effect = effect;
                events.insert({ tick, e });
            }
            previous = value;
        }
    }
}
}
