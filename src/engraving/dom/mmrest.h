#pragma once

#include <vector>

#include "rest.h"

namespace tes::engraving {
class Segment;

//! A multimeasure rest: one wide rest with a number standing for several empty measures.
class MMRest : public Rest
{
    OBJECT_ALLOCATOR(engraving, MMRest)

public:
    //! What layout computes for the rest and its number.
    class LayoutData : public Rest::LayoutData
    {
    public:
        int measureCount = 0;
        double numberBaseY = 0.0;
        std::vector<SymId> numberSym;
        std::vector<SymId> restSyms;
        double symsWidth = 0.0;
        double restWidth = 0.0;
    };

    explicit MMRest(Segment* parent);
    MMRest(const MMRest& other, bool link = false);
    MMRest& operator=(const MMRest&) = delete;

    MMRest* clone() const override;
    EngravingItem* linkedClone() override;

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    //! Church rests in place of the bar: asked by the style for short runs.
    bool isOldStyle() const;
    bool shouldShowNumberByDefault() const;
    bool showNumber() const { return shouldShowNumberByDefault() && m_numberVisible; }
    double yNumberPos() const;
    //! The box of the number's symbols, in the number's own coordinates.
    virtual orva::RectF numberRect() const;
    //! Where the number is drawn, in the rest's coordinates: centred over the bar, its middle
    //! half its height above the number's base line (above the staff by default).
    orva::PointF numberPos() const;
    //! The church-rest symbols for a count of measures, left to right.
    static std::vector<SymId> oldStyleSymbols(int measureCount);

    double numberOffset() const { return m_numberOffset; }
    bool numberVisible() const { return m_numberVisible; }

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;

private:
    double m_numberOffset = 0.0;
    bool m_numberVisible = true;
};
}
