#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

//! A capo marking over the staff: the fret at which a capo clamps the strings, transposing the
//! instrument. Its text is worded from its parameters unless the user types one.
class Capo : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, Capo)

public:
    Capo(Segment* parent, TextStyleType tid = TextStyleType::STAFF);
    Capo(const Capo& other);
    Capo& operator=(const Capo&) = delete;

    Capo* clone() const override;

    // The capo's fret and playback settings, which the staff's capo map takes over
    const CapoParams& params() const { return m_params; }
    void setParams(const CapoParams& params) { m_params = params; }

    bool shouldAutomaticallyGenerateText() const { return m_shouldAutomaticallyGenerateText; }
    const orva::String& customText() const { return m_customText; }

    //! The wording of the parameters for an instrument of the given number of strings.
    orva::String generateText(size_t stringCount) const;

    //! While text generation is off, the text is also kept as the custom text.
    void setXmlText(const orva::String& text) override;
    using TextBase::setXmlText;
    bool isEditable() const override { return false; }

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    CapoParams m_params;
    bool m_shouldAutomaticallyGenerateText = true;
    orva::String m_customText;
};
}
