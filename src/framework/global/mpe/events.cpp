/*
 * Turns articulation profiles into the playback shape of single notes: when and how long each
 * sounds, and its pitch and dynamic curves. ArticulationAppliedData picks the segment and range
 * share an articulation contributes for the part a note occupies. ArticulationMap averages these
 * over all articulations on a note. NoteEvent applies the averages to its nominal timing and
 * scales the averaged curves, reading them only, so the map's averages must be current when a note
 * is built.
 */
#include "events.h"

#include <algorithm>
#include <cmath>

using namespace orva;
using namespace orva::mpe;

// Percentages scale in single precision and truncate toward zero: profiles and their
// users agree on these exact results, and double precision gives off-by-one values.

int64_t orva::mpe::truncToInt64(double value)
{
    // A NaN would make the cast undefined, so it maps to zero instead.
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact in double; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // Casting an out-of-range double is undefined, so large values saturate: 1e19 gives the int64
    // maximum.
    if (value >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}

int16_t orva::mpe::truncToInt16(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // The value is truncated first, then saturated to the int16 range: 40000.9 gives 32767 and
    // -3.9 gives -3.
    const double t = std::trunc(value);
    return static_cast<int16_t>(std::clamp(t, -32768.0, 32767.0));
}

bool orva::mpe::isMultiNoteArticulation(ArticulationType type)
{
    // Compares the underlying values, so the result rests on the contiguous block at the end of
    // the enum. Any value placed between Trill and ArpeggioStraightDown becomes multi-note.
    return type >= ArticulationType::Trill && type <= ArticulationType::ArpeggioStraightDown;
}

namespace {
int16_t mpeScaleByPercent(percentage_t percent, int16_t value)
{
    // Float arithmetic, then truncation: a percent of half of HUNDRED_PERCENT applied to 301 gives
    // 150.5, truncated to 150.
    return truncToInt16(static_cast<float>(percent) / static_cast<float>(HUNDRED_PERCENT) * static_cast<float>(value));
}

// The curve's values scaled by s and rounded half up, each product in single precision.
void mpeScaleCurve(ValuesCurve<short>& curve, float s)
{
    for (auto& p : curve.mutableData()) {
        const float product = s * static_cast<float>(p.second);
        // Adding 0.5 and flooring rounds halves up: 2.5 gives 3 but -2.5 gives -2. Results
        // saturate at the int16 limits.
        p.second = truncToInt16(std::floor(static_cast<double>(product) + 0.5));
    }
}

// The curve scaled as mpeScaleCurve does. The notes of one articulation at one dynamic all ask
// for the same scaling of the same shared curve: the last few results are kept per thread and
// handed out shared, so such notes hold one curve instead of a copy each. Each entry keeps its
// source alive, so the source's address cannot name another curve while the entry lasts, and a
// shared source is never changed in place.
ValuesCurve<short> mpeScaledCurve(const ValuesCurve<short>& source, float s)
{
    struct Entry {
        ValuesCurve<short> source;
        float scale = 0.f;
        ValuesCurve<short> result;
        bool used = false;
    };
    constexpr size_t kEntries = 8;
    thread_local Entry entries[kEntries];
    thread_local size_t next = 0;

    for (const Entry& e : entries) {
        // A hit needs an identical scale and the same underlying data object, not merely equal
        // contents. A copy of a curve with its own storage misses and fills a new slot.
        if (e.used && e.scale == s && &e.source.data() == &source.data()) {
            return e.result;
        }
    }

    // Scaling works on a copy, so the caller's source is never modified.
    ValuesCurve<short> result = source;
    mpeScaleCurve(result, s);
    // Slots are reused in turn, so the ninth distinct request overwrites the first slot, however
    // often that slot was hit.
    Entry& e = entries[next];
    next = (next + 1) % kEntries;
    e.source = source;
    e.scale = s;
    e.result = result;
    e.used = true;
    return result;
}
}

// ---------------------------------------------------------------------------------------
// ArticulationAppliedData

ArticulationAppliedData::ArticulationAppliedData(ArticulationMeta&& m, percentage_t from, percentage_t to)
    : meta(std::move(m))
{
    updateOccupiedRange(from, to);
}

void ArticulationAppliedData::updateOccupiedRange(percentage_t from, percentage_t to)
{
    occupiedFrom = from;
    occupiedTo = to;

    if (meta.pattern.empty()) {
        return;
    }

    // When the whole articulation is occupied, the pattern's first segment and the full overall
    // ranges are used, unscaled.
    if (from == 0 && to == HUNDRED_PERCENT) {
        appliedPatternSegment = meta.pattern.begin()->second;
        occupiedPitchChangesRange = meta.overallPitchChangesRange;
        occupiedDynamicChangesRange = meta.overallDynamicChangesRange;
        return;
    }

    // A partial share scales both ranges by its end point: with to at half of HUNDRED_PERCENT, an
    // overall range of 200 gives 100.
    occupiedPitchChangesRange = mpeScaleByPercent(to, meta.overallPitchChangesRange);
    occupiedDynamicChangesRange = mpeScaleByPercent(to, meta.overallDynamicChangesRange);

    // The segment is the first one keyed at or after from; past the last key it wraps to the
    // first. With segments keyed 0 and 5000, a from of 3000 picks 5000 and a from of 6000 picks 0.
    auto it = meta.pattern.lower_bound(from);
    if (it == meta.pattern.end()) {
        it = meta.pattern.begin();
    }
    appliedPatternSegment = it->second;
}

// ---------------------------------------------------------------------------------------
// ArticulationMap

void ArticulationMap::updateOccupiedRange(ArticulationType type, percentage_t from, percentage_t to)
{
    ArticulationAppliedData* data = findMutable(type);
    if (!data) {
        return;
    }
    data->updateOccupiedRange(from, to);
    // The averages are recomputed here only for a partial range.
    if (from != 0 || to != HUNDRED_PERCENT) {
        preCalculateAverageData();
    }
}

void ArticulationMap::resetData()
{
    m_averageDurationFactor = 0;
    m_averageTimestampOffset = 0;
    m_averagePitchRange = 0;
    m_averageAmplitudeLevel = 0;
    m_averageDynamicRange = 0;
    m_averagePitchOffsets.clear();
    m_averageDynamicOffsets.clear();
}

void ArticulationMap::preCalculateAverageData()
{
    if (empty()) {
        return;
    }

    // One articulation needs no division: its applied segment and occupied ranges are copied as
    // they are, curves included.
    if (size() == 1) {
        const ArticulationAppliedData& data = begin()->second;
        const ArticulationPatternSegment& segment = data.appliedPatternSegment;
        m_averageDurationFactor = segment.durationFactor;
        m_averageTimestampOffset = segment.timestampOffset;
        m_averageAmplitudeLevel = segment.dynamicOffsets.amplitudeValuePoint().second;
        m_averagePitchRange = data.occupiedPitchChangesRange;
        m_averageDynamicRange = data.occupiedDynamicChangesRange;
        m_averageDynamicOffsets = segment.dynamicOffsets;
        m_averagePitchOffsets = segment.pitchPattern.pitchOffsets;
        return;
    }

    // Clearing matters here. The averaged curves are filled key by key below, and a count of zero
    // leaves the timestamp offset unset, so stale values would otherwise survive.
    resetData();

    ParamsSum sum;
    for (const auto& pair : *this) {
        const ArticulationAppliedData& data = pair.second;
        const ArticulationPatternSegment& segment = data.appliedPatternSegment;
        sum.durationFactorSum += segment.durationFactor;
        sum.timestampOffsetSum += segment.timestampOffset;
        sum.pitchRangeSum += data.occupiedPitchChangesRange;
        sum.dynamicRangeSum += data.occupiedDynamicChangesRange;
        // The amplitude is averaged over the entries that move the dynamic, the same ones
        // that divide it, so that it stays the peak of the averaged dynamic curve.
        const short amplitude = segment.dynamicOffsets.amplitudeValuePoint().second;
        if (amplitude != kNaturalDynamicLevel) {
            sum.amplitudeLevelSum += amplitude;
        }
        sumUpOffsets(segment, sum);
    }

    calculateAverage(sum);
}

void ArticulationMap::sumUpOffsets(const ArticulationPatternSegment& segment, ParamsSum& sum)
{
    const ValuesCurve<short>& dynamicCurve = segment.dynamicOffsets;
    const ValuesCurve<short>& pitchCurve = segment.pitchPattern.pitchOffsets;
    const short ad = dynamicCurve.amplitudeValuePoint().second;
    const short ap = pitchCurve.amplitudeValuePoint().second;
    // A segment that moves neither curve adds nothing to the point sums.
    if (ad == kNaturalDynamicLevel && ap == 0) {
        return;
    }

    // The i-th point goes to the i-th key whatever its own position; the walk stops with
    // either curve and never passes the eleventh point.
    auto dyn = dynamicCurve.begin();
    auto pitch = pitchCurve.begin();
    for (size_t i = 0; i < kCurvePoints && dyn != dynamicCurve.end() && pitch != pitchCurve.end(); ++i, ++dyn, ++pitch) {
        // Only a curve whose peak moves is summed, which matches the counts cD and cP that later
        // divide these sums.
        if (ad != kNaturalDynamicLevel) {
            sum.dynamicOffsetSums[i] += dyn->second;
        }
        if (ap != 0) {
            sum.pitchOffsetSums[i] += pitch->second;
        }
    }
}

void ArticulationMap::calculateAverage(const ParamsSum& sum)
{
    if (size() <= 1) {
        return;
    }

    // Each property is divided only by the number of entries that change it, so a neutral
    // articulation does not dilute it. Offsets of -100 and 0 average to -100, with cT equal to 1.
    int32_t cD = 0;
    int32_t cP = 0;
    int32_t cT = 0;
    for (const auto& pair : *this) {
        const ArticulationPatternSegment& segment = pair.second.appliedPatternSegment;
        if (segment.dynamicOffsets.amplitudeValuePoint().second != kNaturalDynamicLevel) {
            ++cD;
        }
        if (segment.pitchPattern.pitchOffsets.amplitudeValuePoint().second != 0) {
            ++cP;
        }
        if (segment.timestampOffset != 0) {
            ++cT;
        }
    }

    // The duration factor alone is divided by the count of all entries: factors 5000 and 10000
    // give 7500.
    m_averageDurationFactor = static_cast<percentage_t>(sum.durationFactorSum / static_cast<int32_t>(size()));
    if (cT > 0) {
        m_averageTimestampOffset = static_cast<percentage_t>(sum.timestampOffsetSum / cT);
    }

    const ArticulationAppliedData& first = begin()->second;

    if (cD > 0) {
        m_averageAmplitudeLevel = static_cast<int16_t>(sum.amplitudeLevelSum / cD);
        m_averageDynamicRange = static_cast<int16_t>(sum.dynamicRangeSum / cD);
        auto& curve = m_averageDynamicOffsets.mutableData();
        for (size_t i = 0; i < kCurvePoints; ++i) {
            // The averaged curve is rebuilt on fixed keys 0, 1000, 2000 and onward, one per summed
            // point, whatever keys the source curves used.
            curve[static_cast<percentage_t>(i * 1000)] = static_cast<short>(sum.dynamicOffsetSums[i] / cD);
        }
    } else {
        // When no entry moves the dynamic, the first entry's curve and amplitude are taken, with
        // its meta's overall range rather than its occupied share.
        m_averageAmplitudeLevel = first.appliedPatternSegment.dynamicOffsets.amplitudeValuePoint().second;
        m_averageDynamicRange = first.meta.overallDynamicChangesRange;
        m_averageDynamicOffsets = first.appliedPatternSegment.dynamicOffsets;
    }

    if (cP > 0) {
        m_averagePitchRange = static_cast<int16_t>(sum.pitchRangeSum / cP);
        auto& curve = m_averagePitchOffsets.mutableData();
        for (size_t i = 0; i < kCurvePoints; ++i) {
            curve[static_cast<percentage_t>(i * 1000)] = static_cast<short>(sum.pitchOffsetSums[i] / cP);
        }
    } else {
        m_averagePitchRange = first.meta.overallPitchChangesRange;
        m_averagePitchOffsets = first.appliedPatternSegment.pitchPattern.pitchOffsets;
    }
}

// ---------------------------------------------------------------------------------------
// ArticulationsProfile

const ArticulationPattern& ArticulationsProfile::pattern(ArticulationType type, ArticulationType fallback) const
{
    static const ArticulationPattern s_empty;

    auto it = patterns.find(type);
    if (it != patterns.end()) {
        return it->second;
    }
    // The fallback is looked up only when it is defined, and only after type itself was not found.
    if (fallback != ArticulationType::Undefined) {
        it = patterns.find(fallback);
        if (it != patterns.end()) {
            return it->second;
        }
    }
    return s_empty;
}

// ---------------------------------------------------------------------------------------
// NoteEvent

NoteEvent::NoteEvent(timestamp_t nominalTimestamp, duration_t nominalDuration, voice_layer_idx_t voiceIdx,
                     staff_layer_idx_t staffIdx, pitch_level_t nominalPitchLevel, dynamic_level_t nominalDynamicLevel,
                     const ArticulationMap& articulations, double beatsPerSecond, float userVelocityFraction,
                     const ValuesCurve<short>& pitchCurve)
{
    m_arrangementCtx.nominalTimestamp = nominalTimestamp;
    m_arrangementCtx.nominalDuration = nominalDuration;
    m_arrangementCtx.voiceLayerIndex = voiceIdx;
    m_arrangementCtx.staffLayerIndex = staffIdx;
    m_arrangementCtx.beatsPerSecond = beatsPerSecond;
    m_pitchCtx.nominalPitchLevel = nominalPitchLevel;
    m_expressionCtx.articulations = articulations;
    m_expressionCtx.nominalDynamicLevel = nominalDynamicLevel;

    setUp(userVelocityFraction, pitchCurve);
}

void NoteEvent::setUp(float userVelocityFraction, const ValuesCurve<short>& pitchCurve)
{
    const ArticulationMap& articulations = m_expressionCtx.articulations;
    ArrangementContext& arr = m_arrangementCtx;

    arr.actualDuration = arr.nominalDuration;
    arr.actualTimestamp = arr.nominalTimestamp;

    // An infinite duration keeps its nominal timing: a share of it is not a length.
    if (!articulations.empty() && arr.nominalDuration != kInfiniteDuration) {
        const float nominal = static_cast<float>(arr.nominalDuration);
        const float durationFactor = static_cast<float>(articulations.averageDurationFactor())
                                     / static_cast<float>(HUNDRED_PERCENT);
        // The duration is scaled by the averaged factor: a nominal 1000 with a factor of half of
        // HUNDRED_PERCENT gives 500.
        arr.actualDuration = truncToInt64(durationFactor * nominal);

        const float offsetFactor = static_cast<float>(articulations.averageTimestampOffset())
                                   / static_cast<float>(HUNDRED_PERCENT);
        // The offset is a share of the nominal duration and is added to the timestamp, so a
        // negative factor plays early: -0.1 of 1000 moves the note 100 earlier.
        arr.actualTimestamp += truncToInt64(offsetFactor * nominal);
    }

    // A curve passed in by the caller wins over the one derived from the articulations.
    if (!pitchCurve.empty()) {
        m_pitchCtx.pitchCurve = pitchCurve;
    } else {
        calculatePitchCurve(articulations);
    }

    calculateExpressionCurve(articulations, userVelocityFraction);
}

void NoteEvent::calculatePitchCurve(const ArticulationMap& articulations)
{
    const int16_t range = articulations.averagePitchRange();
    // A range of one semitone is how the profiles' pitch curves are drawn: no scaling.
    if (range == 0 || range == kPitchLevelStep) {
        m_pitchCtx.pitchCurve = articulations.averagePitchOffsets();
        return;
    }

    // Any other range scales the profile curve by the range over 100: a range of 250 gives 2.5, so
    // a point of 40 becomes 100.
    m_pitchCtx.pitchCurve = mpeScaledCurve(articulations.averagePitchOffsets(), static_cast<float>(range) / 100.f);
}

void NoteEvent::calculateExpressionCurve(const ArticulationMap& articulations, float userVelocityFraction)
{
    // Fractions within 1e-6 of zero count as no override, and any override already set stays in
    // place.
    if (std::fabs(userVelocityFraction) > 1e-6f) {
        m_expressionCtx.velocityOverride = userVelocityFraction;
    }

    const int16_t amplitude = articulations.averageAmplitudeLevel();
    // The range is never taken below 500.
    const int16_t range = std::max<int16_t>(articulations.averageDynamicRange(), 500);
    // The target level is the number of 500-wide steps from kNaturalDynamicLevel, times the range,
    // added to the nominal level. An amplitude 1000 above natural with a range of 600 gives 2
    // steps, and so a target 1200 above the nominal level.
    const float steps = static_cast<float>(amplitude - kNaturalDynamicLevel) / 500.f;
    const int16_t target = static_cast<int16_t>(truncToInt64(steps * static_cast<float>(range))
                                                 + m_expressionCtx.nominalDynamicLevel);

    // A zero amplitude gives no scale to reach the target: the curve stays as it is.
    if (target == amplitude || amplitude == 0) {
        m_expressionCtx.expressionCurve = articulations.averageDynamicOffsets();
        return;
    }

    // The curve is scaled by target over amplitude so that its peak moves to about the target: a
    // target of 3000 with an amplitude of 2000 gives a scale of 1.5.
    m_expressionCtx.expressionCurve = mpeScaledCurve(articulations.averageDynamicOffsets(),
                                                     static_cast<float>(target) / static_cast<float>(amplitude));
}
