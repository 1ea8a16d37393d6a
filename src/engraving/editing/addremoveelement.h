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
}
