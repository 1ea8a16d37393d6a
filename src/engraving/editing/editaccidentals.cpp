// Marks on the selected notes and chords: articulations, ornaments and accidentals, in note
// input on the notes about to be entered.

#include "global/realfn.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/select.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/utils.h"
#include "engraving/rw/compat/dummyelement.h"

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

namespace {
// Toggles a new mark from make(dummy chord) on each selected chord; a chord with several selected
// notes gets the mark once, a selected chord is always handled.
template<typename Make>
void toggleOnSelection(Score* score, Make make)
{
    std::set<const Chord*> handled;
    Chord* dummy = score->rootItem() && score->rootItem()->dummy() ? score->rootItem()->dummy()->chord() : nullptr;
    const std::vector<EngravingItem*> items = score->selection().elements();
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
        Articulation* a = make(dummy);
        if (!score->toggleArticulation(e, a)) {
            delete a;
        }
        if (noteChord) {
            handled.insert(noteChord);
        }
    }
}
}

void Score::toggleArticulation(SymId id)
{
    toggleOnSelection(this, [id](Chord* dummy) {
        Articulation* a = Factory::createArticulation(dummy);
        a->setSymId(id);
        return a;
    });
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

void Score::toggleOrnament(SymId id)
{
    toggleOnSelection(this, [id](Chord* dummy) -> Articulation* {
        Ornament* o = Factory::createOrnament(dummy);
        o->setSymId(id);
        return o;
    });
}

void Score::toggleAccidental(AccidentalType type)
{
    InputState& is = m_inputState;
    const bool off = type == is.accidentalType();
    if (is.noteEntryMode()) {
        is.setAccidentalType(off ? AccidentalType::NONE : type);
        is.setRest(false);
        if (!is.notes().empty()) {
            applyAccidentalToInputNotes(off && type != AccidentalType::NONE ? AccidentalType::NATURAL : type);
        }
    } else if (!selection().isNone()) {
        changeAccidental(off ? AccidentalType::NONE : type);
    } else {
        is.setAccidentalType(off ? AccidentalType::NONE : type);
        is.setDuration(TDuration(DurationType::V_QUARTER));
        is.setRest(false);
    }
}

void Score::applyAccidentalToInputNotes(AccidentalType type)
{
    InputState& is = m_inputState;
    std::vector<NoteVal> notes;
    notes.reserve(is.notes().size());
    for (const NoteVal& nv : is.notes()) {
        const int line = noteValToLine(nv, is.staff(), is.tick());
        Position pos(is.segment(), is.staffIdx(), line, -1);
        bool error = false;
        NoteVal nval = noteValForPosition(pos, type, error);
        notes.push_back(error ? nv : nval);
    }
    is.setNotes(notes);
}

void Score::changeAccidental(AccidentalType type)
{
    const std::vector<EngravingItem*> items = selection().elements();
    for (EngravingItem* e : items) {
        if (e->isNote()) {
            changeAccidental(static_cast<Note*>(e), type);
        } else if (e->type() == ElementType::ACCIDENTAL) {
            Accidental* a = static_cast<Accidental*>(e);
            EngravingObject* p = a->parent();
            Note* note = p && p->isNote() ? static_cast<Note*>(p) : nullptr;
            changeAccidental(note, a->accidentalType() == type ? AccidentalType::NONE : type);
        }
    }
}
