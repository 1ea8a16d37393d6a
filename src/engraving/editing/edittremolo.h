#pragma once

// Moving a two-chord tremolo onto the chords found at two ticks after measures were rewritten.

#include "undo.h"

namespace tes::engraving {
class Chord;
class Score;
class TremoloTwoChord;
class RemoveElement;
using track_idx_t = size_t;

//! Re-attaches a two-chord tremolo to the chords at two ticks on a track; undo restores the
//! chords it had. Other tremolos found on the new chords are removed through undo.
class MoveTremolo : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, MoveTremolo)

public:
    MoveTremolo(Score* s, const Fraction& chord1Tick, const Fraction& chord2Tick, TremoloTwoChord* trem, track_idx_t track)
        : m_score(s), m_chord1Tick(chord1Tick), m_chord2Tick(chord2Tick), m_trem(trem), m_track(track) {}

    ~MoveTremolo() override;

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "MoveTremolo"; }
    CommandType type() const override { return CommandType::MoveTremolo; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Score* m_score = nullptr;
    Fraction m_chord1Tick;
    Fraction m_chord2Tick;
    TremoloTwoChord* m_trem = nullptr;
    track_idx_t m_track = 0;
    Chord* m_oldChord1 = nullptr;
    Chord* m_oldChord2 = nullptr;
    // Other tremolos that were on the new chords, taken out so that undo brings them back.
    std::vector<RemoveElement*> m_removedTremolos;
    bool m_performed = false;
};
}
