#pragma once

// A one-part score with chords of given pitches, for the tests of marks that read or change the
// notes they hang on (accidentals, ambitus, arpeggios, ornaments).

#include <initializer_list>
#include <memory>

#include "scoreops_testscore.h"

#include "engraving/dom/note.h"
#include "engraving/dom/pitchspelling.h"

namespace tes::engraving::markstest {
class MarksFixture : public scoreopstest::ScoreOpsFixture
{
protected:
    //! A chord on the track of the segment with one note per pitch, spelled in C major.
    Chord* chordWithPitches(Segment* s, track_idx_t track, std::initializer_list<int> pitches)
    {
        Chord* chord = Factory::createChord(s);
        chord->setTrack(track);
        chord->setTicks(Fraction(1, 4));
        for (int p : pitches) {
            Note* note = Factory::createNote(chord);
            note->setTrack(track);
            const int tpc = pitch2tpc(p, Key::C, Prefer::Nearest);
            note->setPitch(p, tpc, tpc);
            chord->add(note);
        }
        s->add(chord);
        return chord;
    }

    //! Replaces the chord on the track of the measure's beat by one with the pitches.
    Chord* replaceChord(int measureIdx, int beat, track_idx_t track, std::initializer_list<int> pitches)
    {
        Segment* s = crSegment(measureIdx, beat);
        if (EngravingItem* old = s->element(track)) {
            s->remove(old);
            delete old;
        }
        return chordWithPitches(s, track, pitches);
    }
};
}
