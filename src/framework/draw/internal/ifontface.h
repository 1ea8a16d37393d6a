#pragma once

#include <string>
#include <vector>

#include "global/io/path.h"

#include "draw/types/fontstypes.h"

namespace orva::draw {
// One font file loaded at one size: maps characters to glyphs, shapes text and measures
// glyphs. Lengths are 26.6 fixed point at the loaded size.
class IFontFace
{
public:
    virtual ~IFontFace() = default;

    virtual bool load(const FaceKey& key, const io::path_t& path, bool isSymbolMode) = 0;
    virtual const FaceKey& key() const = 0;
    virtual bool isSymbolMode() const = 0;

    virtual f26dot6_t leading() const = 0;
    virtual f26dot6_t ascent() const = 0;
    virtual f26dot6_t descent() const = 0;
    virtual f26dot6_t xHeight() const = 0;
    virtual f26dot6_t capHeight() const = 0;

    virtual std::vector<GlyphPos> glyphs(const char32_t* text, int textLength) const = 0;
    virtual glyph_idx_t glyphIndex(char32_t ucs4) const = 0;
    virtual glyph_idx_t glyphIndex(const std::string& glyphName) const = 0;
    virtual char32_t findCharCode(glyph_idx_t idx) const = 0;
    virtual FBBox glyphBbox(glyph_idx_t idx) const = 0;
    virtual f26dot6_t glyphAdvance(glyph_idx_t idx) const = 0;
};
}
