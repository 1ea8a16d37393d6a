#pragma once

namespace tes::engraving {
class Note;
class Tie;

//! Ties the note to end through undo (a partial tie when end is null, kept only when it finds a
//! jump point); a back tie that end already has is removed first. The tie, or null.
Tie* createAndAddTie(Note* note, Note* end);
}
