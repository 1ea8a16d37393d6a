// Spanners dropped or placed over segments, slurs between chord-rests, and the check that
// mends spanners after an edit or a read.

#include <vector>

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

namespace tes::engraving {
namespace {
bool isSystemTextLine(const Spanner* sp)
{
    return sp->type() == ElementType::TEXTLINE && sp->systemFlag();
}

//! The last chord of the tie chain of the chord's top note.
Chord* lastChordOfTopTieChain(Chord* c)
{
    for (int guard = 0; c && guard < 100000; ++guard) {
        const Note* top = c->upNote();
        const Tie* t = top ? top->tieFor() : nullptr;
        Note* end = t ? t->endNote() : nullptr;
        if (!end || !end->chord() || end->chord() == c) {
            break;
        }
        c = end->chord();
    }
    return c;
}
}

void Score::cmdAddSpanner(Spanner* spanner, const orva::PointF& pos, bool systemStavesOnly)
{
    if (!spanner) {
        return;
    }
    staff_idx_t staffIdx = spanner->staffIdx();
    Segment* segment = nullptr;
    MeasureBase* mb = pos2measure(pos, &staffIdx, nullptr, &segment, nullptr);
    if (systemStavesOnly) {
        staffIdx = 0;
    }
    if (!mb || !mb->isMeasure()) {
        LOGD() << "cmdAddSpanner: cannot put object here";
        delete spanner;
        return;
    }
    Measure* m = static_cast<Measure*>(mb);
    const track_idx_t track = staffIdx * kVoices;
    spanner->setTrack(track);
    spanner->setTrack2(track);
    if (spanner->anchor() == Spanner::Anchor::SEGMENT && segment) {
        spanner->setTick(segment->tick());
        Fraction end = segment->measure()->endTick();
        if (const Measure* lm = lastMeasure(); lm && end > lm->endTick()) {
            end = lm->endTick();
        }
        spanner->setTick2(end);
    } else {
        spanner->setTick(m->tick());
        spanner->setTick2(m->endTick());
    }
    spanner->eraseSpannerSegments();
    const bool staffOnly = isSystemTextLine(spanner) && !systemStavesOnly;
    undoAddElement(spanner, true, staffOnly);
}

void Score::cmdAddSpanner(Spanner* spanner, staff_idx_t staffIdx, Segment* startSegment, Segment* endSegment,
                          bool ctrlModifier)
{
    if (!spanner || !startSegment) {
        return;
    }
    const track_idx_t track = staffIdx * kVoices;
    spanner->setTrack(track);
    spanner->setTrack2(track);
    for (SpannerSegment* ss : spanner->spannerSegments()) {
        ss->setTrack(track);
    }
    const bool measureAnchor = spanner->anchor() == Spanner::Anchor::MEASURE;
    spanner->setTick(measureAnchor ? startSegment->measure()->tick() : startSegment->tick());
    if (!endSegment) {
        endSegment = lastSegment();
    } else if (endSegment == startSegment) {
        endSegment = startSegment->measure()->last();
    }
    Fraction tick2 = endSegment ? endSegment->tick() : startSegment->tick();
    if (measureAnchor) {
        const Measure* m = tick2measureMM(tick2);
        if (m && m->tick() != tick2) {
            tick2 = m->endTick();
        }
    }
    spanner->setTick2(tick2);
    undoAddElement(spanner, true, ctrlModifier);
}

Slur* Score::addSlur(ChordRest* firstChordRest, ChordRest* secondChordRest, const Slur* slurTemplate)
{
    ChordRest* c1 = firstChordRest;
    ChordRest* c2 = secondChordRest;
    if (!c1) {
        return nullptr;
    }
    if (!c2) {
        ChordRestNavigateOptions options;
        options.adjacentSegmentsOnly = true;
        c2 = nextChordRest(c1, options);
        if (c2 && c2->isChord()) {
            Chord* next = static_cast<Chord*>(c2);
            Chord* tiedNext = c1->isChord() ? static_cast<Chord*>(c1)->nextTiedChord() : nullptr;
            if (tiedNext && tiedNext == next) {
                // The slur reaches past the whole tie chain to the chord or rest after it.
                Chord* last = next;
                while (Chord* n = last->nextTiedChord()) {
                    last = n;
                }
                ChordRest* after = nextChordRest(last, options);
                c2 = after ? after : last;
            } else if (!(c1->isGraceBefore() || c1->isGraceAfter())) {
                c2 = lastChordOfTopTieChain(next);
            }
        } else if (slurTemplate && slurTemplate->type() == ElementType::HAMMER_ON_PULL_OFF && c1->isChord()) {
            // A hammer-on needs a note to go to: one is made after the chord.
            Note* top = static_cast<Chord*>(c1)->upNote();
            Note* end = top ? GuitarBend::createEndNote(top, GuitarBendType(0)) : nullptr;
            c2 = end ? end->chord() : nullptr;
        }
        if (!c2) {
            c2 = c1;
        }
    }

    Score* score = c1->score();
    Slur* slur = slurTemplate ? static_cast<Slur*>(slurTemplate->clone()) : Factory::createSlur(score->rootItem()->dummy());
    slur->setScore(score);
    slur->setTick(c1->tick());
    slur->setTick2(c2->tick());
    slur->setTrack(c1->track());
    const Staff* s1 = c1->staff();
    const Staff* s2 = c2->staff();
    bool linked = false;
    if (s1 && s2 && s1 != s2) {
        for (const Staff* l : s1->staffList()) {
            linked = linked || l == s2;
        }
    }
    const bool sameStaffOfPart = s1 && s2 && s2->part() == s1->part() && !linked;
    slur->setTrack2(sameStaffOfPart ? c2->track() : c1->track());
    slur->setStartElement(c1);
    slur->setEndElement(c2);
    score->undoAddElement(slur, true, false);

    SlurTieSegment* ss = slur->newSlurTieSegment(score->rootItem()->dummy()->system());
    ss->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    if (c1 == c2 && !slur->isOutgoing() && !slur->isIncoming()) {
        // A slur on one chord gets some length so that it can be seen and grabbed.
        ss->ups(SlurTieGrip::END).off = orva::PointF(3.0 * score->style().spatium(), 0.0);
    }
    slur->add(ss);
    return slur;
}

void Score::checkSpanner(const Fraction& startTick, const Fraction& endTick, bool removeOrphans)
{
    (void)endTick;
    // Readers check after every measure they append and never remove: a spanner that ends
    // before the new measure gets the same start and end elements again and stays, so it is
    // passed over. A check that removes walks every spanner.
    const bool skipEarlier = !removeOrphans && startTick >= Fraction(0, 1);
    const int startTicks = startTick.ticks();

    std::vector<Spanner*> orphans;
    std::vector<Spanner*> pastTheEnd;
    const Measure* lastM = lastMeasure();
    const Fraction lastTick = lastM ? lastM->endTick() : Fraction(0, 1);

    // The spanners filed more than the map's reach (plus a tick for rounding) before the start
    // all end before it: the walk starts after them, so a reader's check per measure does not
    // walk the whole score again.
    const SpannerMap::Map& spanners = m_spanner.map();
    auto first = spanners.begin();
    const int reach = skipEarlier ? m_spanner.maxReach() : -1;
    if (reach >= 0) {
        first = spanners.lower_bound(startTicks - reach - 1);
    }
    for (auto it = first; it != spanners.end(); ++it) {
        Spanner* sp = it->second;
        if (skipEarlier && (sp->tick() + sp->ticks()).ticks() < startTicks) {
            continue;
        }
        const ElementType t = sp->type();
        if (t == ElementType::SLUR || t == ElementType::HAMMER_ON_PULL_OFF || t == ElementType::TAPPING_HALF_SLUR) {
            const Segment* s = tick2segment(sp->tick(), true, SegmentType::ChordRest);
            if (!s || !s->element(sp->track())) {
                orphans.push_back(sp);
                continue;
            }
            const Segment* se = tick2segment(sp->tick2(), true, SegmentType::ChordRest);
            if (!se || !se->element(sp->track2())) {
                orphans.push_back(sp);
            }
            continue;
        }
        sp->computeStartElement();
        if (!sp->startElement()) {
            LOGD() << "checkSpanner::remove (3)";
            orphans.push_back(sp);
            continue;
        }
        if (lastM && sp->tick2() > lastTick) {
            // Shortened after the walk, as an undo step.
            pastTheEnd.push_back(sp);
            continue;
        }
        sp->computeEndElement();
    }

    if (skipEarlier && reach < 0) {
        m_spanner.measureReach();
    }

    if (removeOrphans) {
        for (Spanner* sp : orphans) {
            undoRemoveElement(sp);
        }
    }
    // An undo step inside an edit, so that undo gives the line its length back; outside a
    // command (while reading) the change is simply made.
    for (Spanner* sp : pastTheEnd) {
        undo(new ChangeProperty(sp, Pid::TICKS, lastTick - sp->tick(), PropertyFlags::NOSTYLE));
        sp->computeEndElement();
    }
}
}
