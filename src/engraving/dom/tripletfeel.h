#pragma once

#include "systemtext.h"
#include "tripletfeeltype.h"

namespace tes::engraving {
class Segment;

//! A triplet feel marking over the staff: pairs of even notes are played swung, such as in a 2:1
//! ratio.
class TripletFeel : public SystemText
{
    OBJECT_ALLOCATOR(engraving, TripletFeel)

public:
    TripletFeel(Segment* parent, TripletFeelType tripletFeelType = TripletFeelType::NONE);
    TripletFeel(const TripletFeel& other);
    TripletFeel& operator=(const TripletFeel&) = delete;

    TripletFeel* clone() const override;

    TripletFeelType tripletFeelType() const { return m_tripletFeelType; }
    //! Swing on, with the unit and ratio of the kind, and the kind's symbols as the text.
    //! A kind outside the table keeps unit and ratio and gets an empty text.
    void setTripletProperty();

    PropertyValue propertyDefault(Pid id) const override;
    Sid getPropertyStyle(Pid id) const override;
    orva::TranslatableString subtypeUserName() const override;
    orva::String accessibleInfo() const override;

    //! The text of the feel's symbols: each symbol name stands between "%1" and "%2", which
    //! the caller fills with the markup that opens and closes a lowered symbol. Empty for a
    //! kind outside the table.
    static const orva::String& symbolText(TripletFeelType type);
    //! The user name of the feel, in the context "engraving/tripletfeel"; empty for a kind
    //! outside the table.
    static const orva::TranslatableString& typeName(TripletFeelType type);

private:
    TripletFeelType m_tripletFeelType = TripletFeelType::NONE;
};
}
