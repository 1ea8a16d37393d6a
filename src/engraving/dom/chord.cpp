/*
 * Implements a chord and the group type that lays out its grace notes: what the chord owns,
 * queries on its notes, grace notes, tremolos, stems, properties, navigation, drops and
 * articulation merging. Every child passes through add() and remove(), which sort it by element
 * type into its own field or list. The copy constructor rebuilds a chord through add() as well,
 * and the destructor deletes what the chord holds. m_notes runs from the lowest pitch up on
 * standard staves and from the highest string number down on tablature, and upNote(), downNote(),
 * navigation and slash editing all rely on that order. The grace views m_graceNotesBefore and
 * m_graceNotesAfter are refilled from m_graceNotes on every query. A two-chord tremolo is shared
 * by two chords, and each setter updates the partner and stops the echo by storing the pointer
 * before calling it.
 */
#include "chord.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "global/log.h"

#include "arpeggio.h"
#include "accidental.h"
#include "articulation.h"
#include "beam.h"
#include "chordline.h"
#include "drumset.h"
#include "editdata.h"
#include "factory.h"
#include "guitarbend.h"
#include "hook.h"
#include "instrument.h"
#include "ledgerline.h"
#include "measure.h"
#include "navigate.h"
#include "notedot.h"
#include "ornament.h"
#include "spanner.h"
#include "system.h"
#include "note.h"
#include "parenthesis.h"
#include "part.h"
#include "rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "score.h"
#include "segment.h"
#include "select.h"
#include "selectionfilter.h"
#include "spannersegment.h"
#include "staff.h"
#include "stafftype.h"
#include "stem.h"
#include "stemslash.h"
#include "stringdata.h"
#include "tie.h"
#include "tremolosinglechord.h"
#include "tremolotwochord.h"
#include "trill.h"
#include "utils.h"
#include "engraving/editing/editchord.h"
#include "engraving/editing/link.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
// Turns NaN and infinities into 0, so a bad layout value never reaches a stored position or shape
// offset.
double chordFiniteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

//! The string as drawn: counted from the top line, upside-down tablature reversed.
int chordVisualString(const StaffType* st, int physString)
{
    // Example: on a 6-line upside-down staff, physical string 0 is drawn as visual string 5 and
    // string 5 as 0; a null staff type keeps the physical number.
    if (st && st->upsideDown()) {
        return st->lines() - 1 - physString;
    }
    return physString;
}
}

// ---------------------------------------------------------------------------------------------
// GraceNotesGroup

GraceNotesGroup::GraceNotesGroup(Chord* c)
    : EngravingItem(ElementType::GRACE_NOTES_GROUP, c), m_parent(c)
{
}

// Copies only the chord pointers, so both groups list the same grace chords and the same appended
// segment; no grace chord is duplicated.
GraceNotesGroup::GraceNotesGroup(const GraceNotesGroup& other)
    : std::vector<Chord*>(other), EngravingItem(other), m_parent(other.m_parent),
    m_appendedSegment(other.m_appendedSegment)
{
}

GraceNotesGroup* GraceNotesGroup::clone() const
{
    return new GraceNotesGroup(*this);
}

// The group's position is stored as given, but each chord is moved by x and y from where it
// already is. Example: a chord at (2, 0) after setPos(1, 0) sits at (3, 0), and the same call
// again puts it at (4, 0).
void GraceNotesGroup::setPos(double x, double y)
{
    x = chordFiniteOr0(x);
    y = chordFiniteOr0(y);
    mutldata()->setPos(x, y);
    for (Chord* c : *this) {
        const orva::PointF p = c->ldata()->pos();
        c->mutldata()->setPos(chordFiniteOr0(p.x() + x), chordFiniteOr0(p.y() + y));
    }
}

// Each grace chord's shape is moved by its position plus staff offset and added to the segment
// shape of its own staff. A cross-staff chord is also added to the staff it is moved to, for
// example own staff 1 with staffMove -1 also adds to staff 0. Any index past the segment's shape
// list is skipped.
void GraceNotesGroup::addToShape()
{
    // Layout attaches the group to a segment first; before that there is nowhere to add to.
    if (!m_appendedSegment) {
        return;
    }
    std::vector<Shape>& shapes = m_appendedSegment->shapes();
    for (const Chord* c : *this) {
        const orva::PointF off = c->pos() + c->staffOffset();
        Shape sh = c->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
        sh.translate(orva::PointF(chordFiniteOr0(off.x()), chordFiniteOr0(off.y())));
        const staff_idx_t own = c->staffIdx();
        if (own < shapes.size()) {
            shapes[own].add(sh);
        }
        if (c->staffMove() != 0) {
            const staff_idx_t moved = static_cast<staff_idx_t>(static_cast<int>(own) + c->staffMove());
            if (moved < shapes.size()) {
                shapes[moved].add(sh);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Chord: construction and copies

Chord::Chord(Segment* parent)
    : ChordRest(ElementType::CHORD, parent)
{
}

// With link set and a score present, the chord and each cloned child are linked to their source
// through undoable Link commands. Notes and grace chords go through add(), so they are sorted and
// registered as if inserted one by one.
Chord::Chord(const Chord& other, bool link)
    : ChordRest(other, link)
{
    if (link && score()) {
        score()->undo(new Link(this, const_cast<Chord*>(&other)));
    }
    // Each note is copied and inserted by insertNote(), which keeps m_notes in pitch or string
    // order whatever order the source held.
    for (const Note* n : other.m_notes) {
        add(Factory::copyNote(*n, link));
    }
    for (const Chord* g : other.m_graceNotes) {
        Chord* gc = new Chord(*g, link);
        // The index equals the number of grace chords added so far, so add() appends each one and
        // the source order is kept: 0, 1, 2 and so on.
        gc->setGraceIndex(m_graceNotes.size());
        add(gc);
    }
    for (Articulation* a : other.m_articulations) {
        Articulation* na = a->clone();
        if (link && score()) {
            score()->undo(new Link(na, a));
        }
        na->setParent(this);
        na->setTrack(track());
        // Copies keep the source order; only add() sorts.
        m_articulations.push_back(na);
    }
    // The plain state is copied only after the notes and grace chords were added.
    m_spanArpeggio = other.m_spanArpeggio;
    m_graceIndex = other.m_graceIndex;
    m_showStemSlash = other.m_showStemSlash;
    m_stemDirection = other.m_stemDirection;
    m_noteType = other.m_noteType;
    m_noStem = other.m_noStem;
    m_playEventType = other.m_playEventType;
    m_combineVoice = other.m_combineVoice;

    // Stem, hook and stem slash are copied without any link, unlike the arpeggio and the tremolos
    // below.
    if (other.m_stem) {
        add(Factory::copyStem(*other.m_stem));
    }
    if (other.m_hook) {
        add(other.m_hook->clone());
    }
    if (other.m_stemSlash) {
        add(Factory::copyStemSlash(*other.m_stemSlash));
    }
    if (other.m_arpeggio) {
        Arpeggio* a = other.m_arpeggio->clone();
        if (link && score()) {
            score()->undo(new Link(a, other.m_arpeggio));
        }
        add(a);
    }
    // A single-chord tremolo takes precedence; only when there is none is a two-chord tremolo
    // considered.
    if (other.m_tremoloSingleChord) {
        TremoloSingleChord* t = Factory::copyTremoloSingleChord(*other.m_tremoloSingleChord);
        if (link && score()) {
            score()->undo(new Link(t, other.m_tremoloSingleChord));
        }
        add(t);
    } else if (other.m_tremoloTwoChord && other.m_tremoloTwoChord->chord1() == &other) {
        // The pair is copied from its first chord; whoever copies the second chord joins it.
        TremoloTwoChord* t = Factory::copyTremoloTwoChord(*other.m_tremoloTwoChord);
        if (link && score()) {
            score()->undo(new Link(t, other.m_tremoloTwoChord));
        }
        // The copy starts out as a half pair, with this chord as first chord and no second chord.
        t->setChord1(this);
        t->setChord2(nullptr);
        add(t);
    }
    for (EngravingItem* e : other.el()) {
        if (e->type() == ElementType::CHORDLINE) {
            const ChordLine* src = static_cast<ChordLine*>(e);
            ChordLine* cl = Factory::copyChordLine(*src);
            add(cl);
            // The copy belongs to this chord's note of the same pitch, never to the source's.
            if (src->note()) {
                // findNote() returns the first note of that pitch, so with unisons the line goes
                // to the lowest of them in m_notes; with no such pitch the line is left with a
                // null note.
                cl->setNote(findNote(src->note()->pitch()));
            }
            if (link && score()) {
                score()->undo(new Link(cl, e));
            }
        }
    }
    for (EngravingItem* e : other.el()) {
        if (e->type() == ElementType::CHORD_BRACKET) {
            // An unlinked copy gets its own bracket: a link to the source's would tie two
            // unrelated chords together.
            EngravingItem* b = (link && score()) ? e->linkedClone() : e->clone();
            add(b);
        }
    }
    // Each parenthesis group is rebuilt with cloned parentheses and this chord's notes found by
    // pitch. A source note whose pitch this chord lacks is dropped from the group, and each unison
    // maps to the first note of that pitch.
    for (const NoteParenthesisInfo* info : other.m_noteParenthesisInfos) {
        Parenthesis* left = nullptr;
        Parenthesis* right = nullptr;
        if (info->leftParen) {
            left = info->leftParen->clone();
            left->setParent(this);
            // Generated parentheses are cloned but never linked, so only those the user placed
            // follow their source.
            if (link && score() && !info->leftParen->generated()) {
                score()->undo(new Link(left, info->leftParen));
            }
        }
        if (info->rightParen) {
            right = info->rightParen->clone();
            right->setParent(this);
            if (link && score() && !info->rightParen->generated()) {
                score()->undo(new Link(right, info->rightParen));
            }
        }
        std::vector<Note*> mappedNotes;
        for (const Note* n : info->notes) {
            if (Note* mapped = findNote(n->pitch())) {
                mappedNotes.push_back(mapped);
            }
        }
        // The constructor sorts the mapped notes, so their order need not match the source
        // group's.
        m_noteParenthesisInfos.push_back(new NoteParenthesisInfo(left, right, std::move(mappedNotes)));
    }
}

// The chord deletes what it owns here: articulations, the single-chord tremolo if parented here,
// arpeggio, stem slash, stem, hook, ledger lines, grace chords, notes and parenthesis groups with
// both parentheses. A two-chord tremolo is only detached and never deleted here.
Chord::~Chord()
{
    // A grace chord deleted while its main chord still lists it takes itself out.
    if (EngravingObject* p = parent(); p && p->isChord()) {
        Chord* main = static_cast<Chord*>(p);
        std::erase(main->m_graceNotes, this);
        std::erase(main->m_graceNotesBefore, this);
        std::erase(main->m_graceNotesAfter, this);
    }
    for (Articulation* a : m_articulations) {
        delete a;
    }
    m_articulations.clear();
    if (m_tremoloTwoChord) {
        // The tremolo may outlive this chord (its partner still holds it): it must not point here.
        if (m_tremoloTwoChord->chord1() == this) {
            m_tremoloTwoChord->setChord1(nullptr);
        }
        if (m_tremoloTwoChord->chord2() == this) {
            m_tremoloTwoChord->setChord2(nullptr);
        }
        // Only the pointer is dropped; the tremolo itself stays for its partner or for its other
        // owner.
        m_tremoloTwoChord = nullptr;
    }
    if (m_tremoloSingleChord && m_tremoloSingleChord->explicitParent() == this) {
        // A tremolo still parented here has no other owner left; cleared first so that its
        // destructor does not call back into this chord.
        TremoloSingleChord* t = m_tremoloSingleChord;
        m_tremoloSingleChord = nullptr;
        delete t;
    }
    // Cleared as well when the tremolo was parented elsewhere, so nothing is left pointing at it.
    m_tremoloSingleChord = nullptr;
    delete m_arpeggio;
    m_arpeggio = nullptr;
    delete m_stemSlash;
    m_stemSlash = nullptr;
    delete m_stem;
    m_stem = nullptr;
    delete m_hook;
    m_hook = nullptr;
    for (LedgerLine* l : m_ledgerLines) {
        delete l;
    }
    m_ledgerLines.clear();
    // The views only list chords of m_graceNotes; emptied now so that nothing in them outlives the
    // grace chords deleted below.
    m_graceNotesBefore.clear();
    m_graceNotesAfter.clear();
    // Taken out first: a deleted child takes itself out of the list it is still in.
    std::vector<Chord*> graces;
    graces.swap(m_graceNotes);
    for (Chord* g : graces) {
        delete g;
    }
    std::vector<Note*> notes;
    notes.swap(m_notes);
    for (Note* n : notes) {
        delete n;
    }
    // Each group owns its two parentheses, and either may be null.
    for (NoteParenthesisInfo* info : m_noteParenthesisInfos) {
        delete info->leftParen;
        delete info->rightParen;
        delete info;
    }
    m_noteParenthesisInfos.clear();
}

Chord* Chord::clone() const
{
    // Unlinked copy: no Link commands, and chord brackets are cloned rather than linked.
    return new Chord(*this, false);
}

EngravingItem* Chord::linkedClone()
{
    // Linked copy: the chord and its children are tied to this one through Link commands on the
    // score's undo stack.
    return new Chord(*this, true);
}

// ---------------------------------------------------------------------------------------------
// Children

void Chord::insertNote(Note* note)
{
    const Staff* st = staff();
    // The staff type at the chord's tick decides, so the same chord can be ordered differently
    // after a staff type change.
    if (st && st->isTabStaff(tick())) {
        auto it = std::find_if(m_notes.begin(), m_notes.end(), [note](const Note* n) {
            return n->string() < note->string();
        });
        m_notes.insert(it, note);
        return;
    }
    auto it = std::find_if(m_notes.begin(), m_notes.end(), [note](const Note* n) {
        return n->pitch() >= note->pitch();
    });
    // Among unisons a note goes after those whose line is not below its own, so equal
    // notes keep the order they came in.
    while (it != m_notes.end() && (*it)->pitch() == note->pitch() && note->line() >= (*it)->line()) {
        ++it;
    }
    m_notes.insert(it, note);
}

// Example: notes on strings [1, 3, 2] become [3, 2, 1]; notes on the same string keep their
// relative order because the sort is stable.
void Chord::restoreStringOrder()
{
    // A score read back adds its notes one by one in this order; any other would change
    // with every save.
    std::stable_sort(m_notes.begin(), m_notes.end(), [](const Note* a, const Note* b) {
        return a->string() > b->string();
    });
}

// The item is parented to this chord and given its track before being filed by type. Types handled
// here end with e->added(); a ledger line is refused without it, and other types go to
// ChordRest::add() and return without it here.
void Chord::add(EngravingItem* e)
{
    if (!e) {
        return;
    }
    if (e->explicitParent() != this) {
        e->setParent(this);
    }
    e->setTrack(track());
    switch (e->type()) {
    case ElementType::STEM_SLASH:
        m_stemSlash = static_cast<StemSlash*>(e);
        break;
    case ElementType::ARPEGGIO:
        m_arpeggio = static_cast<Arpeggio*>(e);
        break;
    case ElementType::STEM:
        m_stem = static_cast<Stem*>(e);
        break;
    case ElementType::HOOK:
        m_hook = static_cast<Hook*>(e);
        break;
    case ElementType::CHORD_BRACKET:
    case ElementType::CHORDLINE:
        el().push_back(e);
        break;
    case ElementType::LEDGER_LINE:
        // Ledger lines are only made by resizeLedgerLinesTo(); one coming through add() is refused
        // after the assertion.
        ON_ASSERT_FAILED(!"Chord::add ledgerline") {}
        return;
    case ElementType::NOTE: {
        Note* note = static_cast<Note*>(e);
        insertNote(note);
        note->connectTiedNotes();
        // A visible note outside the first voice marks the measure's staff as having voices;
        // remove() has the measure recheck this.
        if (voice() != 0 && e->visible()) {
            if (Measure* m = measure()) {
                m->setHasVoices(staffIdx(), true);
            }
        }
        if (score()) {
            score()->setPlaylistDirty();
        }
        break;
    }
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING: {
        Articulation* a = static_cast<Articulation*>(e);
        if (a->layoutCloseToNote()) {
            // Marks drawn next to the head come first so that layout stacks them innermost:
            // staccatos at the very front, other close marks after those already there.
            auto it = m_articulations.begin();
            if (!a->hasCategory(ArticulationCategory::STACCATO)) {
                while (it != m_articulations.end() && (*it)->layoutCloseToNote()) {
                    ++it;
                }
            }
            m_articulations.insert(it, a);
        } else {
            m_articulations.push_back(a);
        }
        break;
    }
    case ElementType::GLISSANDO:
        // A glissando is not stored here; the chord only notes that a line ends on it.
        m_endsNoteAnchoredLine = true;
        break;
    case ElementType::CHORD: {
        Chord* g = static_cast<Chord*>(e);
        g->setFlag(ElementFlag::MOVABLE, true);
        // An index from a file may run past the list; it cannot write out of bounds.
        const size_t idx = std::min(g->graceIndex(), m_graceNotes.size());
        if (idx != g->graceIndex()) {
            LOGD("Chord::add: grace index %zu clamped to %zu", g->graceIndex(), idx);
            g->setGraceIndex(idx);
        }
        m_graceNotes.insert(m_graceNotes.begin() + static_cast<std::ptrdiff_t>(idx), g);
        break;
    }
    case ElementType::TREMOLO_TWOCHORD:
        // Goes through the setter with its logic on, so the written duration of this chord and of
        // the partner may change.
        setTremoloTwoChord(static_cast<TremoloTwoChord*>(e), true);
        break;
    case ElementType::TREMOLO_SINGLECHORD:
        setTremoloSingleChord(static_cast<TremoloSingleChord*>(e));
        break;
    default:
        ChordRest::add(e);
        return;
    }
    e->added();
}

// Mirrors add(): the field or list entry for the item's type is cleared, and the item is not
// deleted. Types handled here end with e->removed(); other types go to ChordRest::remove() and
// return without it here.
void Chord::remove(EngravingItem* e)
{
    if (!e) {
        return;
    }
    switch (e->type()) {
    case ElementType::STEM_SLASH:
        if (e->selected() && score()) {
            score()->deselect(e);
        }
        m_stemSlash = nullptr;
        break;
    case ElementType::ARPEGGIO:
        // A span arpeggio equal to the removed one is cleared too, so no field keeps pointing at
        // it.
        if (m_spanArpeggio == e) {
            m_spanArpeggio = nullptr;
        }
        m_arpeggio = nullptr;
        break;
    case ElementType::CHORD_BRACKET:
    case ElementType::CHORDLINE:
        el().remove(e);
        break;
    case ElementType::STEM:
        m_stem = nullptr;
        break;
    case ElementType::HOOK:
        m_hook = nullptr;
        break;
    case ElementType::NOTE: {
        Note* note = static_cast<Note*>(e);
        auto it = std::find(m_notes.begin(), m_notes.end(), note);
        if (it != m_notes.end()) {
            m_notes.erase(it);
            // The note is cut from its ties and its own spanner lists are emptied before its
            // parenthesis groups are updated.
            note->disconnectTiedNotes();
            note->spannerFor().clear();
            note->spannerBack().clear();
            removeParenthesesOfRemovedNote(note);
        } else {
            // Even when the note is not listed, the measure check, the playlist flag and removed()
            // below still run.
            LOGD("Chord::remove() note %p not found!", static_cast<void*>(e));
        }
        if (voice() != 0 && e->visible()) {
            if (Measure* m = measure()) {
                m->checkMultiVoices(staffIdx());
            }
        }
        if (score()) {
            score()->setPlaylistDirty();
        }
        break;
    }
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING:
        // std::erase reports how many entries it took out; 0 means the mark was not on this chord.
        if (std::erase(m_articulations, static_cast<Articulation*>(e)) == 0) {
            LOGD("Chord::remove(): articulation not found");
        }
        break;
    case ElementType::GLISSANDO:
        m_endsNoteAnchoredLine = false;
        break;
    case ElementType::CHORD: {
        Chord* g = static_cast<Chord*>(e);
        auto it = std::find(m_graceNotes.begin(), m_graceNotes.end(), g);
        ON_ASSERT_FAILED(it != m_graceNotes.end()) {
            return;
        }
        // Undo puts it back where it was.
        g->setGraceIndex(size_t(it - m_graceNotes.begin()));
        m_graceNotes.erase(it);
        break;
    }
    case ElementType::TREMOLO_TWOCHORD:
        // Clearing through the setter also restores the written duration of this chord and of its
        // partner.
        setTremoloTwoChord(nullptr, true);
        break;
    case ElementType::TREMOLO_SINGLECHORD:
        setTremoloSingleChord(nullptr);
        break;
    default:
        ChordRest::remove(e);
        return;
    }
    e->removed();
}

// Only the first chord line in el() is returned, even if several are present.
ChordLine* Chord::chordLine() const
{
    for (EngravingItem* e : el()) {
        if (e->type() == ElementType::CHORDLINE) {
            return static_cast<ChordLine*>(e);
        }
    }
    return nullptr;
}

// Returns the first group whose notes include n, or null when no group does.
NoteParenthesisInfo* Chord::findNoteParenthesisInfo(const Note* n) const
{
    for (NoteParenthesisInfo* info : m_noteParenthesisInfos) {
        if (std::find(info->notes.begin(), info->notes.end(), n) != info->notes.end()) {
            return info;
        }
    }
    return nullptr;
}

// Matches a group by either of its two parentheses; a null parenthesis matches nothing.
NoteParenthesisInfo* Chord::findNoteParenthesisInfo(const Parenthesis* p) const
{
    if (!p) {
        return nullptr;
    }
    for (NoteParenthesisInfo* info : m_noteParenthesisInfos) {
        if (info->leftParen == p || info->rightParen == p) {
            return info;
        }
    }
    return nullptr;
}

// Does nothing when p belongs to no group of this chord.
void Chord::addNoteToParenthesisInfo(Note* n, const Parenthesis* p)
{
    if (NoteParenthesisInfo* info = findNoteParenthesisInfo(p)) {
        info->insertNote(n);
    }
}

// Without a score the note is taken straight out of every group, which leaves any emptied group
// and its parentheses in place. With a score the work goes through an undoable edit.
void Chord::removeParenthesesOfRemovedNote(Note* note)
{
    if (m_noteParenthesisInfos.empty()) {
        return;
    }
    if (!score()) {
        for (NoteParenthesisInfo* info : m_noteParenthesisInfos) {
            info->removeNote(note);
        }
        return;
    }
    // Replaying history, the recorded commands take the note out of its group again (and undo
    // puts it back): pushing more here would act twice on the same group.
    const UndoStack* stack = score()->undoStack();
    if (stack && stack->isReplaying()) {
        return;
    }
    // A group left without notes goes with both parentheses; the others keep theirs.
    EditChord::removeChordParentheses(this, { note }, true, false);
}

// Does nothing when p belongs to no group of this chord.
void Chord::removeNoteFromParenthesisInfo(const Note* n, const Parenthesis* p)
{
    if (NoteParenthesisInfo* info = findNoteParenthesisInfo(p)) {
        info->removeNote(n);
    }
}

// The enclosed notes are sorted with noteIsBefore, and the stable sort keeps equal notes in the
// order given. insertNote() relies on this order.
NoteParenthesisInfo::NoteParenthesisInfo(Parenthesis* left, Parenthesis* right, std::vector<Note*> enclosed)
    : leftParen(left), rightParen(right), notes(std::move(enclosed))
{
    std::stable_sort(notes.begin(), notes.end(), [](const Note* a, const Note* b) { return noteIsBefore(a, b); });
}

// upper_bound places the note after any notes equal to it under noteIsBefore, so the list stays
// sorted; a null note is ignored.
void NoteParenthesisInfo::insertNote(Note* n)
{
    if (!n) {
        return;
    }
    const auto at = std::upper_bound(notes.begin(), notes.end(), n,
                                     [](const Note* a, const Note* b) { return noteIsBefore(a, b); });
    notes.insert(at, n);
}

void NoteParenthesisInfo::removeNote(const Note* n)
{
    // Every occurrence of n is taken out; a note not in the group changes nothing.
    std::erase(notes, n);
}

// The chord takes over the group: the destructor deletes it with both parentheses. Both
// parentheses are reparented here and given this chord's track.
void Chord::addNoteParenthesisInfo(NoteParenthesisInfo* info)
{
    if (!info) {
        return;
    }
    for (Parenthesis* p : { info->leftParen, info->rightParen }) {
        if (p) {
            p->setParent(this);
            p->setTrack(track());
        }
    }
    m_noteParenthesisInfos.push_back(info);
}

// Chord parentheses edits: giving a group up again
bool Chord::removeNoteParenthesisInfo(NoteParenthesisInfo* info)
{
    auto it = std::find(m_noteParenthesisInfos.begin(), m_noteParenthesisInfos.end(), info);
    if (it == m_noteParenthesisInfos.end()) {
        return false;
    }
    m_noteParenthesisInfos.erase(it);
    return true;
}

// Unlike remove(), the items taken off here are also deleted. Grace chords are moved out of
// m_graceNotes before deletion, so their destructors find nothing to erase there.
void Chord::removeMarkings(bool keepTremolo)
{
    // The chord is a fresh copy about to be reused: what it sheds has no other owner and goes.
    if (!keepTremolo) {
        if (TremoloSingleChord* t = m_tremoloSingleChord) {
            remove(t);
            delete t;
        }
        // When keepTremolo is false both tremolo kinds are checked, though after the setters only
        // one of them can be set at a time.
        if (TremoloTwoChord* t = m_tremoloTwoChord) {
            remove(t);
            delete t;
        }
    }
    if (Arpeggio* a = m_arpeggio) {
        remove(a);
        delete a;
    }
    m_spanArpeggio = nullptr;
    std::vector<Chord*> graces;
    graces.swap(m_graceNotes);
    for (Chord* g : graces) {
        delete g;
    }
    m_graceNotesBefore.clear();
    m_graceNotesAfter.clear();
    // Articulations are deleted without remove(), so they get no removed() call; the list is
    // cleared right after.
    for (Articulation* a : m_articulations) {
        delete a;
    }
    m_articulations.clear();
    for (Note* n : m_notes) {
        // The note's children are copied first because Note::remove() changes the list being
        // walked. An item that is still listed after remove() is not deleted.
        const std::vector<EngravingItem*> items(n->el().begin(), n->el().end());
        for (EngravingItem* e : items) {
            n->remove(e);
            if (std::find(n->el().begin(), n->el().end(), e) == n->el().end()) {
                delete e;
            }
        }
    }
    ChordRest::removeMarkings(keepTremolo);
}

// ---------------------------------------------------------------------------------------------
// Context and siblings

Measure* Chord::measure() const
{
    for (EngravingObject* p = explicitParent(); p; p = p->explicitParent()) {
        if (p->isMeasure()) {
            return static_cast<Measure*>(p);
        }
    }
    return nullptr;
}

// Same walk as measure(), stopping at the first segment; null for a detached chord.
Segment* Chord::segment() const
{
    for (EngravingObject* p = explicitParent(); p; p = p->explicitParent()) {
        if (p->isSegment()) {
            return static_cast<Segment*>(p);
        }
    }
    return nullptr;
}

// Visits hook, stem, stem slash, arpeggio, the tremolos, ledger lines when asked, articulations,
// notes and grace chords. Chord lines and brackets in el() and the parenthesis groups are not
// visited here.
void Chord::processSiblings(const std::function<void(EngravingItem*)>& func, bool includeTemporarySiblings)
{
    if (m_hook) {
        func(m_hook);
    }
    if (m_stem) {
        func(m_stem);
    }
    if (m_stemSlash) {
        func(m_stemSlash);
    }
    if (m_arpeggio) {
        func(m_arpeggio);
    }
    if (m_tremoloTwoChord) {
        func(m_tremoloTwoChord);
    }
    if (m_tremoloSingleChord) {
        func(m_tremoloSingleChord);
    }
    if (includeTemporarySiblings) {
        for (LedgerLine* l : m_ledgerLines) {
            func(l);
        }
    }
    for (Articulation* a : m_articulations) {
        func(a);
    }
    for (Note* n : m_notes) {
        func(n);
    }
    for (Chord* g : m_graceNotes) {
        func(g);
    }
}

// ChordRest's siblings first, then this chord's own with ledger lines included. Each grace chord
// receives setTrack() itself and so passes the track on to its own children.
void Chord::setTrack(track_idx_t val)
{
    EngravingItem::setTrack(val);
    ChordRest::processSiblings([val](EngravingItem* e) { e->setTrack(val); });
    processSiblings([val](EngravingItem* e) { e->setTrack(val); }, true);
}

// Same pattern as setTrack(): every sibling, ledger lines included, moves to the new score.
void Chord::setScore(Score* s)
{
    EngravingItem::setScore(s);
    ChordRest::processSiblings([s](EngravingItem* e) { e->setScore(s); });
    processSiblings([s](EngravingItem* e) { e->setScore(s); }, true);
}

// Articulations, notes, grace chords, el() items and parentheses are asked to scan their own
// children, while stem, hook, slash, arpeggio, tremolos and ledger lines are passed to func
// directly. ChordRest's items are scanned last.
void Chord::scanElements(std::function<void(EngravingItem*)> func)
{
    for (Articulation* a : m_articulations) {
        a->scanElements(func);
    }
    if (m_hook) {
        func(m_hook);
    }
    if (m_stem) {
        func(m_stem);
    }
    if (m_stemSlash) {
        func(m_stemSlash);
    }
    if (m_arpeggio) {
        func(m_arpeggio);
    }
    // A pair's tremolo is visited once, not again from its second chord.
    if (m_tremoloTwoChord && tremoloChordType() != TremoloChordType::TremoloSecondChord) {
        func(m_tremoloTwoChord);
    }
    if (m_tremoloSingleChord) {
        func(m_tremoloSingleChord);
    }
    // Ledger lines are reported only when the staff shows them at this tick, or when the chord has
    // no staff.
    if (!m_ledgerLines.empty()) {
        const Staff* st = staff();
        if (!st || st->showLedgerLines(tick())) {
            for (LedgerLine* l : m_ledgerLines) {
                func(l);
            }
        }
    }
    for (Note* n : m_notes) {
        n->scanElements(func);
    }
    for (Chord* g : m_graceNotes) {
        g->scanElements(func);
    }
    for (EngravingItem* e : el()) {
        e->scanElements(func);
    }
    for (NoteParenthesisInfo* info : m_noteParenthesisInfos) {
        if (info->leftParen) {
            info->leftParen->scanElements(func);
        }
        if (info->rightParen) {
            info->rightParen->scanElements(func);
        }
    }
    ChordRest::scanElements(func);
}

// Notes, grace chords, articulations and the stem parts are rescaled to the new spatium. A
// single-chord tremolo takes precedence in the else-if, and a shared tremolo is rescaled only from
// its first chord so that it is scaled once.
void Chord::localSpatiumChanged(double oldValue, double newValue)
{
    ChordRest::localSpatiumChanged(oldValue, newValue);
    for (Chord* g : m_graceNotes) {
        g->localSpatiumChanged(oldValue, newValue);
    }
    for (EngravingItem* e : { static_cast<EngravingItem*>(m_hook), static_cast<EngravingItem*>(m_stem), static_cast<EngravingItem*>(m_stemSlash),
                              static_cast<EngravingItem*>(m_arpeggio) }) {
        if (e) {
            e->localSpatiumChanged(oldValue, newValue);
        }
    }
    if (m_tremoloSingleChord) {
        m_tremoloSingleChord->localSpatiumChanged(oldValue, newValue);
    } else if (m_tremoloTwoChord && tremoloChordType() != TremoloChordType::TremoloSecondChord) {
        m_tremoloTwoChord->localSpatiumChanged(oldValue, newValue);
    }
    for (Articulation* a : m_articulations) {
        a->localSpatiumChanged(oldValue, newValue);
    }
    for (Note* n : m_notes) {
        n->localSpatiumChanged(oldValue, newValue);
    }
}

// Notes, grace chords, articulations, the arpeggio, a single-chord tremolo and chord lines are
// unlinked along with the chord. Stem, hook, stem slash, brackets and a two-chord tremolo are not
// touched here.
void Chord::undoUnlink()
{
    ChordRest::undoUnlink();
    for (Note* n : m_notes) {
        n->undoUnlink();
    }
    for (Chord* g : m_graceNotes) {
        g->undoUnlink();
    }
    for (Articulation* a : m_articulations) {
        a->undoUnlink();
    }
    if (m_arpeggio) {
        m_arpeggio->undoUnlink();
    }
    if (m_tremoloSingleChord) {
        m_tremoloSingleChord->undoUnlink();
    }
    for (EngravingItem* e : el()) {
        if (e->type() == ElementType::CHORDLINE) {
            e->undoUnlink();
        }
    }
}

// Each note's colour changes through an undoable property change, so undoing brings back the
// notes' colours as well.
void Chord::setColor(const orva::Color& c)
{
    ChordRest::setColor(c);
    for (Note* n : m_notes) {
        n->undoChangeProperty(Pid::COLOR, PropertyValue::fromValue(c));
    }
}

// ---------------------------------------------------------------------------------------------
// Note queries

Note* Chord::upNote() const
{
    if (m_notes.empty()) {
        return nullptr;
    }
    Note* result = m_notes.back();
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (!type) {
        return result;
    }
    if (type->isTabStaff()) {
        // Starts one past the last line, so a note on any drawn string wins; if every fret is
        // hidden the back note is kept.
        int best = type->lines();
        for (Note* n : m_notes) {
            if (n->shouldHideFret()) {
                continue;
            }
            const int v = chordVisualString(type, n->string());
            if (v < type->lines() && v < best) {
                best = v;
                result = n;
            }
        }
    } else if (type->isDrumStaff()) {
        for (Note* n : m_notes) {
            if (n->line() < result->line()) {
                result = n;
            }
        }
    }
    return result;
}

// Mirrors upNote(): the front note by default, the largest visual string on tablature and the
// largest line on drums.
Note* Chord::downNote() const
{
    if (m_notes.empty()) {
        return nullptr;
    }
    Note* result = m_notes.front();
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (!type) {
        return result;
    }
    if (type->isTabStaff()) {
        // Starting at 0, a note wins only when its visual string is above 0, so with every note on
        // the top string the front note is kept.
        int best = 0;
        for (Note* n : m_notes) {
            if (n->shouldHideFret()) {
                continue;
            }
            const int v = chordVisualString(type, n->string());
            if (v > best) {
                best = v;
                result = n;
            }
        }
    } else if (type->isDrumStaff()) {
        for (Note* n : m_notes) {
            if (n->line() > result->line()) {
                result = n;
            }
        }
    }
    return result;
}

// The smallest visual string of any note, whether or not its fret is hidden. Example: on 6 lines
// with notes on visual strings 2 and 4 the answer is 2; an empty chord gives 5, and a
// non-tablature staff gives 0.
int Chord::upString() const
{
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (!type || !type->isTabStaff()) {
        return 0;
    }
    int best = type->lines() - 1;
    for (const Note* n : m_notes) {
        best = std::min(best, chordVisualString(type, n->string()));
    }
    return best;
}

// Off tablature this is the staff's last line index, for example 4 on five lines, or 0 without a
// staff type. On tablature it is the largest visual string, and 0 for an empty chord.
int Chord::downString() const
{
    const Staff* st = staff();
    if (!st) {
        return 0;
    }
    const StaffType* type = st->staffTypeForElement(this);
    if (!type || !type->isTabStaff()) {
        return type ? type->lines() - 1 : 0;
    }
    int best = 0;
    for (const Note* n : m_notes) {
        best = std::max(best, chordVisualString(type, n->string()));
    }
    return best;
}

int Chord::upLine() const
{
    if (onTabStaff()) {
        return upString() * 2;
    }
    const Note* n = upNote();
    return n ? n->line() : 0;
}

int Chord::downLine() const
{
    if (onTabStaff()) {
        return downString() * 2;
    }
    const Note* n = downNote();
    return n ? n->line() : 0;
}

std::vector<int> Chord::noteDistances() const
{
    std::vector<int> d;
    d.reserve(m_notes.size());
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    const int middle = type ? type->middleLine() : 4;
    const bool tab = type && type->isTabStaff();
    for (const Note* n : m_notes) {
        d.push_back((tab ? n->string() : n->line()) - middle);
    }
    return d;
}

// Returns the match after skipping skip earlier ones. Example: pitches [60, 60, 64] give the
// second note for findNote(60, 1) and null for findNote(60, 2).
Note* Chord::findNote(int pitch, int skip) const
{
    for (Note* n : m_notes) {
        if (n->pitch() == pitch) {
            if (skip == 0) {
                return n;
            }
            --skip;
        }
    }
    return nullptr;
}

// Exactly one selected note is returned; none or several give null.
Note* Chord::selectedNote() const
{
    Note* found = nullptr;
    for (Note* n : m_notes) {
        if (n->selected()) {
            if (found) {
                return nullptr;
            }
            found = n;
        }
    }
    return found;
}

// noteIsBefore decides the order; std::sort is not stable, so notes it treats as equal may swap.
void Chord::sortNotes()
{
    std::sort(m_notes.begin(), m_notes.end(), noteIsBefore);
}

// True when every note's tie ends in one and the same chord. An empty chord has no note to fail
// and so answers true.
bool Chord::allNotesTiedToNext() const
{
    const Chord* target = nullptr;
    for (const Note* n : m_notes) {
        const Tie* t = n->tieFor();
        if (!t || !t->endNote() || !t->endNote()->explicitParent()) {
            return false;
        }
        const Chord* c = t->endNote()->chord();
        if (target && c != target) {
            return false;
        }
        target = c;
    }
    return true;
}

// Walks the whole subtree, then asks each grace chord in turn; the first visible item gives false.
bool Chord::allElementsInvisible() const
{
    for (const EngravingItem* o : childrenItems(ChildrenDepth::SUBTREE)) {
        // The grace groups are views, never hidden themselves; grace chords answer below.
        if (o->type() != ElementType::GRACE_NOTES_GROUP && o->type() != ElementType::CHORD && o->visible()) {
            return false;
        }
    }
    for (const Chord* g : m_graceNotes) {
        if (!g->allElementsInvisible()) {
            return false;
        }
    }
    return true;
}

// Returns the neighbouring chord on this track only if it is in the same tuplet, optionally has as
// many notes, and every note here is tied into it. A rest, a missing segment or any untied note
// gives null.
Chord* Chord::nextTiedChord(bool backwards, bool sameSize) const
{
    Segment* seg = segment();
    if (!seg) {
        return nullptr;
    }
    Segment* other = backwards ? seg->prev1(SegmentType::ChordRest) : seg->next1(SegmentType::ChordRest);
    if (!other) {
        return nullptr;
    }
    // The neighbouring segment may hold only other voices: the walk goes on to this track's item.
    ChordRest* cr = other->nextChordRest(track(), backwards);
    if (!cr || !cr->isChord()) {
        return nullptr;
    }
    Chord* next = static_cast<Chord*>(cr);
    if (sameSize && next->notes().size() != m_notes.size()) {
        return nullptr;
    }
    if (next->tuplet() != tuplet()) {
        return nullptr;
    }
    // An empty chord has no note to check, so it gets the neighbour whenever the other conditions
    // hold.
    for (const Note* n : m_notes) {
        const Tie* t = backwards ? n->tieBack() : n->tieFor();
        if (!t) {
            return nullptr;
        }
        const Note* o = backwards ? t->startNote() : t->endNote();
        if (!o || o->explicitParent() != next) {
            return nullptr;
        }
    }
    return next;
}

// Grace chords count as steps and measure-repeat rests are skipped; a rest found gives null rather
// than the chord beyond it.
Chord* Chord::prev() const
{
    ChordRestNavigateOptions options;
    options.skipGrace = false;
    options.skipMeasureRepeatRests = true;
    ChordRest* cr = prevChordRest(this, options);
    return cr && cr->isChord() ? static_cast<Chord*>(cr) : nullptr;
}

Chord* Chord::next() const
{
    ChordRestNavigateOptions options;
    options.skipGrace = false;
    options.skipMeasureRepeatRests = true;
    ChordRest* cr = nextChordRest(this, options);
    return cr && cr->isChord() ? static_cast<Chord*>(cr) : nullptr;
}

// Follows same-size tie chains forward and returns where the last chord ends. Example: a quarter
// at tick 0 tied to a quarter at 1/4 gives 1/2; an untied chord gives its own tick plus actual
// ticks.
Fraction Chord::endTickIncludingTied() const
{
    const Chord* c = this;
    // Bounded: a cycle of ties from a bad file must not loop forever.
    for (size_t guard = 0; guard < 100000; ++guard) {
        const Chord* n = c->nextTiedChord(false, true);
        if (!n || n == this) {
            break;
        }
        c = n;
    }
    return c->tick() + c->actualTicks();
}

// The top note's position within the chord plus its user offset, or 0 for an empty chord.
double Chord::upPos() const
{
    const Note* n = upNote();
    return n ? chordFiniteOr0(n->ldata()->pos().y() + n->offset().y()) : 0.0;
}

double Chord::downPos() const
{
    const Note* n = downNote();
    return n ? chordFiniteOr0(n->ldata()->pos().y() + n->offset().y()) : 0.0;
}

// The rightmost note bounding-box edge over all notes, measured from the chord's own origin plus
// offset. It starts at 0, so an empty chord or notes all left of 0 give 0.
double Chord::rightEdge() const
{
    double right = 0.0;
    const double cx = ldata()->pos().x() + offset().x();
    for (const Note* n : m_notes) {
        right = std::max(right, cx + n->ldata()->pos().x() + n->offset().x() + n->bboxRightPos());
    }
    return right;
}

// The widest note head; 0 for an empty chord.
double Chord::maxHeadWidth() const
{
    double w = 0.0;
    for (const Note* n : m_notes) {
        w = std::max(w, n->headWidth());
    }
    return w;
}

// The width of a black notehead in the score's font, scaled by the ratio of this spatium to the
// default spatium, by the staff's magnification and by intrinsicMag(). Without a score or font the
// answer is 0.
double Chord::noteHeadWidth() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    const Staff* st = staff();
    const double staffMag = st ? st->staffMag(tick()) : 1.0;
    const double w = score()->engravingFont()->width(SymId::noteheadBlack, spatium() / MStyle::defaultSpatium());
    return w * staffMag * intrinsicMag();
}

// Small notes and grace notes multiply their style factors. Example: with smallNoteMag 0.7 and
// graceNoteMag 0.7, a small grace chord gets 0.49, and a small normal chord 0.7.
double Chord::intrinsicMag() const
{
    double m = 1.0;
    if (isSmall()) {
        m *= style().value(Sid::smallNoteMag).toReal();
    }
    if (m_noteType == NoteType::NORMAL) {
        return m;
    }
    // On tablature a grace note that starts a bend may keep the full fret size.
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (type && type->isTabStaff()) {
        // The first note starting a bend of these kinds decides: with useCueSizeFretForGraceBends
        // off the grace factor is left out, and with it on the grace factor applies as usual.
        for (const Note* n : m_notes) {
            const GuitarBend* b = n->bendFor();
            if (!b) {
                continue;
            }
            const GuitarBendType t = b->bendType();
            if (t == GuitarBendType::PRE_BEND || t == GuitarBendType::GRACE_NOTE_BEND || t == GuitarBendType::PRE_DIVE) {
                if (!style().value(Sid::useCueSizeFretForGraceBends).value<bool>()) {
                    return m;
                }
                break;
            }
        }
    }
    return m * style().value(Sid::graceNoteMag).toReal();
}

// Staff magnification at the chord's tick times intrinsicMag(); a chord without a staff uses 1.
double Chord::mag() const
{
    const Staff* st = staff();
    return (st ? st->staffMag(tick()) : 1.0) * intrinsicMag();
}

// ---------------------------------------------------------------------------------------------
// Grace notes

void Chord::setNoteType(NoteType t)
{
    // The stored type changes first, so requestShowStemSlash() sees it. Turning a chord back to
    // NORMAL leaves m_showStemSlash as it was, because that call returns at once for normal
    // chords.
    m_noteType = t;
    requestShowStemSlash(t == NoteType::ACCIACCATURA);
    triggerLayout();
}

// Only appoggiatura, 16th and 32nd grace types have an after form; any other type stays unchanged.
void Chord::toGraceAfter()
{
    switch (m_noteType) {
    case NoteType::APPOGGIATURA: setNoteType(NoteType::GRACE8_AFTER);
        break;
    case NoteType::GRACE16: setNoteType(NoteType::GRACE16_AFTER);
        break;
    case NoteType::GRACE32: setNoteType(NoteType::GRACE32_AFTER);
        break;
    default:
        break;
    }
}

// The view is refilled from m_graceNotes on every call, in list order. The returned reference is
// valid only until the next call, which refills it, so a caller that calls again while walking it
// must copy it first.
GraceNotesGroup& Chord::graceNotesBefore(bool filterUnplayedNotes) const
{
    m_graceNotesBefore.clear();
    for (Chord* c : m_graceNotes) {
        if (c->isGraceBefore() && (!filterUnplayedNotes || c->isChordPlayable())) {
            m_graceNotesBefore.push_back(c);
        }
    }
    return m_graceNotesBefore;
}

// Filled in reverse m_graceNotes order; like graceNotesBefore(), the next call refills the same
// member.
GraceNotesGroup& Chord::graceNotesAfter(bool filterUnplayedNotes) const
{
    m_graceNotesAfter.clear();
    for (auto it = m_graceNotes.rbegin(); it != m_graceNotes.rend(); ++it) {
        Chord* c = *it;
        if (c->isGraceAfter() && (!filterUnplayedNotes || c->isChordPlayable())) {
            m_graceNotesAfter.push_back(c);
        }
    }
    return m_graceNotesAfter;
}

Chord* Chord::graceNoteAt(size_t index) const
{
    return index < m_graceNotes.size() ? m_graceNotes[index] : nullptr;
}

// The main chord comes first, then its before and after grace chords as the views give them.
// Called on a grace chord, the list is built from its main chord.
std::vector<Chord*> Chord::allGraceChordsOfMainChord()
{
    Chord* main = this;
    if (isGrace() && explicitParent() && explicitParent()->isChord()) {
        main = static_cast<Chord*>(explicitParent());
    }
    std::vector<Chord*> all { main };
    const GraceNotesGroup& before = main->graceNotesBefore();
    all.insert(all.end(), before.begin(), before.end());
    const GraceNotesGroup& after = main->graceNotesAfter();
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

// For a chord with grace notes before, this is the lowest-listed note of the first such grace;
// otherwise the top note of m_notes, or null for an empty chord.
Note* Chord::firstGraceOrNote()
{
    const GraceNotesGroup& before = graceNotesBefore();
    if (!before.empty() && !before.front()->notes().empty()) {
        return before.front()->notes().front();
    }
    return m_notes.empty() ? nullptr : m_notes.back();
}

// A normal chord is never changed. In a stemless measure only this chord is set; in a beam every
// chord of the beam gets the same value, so a beamed grace group shows its slash alike.
void Chord::requestShowStemSlash(bool show)
{
    if (m_noteType == NoteType::NORMAL) {
        return;
    }
    const Measure* m = measure();
    if (m && m->stemless(staffIdx())) {
        m_showStemSlash = show;
        return;
    }
    if (Beam* b = beam()) {
        for (ChordRest* cr : b->elements()) {
            if (cr->isChord()) {
                static_cast<Chord*>(cr)->m_showStemSlash = show;
            }
        }
        return;
    }
    m_showStemSlash = show;
}

// Hands this chord's slash state to the first before-grace when that one is beamed but not the
// start of its beam, or to the last after-grace when it is beamed. Through requestShowStemSlash()
// the state then spreads over that grace chord's beam.
void Chord::setShowStemSlashInAdvance()
{
    if (m_noteType == NoteType::NORMAL || !explicitParent() || !explicitParent()->isChord()) {
        return;
    }
    Chord* main = static_cast<Chord*>(explicitParent());
    if (isGraceBefore()) {
        const GraceNotesGroup& before = main->graceNotesBefore();
        if (!before.empty() && before.front()->beamMode() != BeamMode::NONE
            && before.front()->beamMode() != BeamMode::BEGIN) {
            before.front()->requestShowStemSlash(m_showStemSlash);
        }
    } else {
        const GraceNotesGroup& after = main->graceNotesAfter();
        if (!after.empty() && after.back()->beamMode() != BeamMode::NONE) {
            after.back()->requestShowStemSlash(m_showStemSlash);
        }
    }
}

// True for a grace chord whose main chord has an upward beam with that main chord not at the end
// facing the grace: not first for a grace before, not last for a grace after. Stemless measures
// and unbeamed main chords give false.
bool Chord::underBeam() const
{
    if (m_noteType == NoteType::NORMAL || !explicitParent() || !explicitParent()->isChord()) {
        return false;
    }
    const Chord* main = static_cast<const Chord*>(explicitParent());
    const Measure* m = main->measure();
    if (m && m->stemless(main->staffIdx())) {
        return false;
    }
    const Beam* b = main->beam();
    if (!b || b->elements().empty() || !b->up()) {
        return false;
    }
    if (isGraceBefore()) {
        return b->elements().front() != main;
    }
    return b->elements().back() != main;
}

// The first note decides for the whole chord.
bool Chord::isChordPlayable() const
{
    if (!m_notes.empty()) {
        // A pre-bend or pre-dive only shapes the note it leads to; it does not sound itself.
        const Note* first = m_notes.front();
        return !first->isPreBendOrDiveStart() && first->play();
    }
    // An empty chord (files can hold one) plays what its tremolo or arpeggio says.
    if (m_tremoloTwoChord) {
        return m_tremoloTwoChord->getProperty(Pid::PLAY).value<bool>();
    }
    if (m_tremoloSingleChord) {
        return m_tremoloSingleChord->getProperty(Pid::PLAY).value<bool>();
    }
    if (m_arpeggio) {
        return m_arpeggio->getProperty(Pid::PLAY).value<bool>();
    }
    return false;
}

// Every note, the arpeggio and any tremolo get the value through undoable changes; the two-chord
// tremolo's change carries NOSTYLE.
void Chord::setIsChordPlayable(bool playable)
{
    for (Note* n : m_notes) {
        n->undoChangeProperty(Pid::PLAY, playable);
    }
    if (m_arpeggio) {
        m_arpeggio->undoChangeProperty(Pid::PLAY, playable);
    }
    if (m_tremoloTwoChord) {
        m_tremoloTwoChord->undoChangeProperty(Pid::PLAY, playable, PropertyFlags::NOSTYLE);
    }
    if (m_tremoloSingleChord) {
        m_tremoloSingleChord->undoChangeProperty(Pid::PLAY, playable);
    }
    triggerLayout();
}

// One list per note, in m_notes order, which is the order setNoteEventLists() expects.
std::vector<NoteEventList> Chord::getNoteEventLists() const
{
    std::vector<NoteEventList> lists;
    lists.reserve(m_notes.size());
    for (const Note* n : m_notes) {
        lists.push_back(n->playEvents());
    }
    return lists;
}

// List i goes to m_notes[i]; an empty chord ignores the call, and a count mismatch asserts and
// changes nothing.
void Chord::setNoteEventLists(const std::vector<NoteEventList>& lists)
{
    if (m_notes.empty()) {
        return;
    }
    ON_ASSERT_FAILED(lists.size() == m_notes.size()) {
        return;
    }
    for (size_t i = 0; i < m_notes.size(); ++i) {
        m_notes[i]->setPlayEvents(lists[i]);
    }
}

// The top note's fixed flag stands for the whole chord; an empty chord is not a slash.
bool Chord::slash() const
{
    return !m_notes.empty() && m_notes.back()->fixed();
}

// Undoing a slash restores no-stem, size, offset and each note's head, position, playback and
// visibility. Making one fixes every note on one line with a slash head and no playback, and
// leaves only the first listed note visible.
void Chord::setSlash(bool slash, bool stemless)
{
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (!slash) {
        undoChangeProperty(Pid::NO_STEM, false, propertyFlags(Pid::NO_STEM));
        undoChangeProperty(Pid::SMALL, false, propertyFlags(Pid::SMALL));
        undoChangeProperty(Pid::OFFSET, orva::PointF(), propertyFlags(Pid::OFFSET));
        // On a drum staff each note goes back to its drum's head and stem.
        const Drumset* ds = nullptr;
        if (st && st->isDrumStaff(tick())) {
            const Part* p = part();
            const Instrument* instr = p ? p->instrument(tick()) : nullptr;
            ds = instr ? instr->drumset() : nullptr;
        }
        for (Note* n : m_notes) {
            n->undoChangeProperty(Pid::HEAD, NoteHeadGroup::HEAD_NORMAL);
            n->undoChangeProperty(Pid::FIXED, false);
            n->undoChangeProperty(Pid::FIXED_LINE, 0);
            n->undoChangeProperty(Pid::PLAY, true);
            n->undoChangeProperty(Pid::VISIBLE, true);
            for (NoteDot* d : n->dots()) {
                d->undoChangeProperty(Pid::VISIBLE, true);
            }
            // The stem direction is set once per note with a valid drum, so the last such note in
            // m_notes decides the chord's direction.
            if (ds && ds->isValid(n->pitch())) {
                undoChangeProperty(Pid::STEM_DIRECTION, ds->stemDirection(n->pitch()), propertyFlags(Pid::STEM_DIRECTION));
                n->undoChangeProperty(Pid::HEAD, ds->noteHead(n->pitch()));
            }
        }
        return;
    }
    if (stemless) {
        undoChangeProperty(Pid::NO_STEM, true, propertyFlags(Pid::NO_STEM));
        undoChangeProperty(Pid::BEAM_MODE, BeamMode::NONE, propertyFlags(Pid::BEAM_MODE));
    }
    const bool percussion = type && type->isDrumStaff();
    const int middle = type ? type->middleLine() : 4;
    const int bottom = type ? type->bottomLine() : 8;
    NoteHeadGroup head = NoteHeadGroup::HEAD_SLASH;
    int line = middle;
    const voice_idx_t v = voice();
    // Voices 0 and 1 sit on the middle line with stems down. Voice 3 is small, stem down, one line
    // below the bottom (9 when the bottom line is 8) and shifted half a spatium down. Voice 2 is
    // small, stem up, on line -1 and shifted half a spatium up.
    if (v >= 2) {
        undoChangeProperty(Pid::SMALL, true, propertyFlags(Pid::SMALL));
        double shift = 0.0;
        if (v == 3) {
            undoChangeProperty(Pid::STEM_DIRECTION, DirectionV::DOWN, propertyFlags(Pid::STEM_DIRECTION));
            line = bottom + 1;
            shift = 0.5;
        } else {
            undoChangeProperty(Pid::STEM_DIRECTION, DirectionV::UP, propertyFlags(Pid::STEM_DIRECTION));
            line = -1;
            shift = -0.5;
        }
        // On a drum staff these upper voices keep normal heads and their position; elsewhere the
        // chord itself is shifted and the head is a slash.
        if (percussion) {
            head = NoteHeadGroup::HEAD_NORMAL;
        } else {
            const double y = ldata()->pos().y() + shift * spatium();
            mutldata()->setPosY(std::isfinite(y) ? y : 0.0);
            head = NoteHeadGroup::HEAD_SLASH;
        }
    } else {
        undoChangeProperty(Pid::STEM_DIRECTION, DirectionV::DOWN, propertyFlags(Pid::STEM_DIRECTION));
    }
    for (size_t i = 0; i < m_notes.size(); ++i) {
        Note* n = m_notes[i];
        n->undoChangeProperty(Pid::HEAD, head);
        n->undoChangeProperty(Pid::FIXED, true);
        n->undoChangeProperty(Pid::FIXED_LINE, line);
        n->undoChangeProperty(Pid::PLAY, false);
        if (i > 0) {
            n->undoChangeProperty(Pid::VISIBLE, false);
            for (NoteDot* d : n->dots()) {
                d->undoChangeProperty(Pid::VISIBLE, false);
            }
        }
    }
}

// Looks for an ornament articulation first, then the first trill starting here, then, if asked,
// the first trill ending here.
Ornament* Chord::findOrnament(bool includeEndingTrills) const
{
    for (Articulation* a : m_articulations) {
        if (a->type() == ElementType::ORNAMENT) {
            return static_cast<Ornament*>(a);
        }
    }
    // A trill line carries its ornament itself; the first trill met answers, even without one.
    for (Spanner* sp : m_startingSpanners) {
        if (sp->type() == ElementType::TRILL) {
            return static_cast<Trill*>(sp)->ornament();
        }
    }
    if (includeEndingTrills) {
        for (Spanner* sp : m_endingSpanners) {
            if (sp->type() == ElementType::TRILL) {
                return static_cast<Trill*>(sp)->ornament();
            }
        }
    }
    return nullptr;
}

// Matches by subtype only and returns this chord's own mark; a null argument gives null.
Articulation* Chord::hasArticulation(const Articulation* a)
{
    if (!a) {
        return nullptr;
    }
    for (Articulation* own : m_articulations) {
        if (own->subtype() == a->subtype()) {
            return own;
        }
    }
    return nullptr;
}

// A set, so marks sharing a symbol appear once.
std::set<SymId> Chord::articulationSymbolIds() const
{
    std::set<SymId> ids;
    for (const Articulation* a : m_articulations) {
        ids.insert(a->symId());
    }
    return ids;
}

// Only a grace chord can qualify; any note starting a pre-bend, grace-note bend or pre-dive makes
// it true.
bool Chord::isPreBendOrGraceBendStart() const
{
    if (m_noteType == NoteType::NORMAL) {
        return false;
    }
    for (const Note* n : m_notes) {
        const GuitarBend* b = n->bendFor();
        if (!b) {
            continue;
        }
        const GuitarBendType t = b->bendType();
        if (t == GuitarBendType::PRE_BEND || t == GuitarBendType::GRACE_NOTE_BEND || t == GuitarBendType::PRE_DIVE) {
            return true;
        }
    }
    return false;
}

// True for a main chord with grace notes when any note ends a grace-note bend.
bool Chord::isGraceBendEnd() const
{
    if (m_noteType != NoteType::NORMAL || m_graceNotes.empty()) {
        return false;
    }
    for (const Note* n : m_notes) {
        const GuitarBend* b = n->bendBack();
        if (b && b->bendType() == GuitarBendType::GRACE_NOTE_BEND) {
            return true;
        }
    }
    return false;
}

// Both sides start open. Each articulation closes the side it is placed on, and a slur closes the
// side opposite the stem.
void Chord::computeKerningExceptions()
{
    m_allowKerningAbove = true;
    m_allowKerningBelow = true;
    for (const Articulation* a : m_articulations) {
        if (a->up()) {
            m_allowKerningAbove = false;
        } else {
            m_allowKerningBelow = false;
        }
    }
    // A slur leaving or reaching the chord on the side away from the stem claims that side.
    const bool up = !ldata() || ldata()->up;
    if ((startsSlurAbove() || endsSlurAbove()) && !up) {
        m_allowKerningAbove = false;
    }
    if ((startsSlurBelow() || endsSlurBelow()) && up) {
        m_allowKerningBelow = false;
    }
}

// Returns the first tapping mark; more than one trips the assertion but still returns the first.
Articulation* Chord::tapping() const
{
    Articulation* first = nullptr;
    size_t count = 0;
    for (Articulation* a : m_articulations) {
        if (a->type() == ElementType::TAPPING) {
            if (!first) {
                first = a;
            }
            ++count;
        }
    }
    ON_ASSERT_FAILED(count <= 1) {}
    return first;
}

// Recomputed from the notes: a glissando, or a note line whose placement property is non-zero,
// ending on any note sets the flag.
void Chord::updateEndsNoteAnchoredLine()
{
    m_endsNoteAnchoredLine = false;
    for (const Note* n : m_notes) {
        for (const Spanner* s : n->spannerBack()) {
            if (s->type() == ElementType::GLISSANDO
                || (s->type() == ElementType::NOTELINE && s->getProperty(Pid::NOTE_LINE_PLACEMENT).toInt() != 0)) {
                m_endsNoteAnchoredLine = true;
                return;
            }
        }
    }
}

void Chord::styleChanged()
{
    scanElements([](EngravingItem* e) { e->styleChanged(); });
}

// Normal chords use ChordRest's page position. A grace chord takes x from pageX(), and y from its
// own y plus the system's page y for its visual staff and its staff offset. Outside a system the
// local y is kept.
orva::PointF Chord::pagePos() const
{
    if (m_noteType == NoteType::NORMAL) {
        return ChordRest::pagePos();
    }
    orva::PointF p = ldata()->pos() + offset();
    p = orva::PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0);
    if (!explicitParent()) {
        return p;
    }
    const double x = chordFiniteOr0(pageX());
    const Measure* m = measure();
    const EngravingObject* sys = m ? m->parent() : nullptr;
    if (!sys || !sys->isSystem()) {
        return orva::PointF(x, p.y());
    }
    const double y = p.y() + static_cast<const System*>(sys)->staffYpage(vStaffIdx()) + staffOffset().y();
    return orva::PointF(x, chordFiniteOr0(y));
}

// ---------------------------------------------------------------------------------------------
// Tremolos

namespace {
//! The other chord of a two-chord tremolo as seen from c; null when there is none.
Chord* chordTremoloPartner(const TremoloTwoChord* t, const Chord* c)
{
    // Returns the tremolo's other chord, or null when that slot is empty or also this chord.
    Chord* p = t->chord1() == c ? t->chord2() : t->chord1();
    return p == c ? nullptr : p;
}
}

// Drops the pair from both chords and gives each back its written duration; the tremolo object
// itself is not deleted.
void Chord::releaseTremoloTwoChord()
{
    TremoloTwoChord* old = m_tremoloTwoChord;
    if (!old) {
        return;
    }
    // The tremolo doubled the written value; the chord's own length gives it back.
    if (ticks() > Fraction(0, 1)) {
        // Example: a chord of 1/4 ticks is written as a quarter again.
        setDurationType(TDuration(ticks(), false, 4));
    } else {
        // With no ticks to go by, the tremolo's written value is shifted one step back the other
        // way from setTremoloTwoChord(), so a half sounding as a quarter becomes a quarter.
        TDuration d = old->durationType();
        d.shiftType(1);
        setDurationType(d);
    }
    Chord* partner = chordTremoloPartner(old, this);
    m_tremoloTwoChord = nullptr;
    // Cleared first, so the partner's call back here stops at once.
    if (partner) {
        partner->setTremoloTwoChord(nullptr, true);
    }
}

// Storing the same tremolo again does nothing, which also stops the partner's call back. Any old
// pair is released and a single-chord tremolo is dropped. Without applyLogic only the pointer
// changes: durations and the partner are left alone.
void Chord::setTremoloTwoChord(TremoloTwoChord* t, bool applyLogic)
{
    if (t && t == m_tremoloTwoChord) {
        return;
    }
    releaseTremoloTwoChord();
    m_tremoloSingleChord = nullptr;
    if (t && applyLogic) {
        TDuration d = t->durationType();
        // The duration is stored on the tremolo, so the partner's call finds it valid and both
        // chords end up with the same written value.
        if (!d.isValid()) {
            // Both chords of the pair are written one value longer than they sound.
            d = actualDurationType();
            d.shiftType(-1);
            t->setDurationType(d);
        }
        setDurationType(d);
        // Set before the partner is asked, so that its call back here stops at once.
        m_tremoloTwoChord = t;
        if (Chord* partner = chordTremoloPartner(t, this)) {
            partner->setTremoloTwoChord(t, true);
        }
    }
    m_tremoloTwoChord = t;
}

// A single-chord tremolo takes precedence over a shared one.
TremoloType Chord::tremoloType() const
{
    if (m_tremoloSingleChord) {
        return m_tremoloSingleChord->tremoloType();
    }
    if (m_tremoloTwoChord) {
        return m_tremoloTwoChord->tremoloType();
    }
    return TremoloType::INVALID_TREMOLO;
}

// Two-chord first, then single: a chord listed as neither chord of its shared tremolo asserts and
// reports none.
TremoloChordType Chord::tremoloChordType() const
{
    if (m_tremoloTwoChord) {
        if (m_tremoloTwoChord->chord1() == this) {
            return TremoloChordType::TremoloFirstChord;
        }
        if (m_tremoloTwoChord->chord2() == this) {
            return TremoloChordType::TremoloSecondChord;
        }
        ON_ASSERT_FAILED(!"Chord::tremoloChordType(): inconsistency") {}
        return TremoloChordType::TremoloNone;
    }
    if (m_tremoloSingleChord) {
        return TremoloChordType::TremoloSingle;
    }
    return TremoloChordType::TremoloNone;
}

// Releasing the pair first restores durations. Together with setTremoloTwoChord() clearing this
// field, each setter leaves at most one tremolo kind set.
void Chord::setTremoloSingleChord(TremoloSingleChord* t)
{
    if (t && t == m_tremoloSingleChord) {
        return;
    }
    releaseTremoloTwoChord();
    m_tremoloSingleChord = t;
}

// ---------------------------------------------------------------------------------------------
// Stems

bool Chord::shouldHaveStem() const
{
    if (m_noStem) {
        return false;
    }
    const TDuration d = actualDurationType();
    if (!d.hasStem()) {
        return false;
    }
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (type && type->isTabStaff() && d.type() == DurationType::V_HALF
        && type->minimStyle() == TablatureMinimStyle::NONE) {
        return false;
    }
    const Measure* m = measure();
    if (m && m->stemless(staffIdx())) {
        return false;
    }
    if (!type) {
        return true;
    }
    return type->isTabStaff() ? !type->stemless() : true;
}

// With a score the stem is added through the score's add call; without one it goes straight to
// add().
void Chord::createStem()
{
    Stem* s = Factory::createStem(this);
    s->setParent(this);
    s->setGenerated(true);
    // Generated: added directly, never through an add command or to the linked staves.
    if (score()) {
        score()->doUndoAddElement(s);
    } else {
        add(s);
    }
}

void Chord::createHook()
{
    Hook* h = new Hook(this);
    h->setParent(this);
    h->setGenerated(true);
    // Generated: added directly, never through an add command or to the linked staves.
    if (score()) {
        score()->doUndoAddElement(h);
    } else {
        add(h);
    }
}

// Grows by appending new ledger lines, parented to the score's dummy item (null without a score),
// or shrinks by deleting the lines past n. Example: from 3 to 1 deletes the last two.
void Chord::resizeLedgerLinesTo(size_t n)
{
    const size_t count = m_ledgerLines.size();
    if (n > count) {
        // Layout owns their place; they hang under the dummy until it positions them.
        EngravingItem* parent = score() ? static_cast<EngravingItem*>(score()->rootItem()->dummy()) : nullptr;
        m_ledgerLines.reserve(n);
        for (size_t i = count; i < n; ++i) {
            m_ledgerLines.push_back(new LedgerLine(parent));
        }
    } else {
        for (size_t i = n; i < count; ++i) {
            delete m_ledgerLines[i];
        }
        m_ledgerLines.resize(n);
    }
}

// The stem's base length in absolute units is its spatium value times the stem's spatium, plus the
// extension, over the chord's spatium. Example: 3.5 spatiums at spatium 1.75 with 0.875 added
// gives 4.0. The length is clamped at 0, and a zero chord spatium leaves it unchanged.
void Chord::setBeamExtension(double mm)
{
    if (!m_stem) {
        return;
    }
    const double stemSp = m_stem->spatium();
    const double sp = spatium();
    if (sp != 0.0) {
        const double base = std::max(0.0, (m_stem->baseLength().val() * stemSp + mm) / sp);
        m_stem->setBaseLength(Spatium(chordFiniteOr0(base)));
    }
    // The default length grows by the extension but is never below the new base length.
    m_defaultStemLength = std::max(m_defaultStemLength + mm, m_stem->baseLength().val() * stemSp);
}

// Stem, hook and stem slash are removed through undoable commands; without a score nothing
// happens.
void Chord::removeStem()
{
    if (!score()) {
        return;
    }
    if (m_stem) {
        score()->undoRemoveElement(m_stem);
    }
    if (m_hook) {
        score()->undoRemoveElement(m_hook);
    }
    if (m_stemSlash) {
        score()->undoRemoveElement(m_stemSlash);
    }
}

// Refreshes notes after an edit in one of three ways: tablature frets from the part's string data,
// drum notes from the drumset, or accidentals against as. On a standard staff only chords placed
// on staffIdx take part, in reading order: grace chords before, the chord, then grace chords
// after.
void Chord::cmdUpdateNotes(AccidentalState* as, staff_idx_t staffIdx)
{
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    if (type && type->isTabStaff()) {
        // Frets follow the part's strings at this tick: grace chords first, then the chord.
        const Part* p = part();
        if (const StringData* sd = p ? p->stringData(tick(), st->idx()) : nullptr) {
            for (Chord* g : m_graceNotes) {
                sd->fretChords(g);
                g->restoreStringOrder();
            }
            sd->fretChords(this);
            restoreStringOrder();
        }
        return;
    }
    const Part* drumPart = part();
    const Instrument* drumInstr = drumPart ? drumPart->instrument(tick()) : nullptr;
    if (drumInstr && drumInstr->useDrumset()) {
        const Drumset* ds = drumInstr->drumset();
        if (!ds) {
            LOGW("no drumset");
        }
        // Reached with a null drumset too, after the warning.
        updatePercussionNotes(this, ds);
        sortNotes();
        return;
    }
    // A chord counts where it is drawn. Example: staff 1 with staffMove -1 counts for staff 0, so
    // a cross-staff chord is refreshed with the accidental state of the staff it is moved to.
    auto onStaff = [staffIdx](const Chord* c) {
        return long(c->staffIdx()) + c->staffMove() == long(staffIdx);
    };
    auto refreshGrace = [as, &onStaff](Chord* c) {
        if (!onStaff(c)) {
            return;
        }
        const std::vector<Note*> notes = c->notes();   // a copy: refreshing may re-sort
        for (Note* n : notes) {
            n->updateAccidental(as);
        }
        c->sortNotes();
    };
    // Copies of the views (refreshing may refill them); empty ones allocate nothing.
    const GraceNotesGroup& beforeView = graceNotesBefore(false);
    const std::vector<Chord*> before(beforeView.begin(), beforeView.end());
    for (Chord* g : before) {
        refreshGrace(g);
    }
    if (onStaff(this)) {
        const std::vector<Note*> notes = m_notes;
        for (Note* n : notes) {
            // A note tied from the same spelling repeats nothing: its automatic sign goes.
            const Tie* tie = n->tieBackNonPartial();
            Accidental* acc = n->accidental();
            if (tie && acc && acc->role() == AccidentalRole::AUTO && tie->startNote()
                && tie->startNote()->tpc() == n->tpc() && score()) {
                score()->undoRemoveElement(acc);
            }
            n->updateAccidental(as);
        }
        // Ornaments spell their upper and lower notes against the same accidental state.
        for (Articulation* a : m_articulations) {
            if (a->type() == ElementType::ORNAMENT) {
                static_cast<Ornament*>(a)->computeNotesAboveAndBelow(as);
            }
        }
        for (Spanner* sp : m_startingSpanners) {
            if (sp->type() == ElementType::TRILL) {
                if (Ornament* o = static_cast<Trill*>(sp)->ornament()) {
                    // The trill's ornament is spelt from the chord it starts on.
                    o->setParent(this);
                    o->computeNotesAboveAndBelow(as);
                }
            }
        }
        sortNotes();
    }
    const GraceNotesGroup& afterView = graceNotesAfter(false);
    const std::vector<Chord*> after(afterView.begin(), afterView.end());
    for (Chord* g : after) {
        refreshGrace(g);
    }
}

// A hook needs a stem and flags, and is left out when the chord is beamed or part of a two-chord
// tremolo.
bool Chord::shouldHaveHook() const
{
    return shouldHaveStem() && actualDurationType().hooks() > 0 && !beam() && !m_tremoloTwoChord;
}

// ---------------------------------------------------------------------------------------------
// Voices

bool Chord::shouldCombineVoice() const
{
    // AUTO, and any other value, follows the style's combineVoice setting.
    switch (m_combineVoice) {
    case AutoOnOff::ON: return true;
    case AutoOnOff::OFF: return false;
    default: return style().value(Sid::combineVoice).value<bool>();
    }
}

bool Chord::combineVoice(const Chord* a, const Chord* b)
{
    // Both chords must exist and each must agree on its own.
    return a && b && a->shouldCombineVoice() && b->shouldCombineVoice();
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Chord::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::NO_STEM: return m_noStem;
    case Pid::SHOW_STEM_SLASH: return m_showStemSlash;
    case Pid::STEM_DIRECTION: return m_stemDirection;
    case Pid::COMBINE_VOICE: return m_combineVoice;
    // Derived from the notes and markings, not stored on the chord.
    case Pid::PLAY: return isChordPlayable();
    // The chord itself is never hidden: its parts carry their own visibility.
    case Pid::VISIBLE: return true;
    default: return ChordRest::getProperty(propertyId);
    }
}

bool Chord::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::NO_STEM:
        m_noStem = v.value<bool>();
        break;
    case Pid::SHOW_STEM_SLASH:
        // Goes through requestShowStemSlash(), so it spreads over the whole beam and does nothing
        // on a normal chord.
        requestShowStemSlash(v.value<bool>());
        break;
    case Pid::STEM_DIRECTION:
        m_stemDirection = v.value<DirectionV>();
        break;
    case Pid::COMBINE_VOICE:
        m_combineVoice = v.value<AutoOnOff>();
        break;
    case Pid::PLAY:
        // Sets the value on every note and marking through undoable changes rather than storing it
        // here.
        setIsChordPlayable(v.value<bool>());
        break;
    default:
        return ChordRest::setProperty(propertyId, v);
    }
    // Each property handled here ends with a layout request before returning true.
    triggerLayout();
    return true;
}

PropertyValue Chord::propertyDefault(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::NO_STEM: return false;
    // Only an acciaccatura shows its slash by default.
    case Pid::SHOW_STEM_SLASH: return m_noteType == NoteType::ACCIACCATURA;
    case Pid::STEM_DIRECTION: return DirectionV::AUTO;
    case Pid::COMBINE_VOICE: return AutoOnOff::AUTO;
    case Pid::PLAY: return true;
    default: return ChordRest::propertyDefault(propertyId);
    }
}

// ---------------------------------------------------------------------------------------------
// Properties of the edited chord

bool Chord::isUserModified() const
{
    // A stem slash state that differs from its note type's default counts as a user change.
    if (m_showStemSlash != propertyDefault(Pid::SHOW_STEM_SLASH).value<bool>()) {
        return true;
    }
    return EngravingItem::isUserModified();
}

void Chord::reset()
{
    // Stem direction goes back to AUTO through an undoable change before the base class reset.
    EngravingObject::undoChangeProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(DirectionV::AUTO),
                                        propertyFlags(Pid::STEM_DIRECTION));
    EngravingItem::reset();
}

// Visibility goes to every sibling except ledger lines and then to the chord through
// EngravingObject, skipping ChordRest's version. Other properties follow ChordRest's rules.
void Chord::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (id == Pid::VISIBLE) {
        processSiblings([&](EngravingItem* e) {
            e->undoChangeProperty(id, v, ps);
        }, false);
        EngravingObject::undoChangeProperty(id, v, ps);
        return;
    }
    ChordRest::undoChangeProperty(id, v, ps);
}

// ---------------------------------------------------------------------------------------------
// Navigation and screen-reader texts

namespace {
//! The note a navigation step inside a chord starts from: the note an attached item hangs on.
Note* chordNavReferenceNote(EngravingItem* e)
{
    switch (e->type()) {
    case ElementType::NOTE:
        return static_cast<Note*>(e);
    case ElementType::TEXT:
    case ElementType::SYMBOL:
    case ElementType::FINGERING:
    case ElementType::BEND:
    case ElementType::IMAGE:
    case ElementType::ACCIDENTAL: {
        EngravingObject* p = e->explicitParent();
        return p && p->isNote() ? static_cast<Note*>(p) : nullptr;
    }
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::GLISSANDO_SEGMENT:
    case ElementType::NOTELINE_SEGMENT:
    case ElementType::GUITAR_BEND_SEGMENT: {
        const Spanner* sp = static_cast<SpannerSegment*>(e)->spanner();
        EngravingItem* start = sp ? sp->startElement() : nullptr;
        return start && start->isNote() ? static_cast<Note*>(start) : nullptr;
    }
    default:
        return nullptr;
    }
}

// A chord stands for its top note; any other item is returned as it is.
EngravingItem* chordNavHighestNoteOr(EngravingItem* e)
{
    if (e && e->isChord()) {
        return static_cast<Chord*>(e)->upNote();
    }
    return e;
}
}

// Steps downward through the chord: from the chord to its top note, from each note to the next one
// down, and after the lowest note to the arpeggio, a tremolo, then on out of the chord.
EngravingItem* Chord::nextElement()
{
    EngravingItem* e = navigationStart(true);
    if (!e) {
        return nullptr;
    }
    if (e == this) {
        return upNote();
    }
    // After the arpeggio or a chord bracket comes a tremolo if there is one, otherwise the next
    // item outside the chord.
    if (e->type() == ElementType::ARPEGGIO || e->type() == ElementType::CHORD_BRACKET) {
        if (m_tremoloTwoChord) {
            return m_tremoloTwoChord;
        }
        if (m_tremoloSingleChord) {
            return m_tremoloSingleChord;
        }
        return ChordRest::nextElement();
    }
    Note* ref = chordNavReferenceNote(e);
    if (!ref) {
        return ChordRest::nextElement();
    }
    const auto it = std::find(m_notes.begin(), m_notes.end(), ref);
    if (it == m_notes.end()) {
        return ChordRest::nextElement();
    }
    if (ref != downNote()) {
        // Down the chord: the notes are kept from the lowest up.
        return it == m_notes.begin() ? ChordRest::nextElement() : *std::prev(it);
    }
    if (m_arpeggio) {
        return m_arpeggio;
    }
    if (m_tremoloTwoChord) {
        return m_tremoloTwoChord;
    }
    if (m_tremoloSingleChord) {
        return m_tremoloSingleChord;
    }
    return ChordRest::nextElement();
}

// Steps in the reverse of nextElement(): from the chord to its lowest note, from tremolos back to
// the arpeggio or lowest note, and from an arpeggio or bracket back to the lowest note's last
// item.
EngravingItem* Chord::prevElement()
{
    EngravingItem* e = navigationStart(false);
    if (!e) {
        return nullptr;
    }
    if (e == this) {
        return downNote();
    }
    if (e->isNote()) {
        Note* n = static_cast<Note*>(e);
        // From a note of a grace chord the step goes to the previous chord-rest, taking its top
        // note when that is a chord.
        if (isGrace()) {
            return chordNavHighestNoteOr(prevChordRest(this));
        }
        const GraceNotesGroup& before = graceNotesBefore();
        if (!before.empty()) {
            Note* t = before.back() ? before.back()->upNote() : nullptr;
            if (t) {
                if (n == t) {
                    return ChordRest::prevElement();
                }
                // A bend starting on the last preceding grace chord's top note is entered through
                // its first segment.
                if (t->isPreBendOrDiveStart() || t->isGraceBendStart()) {
                    GuitarBend* b = t->bendFor();
                    return b ? b->frontSegment() : nullptr;
                }
            }
            if (ChordRest* prev = prevChordRest(this)) {
                return chordNavHighestNoteOr(prev);
            }
        }
        const auto it = std::find(m_notes.begin(), m_notes.end(), n);
        if (it != m_notes.end() && n != upNote() && std::next(it) != m_notes.end()) {
            return (*std::next(it))->lastElementBeforeSegment();
        }
        return ChordRest::prevElement();
    }
    if (e->type() == ElementType::TREMOLO_TWOCHORD || e->type() == ElementType::TREMOLO_SINGLECHORD) {
        if (m_arpeggio) {
            return m_arpeggio;
        }
        Note* low = downNote();
        return low ? low->lastElementBeforeSegment() : nullptr;
    }
    if (e->type() == ElementType::ARPEGGIO || e->type() == ElementType::CHORD_BRACKET) {
        Note* low = downNote();
        return low ? low->lastElementBeforeSegment() : nullptr;
    }
    return ChordRest::prevElement();
}

// The last item reached inside this chord: a single-chord tremolo, else a two-chord tremolo, else
// the arpeggio, else what the lowest note gives.
EngravingItem* Chord::lastElementBeforeSegment()
{
    if (m_tremoloSingleChord) {
        return m_tremoloSingleChord;
    }
    if (m_tremoloTwoChord) {
        return m_tremoloTwoChord;
    }
    if (m_arpeggio) {
        return m_arpeggio;
    }
    Note* low = downNote();
    return low ? low->lastElementBeforeSegment() : nullptr;
}

// Moves across the voices of this staff in the same segment first, later tracks only; a chord
// found there gives its top note. Then the search goes on to later segments of this staff.
EngravingItem* Chord::nextSegmentElement()
{
    Segment* s = segment();
    if (!s) {
        return nullptr;
    }
    const staff_idx_t st = staffIdx();
    // Tracks belong to a staff in blocks of kVoices, so the loop stops at the first track of the
    // next staff or at the end of the segment's list.
    for (track_idx_t t = track() + 1; t / kVoices == st && t < s->elist().size(); ++t) {
        if (EngravingItem* e = s->element(t)) {
            return chordNavHighestNoteOr(e);
        }
    }
    return s->firstInNextSegments(st);
}

// The staff comes from the navigation start, which can differ from the chord's own for a
// cross-staff item. A chord found gives its lowest note, and if nothing is found for that staff
// the chord's own staff is tried.
EngravingItem* Chord::prevSegmentElement()
{
    Segment* s = segment();
    if (!s) {
        return nullptr;
    }
    const EngravingItem* start = navigationStart(false);
    const staff_idx_t st = start ? start->staffIdx() : staffIdx();
    if (EngravingItem* e = s->lastInPrevSegments(st)) {
        return e->isChord() ? static_cast<Chord*>(e)->downNote() : e;
    }
    return s->lastInPrevSegments(staffIdx());
}

// Joins the screen-reader texts of grace notes, articulations, arpeggio, tremolos and el() items
// that the selection filter allows, followed by ChordRest's text.
orva::String Chord::accessibleExtraInfo() const
{
    const Score* sc = score();
    if (!sc) {
        return ChordRest::accessibleExtraInfo();
    }
    const SelectionFilter& filter = sc->selectionFilter();
    orva::String rez;
    // Each piece is joined with a space, so the text starts with one: "" plus "A" gives " A".
    auto append = [&rez](const orva::String& text) {
        rez = orva::String(u"%1 %2").arg(rez, text);
    };
    for (const Chord* g : m_graceNotes) {
        for (const Note* n : g->notes()) {
            if (filter.canSelect(n)) {
                append(n->screenReaderInfo());
            }
        }
    }
    for (const Articulation* a : m_articulations) {
        if (filter.canSelect(a)) {
            append(a->screenReaderInfo());
        }
    }
    if (m_arpeggio && filter.canSelect(m_arpeggio)) {
        append(m_arpeggio->screenReaderInfo());
    }
    if (m_tremoloTwoChord && filter.canSelect(m_tremoloTwoChord)) {
        append(m_tremoloTwoChord->accessibleInfo());
    }
    if (m_tremoloSingleChord && filter.canSelect(m_tremoloSingleChord)) {
        append(m_tremoloSingleChord->accessibleInfo());
    }
    for (const EngravingItem* e : el()) {
        if (filter.canSelect(e)) {
            append(e->screenReaderInfo());
        }
    }
    return orva::String(u"%1 %2").arg(rez, ChordRest::accessibleExtraInfo());
}

// ---------------------------------------------------------------------------------------------
// Drops

EngravingItem* Chord::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    Score* sc = score();
    if (!e || !sc) {
        return nullptr;
    }
    switch (e->type()) {
    case ElementType::ARPEGGIO:
    case ElementType::CHORD_BRACKET:
        // Only a second arpeggio replaces the existing one; a dropped bracket is simply added.
        if (e->type() == ElementType::ARPEGGIO && m_arpeggio) {
            sc->undoRemoveElement(m_arpeggio);
        }
        e->setTrack(track());
        e->setParent(this);
        sc->undoAddElement(e);
        return e;
    case ElementType::ARTICULATION:
    case ElementType::ORNAMENT:
    case ElementType::TAPPING: {
        // A mark of the same subtype is not doubled: the drop is discarded and the existing mark
        // selected.
        for (Articulation* a : m_articulations) {
            if (a->subtype() == e->subtype()) {
                delete e;
                sc->select(a, SelectType::SINGLE, 0);
                return nullptr;
            }
        }
        // Example: if the only user-set anchor among the marks is 0, the new mark gets anchor 0 as
        // a user value. With both 0 and 1 present, or none, it keeps its styled anchor.
        bool anyTop = false;
        bool anyBottom = false;
        for (const Articulation* a : m_articulations) {
            if (a->propertyFlags(Pid::ARTICULATION_ANCHOR) == PropertyFlags::STYLED) {
                continue;
            }
            const int anchor = a->getProperty(Pid::ARTICULATION_ANCHOR).toInt();
            anyTop |= anchor == 0;
            anyBottom |= anchor == 1;
        }
        if (anyTop != anyBottom) {
            e->setProperty(Pid::ARTICULATION_ANCHOR, anyTop ? 0 : 1);
            e->setPropertyFlags(Pid::ARTICULATION_ANCHOR, PropertyFlags::UNSTYLED);
        }
        e->setParent(this);
        e->setTrack(track());
        if (m_articulations.empty()) {
            sc->undoAddElement(e);
            return e;
        }
        // A combined mark goes in as its parts; the dropped item itself then stays out.
        if (!sc->toggleArticulation(this, static_cast<Articulation*>(e))) {
            delete e;
            return nullptr;
        }
        return e;
    }
    case ElementType::TREMOLO_TWOCHORD: {
        TremoloTwoChord* t = static_cast<TremoloTwoChord*>(e);
        const Segment* s = segment();
        const Measure* m = measure();
        Chord* other = nullptr;
        // The partner is the first chord on this track in the following segments of the same
        // measure; rests do not stop the search, and a chord in the next measure is never found.
        for (const Segment* ns = s ? s->next() : nullptr; ns && ns->measure() == m; ns = ns->next()) {
            EngravingItem* item = ns->element(track());
            if (item && item->isChord()) {
                other = static_cast<Chord*>(item);
                break;
            }
        }
        if (!other) {
            LOGD("no segment for second note of tremolo found");
            delete e;
            return nullptr;
        }
        // Both chords must have the same length, or the drop is discarded.
        if (other->ticks() != ticks()) {
            LOGD("no matching chord for second note of tremolo found");
            delete e;
            return nullptr;
        }
        t->setChord1(this);
        t->setChord2(other);
        // Dropping the same tremolo type again removes it and adds nothing, so a repeat drop
        // toggles it off; a different type replaces it.
        if (m_tremoloTwoChord) {
            const bool same = m_tremoloTwoChord->tremoloType() == t->tremoloType();
            sc->undoRemoveElement(m_tremoloTwoChord);
            if (same) {
                delete e;
                return nullptr;
            }
        }
        e->setParent(this);
        e->setTrack(track());
        sc->undoAddElement(e);
        return nullptr;
    }
    case ElementType::TREMOLO_SINGLECHORD: {
        TremoloSingleChord* t = static_cast<TremoloSingleChord*>(e);
        // Same toggle as the two-chord case: the same type removes the existing tremolo, a
        // different type replaces it.
        if (m_tremoloSingleChord) {
            const bool same = m_tremoloSingleChord->tremoloType() == t->tremoloType();
            sc->undoRemoveElement(m_tremoloSingleChord);
            if (same) {
                delete e;
                return nullptr;
            }
        }
        e->setParent(this);
        e->setTrack(track());
        sc->undoAddElement(e);
        return nullptr;
    }
    case ElementType::CHORDLINE:
        e->setParent(this);
        e->setTrack(track());
        sc->undoAddElement(e);
        return nullptr;
    default:
        return ChordRest::drop(data);
    }
}

namespace tes::engraving {
namespace {
// Each helper treats the above and below forms of a mark as one kind.
bool chordIsAccentSym(SymId id)
{
    return id == SymId::articAccentAbove || id == SymId::articAccentBelow;
}

bool chordIsMarcatoSym(SymId id)
{
    return id == SymId::articMarcatoAbove || id == SymId::articMarcatoBelow;
}

bool chordIsStaccatoSym(SymId id)
{
    return id == SymId::articStaccatoAbove || id == SymId::articStaccatoBelow;
}

bool chordIsTenutoSym(SymId id)
{
    return id == SymId::articTenutoAbove || id == SymId::articTenutoBelow;
}
}

void Chord::updateArticulations(const std::set<SymId>& symbols)
{
    // Plain updates insert the named marks.
    updateArticulations(symbols, ArticulationsUpdateMode::Insert);
}

namespace {
//! A new mark (on the score's dummy chord until placed); the anchor only when one is given.
Articulation* chordNewArticulation(Chord* c, SymId id, std::optional<ArticulationAnchor> anchor = std::nullopt,
                                   PropertyFlags anchorFlags = PropertyFlags::STYLED)
{
    Score* sc = c->score();
    Chord* dummy = sc->rootItem() && sc->rootItem()->dummy() ? sc->rootItem()->dummy()->chord() : nullptr;
    Articulation* a = Factory::createArticulation(dummy ? dummy : c);
    a->setSymId(id);
    if (anchor) {
        a->setAnchor(*anchor);
        a->setPropertyFlags(Pid::ARTICULATION_ANCHOR, anchorFlags);
    }
    return a;
}
}

// Merges a set of symbols into the chord's marks in five steps: split combined marks, find the
// shared anchor, handle accent against marcato, remove, or insert. Every change goes through
// undoable score calls.
void Chord::updateArticulations(const std::set<SymId>& symbols, ArticulationsUpdateMode mode)
{
    Score* sc = score();
    if (!sc) {
        return;
    }
    // 1. Combined marks are taken apart so that their parts can be merged one by one.
    std::vector<Articulation*> combined;
    // A copy, since toggling parts in changes m_articulations while it is read.
    const std::vector<Articulation*> before = m_articulations;
    for (Articulation* a : before) {
        if (!a->hasCategory(ArticulationCategory::COMBINED)) {
            continue;
        }
        combined.push_back(a);
        for (SymId id : splitArticulations({ a->symId() })) {
            // Each part keeps the anchor and anchor flags of the combined mark it came from; a
            // part the chord already has is deleted.
            Articulation* part = chordNewArticulation(this, id, a->anchor(), a->propertyFlags(Pid::ARTICULATION_ANCHOR));
            if (hasArticulation(part) || !sc->toggleArticulation(this, part)) {
                delete part;
            }
        }
    }
    // The combined marks are removed only after all their parts have gone in.
    for (Articulation* a : combined) {
        sc->undoRemoveElement(a);
    }

    // 2. The anchor the user gave all marks alike, and the marks that exclude each other.
    ArticulationAnchor common = ArticulationAnchor::AUTO;
    bool conflict = false;
    Articulation* staccato = nullptr;
    Articulation* accent = nullptr;
    Articulation* marcato = nullptr;
    Articulation* tenuto = nullptr;
    // Example: user anchors [top, top] give top, while [top, bottom] give a conflict and AUTO
    // stays. Styled marks and AUTO anchors do not count. When several marks share a category, the
    // last one listed is kept.
    for (Articulation* a : m_articulations) {
        if (!conflict && a->propertyFlags(Pid::ARTICULATION_ANCHOR) == PropertyFlags::UNSTYLED) {
            const ArticulationAnchor anchor = a->anchor();
            if (anchor != ArticulationAnchor::AUTO) {
                if (anchor == common || common == ArticulationAnchor::AUTO) {
                    common = anchor;
                } else {
                    conflict = true;
                    common = ArticulationAnchor::AUTO;
                }
            }
        }
        if (a->hasCategory(ArticulationCategory::STACCATO)) {
            staccato = a;
        } else if (a->hasCategory(ArticulationCategory::ACCENT)) {
            accent = a;
        } else if (a->hasCategory(ArticulationCategory::MARCATO)) {
            marcato = a;
        } else if (a->hasCategory(ArticulationCategory::TENUTO)) {
            tenuto = a;
        }
    }
    // The pointer is cleared so that a second symbol of the same kind, such as both accent forms,
    // removes the mark only once.
    auto removeOnce = [sc](Articulation*& a) {
        if (a) {
            sc->undoRemoveElement(a);
            a = nullptr;
        }
    };

    // 3. An accent and a marcato replace each other.
    if (mode == ArticulationsUpdateMode::Insert) {
        for (SymId id : symbols) {
            if (chordIsMarcatoSym(id)) {
                removeOnce(accent);
            } else if (chordIsAccentSym(id)) {
                removeOnce(marcato);
            }
        }
    }

    // 4. Removing takes away the marks of the kinds named, and adds nothing.
    if (mode == ArticulationsUpdateMode::Remove) {
        // Symbols of other kinds are ignored here, and the call ends without adding anything.
        for (SymId id : symbols) {
            if (chordIsMarcatoSym(id)) {
                removeOnce(marcato);
            } else if (chordIsStaccatoSym(id)) {
                removeOnce(staccato);
            } else if (chordIsTenutoSym(id)) {
                removeOnce(tenuto);
            } else if (chordIsAccentSym(id)) {
                removeOnce(accent);
            }
        }
        return;
    }

    // 5. Each new mark follows the common anchor; one the chord has already is not doubled.
    for (SymId id : symbols) {
        // Without a common user anchor the style decides where the mark goes.
        Articulation* a = common != ArticulationAnchor::AUTO
                          ? chordNewArticulation(this, id, common, PropertyFlags::UNSTYLED)
                          : chordNewArticulation(this, id);
        if (hasArticulation(a) || !sc->toggleArticulation(this, a)) {
            delete a;
        }
    }
}
}
