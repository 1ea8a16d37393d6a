#pragma once

#include "textbase.h"

namespace tes::engraving {

//! The generated text of a tapping mark ("T" and the like), drawn in its mark's colour.
class TappingText : public TextBase
{
    OBJECT_ALLOCATOR(engraving, TappingText)

public:
    explicit TappingText(EngravingItem* parent);
    TappingText(const TappingText& other);
    TappingText& operator=(const TappingText&) = delete;

    TappingText* clone() const override;

    using EngravingItem::curColor;
    //! The parent mark's colour; the text's own without a parent.
    orva::Color curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const override;
    bool positionRelativeToNoteheadRest() const override { return true; }
};
}
