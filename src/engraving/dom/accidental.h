#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! An index into the accidental table; 0 means no accidental.
enum class AccidentalType : uint8_t {
    NONE = 0,
};

//! A sharp, flat, natural or other sign before a note that raises or lowers its pitch.
class Accidental : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Accidental)

public:
    explicit Accidental(EngravingItem* parent);
    Accidental(const Accidental& other);
    Accidental& operator=(const Accidental&) = delete;

    Accidental* clone() const override;

    //! The name of the symbol of an accidental type; empty for a type without a row.
    static orva::AsciiStringView subtype2name(AccidentalType type);
};

//! The alteration an accidental symbol stands for; 0 for microtonal and unknown symbols.
AccidentalVal sym2accidentalVal(SymId id);
}
