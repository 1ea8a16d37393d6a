// Splitting a staff in two at a pitch, as for turning one piano staff into a grand staff.

#include <unordered_map>
#include <vector>

#include "global/log.h"

#include "chord.h"
#include "clef.h"
#include "factory.h"
#include "keysig.h"
#include "masterscore.h"
#include "measure.h"
#include "note.h"
#include "part.h"
#include "rest.h"
#include "score.h"
#include "segment.h"
#include "spanner.h"
#include "staff.h"
#include "tie.h"
#include "tuplet.h"

using namespace tes::engraving;

namespace {
// Holds a tie whose end note has not moved yet: the original tie and the new staff's copy of its
// start note.
struct SplitStaffOldTie {
    Tie* tie = nullptr;
    Note* startCopy = nullptr;
};

void splitStaffAddRest(Score* score, Segment* seg, track_idx_t track, const TDuration& d, Tuplet* tuplet)
{
    score->addRest(seg, track, d, tuplet);
}

// The new staff's copy of cr's tuplet, made on first use so all chord/rests of one tuplet share
// it; null when cr is in no tuplet.
Tuplet* splitStaffTuplet(ChordRest* cr, track_idx_t newTrack, std::unordered_map<Tuplet*, Tuplet*>& tupletMap)
{
    Tuplet* ot = cr->tuplet();
    if (!ot) {
        return nullptr;
    }
    auto it = tupletMap.find(ot);
    if (it != tupletMap.end()) {
        return it->second;
    }
    Tuplet* nt = Factory::copyTuplet(*ot);
    nt->setTrack(newTrack);
    tupletMap.emplace(ot, nt);
    return nt;
}
}

// Inserts a staff under staffIdx, with a bass clef and the old key, then moves each note below
// splitPoint to the same voice of the new staff. Chord/rests that send nothing down get a rest
// below, and chords left empty become rests. Ties between moved notes are rebuilt, and slurs of
// removed chords move down one staff.
void Score::splitStaff(staff_idx_t staffIdx, int splitPoint)
{
    Staff* st = staff(staffIdx);
    Part* p = st ? st->part() : nullptr;
    if (!p) {
        LOGD("splitStaff: no staff %zu", staffIdx);
        return;
    }

    // The new staff goes directly under the old one, inside the part.
    Staff* ns = Factory::createStaff(p);
    ns->init(st);
    // Index within the part: staffIdx minus the part's first staff index, plus one; the part's
    // first staff gives 1.
    undoInsertStaff(ns, staffIdx - p->staves().front()->idx() + 1, false);

    if (Measure* first = firstMeasure()) {
        Segment* seg = first->getSegment(SegmentType::HeaderClef, Fraction(0, 1));
        Clef* clef = Factory::createClef(seg);
        clef->setClefType(ClefType::F);
        // First track of the new staff, which now sits at staffIdx + 1.
        clef->setTrack((staffIdx + 1) * kVoices);
        clef->setParent(seg);
        clef->setIsHeader(true);
        undoAddElement(clef, true, false, nullptr);
    }
    undoChangeKeySig(ns, Fraction(0, 1), st->keySigEvent(Fraction(0, 1)));

    if (MasterScore* ms = masterScore()) {
        ms->rebuildMidiMapping();
        ms->setInstrumentsChanged(true);
    }
    doLayout();
    select(std::vector<EngravingItem*> { nullptr }, SelectType::SINGLE, 0);

    const track_idx_t strack = staffIdx * kVoices;
    // kVoices tracks per staff, so dtrack is the first track of the new staff.
    const track_idx_t dtrack = strack + kVoices;
    std::unordered_map<Tuplet*, Tuplet*> tupletMap;
    // Keyed by the end note of a tie whose start note moved; when that end note moves too, a tie
    // is cloned between the two copies.
    std::unordered_map<Note*, SplitStaffOldTie> tieMap;

    Measure* m = firstMeasure();
    for (Segment* s = m ? m->first(SegmentType::ChordRest) : nullptr; s; s = s->next1(SegmentType::ChordRest)) {
        for (voice_idx_t voice = 0; voice < kVoices; ++voice) {
            EngravingItem* e = s->element(strack + voice);
            if (!e || !e->isChordRest()) {
                continue;
            }
            ChordRest* cr = static_cast<ChordRest*>(e);
            Tuplet* tuplet = splitStaffTuplet(cr, dtrack, tupletMap);
            // A rest stays where it is and gets a rest of the same length below, in the new tuplet
            // copy.
            if (cr->type() != ElementType::CHORD) {
                splitStaffAddRest(this, s, dtrack + voice, cr->durationType(), tuplet);
                continue;
            }
            Chord* c = static_cast<Chord*>(cr);
            std::vector<Note*> removeNotes;
            // A copy: the loop changes nothing of the chord, but removal comes after.
            const std::vector<Note*> notes = c->notes();
            for (Note* note : notes) {
                // Notes at or above splitPoint stay; with 60, pitch 59 moves and pitch 60 stays.
                if (note->pitch() >= splitPoint) {
                    continue;
                }
                // The first moved note of a voice creates the copied chord; later notes join it.
                EngravingItem* target = s->element(dtrack + voice);
                Chord* chord = target && target->type() == ElementType::CHORD ? static_cast<Chord*>(target) : nullptr;
                if (!chord) {
                    chord = Factory::copyChord(*c);
                    // Emptied first: a note being freed may look back at its chord.
                    const std::vector<Note*> copies = chord->notes();
                    chord->notes().clear();
                    for (Note* n : copies) {
                        delete n;
                    }
                    chord->setTuplet(tuplet);
                    chord->setTrack(dtrack + voice);
                    chord->setParent(s);
                    undoAddElement(chord);
                }
                Note* nn = Factory::copyNote(*note);
                if (note->tieFor()) {
                    tieMap[note->tieFor()->endNote()] = { note->tieFor(), nn };
                }
                nn->setTrack(dtrack + voice);
                chord->add(nn);
                nn->updateLine();
                removeNotes.push_back(note);

                // This note ends a tie from a moved note, so a clone joins the two copies on the
                // new staff.
                auto tit = tieMap.find(note);
                if (tit != tieMap.end()) {
                    Tie* tie = static_cast<Tie*>(tit->second.tie->clone());
                    tie->setStartNote(tit->second.startCopy);
                    tie->setEndNote(nn);
                    tie->setTrack(nn->track());
                    tie->setParent(tit->second.startCopy);
                    undoAddElement(tie);
                }
            }
            if (removeNotes.empty()) {
                // No note moved, so the new staff gets a rest of the chord's length.
                splitStaffAddRest(this, s, dtrack + voice, c->durationType(), tuplet);
                continue;
            }
            for (Note* note : removeNotes) {
                // The chord is read before removal; a chord that still has notes stays.
                Chord* chord = note->chord();
                undoRemoveElement(note, true);
                if (!chord || !chord->notes().empty()) {
                    continue;
                }
                // The chord is gone: its slurs move down with its notes until the next layout
                // finds their new ends.
                std::vector<Spanner*> spanners;
                for (const auto& [tick, sp] : spannerMap().map()) {
                    (void)tick;
                    spanners.push_back(sp);
                }
                // Only slur-like spanners are changed: the track of each end on the removed chord
                // moves down kVoices, and that end is cleared on every linked copy.
                for (Spanner* sp : spanners) {
                    const ElementType t = sp->type();
                    if (t != ElementType::SLUR && t != ElementType::HAMMER_ON_PULL_OFF && t != ElementType::TAPPING_HALF_SLUR) {
                        continue;
                    }
                    if (sp->startCR() == chord) {
                        sp->undoChangeProperty(Pid::TRACK, sp->track() + kVoices);
                        for (EngravingObject* lo : sp->linkList()) {
                            static_cast<Spanner*>(lo)->setStartElement(nullptr);
                        }
                    }
                    if (sp->endCR() == chord) {
                        sp->undoChangeProperty(Pid::TRACK2, sp->track2() + kVoices);
                        for (EngravingObject* lo : sp->linkList()) {
                            static_cast<Spanner*>(lo)->setEndElement(nullptr);
                        }
                    }
                }
                // Duration and tuplet are read before the chord goes, so the rest fills its place
                // on the old staff.
                const TDuration d = chord->durationType();
                Tuplet* oldTuplet = chord->tuplet();
                undoRemoveElement(chord, true);
                splitStaffAddRest(this, s, strack + voice, d, oldTuplet);
            }
        }
    }
}
