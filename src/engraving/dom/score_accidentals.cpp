// Score edits that marks make on their notes and chords: accidentals, articulations and re-parenting.

#include "global/realfn.h"

#include "accidental.h"
#include "articulation.h"
#include "chord.h"
#include "factory.h"
#include "note.h"
#include "pitchspelling.h"
#include "rootitem.h"
#include "score.h"
#include "staff.h"
#include "utils.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

// Sets a note's accidental by moving its alteration while keeping the step of its written
// spelling, so the note stays on its line. Pitch, TPC and TPC2 change through undoable property
// changes. Nothing changes if the note is null, its spelling is invalid, the new spelling is
// invalid, or the new pitch falls outside 0..127.
void Score::changeAccidental(Note* note, AccidentalType type)
{
    if (!note) {
        return;
    }
    const int tpc = note->tpc();
    if (!tpcIsValid(tpc)) {
        return;
    }
    // A microtonal sign only qualifies the spelled pitch: pitch and spelling stay.
    const bool microtonal = !orva::RealIsNull(Accidental::subtype2centOffset(type));
    // The line stays: the step of the written spelling is kept and only the alteration moves.
    const int step = absStep(tpc, note->epitch());
    const Staff* st = note->staff();
    // Without a staff, the key of C is used, so NONE falls back to the step's alteration in C.
    const Key key = st ? st->key(note->tick()) : Key::C;
    int alter = 0;
    // NONE takes the alteration that the staff's key at the note's tick gives this step. Any other
    // type takes the accidental's own value.
    if (type == AccidentalType::NONE) {
        alter = tpc2alter(step2tpcByKey(step % 7, key));
    } else {
        alter = int(Accidental::subtype2value(type));
    }
    // A microtonal type overrides the alteration with the current one. The new spelling then
    // equals the old one and the pitch delta comes out zero.
    if (microtonal) {
        alter = tpc2alter(tpc);
    }
    const int newTpc = step2tpc(step % 7, AccidentalVal(alter));
    if (!tpcIsValid(newTpc)) {
        return;
    }
    // The pitch delta is the written pitch of the step with the new alteration, minus the current
    // written pitch. It is added to the sounding pitch, so a transposed note moves by the same
    // number of semitones. For example, a written E natural given a sharp has alteration 1 and a
    // delta of 1.
    const int delta = absStep2pitchByKey(step, Key::C) + alter - note->epitch();
    const int newPitch = note->pitch() + delta;
    if (newPitch < 0 || newPitch > 127) {
        return;
    }
    // The computed spelling belongs to the side currently displayed. The other of TPC and TPC2 is
    // derived from it with transposeTpc.
    const bool concert = note->concertPitch();
    const int newTpc1 = concert ? newTpc : note->transposeTpc(newTpc);
    const int newTpc2 = concert ? note->transposeTpc(newTpc) : newTpc;
    note->undoChangeProperty(Pid::PITCH, newPitch);
    note->undoChangeProperty(Pid::TPC, newTpc1);
    note->undoChangeProperty(Pid::TPC2, newTpc2);

    // The removal command owns the removed accidental.
    auto dropOld = [this](Accidental* a) {
        undoRemoveElement(a);
    };
    Accidental* old = note->accidental();
    // For NONE the spelling has already been moved, so only the old accidental is taken off.
    if (type == AccidentalType::NONE) {
        if (old) {
            dropOld(old);
        }
        return;
    }
    // The same type as before keeps the existing accidental and only marks its role as user.
    if (old && old->accidentalType() == type) {
        old->undoChangeProperty(Pid::ROLE, PropertyValue::fromValue(AccidentalRole::USER));
        return;
    }
    if (old) {
        dropOld(old);
    }
    // The replacement is parented to the note, takes the note's track and is added through undo.
    Accidental* a = Factory::createAccidental(note);
    a->setAccidentalType(type);
    a->setRole(AccidentalRole::USER);
    a->setTrack(note->track());
    undoAddElement(a);
}

void Score::undoChangeParent(EngravingItem* element, EngravingItem* newParent, staff_idx_t staffIdx)
{
    if (!element || !newParent) {
        return;
    }
    EngravingObject* old = element->parent();
    if (old == newParent) {
        return;
    }
    if (old && old->isEngravingItem()) {
        static_cast<EngravingItem*>(old)->remove(element);
    }
    const track_idx_t voice = element->track() == orva::nidx ? 0 : element->track() % VOICES;
    element->setParent(newParent);
    element->setTrack(staffIdx * VOICES + voice);
    newParent->add(element);
}

void Score::toggleArticulation(SymId id)
{
    // A chord with several selected notes gets the mark once; a selected chord is always handled.
    std::set<const Chord*> handled;
    Chord* dummy = rootItem() && rootItem()->dummy() ? rootItem()->dummy()->chord() : nullptr;
    const std::vector<EngravingItem*> items = selection().elements();
    for (EngravingItem* e : items) {
        if (!e || !dummy) {
            continue;
        }
        const Chord* noteChord = nullptr;
        if (e->isNote()) {
            noteChord = static_cast<Note*>(e)->chord();
            if (handled.count(noteChord)) {
                continue;
            }
        } else if (!e->isChord()) {
            continue;
        }
        Articulation* a = Factory::createArticulation(dummy);
        a->setSymId(id);
        if (!toggleArticulation(e, a)) {
            delete a;
        }
        if (noteChord) {
            handled.insert(noteChord);
        }
    }
}

bool Score::toggleArticulation(EngravingItem* item, Articulation* articulation)
{
    if (!item || !articulation) {
        return false;
    }
    Chord* c = nullptr;
    if (item->isChord()) {
        c = static_cast<Chord*>(item);
    } else if (item->isNote()) {
        c = static_cast<Note*>(item)->chord();
    }
    if (!c) {
        return false;
    }
    if (Articulation* same = c->hasArticulation(articulation)) {
        undoRemoveElement(same);
        return false;
    }
    if (Articulation* tap = c->tapping()) {
        undoRemoveElement(tap);
    }
    if (articulation->hasCategory(ArticulationCategory::COMBINED)) {
        for (SymId id : splitArticulations({ articulation->symId() })) {
            Articulation* part = articulation->clone();
            part->setSymId(id);
            if (c->hasArticulation(part)) {
                delete part;
                continue;
            }
            part->setParent(c);
            part->setTrack(c->track());
            undoAddElement(part);
        }
        // Only the parts went in: the combined mark itself stays with the caller, who frees it.
        return false;
    }
    articulation->setParent(c);
    articulation->setTrack(c->track());
    undoAddElement(articulation);
    return true;
}
