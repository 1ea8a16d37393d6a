#pragma once

#include "global/modularity/imoduleinterface.h"
#include "global/io/path.h"
#include "global/types/geometry.h"
#include "global/types/string.h"

#include "types/font.h"

namespace orva::draw {
// Answers every measuring question about a font. Lengths are in units of the measuring
// device; rectangles have y growing downwards from the baseline.
class IFontProvider : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(orva::draw::IFontProvider)

public:
    virtual ~IFontProvider() = default;

    // Makes a font file available; the font id, or -1 when the file was not accepted.
    virtual int addSymbolFont(const String& family, const io::path_t& path) = 0;

    virtual double lineSpacing(const Font& f) const = 0;
    virtual double xHeight(const Font& f) const = 0;
    virtual double height(const Font& f) const = 0;
    virtual double capHeight(const Font& f) const = 0;
    virtual double ascent(const Font& f) const = 0;
    virtual double descent(const Font& f) const = 0;

    // The font has a visible glyph for the code point.
    virtual bool inFont(const Font& f, char32_t ucs4) const = 0;

    virtual double horizontalAdvance(const Font& f, const String& string) const = 0;
    virtual double horizontalAdvance(const Font& f, char32_t ucs4) const = 0;

    virtual RectF boundingRect(const Font& f, const String& string) const = 0;
    virtual RectF boundingRect(const Font& f, char32_t ucs4) const = 0;
    virtual RectF tightBoundingRect(const Font& f, const String& string) const = 0;
};
}
