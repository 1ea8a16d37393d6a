#include "indicatoricon.h"
#include "system.h"

using namespace tes::engraving;

IndicatorIcon::IndicatorIcon(const ElementType& type, System* parent)
    : EngravingItem(type, parent)
{
}

IndicatorIcon::IndicatorIcon(const IndicatorIcon& other)
    : EngravingItem(other)
{
}
