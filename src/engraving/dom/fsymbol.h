#pragma once

#include "draw/types/font.h"

#include "bsymbol.h"

namespace tes::engraving {

//! A character of a text font drawn as a free graphic on the score.
class FSymbol : public BSymbol
{
    OBJECT_ALLOCATOR(engraving, FSymbol)

public:
    explicit FSymbol(EngravingItem* parent);
    FSymbol(const FSymbol& other);
    FSymbol& operator=(const FSymbol&) = delete;

    FSymbol* clone() const override;

    const orva::draw::Font& font() const { return m_font; }
    //! The character is never drawn from a substitute font.
    void setFont(const orva::draw::Font& f);
    int32_t code() const { return m_code; }
    void setCode(int32_t c) { m_code = c; }

    //! The one character of the code.
    orva::String toString() const;
    orva::String accessibleInfo() const override { return toString(); }
    double baseLine() const override { return 0.0; }

private:
    orva::draw::Font m_font;
    int32_t m_code = 0;
};
}
