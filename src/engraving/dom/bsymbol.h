#pragma once

#include <vector>

#include "engravingitem.h"

namespace tes::engraving {
//! The base of free-standing graphics (music symbols, text symbols and images) that can carry
//! further symbols and images attached to them; attached items move with their parent.
class BSymbol : public EngravingItem
{
public:
    BSymbol(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    //! The copy gets clones of the attached items, parented to the copy.
    BSymbol(const BSymbol& other);
    BSymbol& operator=(const BSymbol&) = delete;
    //! Deletes the attached items it still holds.
    ~BSymbol() override;

    const std::vector<EngravingItem*>& leafs() const { return m_children; }
    const Align& align() const { return m_align; }
    void setAlign(const Align& a) { m_align = a; }

    //! Only symbols and images attach.
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;
    void scanElements(std::function<void(EngravingItem*)> func) override;
    bool acceptDrop(EditData& data) const override;
    //! Attaches a dropped symbol or image; anything else is deleted and null returned.
    EngravingItem* drop(EditData& data) override;
    orva::RectF drag(EditData& ed) override;
    std::vector<orva::LineF> dragAnchorLines() const override { return genericDragAnchorLines(); }
    //! Within a segment, measured from the top of the symbol's staff in its system.
    orva::PointF pagePos() const override;
    orva::PointF canvasPos() const override;

private:
    std::vector<EngravingItem*> m_children;
    Align m_align { AlignH::LEFT, AlignV::BASELINE };
};
}
