#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! The base of all texts of a score: styled, formatted text with its frame.
class TextBase : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TextBase)

public:
    TextBase(const ElementType& type, EngravingItem* parent = nullptr, TextStyleType tid = TextStyleType::DEFAULT, ElementFlags f = 0);
    TextBase(const TextBase& other);
    TextBase& operator=(const TextBase&) = delete;

    TextStyleType textStyleType() const { return m_textStyleType; }
    void setTextStyleType(TextStyleType t) { m_textStyleType = t; }

private:
    TextStyleType m_textStyleType = TextStyleType::DEFAULT;
};
}
