/*
 * Holds one character code and its font; both the constructor and setFont switch off font merging,
 * so the glyph comes only from that font.
 */
#include "fsymbol.h"

using namespace tes::engraving;

FSymbol::FSymbol(EngravingItem* parent)
    : BSymbol(ElementType::FSYMBOL, parent)
{
    m_font.setNoFontMerging(true);
}

FSymbol::FSymbol(const FSymbol& other)
    : BSymbol(other), m_font(other.m_font), m_code(other.m_code)
{
}

FSymbol* FSymbol::clone() const
{
    return new FSymbol(*this);
}

void FSymbol::setFont(const orva::draw::Font& f)
{
    m_font = f;
    m_font.setNoFontMerging(true);
}

orva::String FSymbol::toString() const
{
    return orva::String::fromUcs4(static_cast<char32_t>(m_code));
}
