#pragma once

#include "undo.h"

namespace tes::engraving {
class LinkedObjects;

//! Joins or leaves a list of linked copies.
class LinkUnlink : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, LinkUnlink)

public:
    LinkUnlink() = default;
    ~LinkUnlink() override;

protected:
    void link();
    void unlink();

    LinkedObjects* m_le = nullptr;
    EngravingObject* m_e = nullptr;
    bool m_mustDelete = false;
};

//! Makes an object join another's link list.
class Link : public LinkUnlink
{
    OBJECT_ALLOCATOR(engraving, Link)

public:
    Link(EngravingObject* e1, EngravingObject* e2);
    void undo(EditData*) override { unlink(); }
    void redo(EditData*) override { link(); }
    const char* name() const override { return "Link"; }
    CommandType type() const override { return CommandType::Link; }
    bool isFiltered(Filter f, const EngravingItem* target) const override;
};

//! Takes an object out of its link list.
class Unlink : public LinkUnlink
{
    OBJECT_ALLOCATOR(engraving, Unlink)

public:
    explicit Unlink(EngravingObject* e);
    void undo(EditData*) override { link(); }
    void redo(EditData*) override { unlink(); }
    const char* name() const override { return "Unlink"; }
    CommandType type() const override { return CommandType::Unlink; }
};
}
