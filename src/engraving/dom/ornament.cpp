/*
 * Implements an ornament articulation that keeps auxiliary notes above and below its chord's
 * upNote(), optional accidentals drawn beside the sign, and an optional small cue chord that holds
 * the upper note. computeNotesAboveAndBelow is the main path. It reuses or copies the notes, moves
 * them by a set or automatic interval, and fixes their accidentals against a copy of the measure's
 * accidental state. It then calls updateAccidentalsAboveAndBelow and updateCueNote, which read the
 * notes it just set. The symbol id decides which of the two notes exist. Setting an interval,
 * accidental display or cue display triggers layout.
 */
#include "ornament.h"

#include <vector>

#include "global/log.h"

#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "chord.h"
#include "factory.h"
#include "interval.h"
#include "key.h"
#include "note.h"
#include "pitchspelling.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "tie.h"
#include "utils.h"

using namespace orva;
using namespace tes::engraving;

namespace {
bool ornamentIsPlainAccidental(AccidentalType t)
{
    // Relies on enum order: every type up to FLAT3 counts as plain, and any later type counts as a
    // special sign.
    return int(t) <= int(AccidentalType::FLAT3);
}

AccidentalType ornamentPlainAccidental(int alter)
{
    // When value2subtype gives NONE for an alteration, NATURAL is used instead, so a sign wanted
    // by the visibility rules is never NONE.
    const AccidentalType t = Accidental::value2subtype(AccidentalVal(alter));
    return t == AccidentalType::NONE ? AccidentalType::NATURAL : t;
}
}

Ornament::Ornament(ChordRest* parent)
    : Articulation(parent, ElementType::ORNAMENT)
{
}

Ornament::Ornament(const Ornament& other)
    : Articulation(other), m_intervalAbove(other.m_intervalAbove), m_intervalBelow(other.m_intervalBelow),
    m_showAccidental(other.m_showAccidental), m_startOnUpperNote(other.m_startOnUpperNote),
    m_showCueNote(other.m_showCueNote)
{
    if (other.m_cueNoteChord) {
        // The cue chord is copied rather than shared, so each ornament has its own. The auxiliary
        // notes start out null in the copy and are filled on the next computeNotesAboveAndBelow.
        m_cueNoteChord = new Chord(*other.m_cueNoteChord, false);
    }
    // Index 0 is the accidental above and 1 the one below. Each is cloned and reparented to the
    // copy, so it does not point back at the source ornament.
    for (size_t i = 0; i < 2; ++i) {
        if (const Accidental* a = other.m_accidentalsAboveAndBelow[i]) {
            m_accidentalsAboveAndBelow[i] = a->clone();
            m_accidentalsAboveAndBelow[i]->setParent(this);
        }
    }
}

Ornament::~Ornament()
{
    // The auxiliary notes, the cue chord and the accidentals hang in the item tree (under the
    // main chord, its segment, this ornament or the trill), which frees each of them once; at a
    // score's teardown any of them may already be gone, so they are only let go of here.
    m_notesAboveAndBelow = { nullptr, nullptr };
    // Accidental pointers are dropped, not deleted, for the reason given above.
    m_accidentalsAboveAndBelow = { nullptr, nullptr };
    m_cueNoteChord = nullptr;
    m_trillOldCompatAccidental = nullptr;
}

Ornament* Ornament::clone() const
{
    return new Ornament(*this);
}

void Ornament::deleteCueChord()
{
    if (!m_cueNoteChord) {
        return;
    }
    // The ornament's own upper note is not deleted with the chord; notes a copied cue chord
    // brought along are the chord's own.
    std::erase(m_cueNoteChord->notes(), m_notesAboveAndBelow[0]);
    // The pointer is cleared after deleting, so a second call returns early and updateCueNote
    // builds a fresh chord when the cue shows again.
    delete m_cueNoteChord;
    m_cueNoteChord = nullptr;
}

void Ornament::setTrillOldCompatAccidental(Accidental* a)
{
    // The accidental is the reading trill's child: the trill's tree keeps it.
    m_trillOldCompatAccidental = a;
}

Chord* Ornament::parentChord() const
{
    EngravingObject* p = parent();
    // Null when the parent is no chord, such as a rest; that makes the note-building steps return
    // early.
    return p && p->isChord() ? static_cast<Chord*>(p) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tables

bool Ornament::hasIntervalAbove() const
{
    // Symbols whose figure uses the note above. Tremblement, the turns and the prall-mordent are
    // also in the table below, so they get both notes.
    switch (m_symId) {
    case SymId::ornamentPrecompMordentUpperPrefix:
    case SymId::ornamentShortTrill:
    case SymId::ornamentTremblement:
    case SymId::ornamentTrill:
    case SymId::ornamentTurn:
    case SymId::ornamentTurnInverted:
    case SymId::ornamentTurnSlash:
    case SymId::ornamentPrallMordent:
    case SymId::ornamentUpPrall:
    case SymId::ornamentUpMordent:
    case SymId::ornamentPrallUp:
        return true;
    default:
        return false;
    }
}

bool Ornament::hasIntervalBelow() const
{
    switch (m_symId) {
    case SymId::ornamentMordent:
    case SymId::ornamentTremblement:
    case SymId::ornamentTurn:
    case SymId::ornamentTurnInverted:
    case SymId::ornamentTurnSlash:
    case SymId::ornamentPrallMordent:
    case SymId::ornamentPrallDown:
    case SymId::ornamentDownMordent:
        return true;
    default:
        return false;
    }
}

bool Ornament::hasFullIntervalChoice() const
{
    // Only the plain trill offers every interval type.
    return m_symId == SymId::ornamentTrill;
}

bool Ornament::showCueNote() const
{
    // An explicit ON or OFF wins; only AUTO goes on to the checks below.
    switch (m_showCueNote) {
    case AutoOnOff::ON:
        return true;
    case AutoOnOff::OFF:
        return false;
    default:
        break;
    }
    // Without a score there is no score style, so the default style is read instead.
    const MStyle& st = score() ? style() : DefaultStyle::defaultStyle();
    if (m_symId == SymId::ornamentTrill && st.value(Sid::trillAlwaysShowCueNote).value<bool>()) {
        return true;
    }
    // Otherwise the cue shows only when the upper interval is not a second: a third above shows
    // it, a second does not.
    return m_intervalAbove.step != IntervalStep::SECOND;
}

SymId Ornament::fromTrillType(TrillType trillType)
{
    switch (trillType) {
    // Both the plain and the prall-prall trill lines map to the trill symbol; any other type gives
    // noSym.
    case TrillType::TRILL_LINE: return SymId::ornamentTrill;
    case TrillType::UPPRALL_LINE: return SymId::ornamentUpPrall;
    case TrillType::DOWNPRALL_LINE: return SymId::ornamentDownMordent;
    case TrillType::PRALLPRALL_LINE: return SymId::ornamentTrill;
    default: return SymId::noSym;
    }
}

// ---------------------------------------------------------------------------------------------
// Auxiliary notes

void Ornament::computeNotesAboveAndBelow(AccidentalState* state)
{
    Chord* chord = parentChord();
    // Needs a chord with notes and an accidental state; without them nothing is built and the old
    // notes are kept.
    if (!chord || chord->notes().empty() || !state) {
        return;
    }
    Note* mainNote = chord->upNote();
    if (!mainNote) {
        return;
    }
    Score* sc = score();
    // A cue chord with no parent yet is hung on the main chord's segment before it is used.
    if (m_cueNoteChord && !m_cueNoteChord->parent()) {
        m_cueNoteChord->setParent(chord->segment());
    }

    for (size_t i = 0; i < 2; ++i) {
        const bool above = i == 0;
        if ((above && !hasIntervalAbove()) || (!above && !hasIntervalBelow())) {
            continue;
        }
        Note*& note = m_notesAboveAndBelow[i];
        // For the upper note only, an unset pointer takes the cue chord's note, so the cue note
        // and the upper note stay one object.
        if (!note && above && m_cueNoteChord && m_cueNoteChord->upNote()) {
            note = m_cueNoteChord->upNote();
        }
        if (note) {
            // A reused note is first reset to the main note's spellings and pitch, so repeated
            // layout passes never stack the interval.
            note->setTpc1(mainNote->tpc1());
            note->setTpc2(mainNote->tpc2());
            note->setPitch(mainNote->pitch());
        } else {
            // First pass: the note is a copy of the main note, which is then moved below.
            note = new Note(*mainNote, false);
            if (Tie* tie = note->tieFor()) {
                // The auxiliary note is not tied onwards; nothing else holds the copied tie.
                note->remove(tie);
                delete tie;
            }
        }
        note->setTrack(track());

        // A special accidental copied from the main note is swapped for the plain sign matching
        // the note's spelling.
        if (Accidental* acc = note->accidental(); acc && !ornamentIsPlainAccidental(acc->accidentalType()) && sc) {
            sc->changeAccidental(note, Accidental::value2subtype(AccidentalVal(tpc2alter(note->tpc()))));
        }

        const OrnamentInterval interval = above ? m_intervalAbove : m_intervalBelow;
        if (interval.type == IntervalType::AUTO) {
            // AUTO moves the note diatonically by the step, up for the note above and down for the
            // note below, and leaves the alteration to the key and measure.
            note->transposeDiatonic(above ? int(interval.step) : -int(interval.step), false, true);
            // An accidental read with an old trill sets the spelling once and is then dropped, so
            // later passes follow the key.
            if (m_trillOldCompatAccidental) {
                mapOldTrillAccidental(note, mainNote);
                m_trillOldCompatAccidental = nullptr;
            } else if (tpcIsValid(note->tpc())) {
                // Follow the key signature and the accidentals earlier in the measure.
                const int step = absStep(note->tpc(), note->epitch());
                // For example, if the note lands on F while an F sharp is in force in the measure,
                // inForce is 1 and alter is 0, so the note moves by Interval(0, 1) to F sharp on
                // the same step.
                bool error = false;
                const int inForce = int(state->accidentalVal(step, error));
                const int alter = tpc2alter(note->tpc());
                if (!error && inForce != alter) {
                    note->transpose(Interval(0, inForce - alter), true);
                }
            }
        } else {
            // A set interval is applied as is, and flipped for the note below.
            Interval iv = Interval::fromOrnamentInterval(interval);
            if (!above) {
                iv.flip();
            }
            note->transpose(iv, true);
        }

        // The measure's state is not changed by an auxiliary note.
        AccidentalState copy = *state;
        // The sign is worked out against the copy. If the note gets one, its step is marked in the
        // real state so the next note on that step shows its accidental again.
        note->updateAccidental(&copy);
        if (note->accidental() && tpcIsValid(note->tpc())) {
            state->setForceRestateAccidental(absStep(note->tpc(), note->epitch()), true);
        }
        // The user's display rule for the ornament's accidentals is applied last, after the
        // automatic sign.
        manageAccidentalVisibilityRules(note);
    }
    // Order matters: both calls read the notes just set.
    updateAccidentalsAboveAndBelow();
    updateCueNote();
}

void Ornament::mapOldTrillAccidental(Note* note, const Note* mainNote)
{
    if (!m_trillOldCompatAccidental || !note || !mainNote) {
        return;
    }
    // Sets the note to the old accidental's alteration, then names the interval type from the
    // semitones above the main note: 0 diminished, 1 minor, 2 major, 3 augmented. For example, E
    // main with F sharp gives 2, so MAJOR. Other distances leave the type unchanged.
    const int wanted = int(Accidental::subtype2value(m_trillOldCompatAccidental->accidentalType()));
    const int alter = tpc2alter(note->tpc());
    note->transpose(Interval(0, wanted - alter), true);
    switch (note->pitch() - mainNote->pitch()) {
    case 0: m_intervalAbove.type = IntervalType::DIMINISHED;
        break;
    case 1: m_intervalAbove.type = IntervalType::MINOR;
        break;
    case 2: m_intervalAbove.type = IntervalType::MAJOR;
        break;
    case 3: m_intervalAbove.type = IntervalType::AUGMENTED;
        break;
    default:
        break;
    }
}

void Ornament::manageAccidentalVisibilityRules(Note* note)
{
    // DEFAULT keeps the sign as computed, and a note with no valid spelling is skipped.
    if (m_showAccidental == OrnamentShowAccidental::DEFAULT || !tpcIsValid(note->tpc())) {
        return;
    }
    const int alter = tpc2alter(note->tpc());
    const AccidentalType wanted = ornamentPlainAccidental(alter);
    // The note already shows the wanted sign.
    if (note->accidental() && note->accidental()->accidentalType() == wanted) {
        return;
    }
    // ANY_ALTERATION hides the sign when the key signature alone gives the same alteration,
    // ignoring accidentals earlier in the measure. For example, F sharp in G major gets no sign.
    if (m_showAccidental == OrnamentShowAccidental::ANY_ALTERATION) {
        AccidentalState keyOnly;
        const Staff* st = staff();
        if (st) {
            keyOnly.init(st->keySigEvent(tick()));
        }
        bool error = false;
        const int step = absStep(note->tpc(), note->epitch());
        if (!error && int(keyOnly.accidentalVal(step, error)) == alter && !error) {
            return;
        }
    }
    if (Score* sc = score()) {
        // The pitch already carries the alteration: only the sign is put on the note.
        Accidental* acc = note->accidental();
        // A new sign is added through the undoable call; an existing one only changes its type.
        if (!acc) {
            acc = Factory::createAccidental(note);
            acc->setTrack(note->track());
            acc->setAccidentalType(wanted);
            sc->undoAddElement(acc);
        } else {
            acc->setAccidentalType(wanted);
        }
        // Marked AUTO so the sign counts as an automatic one, not one the user set.
        acc->setRole(AccidentalRole::AUTO);
    }
}

void Ornament::updateAccidentalsAboveAndBelow()
{
    const bool cue = showCueNote();
    for (size_t i = 0; i < 2; ++i) {
        const Note* note = m_notesAboveAndBelow[i];
        Accidental*& own = m_accidentalsAboveAndBelow[i];
        const Accidental* noteAcc = note ? note->accidental() : nullptr;
        // While the cue note shows, or the note has no sign, the ornament's own copy is deleted,
        // so a sign is shown at most once.
        if (cue || !noteAcc) {
            delete own;
            own = nullptr;
            continue;
        }
        // An existing copy is updated in place rather than recreated.
        if (own) {
            own->setAccidentalType(noteAcc->accidentalType());
            own->setRole(noteAcc->role());
        } else {
            own = noteAcc->clone();
            own->setParent(this);
            // The copy for the note above is flagged to sit above, and the one below is not.
            own->setFlag(ElementFlag::PLACE_ABOVE, i == 0);
        }
    }
}

void Ornament::updateCueNote()
{
    Chord* chord = parentChord();
    Note* upper = m_notesAboveAndBelow[0];
    // With the cue hidden, the upper note goes back under the main chord before the cue chord is
    // deleted, so it is not left parented to a deleted chord.
    if (!showCueNote()) {
        if (upper && chord) {
            upper->setParent(chord);
        }
        deleteCueChord();
        return;
    }
    if (!chord || !upper) {
        return;
    }
    Segment* seg = chord->segment();
    if (!m_cueNoteChord) {
        // Built only on the first show: a small chord with a quarter head, holding the upper note.
        m_cueNoteChord = Factory::createChord(seg);
        m_cueNoteChord->setSmall(true);
        upper->setHeadType(NoteHeadType::HEAD_QUARTER);
        upper->setParent(m_cueNoteChord);
        m_cueNoteChord->notes().push_back(upper);
        // The group of parentheses is what layout places and painting draws; the note's own
        // flag alone leaves the cue note bare.
        if (Score* sc = score()) {
            sc->cmdAddParenthesesToNotes({ upper });
        }
    }
    // Track, parent and staff move are refreshed on every pass, so the cue chord follows the main
    // chord.
    m_cueNoteChord->setTrack(track());
    m_cueNoteChord->setParent(seg);
    m_cueNoteChord->setStaffMove(chord->staffMove());
    if (tpcIsValid(upper->tpc())) {
        // The staff line is recomputed from the note's step, since the note was moved after it was
        // copied.
        upper->updateRelLine(absStep(upper->tpc(), upper->epitch()), false);
    }
    upper->setIsTrillCueNote(true);
    m_cueNoteChord->setIsTrillCueNote(true);
}

// ---------------------------------------------------------------------------------------------
// Item

TranslatableString Ornament::typeUserName() const
{
    // Text ornaments get their own user-facing name.
    return isTextArticulation() ? TranslatableString("engraving", "Ornament text")
           : TranslatableString("engraving", "Ornament");
}

void Ornament::scanElements(std::function<void(EngravingItem*)> func)
{
    // Visits the ornament, then its own accidentals, then the cue chord's items; the auxiliary
    // notes are reached only through the cue chord.
    func(this);
    for (Accidental* a : m_accidentalsAboveAndBelow) {
        if (a) {
            func(a);
        }
    }
    if (m_cueNoteChord) {
        m_cueNoteChord->scanElements(func);
    }
}

void Ornament::setTrack(track_idx_t t)
{
    // Keeps the auxiliary notes and the cue chord on the ornament's track before the base sets its
    // own.
    for (Note* n : m_notesAboveAndBelow) {
        if (n) {
            n->setTrack(t);
        }
    }
    if (m_cueNoteChord) {
        m_cueNoteChord->setTrack(t);
    }
    Articulation::setTrack(t);
}

void Ornament::remove(EngravingItem* e)
{
    // Only the ornament's own accidentals are handled: the slot is cleared so a later update can
    // clone a new one. Any other element is ignored.
    for (Accidental*& a : m_accidentalsAboveAndBelow) {
        if (a && a == e) {
            a = nullptr;
            e->removed();
            return;
        }
    }
}

PropertyValue Ornament::getProperty(Pid id) const
{
    switch (id) {
    case Pid::INTERVAL_ABOVE: return PropertyValue::fromValue(m_intervalAbove);
    case Pid::INTERVAL_BELOW: return PropertyValue::fromValue(m_intervalBelow);
    case Pid::ORNAMENT_SHOW_ACCIDENTAL: return PropertyValue::fromValue(m_showAccidental);
    case Pid::ORNAMENT_SHOW_CUE_NOTE: return PropertyValue::fromValue(m_showCueNote);
    case Pid::START_ON_UPPER_NOTE: return m_startOnUpperNote;
    default:
        return Articulation::getProperty(id);
    }
}

bool Ornament::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::INTERVAL_ABOVE:
        m_intervalAbove = v.value<OrnamentInterval>();
        break;
    case Pid::INTERVAL_BELOW:
        m_intervalBelow = v.value<OrnamentInterval>();
        break;
    case Pid::ORNAMENT_SHOW_ACCIDENTAL:
        m_showAccidental = v.value<OrnamentShowAccidental>();
        break;
    case Pid::ORNAMENT_SHOW_CUE_NOTE:
        m_showCueNote = v.value<AutoOnOff>();
        break;
    case Pid::START_ON_UPPER_NOTE:
        m_startOnUpperNote = v.value<bool>();
        break;
    default:
        return Articulation::setProperty(id, v);
    }
    // Every change handled here triggers layout; base properties follow the base class's own path.
    triggerLayout();
    return true;
}

PropertyValue Ornament::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::INTERVAL_ABOVE:
    case Pid::INTERVAL_BELOW:
        return PropertyValue::fromValue(OrnamentInterval());
    case Pid::ORNAMENT_SHOW_ACCIDENTAL: return PropertyValue::fromValue(OrnamentShowAccidental::DEFAULT);
    case Pid::ORNAMENT_SHOW_CUE_NOTE: return PropertyValue::fromValue(AutoOnOff::AUTO);
    case Pid::START_ON_UPPER_NOTE: return false;
    // The anchor is kept as an int, and its style value comes from getPropertyStyle below.
    case Pid::ARTICULATION_ANCHOR: return int(ArticulationAnchor::AUTO);
    default:
        return Articulation::propertyDefault(id);
    }
}

Sid Ornament::getPropertyStyle(Pid id) const
{
    if (id == Pid::ARTICULATION_ANCHOR) {
        return Sid::articulationAnchorDefault;
    }
    return Articulation::getPropertyStyle(id);
}
