#pragma once

// Undoable change of a clef's type.

#include "engraving/types/types.h"

#include "undo.h"

namespace tes::engraving {
class Clef;

//! Sets a clef's concert and transposing types and recomputes the note lines up to the next clef.
class ChangeClefType : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeClefType)

public:
    ChangeClefType(Clef* clef, ClefType concertClef, ClefType transposingClef)
        : m_clef(clef), m_concertClef(concertClef), m_transposingClef(transposingClef) {}
    const char* name() const override { return "ChangeClef"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Clef* m_clef = nullptr;
    ClefType m_concertClef = ClefType::G;
    ClefType m_transposingClef = ClefType::G;
};
}
