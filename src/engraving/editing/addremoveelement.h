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
    //! "Add:" with the item's type, text and address, in a shared buffer valid until the next call.
    const char* name() const override;
    CommandType type() const override { return CommandType::AddElement; }
    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

    EngravingItem* element() const { return m_element; }

private:
    void endUndoRedo(bool isUndo) const;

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
    //! "Remove:" with the item's type, text and address, in a shared buffer.
    const char* name() const override;
    CommandType type() const override { return CommandType::RemoveElement; }
    std::vector<EngravingObject*> objectItems() const override;
    bool isFiltered(Filter f, const EngravingItem* target) const override;

    EngravingItem* element() const { return m_element; }

private:
    EngravingItem* m_element = nullptr;
};

//! Replaces one item by another in place; undo puts the old one back.
class ChangeElement : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeElement)

public:
    ChangeElement(EngravingItem* oldElement, EngravingItem* newElement)
        : m_oldElement(oldElement), m_newElement(newElement) {}

    const char* name() const override { return "ChangeElement"; }
    CommandType type() const override { return CommandType::ChangeElement; }
    std::vector<EngravingObject*> objectItems() const override;
    //! Frees the item that is out of the score in the command's current state.
    void cleanup(bool done) override;

protected:
    void flip(EditData*) override;

private:
    EngravingItem* m_oldElement = nullptr;
    EngravingItem* m_newElement = nullptr;
};

//! Moves an item to another parent and staff (its voice stays).
class ChangeParent : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeParent)

public:
    ChangeParent(EngravingItem* element, EngravingItem* parent, staff_idx_t staffIdx)
        : m_element(element), m_parent(parent), m_staffIdx(staffIdx) {}

    const char* name() const override { return "ChangeParent"; }
    CommandType type() const override { return CommandType::ChangeParent; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    EngravingItem* m_element = nullptr;
    EngravingItem* m_parent = nullptr;
    staff_idx_t m_staffIdx = 0;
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
    CommandType type() const override { return CommandType::ChangeParent; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Segment* m_segment = nullptr;
    Measure* m_parent = nullptr;
    Fraction m_rtick;
};
}
