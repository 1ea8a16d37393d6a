#include "volta.h"

using namespace tes::engraving;

Volta::Volta(EngravingItem* parent)
    : TextLineBase(ElementType::VOLTA, parent, ElementFlag::SYSTEM)
{
}

Volta::Volta(const Volta& other)
    : TextLineBase(other)
{
}

Volta* Volta::clone() const
{
    return new Volta(*this);
}
