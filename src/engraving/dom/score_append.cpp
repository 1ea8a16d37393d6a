// Joining another score to the end of this one: measures, frames and spanners are cloned,
// empty staves get measure rests and the signatures at the join are made to read correctly.

#include <vector>

#include "global/log.h"

#include "engraving/editing/splitjoin.h"
#include "engraving/style/style.h"

#include "chordrest.h"
#include "clef.h"
#include "elementmap.h"
#include "factory.h"
#include "keysig.h"
#include "masterscore.h"
#include "measure.h"
#include "measurebase.h"
#include "part.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "staff.h"
#include "timesig.h"

using namespace tes::engraving;

namespace {
// One tick before the join: what is in force at the end of this score.
constexpr Fraction kAppendOneTick(1, 1920);

// Returns the element on the track in the measure's first segment of the given type, or null if
// there is no such segment.
EngravingItem* appendFirstItem(const Measure* m, SegmentType type, track_idx_t track)
{
    const Segment* s = m->first(type);
    return s ? s->element(track) : nullptr;
}
}

// Returns false, changing nothing, if the other score is null, has more parts or staves than this
// one, or this score has no measure bases. Otherwise it sets breaks on this score's last measure
// base, brings the other score to this one's concert-pitch setting, appends all of it and requests
// a full layout.
bool Score::appendScore(Score* other, bool addPageBreak, bool addSectionBreak)
{
    if (!other) {
        return false;
    }
    if (parts().size() < other->parts().size() || nstaves() < other->nstaves()) {
        LOGD("Score to append has %zu parts and %zu staves, but this score only has %zu parts and %zu staves.",
             other->parts().size(), other->nstaves(), parts().size(), nstaves());
        return false;
    }
    MeasureBase* lastMb = last();
    if (!lastMb) {
        LOGD("This score doesn't have any MeasureBase objects.");
        return false;
    }
    // A requested page break replaces any line break unless a page break is already there.
    // Otherwise a line break is added only when neither break exists.
    if (addPageBreak) {
        if (!lastMb->pageBreak()) {
            lastMb->undoSetBreak(false, LayoutBreakType::LINE);
            lastMb->undoSetBreak(true, LayoutBreakType::PAGE);
        }
    } else if (!lastMb->lineBreak() && !lastMb->pageBreak()) {
        lastMb->undoSetBreak(true, LayoutBreakType::LINE);
    }
    // The section break is independent of the page or line choice.
    if (addSectionBreak && !lastMb->sectionBreak()) {
        lastMb->undoSetBreak(true, LayoutBreakType::SECTION);
    }

    // The other score itself is switched when its setting differs. It keeps that change after the
    // append.
    const bool concert = style().value(Sid::concertPitch).value<bool>();
    if (other->style().value(Sid::concertPitch).value<bool>() != concert) {
        other->cmdConcertPitchChanged(concert);
    }

    const MeasureBase* otherLast = other->last();
    const Fraction otherEnd = otherLast ? otherLast->endTick() : Fraction(0, 1);
    appendMeasuresFromScore(other, Fraction(0, 1), otherEnd);

    if (MasterScore* ms = masterScore()) {
        ms->setLayoutAll(orva::nidx, nullptr);
    }
    return true;
}

// Clones the other score's measure bases from the one at startTick up to, but not including, the
// one at endTick, and places them after this score's end. One tie map is passed to every
// cloneMeasure call. It then adds rests to empty staves, mends the signatures at the join, may
// merge a pick-up, and clones the spanners. It always returns true.
bool Score::appendMeasuresFromScore(Score* other, const Fraction& startTick, const Fraction& endTick)
{
    if (!other) {
        return true;
    }
    // t0 is the join tick: the end of this score, or 0 if it is empty.
    const Fraction t0 = last() ? last()->endTick() : Fraction(0, 1);
    Fraction t = t0;
    TieMap tieMap;

    MeasureBase* fmb = other->tick2measureBase(startTick);
    const MeasureBase* emb = other->tick2measureBase(endTick);
    // The start of the appended music in the other score, for its signatures.
    const Fraction s = fmb ? fmb->tick() : startTick;
    // If emb is null, the walk runs to the end of the other score's list.
    for (MeasureBase* mb = fmb; mb && mb != emb; mb = mb->next()) {
        MeasureBase* nmb = nullptr;
        if (mb->isMeasure()) {
            // Only measures advance t. Frames are cloned at the current tick and take no time.
            Measure* nm = static_cast<Measure*>(mb)->cloneMeasure(this, t, &tieMap);
            t += nm->ticks();
            nmb = nm;
        } else {
            nmb = mb->clone();
            nmb->setTick(t);
        }
        nmb->setScore(this);
        measures()->append(nmb);
    }

    Measure* m = tick2measure(t0);
    if (!m || m->tick() != t0) {
        // Nothing was appended (an empty range or only frames): no join to mend.
        return true;
    }

    // Staves that the appended music leaves empty still need a rest to read.
    for (Measure* mm = m; mm; mm = mm->nextMeasure()) {
        // For each staff, f sums the actual ticks of every chord-rest in all its voices. If the
        // sum is zero, a measure rest goes into the staff's first track at the measure's start.
        for (staff_idx_t i = 0; i < nstaves(); ++i) {
            Fraction f(0, 1);
            for (Segment* seg = mm->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
                for (track_idx_t tr = i * kVoices; tr < i * kVoices + kVoices; ++tr) {
                    EngravingItem* e = seg->element(tr);
                    if (e && e->isChordRest()) {
                        f += static_cast<ChordRest*>(e)->actualTicks();
                    }
                }
            }
            if (f == Fraction(0, 1)) {
                Segment* seg = mm->undoGetSegment(SegmentType::ChordRest, mm->tick());
                addRest(seg, i * kVoices, TDuration(DurationType::V_MEASURE), nullptr);
            }
        }
    }

    // Signatures are compared only for staves present in both scores: the other score's value at
    // its start s against this score's value at t0.
    for (staff_idx_t i = 0; i < nstaves(); ++i) {
        Staff* staff = this->staff(i);
        Staff* staff2 = i < other->nstaves() ? other->staff(i) : nullptr;
        if (!staff || !staff2) {
            continue;
        }
        const track_idx_t track = i * kVoices;

        // Key
        const Key k2 = staff2->key(s);
        // If the key is unchanged, a signature that sits exactly at t0 and repeats the key in
        // force one tick earlier is removed. A different key gets a new signature at t0, and the
        // staff's key list is also set directly.
        if (k2 == staff->key(t0)) {
            if (staff->currentKeyTick(t0) == t0 && staff->key(t0 - kAppendOneTick) == k2) {
                if (EngravingItem* e = appendFirstItem(m, SegmentType::KeySig, track)) {
                    undoRemoveElement(e);
                }
            }
        } else {
            Segment* seg = m->undoGetSegment(SegmentType::KeySig, t0);
            KeySig* ks = Factory::createKeySig(seg);
            const KeySigEvent ev = staff2->keySigEvent(s);
            ks->setKeySigEvent(ev);
            ks->setTrack(track);
            ks->setParent(seg);
            staff->setKey(t0, ev);
            undoAddElement(ks);
        }

        // Time signature
        TimeSig* ts2 = staff2->timeSig(s);
        TimeSig* ts1 = staff->timeSig(t0);
        TimeSig* ts0 = staff->timeSig(t0 - kAppendOneTick);
        // A different time signature gets a copy of the other score's one. An equal one that sits
        // at t0 and repeats the signature in force just before the join is removed.
        if (ts2 && ts1 && !(*ts2 == *ts1)) {
            Segment* seg = m->undoGetSegment(SegmentType::TimeSig, t0);
            TimeSig* nts = Factory::copyTimeSig(*ts2);
            nts->setScore(this);
            nts->setTrack(track);
            nts->setParent(seg);
            undoAddElement(nts);
        } else if (ts2 && staff->currentTimeSigTick(t0) == t0 && ts0 && *ts0 == *ts2) {
            if (EngravingItem* e = appendFirstItem(m, SegmentType::TimeSig, track)) {
                undoRemoveElement(e);
            }
        }

        // Clef
        const ClefType c2 = staff2->clef(s);
        // Same rule as for keys. The redundant clef may sit in a Clef or a HeaderClef segment; the
        // Clef segment is looked for first.
        if (c2 == staff->clef(t0)) {
            if (staff->currentClefTick(t0) == t0 && staff->clef(t0 - kAppendOneTick) == c2) {
                EngravingItem* e = appendFirstItem(m, SegmentType::Clef, track);
                if (!e) {
                    e = appendFirstItem(m, SegmentType::HeaderClef, track);
                }
                if (e) {
                    undoRemoveElement(e);
                }
            }
        } else {
            undoChangeClef(staff, m, c2, false, nullptr);
        }
    }

    // An incomplete last measure and a pick-up that together fill the bar become one measure.
    if (Measure* p = m->prevMeasure(); p && p->timesig() == m->timesig() && p->ticks() + m->ticks() == m->timesig()) {
        // For example, in 4/4 a last measure 3/4 long and an appended 1/4 pick-up add up to the
        // time signature and are joined into one measure.
        if (MasterScore* ms = masterScore()) {
            SplitJoinMeasure::joinMeasures(ms, p->tick(), m->tick());
        }
    }

    // Spanners: a copy of the index, since adding the clones changes this score's map only.
    const SpannerMap::Map spanners = other->spannerMap().map();
    // Only spanners filed from startTick to endTick are taken, and any that end after endTick are
    // skipped. The ticks are shifted by t0 minus startTick. For example, with startTick 0 and t0
    // 7680, a spanner at 960..1920 becomes 8640..9600.
    for (auto it = spanners.lower_bound(startTick.ticks()); it != spanners.end() && it->first <= endTick.ticks(); ++it) {
        Spanner* sp = it->second;
        const Fraction spEnd = sp->tick() + sp->ticks();
        if (spEnd > endTick) {
            continue;
        }
        Spanner* ns = static_cast<Spanner*>(sp->clone());
        ns->setScore(this);
        // The clone starts out under the other score's item; it belongs to this score.
        ns->resetExplicitParent();
        ns->moveToDummy();
        ns->setTick(sp->tick() - startTick + t0);
        ns->setTick2(spEnd - startTick + t0);
        // The start and end elements are looked up again in this score at the shifted ticks.
        ns->computeStartElement();
        ns->computeEndElement();
        addElement(ns);
    }
    return true;
}
