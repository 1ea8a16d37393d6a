#pragma once

// Undoable adding and removing of one item.

#include "undo.h"

namespace tes::engraving {
//! Adds an item to its score when performed; removes it again on undo.
class AddElement : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddElement)

public:
    explicit AddElement(EngravingItem* item);

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "AddElement"; }
    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

    EngravingItem* element() const { return m_element; }

private:
    EngravingItem* m_element = nullptr;
};

//! Removes an item from its score when performed; puts it back on undo.
class RemoveElement : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveElement)

public:
    explicit RemoveElement(EngravingItem* item);

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemoveElement"; }
    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

    EngravingItem* element() const { return m_element; }

private:
    EngravingItem* m_element = nullptr;
};

// Layout: moving a segment across a bar line when changes are sorted
class Measure;
class Segment;

//! Moves a segment to another measure at a relative tick; undo moves it back.
class ChangeSegmentParent : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeSegmentParent)

public:
    ChangeSegmentParent(Segment* segment, Measure* parent, const Fraction& rtick)
        : m_segment(segment), m_parent(parent), m_rtick(rtick) {}

    void undo(EditData* ed) override { flip(ed); }
    void redo(EditData* ed) override { flip(ed); }
    const char* name() const override { return "ChangeSegmentParent"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Segment* m_segment = nullptr;
    Measure* m_parent = nullptr;
    Fraction m_rtick;
};
}
