/*
 * Declares the fonts engine interface, which answers the same font metrics as IFontProvider but
 * takes text as UTF-32 strings instead of String. Each query gets the font to measure, and there
 * is no font state between calls. Lengths come back as doubles in pixels of the font's requested
 * size. Rectangles give glyph extents relative to the text origin.
 */
#pragma once

#include <string>
#include <vector>

#include "global/modularity/imoduleinterface.h"
#include "global/types/geometry.h"

#include "types/font.h"
#include "types/fontstypes.h"

namespace orva::draw {
// Measures text with the system's own font faces. Lengths are in pixels of the font's
// requested size.
class IFontsEngine : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(orva::draw::IFontsEngine)

public:
    virtual ~IFontsEngine() = default;

    virtual double lineSpacing(const Font& f) const = 0;
    virtual double xHeight(const Font& f) const = 0;
    virtual double height(const Font& f) const = 0;
    virtual double capHeight(const Font& f) const = 0;
    virtual double ascent(const Font& f) const = 0;
    virtual double descent(const Font& f) const = 0;

    virtual bool inFont(const Font& f, char32_t ucs4) const = 0;

    // The single code point and whole-text overloads exist side by side; the text overloads also
    // see shaping between characters.
    virtual double horizontalAdvance(const Font& f, char32_t ucs4) const = 0;
    virtual double horizontalAdvance(const Font& f, const std::u32string& text) const = 0;

    virtual RectF boundingRect(const Font& f, char32_t ucs4) const = 0;
    virtual RectF boundingRect(const Font& f, const std::u32string& text) const = 0;
    virtual RectF tightBoundingRect(const Font& f, const std::u32string& text) const = 0;

    // No glyph images are produced: always empty.
    virtual std::vector<GlyphImage> render(const Font& f, const std::u32string& text) const = 0;
};
}
