#pragma once

// The performance model: events per timestamp and track, the articulations that shape a
// note with their averaged effect, and the data of one playback track. Everything here is
// a value; maps and curves are copy-on-write, so an event list or an articulation map can
// be copied into every event and sent on a channel without copying its contents.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "global/async/channel.h"
#include "global/types/sharedmap.h"
#include "global/types/string.h"

#include "articulationtype.h"
#include "playbacksetupdata.h"

namespace orva::mpe {
//! Microseconds from the start of the performance, repeats unrolled.
using timestamp_t = int64_t;
//! Microseconds; kInfiniteDuration stands for a length without end.
using duration_t = int64_t;
using usecs_t = int64_t;
//! Loudness: 5000 is the natural level, ordinary dynamics lie 500 apart.
using dynamic_level_t = int16_t;
//! 50 per semitone, 600 per octave.
using pitch_level_t = int16_t;
//! Hundredths of a percent: HUNDRED_PERCENT is 100 %.
using percentage_t = int16_t;
using layer_idx_t = uint64_t;
using voice_layer_idx_t = uint8_t;
using staff_layer_idx_t = uint16_t;

constexpr duration_t kInfiniteDuration = std::numeric_limits<duration_t>::max();
constexpr percentage_t HUNDRED_PERCENT = 10000;
constexpr dynamic_level_t kNaturalDynamicLevel = 5000;
constexpr pitch_level_t kPitchLevelStep = 50;

//! A float or double truncated toward zero into 64 bits: NaN gives 0, values beyond the
//! range give its ends (a plain cast would be undefined there).
int64_t truncToInt64(double value);
//! The same into 16 bits.
int16_t truncToInt16(double value);

//! Values over a span, keyed by the percentage of the span.
template<typename V>
class ValuesCurve : public SharedMap<percentage_t, V>
{
public:
    using SharedMap<percentage_t, V>::SharedMap;

    //! The point of the largest absolute value, the first of equal ones; (0, 0) when empty.
    std::pair<percentage_t, V> amplitudeValuePoint() const
    {
        std::pair<percentage_t, V> result { 0, V() };
        bool first = true;
        for (const auto& p : *this) {
            if (first || absValue(p.second) > absValue(result.second)) {
                result = p;
                first = false;
            }
        }
        return result;
    }

private:
    static V absValue(V v) { return v < V() ? V(-v) : v; }
};

using PitchCurve = ValuesCurve<short>;
using ExpressionCurve = ValuesCurve<short>;

struct PitchPattern {
    ValuesCurve<short> pitchOffsets;
};

//! One step of an articulation pattern.
struct ArticulationPatternSegment {
    //! The played length as a share of the nominal duration.
    percentage_t durationFactor = 0;
    //! Shift of the actual start, as a share of the nominal duration.
    percentage_t timestampOffset = 0;
    PitchPattern pitchPattern;
    ValuesCurve<short> dynamicOffsets;
};

//! The segments of one articulation type, keyed by the percentage of the articulation's
//! whole length at which each begins.
using ArticulationPattern = SharedMap<percentage_t, ArticulationPatternSegment>;

//! One articulation found on a note or chord.
struct ArticulationMeta {
    ArticulationType type = ArticulationType::Undefined;
    ArticulationPattern pattern;
    timestamp_t timestamp = 0;
    duration_t overallDuration = 0;
    int16_t overallPitchChangesRange = 0;
    int16_t overallDynamicChangesRange = 0;
};

//! An articulation as applied to one event: the share of it the event covers.
struct ArticulationAppliedData {
    ArticulationMeta meta;
    ArticulationPatternSegment appliedPatternSegment;
    percentage_t occupiedFrom = 0;
    percentage_t occupiedTo = HUNDRED_PERCENT;
    int16_t occupiedPitchChangesRange = 0;
    int16_t occupiedDynamicChangesRange = 0;

    ArticulationAppliedData() = default;
    ArticulationAppliedData(ArticulationMeta&& meta, percentage_t from, percentage_t to);

    void updateOccupiedRange(percentage_t from, percentage_t to);
};

//! Every articulation applied to one event, at most one per type, with their combined effect.
class ArticulationMap : public SharedHashMap<ArticulationType, ArticulationAppliedData, ArticulationTypeHash>
{
public:
    //! The working sums of the averaging, over the eleven curve points 0, 1000, ..., 10000.
    struct ParamsSum {
        int32_t durationFactorSum = 0;
        int32_t timestampOffsetSum = 0;
        int32_t amplitudeLevelSum = 0;
        int32_t pitchRangeSum = 0;
        int32_t dynamicRangeSum = 0;
        int32_t pitchOffsetSums[11] = {};
        int32_t dynamicOffsetSums[11] = {};
    };

    static constexpr size_t kCurvePoints = 11;

    //! Changes the share of one articulation and averages again; an absent type is ignored.
    void updateOccupiedRange(ArticulationType type, percentage_t from, percentage_t to);
    void preCalculateAverageData();
    void resetData();

    percentage_t averageDurationFactor() const { return m_averageDurationFactor; }
    percentage_t averageTimestampOffset() const { return m_averageTimestampOffset; }
    int16_t averagePitchRange() const { return m_averagePitchRange; }
    int16_t averageAmplitudeLevel() const { return m_averageAmplitudeLevel; }
    int16_t averageDynamicRange() const { return m_averageDynamicRange; }
    const ValuesCurve<short>& averagePitchOffsets() const { return m_averagePitchOffsets; }
    const ValuesCurve<short>& averageDynamicOffsets() const { return m_averageDynamicOffsets; }

private:
    void calculateAverage(const ParamsSum& sum);
    static void sumUpOffsets(const ArticulationPatternSegment& segment, ParamsSum& sum);

    percentage_t m_averageDurationFactor = HUNDRED_PERCENT;
    percentage_t m_averageTimestampOffset = 0;
    int16_t m_averagePitchRange = 0;
    int16_t m_averageAmplitudeLevel = 0;
    int16_t m_averageDynamicRange = 0;
    ValuesCurve<short> m_averagePitchOffsets;
    ValuesCurve<short> m_averageDynamicOffsets;
};

using ArticulationPatternsMap = SharedHashMap<ArticulationType, ArticulationPattern, ArticulationTypeHash>;

//! The patterns of one sound category, shared by every track of that category.
struct ArticulationsProfile {
    ArticulationPatternsMap patterns;

    //! The pattern of the type, else of the fallback (unless Undefined), else one shared
    //! empty pattern.
    const ArticulationPattern& pattern(ArticulationType type,
                                       ArticulationType fallback = ArticulationType::Undefined) const;
    bool contains(ArticulationType type) const { return patterns.contains(type); }
};
using ArticulationsProfilePtr = std::shared_ptr<ArticulationsProfile>;

struct TimestampAndDuration {
    timestamp_t timestamp = 0;
    duration_t duration = 0;
};

//! One sounding note.
class NoteEvent
{
public:
    struct ArrangementContext {
        timestamp_t nominalTimestamp = 0;
        timestamp_t actualTimestamp = 0;
        duration_t nominalDuration = 0;
        duration_t actualDuration = 0;
        voice_layer_idx_t voiceLayerIndex = 0;
        staff_layer_idx_t staffLayerIndex = 0;
        //! The tempo at the note, multiplier applied.
        double beatsPerSecond = 0.0;
    };

    struct PitchContext {
        pitch_level_t nominalPitchLevel = 0;
        ValuesCurve<short> pitchCurve;
    };

    struct ExpressionContext {
        ArticulationMap articulations;
        dynamic_level_t nominalDynamicLevel = 0;
        ValuesCurve<short> expressionCurve;
        std::optional<float> velocityOverride;
    };

    NoteEvent(timestamp_t nominalTimestamp, duration_t nominalDuration, voice_layer_idx_t voiceIdx,
              staff_layer_idx_t staffIdx, pitch_level_t nominalPitchLevel, dynamic_level_t nominalDynamicLevel,
              const ArticulationMap& articulations, double beatsPerSecond, float userVelocityFraction,
              const ValuesCurve<short>& pitchCurve);

    const ArrangementContext& arrangementCtx() const { return m_arrangementCtx; }
    ArrangementContext& arrangementCtx() { return m_arrangementCtx; }
    const PitchContext& pitchCtx() const { return m_pitchCtx; }
    const ExpressionContext& expressionCtx() const { return m_expressionCtx; }

private:
    void setUp(float userVelocityFraction, const ValuesCurve<short>& pitchCurve);
    void calculatePitchCurve(const ArticulationMap& articulations);
    void calculateExpressionCurve(const ArticulationMap& articulations, float userVelocityFraction);

    ArrangementContext m_arrangementCtx;
    PitchContext m_pitchCtx;
    ExpressionContext m_expressionCtx;
};

//! A playing technique in force from its timestamp.
struct TextArticulationEvent {
    String text;
    layer_idx_t layerIndex = 0;
    //! Bit 0: starts exactly at the queried tick.
    uint32_t flags = 0;

    bool operator==(const TextArticulationEvent&) const = default;
};

struct SoundPresetChangeEvent {
    String code;
    layer_idx_t layerIndex = 0;

    bool operator==(const SoundPresetChangeEvent&) const = default;
};

//! A sung syllable or a sticking.
struct SyllableEvent {
    enum Flags : uint32_t {
        StartsAtQueriedTick = 1,
        HyphenedToNext = 2,
    };

    String text;
    layer_idx_t layerIndex = 0;
    uint32_t flags = 0;

    bool operator==(const SyllableEvent&) const = default;
};

//! A MIDI-style controller change of live input, sent at once.
struct ControllerChangeEvent {
    enum Type : uint8_t {
        Modulation = 0,
        SustainPedalOnOff = 1,
        PitchBend = 2,
        Undefined = 255,
    };

    Type type = Undefined;
    //! The controller value / 127, or the 14-bit bend value / 16383.
    float value = 0.f;
    layer_idx_t layerIndex = 0;

    bool operator==(const ControllerChangeEvent&) const = default;
};

using PlaybackEvent = std::variant<std::monostate, NoteEvent, TextArticulationEvent, SoundPresetChangeEvent,
                                   SyllableEvent, ControllerChangeEvent>;
using PlaybackEventList = std::vector<PlaybackEvent>;
//! The events that start at each timestamp.
using PlaybackEventsMap = SharedMap<timestamp_t, PlaybackEventList>;

using DynamicLevelMap = SharedMap<timestamp_t, dynamic_level_t>;
//! The level in force from each timestamp on, per track.
using DynamicLevelLayers = SharedMap<layer_idx_t, DynamicLevelMap>;

//! Whole-track updates.
using MainStreamChanges = ivra::async::Channel<PlaybackEventsMap, DynamicLevelLayers>;
//! Events played outside the timeline, with the caller's flag.
using OffStreamEvents = ivra::async::Channel<PlaybackEventsMap, DynamicLevelLayers, bool /*flush*/>;

//! The data of one playback track.
struct PlaybackData {
    PlaybackEventsMap originEvents;
    PlaybackSetupData setupData;
    DynamicLevelLayers dynamics;

    MainStreamChanges mainStream;
    OffStreamEvents offStream;

    bool isValid() const { return setupData.isValid(); }
};
}
