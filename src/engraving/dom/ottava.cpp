#include "ottava.h"

using namespace tes::engraving;

Ottava::Ottava(EngravingItem* parent)
    : TextLineBase(ElementType::OTTAVA, parent)
{
}

Ottava::Ottava(const Ottava& other)
    : TextLineBase(other)
{
}

Ottava* Ottava::clone() const
{
    return new Ottava(*this);
}

const std::array<Ottava::OttavaDefault, 6> Ottava::ottavaDefault { {
    { OttavaType::OTTAVA_8VA, 12, "8va" },
    { OttavaType::OTTAVA_8VB, -12, "8vb" },
    { OttavaType::OTTAVA_15MA, 24, "15ma" },
    { OttavaType::OTTAVA_15MB, -24, "15mb" },
    { OttavaType::OTTAVA_22MA, 36, "22ma" },
    { OttavaType::OTTAVA_22MB, -36, "22mb" },
} };
