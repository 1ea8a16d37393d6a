/*
 * Expands ornaments such as trills, mordents and turns into runs of short notes for playback. Each
 * ornament type maps to a disclosure pattern: a prefix, a body that may repeat, and a suffix, each
 * a list of pitch offsets, plus sub-note lengths in ticks for three tempo bands. doRender builds
 * each sounding note's actual pattern from the ornament's intervals and the tempo. convert then
 * lays the prefix, body and suffix one after another, and createEvents moves the note context's
 * timestamp forward as each sub-note is emitted.
 */
#include "ornamentsrenderer.h"

#include <cmath>
#include <unordered_map>

#include "global/realfn.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/utils.h"

#include "../metaparsers/notearticulationsparser.h"
#include "noterenderer.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
using DisclosurePatternMap = std::unordered_map<ArticulationType, DisclosurePattern, ArticulationTypeHash>;

DisclosurePattern orPattern(int prefixTicks, std::vector<int16_t> prefix, bool repeats, std::vector<int16_t> body,
                            int suffixTicks, std::vector<int16_t> suffix, float slow, float moderate, float fast)
{
    // The arguments follow the pattern's order: prefix ticks and offsets, whether the body
    // repeats, body offsets, suffix ticks and offsets, then the slow, moderate and fast sub-note
    // lengths.
    DisclosurePattern p;
    p.prefixTicks = prefixTicks;
    p.prefixOffsets = std::move(prefix);
    p.bodyRepeats = repeats;
    p.bodyOffsets = std::move(body);
    p.suffixTicks = suffixTicks;
    p.suffixOffsets = std::move(suffix);
    p.subNoteTicks[0] = slow;
    p.subNoteTicks[1] = moderate;
    p.subNoteTicks[2] = fast;
    return p;
}

const DisclosurePatternMap& orPatterns()
{
    // The map is built once, on first use. A nonzero offset only gives a direction and weight,
    // which updatePitchOffsets later multiplies by the interval above or below. Zero stays on the
    // principal pitch.
    static const DisclosurePatternMap s_patterns = {
        { ArticulationType::Trill, orPattern(0, {}, true, { 0, 50 }, 0, {}, 24, 60, 120) },
        { ArticulationType::TrillBaroque, orPattern(0, {}, true, { 50, 0 }, 120, { -50, 0 }, 24, 60, 120) },
        { ArticulationType::LinePrall, orPattern(180, { 100, 100, 100 }, true, { 50, 0 }, 120, { 50, 0 }, 60, 60, 60) },
        { ArticulationType::UpPrall, orPattern(240, { -50, 0 }, true, { 50, 0 }, 240, { 50, 0 }, 60, 60, 60) },
        { ArticulationType::UpMordent, orPattern(240, { -50, 0 }, true, { 50, 0 }, 240, { -50, 0 }, 120, 120, 120) },
        { ArticulationType::ShortTrill, orPattern(120, { 0, 50 }, false, { 0 }, 0, {}, 30, 60, 120) },
        { ArticulationType::Mordent, orPattern(120, { 0, -50 }, false, { 0 }, 0, {}, 30, 60, 120) },
        { ArticulationType::ShortTrillBaroque, orPattern(180, { 50, 0, 50 }, false, { 0 }, 0, {}, 30, 60, 120) },
        { static_cast<ArticulationType>(72), orPattern(480, { 50, 50, 50, 0 }, true, { 50, 0 }, 0, {}, 120, 120, 120) },
        { ArticulationType::DownMordent, orPattern(480, { 50, 50, 50, 0 }, true, { 50, 0 }, 240, { -50, 0 }, 120, 120, 120) },
        { ArticulationType::PrallUp, orPattern(240, { 50, 0 }, true, { 50, 0 }, 240, { -50, 0 }, 120, 120, 120) },
        { ArticulationType::PrallDown, orPattern(240, { 50, 0 }, true, { 50, 0 }, 480, { -50, 0, 0, 0 }, 120, 120, 120) },
        { ArticulationType::Turn, orPattern(180, { 50, 0, -50 }, false, { 0 }, 0, {}, 30, 60, 120) },
        { ArticulationType::InvertedTurn, orPattern(180, { -50, 0, 50 }, false, { 0 }, 0, {}, 30, 60, 120) },
        { ArticulationType::Tremblement, orPattern(240, { 50, 0 }, false, { 50, 0 }, 0, {}, 120, 120, 120) },
        { ArticulationType::PrallMordent, orPattern(0, {}, false, { 50, 0, -50, 0 }, 0, {}, 120, 120, 120) },
    };
    return s_patterns;
}

bool orEqualOrMore(double a, double b)
{
    // Equality within tolerance counts, so a tempo that rounds onto a threshold selects the faster
    // band.
    return a > b || orva::RealIsEqual(a, b);
}

// The note's own event, from its context as it stands.
void orAppendPlain(const NominalNoteCtx& noteCtx, PlaybackEventList& result)
{
    result.emplace_back(buildNoteEvent(noteCtx));
}
}

const ArticulationTypeUnorderedSet& OrnamentsRenderer::supportedTypes()
{
    static const ArticulationTypeUnorderedSet s_types = {
        ArticulationType::Trill, ArticulationType::TrillBaroque, ArticulationType::LinePrall, ArticulationType::UpPrall,
        ArticulationType::UpMordent, ArticulationType::ShortTrill, ArticulationType::Mordent,
        static_cast<ArticulationType>(72), ArticulationType::DownMordent, ArticulationType::PrallUp,
        ArticulationType::PrallDown, ArticulationType::Turn, ArticulationType::InvertedTurn,
        ArticulationType::Tremblement, ArticulationType::PrallMordent, ArticulationType::ShortTrillBaroque,
        static_cast<ArticulationType>(70),
    };
    return s_types;
}

const DisclosurePattern* OrnamentsRenderer::disclosurePattern(ArticulationType type)
{
    const DisclosurePatternMap& patterns = orPatterns();
    const auto it = patterns.find(type);
    return it != patterns.end() ? &it->second : nullptr;
}

float DisclosurePattern::subNoteDurationTicks(double bps) const
{
    // Tempos of 3.33 and above are fast and 1.8 and above moderate, and anything lower is slow:
    // bps 2 uses the moderate length.
    if (orEqualOrMore(bps, 3.33)) {
        return subNoteTicks[2];
    }
    if (orEqualOrMore(bps, 1.8)) {
        return subNoteTicks[1];
    }
    return subNoteTicks[0];
}

void DisclosurePattern::updatePitchOffsets(const Note* note, const IntervalsInfo& intervals,
                                           std::vector<int16_t>& offsets)
{
    for (int16_t& value : offsets) {
        if (value == 0) {
            continue;
        }
        int factor = 0;
        if (value > 0) {
            // An automatic interval takes the chromatic size of its diatonic step at the note, as
            // an absolute value. An explicit interval uses its chromatic count directly.
            factor = intervals.aboveIsAuto ? std::abs(chromaticPitchSteps(note, note, intervals.above.diatonic))
                     : intervals.above.chromatic;
        } else {
            factor = intervals.belowIsAuto ? std::abs(chromaticPitchSteps(note, note, -intervals.below.diatonic))
                     : intervals.below.chromatic;
        }
        // An offset of 50 with a 2-semitone interval becomes 100.
        value = static_cast<int16_t>(value * factor);
    }
}

DisclosurePattern DisclosurePattern::buildActualPattern(const Note* note, const IntervalsInfo& intervals,
                                                        double bps) const
{
    DisclosurePattern result = *this;
    updatePitchOffsets(note, intervals, result.prefixOffsets);
    updatePitchOffsets(note, intervals, result.bodyOffsets);
    updatePitchOffsets(note, intervals, result.suffixOffsets);

    const float subNote = subNoteDurationTicks(bps);
    // The prefix and suffix lengths are recomputed as sub-note length times entry count, rounded:
    // 60 ticks times 3 entries gives 180.
    const float prefix = subNote * static_cast<float>(result.prefixOffsets.size());
    const float suffix = subNote * static_cast<float>(result.suffixOffsets.size());
    result.prefixTicks = static_cast<int>(std::floor(static_cast<double>(prefix) + 0.5));
    result.suffixTicks = static_cast<int>(std::floor(static_cast<double>(suffix) + 0.5));
    return result;
}

int OrnamentsRenderer::alterationsNumberByTempo(double bps, int durationTicks, const DisclosurePattern& pattern)
{
    const float subNote = pattern.subNoteDurationTicks(bps);
    if (subNote <= 0.f) {
        return 0;
    }
    // Every repeating body has two steps.
    const float cycles = static_cast<float>(durationTicks) / subNote * 0.5f;
    return static_cast<int>(std::max(0.0, std::trunc(static_cast<double>(cycles))));
}

void OrnamentsRenderer::doRender(const EngravingItem* item, ArticulationType type, const RenderingContext& ctx,
                                 PlaybackEventList& result)
{
    const Chord* chord = item && item->isChord() ? static_cast<const Chord*>(item) : nullptr;
    ON_ASSERT_FAILED(chord) {
        return;
    }
    const DisclosurePattern* pattern = disclosurePattern(type);
    if (!pattern) {
        return;
    }

    IntervalsInfo intervals;
    bool attachedToChord = false;
    // attachedToChord records whether the found ornament is one of the chord's own articulations.
    // Only then do ties stretch the ornament.
    if (const Ornament* ornament = chord->findOrnament(true)) {
        intervals.aboveIsAuto = ornament->intervalAbove().type == IntervalType::AUTO;
        intervals.belowIsAuto = ornament->intervalBelow().type == IntervalType::AUTO;
        intervals.above = Interval::fromOrnamentInterval(ornament->intervalAbove());
        intervals.below = Interval::fromOrnamentInterval(ornament->intervalBelow());
        for (const Articulation* a : chord->articulations()) {
            if (a == ornament) {
                attachedToChord = true;
                break;
            }
        }
    } else {
        // Without an ornament, both intervals come from a default OrnamentInterval, and the auto
        // flags keep their defaults.
        const OrnamentInterval defaultInterval;
        intervals.above = Interval::fromOrnamentInterval(defaultInterval);
        intervals.below = Interval::fromOrnamentInterval(defaultInterval);
    }

    for (const Note* note : chord->notes()) {
        // Notes that only continue a tie are skipped, judged by the chord's common articulations.
        if (!NoteRenderer::shouldRender(note, ctx, ctx.commonArticulations)) {
            continue;
        }
        RenderingContext noteChordCtx = ctx;
        if (attachedToChord && note->tieFor()) {
            // The ornament is stretched over the whole tied run, ending where the last tied chord
            // ends.
            applyTiedNotesDuration(note, type, noteChordCtx);
        }
        NominalNoteCtx noteCtx(note, noteChordCtx);
        NoteArticulationsParser::buildNoteArticulationMap(note, noteCtx.chordCtx, noteCtx.articulations);
        const DisclosurePattern actual = pattern->buildActualPattern(note, intervals, noteChordCtx.beatsPerSecond);
        convert(type, actual, std::move(noteCtx), result);
    }
}

void OrnamentsRenderer::applyTiedNotesDuration(const Note* note, ArticulationType type, RenderingContext& ctx)
{
    const Note* last = note->lastTiedNote(false);
    if (!last || last == note || !last->chord()) {
        return;
    }
    const Chord* lastChord = last->chord();
    const int endTick = fractionToTicks(lastChord->tick() + lastChord->actualTicks());
    ctx.endTick = endTick;
    // The duration comes from the timestamp at the last chord's unrolled end tick.
    ctx.nominalDuration = timestampFromUTick(ctx.score, endTick + ctx.positionTickOffset) - ctx.nominalTimestamp;
    ctx.durationTicks = endTick - ctx.positionTick;

    ArticulationAppliedData* data = ctx.commonArticulations.findMutable(type);
    ON_ASSERT_FAILED(data) {
        return;
    }
    // The articulation is set to span the whole tied length, so occupied ranges are measured
    // against it.
    data->meta.overallDuration = ctx.nominalDuration;
}

void OrnamentsRenderer::convert(ArticulationType type, const DisclosurePattern& pattern, NominalNoteCtx&& noteCtx,
                                PlaybackEventList& result)
{
    const int overall = noteCtx.chordCtx.durationTicks;

    // Too short to be ornamented.
    if (pattern.subNoteTicks[0] >= static_cast<float>(overall)) {
        orAppendPlain(noteCtx, result);
        return;
    }

    if (!pattern.prefixOffsets.empty()) {
        createEvents(type, noteCtx, 1, pattern.prefixTicks, overall, pattern.prefixOffsets, result);
    }

    // The body gets what the prefix and suffix leave: 960 - 180 - 120 = 660 ticks.
    const int bodyTicks = overall - pattern.prefixTicks - pattern.suffixTicks;
    if (!pattern.bodyOffsets.empty()) {
        if (pattern.bodyRepeats) {
            // The cycle count is taken from the whole note's ticks, not from the body's.
            const int cycles = alterationsNumberByTempo(noteCtx.chordCtx.beatsPerSecond, overall, pattern);
            if (cycles > 0) {
                createEvents(type, noteCtx, cycles, bodyTicks, overall, pattern.bodyOffsets, result);
            } else {
                // No room for a cycle: the principal note fills the body's time, no more.
                static const std::vector<int16_t> s_principal { 0 };
                createEvents(type, noteCtx, 1, bodyTicks, overall, s_principal, result);
            }
        } else {
            createEvents(type, noteCtx, 1, bodyTicks, overall, pattern.bodyOffsets, result);
        }
    }

    if (!pattern.suffixOffsets.empty()) {
        createEvents(type, noteCtx, 1, pattern.suffixTicks, overall, pattern.suffixOffsets, result);
    }
}

void OrnamentsRenderer::createEvents(ArticulationType type, NominalNoteCtx& noteCtx, int alterationsCount,
                                     int availableDurationTicks, int overallDurationTicks,
                                     const std::vector<int16_t>& pitchOffsets, PlaybackEventList& result)
{
    // A part of the ornament without room (the prefix and suffix fill the note) plays
    // nothing rather than a negative length.
    if (alterationsCount < 1 || pitchOffsets.empty() || overallDurationTicks == 0 || availableDurationTicks <= 0) {
        // A zero overall length would divide by zero in the sub-note length below.
        return;
    }

    // The track is computed as staff times 4 plus voice, and a missing staff index stays missing.
    const size_t track = noteCtx.staffIdx == orva::nidx ? orva::nidx : noteCtx.voiceIdx + noteCtx.staffIdx * 4;
    // Each sub-note gets this part's share of the note's duration, divided by the number of
    // sub-notes: 660 / 960 of 1,000,000 over 16 sub-notes gives 42,968.
    const float subNote = static_cast<float>(availableDurationTicks) / static_cast<float>(overallDurationTicks)
                          * static_cast<float>(noteCtx.duration)
                          / static_cast<float>(alterationsCount * static_cast<int>(pitchOffsets.size()));
    const duration_t subNoteDuration = truncToInt64(subNote);
    const RenderingContext& chordCtx = noteCtx.chordCtx;

    for (int cycle = 0; cycle < alterationsCount; ++cycle) {
        for (const int16_t offset : pitchOffsets) {
            NominalNoteCtx subCtx = noteCtx;
            subCtx.duration = subNoteDuration;
            subCtx.pitchLevel = static_cast<pitch_level_t>(noteCtx.pitchLevel + offset);
            if (chordCtx.playbackContext) {
                subCtx.dynamicLevel = chordCtx.playbackContext->appliableDynamicLevel(
                    track, utickFromTimestamp(chordCtx.score, subCtx.timestamp));
            }
            if (!subCtx.articulations.empty()) {
                const auto it = subCtx.articulations.find(type);
                ON_ASSERT_FAILED(it != subCtx.articulations.end()) {
                    result.emplace_back(buildNoteEvent(subCtx));
                    // Even without range data, the timestamp moves forward so later sub-notes keep
                    // their places.
                    noteCtx.timestamp = truncToInt64(static_cast<float>(noteCtx.timestamp) + subNote);
                    continue;
                }
                const ArticulationMeta& meta = it->second.meta;
                const float overall = static_cast<float>(meta.overallDuration);
                // Ranges are in ten-thousandths of the articulation's overall length, as in the
                // glissando renderer.
                const float from = static_cast<float>(subCtx.timestamp - meta.timestamp) / overall * 10000.f;
                const float to = static_cast<float>(subCtx.timestamp + subCtx.duration - meta.timestamp) / overall
                                 * 10000.f;
                subCtx.articulations.updateOccupiedRange(type, truncToInt16(from), truncToInt16(to));
            }
            result.emplace_back(buildNoteEvent(subCtx));
            // The float sub-note length is added and then truncated, so the next sub-note starts
            // right after this one.
            noteCtx.timestamp = truncToInt64(static_cast<float>(noteCtx.timestamp) + subNote);
        }
    }
}
