#include "editchord.h"

#include <algorithm>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"

using namespace tes::engraving;

namespace {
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
    undoAddParenthesesToNotes(chord, notes, addToLinked, generated);
}

void EditChord::removeChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated)
{
    if (!chord) {
        return;
    }
    // The given notes by the group that holds them; notes in no group are left alone.
    std::vector<std::pair<NoteParenthesisInfo*, std::vector<Note*> > > groups;
    for (Note* n : notes) {
        NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(n);
        if (!info) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [info](const auto& g) { return g.first == info; });
        if (it == groups.end()) {
            groups.push_back({ info, { n } });
        } else if (std::find(it->second.begin(), it->second.end(), n) == it->second.end()) {
            it->second.push_back(n);
        }
    }

    for (const auto& [info, given] : groups) {
        if (info->notes.size() <= given.size()) {
            undoClearParenthesisGroup(chord, std::vector<Note*>(info->notes), info->leftParen, info->rightParen, addToLinked);
            continue;
        }
        for (Note* n : given) {
            NoteParenthesisInfo* g = chord->findNoteParenthesisInfo(n);
            if (!g) {
                continue;
            }
            const auto at = std::find(g->notes.begin(), g->notes.end(), n);
            if (at != g->notes.begin() && at + 1 != g->notes.end()) {
                // Out of the middle: the notes after it keep parentheses in a group of their own.
                const std::vector<Note*> after(at + 1, g->notes.end());
                for (Note* m : after) {
                    if (g->notes.size() == 1) {
                        undoClearParenthesisGroup(chord, { m }, g->leftParen, g->rightParen, addToLinked);
                    } else {
                        undoRemoveParenthesesFromNote(chord, m, g->leftParen, addToLinked);
                    }
                }
                undoAddParenthesesToNotes(chord, after, addToLinked, generated);
            }
            if (g->notes.size() == 1) {
                undoClearParenthesisGroup(chord, { n }, g->leftParen, g->rightParen, addToLinked);
            } else {
                undoRemoveParenthesesFromNote(chord, n, g->leftParen, addToLinked);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Undoable parenthesis groups
// ---------------------------------------------------------------------------------------------

void EditChord::deleteInfo(NoteParenthesisInfo* info)
{
    if (!info) {
        return;
    }
    delete info->leftParen;
    delete info->rightParen;
    delete info;
}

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
    if (!done) {
        EditChord::deleteInfo(m_info);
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

void RemoveNoteParenthesisInfo::cleanup(bool done)
{
    if (done) {
        EditChord::deleteInfo(m_info);
        m_info = nullptr;
    }
}

std::vector<EngravingObject*> RemoveSingleNoteParentheses::objectItems() const
{
    return { m_chord, m_paren };
}

void RemoveSingleNoteParentheses::redo(EditData*)
{
    m_chord->removeNoteFromParenthesisInfo(m_note, m_paren);
    m_chord->triggerLayout();
}

void RemoveSingleNoteParentheses::undo(EditData*)
{
    m_chord->addNoteToParenthesisInfo(m_note, m_paren);
    m_chord->triggerLayout();
}

void EditChord::doAddNoteParentheses(Chord* chord, const std::vector<Note*>& notes, Parenthesis* left,
                                                Parenthesis* right)
{
    if (!chord || !left || !right) {
        return;
    }
    auto* info = new NoteParenthesisInfo(left, right, notes);
    if (left->generated()) {
        chord->addNoteParenthesisInfo(info);
    } else {
        chord->score()->undo(new AddNoteParenthesisInfo(chord, info));
    }
}

void EditChord::doRemoveSingleNoteParenthesis(Chord* chord, Note* note, Parenthesis* paren)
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

void EditChord::doRemoveAllNoteParentheses(Chord* chord, Parenthesis* paren)
{
    NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(paren);
    if (!info) {
        return;
    }
    if (paren->generated()) {
        chord->removeNoteParenthesisInfo(info);
        deleteInfo(info);
        chord->triggerLayout();
    } else {
        chord->score()->undo(new RemoveNoteParenthesisInfo(chord, info));
    }
}

void EditChord::undoAddParenthesesToNotes(Chord* chord, const std::vector<Note*>& notes, bool linked,
                                                     bool generated)
{
    if (!chord) {
        return;
    }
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
        for (Note* n : notes) {
            if (EngravingItem* ln = n ? n->findLinkedInStaff(lc->staff()) : nullptr; ln && ln->isNote()) {
                mapped.push_back(static_cast<Note*>(ln));
            }
        }
        doAddNoteParentheses(lc, mapped, l2, r2);
    }
}

void EditChord::undoClearParenthesisGroup(Chord* chord, const std::vector<Note*>&, Parenthesis* left,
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

void EditChord::undoRemoveParenthesesFromNote(Chord* chord, Note* note, Parenthesis* paren, bool linked)
{
    if (!chord || !paren) {
        return;
    }
    if (!linked) {
        doRemoveSingleNoteParenthesis(chord, note, paren);
        return;
    }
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
