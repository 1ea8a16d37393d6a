#pragma once

#include "slurtie.h"

namespace tes::engraving {
class Note;

//! A tie: a curved line joining two notes of the same pitch into one longer note.
class Tie : public SlurTie
{
    OBJECT_ALLOCATOR(engraving, Tie)

public:
    Tie(EngravingItem* parent = nullptr);
    Tie(const ElementType& type, EngravingItem* parent);
    Tie(const Tie& other);
    Tie& operator=(const Tie&) = delete;

    Tie* clone() const override;

    // The notes a tie joins (not owned; the start note owns an outgoing tie)
    Note* startNote() const { return m_startNote; }
    void setStartNote(Note* n) { m_startNote = n; }
    Note* endNote() const { return m_endNote; }
    void setEndNote(Note* n) { m_endNote = n; }

private:
    Note* m_startNote = nullptr;
    Note* m_endNote = nullptr;
};
}
