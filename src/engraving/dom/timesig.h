#pragma once

#include <vector>

#include "global/types/geometry.h"
#include "global/types/string.h"

#include "engraving/types/idsfwd.h"

#include "engravingitem.h"
#include "groups.h"

namespace tes::engraving {
class Segment;

//! A time signature such as 3/4 or common time: the beats in each measure.
class TimeSig : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TimeSig)

public:
    //! The symbols of numerator and denominator and where the layout put them.
    struct LayoutData : public EngravingItem::LayoutData {
        std::vector<SymId> ns;
        std::vector<SymId> ds;
        orva::PointF pz;
        orva::PointF pn;
        orva::PointF pointLargeLeftParen;
        orva::PointF pointLargeRightParen;
    };

    explicit TimeSig(Segment* parent);
    TimeSig(const TimeSig& other);
    TimeSig& operator=(const TimeSig&) = delete;

    TimeSig* clone() const override;
    LayoutData* createLayoutData() const override { return new LayoutData(); }
    const LayoutData* ldata() const { return static_cast<const LayoutData*>(ldataInternal()); }
    LayoutData* mutldata() { return static_cast<LayoutData*>(mutldataInternal()); }

    //! A courtesy signature at the end of a system or before a repeat.
    bool isCourtesy() const { return m_isCourtesy; }
    void setIsCourtesy(bool v) { m_isCourtesy = v; }
    bool showCourtesySig() const { return m_showCourtesySig; }
    void setShowCourtesySig(bool v) { m_showCourtesySig = v; }
    //! Drawn inside large parentheses; any change of the signature clears it.
    bool largeParentheses() const { return m_largeParentheses; }
    void setLargeParentheses(bool v) { m_largeParentheses = v; }

    //! The nominal signature; a new time signature holds 0/1.
    const Fraction& sig() const { return m_sig; }
    //! Sets signature and type, clearing the strings and the parentheses. A signature with a
    //! zero numerator or denominator is refused and the old one kept.
    void setSig(const Fraction& f, TimeSigType type = TimeSigType::NORMAL);
    int numerator() const { return static_cast<int>(m_sig.numerator()); }
    int denominator() const { return static_cast<int>(m_sig.denominator()); }
    TimeSigType timeSigType() const { return m_timeSigType; }
    void setTimeSigType(TimeSigType t) { m_timeSigType = t; }
    //! The actual measure length over the nominal one; not 1 for a local time signature.
    const Fraction& stretch() const { return m_stretch; }
    void setStretch(const Fraction& s) { m_stretch = s; }
    //! The actual measure length: the signature times the stretch.
    Fraction globalSig() const { return m_sig * m_stretch; }

    const orva::String& numeratorString() const { return m_numeratorString; }
    const orva::String& denominatorString() const { return m_denominatorString; }
    //! Stored only for a numbers signature.
    void setNumeratorString(const orva::String& s);
    void setDenominatorString(const orva::String& s);
    //! Copies the type, the strings, the signature and the stretch.
    void setFrom(const TimeSig* ts);
    //! "numerator/denominator".
    orva::String ssig() const;
    //! Parses "n/d"; a negative denominator negates both; anything else changes nothing.
    void setSSig(const orva::String& s);

    const orva::ScaleF& scale() const { return m_scale; }
    void setScale(const orva::ScaleF& s) { m_scale = s; }

    //! The beam rules of this time signature; empty for the defaults of its signature.
    const Groups& groups() const { return m_groups; }
    void setGroups(const Groups& g) { m_groups = g; }

    // Where the score draws its time signatures (a score-wide style setting)
    TimeSigPlacement timeSigPlacement() const;
    bool isAboveStaves() const { return timeSigPlacement() == TimeSigPlacement::ABOVE_STAVES; }
    bool isAcrossStaves() const { return timeSigPlacement() == TimeSigPlacement::ACROSS_STAVES; }
    bool showOnThisStaff() const;
    TimeSigStyle timeSigStyle() const;
    double numDist() const;
    double yPos() const;

    bool operator==(const TimeSig& other) const;
    bool operator!=(const TimeSig& other) const { return !(*this == other); }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;
    void initElementStyle(const ElementStyle* ss) override;
    Sid getPropertyStyle(Pid id) const override;
    void styleChanged() override;

    int subtype() const override;
    void added() override;
    void removed() override;
    orva::TranslatableString subtypeUserName() const override;
    //! A dropped time signature changes the metre here, or from the next measure on a courtesy one.
    bool acceptDrop(EditData& data) const override;
    EngravingItem* drop(EditData& data) override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    orva::String accessibleInfo() const override;
    double mag() const override;
    orva::PointF staffOffset() const override;

private:
    bool m_isCourtesy = false;
    orva::String m_numeratorString;
    orva::String m_denominatorString;
    Fraction m_sig = Fraction(0, 1);
    Fraction m_stretch = Fraction(1, 1);
    Groups m_groups;
    orva::ScaleF m_scale { 1.0, 1.0 };
    TimeSigType m_timeSigType = TimeSigType::NORMAL;
    bool m_showCourtesySig = true;
    bool m_largeParentheses = false;
};
}
