#pragma once

#include <vector>

#include "chordrest.h"

namespace tes::engraving {
class Note;
class Segment;

//! One or more notes struck together with one stem and duration, in one voice.
class Chord : public ChordRest
{
    OBJECT_ALLOCATOR(engraving, Chord)

public:
    Chord(Segment* parent = nullptr);
    Chord(const Chord& other, bool link = false);
    Chord& operator=(const Chord&) = delete;

    Chord* clone() const override;

    std::vector<Note*>& notes() { return m_notes; }
    const std::vector<Note*>& notes() const { return m_notes; }
    //! 0 for an ordinary chord, non-zero for a grace chord.
    int noteType() const { return m_noteType; }
    void setNoteType(int t) { m_noteType = t; }
    bool isGrace() const { return m_noteType != 0; }
    //! The position of a grace chord among the grace chords of its parent chord.
    size_t graceIndex() const { return m_graceIndex; }
    void setGraceIndex(size_t val) { m_graceIndex = val; }
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;

private:
    std::vector<Note*> m_notes;
    int m_noteType = 0;
    size_t m_graceIndex = 0;
};
}
