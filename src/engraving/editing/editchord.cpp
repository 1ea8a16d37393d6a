#include "editchord.h"

#include <algorithm>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"

using namespace tes::engraving;

namespace {
bool editChordGroupIsGenerated(const NoteParenthesisInfo* info)
{
    const Parenthesis* p = info->leftParen ? info->leftParen : info->rightParen;
    return p && p->generated();
}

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
    if (!chord) {
        return;
    }
    std::vector<Note*> own;
    own.reserve(notes.size());
    for (Note* n : notes) {
        if (n && std::find(chord->notes().begin(), chord->notes().end(), n) != chord->notes().end()
            && std::find(own.begin(), own.end(), n) == own.end()) {
            own.push_back(n);
        }
    }
    if (own.empty()) {
        return;
    }
    // A note sits in one group at most: it leaves its old group, whatever made it.
    for (Note* n : own) {
        if (NoteParenthesisInfo* old = chord->findNoteParenthesisInfo(n)) {
            removeChordParentheses(chord, { n }, addToLinked, editChordGroupIsGenerated(old));
        }
    }
    auto* info = new NoteParenthesisInfo();
    info->leftParen = editChordMakeParen(chord, DirectionH::LEFT, generated);
    info->rightParen = editChordMakeParen(chord, DirectionH::RIGHT, generated);
    info->notes = own;
    chord->addNoteParenthesisInfo(info);
}

void EditChord::removeChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool, bool generated)
{
    if (!chord) {
        return;
    }
    for (Note* n : notes) {
        NoteParenthesisInfo* info = chord->findNoteParenthesisInfo(n);
        if (!info || editChordGroupIsGenerated(info) != generated) {
            continue;
        }
        std::erase(info->notes, n);
        if (info->notes.empty() && chord->removeNoteParenthesisInfo(info)) {
            delete info->leftParen;
            delete info->rightParen;
            delete info;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Undoable parenthesis groups
// ---------------------------------------------------------------------------------------------

void EditChordParentheses::deleteInfo(NoteParenthesisInfo* info)
{
    if (!info) {
        return;
    }
    delete info->leftParen;
    delete info->rightParen;
    delete info;
}

NoteParenthesisInfo* EditChordParentheses::findInfo(const Chord* chord, const Parenthesis* paren)
{
    if (!chord || !paren) {
        return nullptr;
    }
    for (NoteParenthesisInfo* info : chord->noteParenthesisInfos()) {
        if (info->leftParen == paren || info->rightParen == paren) {
            return info;
        }
    }
    return nullptr;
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

void RemoveSingleNoteParentheses::redo(EditData*)
{
    if (NoteParenthesisInfo* info = EditChordParentheses::findInfo(m_chord, m_paren)) {
        std::erase(info->notes, m_note);
    }
    m_chord->triggerLayout();
}

void RemoveSingleNoteParentheses::undo(EditData*)
{
    if (NoteParenthesisInfo* info = EditChordParentheses::findInfo(m_chord, m_paren)) {
        if (std::find(info->notes.begin(), info->notes.end(), m_note) == info->notes.end()) {
            info->notes.push_back(m_note);
        }
    }
    m_chord->triggerLayout();
}

void EditChordParentheses::doAddNoteParentheses(Chord* chord, const std::vector<Note*>& notes, Parenthesis* left,
                                                Parenthesis* right)
{
    if (!chord || !left || !right) {
        return;
    }
    auto* info = new NoteParenthesisInfo();
    info->leftParen = left;
    info->rightParen = right;
    info->notes = notes;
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
        if (NoteParenthesisInfo* info = findInfo(chord, paren)) {
            std::erase(info->notes, note);
        }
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
