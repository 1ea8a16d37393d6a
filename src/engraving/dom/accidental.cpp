#include "accidental.h"

#include "engraving/types/symid.h"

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

AccidentalVal tes::engraving::sym2accidentalVal(SymId id)
{
    // The symbols of the accidental table that alter by whole semitones; every other
    // row has the value 0.
    switch (id) {
    case SymId::accidentalFlat:
    case SymId::accidentalNaturalFlat:
    case SymId::accidentalWyschnegradsky6TwelfthsFlat:
        return AccidentalVal::FLAT;
    case SymId::accidentalSharp:
    case SymId::accidentalNaturalSharp:
    case SymId::accidentalWyschnegradsky6TwelfthsSharp:
        return AccidentalVal::SHARP;
    case SymId::accidentalDoubleSharp:
    case SymId::accidentalSharpSharp:
        return AccidentalVal::SHARP2;
    case SymId::accidentalDoubleFlat:
        return AccidentalVal::FLAT2;
    case SymId::accidentalTripleSharp:
        return AccidentalVal::SHARP3;
    case SymId::accidentalTripleFlat:
        return AccidentalVal::FLAT3;
    default:
        return AccidentalVal::NATURAL;
    }
}
