/*
 * Measure rules for format 4.00 files: reading a measure or voice goes straight to the 4.60 reader
 * with the caller's context, and the remaining helpers are the places where 4.00 differs. They
 * record irregular measure lengths in the context's compatibility signature map, decide whether a
 * clef at a measure's start is a header clef, and rewrite the key signatures of instrument changes
 * that were stored in the old instrument's transposition.
 */
#include "measureread.h"

#include <cstdlib>

#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/interval.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/rw/read460/measureread.h"
#include "engraving/style/style.h"

#include "readcontext.h"

using namespace tes::engraving;

namespace tes::engraving::read400 {
void MeasureRead::readMeasure(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx)
{
    read460::MeasureRead::readMeasure(measure, e, ctx, staffIdx);
}

void MeasureRead::readVoice(Measure* measure, XmlReader& e, ReadContext& ctx, int staffIdx, bool irregular)
{
    read460::MeasureRead::readVoice(measure, e, ctx, staffIdx, irregular);
}

void MeasureRead::addIrregularLength(const Measure* measure, const Fraction& len, ReadContext& ctx)
{
    // A measure whose tick is invalid (denominator zero) is recorded at tick -1.
    TimeSigMap* map = ctx.compatTimeSigMap();
    const Fraction t = measure->tick();
    const int tick = (t.denominator() == 0) ? -1 : t.ticks();
    // Two events bracket the measure: at its tick T the irregular length L against the nominal
    // signature, and at T plus L's ticks the nominal signature again, so later measures go back to
    // the regular length.
    map->add(tick, SigEvent(len, measure->timesig(), 0));
    map->add(tick + len.ticks(), SigEvent(measure->timesig(), measure->timesig(), 0));
}

// Format 4.00: a clef at a measure's start is a header clef unless a key or time signature
// stands before it there.
bool MeasureRead::isHeaderClef(const Measure* measure, const Segment* current, const Fraction& tick)
{
    // Only a clef exactly at the measure's start can be a header clef.
    if (tick != measure->tick()) {
        return false;
    }
    if (!current) {
        return true;
    }
    // Every segment at the measure's start is looked at, not just those before the current one:
    // any key or time signature there makes the clef a non-header clef, and the first segment past
    // the start ends the search with true.
    for (const Segment* s = measure->first(); s; s = s->next()) {
        if (s->rtick() != Fraction(0, 1)) {
            return true;
        }
        if (s->segmentType() == SegmentType::KeySig || s->segmentType() == SegmentType::TimeSig) {
            return false;
        }
    }
    return true;
}

// Format 4.00 wrote the key signatures of an instrument change in the old instrument's
// transposition: they get the written key with the concert key of the new instrument.
void MeasureRead::fixInstrumentChangeKeys(InstrumentChange* ic, Staff* staff, read460::ReadContext& ctx)
{
    Score* score = ctx.score();
    Part* part = staff ? staff->part() : nullptr;
    // Nothing is changed when the score shows concert pitch, or when there is no staff, part or
    // score.
    if (!part || !score || score->style().value(Sid::concertPitch).value<bool>()) {
        return;
    }
    const Fraction t = ctx.tick();
    const Key key = staff->key(t);
    const Key concertKey = staff->concertKey(t);
    const Instrument* instrument = part->instrument(t);
    if (!instrument) {
        return;
    }
    const Interval transpose = instrument->transpose();
    const Interval keyInterval = calculateInterval(concertKey, key);
    // When the instrument's transposition and the distance from concert to written key agree in
    // size, the keys are already consistent; for example a transposition of -2 semitones and a key
    // interval of 2 leave the key signatures as they are.
    if (std::abs(int(transpose.chromatic)) == int(keyInterval.chromatic)) {
        return;
    }
    for (KeySig* ks : ic->keySigs(true)) {
        KeySigEvent ev = ks->keySigEvent();
        // The written key is kept and the concert key is derived from it through the new
        // instrument's transposition; the staff's key at this tick is updated to the same event.
        ev.setConcertKey(Transpose::transposeKey(key, transpose, PreferSharpFlat::NONE));
        ev.setKey(key);
        ks->setKeySigEvent(ev);
        staff->setKey(t, ev);
    }
}
}
