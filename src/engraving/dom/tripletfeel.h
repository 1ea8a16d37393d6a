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

    //! The text of the feel's symbols: each symbol name stands between "%1" and "%2", which
    //! the caller fills with the markup that opens and closes a lowered symbol.
    static const orva::String& symbolText(TripletFeelType type);
    //! The user name of the feel, in the context "engraving/tripletfeel".
    static const orva::TranslatableString& typeName(TripletFeelType type);

private:
    TripletFeelType m_tripletFeelType = TripletFeelType::NONE;
};
}
