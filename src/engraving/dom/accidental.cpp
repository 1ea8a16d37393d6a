#include "accidental.h"

using namespace tes::engraving;

Accidental::Accidental(EngravingItem* parent)
    : EngravingItem(ElementType::ACCIDENTAL, parent, ElementFlag::MOVABLE)
{
}

Accidental::Accidental(const Accidental& other)
    : EngravingItem(other)
{
}

Accidental* Accidental::clone() const
{
    return new Accidental(*this);
}

orva::AsciiStringView Accidental::subtype2name(AccidentalType type)
{
    // The rows of the accidental table come with the accidental kinds; an index
    // without a row is named by nothing rather than read past the table.
    static constexpr const char* NAMES[] = { "noSym" };
    const size_t idx = static_cast<size_t>(type);
    if (idx >= std::size(NAMES)) {
        return orva::AsciiStringView();
    }
    return orva::AsciiStringView(NAMES[idx]);
}
