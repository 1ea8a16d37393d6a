/*
 * Turns a chord with a tremolo into note events, one per stroke for each note that the note
 * renderer agrees to play. doRender gets the stroke length from the chord's duration hooks and
 * tremolo lines and splits the tremolo's whole length into equal strokes. It hands each stroke to
 * buildAndAppendEvents, alternating the two chords of a two-chord tremolo. Each event records its
 * slice of the span that tremoloTimeAndDuration finds by following playing ties across chords with
 * the same tremolo, partial ties into the neighbouring repeat passes included. A cache keyed by
 * note and local to one doRender call keeps that walk to once per note.
 */
#include "tremolorenderer.h"

#include <cmath>
#include <unordered_set>

#include "engraving/dom/chord.h"
#include "engraving/dom/durationtype.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "../metaparsers/notearticulationsparser.h"
#include "noterenderer.h"

using namespace orva::mpe;
using namespace tes::engraving;

namespace {
// Both chords have a single-chord tremolo of one kind, or else a two-chord tremolo of one kind.
bool containEqualTremolo(const Chord* a, const Chord* b)
{
    // A missing chord never matches, so the tie walks below stop at a note without a chord.
    if (!a || !b) {
        return false;
    }
    const TremoloSingleChord* sa = a->tremoloSingleChord();
    const TremoloSingleChord* sb = b->tremoloSingleChord();
    if (sa && sb) {
        return sa->tremoloType() == sb->tremoloType();
    }
    // Reached only when the two chords do not both have a single-chord tremolo; a single-chord
    // tremolo never matches a two-chord one.
    const TremoloTwoChord* ta = a->tremoloTwoChord();
    const TremoloTwoChord* tb = b->tremoloTwoChord();
    if (ta && tb) {
        return ta->tremoloType() == tb->tremoloType();
    }
    return false;
}

bool trTiePlays(const Tie* tie)
{
    return tie && tie->playSpanner();
}

int trChordEndTick(const Chord* chord)
{
    // The end is the start tick plus the chord's actual length, so a time-stretched chord ends
    // where it really sounds.
    return fractionToTicks(chord->tick()) + fractionToTicks(chord->actualTicks());
}
}

const ArticulationTypeUnorderedSet& TremoloRenderer::supportedTypes()
{
    static const ArticulationTypeUnorderedSet s_types = {
        ArticulationType::Tremolo8th, ArticulationType::Tremolo16th, ArticulationType::Tremolo32nd,
        ArticulationType::Tremolo64th, ArticulationType::TremoloBuzz,
    };
    return s_types;
}

int TremoloRenderer::stepDurationTicks(const Chord* chord, int strokesCount)
{
    // n halves the quarter's 480 ticks once per hook and per tremolo line. A quarter (0 hooks)
    // with 2 lines gives 480 >> 2 = 120 ticks. A negative sum becomes a large unsigned value.
    const unsigned n = static_cast<unsigned>(chord->durationType().hooks() + strokesCount);
    // 480 >> 8 is already 1 and 480 >> 9 is 0, so any larger shift is held at 1 tick rather than
    // giving an empty stroke.
    if (n > 8) {
        return 1;
    }
    const float stroke = chord->timeStretchFactor() * static_cast<float>(480 >> n);
    return static_cast<int>(std::trunc(stroke));
}

void TremoloRenderer::doRender(const EngravingItem* item, ArticulationType type, const RenderingContext& ctx,
                               PlaybackEventList& result)
{
    const Chord* chord = item_cast<const Chord*>(item);
    ON_ASSERT_FAILED(chord) {
        return;
    }
    const TremoloSingleChord* single = chord->tremoloSingleChord();
    const TremoloTwoChord* two = chord->tremoloTwoChord();
    ON_ASSERT_FAILED(single || two) {
        return;
    }

    int overallTicks = ctx.durationTicks;
    // A two-chord tremolo shares its strokes between both chords, so its length is the sum of the
    // two chords, not the length of this chord alone.
    if (two && two->chord1() && two->chord2()) {
        overallTicks = fractionToTicks(two->chord1()->actualTicks()) + fractionToTicks(two->chord2()->actualTicks());
    }

    int stroke = 0;
    if (type == ArticulationType::TremoloBuzz) {
        // A buzz tremolo is one stroke over the whole length.
        stroke = overallTicks;
    } else {
        stroke = stepDurationTicks(chord, single ? single->lines() : two->lines());
    }
    if (stroke <= 0) {
        LOGE() << "Unable to render unsupported tremolo type";
        return;
    }

    // Rounding lets a length that is not an exact multiple still fill with strokes: 960 ticks with
    // 130-tick strokes gives round(7.38) = 7. A length under half a stroke rounds to 0 and renders
    // nothing.
    const double strokes = std::round(static_cast<double>(static_cast<float>(overallTicks) / static_cast<float>(stroke)));
    const int strokesCount = static_cast<int>(std::clamp(strokes, 0.0, 1e6));
    if (strokesCount == 0) {
        return;
    }
    // Integer division spreads the length evenly: 960 / 7 = 137 ticks per stroke, which leaves 1
    // tick unused at the end.
    const int strokeTicks = overallTicks / strokesCount;

    if (two) {
        ON_ASSERT_FAILED(two->chord1() && two->chord2()) {
            return;
        }
    }

    // Shared by all strokes, so the tied span of each note is computed on the first stroke and
    // reused by the rest.
    SpanCache cache;
    for (int i = 0; i < strokesCount; ++i) {
        const int startTick = ctx.positionTick + i * strokeTicks;
        // Even strokes play chord1 and odd strokes play chord2, so a two-chord tremolo always
        // begins on chord1.
        const Chord* strokeChord = two ? (i % 2 == 0 ? two->chord1() : two->chord2()) : chord;
        buildAndAppendEvents(strokeChord, type, strokeTicks, startTick, ctx, cache, result);
    }
}

void TremoloRenderer::buildAndAppendEvents(const Chord* chord, ArticulationType type, int stepDurationTicks,
                                           int startTick, const RenderingContext& ctx, SpanCache& cache,
                                           PlaybackEventList& result)
{
    for (const Note* note : chord->notes()) {
        if (!NoteRenderer::shouldRender(note, ctx, ctx.commonArticulations)) {
            continue;
        }
        const TimestampAndDuration strokeSpan = timestampAndDurationFromStartAndDurationTicks(
            ctx.score, startTick, stepDurationTicks, ctx.positionTickOffset);

        NominalNoteCtx noteCtx(note, ctx);
        noteCtx.timestamp = strokeSpan.timestamp;
        noteCtx.duration = strokeSpan.duration;
        if (ctx.playbackContext) {
            // The dynamic level is taken at the stroke's own start, so a hairpin under the tremolo
            // changes from stroke to stroke.
            noteCtx.dynamicLevel = ctx.playbackContext->appliableDynamicLevel(
                note->track(), utickFromTimestamp(ctx.score, strokeSpan.timestamp));
        }
        NoteArticulationsParser::buildNoteArticulationMap(note, ctx, noteCtx.articulations);

        const TimestampAndDuration span = tremoloTimeAndDuration(note, ctx, cache);
        ArticulationAppliedData* data = noteCtx.articulations.findMutable(type);
        ON_ASSERT_FAILED(data) {
            continue;
        }
        data->meta.timestamp = span.timestamp;
        data->meta.overallDuration = span.duration;

        const float spanDuration = static_cast<float>(span.duration);
        // from and to place the stroke within the whole tied span on a 0..10000 scale. For a span
        // of 1,000,000 µs and a stroke from 250,000 to 375,000 µs after its start, the range is
        // 2500..3750.
        const float from = static_cast<float>(strokeSpan.timestamp - span.timestamp) / spanDuration * 10000.f;
        const float to = static_cast<float>(strokeSpan.timestamp + strokeSpan.duration - span.timestamp) / spanDuration
                         * 10000.f;
        noteCtx.articulations.updateOccupiedRange(type, truncToInt16(from), truncToInt16(to));

        result.emplace_back(buildNoteEvent(noteCtx));
    }
}

const TimestampAndDuration& TremoloRenderer::tremoloTimeAndDuration(const Note* note, const RenderingContext& ctx,
                                                                    SpanCache& cache)
{
    // The returned reference points into the cache, and references to elements of an unordered_map
    // stay valid when later insertions rehash it.
    const auto cached = cache.find(note);
    if (cached != cache.end()) {
        return cached->second;
    }
    TimestampAndDuration& span = cache[note];

    // Start: back over ties to notes with the same tremolo, also from the previous pass.
    std::unordered_set<const Note*> visited { note };
    const Note* first = note;
    int offset = ctx.positionTickOffset;
    // Only a partial tie reaches back into the previous repeat pass. Its note is taken there, and
    // the offset switches to that pass's unrolled position so that later tick conversions use the
    // earlier pass.
    if (note->incomingPartialTie()) {
        const auto [segment, previous] = findOutgoingNoteInPreviousRepeat(note, ctx);
        if (segment && previous && containEqualTremolo(previous->chord(), note->chord())) {
            first = previous;
            offset = segment->utick - segment->tick;
        }
    }
    for (const Tie* tie = first->tieBackNonPartial(); trTiePlays(tie); tie = first->tieBackNonPartial()) {
        const Note* start = tie->startNote();
        // The walk stops at a silent tie, at a chord with another tremolo, or at a note already
        // passed, which ends a looping chain.
        if (!start || !start->chord() || !containEqualTremolo(start->chord(), first->chord()) || visited.count(start)) {
            break;
        }
        visited.insert(start);
        first = start;
    }
    // With no earlier note the chord's own nominal start is used unchanged.
    span.timestamp = first != note ? timestampFromUTick(ctx.score, fractionToTicks(first->tick()) + offset)
                     : ctx.nominalTimestamp;

    // End: forward over ties the same way, also into the next pass.
    visited = { note };
    const Note* last = note;
    offset = ctx.positionTickOffset;
    if (note->outgoingPartialTie()) {
        const auto [segment, next] = findIncomingNoteInNextRepeat(note, ctx);
        if (segment && next && containEqualTremolo(next->chord(), note->chord())) {
            last = next;
            offset = segment->utick - segment->tick;
        }
    }
    for (const Tie* tie = last->tieForNonPartial(); trTiePlays(tie); tie = last->tieForNonPartial()) {
        const Note* end = tie->endNote();
        if (!end || !end->chord() || !containEqualTremolo(end->chord(), last->chord()) || visited.count(end)) {
            break;
        }
        visited.insert(end);
        last = end;
    }
    // The end is the unrolled time at which the last tied chord ends, so the duration covers every
    // tied note with the same tremolo.
    span.duration = timestampFromUTick(ctx.score, trChordEndTick(last->chord()) + offset) - span.timestamp;
    return span;
}
