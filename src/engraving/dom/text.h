#pragma once

#include "textbase.h"

namespace tes::engraving {
class XmlReader;

//! A free text placed on the score, styled by its text style: frame texts, page
//! headers and footers, tuplet numbers, the texts of lines and articulations.
class Text : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Text)

public:
    Text(EngravingItem* parent, TextStyleType tid = TextStyleType::DEFAULT);
    Text(const Text& other);
    Text& operator=(const Text&) = delete;

    Text* clone() const override;

    EngravingObject* propertyDelegate(Pid id) override;
    PropertyValue getProperty(Pid id) const override;
    PropertyValue propertyDefault(Pid id) const override;
    bool collectForDrawing() const override;
    bool hasVoiceAssignmentProperties() const override;
    bool positionRelativeToNoteheadRest() const override;

    //! The markup of the text element at the reader's position.
    static orva::String readXmlText(XmlReader& r, Score* score);
};
}
