#include "indicatoricon.h"

using namespace tes::engraving;

IndicatorIcon::IndicatorIcon(const ElementType& type, System* parent)
    : EngravingItem(type, reinterpret_cast<EngravingObject*>(parent))
{
}

IndicatorIcon::IndicatorIcon(const IndicatorIcon& other)
    : EngravingItem(other)
{
}
