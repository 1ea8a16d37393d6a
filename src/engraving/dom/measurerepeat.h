#pragma once

#include <vector>

#include "rest.h"

namespace tes::engraving {
class Segment;

//! A measure-repeat sign: repeat the previous one, two or four measures.
class MeasureRepeat : public Rest
{
    OBJECT_ALLOCATOR(engraving, MeasureRepeat)

public:
    //! The sign and its number as layout chose them.
    class LayoutData : public Rest::LayoutData
    {
    public:
        LayoutData();

        SymId symId;
        std::vector<SymId> numberSym;
        // Item layout: the extender lines of a four-measure repeat
        orva::LineF extenderLine1;
        orva::LineF extenderLine2;

        // Single-item layout: the number shown over the sign, as time-signature digits
        void setNumberSym(int n);
    };

    //! A sign repeats at most this many measures.
    static constexpr int kMaxNumMeasures = 4;

    explicit MeasureRepeat(Segment* parent);
    MeasureRepeat(const MeasureRepeat& other);
    MeasureRepeat& operator=(const MeasureRepeat&) = delete;

    MeasureRepeat* clone() const override;

    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }
    EngravingItem::LayoutData* createLayoutData() const override { return new LayoutData(); }

    //! How many measures the group repeats.
    int numMeasures() const { return m_numMeasures; }
    void setNumMeasures(int n);
    int subtype() const override { return m_numMeasures; }
    bool placeMultiple() const override { return m_numMeasures == 1; }
    //! The sign drawn for a count of measures; no symbol for counts without one.
    static SymId symbolFor(int numMeasures);

    Measure* firstMeasureOfGroup() const;
    //! The measure whose content a measure of the group plays; null without one.
    const Measure* referringMeasure(const Measure* measure) const;
    //! The length of the sign's measure on this staff; 0/1 outside a measure.
    //! The length of the sign's measure on its staff (stretched by a local time signature).
    Fraction ticks() const override;

    //! Where a number of the given box stands: centred over the sign, clear of the staff.
    orva::PointF numberPosition(const orva::RectF& numberBbox) const;
    //! The box of the number as drawn; the shape joins it to the sign's box.
    virtual orva::RectF numberRect() const;

    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    EngravingItem* linkedClone() override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid propertyId) const override;
    Sid getPropertyStyle(Pid propertyId) const override;

private:
    int m_numMeasures = 0;
    double m_numberVerticalOffset = 0.0;
};
}
