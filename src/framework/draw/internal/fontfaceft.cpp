/*
 * Loads a font file into a FreeType face and measures it in 26.6 fixed-point pixels. In normal
 * mode, HarfBuzz shapes the text; in symbol mode, each character maps straight to one glyph with
 * no shaping and with halved metrics. Glyph metrics are loaded from FreeType on first request and
 * cached per glyph index in FontFaceFTData, together with the last shaped run. Because const
 * methods fill these caches, concurrent calls on one face need outside locking. load() must
 * succeed before any measurement gives anything but 0 or empty.
 */
#include "fontfaceft.h"

#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <hb-ft.h>
#include <hb.h>

#include "global/io/file.h"
#include "global/log.h"

using namespace orva;
using namespace orva::draw;

namespace {
// One FreeType library serves the process. FreeType wants the creation and destruction
// of faces on one library serialised, so both go through its lock.
struct FreeTypeLibrary {
    // Null and error stay as FT_Init_FreeType left them; load() checks both before every face.
    FT_Library library = nullptr;
    FT_Error error = 0;
    std::mutex mutex;

    FreeTypeLibrary() { error = FT_Init_FreeType(&library); }
};

FreeTypeLibrary& freeTypeLibrary()
{
    // Created on first use, thread-safely, and kept for the life of the process.
    static FreeTypeLibrary* s_lib = new FreeTypeLibrary();
    // Never deleted, so the lock still exists when face destructors run during exit.
    return *s_lib;
}

// The shaping features, each on over the whole text.
const std::vector<hb_feature_t>& shapingFeatures()
{
    static const std::vector<hb_feature_t> s_features = [] {
        std::vector<hb_feature_t> features;
        for (const char* tag : { "kern", "liga", "clig", "dlig", "hlig" }) {
            // Value 1 switches the feature on, and the global start and end cover the whole
            // buffer.
            features.push_back({ hb_tag_from_string(tag, 4), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END });
        }
        return features;
    }();
    return s_features;
}
}

// bbox is in 26.6 pixels with y growing downward; advance is the unhinted horizontal advance.
struct FontFaceFT::GlyphMetrics {
    FBBox bbox;
    f26dot6_t advance = 0;
};

// Keeps FreeType's raw outline box, y growing upward, at the loaded size; the halving happens when
// it is read.
struct FontFaceFT::SymbolMetrics {
    glyph_idx_t idx = 0;
    FT_BBox bbox {};
    f26dot6_t advance = 0;
};

namespace orva::draw {
struct FontFaceFTData {
    ByteArray fontData; // FreeType reads from these bytes for the face's whole life
    FT_Face face = nullptr;
    hb_font_t* hbFont = nullptr;
    // A copy taken right after the size is set in load().
    FT_Size_Metrics sizeMetrics {};

    std::unordered_map<glyph_idx_t, FontFaceFT::GlyphMetrics> glyphsMetrics;
    std::unordered_map<glyph_idx_t, FontFaceFT::SymbolMetrics> symbolsMetrics;

    // The last text shaped, so that measuring one run twice in a row (its advance, then
    // its box) shapes it once.
    std::u32string lastText;
    std::vector<GlyphPos> lastGlyphs;

    FontFaceFTData()
    {
        glyphsMetrics.max_load_factor(1.0f);
        symbolsMetrics.max_load_factor(1.0f);
    }

    ~FontFaceFTData()
    {
        // The HarfBuzz font is released before the FreeType face it was made from.
        if (hbFont) {
            hb_font_destroy(hbFont);
        }
        if (face) {
            FreeTypeLibrary& lib = freeTypeLibrary();
            std::lock_guard<std::mutex> lock(lib.mutex);
            FT_Done_Face(face);
        }
    }
};
}

FontFaceFT::FontFaceFT()
    : m_data(std::make_unique<FontFaceFTData>())
{
}

FontFaceFT::~FontFaceFT() = default;

bool FontFaceFT::load(const FaceKey& key, const io::path_t& path, bool isSymbolMode)
{
    FreeTypeLibrary& lib = freeTypeLibrary();
    if (lib.error || !lib.library) {
        LOG_ERROR() << "init freetype library failed";
        return false;
    }

    // Stored before any step can fail, so key() and isSymbolMode() answer the requested values
    // even after a failed load.
    m_key = key;
    m_isSymbolMode = isSymbolMode;

    io::File file(path);
    if (!file.open(io::IODevice::ReadOnly)) {
        return false;
    }
    m_data->fontData = file.readAll();

    FT_Face face = nullptr;
    FT_Error rval = 0;
    {
        std::lock_guard<std::mutex> lock(lib.mutex);
        rval = FT_New_Memory_Face(lib.library, m_data->fontData.constData(),
                                  static_cast<FT_Long>(m_data->fontData.size()), 0, &face);
    }
    // On failure face stays null, so every measuring method answers 0 or empty.
    if (rval) {
        LOG_ERROR() << "freetype: cannot create face: " << key.dataKey.family().toStdString() << ", rval: " << rval;
        return false;
    }
    m_data->face = face;

    if (isSymbolMode) {
        // Symbol mode sets the pixel size directly and makes no HarfBuzz font, so glyphs() never
        // shapes in this mode.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(key.pixelSize));
    } else {
        // At the default 72 dots per inch one point is one pixel.
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(key.pixelSize) * 64, static_cast<FT_F26Dot6>(key.pixelSize) * 64,
                         0, 0);
        // The identity matrix in 16.16 (1 << 16 is 1.0), so no earlier transform stays on the
        // face.
        FT_Matrix matrix = { 1 << 16, 0, 0, 1 << 16 };
        FT_Set_Transform(face, &matrix, nullptr);
        m_data->hbFont = hb_ft_font_create(face, nullptr);
    }

    m_data->sizeMetrics = face->size->metrics;
    return true;
}

const FaceKey& FontFaceFT::key() const
{
    return m_key;
}

bool FontFaceFT::isSymbolMode() const
{
    return m_isSymbolMode;
}

f26dot6_t FontFaceFT::leading() const
{
    const FT_Size_Metrics& m = m_data->sizeMetrics;
    // FreeType's descender is negative, so this is height minus the ascent-to-descent span.
    // Example: height 1536, ascender 1152, descender -320 gives 64.
    return m.height - m.ascender + m.descender;
}

f26dot6_t FontFaceFT::ascent() const
{
    return m_data->sizeMetrics.ascender;
}

f26dot6_t FontFaceFT::descent() const
{
    // Flipped to a positive distance below the baseline.
    return -m_data->sizeMetrics.descender;
}

f26dot6_t FontFaceFT::os2Height(bool capital) const
{
    FT_Face face = m_data->face;
    if (!face) {
        return 0;
    }

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const FT_Short tableValue = os2 ? (capital ? os2->sCapHeight : os2->sxHeight) : 0;
    if (tableValue != 0 && face->units_per_EM != 0) {
        // 64-bit, so a large table value times the pixel size cannot overflow. Example: sxHeight
        // 1000, 2048 units per em, 20 pixels per em gives 1000 * 20 * 64 / 2048 = 625.
        const int64_t product = static_cast<int64_t>(tableValue) * m_data->sizeMetrics.y_ppem;
        return static_cast<f26dot6_t>(std::round(static_cast<double>(product) * 64.0 / face->units_per_EM));
    }

    // Without a usable table value, the height of the X or x glyph's box is used instead; without
    // that glyph the answer is 0.
    const glyph_idx_t idx = glyphIndex(capital ? U'X' : U'x');
    if (idx == 0) {
        return 0;
    }
    const GlyphMetrics* gm = glyphMetrics(idx);
    ON_ASSERT_FAILED(gm) {
        return 0;
    }
    return gm->bbox.h;
}

f26dot6_t FontFaceFT::xHeight() const
{
    return os2Height(false);
}

f26dot6_t FontFaceFT::capHeight() const
{
    return os2Height(true);
}

std::vector<GlyphPos> FontFaceFT::glyphs(const char32_t* text, int textLength) const
{
    // A zero or negative length gives an empty run without touching the cache.
    if (textLength < 1) {
        return {};
    }

    std::vector<GlyphPos> result;
    if (m_isSymbolMode) {
        result.reserve(static_cast<size_t>(textLength));
        for (int i = 0; i < textLength; ++i) {
            const glyph_idx_t idx = glyphIndex(text[i]);
            const SymbolMetrics* sm = symbolMetrics(idx);
            ON_ASSERT_FAILED(sm) {
                return {};
            }
            // A character without a glyph has no symbol metrics, so the assertion fires and the
            // whole run comes back empty.
            result.push_back({ idx, sm->advance });
        }
        return result;
    }

    // A face whose load failed has nothing to shape with.
    if (!m_data->hbFont) {
        return {};
    }

    const std::u32string_view textView(text, static_cast<size_t>(textLength));
    // Only the single last run is remembered; any other text shapes again and replaces it.
    if (textView == m_data->lastText) {
        return m_data->lastGlyphs;
    }

    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text), textLength, 0, -1);
    // Direction, script and language are cleared and then guessed by HarfBuzz from the text
    // itself.
    hb_buffer_set_direction(buf, HB_DIRECTION_INVALID);
    hb_buffer_set_script(buf, HB_SCRIPT_INVALID);
    hb_buffer_set_language(buf, nullptr);
    hb_buffer_guess_segment_properties(buf);

    const std::vector<hb_feature_t>& features = shapingFeatures();
    hb_shape(m_data->hbFont, buf, features.data(), static_cast<unsigned int>(features.size()));

    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    // Both calls set count to the same glyph count; shaping may give fewer glyphs than characters,
    // for example when ligatures merge them.
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    result.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        // After shaping, codepoint holds the glyph index, not the character.
        result.push_back({ info[i].codepoint, pos[i].x_advance });
    }
    hb_buffer_destroy(buf);

    m_data->lastText.assign(textView);
    m_data->lastGlyphs = result;
    return result;
}

glyph_idx_t FontFaceFT::glyphIndex(char32_t ucs4) const
{
    // Character 0 and an unloaded face both give the undefined glyph without asking FreeType.
    if (ucs4 == 0 || !m_data->face) {
        return 0;
    }
    return FT_Get_Char_Index(m_data->face, ucs4);
}

glyph_idx_t FontFaceFT::glyphIndex(const std::string& glyphName) const
{
    if (!m_data->face) {
        return 0;
    }
    // FreeType answers 0 when the name is unknown or the face has no glyph names.
    return FT_Get_Name_Index(m_data->face, glyphName.c_str());
}

char32_t FontFaceFT::findCharCode(glyph_idx_t idx) const
{
    if (!m_data->face) {
        return 0;
    }

    // A linear walk over the whole character map; the first character mapped to idx wins, and 0
    // means none is.
    FT_UInt gindex = 0;
    FT_ULong charcode = FT_Get_First_Char(m_data->face, &gindex);
    while (gindex != 0) {
        if (gindex == idx) {
            return static_cast<char32_t>(charcode);
        }
        charcode = FT_Get_Next_Char(m_data->face, charcode, &gindex);
    }
    return 0;
}

FBBox FontFaceFT::glyphBbox(glyph_idx_t idx) const
{
    // Turns the y-up outline box into a y-down box whose top is -yMax. Example: xMin 10, yMin -20,
    // xMax 110, yMax 200 halve to 5, -10, 55, 100, giving FBBox(5, -100, 50, 110).
    if (m_isSymbolMode) {
        const SymbolMetrics* sm = symbolMetrics(idx);
        ON_ASSERT_FAILED(sm) {
            return FBBox();
        }
        // Halved, truncated toward zero: symbol mode measures at half the loaded size.
        const f26dot6_t xMin = sm->bbox.xMin / 2;
        const f26dot6_t yMin = sm->bbox.yMin / 2;
        const f26dot6_t xMax = sm->bbox.xMax / 2;
        const f26dot6_t yMax = sm->bbox.yMax / 2;
        return FBBox(xMin, -yMax, xMax - xMin, yMax - yMin);
    }

    const GlyphMetrics* gm = glyphMetrics(idx);
    return gm ? gm->bbox : FBBox();
}

f26dot6_t FontFaceFT::glyphAdvance(glyph_idx_t idx) const
{
    if (m_isSymbolMode) {
        const SymbolMetrics* sm = symbolMetrics(idx);
        ON_ASSERT_FAILED(sm) {
            return 0;
        }
        return sm->advance;
    }

    const GlyphMetrics* gm = glyphMetrics(idx);
    return gm ? gm->advance : 0;
}

const FontFaceFT::GlyphMetrics* FontFaceFT::glyphMetrics(glyph_idx_t idx) const
{
    // Glyph 0 is never measured here; FontFaceDU supplies its metrics.
    if (idx == 0 || !m_data->face) {
        return nullptr;
    }

    auto it = m_data->glyphsMetrics.find(idx);
    if (it != m_data->glyphsMetrics.end()) {
        return &it->second;
    }

    FT_Face face = m_data->face;
    // A glyph that fails to load is not cached, so a later call asks FreeType again.
    if (FT_Load_Glyph(face, idx, FT_LOAD_DEFAULT)) {
        return nullptr;
    }

    const FT_Glyph_Metrics& m = face->glyph->metrics;
    GlyphMetrics gm;
    // The bearing points upward, so it is negated to put the box top above the origin in y-down
    // terms.
    gm.bbox = FBBox(m.horiBearingX, -m.horiBearingY, m.width, m.height);
    gm.advance = face->glyph->linearHoriAdvance >> 10; // 16.16 to 26.6

    // Pointers into an unordered_map stay valid across later inserts and rehashes, so callers may
    // keep the returned pointer.
    return &m_data->glyphsMetrics.emplace(idx, gm).first->second;
}

const FontFaceFT::SymbolMetrics* FontFaceFT::symbolMetrics(glyph_idx_t idx) const
{
    if (idx == 0 || !m_data->face) {
        return nullptr;
    }

    auto it = m_data->symbolsMetrics.find(idx);
    if (it != m_data->symbolsMetrics.end()) {
        return &it->second;
    }

    FT_Face face = m_data->face;
    if (FT_Load_Glyph(face, idx, FT_LOAD_DEFAULT)) {
        return nullptr;
    }

    // A failed outline box is not cached, so the next call tries again.
    SymbolMetrics sm;
    sm.idx = idx;
    if (FT_Outline_Get_BBox(&face->glyph->outline, &sm.bbox)) {
        return nullptr;
    }
    // Example: a 20-pixel advance is 1310720 in 16.16, and / 2048 gives 640, which is 10 pixels in
    // 26.6.
    sm.advance = face->glyph->linearHoriAdvance / 2048; // half of the 26.6 advance

    return &m_data->symbolsMetrics.emplace(idx, sm).first->second;
}
