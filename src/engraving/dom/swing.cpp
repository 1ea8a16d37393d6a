/*
 * Works out how swing changes a chord's playback. applySwing starts from an offset of 0 per mille
 * and a length of 100 percent, and swingAdjustParams moves both values according to where the
 * chord starts and ends in a grid of pairs, each two swing units long. The result is returned as
 * fractions of the chord's own duration. Neighbours are found on the same track across measures,
 * so the subdivision check can see the music on either side.
 */
#include "swing.h"

#include <cmath>

#include "chord.h"
#include "chordrest.h"
#include "measure.h"
#include "rest.h"
#include "segment.h"

using namespace tes::engraving;

namespace {
const Segment* swingSegmentOf(const ChordRest* cr)
{
    const EngravingObject* p = cr ? cr->explicitParent() : nullptr;
    return p && p->type() == ElementType::SEGMENT ? static_cast<const Segment*>(p) : nullptr;
}

// Rests standing in a measure-repeat group only carry the repeat sign; they are not music.
bool swingIsMeasureRepeatRest(const EngravingItem* e, const Segment* s)
{
    return e->type() == ElementType::REST && s->measure() && s->measure()->isMeasureRepeatGroup(e->staffIdx());
}

const ChordRest* swingNeighbour(const ChordRest* cr, bool forward)
{
    const Segment* s = swingSegmentOf(cr);
    if (!s) {
        return nullptr;
    }
    const track_idx_t track = cr->track();
    for (s = forward ? s->next1(SegmentType::ChordRest) : s->prev1(SegmentType::ChordRest); s;
         s = forward ? s->next1(SegmentType::ChordRest) : s->prev1(SegmentType::ChordRest)) {
        const EngravingItem* e = s->element(track);
        if (e && (e->type() == ElementType::CHORD || e->type() == ElementType::REST) && !swingIsMeasureRepeatRest(e, s)) {
            return static_cast<const ChordRest*>(e);
        }
    }
    return nullptr;
}

int swingTicks(const Fraction& f)
{
    // A fraction whose numerator and denominator add up to zero gives -1 instead of its ticks, and
    // the caller's positive-length check then stops the adjustment.
    return f.numerator() + f.denominator() == 0 ? -1 : f.ticks();
}
}

bool Swing::ChordDurationAdjustment::isNull() const
{
    return std::abs(startOffset) < 1e-9 && std::abs(durationMultiplier) < 1e-9;
}

Swing::ChordDurationAdjustment Swing::applySwing(const Chord* chord, const SwingParameters& params)
{
    int offset = 0;
    int length = 100;
    swingAdjustParams(chord, params, offset, length);
    if (length <= 0) {
        length = 100;
    }
    return { offset / 1000.0, length / 100.0 };
}

void Swing::swingAdjustParams(const Chord* chord, const SwingParameters& params, int& offset, int& length)
{
    const Segment* seg = swingSegmentOf(chord);
    const Measure* measure = seg ? seg->measure() : nullptr;
    if (!measure) {
        return;
    }
    const int unit = params.swingUnit;
    const int pair = 2 * unit;
    const double len = double(swingTicks(chord->actualTicks()));
    // A unit or a length from a file that is not positive has nothing to swing.
    if (unit <= 0 || len <= 0.0) {
        return;
    }
    const int tick = swingTicks(seg->rtick() + measure->anacrusisOffset());
    // Example: ratio 60, unit 240 and a 240-tick chord give pair 480, a = 0.1 × 480 / 240 = 0.2,
    // and m = 200.
    const double a = ((params.swingRatio - 50) / 100.0) * pair / len;
    const double m = a * 1000.0;

    // Second half of a pair: with m = 200, a chord at tick 240 gets offset 200, so it starts 48
    // ticks later, and length 200 − (20 + 100) = 80 percent.
    if (tick % pair == unit && !isSubdivided(chord, unit)) {
        offset = int(m + offset);
        length = int(200 - (m / 10 + length));
    }
    const int end = int(len + tick);
    // First half of a pair: a chord at tick 0 ending at 240 gets 20 + 100 = 120 percent, or 288
    // ticks, and so meets the delayed chord at 288. A missing next chord counts as not subdivided.
    if (end % pair == unit) {
        const ChordRest* next = swingNeighbour(chord, true);
        if (!isSubdivided(next, unit)) {
            length = int(m / 10 + length);
        }
    }
}

bool Swing::isSubdivided(const ChordRest* cr, int swingUnit)
{
    if (!cr) {
        return false;
    }
    if (swingTicks(cr->actualTicks()) < swingUnit) {
        return true;
    }
    const ChordRest* prev = swingNeighbour(cr, false);
    return prev && swingTicks(prev->actualTicks()) < swingUnit;
}
