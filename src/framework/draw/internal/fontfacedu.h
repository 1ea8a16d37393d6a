#pragma once

#include <memory>

#include "ifontface.h"

namespace orva::draw {
// Wraps a face and gives the undefined glyph (index 0) a fixed box and advance, which
// the wrapped face does not measure.
class FontFaceDU : public IFontFace
{
public:
    explicit FontFaceDU(std::unique_ptr<IFontFace> f);

    bool load(const FaceKey& key, const io::path_t& path, bool isSymbolMode) override;
    const FaceKey& key() const override;
    bool isSymbolMode() const override;

    f26dot6_t leading() const override;
    f26dot6_t ascent() const override;
    f26dot6_t descent() const override;
    f26dot6_t xHeight() const override;
    f26dot6_t capHeight() const override;

    std::vector<GlyphPos> glyphs(const char32_t* text, int textLength) const override;
    glyph_idx_t glyphIndex(char32_t ucs4) const override;
    glyph_idx_t glyphIndex(const std::string& glyphName) const override;
    char32_t findCharCode(glyph_idx_t idx) const override;
    FBBox glyphBbox(glyph_idx_t idx) const override;
    f26dot6_t glyphAdvance(glyph_idx_t idx) const override;

private:
    std::unique_ptr<IFontFace> m_face;
};
}
