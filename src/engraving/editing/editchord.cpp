/*
 * Edits the parenthesis groups of chords, where each group is a record on the chord that holds a
 * left and a right parenthesis and the notes they enclose. EditChord adds and removes groups for
 * given notes, and splits a group when a middle note leaves it. EditChordParentheses makes the
 * parentheses, repeats each change on linked chords, and applies it either directly for generated
 * parentheses or through an undoable command. Those commands free records the chord no longer
 * holds. The Score commands set each note's parentheses properties through undo and rebuild one
 * group per chord over the selected run of notes; time signatures and accidentals are handled
 * apart.
 */
#include "editchord.h"

#include <algorithm>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"

using namespace tes::engraving;

namespace {
// A group's generated flag is read from its left parenthesis, or from the right one when there is
// no left.
bool editChordGroupIsGenerated(const NoteParenthesisInfo* info)
{
    const Parenthesis* p = info->leftParen ? info->leftParen : info->rightParen;
    return p && p->generated();
}

// Returns a new parenthesis already parented to the chord and on its track; it is not yet in any
// group.
Parenthesis* editChordMakeParen(Chord* chord, DirectionH dir, bool generated)
{
    Parenthesis* p = Factory::createParenthesis(chord);
    p->setParent(chord);
    p->setTrack(chord->track());
    p->setDirection(dir);
    p->setGenerated(generated);
    return p;
}
}

void EditChord::addChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated)
{
    if (!chord || notes.empty()) {
        return;
    }
    EditChordParentheses::undoAddParenthesesToNotes(chord, notes, addToLinked, generated);
}

void EditChord::removeChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated)
{
    if (!chord) {
        return;
    }
    // The given notes by the group that holds them; notes in no group are ignored. Layout
    // (generated) never touches the groups a user made.
    std::vector<std::pair<NoteParenthesisInfo*, std::vector<Note*> > > groups;
    // Each group is listed once, with each of its given notes once. When generated is set, groups
    // a user made are passed over.
    for (Note* n : notes) {
        NoteParenthesisInfo* info = n ? chord->findNoteParenthesisInfo(n) : nullptr;
        if (!info || (generated && !editChordGroupIsGenerated(info))) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [info](const auto& g) { return g.first == info; });
        if (it == groups.end()) {
            groups.push_back({ info, { n } });
        } else if (std::find(it->second.begin(), it->second.end(), n) == it->second.end()) {
            it->second.push_back(n);
        }
    }
    for (auto& [info, given] : groups) {
        // When the given notes are all of the group's notes, the whole group is cleared at once.
        if (info->notes.size() <= given.size()) {
            EditChordParentheses::undoClearParenthesisGroup(chord, info->notes, info->leftParen, info->rightParen,
                                                             addToLinked);
            continue;
        }
        for (Note* n : given) {
            // The note's group is looked up again each time, because an earlier split may have
            // moved the note into a new group.
            NoteParenthesisInfo* g = chord->findNoteParenthesisInfo(n);
            if (!g) {
                continue;
            }
            auto pos = std::find(g->notes.begin(), g->notes.end(), n);
            // A first or last note needs no split. Example: removing B from group A B C D takes C
            // and D out into a new group, then removes B, leaving A alone.
            if (pos != g->notes.begin() && pos != g->notes.end() && pos + 1 != g->notes.end()) {
                // Taking out a middle note splits the group: the notes after it form a new one.
                const std::vector<Note*> after(pos + 1, g->notes.end());
                for (Note* a : after) {
                    if (g->notes.size() == 1) {
                        EditChordParentheses::undoClearParenthesisGroup(chord, g->notes, g->leftParen, g->rightParen,
                                                                         addToLinked);
                    } else {
                        EditChordParentheses::undoRemoveParenthesesFromNote(chord, a, g->leftParen, addToLinked);
                    }
                }
                // The split-off notes get new parentheses carrying this call's generated flag.
                EditChordParentheses::undoAddParenthesesToNotes(chord, after, addToLinked, generated);
                g = chord->findNoteParenthesisInfo(n);
                if (!g) {
                    continue;
                }
            }
            // A group left holding only this note is cleared whole rather than losing its last
            // note.
            if (g->notes.size() == 1) {
                EditChordParentheses::undoClearParenthesisGroup(chord, { n }, g->leftParen, g->rightParen, addToLinked);
            } else {
                EditChordParentheses::undoRemoveParenthesesFromNote(chord, n, g->leftParen, addToLinked);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Undoable parenthesis groups
// ---------------------------------------------------------------------------------------------

void EditChordParentheses::deleteInfo(NoteParenthesisInfo* info)
{
    // Frees the record together with both of its parentheses; a null record is ignored. The
    // callers here first take the record out of its chord.
    if (!info) {
        return;
    }
    delete info->leftParen;
    delete info->rightParen;
    delete info;
}

NoteParenthesisInfo* EditChordParentheses::findInfo(const Chord* chord, const Parenthesis* paren)
{
    return chord ? chord->findNoteParenthesisInfo(paren) : nullptr;
}

// Redo and undo add and remove the same record object, so its parentheses keep their identity
// across repeats. Each step triggers layout of the chord.
void AddNoteParenthesisInfo::redo(EditData*)
{
    m_chord->addNoteParenthesisInfo(m_info);
    m_chord->triggerLayout();
}

void AddNoteParenthesisInfo::undo(EditData*)
{
    m_chord->removeNoteParenthesisInfo(m_info);
    m_chord->triggerLayout();
}

void AddNoteParenthesisInfo::cleanup(bool done)
{
    // The record is freed only when done is false, the state in which undo has taken it out of the
    // chord.
    if (!done) {
        EditChordParentheses::deleteInfo(m_info);
        m_info = nullptr;
    }
}

void RemoveNoteParenthesisInfo::redo(EditData*)
{
    m_chord->removeNoteParenthesisInfo(m_info);
    m_chord->triggerLayout();
}

void RemoveNoteParenthesisInfo::undo(EditData*)
{
    m_chord->addNoteParenthesisInfo(m_info);
    m_chord->triggerLayout();
}

// This mirrors AddNoteParenthesisInfo: the record is freed only in the done state, when redo has
// taken it out of the chord.
void RemoveNoteParenthesisInfo::cleanup(bool done)
{
    if (done) {
        EditChordParentheses::deleteInfo(m_info);
        m_info = nullptr;
    }
}

std::vector<EngravingObject*> RemoveSingleNoteParentheses::objectItems() const
{
    return { m_chord, m_paren };
}

// Takes only this note out of the group named by the parenthesis; the record and its parentheses
// stay.
void RemoveSingleNoteParentheses::redo(EditData*)
{
    m_chord->removeNoteFromParenthesisInfo(m_note, m_paren);
    m_chord->triggerLayout();
}

// Back into its place in chord order.
void RemoveSingleNoteParentheses::undo(EditData*)
{
    m_chord->addNoteToParenthesisInfo(m_note, m_paren);
    m_chord->triggerLayout();
}

void EditChordParentheses::doAddNoteParentheses(Chord* chord, const std::vector<Note*>& notes, Parenthesis* left,
                                                Parenthesis* right)
{
    if (!chord || !left || !right) {
        return;
    }
    // The record keeps its notes in chord order, whatever order they were given in.
    auto* info = new NoteParenthesisInfo(left, right, notes);
    // Generated parentheses come from layout and bypass the undo stack. A user's group goes
    // through score undo as an AddNoteParenthesisInfo.
    if (left->generated()) {
        chord->addNoteParenthesisInfo(info);
    } else {
        chord->score()->undo(new AddNoteParenthesisInfo(chord, info));
    }
}

void EditChordParentheses::doRemoveSingleNoteParenthesis(Chord* chord, Note* note, Parenthesis* paren)
{
    if (!chord || !paren) {
        return;
    }
    if (paren->generated()) {
        chord->removeNoteFromParenthesisInfo(note, paren);
        chord->triggerLayout();
    } else {
        chord->score()->undo(new RemoveSingleNoteParentheses(chord, note, paren));
    }
}

void EditChordParentheses::doRemoveAllNoteParentheses(Chord* chord, Parenthesis* paren)
{
    NoteParenthesisInfo* info = findInfo(chord, paren);
    if (!info) {
        return;
    }
    // A generated group is removed and freed at once, parentheses included. A user group is handed
    // to RemoveNoteParenthesisInfo, which frees it later.
    if (paren->generated()) {
        chord->removeNoteParenthesisInfo(info);
        deleteInfo(info);
        chord->triggerLayout();
    } else {
        chord->score()->undo(new RemoveNoteParenthesisInfo(chord, info));
    }
}

void EditChordParentheses::undoAddParenthesesToNotes(Chord* chord, const std::vector<Note*>& notes, bool linked,
                                                     bool generated)
{
    if (!chord) {
        return;
    }
    // One pair is made up front for the chord itself. Each linked chord instead gets linked clones
    // of the pair, moved to its own score, parent and track.
    Parenthesis* left = editChordMakeParen(chord, DirectionH::LEFT, generated);
    Parenthesis* right = editChordMakeParen(chord, DirectionH::RIGHT, generated);
    if (!linked) {
        doAddNoteParentheses(chord, notes, left, right);
        return;
    }
    for (EngravingObject* o : chord->linkList()) {
        if (o == chord) {
            doAddNoteParentheses(chord, notes, left, right);
            continue;
        }
        if (!o || !o->isChord()) {
            continue;
        }
        Chord* lc = static_cast<Chord*>(o);
        Parenthesis* l2 = static_cast<Parenthesis*>(left->linkedClone());
        Parenthesis* r2 = static_cast<Parenthesis*>(right->linkedClone());
        for (Parenthesis* p : { l2, r2 }) {
            p->setScore(lc->score());
            p->setParent(lc);
            p->setTrack(lc->track());
        }
        std::vector<Note*> mapped;
        // Each note maps to its linked copy in the linked chord's staff. A note with no copy there
        // is left out of that chord's group.
        for (Note* n : notes) {
            if (EngravingItem* ln = n ? n->findLinkedInStaff(lc->staff()) : nullptr; ln && ln->isNote()) {
                mapped.push_back(static_cast<Note*>(ln));
            }
        }
        doAddNoteParentheses(lc, mapped, l2, r2);
    }
}

// The note list and the right parenthesis are not used. The group is found by its left
// parenthesis, and on linked chords by that parenthesis's linked copy in their staff.
void EditChordParentheses::undoClearParenthesisGroup(Chord* chord, const std::vector<Note*>&, Parenthesis* left,
                                                     Parenthesis*, bool linked)
{
    if (!chord || !left) {
        return;
    }
    if (!linked) {
        doRemoveAllNoteParentheses(chord, left);
        return;
    }
    for (EngravingObject* o : chord->linkList()) {
        if (o == chord) {
            doRemoveAllNoteParentheses(chord, left);
        } else if (o && o->isChord()) {
            Chord* lc = static_cast<Chord*>(o);
            if (EngravingItem* ll = left->findLinkedInStaff(lc->staff()); ll && ll->type() == ElementType::PARENTHESIS) {
                doRemoveAllNoteParentheses(lc, static_cast<Parenthesis*>(ll));
            }
        }
    }
}

void EditChordParentheses::undoRemoveParenthesesFromNote(Chord* chord, Note* note, Parenthesis* paren, bool linked)
{
    if (!chord || !paren) {
        return;
    }
    if (!linked) {
        doRemoveSingleNoteParenthesis(chord, note, paren);
        return;
    }
    // A linked chord is skipped when the parenthesis or the note has no copy in its staff, or when
    // the copied note is in no group.
    for (EngravingObject* o : chord->linkList()) {
        if (o == chord) {
            doRemoveSingleNoteParenthesis(chord, note, paren);
            continue;
        }
        if (!o || !o->isChord()) {
            continue;
        }
        Chord* lc = static_cast<Chord*>(o);
        EngravingItem* lp = paren->findLinkedInStaff(lc->staff());
        EngravingItem* ln = note ? note->findLinkedInStaff(lc->staff()) : nullptr;
        if (!lp || lp->type() != ElementType::PARENTHESIS || !ln || !ln->isNote()) {
            continue;
        }
        if (!lc->findNoteParenthesisInfo(static_cast<Note*>(ln))) {
            continue;
        }
        doRemoveSingleNoteParenthesis(lc, static_cast<Note*>(ln), static_cast<Parenthesis*>(lp));
    }
}

//---------------------------------------------------------------------------------------------
// Parentheses commands
//---------------------------------------------------------------------------------------------

#include "engraving/dom/accidental.h"
#include "engraving/dom/select.h"
#include "engraving/dom/timesig.h"

namespace {
//! The given notes of each chord as one run of the chord's notes, from the first to the last given.
std::vector<std::pair<Chord*, std::vector<Note*> > > getNotesByChord(const std::vector<Note*>& notes)
{
    std::vector<std::pair<Chord*, std::vector<Note*> > > out;
    for (Note* n : notes) {
        if (!n || !n->chord()) {
            continue;
        }
        Chord* c = n->chord();
        // Chords keep the order in which their first note was given.
        auto it = std::find_if(out.begin(), out.end(), [c](const auto& e) { return e.first == c; });
        if (it == out.end()) {
            out.push_back({ c, { n } });
            continue;
        }
        // A later note of a known chord fills in every chord note between it and the last one
        // held, then the list is sorted into chord order. With chord notes n0..n3, giving n3 and
        // then n0 yields n0 n1 n2 n3.
        const std::vector<Note*>& all = c->notes();
        auto i1 = std::find(all.begin(), all.end(), n);
        auto i2 = std::find(all.begin(), all.end(), it->second.back());
        if (i1 > i2) {
            std::swap(i1, i2);
        }
        for (auto i = i1; i != all.end() && i <= i2; ++i) {
            if (std::find(it->second.begin(), it->second.end(), *i) == it->second.end()) {
                it->second.push_back(*i);
            }
        }
        std::sort(it->second.begin(), it->second.end(), [&all](Note* a, Note* b) {
            return std::find(all.begin(), all.end(), a) < std::find(all.begin(), all.end(), b);
        });
    }
    return out;
}

ParenthesesMode ecParenthesesOf(const Note* n)
{
    // The property may hold a mode or a plain integer. An integer keeps only its two low bits, and
    // any other type counts as NONE.
    const PropertyValue v = n->getProperty(Pid::PARENTHESES);
    if (v.type() == P_TYPE::PARENTHESES_MODE) {
        return v.value<ParenthesesMode>();
    }
    if (v.type() == P_TYPE::INT) {
        return static_cast<ParenthesesMode>(v.value<int>() & 3);
    }
    return ParenthesesMode::NONE;
}
}

void Score::cmdAddParenthesesToNotes(const std::vector<Note*>& notes)
{
    // For each chord run, the notes are first marked through undo. Any groups they were in are
    // then dropped, generated ones included. Finally the whole run gets one new user group,
    // repeated on linked chords.
    for (auto& [chord, v] : getNotesByChord(notes)) {
        for (Note* n : v) {
            n->undoChangeProperty(Pid::HIDE_GENERATED_PARENTHESES, true);
            n->undoChangeProperty(Pid::PARENTHESES, PropertyValue::fromValue(ParenthesesMode::BOTH));
        }
        EditChord::removeChordParentheses(chord, v, true, false);
        if (!v.empty()) {
            EditChordParentheses::undoAddParenthesesToNotes(chord, v, true, false);
        }
    }
}

void Score::cmdAddParenthesesToNotes()
{
    cmdAddParenthesesToNotes(selection().uniqueNotes(orva::nidx, false));
}

void Score::cmdRemoveParenthesesFromNotes(const std::vector<Note*>& notes)
{
    for (auto& [chord, v] : getNotesByChord(notes)) {
        for (Note* n : v) {
            n->undoChangeProperty(Pid::PARENTHESES, PropertyValue::fromValue(ParenthesesMode::NONE));
            n->undoChangeProperty(Pid::HIDE_GENERATED_PARENTHESES, true);
        }
        // The notes' groups are dissolved or split after their properties have been reset.
        EditChord::removeChordParentheses(chord, v, true, false);
    }
}

void Score::cmdRemoveParenthesesFromNotes()
{
    cmdRemoveParenthesesFromNotes(selection().uniqueNotes(orva::nidx, false));
}

void Score::cmdToggleParenthesesOnNotes()
{
    const std::vector<Note*> notes = selection().uniqueNotes(orva::nidx, false);
    // If any selected note lacks parentheses, all of them get parentheses; they are removed only
    // when every note already has them. With no notes, the remove path runs on an empty list and
    // changes nothing.
    const bool anyWithout = std::any_of(notes.begin(), notes.end(), [](const Note* n) {
        return ecParenthesesOf(n) == ParenthesesMode::NONE;
    });
    if (anyWithout) {
        cmdAddParenthesesToNotes(notes);
    } else {
        cmdRemoveParenthesesFromNotes(notes);
    }
}

void Score::cmdToggleParentheses()
{
    // The notes are toggled together as one group, and then every other selected item toggles on
    // its own.
    cmdToggleParenthesesOnNotes();
    const std::vector<EngravingItem*> items = selection().elements();
    for (EngravingItem* e : items) {
        if (e && !e->isNote()) {
            cmdToggleParentheses(e);
        }
    }
}

void Score::cmdToggleParentheses(EngravingItem* item)
{
    if (!item) {
        return;
    }
    if (item->isTimeSig()) {
        // Switched on, never off; through undo so that it is recorded and announced.
        TimeSig* ts = static_cast<TimeSig*>(item);
        if (!ts->largeParentheses()) {
            undo(new ChangeTimeSigParentheses(ts, true));
        }
    } else if (item->type() == ElementType::ACCIDENTAL) {
        // An accidental's bracket is set to a parenthesis each time; it is never toggled off.
        item->undoChangeProperty(Pid::BRACKET, int(AccidentalBracket::PARENTHESIS));
    } else {
        // An item with either parenthesis loses both, and an item with neither gets both.
        const bool has = item->leftParen() || item->rightParen();
        item->undoChangeProperty(Pid::PARENTHESES, PropertyValue::fromValue(has ? ParenthesesMode::NONE : ParenthesesMode::BOTH));
    }
}

void ChangeTimeSigParentheses::flip(EditData*)
{
    // The stored value is swapped with the time signature's current one, so the same step serves
    // both redo and undo. If the stored value is true and the current one false, the signature
    // becomes true and false is kept for the way back.
    const bool v = m_timeSig->largeParentheses();
    m_timeSig->setLargeParentheses(m_value);
    m_value = v;
    m_timeSig->triggerLayout();
}

std::vector<EngravingObject*> ChangeTimeSigParentheses::objectItems() const
{
    return { m_timeSig };
}
