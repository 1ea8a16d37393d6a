/*
 * Implements the three playback filters. The tremolo filter passes notes and chords except a chord
 * that is not the first chord of its two-chord tremolo, and the chord filter uses the same test.
 * The spanner filter checks whether a spanner's playing span overlaps the rendering window,
 * stretching slurs, trills and hammer-on lines to the end of their last chord-rest, and names the
 * pedal lines that apply across a part.
 */
#include "chordfilter.h"
#include "spannerfilter.h"
#include "tremolofilter.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/itemcast.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tremolotwochord.h"

#include "../itemcasts.h"

using namespace tes::engraving;

bool TremoloFilter::isPlayable(const EngravingItem* item, const RenderingContext&)
{
    if (item->isChord()) {
        const Chord* chord = item_cast<const Chord*>(item);
        const TremoloTwoChord* tremolo = chord ? chord->tremoloTwoChord() : nullptr;
        // A chord passes when it has no two-chord tremolo or is that tremolo's first chord.
        return !tremolo || tremolo->chord1() == chord;
    }
    return item->isNote();
}

bool ChordFilter::isPlayable(const EngravingItem* item, const RenderingContext& ctx)
{
    // Going through isItemPlayable means a null item fails the assertion and gives false.
    return TremoloFilter::isItemPlayable(item, ctx);
}

bool SpannerFilter::isPlayable(const EngravingItem* item, const RenderingContext& ctx)
{
    ON_ASSERT_FAILED(item->isSpanner()) {
        return false;
    }
    const Spanner* spanner = static_cast<const Spanner*>(item);
    const int tick = fractionToTicks(spanner->tick());
    const int length = spannerActualDurationTicks(spanner, fractionToTicks(spanner->ticks()));
    if (length == 0) {
        return false;
    }
    // This is a half-open overlap test. A spanner at tick 480 playing for 960 ticks passes the
    // window [1200, 1680) because 1200 < 1440 and 480 < 1680, but it fails a window that starts at
    // 1440.
    return ctx.positionTick < tick + length && tick < ctx.endTick;
}

int SpannerFilter::spannerActualDurationTicks(const Spanner* spanner, int nominalDurationTicks)
{
    if (playbackcast::is(spanner, ElementType::SLUR) || playbackcast::is(spanner, ElementType::TRILL)
        || playbackcast::is(spanner, ElementType::HAMMER_ON_PULL_OFF)) {
        const EngravingItem* start = spanner->startElement();
        const EngravingItem* end = spanner->endElement();
        if (start && end && start->isChordRest() && end->isChordRest()) {
            const ChordRest* endCr = static_cast<const ChordRest*>(end);
            // Worked values: with the start chord-rest at 0 and the end chord-rest at 960 lasting
            // 480, the spanner plays 1440 ticks, whatever its nominal length.
            return fractionToTicks(endCr->tick()) + fractionToTicks(endCr->ticks())
                   - fractionToTicks(static_cast<const ChordRest*>(start)->tick());
        }
    }
    return nominalDurationTicks;
}

bool SpannerFilter::isMultiStaffSpanner(const Spanner* spanner)
{
    return playbackcast::is(spanner, ElementType::PEDAL) || playbackcast::is(spanner, ElementType::PEDAL_SEGMENT);
}
