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

    //! The text with "&lt;", "&gt;", "&amp;", "&apos;" and "&quot;" turned back into characters.
    static orva::String unEscape(orva::String s);
    //! Escapes every "&" and "<" that starts no entity or known tag, then checks that the
    //! result reads as markup. On success the text becomes the result; on failure it is
    //! left as it was and the answer is false.
    static bool validateText(orva::String& s);
    void setTextStyleType(TextStyleType t) { m_textStyleType = t; }

    // The markup text as read and written
    const orva::String& xmlText() const { return m_xmlText; }
    void setXmlText(const orva::String& s) { m_xmlText = s; }

private:
    TextStyleType m_textStyleType = TextStyleType::DEFAULT;
    orva::String m_xmlText;
};
}
