// Marks on the selected notes and chords: articulations, ornaments and accidentals, in note
// input on the notes about to be entered.

#include "global/realfn.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tie.h"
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

namespace {
bool isMicrotonal(AccidentalType t)
{
    return static_cast<int>(t) > static_cast<int>(AccidentalType::FLAT3);
}

bool isTabClef(ClefType c)
{
    return c == ClefType::TAB || c == ClefType::TAB4 || c == ClefType::TAB_SERIF || c == ClefType::TAB4_SERIF;
}
}

// The note keeps its line and only the alteration of its step changes. The new pitch is the line's
// pitch in C plus that alteration, with the transposition added when the note is not shown at
// concert pitch. Linked copies in the same pitch mode get the same accidental change. Tied notes
// after a first note get the same pitch.
void Score::changeAccidental(Note* note, AccidentalType type)
{
    Chord* chord = note ? note->chord() : nullptr;
    Segment* segment = chord ? chord->segment() : nullptr;
    Measure* measure = segment ? segment->measure() : nullptr;
    if (!measure) {
        return;
    }
    const Fraction tick = segment->tick();
    const Staff* st = staff(chord->staffIdx() + chord->staffMove());
    if (!st) {
        return;
    }
    const ClefType clef = st->clef(tick);
    if (isTabClef(clef)) {
        return;
    }
    // The note keeps its line: only the alteration of its step changes. A note that layout has
    // not placed yet stands on the line of its spelling.
    int line = note->line();
    if (line == Note::kInvalidLine) {
        line = relStep(absStep(note->tpc(), note->epitch()), clef);
    }
    int step = ClefInfo::pitchOffset(clef) - line;
    while (step < 0) {
        step += 7;
    }
    step %= 7;
    const int inForce = static_cast<int>(measure->findAccidental(note));
    // NONE does not mean natural here. It means the accidental already in force at this point of
    // the measure, so removing a sign restores what the key or an earlier accidental gives.
    const int alteration = type == AccidentalType::NONE ? inForce : static_cast<int>(Accidental::subtype2value(type));
    int pitch = line2pitch(line, clef, Key::C) + alteration;
    if (!note->concertPitch()) {
        pitch += note->transposition();
    }
    const int tpc = step2tpc(step, AccidentalVal(alteration));

    const bool forceRemove = type == AccidentalType::NONE;
    // The accidental is added as an explicit user sign in three cases: when it only restates the
    // alteration in force, when the pitch stays the same and the current sign is not microtonal,
    // or when the new type is microtonal. Without any of these, layout is left to draw it.
    const bool forceAdd = !forceRemove
                          && (alteration == inForce
                              || (pitch == note->pitch() && !isMicrotonal(note->accidentalType()))
                              || isMicrotonal(type));
    const bool concert = note->concertPitch();

    // Copies shown in the other pitch mode stand on another line: they are left alone.
    const std::vector<EngravingObject*> links = note->linkList();
    for (EngravingObject* o : links) {
        if (!o || !o->isNote()) {
            continue;
        }
        Note* ln = static_cast<Note*>(o);
        if (ln->concertPitch() != concert) {
            continue;
        }
        Score* s = ln->score();
        Accidental* a = ln->accidental();
        // Removal clears the sign on each linked copy. A tied continuation then skips the tie
        // check, because its pitch does not change.
        if (forceRemove) {
            if (a) {
                s->undoRemoveElement(a);
            }
            if (ln->tieBack()) {
                continue;
            }
        } else if (forceAdd) {
            if (a) {
                s->undoRemoveElement(a);
            }
            Accidental* na = Factory::createAccidental(ln);
            na->setParent(ln);
            na->setAccidentalType(type);
            na->setRole(AccidentalRole::USER);
            na->setTrack(ln->track());
            s->undoAddElement(na);
        } else if (a && isMicrotonal(a->accidentalType())) {
            s->undoRemoveElement(a);
        }

        const Chord* lc = ln->chord();
        const Staff* lst = ln->staff();
        Tie* tb = ln->tieBack();
        // The backward tie is dropped only when this copy's pitch actually changes and its staff
        // is not a tab staff at the chord's tick. The forward tie goes with it.
        if (tb && pitch != ln->pitch() && lst && lc && !lst->isTabStaff(lc->tick())) {
            // The continuation no longer sounds its first note's pitch: it starts anew.
            s->undoRemoveElement(tb);
            if (Tie* tf = ln->tieFor()) {
                s->undoRemoveElement(tf);
            }
        }
    }
    setPlayNote(true);
    setSelectionChanged(true);
    if (forceRemove && note->tieBack()) {
        // A tied continuation sounds its first note's pitch.
        return;
    }
    // Every linked copy sounds the same pitch, whichever mode it is shown in; so do the notes
    // tied after a first note.
    const int t2 = note->transposeTpc(tpc);
    const int tpc1 = concert ? tpc : t2;
    const int tpc2 = concert ? t2 : tpc;
    if (!note->tieBack()) {
        // The walk follows forward ties from a first note to each note after it. It stops when a
        // tie has no end note or leads back to the starting note.
        for (Tie* tf = note->tieFor(); tf && tf->endNote() && tf->endNote() != note; tf = tf->endNote()->tieFor()) {
            undoChangePitch(tf->endNote(), pitch, tpc1, tpc2);
        }
    }
    undoChangePitch(note, pitch, tpc1, tpc2);
}

namespace {
// Toggles a new mark from make(dummy chord) on each selected chord; a chord with several selected
// notes gets the mark once, a selected chord is always handled.
template<typename Make>
void toggleOnSelection(Score* score, Make make)
{
    std::set<const Chord*> handled;
    // New marks are built with the root item's dummy chord as their parent. Without a dummy chord
    // every item is skipped and nothing is toggled.
    Chord* dummy = score->rootItem() && score->rootItem()->dummy() ? score->rootItem()->dummy()->chord() : nullptr;
    const std::vector<EngravingItem*> items = score->selection().elements();
    for (EngravingItem* e : items) {
        if (!e || !dummy) {
            continue;
        }
        const Chord* noteChord = nullptr;
        if (e->isNote()) {
            noteChord = static_cast<Note*>(e)->chord();
            // A chord already reached through another selected note is skipped, so it gets the
            // mark only once.
            if (handled.count(noteChord)) {
                continue;
            }
        } else if (!e->isChord()) {
            continue;
        }
        Articulation* a = make(dummy);
        // A false result means the mark did not become part of the score, so it is freed here.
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

// Returns true only when the given articulation itself was added to the chord, which is the only
// case where the score takes it over. A false result leaves it with the caller.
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
    // A matching articulation already on the chord is removed, which is what makes this a toggle.
    if (Articulation* same = c->hasArticulation(articulation)) {
        undoRemoveElement(same);
        return false;
    }
    // Any tapping mark on the chord is removed before the new mark goes in.
    if (Articulation* tap = c->tapping()) {
        undoRemoveElement(tap);
    }
    if (articulation->hasCategory(ArticulationCategory::COMBINED)) {
        // A combined mark is split into its parts. Each part that the chord does not already carry
        // is added as a clone.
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
    // Choosing the type that is already active turns it off.
    const bool off = type == is.accidentalType();
    if (is.noteEntryMode()) {
        is.setAccidentalType(off ? AccidentalType::NONE : type);
        is.setRest(false);
        if (!is.notes().empty()) {
            // When a type is turned off in note input, the notes about to be entered are respelled
            // with an explicit natural rather than with no accidental.
            applyAccidentalToInputNotes(off && type != AccidentalType::NONE ? AccidentalType::NATURAL : type);
        }
    } else if (!selection().isNone()) {
        changeAccidental(off ? AccidentalType::NONE : type);
    } else {
        // With no selection and no note input, the choice is stored for later entry, and the
        // duration is reset to a quarter.
        is.setAccidentalType(off ? AccidentalType::NONE : type);
        is.setDuration(TDuration(DurationType::V_QUARTER));
        is.setRest(false);
    }
}

// Each pending note is placed again on its own line with the new accidental. If that placement
// fails, the note keeps its old value.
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
            // Choosing the type that a selected accidental already has removes it. An accidental
            // whose parent is not a note passes null, which the per-note overload ignores.
            changeAccidental(note, a->accidentalType() == type ? AccidentalType::NONE : type);
        }
    }
}
