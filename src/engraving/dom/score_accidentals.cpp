// Score edits that marks make on their notes and chords: accidentals and re-parenting.

#include "global/realfn.h"

#include "accidental.h"
#include "factory.h"
#include "note.h"
#include "pitchspelling.h"
#include "score.h"
#include "staff.h"
#include "utils.h"

using namespace tes::engraving;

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
    const Key key = st ? st->key(note->tick()) : Key::C;
    int alter = 0;
    if (type == AccidentalType::NONE) {
        alter = tpc2alter(step2tpcByKey(step % 7, key));
    } else {
        alter = int(Accidental::subtype2value(type));
    }
    if (microtonal) {
        alter = tpc2alter(tpc);
    }
    const int newTpc = step2tpc(step % 7, AccidentalVal(alter));
    if (!tpcIsValid(newTpc)) {
        return;
    }
    const int delta = absStep2pitchByKey(step, Key::C) + alter - note->epitch();
    const int newPitch = note->pitch() + delta;
    if (newPitch < 0 || newPitch > 127) {
        return;
    }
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
    if (type == AccidentalType::NONE) {
        if (old) {
            dropOld(old);
        }
        return;
    }
    if (old && old->accidentalType() == type) {
        old->undoChangeProperty(Pid::ROLE, PropertyValue::fromValue(AccidentalRole::USER));
        return;
    }
    if (old) {
        dropOld(old);
    }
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
