/*
 * Renders a chain of notes linked by guitar bends and played ties as one note event with a pitch
 * curve. render decides whether a note opens a chain. renderMultibend walks the chain, rendering
 * sounding notes into a scratch list, adding zero-length points for dips, scoops and slight bends,
 * and recording ordinary bends' time factors by time. buildBendEvent merges that list into one
 * event spanning the chain, with pitch offsets relative to the first note turned into a curve by
 * buildPitchCurve. Visited-note sets end each walk on a loop.
 */
#include "bendsrenderer.h"

#include <cmath>

#include "global/realfn.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/note.h"
#include "engraving/dom/tie.h"

#include "../metaparsers/chordarticulationsparser.h"
#include "gracechordcontext.h"
#include "noterenderer.h"
#include "visitednotes.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// Incoming bends after which the end note still starts a chain of its own.
bool brStartsOwnChain(GuitarBendType type)
{
    return type == GuitarBendType::PRE_BEND || type == GuitarBendType::PRE_DIVE || type == GuitarBendType::SCOOP;
}

bool brPlays(const Spanner* spanner)
{
    return spanner && spanner->playSpanner();
}

ArticulationType brGraceType(const ArticulationMap& map)
{
    // Returns the first grace articulation in the map's iteration order; Undefined means the map
    // holds none.
    for (const auto& entry : map) {
        const ArticulationType type = entry.first;
        if (type == ArticulationType::PreAppoggiatura || type == ArticulationType::PostAppoggiatura
            || type == ArticulationType::Acciaccatura) {
            return type;
        }
    }
    return ArticulationType::Undefined;
}

// A grace note's principal chord, or the note's own chord.
const Chord* brMainChord(const Note* note)
{
    const Chord* chord = note->chord();
    if (chord && chord->isGrace()) {
        const EngravingItem* parent = chord->parentItem();
        if (parent && parent->isChord()) {
            return static_cast<const Chord*>(parent);
        }
    }
    return chord;
}

float brClamp01(float v)
{
    return std::clamp(v, 0.f, 1.f);
}

// A point of a bend: a zero-length note event at the time factor's place.
void brAppendPoint(const NominalNoteCtx& noteCtx, timestamp_t timestamp, pitch_level_t level, PlaybackEventList& result)
{
    // Duration 0 marks a bare pitch point: buildBendEvent does not extend the chain's length for
    // it, and only its pitch level counts.
    result.emplace_back(orva::mpe::NoteEvent(timestamp, 0, static_cast<voice_layer_idx_t>(noteCtx.voiceIdx),
                                  static_cast<staff_layer_idx_t>(noteCtx.staffIdx), level, noteCtx.dynamicLevel,
                                  noteCtx.articulations, noteCtx.beatsPerSecond, noteCtx.userVelocityFraction,
                                  ValuesCurve<short>()));
}

timestamp_t brTimeAt(const RenderingContext& ctx, float factor)
{
    // Computed in float: timestamp 1000, duration 480 and factor 0.5 give 1240.
    return truncToInt64(static_cast<float>(ctx.nominalTimestamp) + factor * static_cast<float>(ctx.nominalDuration));
}
}

bool BendsRenderer::isMultibendPart(const Note* note)
{
    if (!note->tieFor() && !note->tieBack()) {
        return note->bendFor() || note->bendBack();
    }

    VisitedNotes visited;
    // With ties, the walk starts at the first note of the tie chain and answers false on a muted
    // note, a note seen before, or a note with no played tie onward.
    const Note* current = note->firstTiedNote(false);
    while (current) {
        if (!current->play() || visited.contains(current)) {
            return false;
        }
        visited.insert(current);
        if (current->bendFor() || note->bendBack()) {
            return true;
        }
        const Tie* tie = current->tieFor();
        if (!brPlays(tie) || !tie->endNote()) {
            return false;
        }
        current = tie->endNote();
    }
    return false;
}

void BendsRenderer::render(const Note* note, const RenderingContext& ctx, PlaybackEventList& result)
{
    ON_ASSERT_FAILED(note) {
        return;
    }
    if (note->isPreBendOrDiveStart()) {
        return;
    }
    // A note reached by an ordinary bend is part of a chain that an earlier note renders.
    if (const GuitarBend* incoming = note->bendBack(); incoming && !brStartsOwnChain(incoming->bendType())) {
        return;
    }
    // The filter is asked only for the chain's first note; renderMultibend does not consult it for
    // later notes.
    if (NoteRenderer::shouldRender(note, ctx, ctx.commonArticulations)) {
        renderMultibend(note, ctx, result);
    }
}

void BendsRenderer::renderMultibend(const Note* startNote, const RenderingContext& startCtx, PlaybackEventList& result)
{
    // bendEvents collects every event of the chain before the merge; factorsMap keys ordinary
    // bends' time factors by the end time of the last event before each bend.
    VisitedNotes visited;
    PlaybackEventList bendEvents;
    BendTimeFactorMap factorsMap;

    const Note* current = startNote;
    while (current) {
        if (visited.contains(current)) {
            break;
        }
        visited.insert(current);

        // A grace note takes the context of its principal chord; renderNote then picks the grace
        // chord's own entry.
        const RenderingContext ctx = buildRenderingContext(current, startCtx);
        // A note reached by a played tie continues the previous sound, so it adds no event; only
        // its bends or further ties are followed.
        if (!brPlays(current->tieBack())) {
            renderNote(current, ctx, bendEvents);
        }

        const GuitarBend* bend = nullptr;
        const GuitarBend* dive = current->diveBack();
        if (dive && dive->playSpanner() && dive->bendType() == GuitarBendType::SCOOP) {
            bend = dive;
        } else {
            bend = current->bendFor();
        }

        if (!bend) {
            const Tie* tie = current->tieFor();
            if (brPlays(tie)) {
                current = tie->endNote();
                continue;
            }
            break;
        }
        if (!bend->playSpanner()) {
            break;
        }
        // With no event yet there is nothing to bend from, so the walk stops before adding points.
        if (bendEvents.empty()) {
            break;
        }

        switch (bend->bendType()) {
        case GuitarBendType::SCOOP: {
            renderScoop(current, bend, ctx, bendEvents);
            const GuitarBend* outgoing = current->bendFor();
            const Note* end = outgoing ? outgoing->endNote() : nullptr;
            // After a scoop, the walk follows the note's outgoing bend; a bend ending on the same
            // note would loop, so the walk stops instead.
            current = end != current ? end : nullptr;
            break;
        }
        case GuitarBendType::DIP: {
            renderDip(current, bend, ctx, bendEvents);
            const Tie* tie = current->tieFor();
            // A dip's points stay on this note, so the walk continues only through a played tie.
            current = brPlays(tie) ? tie->endNote() : nullptr;
            break;
        }
        case GuitarBendType::SLIGHT_BEND:
            renderSlightBend(current, bend, ctx, bendEvents);
            current = nullptr;
            break;
        default: {
            // Ordinary bends store their factors under the end time of the last event so far, then
            // the walk moves to the bend's end note.
            if (const orva::mpe::NoteEvent* last = std::get_if<orva::mpe::NoteEvent>(&bendEvents.back())) {
                const auto& arr = last->arrangementCtx();
                factorsMap[arr.actualTimestamp + arr.actualDuration] = timeFactors(bend);
            }
            const Note* end = bend->endNote();
            current = end != current ? end : nullptr;
            break;
        }
        }
    }

    if (!bendEvents.empty()) {
        // The collected events collapse into one event built from the start note, so each chain
        // adds a single entry to the result.
        result.emplace_back(buildBendEvent(startNote, startCtx, bendEvents, factorsMap));
    }
}

RenderingContext BendsRenderer::buildRenderingContext(const Note* note, const RenderingContext& ctx)
{
    const Chord* chord = brMainChord(note);
    RenderingContext result = buildRenderingCtx(chord, ctx.positionTickOffset, ctx.profile, ctx.playbackContext,
                                                ctx.commonArticulations);
    // The chord's own articulations are added to the ones passed in, which is what lets renderNote
    // find a grace type.
    ChordArticulationsParser::buildChordArticulationMap(chord, result, result.commonArticulations);
    return result;
}

void BendsRenderer::renderNote(const Note* note, const RenderingContext& ctx, PlaybackEventList& result)
{
    const ArticulationType graceType = brGraceType(ctx.commonArticulations);
    if (graceType == ArticulationType::Undefined) {
        NoteRenderer::render(note, ctx, result);
        return;
    }
    // Grace contexts are built around the principal chord; the principal note takes
    // principalChordCtx, and a grace note takes its grace chord's entry (if its chord is missing
    // from the list, it renders nothing).
    const GraceChordCtx graceCtx = GraceChordCtx::buildCtx(brMainChord(note), graceType, ctx);
    if (note->isGrace()) {
        renderGraceNote(note, graceCtx, result);
    } else {
        NoteRenderer::render(note, graceCtx.principalChordCtx, result);
    }
}

void BendsRenderer::renderGraceNote(const Note* note, const GraceChordCtx& graceCtx, PlaybackEventList& result)
{
    for (const auto& [graceChord, graceChordCtx] : graceCtx.graceChordCtxList) {
        if (graceChord == note->chord()) {
            NoteRenderer::render(note, graceChordCtx, result);
            return;
        }
    }
}

void BendsRenderer::renderSlightBend(const Note* note, const GuitarBend* bend, const RenderingContext& ctx,
                                     PlaybackEventList& result)
{
    const NominalNoteCtx noteCtx(note, ctx);
    const BendTimeFactors f = timeFactors(bend);
    // The bend amount in quarter tones times 25 is added to the pitch level: an amount of 2 raises
    // it by 50.
    const pitch_level_t bent = static_cast<pitch_level_t>(noteCtx.pitchLevel + bend->bendAmountInQuarterTones() * 25);
    // With a start factor of 0 there is no base point; otherwise the pitch holds until the start
    // factor and reaches the bent level at the end factor.
    if (!orva::RealIsNull(f.startFactor)) {
        brAppendPoint(noteCtx, brTimeAt(ctx, f.startFactor), noteCtx.pitchLevel, result);
    }
    brAppendPoint(noteCtx, brTimeAt(ctx, f.endFactor), bent, result);
}

void BendsRenderer::renderDip(const Note* note, const GuitarBend* bend, const RenderingContext& ctx,
                              PlaybackEventList& result)
{
    const NominalNoteCtx noteCtx(note, ctx);
    const BendTimeFactors f = timeFactors(bend);
    const pitch_level_t bent = static_cast<pitch_level_t>(noteCtx.pitchLevel + bend->bendAmountInQuarterTones() * 25);
    // Base at the start factor, bent at the target factor, then back to base at the end factor;
    // the last point is dropped when end equals target.
    brAppendPoint(noteCtx, brTimeAt(ctx, f.startFactor), noteCtx.pitchLevel, result);
    brAppendPoint(noteCtx, brTimeAt(ctx, f.targetFactor), bent, result);
    if (!orva::RealIsEqual(f.endFactor, f.targetFactor)) {
        brAppendPoint(noteCtx, brTimeAt(ctx, f.endFactor), noteCtx.pitchLevel, result);
    }
}

void BendsRenderer::renderScoop(const Note* note, const GuitarBend* bend, const RenderingContext& ctx,
                                PlaybackEventList& result)
{
    const NominalNoteCtx noteCtx(note, ctx);
    const BendTimeFactors f = timeFactors(bend);
    const pitch_level_t bent = static_cast<pitch_level_t>(noteCtx.pitchLevel + bend->bendAmountInQuarterTones() * 25);
    // A scoop begins bent at the note's own start, holds there until a non-zero start factor, and
    // reaches the written pitch by the end factor.
    brAppendPoint(noteCtx, noteCtx.timestamp, bent, result);
    if (!orva::RealIsNull(f.startFactor)) {
        brAppendPoint(noteCtx, brTimeAt(ctx, f.startFactor), bent, result);
    }
    brAppendPoint(noteCtx, brTimeAt(ctx, f.endFactor), noteCtx.pitchLevel, result);
}

BendsRenderer::BendTimeFactors BendsRenderer::timeFactors(const GuitarBend* bend)
{
    // Each factor is clamped to 0..1, and a missing target falls back to the end. Factors out of
    // order, e.g. start 0.6 with end 0.4, fail the assertion and give the full-length {0, 1, 1}.
    const float start = brClamp01(bend->startTimeFactor());
    const float end = brClamp01(bend->endTimeFactor());
    const float target = bend->targetTimeFactor() ? brClamp01(*bend->targetTimeFactor()) : end;
    ON_ASSERT_FAILED(orva::RealIsEqualOrLess(start, end) && orva::RealIsEqualOrLess(start, target)
                     && orva::RealIsEqualOrLess(target, end)) {
        return { 0.f, 1.f, 1.f };
    }
    return { start, target, end };
}

orva::mpe::NoteEvent BendsRenderer::buildBendEvent(const Note* note, const RenderingContext& ctx,
                                        const PlaybackEventList& bendNoteEvents, const BendTimeFactorMap& factorsMap)
{
    NominalNoteCtx noteCtx(note, ctx);

    // The first event is the start note itself, giving the articulations, the start and the first
    // length; if it is not a note event, the nominal values stay.
    const orva::mpe::NoteEvent* first = std::get_if<orva::mpe::NoteEvent>(&bendNoteEvents.front());
    if (first) {
        noteCtx.articulations = first->expressionCtx().articulations;
        noteCtx.timestamp = first->arrangementCtx().actualTimestamp;
        noteCtx.duration = first->arrangementCtx().actualDuration;
    }

    PitchPoints points;
    points.reserve(bendNoteEvents.size() + 1);
    // A bend articulation adds a zero-offset point at its own start, anchoring the curve before
    // the first bend.
    if (const auto it = noteCtx.articulations.find(ArticulationType::GuitarBend); it != noteCtx.articulations.end()) {
        points.emplace_back(it->second.meta.timestamp, 0);
    }

    // From index 1 on, each event with a non-zero length stretches the duration to its own end,
    // and every event adds a point at its start with its pitch relative to the first note.
    for (size_t i = 1; i < bendNoteEvents.size(); ++i) {
        const orva::mpe::NoteEvent* event = std::get_if<orva::mpe::NoteEvent>(&bendNoteEvents[i]);
        if (!event) {
            continue;
        }
        const auto& arr = event->arrangementCtx();
        if (arr.actualDuration != 0) {
            noteCtx.duration = arr.actualTimestamp + arr.actualDuration - noteCtx.timestamp;
        }
        points.emplace_back(arr.actualTimestamp,
                            static_cast<int16_t>(event->pitchCtx().nominalPitchLevel - noteCtx.pitchLevel));
    }

    if (ArticulationAppliedData* data = noteCtx.articulations.findMutable(ArticulationType::GuitarBend)) {
        data->meta.timestamp = noteCtx.timestamp;
        data->meta.overallDuration = noteCtx.duration;
    }

    const ValuesCurve<short> curve = buildPitchCurve(noteCtx.timestamp, noteCtx.duration, points, factorsMap);
    return buildNoteEvent(noteCtx, curve);
}

ValuesCurve<short> BendsRenderer::buildPitchCurve(timestamp_t timestamp, duration_t duration, const PitchPoints& points,
                                                  const BendTimeFactorMap& factorsMap)
{
    ValuesCurve<short> curve;
    auto& data = curve.mutableData();
    // The curve starts at offset 0; with zero duration nothing else is added, which avoids
    // dividing by zero below.
    data[0] = 0;
    if (duration == 0) {
        return curve;
    }

    int z = 0;
    for (const auto& [ts, offset] : points) {
        BendTimeFactors f;
        // Factors come from the last ordinary bend recorded at or before this point; before any,
        // the defaults 0, 1, 1 apply.
        auto it = factorsMap.upper_bound(ts);
        if (it != factorsMap.begin()) {
            f = std::prev(it)->second;
        }

        // A point's place is its whole-number percent of the duration times 100: a point halfway
        // through gives 5000.
        const float share = static_cast<float>(ts - timestamp) / static_cast<float>(duration) * 100.f;
        const int pos = static_cast<int>(truncToInt64(share)) * 100;
        const int16_t x = static_cast<int16_t>(pos - z);
        // The segment from the previous point z to this one is split by the factors: the held
        // value is placed at z + x·start and the new offset at z + x·end. For example, z 0, pos
        // 5000 and factors 0.2 and 0.8 give 1000 and 4000.
        const int a = static_cast<int>(truncToInt64(static_cast<float>(z) + static_cast<float>(x) * f.startFactor));
        const int b = static_cast<int>(truncToInt64(static_cast<float>(z) + static_cast<float>(x) * f.endFactor));

        // held is the value at the highest key so far, i.e. the level the curve sits at before
        // this segment.
        const short held = data.rbegin()->second;
        data[static_cast<percentage_t>(std::clamp(a, -32768, static_cast<int>(HUNDRED_PERCENT)))] = held;
        data[static_cast<percentage_t>(std::clamp(b, -32768, static_cast<int>(HUNDRED_PERCENT)))] = offset;
        z = pos;
    }
    return curve;
}
