#pragma once

#include <vector>

#include "textbase.h"

namespace tes::engraving {

//! One row of the marker table: the text a new marker of the type shows, the label
//! jumps refer to it by, and whether it sits at the right end of its measure.
struct MarkerTypeTableItem {
    MarkerType type;
    const char16_t* text;
    const char16_t* label;
    bool isRightHand;
};

//! The rows of the marker table; the user marker has none.
const std::vector<MarkerTypeTableItem>& markerTypeTable();

//! A repeat marker such as Segno, Coda or "Fine" that jumps go to or end at.
class Marker : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Marker)

public:
    Marker(EngravingItem* parent, TextStyleType tid = TextStyleType::REPEAT_LEFT);
    Marker(const Marker& other);
    Marker& operator=(const Marker&) = delete;

    Marker* clone() const override;

    MarkerType markerType() const { return m_markerType; }
    //! Stores the type; from its table row an empty text takes the row's text, a label left
    //! at the old type's label takes the new one, and the style follows the row's side.
    //! A type without a row (the user marker) changes nothing else.
    void setMarkerType(MarkerType t);
    orva::String markerTypeUserName() const;
    //! The name that jumps refer to.
    const orva::String& label() const { return m_label; }
    void setLabel(const orva::String& s) { m_label = s; }
    bool centerOnSymbol() const { return m_centerOnSymbol; }
    void setCenterOnSymbol(bool v) { m_centerOnSymbol = v; }
    //! The first coda or segno symbol markup the text holds; empty when it holds none.
    orva::String symbolString() const;

    int subtype() const override { return static_cast<int>(m_markerType); }
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;
    std::vector<orva::LineF> dragAnchorLines() const override;
    EngravingItem* nextSegmentElement() override;
    EngravingItem* prevSegmentElement() override;
    bool positionRelativeToNoteheadRest() const override { return false; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    const MarkerTypeTableItem* tableRow(MarkerType t) const;

    MarkerType m_markerType = MarkerType::FINE;
    orva::String m_label = u"fine";
    bool m_centerOnSymbol = true;
};
}
