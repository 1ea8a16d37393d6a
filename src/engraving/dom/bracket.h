#pragma once

#include "draw/types/painterpath.h"
#include "engravingitem.h"
#include "engraving/types/idsfwd.h"

namespace tes::engraving {
class BracketItem;
class Measure;

//! A bracket or brace at the left of a system that groups staves. It draws a staff's
//! BracketItem for one system; edits go to that item so they survive relayout.
class Bracket : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Bracket)

public:
    explicit Bracket(EngravingItem* parent);
    Bracket(const Bracket& other);
    Bracket& operator=(const Bracket&) = delete;

    Bracket* clone() const override;

    class LayoutData : public EngravingItem::LayoutData
    {
    public:
        //! From the top of the first staff to the bottom of the last.
        double bracketHeight = 0.0;
        // Item layout: what the bracket layout computes for drawing and system spacing
        SymId braceSymbol = SymId {};
        orva::draw::PainterPath path;
        Shape bracketShape;
        double bracketWidth = 0.0;
    };
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    BracketItem* bracketItem() const { return m_bracketItem; }
    void setBracketItem(BracketItem* bi) { m_bracketItem = bi; }
    BracketType bracketType() const;
    Measure* measure() const { return m_measure; }
    void setMeasure(Measure* m) { m_measure = m; }
    size_t firstStaff() const { return m_firstStaff; }
    size_t lastStaff() const { return m_lastStaff; }
    SymId braceSymbol() const { return m_braceSymbol; }
    double magx() const { return m_magx; }
    //! Covers system staves first..last; a brace picks its glyph for the shown staves.
    void setStaffSpan(size_t first, size_t last);

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps) override;
    using EngravingObject::undoChangeProperty;

    void setSelected(bool f) override;
    Fraction tick() const override;
    int subtype() const override;
    orva::TranslatableString subtypeUserName() const override;
    orva::Color color() const override;

    bool acceptDrop(EditData& data) const override;
    //! Takes the type of a dropped bracket; the dropped item is deleted in every case.
    EngravingItem* drop(EditData& data) override;

    bool isEditable() const override { return true; }
    bool needStartEditingAfterSelecting() const override { return true; }
    void startEdit(EditData& ed) override;
    bool isEditAllowed(EditData& ed) const override;
    bool edit(EditData& ed) override;
    int gripsCount() const override { return 1; }
    Grip initialEditModeGrip() const override { return Grip::START; }
    Grip defaultGrip() const override { return Grip::START; }
    std::vector<orva::PointF> gripsPositions(const EditData&) const override;
    void dragGrip(EditData& ed) override;
    void endDragGrip(EditData& ed) override;
    void endEdit(EditData& ed) override;

private:
    BracketItem* m_bracketItem = nullptr;
    double m_startY = 0.0;
    size_t m_firstStaff = 0;
    size_t m_lastStaff = 0;
    SymId m_braceSymbol = SymId {};
    double m_magx = 1.0;
    Measure* m_measure = nullptr;
};
}
