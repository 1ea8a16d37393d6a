/*
 * Wraps another font face and forwards every call to it unchanged, except the metrics of glyph
 * index 0. For index 0, glyphBbox and glyphAdvance answer fixed constants, and glyphs() replaces
 * the advance of each index-0 glyph in the shaped run. Symbol mode is read from the wrapped face
 * on every call, so the constants match the mode of the last load. The wrapper must be loaded
 * through load(), like any face, before it is measured.
 */
#include "fontfacedu.h"

using namespace orva;
using namespace orva::draw;

namespace {
// The undefined glyph: a box 65 pixels wide and 152 high, 126 of them above the
// baseline, at the engine's 200 pixels per em; symbol mode measures at half that size.
const FBBox kNormalBbox(0, -8064, 4160, 9728);
// The symbol-mode box and advance are about half the normal ones, to match the wrapped face
// measuring symbols at half size.
const FBBox kSymbolBbox(0, -4011, 2079, 4817);
constexpr f26dot6_t kNormalAdvance = 4160;
constexpr f26dot6_t kSymbolAdvance = 2080;
}

FontFaceDU::FontFaceDU(std::unique_ptr<IFontFace> f)
    : m_face(std::move(f))
{
}

bool FontFaceDU::load(const FaceKey& key, const io::path_t& path, bool isSymbolMode)
{
    return m_face->load(key, path, isSymbolMode);
}

const FaceKey& FontFaceDU::key() const
{
    return m_face->key();
}

bool FontFaceDU::isSymbolMode() const
{
    return m_face->isSymbolMode();
}

f26dot6_t FontFaceDU::leading() const
{
    return m_face->leading();
}

f26dot6_t FontFaceDU::ascent() const
{
    return m_face->ascent();
}

f26dot6_t FontFaceDU::descent() const
{
    return m_face->descent();
}

f26dot6_t FontFaceDU::xHeight() const
{
    return m_face->xHeight();
}

f26dot6_t FontFaceDU::capHeight() const
{
    return m_face->capHeight();
}

std::vector<GlyphPos> FontFaceDU::glyphs(const char32_t* text, int textLength) const
{
    std::vector<GlyphPos> result = m_face->glyphs(text, textLength);
    // Chosen once per call, since the mode cannot change during one run.
    const f26dot6_t advance = isSymbolMode() ? kSymbolAdvance : kNormalAdvance;
    for (GlyphPos& g : result) {
        // Only glyphs that were not found are changed; all others keep the advance from shaping,
        // kerning included.
        if (g.idx == 0) {
            g.x_advance = advance;
        }
    }
    return result;
}

glyph_idx_t FontFaceDU::glyphIndex(char32_t ucs4) const
{
    return m_face->glyphIndex(ucs4);
}

glyph_idx_t FontFaceDU::glyphIndex(const std::string& glyphName) const
{
    return m_face->glyphIndex(glyphName);
}

char32_t FontFaceDU::findCharCode(glyph_idx_t idx) const
{
    return m_face->findCharCode(idx);
}

FBBox FontFaceDU::glyphBbox(glyph_idx_t idx) const
{
    if (idx == 0) {
        return isSymbolMode() ? kSymbolBbox : kNormalBbox;
    }
    return m_face->glyphBbox(idx);
}

f26dot6_t FontFaceDU::glyphAdvance(glyph_idx_t idx) const
{
    if (idx == 0) {
        return isSymbolMode() ? kSymbolAdvance : kNormalAdvance;
    }
    return m_face->glyphAdvance(idx);
}
