#pragma once

#include "bsymbol.h"
#include "engraving/types/symid.h"

namespace tes::engraving {
//! A music-font symbol placed on the score by the user.
class Symbol : public BSymbol
{
    OBJECT_ALLOCATOR(engraving, Symbol)

public:
    Symbol(EngravingItem* parent, ElementFlags f = ElementFlag::MOVABLE);
    Symbol(const ElementType& type, EngravingItem* parent, ElementFlags f = ElementFlag::MOVABLE);
    Symbol(const Symbol& other);
    Symbol& operator=(const Symbol&) = delete;

    Symbol* clone() const override;

    SymId sym() const { return m_sym; }
    void setSym(SymId s) { m_sym = s; }
    int subtype() const override { return static_cast<int>(m_sym); }

private:
    SymId m_sym = SymId::noSym;
};
}
