/*
 * Base for generated system icons; font() builds the icons font family from the engraving
 * configuration at 12 points scaled by magS().
 */
#include "indicatoricon.h"

#include "engraving/iengravingconfiguration.h"

#include "system.h"

using namespace tes::engraving;

IndicatorIcon::IndicatorIcon(const ElementType& type, System* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

IndicatorIcon::IndicatorIcon(const IndicatorIcon& other)
    : EngravingItem(other)
{
}

orva::draw::Font IndicatorIcon::font() const
{
    const IEngravingConfiguration* conf = configuration();
    orva::draw::Font f(conf ? conf->iconsFontFamily() : orva::String(), orva::draw::Font::Type::Unspecified);
    f.setPointSizeF(12.0 * magS());
    return f;
}
