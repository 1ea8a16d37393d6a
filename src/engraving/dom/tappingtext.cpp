/*
 * Generated text for a tapping mark. It is set in the hammer-on/pull-off text style, has no
 * element style of its own, and is painted in its parent item's colour.
 */
#include "tappingtext.h"

using namespace tes::engraving;

TappingText::TappingText(EngravingItem* parent)
    : TextBase(ElementType::TAPPING_TEXT, parent, TextStyleType::HAMMER_ON_PULL_OFF,
               ElementFlag::MOVABLE | ElementFlag::ON_STAFF | ElementFlag::GENERATED)
{
    // No element style of its own; the text style's font, size and frame apply.
    initElementStyle(&EngravingObject::EMPTY_STYLE);
}

TappingText::TappingText(const TappingText& other)
    : TextBase(other)
{
}

TappingText* TappingText::clone() const
{
    return new TappingText(*this);
}

orva::Color TappingText::curColor(bool isVisible, orva::Color normalColor, const PaintOptions& opt) const
{
    if (const EngravingItem* p = parentItem()) {
        // The parent's own colour replaces normalColor, and the parent's curColor decides how
        // visibility and the paint options change it.
        return p->curColor(isVisible, p->color(), opt);
    }
    return TextBase::curColor(isVisible, normalColor, opt);
}
