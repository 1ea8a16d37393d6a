#pragma once

#include <memory>

#include "ifontface.h"

namespace orva::draw {
struct FontFaceFTData;

// A face over FreeType, shaping with HarfBuzz. In symbol mode characters map one by one
// and glyphs are measured by their outlines, at half the loaded size.
class FontFaceFT : public IFontFace
{
public:
    FontFaceFT();
    ~FontFaceFT() override;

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
    friend struct FontFaceFTData;
    struct GlyphMetrics;
    struct SymbolMetrics;

    const GlyphMetrics* glyphMetrics(glyph_idx_t idx) const;
    const SymbolMetrics* symbolMetrics(glyph_idx_t idx) const;
    f26dot6_t os2Height(bool capital) const;

    FaceKey m_key;
    bool m_isSymbolMode = false;
    std::unique_ptr<FontFaceFTData> m_data;
};
}
