#include "editchord.h"

#include <algorithm>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"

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
