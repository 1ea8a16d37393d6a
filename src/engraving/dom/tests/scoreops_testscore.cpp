// The note-making part of the score-wide operations' test score, out of line so that
// tests that never touch a note do not see the note's header.

#include "scoreops_testscore.h"

#include "engraving/dom/note.h"

namespace tes::engraving::scoreopstest {
Chord* ScoreOpsFixture::addChord(Segment* s, track_idx_t track, const Fraction& len, int notes)
{
    Chord* chord = Factory::createChord(s);
    chord->setTrack(track);
    chord->setTicks(len);
    const int count = notes > 8 ? 1 : notes;
    for (int i = 0; i < count; ++i) {
        Note* note = Factory::createNote(chord);
        note->setTrack(track);
        chord->add(note);
    }
    s->add(chord);
    return chord;
}
}
