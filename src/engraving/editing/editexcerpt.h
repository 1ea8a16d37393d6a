#pragma once

// Undoable reordering of a master score's part definitions and part membership of a part score.
// Adding, removing and renaming part definitions are AddExcerpt, RemoveExcerpt and
// ChangeExcerptTitle (undo.h).

#include <cstddef>

#include "undo.h"

namespace tes::engraving {
class Excerpt;
class MasterScore;
class Part;

//! Exchanges two part definitions in the master score's list. Positions outside the list change
//! nothing (logged); equal positions still report the list as changed.
class SwapExcerpt : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, SwapExcerpt)

public:
    SwapExcerpt(MasterScore* masterScore, int pos1, int pos2)
        : m_masterScore(masterScore), m_pos1(pos1), m_pos2(pos2) {}
    const char* name() const override { return "SwapExcerpt"; }
    CommandType type() const override { return CommandType::SwapExcerpt; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    MasterScore* m_masterScore = nullptr;
    int m_pos1 = 0;
    int m_pos2 = 0;
};

//! Adds a part to a part definition (and to its part score when it has one) at an index; an
//! index at or past the end appends. An undone addition that is dropped deletes the part.
class AddPartToExcerpt : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddPartToExcerpt)

public:
    AddPartToExcerpt(Excerpt* excerpt, Part* part, size_t targetPartIdx)
        : m_excerpt(excerpt), m_part(part), m_targetPartIdx(targetPartIdx) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "AddPartToExcerpt"; }
    CommandType type() const override { return CommandType::AddPartToExcerpt; }
    std::vector<EngravingObject*> objectItems() const override;

    Part* part() const { return m_part; }

private:
    Excerpt* m_excerpt = nullptr;
    Part* m_part = nullptr;
    size_t m_targetPartIdx = 0;
};
}
