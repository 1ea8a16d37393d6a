/*
 * Undo commands and score operations for measures: swapping a measure's multimeasure rest,
 * flipping a key signature between two states, inserting and removing a chain of measures or
 * frames, and detaching or attaching the segments that close a measure. ChangeMMRest and
 * ChangeKeySig use one flip() for both undo and redo, and each keeps the state it replaces so that
 * the next flip restores it. InsertRemoveMeasures keeps beams, clefs, keys, staff-type changes and
 * ties in step with the time that the chain adds or removes. It also holds the beams of removed
 * measures until they come back. Score::undoAddCR, insertMeasure and insertBox build on these to
 * add items and measures across linked staves and parts.
 */
#include "measurecommands.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"

namespace tes::engraving {
std::vector<EngravingObject*> ChangeMMRest::objectItems() const
{
    std::vector<EngravingObject*> items { m_measure };
    if (m_mmrest) {
        items.push_back(m_mmrest);
    }
    return items;
}

void ChangeMMRest::flip(EditData*)
{
    if (!m_measure) {
        return;
    }
    // This is a swap: the measure takes the stored rest and the command keeps the one the measure
    // had, so two flips return to the start.
    Measure* old = m_measure->mmRest();
    m_measure->setMMRest(m_mmrest);
    m_mmrest = old;
}

std::vector<EngravingObject*> ChangeKeySig::objectItems() const
{
    return { m_keysig };
}

void ChangeKeySig::flip(EditData*)
{
    if (!m_keysig) {
        return;
    }
    EngravingObject* parent = m_keysig->explicitParent();
    Segment* segment = parent && parent->isSegment() ? static_cast<Segment*>(parent) : nullptr;
    // A key signature inside a segment uses that segment's tick; otherwise it uses its own.
    const Fraction tick = segment ? segment->tick() : m_keysig->tick();
    Staff* staff = m_keysig->staff();
    // An entry exactly at the tick: an empty key map answers 0 for the tick in force, which
    // must not count as an entry at tick 0 (undo would then leave an explicit key behind).
    bool wasInStaff = false;
    if (staff) {
        const int t = tick.ticks();
        const KeyList* keys = staff->keyList();
        wasInStaff = std::any_of(keys->begin(), keys->end(), [t](const auto& entry) { return entry.first == t; });
    }

    const KeySigEvent oldEvent = m_keysig->keySigEvent();
    const bool oldShowCourtesy = m_keysig->showCourtesy();
    m_keysig->setKeySigEvent(m_ks);
    m_keysig->setShowCourtesy(m_showCourtesy);

    if (staff) {
        // When the stored state was a staff entry, it is set again; otherwise an entry present now
        // is removed, and a tick with no entry leaves the key list untouched.
        if (m_evtInStaff) {
            staff->setKey(tick, m_ks);
        } else if (wasInStaff) {
            staff->removeKey(tick);
        }
    }
    // The segment is shown only while the key is a staff entry; without one, a segment at the
    // start of the measure becomes a header segment.
    if (segment) {
        segment->setEnabled(m_evtInStaff);
        segment->setHeader(!m_evtInStaff && segment->rtick() == Fraction(0, 1));
    }

    // The replaced state is stored here, so the next flip, whether undo or redo, restores it.
    m_showCourtesy = oldShowCourtesy;
    m_ks = oldEvent;
    m_evtInStaff = wasInStaff;

    m_keysig->triggerLayout();
    // Layout is requested from the staff's next key tick after this one, on this staff only.
    if (staff && m_keysig->score()) {
        m_keysig->score()->setLayout(staff->nextKeyTick(tick), m_keysig->staffIdx(), nullptr);
    }
}
}

// ---------------------------------------------------------------------------------------------
// Measure chains, measure lengths and inserted time
// ---------------------------------------------------------------------------------------------

#include <algorithm>
#include <set>

#include "global/log.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/system.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/utils.h"

namespace tes::engraving {
namespace {
// Finds the staff-type change of one staff among a measure's items by matching that staff's first
// track (staffIdx * kVoices). Returns null for a null measure or when there is none.
StaffTypeChange* mcStaffTypeChangeOn(Measure* m, staff_idx_t staffIdx)
{
    if (!m) {
        return nullptr;
    }
    for (EngravingItem* e : m->el()) {
        if (e && e->type() == ElementType::STAFFTYPE_CHANGE && e->track() == staffIdx * kVoices) {
            return static_cast<StaffTypeChange*>(e);
        }
    }
    return nullptr;
}

// The moved staff-type change item shows the staff type now in force at its tick.
void mcRetargetStaffTypeChange(Score* score, Staff* staff, staff_idx_t staffIdx, const Fraction& to)
{
    Measure* m = score->tick2measure(to);
    StaffTypeChange* stc = mcStaffTypeChangeOn(m, staffIdx);
    if (!stc) {
        LOGD() << "StaffTypeChange icon is missing in measure " << (m ? m->no() + 1 : 0);
        return;
    }
    stc->setStaffType(staff->staffType(to), StaffTypeChange::Ownership::Borrowed);
}
}

std::vector<EngravingObject*> InsertRemoveMeasures::objectItems() const
{
    return { m_fm, m_lm };
}

// Collects the clefs at the end of the measure before m, one per staff at that staff's first
// track. It looks in the Clef segment at the previous measure's end and falls back to the
// HeaderClef segment there. The result is empty when m has no score or the previous base is not a
// measure.
std::vector<Clef*> InsertRemoveMeasures::getCourtesyClefs(Measure* m)
{
    std::vector<Clef*> clefs;
    if (!m || !m->score()) {
        return clefs;
    }
    MeasureBase* pmb = m->prev();
    if (!pmb || !pmb->isMeasure()) {
        return clefs;
    }
    Measure* pm = static_cast<Measure*>(pmb);
    Segment* s = pm->findSegmentR(SegmentType::Clef, pm->ticks());
    if (!s) {
        s = pm->findSegmentR(SegmentType::HeaderClef, pm->ticks());
    }
    if (!s) {
        return clefs;
    }
    for (staff_idx_t st = 0; st < m->score()->nstaves(); ++st) {
        EngravingItem* e = s->element(st * kVoices);
        if (e && e->isClef()) {
            clefs.push_back(static_cast<Clef*>(e));
        }
    }
    return clefs;
}

InsertRemoveMeasures::~InsertRemoveMeasures()
{
    // Beams held while their measures are out of the score have no other owner.
    for (const KeptBeam& k : m_keptBeams) {
        delete k.beam;
    }
}

// A beam whose chords and rests all leave layout here would be deleted with them and made anew,
// under a new id, when they come back: it is taken out whole and kept instead.
void InsertRemoveMeasures::keepBeams(const std::vector<ChordRest*>& crs)
{
    // The leaving items go into a set so that each beam's members can be checked against it
    // quickly.
    const std::set<const ChordRest*> leaving(crs.begin(), crs.end());
    for (ChordRest* cr : crs) {
        Beam* b = cr->beam();
        // A beam whose members were already taken out for an earlier item has no elements left and
        // is passed over, so it is kept only once.
        if (!b || b->elements().empty()) {
            continue;
        }
        // The member list is copied because removeChordRest changes the beam's own list during the
        // loop below.
        const std::vector<ChordRest*> members = b->elements();
        // Only a beam whose members all leave is kept; a beam that reaches into measures that stay
        // is left in place.
        const bool whole = std::all_of(members.begin(), members.end(), [&leaving](const ChordRest* m) {
            return leaving.count(m) > 0;
        });
        if (!whole) {
            continue;
        }
        for (ChordRest* m : members) {
            b->removeChordRest(m);
            m->setBeamlet(nullptr);
        }
        // The system that held it may not outlive the removal.
        b->setParent(cr->score()->rootItem()->dummy()->system());
        // The members are stored so that restoreBeams can give each one back to this beam.
        m_keptBeams.push_back({ b, members });
    }
}

// The kept beams take their chords and rests back; a beam that layout gave them meanwhile goes.
void InsertRemoveMeasures::restoreBeams()
{
    // replaceBeam puts each member back under its kept beam. The list is then cleared, so the
    // destructor deletes only beams that never came back.
    for (const KeptBeam& k : m_keptBeams) {
        for (ChordRest* m : k.members) {
            m->replaceBeam(k.beam);
        }
    }
    m_keptBeams.clear();
}

// Puts the chain m_fm..m_lm back into the score and rebuilds what depends on time: tempo map,
// inserted time, instruments, clefs, keys, beams, staff-type changes and ties.
void InsertRemoveMeasures::insertMeasures()
{
    if (!m_fm || !m_lm) {
        return;
    }
    Score* score = m_fm->score();
    std::vector<Clef*> clefs;
    std::vector<Clef*> courtesyClefs;
    std::vector<KeySig*> keys;

    // Clefs and keys are gathered before insertion from every segment of the chain up to, but not
    // including, the last segment of m_lm.
    if (m_fm->isMeasure()) {
        score->setPlaylistDirty();
        Segment* stop = m_lm->isMeasure() ? static_cast<Measure*>(m_lm)->last() : nullptr;
        for (Segment* s = static_cast<Measure*>(m_fm)->first(); s && s != stop; s = s->next1()) {
            // Only enabled clef, header-clef and key-signature segments count, and generated items
            // in them are skipped.
            if (!s->enabled() || !s->isType(SegmentType::HeaderClef | SegmentType::KeySig | SegmentType::Clef)) {
                continue;
            }
            for (staff_idx_t st = 0; st < score->nstaves(); ++st) {
                EngravingItem* e = s->element(st * kVoices);
                if (!e || e->generated()) {
                    continue;
                }
                if (e->isKeySig()) {
                    keys.push_back(static_cast<KeySig*>(e));
                } else if (e->isClef()) {
                    clefs.push_back(static_cast<Clef*>(e));
                }
            }
        }
        // The clefs that end the previous measure are set again after insertion, together with the
        // chain's own clefs.
        courtesyClefs = getCourtesyClefs(static_cast<Measure*>(m_fm));
    }

    // After insertion the tempo map is rebuilt and the chain's span, from m_fm's tick to m_lm's
    // end, goes to insertTime as new time. Example: a chain starting at 1920 with 3840 ticks in
    // all gives insertTime(1920, 3840).
    score->measures()->insert(m_fm, m_lm);

    Fraction tick;
    Fraction end;
    if (m_fm->isMeasure()) {
        score->setUpTempoMap();
        tick = m_fm->tick();
        end = m_lm->tick() + m_lm->ticks();
        score->insertTime(tick, end - tick);

        Segment* stop = m_lm->isMeasure() ? static_cast<Measure*>(m_lm)->last() : nullptr;
        // Each instrument change inside the chain registers its instrument on its part at its
        // segment's tick.
        for (Segment* s = static_cast<Measure*>(m_fm)->first(); s && s != stop; s = s->next1()) {
            for (EngravingItem* a : s->annotations()) {
                if (a && a->type() == ElementType::INSTRUMENT_CHANGE && a->part()) {
                    InstrumentChange* ic = static_cast<InstrumentChange*>(a);
                    if (ic->instrument()) {
                        a->part()->setInstrument(*ic->instrument(), s->tick());
                    }
                }
            }
        }
        // The previous measure's end clefs are set before the chain's own clefs, so when both fall
        // on the chain's first tick, the chain's clef is the one set last.
        for (Clef* clef : courtesyClefs) {
            if (clef->staff()) {
                clef->staff()->setClef(clef);
            }
        }
        for (Clef* clef : clefs) {
            if (clef->staff()) {
                clef->staff()->setClef(clef);
            }
        }
        // A key signature is registered at its segment's tick, and only when its parent is a
        // segment.
        for (KeySig* ks : keys) {
            EngravingObject* ksParent = ks->explicitParent();
            if (ks->staff() && ksParent && ksParent->isSegment()) {
                ks->staff()->setKey(static_cast<Segment*>(ksParent)->tick(), ks->keySigEvent());
            }
        }
    }

    // Beams kept by removeMeasures take back their chords and rests before layout is requested.
    restoreBeams();
    score->setLayoutAll();

    if (m_moveStaffTypeChanges && m_fm->isMeasure() && end > tick) {
        const Measure* lastM = score->lastMeasure();
        for (staff_idx_t si = 0; lastM && si < score->nstaves(); ++si) {
            Staff* staff = score->staff(si);
            Fraction pos = lastM->tick();
            // Last change first, so that a moved change never lands on one not moved yet.
            for (int guard = 0; guard < 100000; ++guard) {
                // k is the start of the staff-type range in force at pos. The walk stops at a
                // start below 1 or before the inserted tick, and the guard caps it at 100000
                // steps. Example: inserting 3840 ticks at 1920 moves a change at 5760 to 9600,
                // then searches again from 5759.
                const int k = staff->staffTypeRange(pos).first;
                if (k < 1 || k < tick.ticks()) {
                    break;
                }
                const Fraction from = Fraction::fromTicks(k);
                const Fraction to = from + (end - tick);
                staff->moveStaffType(from, to);
                mcRetargetStaffTypeChange(score, staff, si, to);
                if (from.ticks() <= 0) {
                    break;
                }
                pos = from - Fraction::fromTicks(1);
            }
        }
    }

    // Ties into the inserted range find their end notes again.
    if (m_fm->isMeasure()) {
        // Only the measure before the chain is checked. A tie there that does not end in that
        // measure gets its end note again from searchTieNote, and that note takes the tie back;
        // laissez-vibrer ties are skipped.
        Measure* pm = static_cast<Measure*>(m_fm)->prevMeasure();
        if (pm) {
            for (Segment* s = pm->first(); s; s = s->next()) {
                for (track_idx_t t = 0; t < score->ntracks(); ++t) {
                    EngravingItem* e = s->element(t);
                    if (!e || !e->isChord()) {
                        continue;
                    }
                    for (Note* n : static_cast<Chord*>(e)->notes()) {
                        Tie* tie = n->tieForNonPartial();
                        if (!tie || tie->isLaissezVib()) {
                            continue;
                        }
                        Note* en = tie->endNote();
                        if (en && en->chord() && en->chord()->measure() == pm) {
                            continue;
                        }
                        if (Note* nn = searchTieNote(n, nullptr, false)) {
                            tie->setEndNote(nn);
                            nn->setTieBack(tie);
                        }
                    }
                }
            }
        }
    }
}

// Takes the chain out of the score. It keeps the chain's whole beams, detaches its measures from
// laid-out systems, moves later staff-type changes back, removes the span of time, and drops
// systems and pages left empty.
void InsertRemoveMeasures::removeMeasures()
{
    if (!m_fm || !m_lm) {
        return;
    }
    Score* score = m_fm->score();
    const Fraction tick = m_fm->tick();
    const Fraction end = m_lm->tick() + m_lm->ticks();

    if (m_fm->isMeasure() && m_lm->isMeasure()) {
        MeasureBase* pmb = m_fm->prev();
        // The scan starts at the measure before the chain when there is one, and stops before
        // m_lm's last segment.
        Segment* from = (pmb && pmb->isMeasure()) ? static_cast<Measure*>(pmb)->first()
                        : static_cast<Measure*>(m_fm)->first();
        Segment* stop = static_cast<Measure*>(m_lm)->last();
        std::vector<ChordRest*> crs;
        for (Segment* s = from; s && s != stop; s = s->next1()) {
            if (!s->isChordRestType()) {
                continue;
            }
            for (track_idx_t t = 0; t < score->ntracks(); ++t) {
                EngravingItem* e = s->element(t);
                // Chords, rests, multimeasure rests and measure repeats are all treated as
                // chord-rests here.
                if (e && (e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat())) {
                    crs.push_back(static_cast<ChordRest*>(e));
                }
            }
        }
        // keepBeams must run before removeDeleteBeam, so that whole beams are already off their
        // members when these leave.
        keepBeams(crs);
        for (ChordRest* cr : crs) {
            cr->removeDeleteBeam(false);
        }
    }

    std::vector<System*> systems;
    const std::vector<System*>& laidOut = score->systems();
    // The chain is walked backward from m_lm to m_fm, and each measure leaves its laid-out system.
    // Each system touched is listed once for the cleanup at the end.
    for (MeasureBase* mb = m_lm; mb; mb = mb->prev()) {
        System* sys = mb->system();
        // A measure not laid out yet hangs under the score's dummy system, which stays.
        if (sys && std::find(laidOut.begin(), laidOut.end(), sys) != laidOut.end()) {
            sys->removeMeasure(mb);
            if (std::find(systems.begin(), systems.end(), sys) == systems.end()) {
                systems.push_back(sys);
            }
        }
        if (mb == m_fm) {
            break;
        }
    }

    if (m_moveStaffTypeChanges) {
        for (staff_idx_t si = 0; si < score->nstaves(); ++si) {
            Staff* staff = score->staff(si);
            const std::pair<int, int> range = staff->staffTypeRange(end);
            // Staff-type changes at or after end move earlier by the removed length. u starts at
            // end when a change sits exactly there, and otherwise at the next change after end.
            int u = range.first == end.ticks() ? range.first : range.second;
            // Each step moves a change by tick - end and goes on to the change after it. The walk
            // stops when the next start is not above u, or after 100000 steps. Example: removing
            // 1920..5760 moves a change at 7680 to 3840.
            for (int guard = 0; u > 0 && guard < 100000; ++guard) {
                const Fraction fromF = Fraction::fromTicks(u);
                const Fraction to = fromF + tick - end;
                // The measure is looked up before the move, while the chain is still in the score,
                // and the item there is given the staff type in force at the new tick.
                Measure* m = score->tick2measure(fromF);
                staff->moveStaffType(fromF, to);
                StaffTypeChange* stc = mcStaffTypeChangeOn(m, si);
                if (stc) {
                    stc->setStaffType(staff->staffType(to), StaffTypeChange::Ownership::Borrowed);
                } else {
                    LOGD() << "StaffTypeChange icon is missing in measure " << (m ? m->no() + 1 : 0);
                }
                const int next = staff->staffTypeRange(fromF).second;
                if (next <= u) {
                    break;
                }
                u = next;
            }
        }
    }

    score->measures()->remove(m_fm, m_lm);

    if (m_fm->isMeasure()) {
        score->setUpTempoMap();
        score->setPlaylistDirty();
        if (m_lm->isMeasure()) {
            Measure* lm = static_cast<Measure*>(m_lm);
            // Clefs at the end of m_lm are taken out of their staff's clef list before the time is
            // removed.
            if (Segment* cs = lm->findSegmentR(SegmentType::Clef, lm->ticks())) {
                for (EngravingItem* e : cs->elist()) {
                    if (e && e->isClef() && e->staff()) {
                        e->staff()->removeClef(static_cast<Clef*>(e));
                    }
                }
            }
        }
        // The previous measure's end clefs are read before the time goes and set again after it.
        // Example: removing 1920..5760 calls insertTime(1920, -3840).
        const std::vector<Clef*> courtesyClefs = getCourtesyClefs(static_cast<Measure*>(m_fm));
        score->insertTime(tick, -(end - tick));
        for (Clef* clef : courtesyClefs) {
            if (clef->staff()) {
                clef->staff()->setClef(clef);
            }
        }
        // A copy of the set is walked, so the loop does not depend on the score's own set while
        // spanners leave it.
        const std::set<Spanner*> unmanaged = score->unmanagedSpanners();
        for (Spanner* sp : unmanaged) {
            // A spanner is taken out when either of its ends lies in [tick, end).
            if ((sp->tick() >= tick && sp->tick() < end) || (sp->tick2() >= tick && sp->tick2() < end)) {
                sp->removeUnmanaged();
                // A lyrics line leaves its lyric with it and nothing holds it any more: layout
                // makes the lyric a new one when it comes back.
                if (sp->type() == ElementType::LYRICSLINE) {
                    const Lyrics* l = static_cast<LyricsLine*>(sp)->lyrics();
                    if (l && l->separator() != sp) {
                        delete sp;
                    }
                }
            }
        }
    }

    // A system left with no measures leaves its page and the score, and a page left with no
    // systems leaves the score. Both are handed to deleteLater.
    for (System* sys : systems) {
        if (!sys->measures().empty()) {
            continue;
        }
        Page* page = sys->page();
        if (page) {
            std::erase(page->systems(), sys);
        }
        std::erase(score->systems(), sys);
        sys->deleteLater();
        if (page && page->systems().empty()) {
            std::erase(score->pages(), page);
            page->deleteLater();
        }
    }

    score->setLayoutAll();
}

std::vector<EngravingObject*> DetachMeasureEnd::objectItems() const
{
    return { m_measure };
}

// Collects, in segment order, the measure's end bar line, courtesy time signature and courtesy key
// signature segments. The result is empty for a null measure.
std::vector<Segment*> DetachMeasureEnd::closingSegments(Measure* m)
{
    std::vector<Segment*> segments;
    for (Segment* s = m ? m->first() : nullptr; s; s = s->next()) {
        if (s->isType(SegmentType::EndBarLine | SegmentType::CourtesyTimeSigType | SegmentType::CourtesyKeySigType)) {
            segments.push_back(s);
        }
    }
    return segments;
}

// The closing segments are found again on each redo and their relative ticks saved. Each one is
// then taken out and given m_newEnd, so that undo can put it back where it was.
void DetachMeasureEnd::redo(EditData*)
{
    if (!m_measure) {
        return;
    }
    m_segments = closingSegments(m_measure);
    m_oldRticks.clear();
    for (Segment* s : m_segments) {
        m_oldRticks.push_back(s->rtick());
    }
    for (Segment* s : m_segments) {
        m_measure->remove(s);
        s->setRtick(m_newEnd);
    }
}

void DetachMeasureEnd::undo(EditData*)
{
    // Undo restores each saved relative tick before adding the segment back, in the order redo
    // found them.
    for (size_t i = 0; i < m_segments.size(); ++i) {
        m_segments[i]->setRtick(m_oldRticks[i]);
        m_measure->add(m_segments[i]);
    }
    if (m_measure && !m_segments.empty()) {
        m_measure->triggerLayout();
    }
}

void AttachMeasureEnd::redo(EditData*)
{
    if (!m_measure) {
        return;
    }
    // The held segments are added back and layout is requested; undo removes them again without
    // requesting layout.
    for (Segment* s : m_segments) {
        m_measure->add(s);
    }
    m_measure->triggerLayout();
}

void AttachMeasureEnd::undo(EditData*)
{
    if (!m_measure) {
        return;
    }
    for (Segment* s : m_segments) {
        m_measure->remove(s);
    }
}
}

// ---------------------------------------------------------------------------------------------
// Score operations of measure insertion and length changes
// ---------------------------------------------------------------------------------------------

#include "engraving/dom/factory.h"
#include "engraving/dom/fbox.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/tbox.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/addremoveelement.h"
#include "engraving/editing/link.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"

namespace tes::engraving {
namespace {
//! The signature of the given segment type at the very start of a staff linked to this one
//! (in another score, or a linked staff of the same one), when that one has it already.
EngravingItem* initialSignatureOfLinkedStaff(const Staff* staff, SegmentType type)
{
    for (Staff* linked : staff->staffList()) {
        Score* sc = linked ? linked->score() : nullptr;
        // The staff itself is skipped, as is any linked staff whose score has no measures; the
        // first match wins.
        if (linked == staff || !sc || !sc->firstMeasure()) {
            continue;
        }
        const Segment* seg = sc->firstMeasure()->findSegment(type, Fraction(0, 1));
        // The item is read on the linked staff's first track in a segment at tick 0.
        if (EngravingItem* e = seg ? seg->element(linked->idx() * kVoices) : nullptr) {
            return e;
        }
    }
    return nullptr;
}

//! A signature just added at the start of the staff joins its counterpart on a linked staff,
//! so that a later change of either reaches the other.
void linkInitialSignature(Score* score, EngravingItem* added, const Staff* staff, SegmentType type)
{
    if (EngravingItem* other = initialSignatureOfLinkedStaff(staff, type)) {
        // Only an item of the same type that is not linked yet is joined, through an undoable
        // Link.
        if (other->type() == added->type() && !added->isLinked(other)) {
            score->undo(new Link(added, other));
        }
    }
}
}

void Score::undoAddCR(ChordRest* cr, Measure* measure, const Fraction& tick)
{
    ON_ASSERT_FAILED(cr && measure) {
        return;
    }
    // Lyrics follow as items of their own, so that every linked copy gets its own lyrics.
    if (!cr->lyrics().empty()) {
        const std::vector<Lyrics*> lyrics = cr->lyrics();
        cr->lyrics().clear();
        // The call recurses with the lyrics cleared, so the chord-rest and its copies are added
        // bare. Each lyric then goes through undoAddElement.
        undoAddCR(cr, measure, tick);
        for (Lyrics* l : lyrics) {
            undoAddElement(l);
        }
        return;
    }
    Staff* ostaff = cr->staff();
    const track_idx_t strack = cr->track();
    // Without linked staves, the list holds just the item's own staff, which may be null.
    std::vector<Staff*> staves = ostaff ? ostaff->staffList() : std::vector<Staff*>();
    if (staves.empty()) {
        staves.push_back(ostaff);
    }
    // The given item goes to its own staff first; the others receive linked copies.
    std::stable_partition(staves.begin(), staves.end(), [ostaff](Staff* s) { return s == ostaff; });
    for (Staff* staff : staves) {
        Score* score = staff ? staff->score() : this;
        track_idx_t linkedTrack = strack;
        if (staff && staff != ostaff) {
            // A copy goes to the linked track in that staff. A staff with no such track, or with
            // the track outside its part, is skipped.
            linkedTrack = ostaff->getLinkedTrackInStaff(staff, strack);
            const Part* part = staff->part();
            if (linkedTrack == orva::nidx
                || (part && (linkedTrack < part->startTrack() || linkedTrack >= part->endTrack()))) {
                continue;
            }
        }
        // The given measure serves this score; other scores look theirs up by tick, and a missing
        // measure ends the loop.
        Measure* m = score == this ? measure : score->tick2measure(tick);
        if (!m) {
            LOGD() << "measure not found";
            break;
        }
        Segment* seg = m->undoGetSegment(SegmentType::ChordRest, tick);
        ChordRest* item = cr;
        if (staff != ostaff) {
            item = static_cast<ChordRest*>(cr->linkedClone());
            item->setScore(score);
        }
        item->setTrack(linkedTrack);
        item->setParent(seg);
        if (item != cr) {
            // The copy sits in the copies of cr's tuplets on that staff, made where missing.
            DurationElement* e = cr;
            DurationElement* ecopy = item;
            // Walks up the nested tuplets. At each level the copy on that staff is found or
            // cloned, so the chain of copies mirrors cr's chain. Example: a note in a triplet
            // inside a quintuplet gets a copied triplet whose tuplet is the copied quintuplet.
            while (Tuplet* t = e->tuplet()) {
                EngravingItem* found = t->findLinkedInStaff(staff);
                Tuplet* tcopy = found && found->isTuplet() ? static_cast<Tuplet*>(found) : nullptr;
                if (!tcopy) {
                    tcopy = static_cast<Tuplet*>(t->linkedClone());
                    tcopy->setScore(score);
                    tcopy->setTrack(item->track());
                    tcopy->setParent(m);
                }
                ecopy->setTuplet(tcopy);
                e = t;
                ecopy = tcopy;
            }
        }
        // A rest in the first voice is never left as a gap.
        if (item->isRest() && item->voice() == 0) {
            static_cast<Rest*>(item)->setGap(false);
        }
        score->doUndoAddElement(item);
    }
}

// Puts a key signature at tick 0 on every staff, and a 4/4 time signature on each staff that lacks
// one. It then makes the first measure 4/4 and rebuilds the tempo map.
void Score::restoreInitialKeySigAndTimeSig()
{
    Measure* m = firstMeasure();
    if (!m) {
        return;
    }
    const bool concert = style().value(Sid::concertPitch).value<bool>();
    for (Staff* staff : staves()) {
        Part* part = staff->part();
        const Instrument* instrument = part ? part->instrument(Fraction(-1, 1)) : nullptr;
        KeySigEvent ev;
        ev.setConcertKey(Key::C);
        if (!concert && instrument && part) {
            // Only the sounding distance in semitones counts; the spelling follows the part.
            const Interval v(-instrument->transpose().chromatic);
            // Example: a chromatic transposition of -2 gives an interval of 2, and C is transposed
            // by it; a zero interval leaves C.
            if (!v.isZero()) {
                ev.setKey(Transpose::transposeKey(Key::C, v, part->preferSharpFlat()));
            }
        }
        // Drum staves get a custom key with no mode.
        if (instrument && instrument->useDrumset()) {
            ev.setCustom(true);
            ev.setMode(KeyMode::NONE);
        }
        if (instrument && instrument->useDrumset()) {
            // Key changes pass drum staves over: their mode-less signature is put in directly.
            Segment* ks = m->undoGetSegment(SegmentType::KeySig, Fraction(0, 1));
            const track_idx_t track = staff->idx() * kVoices;
            // A key signature already there is kept; only a missing one is made and linked to its
            // linked staff's counterpart.
            if (!ks->element(track)) {
                KeySig* k = Factory::createKeySig(ks);
                k->setParent(ks);
                k->setTrack(track);
                k->setKeySigEvent(ev);
                undoAddElement(k);
                linkInitialSignature(this, k, staff, SegmentType::KeySig);
            }
            staff->setKey(Fraction(0, 1), ev);
        } else {
            // Other staves go through undoChangeKeySig at tick 0.
            undoChangeKeySig(staff, Fraction(0, 1), ev);
        }
    }
    Segment* seg = m->undoGetSegment(SegmentType::TimeSig, Fraction(0, 1));
    for (staff_idx_t si = 0; si < nstaves(); ++si) {
        // Staves that already show a time signature at the start are left alone.
        if (seg->element(si * kVoices)) {
            continue;
        }
        TimeSig* ts = Factory::createTimeSig(seg);
        ts->setParent(seg);
        ts->setTrack(si * kVoices);
        ts->setSig(Fraction(4, 4));
        undo(new AddElement(ts));
        linkInitialSignature(this, ts, staff(si), SegmentType::TimeSig);
    }
    // The first measure of a score that had none is a 4/4 measure, whatever it held.
    m->setTimesig(Fraction(4, 4));
    m->setTicks(Fraction(4, 4));
    setUpTempoMap();
}
}

namespace tes::engraving {
// Measures are made by the master score, and this score then returns its own measure base at the
// tick of the new one. Frames go to insertBox. The result is null when the master makes nothing.
MeasureBase* Score::insertMeasure(ElementType type, MeasureBase* beforeMeasure, const InsertMeasureOptions& options)
{
    MeasureBase* result = nullptr;
    if (type == ElementType::MEASURE) {
        MasterScore* ms = masterScore();
        MeasureBase* masterBefore = beforeMeasure;
        // The master inserts the measure in every part score: it gets its own measure base.
        if (beforeMeasure && ms && beforeMeasure->score() != ms) {
            masterBefore = ms->tick2measureBase(beforeMeasure->tick());
        }
        MeasureBase* made = ms ? ms->insertMeasure(masterBefore, options) : nullptr;
        if (!made) {
            return nullptr;
        }
        result = tick2measureBase(made->tick());
    } else {
        result = insertBox(type, beforeMeasure, options);
    }
    if (result && options.deselectAfter) {
        selection().deselectAll();
    }
    return result;
}

// Makes a frame of the given type before beforeMeasure, or at the end of the score when that is
// null, and inserts it through an undoable InsertMeasures. Any other type gives null.
MeasureBase* Score::insertBox(ElementType type, MeasureBase* beforeMeasure, const InsertMeasureOptions& options)
{
    if (type != ElementType::HBOX && type != ElementType::VBOX && type != ElementType::TBOX && type != ElementType::FBOX) {
        return nullptr;
    }
    // A vertical frame placed before the first measure base is treated as a title frame.
    const bool title = type == ElementType::VBOX && beforeMeasure && beforeMeasure == first();
    Fraction tick;
    if (beforeMeasure) {
        if (beforeMeasure->isMeasure()) {
            Measure* m = static_cast<Measure*>(beforeMeasure);
            // A multimeasure rest is replaced by its first measure, and the selection is cleared.
            if (m->isMMRest()) {
                beforeMeasure = m = m->mmRestFirst();
                selection().deselectAll();
            }
            // A frame cannot split a measure-repeat group that continues from the previous measure
            // on any staff; the error is set and nothing is made.
            for (staff_idx_t si = 0; si < nstaves(); ++si) {
                if (m->isMeasureRepeatGroupWithPrevM(si)) {
                    Quenor::_error = TsError::CANNOT_SPLIT_MEASURE_REPEAT;
                    Quenor::_errorIsWarning = false;
                    return nullptr;
                }
            }
        } else {
            // Any other measure base is replaced by its top().
            beforeMeasure = beforeMeasure->top();
        }
        tick = beforeMeasure->tick();
    } else {
        const MeasureBase* lastMb = last();
        // At the end of the score the frame takes the last base's end tick, or 0 in an empty
        // score.
        tick = lastMb ? lastMb->endTick() : Fraction(0, 1);
    }

    // The frame is made under the dummy system, and its prev and next are set before the insertion
    // links it in.
    System* dummySystem = rootItem()->dummy()->system();
    Box* box = nullptr;
    switch (type) {
    case ElementType::HBOX: box = Factory::createHBox(dummySystem);
        break;
    case ElementType::VBOX: box = Factory::createVBox(dummySystem);
        break;
    case ElementType::TBOX: box = Factory::createTBox(dummySystem);
        break;
    default: box = Factory::createFBox(dummySystem);
        break;
    }
    box->setScore(this);
    box->setTick(tick);
    box->setNext(beforeMeasure);
    box->setPrev(beforeMeasure ? beforeMeasure->prev() : last());
    // A title frame carries the same flag as one made by the factory's title frame.
    box->setFlag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT, title);
    if (box->isFBox()) {
        static_cast<FBox*>(box)->init();
    }
    undo(new InsertMeasures(box, box, true));
    if (options.deselectAfter) {
        selection().deselectAll();
    }
    if (options.boxToAllParts) {
        // With boxToAllParts, the frame is not excluded from parts.
        box->manageExclusionFromParts(false);
    }
    return box;
}
}
