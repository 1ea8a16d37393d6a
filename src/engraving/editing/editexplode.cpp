// Spreading notes and voices over staves and back, accidental brackets and item visibility.

#include <algorithm>
#include <functional>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/trill.h"
#include "engraving/rw/xmlreader.h"

#include "changeproperty.h"
#include "edit.h"
#include "editvoice.h"

namespace tes::engraving {
namespace {
// Explode and implode move music between staves measure by measure, which only works where
// those staves share their local time signature.
bool sameLocalTimeSigs(const Score* score, Measure* first, Measure* last, staff_idx_t s, staff_idx_t e)
{
    // Walks from first to last inclusive and compares every staff in [s, e) with staff s at each
    // measure start. On the first mismatch it sets a non-warning error and stops.
    for (Measure* m = first; m; m = m->nextMeasure()) {
        const Fraction stretch = score->staff(s)->timeStretch(m->tick());
        for (staff_idx_t i = s + 1; i < e; ++i) {
            if (score->staff(i)->timeStretch(m->tick()) != stretch) {
                Quenor::_error = TsError::CANNOT_EXPLODE_IMPLODE_LOCAL_TIMESIG;
                Quenor::_errorIsWarning = false;
                return false;
            }
        }
        if (m == last) {
            break;
        }
    }
    return true;
}

bool trackHasContent(const Measure* m, track_idx_t track)
{
    // A track counts as filled only when the measure has that voice and it holds something other
    // than rests.
    return m->hasVoice(track) && !m->isOnlyRests(track);
}

// Keeps one note of the chord (its share of the staves) and removes the others.
void keepShareOfChord(Score* score, Chord* c, staff_idx_t j, size_t staves)
{
    // The notes are copied because undoRemoveElement changes the chord's list during the loop.
    const std::vector<Note*> notes = c->notes();
    const size_t n = notes.size();
    if (n == 0) {
        return;
    }
    // k is how many staves share one note. Example: 3 notes on 6 staves gives k=2, so staves 0 and
    // 1 keep index 2, staves 2 and 3 keep index 1, and staves 4 and 5 keep index 0. With more
    // notes than staves, k=1, and each staff keeps the next index down from the end.
    const size_t k = staves < n ? 1 : staves / n;
    // When j/k runs past the notes, max clamps keep to index 0, so the first note is kept.
    const int keep = std::max(0, int(n) - 1 - int(j / k));
    for (size_t i = 0; i < n; ++i) {
        if (int(i) != keep) {
            score->undoRemoveElement(notes[i]);
        }
    }
}
}

bool Score::cmdExplode()
{
    const staff_idx_t srcStaff = selection().staffStart();
    // staffEnd is one past the last selected staff. lastStaff keeps that exclusive meaning
    // throughout.
    staff_idx_t lastStaff = selection().staffEnd();
    const track_idx_t srcTrack = srcStaff * kVoices;
    Segment* startSeg = selection().startSegment();
    Segment* endSeg = selection().endSegment();
    if (!startSeg) {
        return false;
    }
    Measure* startMeasure = startSeg->measure();
    Measure* endMeasure = nullptr;
    if (!endSeg) {
        endMeasure = lastMeasure();
    } else if (endSeg->tick() == endSeg->measure()->tick()) {
        endMeasure = endSeg->measure()->prevMeasure();
        if (!endMeasure) {
            endMeasure = startMeasure;
        }
    } else {
        endMeasure = endSeg->measure();
    }
    if (!startMeasure || !endMeasure) {
        return false;
    }
    // lTick is one past the range. Every scan below stops before it.
    const Fraction lTick = endMeasure->endTick();

    bool voicesFound = false;
    // One measure with voices on the source staff is enough to choose voice explode over chord
    // explode.
    for (Measure* m = startMeasure; m && m->tick() < lTick; m = m->nextMeasure()) {
        if (m->hasVoices(srcStaff, m->tick(), m->ticks())) {
            voicesFound = true;
            break;
        }
    }

    if (!voicesFound) {
        // Chords over staves: the top staff keeps the highest note, the next the next lower one.
        selection().deselectAll();
        // Whole measures of the source staff are selected again, so the copied data covers
        // complete measures.
        select(startMeasure, SelectType::RANGE, srcStaff);
        select(endMeasure, SelectType::RANGE, srcStaff);
        startSeg = selection().startSegment();
        endSeg = selection().endSegment();
        const Fraction endTickSel = endSeg ? endSeg->tick() : lastMeasure()->endTick();
        auto forChords = [&](track_idx_t track, const std::function<void(Chord*)>& f) {
            for (Segment* s = startSeg; s && s->tick() < endTickSel; s = s->next1()) {
                EngravingItem* e = s->isChordRestType() ? s->element(track) : nullptr;
                if (e && e->isChord()) {
                    f(static_cast<Chord*>(e));
                }
            }
        };
        // With only one staff selected, the target count is the largest note count of any chord or
        // grace chord in the range. Example: source staff 2, a 3-note chord and 4 staves give
        // min(5, 4) = 4, so two staves take part.
        if (lastStaff == srcStaff + 1) {
            size_t n = 0;
            forChords(srcTrack, [&](Chord* c) {
                n = std::max(n, c->notes().size());
                for (Chord* g : c->graceNotes()) {
                    n = std::max(n, g->notes().size());
                }
            });
            lastStaff = std::min(srcStaff + std::max<size_t>(n, 1), nstaves());
        }
        if (!sameLocalTimeSigs(this, startMeasure, endMeasure, srcStaff, lastStaff)) {
            return false;
        }
        // The source staff is copied once and pasted onto each further target staff. A staff is
        // pasted only where voice 0 already has an element at the first chord-rest segment.
        const orva::ByteArray data = selection().mimeData();
        Segment* firstCR = startMeasure->first(SegmentType::ChordRest);
        for (staff_idx_t i = srcStaff + 1; i < lastStaff; ++i) {
            if (firstCR && firstCR->element(i * kVoices)) {
                XmlReader reader(data);
                pasteStaff(reader, firstCR, i, Fraction(1, 1));
            }
        }
        const size_t staves = lastStaff - srcStaff;
        // After pasting, every target staff holds the same chords. Each staff then trims its own
        // copy down to its share of the notes.
        for (staff_idx_t j = 0; j < staves; ++j) {
            forChords((srcStaff + j) * kVoices, [&](Chord* c) {
                keepShareOfChord(this, c, j, staves);
                const std::vector<Chord*> graces = c->graceNotes();
                for (Chord* g : graces) {
                    keepShareOfChord(this, g, j, staves);
                }
            });
        }
    } else {
        // Voices over staves (or over free voices of the staves below).
        if (lastStaff == srcStaff + 1) {
            // In voice explode, a one-staff selection grows to one staff per voice, clipped at the
            // score's staff count.
            lastStaff = std::min(srcStaff + kVoices, nstaves());
        }
        // Entries pair up by index: sTracks[i] is the source track and dTracks[i] its destination.
        // A slot left as nidx means nothing was assigned to it.
        track_idx_t sTracks[kVoices];
        track_idx_t dTracks[kVoices];
        std::fill(sTracks, sTracks + kVoices, orva::nidx);
        std::fill(dTracks, dTracks + kVoices, orva::nidx);
        size_t full = 0;
        // Segments are scanned until every voice is mapped. Each source track with content is
        // taken once, in the order it is first met.
        for (Segment* seg = startSeg; seg && seg->tick() < lTick && full < kVoices; seg = seg->next1()) {
            for (track_idx_t i = srcTrack; i < srcTrack + kVoices && full < kVoices; ++i) {
                if (std::find(sTracks, sTracks + full, i) != sTracks + full) {
                    continue;
                }
                Measure* sm = seg->measure();
                if (!trackHasContent(sm, i)) {
                    continue;
                }
                sTracks[full] = i;
                // The destination search starts at voice 0 of staff srcStaff+full and walks every
                // track up to the last voice of lastStaff-1. A track that reaches itself first
                // stays where it is. Otherwise the first track empty from this measure to the end
                // of the range is used, and if none is empty the slot stays nidx.
                for (track_idx_t j = (srcStaff + full) * kVoices; j <= lastStaff * kVoices - 1; ++j) {
                    if (j == i) {
                        dTracks[full] = j;
                        break;
                    }
                    bool free = true;
                    for (Measure* m = sm; m && m->tick() < lTick; m = m->nextMeasure()) {
                        if (trackHasContent(m, j)) {
                            free = false;
                            break;
                        }
                    }
                    if (free) {
                        dTracks[full] = j;
                        break;
                    }
                }
                ++full;
            }
        }
        if (full == 0) {
            LOGE() << "full > 0";
            return false;
        }
        // The last mapped destination decides the real staff extent. Example: destination track 9
        // gives staff 2, so lastStaff becomes 3. An unmapped last slot gives 0.
        lastStaff = dTracks[full - 1] != orva::nidx ? dTracks[full - 1] / kVoices + 1 : 0;
        if (!sameLocalTimeSigs(this, startMeasure, endMeasure, srcStaff, lastStaff)) {
            return false;
        }
        // A voice is cloned only when it has both ends and its destination differs from its
        // source.
        for (size_t j = 0; j < kVoices && srcTrack + j * kVoices < lastStaff * kVoices; ++j) {
            if (sTracks[j] != orva::nidx && dTracks[j] != orva::nidx && sTracks[j] != dTracks[j]) {
                undo(new CloneVoice(startSeg, lTick, startSeg, sTracks[j], dTracks[j], orva::nidx, false));
            }
        }
    }

    selection().deselectAll();
    select(startMeasure, SelectType::RANGE, srcStaff);
    // The new selection reaches down to the last staff used. When lastStaff is 0 it falls back to
    // staff 0.
    select(endMeasure, SelectType::RANGE, lastStaff > 0 ? lastStaff - 1 : 0);
    return true;
}

bool Score::cmdImplode()
{
    const staff_idx_t dstStaff = selection().staffStart();
    // endStaff is exclusive. A one-staff selection therefore has endStaff == dstStaff + 1.
    const staff_idx_t endStaff = selection().staffEnd();
    const track_idx_t dstTrack = dstStaff * kVoices;
    Segment* startSeg = selection().startSegment();
    Segment* endSeg = selection().endSegment();
    if (!startSeg) {
        return false;
    }
    Measure* startMeasure = startSeg->measure();
    Measure* endMeasure = endSeg ? endSeg->measure() : lastMeasure();
    const Fraction startTick = startSeg->tick();
    const Fraction endTick = endSeg ? endSeg->tick() : lastMeasure()->endTick();

    if (dstStaff < endStaff && !sameLocalTimeSigs(this, startMeasure, endMeasure, dstStaff, endStaff)) {
        return false;
    }

    // With a one-staff selection, voices 1–3 are merged into voice 0 segment by segment.
    if (endStaff == dstStaff + 1) {
        // Voices into voice 0 of the staff.
        for (Segment* s = startSeg; s && s != endSeg; s = s->next1()) {
            if (!s->isChordRestType()) {
                continue;
            }
            EngravingItem* dst = s->element(dstTrack);
            if (dst && dst->isChord()) {
                Chord* d = static_cast<Chord*>(dst);
                // This finds the chord tied into the destination chord through its first back-tied
                // note. Notes added below are tied from that chord as well.
                Chord* tiedFrom = nullptr;
                for (Note* n : d->notes()) {
                    if (n->tieBack() && n->tieBack()->startNote()) {
                        tiedFrom = n->tieBack()->startNote()->chord();
                        break;
                    }
                }
                for (track_idx_t t = dstTrack + 1; t < dstTrack + kVoices; ++t) {
                    EngravingItem* e = s->element(t);
                    if (!e) {
                        continue;
                    }
                    // Only chords with the same duration as the voice-0 chord are merged. Other
                    // items that are not chords, such as rests, are removed. Chords of another
                    // duration are left in place.
                    if (e->isChord() && static_cast<Chord*>(e)->ticks() == d->ticks()) {
                        Chord* v = static_cast<Chord*>(e);
                        const std::vector<Note*> vnotes = v->notes();
                        for (Note* vn : vnotes) {
                            // Pitches already in the destination chord are skipped, so merging
                            // never doubles a note.
                            const bool present = std::any_of(d->notes().begin(), d->notes().end(),
                                                             [&](const Note* dn) { return dn->pitch() == vn->pitch(); });
                            if (present) {
                                continue;
                            }
                            NoteVal nval = vn->noteVal();
                            // A user-set accidental on the source note forces the accidental on
                            // the added note.
                            const bool force = vn->accidental() && vn->accidental()->role() == AccidentalRole::USER;
                            Note* added = addNote(d, nval, force);
                            if (!added) {
                                continue;
                            }
                            // This runs for each added note. Articulations the destination chord
                            // already reports having are left where they are.
                            const std::vector<Articulation*> arts = v->articulations();
                            for (Articulation* a : arts) {
                                if (!d->hasArticulation(a)) {
                                    undoChangeParent(a, d, d->staffIdx());
                                }
                            }
                            if (!tiedFrom) {
                                continue;
                            }
                            for (Note* tn : tiedFrom->notes()) {
                                // A new tie is made only from a note with the same pitch and tpc
                                // that has no forward tie yet.
                                if (tn->pitch() != added->pitch() || tn->tpc() != added->tpc() || tn->tieFor()) {
                                    continue;
                                }
                                Tie* tie = Factory::createTie(tn);
                                tie->setParent(tn);
                                tie->setStartNote(tn);
                                tie->setEndNote(added);
                                tie->setTick(tn->chord()->tick());
                                tie->setTick2(added->chord()->tick());
                                tie->setTrack(tn->track());
                                tie->setTrack2(added->track());
                                undoAddElement(tie);
                            }
                        }
                        // The voice chord is removed even when all its pitches were already
                        // present.
                        undoRemoveElement(v);
                    } else if (!e->isChord()) {
                        undoRemoveElement(e);
                    }
                }
            } else {
                // When voice 0 here holds no chord, only the rests of the other voices are
                // removed.
                for (track_idx_t t = dstTrack + 1; t < dstTrack + kVoices; ++t) {
                    EngravingItem* e = s->element(t);
                    if (e && e->isRest()) {
                        undoRemoveElement(e);
                    }
                }
            }
        }
        checkSpanner(startTick, endTick, true);
    } else {
        // Staves into the voices of the first staff.
        track_idx_t tracks[kVoices];
        std::fill(tracks, tracks + kVoices, orva::nidx);
        size_t found = 0;
        for (track_idx_t t = dstTrack; t < endStaff * kVoices && found < kVoices; ++t) {
            for (Measure* m = startMeasure; m; m = m->nextMeasure()) {
                if (trackHasContent(m, t)) {
                    tracks[found++] = t;
                    break;
                }
                if (m == endMeasure) {
                    break;
                }
            }
        }
        for (size_t k = 0; k < kVoices; ++k) {
            if (tracks[k] != orva::nidx && tracks[k] != dstTrack + k) {
                undo(new CloneVoice(startSeg, endTick, startSeg, tracks[k], dstTrack + k, dstTrack + k, false));
            }
        }
    }

    selection().deselectAll();
    select(startMeasure, SelectType::RANGE, dstStaff);
    select(endMeasure, SelectType::RANGE, dstStaff);
    return true;
}

void Score::setSelectedAccidentalBrackets(int bracket)
{
    const std::vector<EngravingItem*> els = selection().elements();
    // Only accidentals take the bracket value. Other selected items are ignored.
    for (EngravingItem* e : els) {
        if (e->type() == ElementType::ACCIDENTAL) {
            e->undoChangeProperty(Pid::BRACKET, bracket);
        }
    }
}

void Score::cmdAddBracket()
{
    setSelectedAccidentalBrackets(int(AccidentalBracket::BRACKET));
}

void Score::cmdAddBraces()
{
    setSelectedAccidentalBrackets(int(AccidentalBracket::BRACE));
}

void Score::cmdSetVisible()
{
    const std::vector<EngravingItem*> els = selection().elements();
    for (EngravingItem* e : els) {
        // NOSTYLE records the value as set on the item rather than taken from a style.
        undo(new ChangeProperty(e, Pid::VISIBLE, true, PropertyFlags::NOSTYLE));
    }
}

void Score::cmdUnsetVisible()
{
    const std::vector<EngravingItem*> els = selection().elements();
    for (EngravingItem* e : els) {
        undo(new ChangeProperty(e, Pid::VISIBLE, false, PropertyFlags::NOSTYLE));
    }
}

void Score::cmdToggleVisible()
{
    const std::vector<EngravingItem*> els = selection().elements();
    // If any selected item is hidden, all of them are shown. Only when all are visible are they
    // all hidden.
    const bool anyHidden = std::any_of(els.begin(), els.end(), [](const EngravingItem* e) { return !e->visible(); });
    for (EngravingItem* e : els) {
        undoChangeVisible(e, anyHidden);
    }
}

void Score::undoChangeVisible(EngravingItem* item, bool visible)
{
    // Notes and ornaments go through their own visibility helpers. A rest also carries its dots
    // along. A trill segment also passes the change to the trill's ornament.
    if (item->isNote()) {
        undoChangeNoteVisibility(static_cast<Note*>(item), visible);
    } else if (item->isRest()) {
        Rest* rest = static_cast<Rest*>(item);
        rest->undoChangeProperty(Pid::VISIBLE, visible);
        const std::vector<NoteDot*> dots = rest->dotList();
        for (NoteDot* dot : dots) {
            dot->undoChangeProperty(Pid::VISIBLE, visible);
        }
    } else if (item->type() == ElementType::ORNAMENT) {
        undoChangeOrnamentVisibility(static_cast<Ornament*>(item), visible);
    } else if (item->type() == ElementType::TRILL_SEGMENT) {
        item->undoChangeProperty(Pid::VISIBLE, visible);
        Trill* trill = static_cast<TrillSegment*>(item)->trill();
        if (trill && trill->ornament()) {
            undoChangeOrnamentVisibility(trill->ornament(), visible);
        }
    } else {
        item->undoChangeProperty(Pid::VISIBLE, visible);
    }
}
}
