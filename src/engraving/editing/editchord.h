#pragma once

#include <vector>

namespace tes::engraving {
class Chord;
class Note;

//! Edits of a chord's note parentheses. Until score editing records them, they act on the
//! chord directly, without undo.
class EditChord
{
public:
    //! Puts one pair of parentheses around the notes (those of the chord only). A note that
    //! already has a group leaves it first. addToLinked is kept for the undoable form.
    static void addChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated);
    //! Takes the notes out of the chord's groups of that origin; the other notes of a group
    //! keep their parentheses, and a group left empty is deleted with its parentheses.
    static void removeChordParentheses(Chord* chord, const std::vector<Note*>& notes, bool addToLinked, bool generated);
};
}
