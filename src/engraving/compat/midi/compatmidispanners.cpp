// Spanners of a compatibility MIDI rendering whose sound is not part of the notes: sustain
// pedals as controller events and vibratos as pitch-wheel functions.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "global/log.h"

#include "engraving/dom/instrument.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/vibrato.h"

#include "compatmidirenderinternal.h"
#include "pitchwheelrenderer.h"

namespace tes::engraving {
namespace {
// Wheel units per bend unit: with 600 bend units to a semitone, a semitone moves the wheel 8192
// units, so 10 bend units come to about 136.5.
constexpr float kCmsWheelPerBendUnit = 8192.0f / 600.0f;

// Unhandled types get all-zero parameters, whose zero period makes doRenderSpanners skip the
// vibrato.
VibratoParams getVibratoParams(VibratoType type)
{
    switch (type) {
    case VibratoType::GUITAR_VIBRATO:
        return { 0, 10, 160 };
    case VibratoType::GUITAR_VIBRATO_WIDE:
        return { 0, 20, 192 };
    case VibratoType::VIBRATO_SAWTOOTH:
        return { -12, 12, 240 };
    case VibratoType::VIBRATO_SAWTOOTH_WIDE:
        return { -25, 25, 240 };
    default:
        LOGE() << "vibrato type is not handled in midi renderer";
        return {};
    }
}

// The parts of [start, end) a vibrato sounds on a channel of the given effect: palm-muted
// stretches on the palm-mute channel, the rest on the plain one. Ranges are inclusive.
std::vector<std::pair<int, int> > vibratoRanges(SpannerMap& spanners, const Spanner* vibrato, int start, int end,
                                                MidiInstrumentEffect effect)
{
    std::vector<std::pair<int, int> > ranges;
    // Channels with any other effect play no vibrato.
    if (effect != MidiInstrumentEffect::None && effect != MidiInstrumentEffect::PalmMute) {
        return ranges;
    }
    std::vector<std::pair<int, int> > palmMutes;
    // Only palm mutes on the vibrato's own track split it.
    for (const interval_tree::Interval& i : spanners.findOverlapping(start, end)) {
        if (i.value->type() == ElementType::PALM_MUTE && i.value->track() == vibrato->track()) {
            palmMutes.emplace_back(i.value->tick().ticks(), i.value->tick2().ticks());
        }
    }
    // Example: a vibrato over [0, 960) with a mute over [240, 480) gives the plain channel 0–239
    // and 480–959, and gives the palm-mute channel 240–479.
    int position = start;
    for (const auto& [muteStart, muteEnd] : palmMutes) {
        if (effect == MidiInstrumentEffect::None) {
            if (position < muteStart) {
                ranges.emplace_back(position, std::min(muteStart, end) - 1);
            }
            position = std::max(position, std::min(muteEnd, end));
        } else if (muteStart <= end) {
            ranges.emplace_back(std::max(position, muteStart), std::min(muteEnd, end) - 1);
            position = std::min(muteEnd, end);
        }
    }
    // Whatever follows the last mute goes to the plain channel.
    if (effect == MidiInstrumentEffect::None && position < end) {
        ranges.emplace_back(position, end - 1);
    }
    return ranges;
}
}

void CompatMidiRendererInternal::renderSpanners(EventsHolder& events, PitchWheelRenderer& pitchWheelRenderer)
{
    for (const auto& [tick, spanner] : m_score->spannerMap().map()) {
        const Staff* staff = spanner->staff();
        if (!staff || !staff->isPrimaryStaff()) {
            continue;
        }
        // The instrument channel in use at the spanner's start, in voice 0, decides which outputs
        // get the spanner.
        const int channelIdx = staff->channel(spanner->tick(), 0);
        const Instrument* instrument = staff->part()->instrument(spanner->tick());
        const InstrChannel* instrChannel = instrument->channel(channelIdx);
        if (!instrChannel) {
            LOGW() << "no channel " << channelIdx << " for a spanner at tick " << spanner->tick().ticks();
            continue;
        }
        const int32_t base = std::max(instrChannel->channel(), 0);
        // operator[] adds an empty entry for an instrument channel the lookup never handed out.
        const std::map<ChannelLookup::LookupData, int32_t> outputs = m_context.channelLookup->channelsMap[base];
        // When the lookup has no outputs, the spanner plays on the instrument channel itself with
        // no effect.
        if (outputs.empty()) {
            doRenderSpanners(events, spanner, uint32_t(base), pitchWheelRenderer, MidiInstrumentEffect::None);
            continue;
        }
        // Otherwise the spanner is repeated on each output of that instrument channel with that
        // output's effect, so a vibrato is split around palm mutes.
        for (const auto& [lookupData, channel] : outputs) {
            doRenderSpanners(events, spanner, uint32_t(channel), pitchWheelRenderer, lookupData.effect);
        }
    }
}

void CompatMidiRendererInternal::doRenderSpanners(EventsHolder& events, Spanner* s, uint32_t channel,
                                                  PitchWheelRenderer& pitchWheelRenderer, MidiInstrumentEffect effect)
{
    if (s->type() == ElementType::VIBRATO) {
        const int start = s->tick().ticks();
        const int end = s->tick2().ticks();
        const VibratoParams params = getVibratoParams(static_cast<const Vibrato*>(s)->vibratoType());
        if (params.period <= 0) {
            return;
        }
        for (const auto& [from, to] : vibratoRanges(m_score->spannerMap(), s, start, end, effect)) {
            // A stretch shorter than one period plays no vibrato.
            if (to - from < params.period) {
                continue;
            }
            // asin(sin(x)) is a triangle wave between −π/2 and π/2, so height scales it to ±(high
            // − low) around low. For example, GUITAR_VIBRATO (0, 10, 160) swings from −10 to 10
            // bend units.
            const float height = 2.0f * float(params.high - params.low) / std::numbers::pi_v<float>;
            const int32_t low = params.low;
            const int32_t period = params.period;
            const int32_t rangeStart = from;
            // The end is cut to whole periods so that the wave stops back at its starting value.
            // For example, a range from 0 to 500 with period 160 ends at 480.
            PitchWheelRenderer::PitchWheelFunction f { from, to - (to - from) % period, [rangeStart, height, low, period](int32_t t) {
                // The phase counts from the range's own start, so every range begins at low.
                const float phase = 2.0f * std::numbers::pi_v<float> * float(t - rangeStart) / float(period);
                return static_cast<int32_t>(kCmsWheelPerBendUnit * (height * std::asin(std::sin(phase)) + float(low)));
            } };
            pitchWheelRenderer.addPitchWheelFunction(f, channel, s->staffIdx(), effect);
        }
        return;
    }

    if (s->type() == ElementType::PEDAL) {
        const int start = s->tick().ticks();
        NPlayEvent press(kMeController, uint8_t(channel), kCtrlSustain, 127);
        press.originatingStaff = s->staffIdx();
        press.effect = effect;
        // The pedal is pressed two ticks after the spanner starts, or at tick 1 when the start is
        // negative.
        events[channel].insert({ start >= 0 ? start + 2 : 1, press });

        // The lift comes Quenor::pedalEventsMinTicks before the written end, moved 2 ticks later
        // like the press.
        int release = s->tick2().ticks() - Quenor::pedalEventsMinTicks + 2;
        const RepeatList* repeats = m_score->repeatList();
        if (repeats && !repeats->empty()) {
            const RepeatSegment* last = repeats->back();
            // The lift never comes later than the end of the last repeat segment.
            release = std::min(release, last->utick + last->len());
        }
        // The lift is the same sustain event on the same channel and staff, with velocity 0.
        NPlayEvent lift = press;
        lift.velocity = 0;
        events[channel].insert({ release, lift });
    }
}
}
