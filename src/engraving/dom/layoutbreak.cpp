#include "layoutbreak.h"
#include "measurebase.h"

using namespace tes::engraving;

LayoutBreak::LayoutBreak(MeasureBase* parent)
    : EngravingItem(ElementType::LAYOUT_BREAK, parent, ElementFlag::SYSTEM)
{
}

LayoutBreak::LayoutBreak(const LayoutBreak& other)
    : EngravingItem(other)
{
}

LayoutBreak* LayoutBreak::clone() const
{
    return new LayoutBreak(*this);
}
