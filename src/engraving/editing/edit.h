#pragma once

// Score editing operations that commands and drops reach. The operations that act on a score
// are members of Score (declared in score.h, block "Score editing operations"); this header
// brings them in and adds the free functions on single items.

#include "engraving/dom/noteentry.h"
#include "engraving/dom/score.h"

namespace tes::engraving {
class Chord;
class Note;
class Ornament;
class Staff;

//! The linked copy of the chord on the staff: the chord's track mapped through the excerpts'
//! track maps, then the chord's link list searched. Null when there is none.
Chord* findLinkedChord(Chord* chord, Staff* staff);

//! Sets, through undo, the visibility of the note and of the items drawn with it (accidental,
//! dots, stem, hook, beam and ledger lines follow the chord's visible notes).
void undoChangeNoteVisibility(Note* note, bool visible);

//! Sets, through undo, the visibility of the ornament, its cue-note chord and its accidentals.
void undoChangeOrnamentVisibility(Ornament* ornament, bool visible);
}
