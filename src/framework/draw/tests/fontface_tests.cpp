/*
 * Compares the FreeType-backed font face, as wrapped by FontFaceDU, with answers computed from
 * FreeType directly on the same test fonts. A small helper opens the font a second time at the
 * same 200-pixel size, so vertical metrics, x-height, outline boxes and advances can be checked
 * value for value in both symbol and normal mode. Further tests cover glyph lookup by code and by
 * name, the fixed box of glyph 0, shaping with ligatures and its empty cases, loading failures,
 * and concurrent loading from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <QTemporaryDir>
#include <QFile>

#include "draw/internal/fontfacedu.h"
#include "draw/internal/fontfaceft.h"

#include "testfonts.h"

using namespace orva;
using namespace orva::draw;
using namespace orva::draw::tests;

namespace {
// The same font opened with FreeType directly, to compute what the face should answer.
class RawFace
{
public:
    // Symbol mode sets a 200-pixel height directly. Normal mode sets 200 points in 26.6 units at
    // the default 72 dpi, which is also 200 pixels per em, so both modes measure the same em.
    RawFace(const std::string& path, int pixelSize, bool symbolMode)
    {
        FT_Init_FreeType(&m_lib);
        FT_New_Face(m_lib, path.c_str(), 0, &m_face);
        if (symbolMode) {
            FT_Set_Pixel_Sizes(m_face, 0, pixelSize);
        } else {
            FT_Set_Char_Size(m_face, pixelSize * 64, pixelSize * 64, 0, 0);
        }
    }
    ~RawFace()
    {
        // The face is released before the library that owns it.
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_lib);
    }

    FT_Face face() const { return m_face; }
    const FT_Size_Metrics& metrics() const { return m_face->size->metrics; }

    // Scales the OS/2 x-height from font units to 26.6 pixels at the current size, rounded. With
    // sxHeight 1000, 200 ppem and 1000 units per em, the result is 12800, that is 200 pixels.
    f26dot6_t os2XHeight() const
    {
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        return static_cast<f26dot6_t>(std::round(double(os2->sxHeight * m_face->size->metrics.y_ppem) * 64.0
                                                 / m_face->units_per_EM));
    }

    // Loads the glyph into the face's slot, which later reads of glyph data depend on, and returns
    // its outline box in 26.6 pixel units with y pointing up.
    FT_BBox outlineBox(char32_t c) const
    {
        FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, c), FT_LOAD_DEFAULT);
        FT_BBox box {};
        FT_Outline_Get_BBox(&m_face->glyph->outline, &box);
        return box;
    }

private:
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
};

std::unique_ptr<IFontFace> loadFace(const std::string& path, const char16_t* family, bool symbolMode)
{
    // The face under test is the FreeType face wrapped in FontFaceDU, keyed at 200 pixels, with
    // the font type following the mode.
    auto face = std::make_unique<FontFaceDU>(std::make_unique<FontFaceFT>());
    FaceKey key;
    key.dataKey = FontDataKey(String(family));
    key.type = symbolMode ? Font::Type::MusicSymbol : Font::Type::Text;
    key.pixelSize = 200;
    EXPECT_TRUE(face->load(key, path, symbolMode));
    return face;
}
}

TEST(FontFaceTests, vertical_metrics_match_free_type)
{
    struct Case {
        std::string path;
        const char16_t* family;
        bool symbolMode;
        const char* label;
    };
    const Case cases[] = {
        { kBravura, u"Bravura", true, "Bravura, symbol mode" },
        { kBravura, u"Bravura", false, "Bravura, normal mode" },
        { kFreeserif, u"FreeSerif", false, "FreeSerif" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<IFontFace> face = loadFace(c.path, c.family, c.symbolMode);
        const RawFace raw(c.path, 200, c.symbolMode);
        const FT_Size_Metrics& m = raw.metrics();

        // Descent is reported positive. Leading is what remains of the line height after ascent
        // and descent, since the FreeType descender is negative.
        EXPECT_EQ(face->ascent(), m.ascender);
        EXPECT_EQ(face->descent(), -m.descender);
        EXPECT_EQ(face->leading(), m.height - m.ascender + m.descender);
        EXPECT_GT(face->ascent(), 0);
    }

    // FreeSerif carries an OS/2 x-height.
    const std::unique_ptr<IFontFace> serif = loadFace(kFreeserif, u"FreeSerif", false);
    const RawFace raw(kFreeserif, 200, false);
    EXPECT_EQ(serif->xHeight(), raw.os2XHeight());
    EXPECT_GT(serif->capHeight(), serif->xHeight());
}

TEST(FontFaceTests, glyph_indexes)
{
    const std::unique_ptr<IFontFace> face = loadFace(kBravura, u"Bravura", true);
    // Character 0 maps to glyph 0, and unknown names or codes below also give 0.
    EXPECT_EQ(face->glyphIndex(U'\0'), 0u);

    const glyph_idx_t gClef = face->glyphIndex(U'\uE050');
    ASSERT_NE(gClef, 0u);
    EXPECT_EQ(face->findCharCode(gClef), U'\uE050');
    // By name: whatever name the font gives the glyph.
    const RawFace raw(kBravura, 200, true);
    char name[64] = {};
    ASSERT_EQ(FT_Get_Glyph_Name(raw.face(), gClef, name, sizeof(name)), 0);
    EXPECT_EQ(face->glyphIndex(std::string(name)), gClef);
    EXPECT_EQ(face->glyphIndex(std::string("noSuchGlyphName")), 0u);
    EXPECT_EQ(face->findCharCode(0xFFFFFF), 0u);
}

TEST(FontFaceTests, symbol_mode_measures_outlines_at_half_size)
{
    const std::unique_ptr<IFontFace> face = loadFace(kBravura, u"Bravura", true);
    const RawFace raw(kBravura, 200, true);

    for (char32_t c : { U'\uE050', U'\uE0A4', U'\uE062' }) {
        SCOPED_TRACE(static_cast<int>(c));
        const FT_BBox box = raw.outlineBox(c);
        const FBBox b = face->glyphBbox(face->glyphIndex(c));
        // Each edge is halved separately before width and height are formed, so the rounding
        // matches integer halving of each edge. y is flipped to point down, so the top is minus
        // the halved yMax.
        EXPECT_EQ(b.x, box.xMin / 2);
        EXPECT_EQ(b.y, -(box.yMax / 2));
        EXPECT_EQ(b.w, box.xMax / 2 - box.xMin / 2);
        EXPECT_EQ(b.h, box.yMax / 2 - box.yMin / 2);
        // The glyph slot still holds c from outlineBox above. Its 16.16 linear advance divided by
        // 2048 is 26.6 at half size: 10 pixels, 655360, gives 320, that is 5 pixels.
        EXPECT_EQ(face->glyphAdvance(face->glyphIndex(c)), raw.face()->glyph->linearHoriAdvance / 2048);
    }

    // One character the font lacks empties the whole list.
    const std::u32string text = U"\uE050a\uE0A4";
    // The middle letter is not in the symbol font.
    EXPECT_TRUE(face->glyphs(text.data(), 3).empty());
    const std::u32string ok = U"\uE050\uE0A4";
    EXPECT_EQ(face->glyphs(ok.data(), 2).size(), 2u);
}

TEST(FontFaceTests, undefined_glyph_has_a_fixed_box)
{
    const std::unique_ptr<IFontFace> normal = loadFace(kFreeserif, u"FreeSerif", false);
    EXPECT_EQ(normal->glyphBbox(0), FBBox(0, -8064, 4160, 9728));
    EXPECT_EQ(normal->glyphAdvance(0), 4160);

    const std::unique_ptr<IFontFace> symbol = loadFace(kBravura, u"Bravura", true);
    EXPECT_EQ(symbol->glyphBbox(0), FBBox(0, -4011, 2079, 4817));
    EXPECT_EQ(symbol->glyphAdvance(0), 2080);

    // A character the font does not have shapes to glyph 0 with the fixed advance.
    const std::u32string text = U"a\U0001F600";
    // In normal mode an unknown character keeps its place in the list instead of emptying it,
    // unlike symbol mode.
    const std::vector<GlyphPos> glyphs = normal->glyphs(text.data(), 2);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[1].idx, 0u);
    EXPECT_EQ(glyphs[1].x_advance, 4160);
}

TEST(FontFaceTests, shaping_applies_ligatures)
{
    const std::unique_ptr<IFontFace> face = loadFace(kFreeserif, u"FreeSerif", false);
    const std::u32string fi = U"fi";
    const std::vector<GlyphPos> glyphs = face->glyphs(fi.data(), 2);
    EXPECT_EQ(glyphs.size(), 1u);

    // Shaping the same text again gives the same answer (from the last-text cache).
    EXPECT_EQ(face->glyphs(fi.data(), 2).size(), 1u);
    const std::u32string ab = U"ab";
    EXPECT_EQ(face->glyphs(ab.data(), 2).size(), 2u);
    // A length of zero gives no glyphs even when the buffer holds text.
    EXPECT_TRUE(face->glyphs(ab.data(), 0).empty());

    // Normal-mode advances are the linear advances.
    const RawFace raw(kFreeserif, 200, false);
    FT_Load_Glyph(raw.face(), FT_Get_Char_Index(raw.face(), 'a'), FT_LOAD_DEFAULT);
    // Normal mode is not halved: the 16.16 advance shifted right by 10 becomes 26.6, so 10 pixels,
    // 655360, gives 640.
    EXPECT_EQ(face->glyphAdvance(face->glyphIndex(U'a')), raw.face()->glyph->linearHoriAdvance >> 10);
}

TEST(FontFaceTests, not_a_font_fails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("not-a-font.ttf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a font file");
    }

    FontFaceDU face(std::make_unique<FontFaceFT>());
    FaceKey key;
    key.dataKey = FontDataKey(String(u"Broken"));
    key.pixelSize = 200;
    EXPECT_FALSE(face.load(key, path.toStdString(), false));
    EXPECT_FALSE(face.load(key, "/no/such/file.ttf", false));

    // A failed face still answers: every character is undefined.
    EXPECT_EQ(face.ascent(), 0);
    EXPECT_EQ(face.glyphIndex(U'a'), 0u);
    EXPECT_EQ(face.xHeight(), 0);
    const std::u32string text = U"ab";
    EXPECT_TRUE(face.glyphs(text.data(), 2).empty());
}

TEST(FontFaceTests, faces_load_on_several_threads_at_once)
{
    // The first load creates the process's FreeType library; faces are made and freed
    // on it from any thread.
    std::vector<std::thread> threads;
    std::atomic<int> loaded { 0 };
    for (int t = 0; t < 4; ++t) {
        // Odd threads load Bravura in symbol mode and even ones FreeSerif in normal mode. Each
        // face is destroyed at the end of its iteration, so creation and release interleave across
        // threads.
        threads.emplace_back([&loaded, t] {
            for (int i = 0; i < 5; ++i) {
                FontFaceFT face;
                FaceKey key;
                key.dataKey = FontDataKey(String(u"Bravura"));
                key.pixelSize = 200;
                if (face.load(key, t % 2 ? kBravura : kFreeserif, t % 2 == 1)) {
                    ++loaded;
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Four threads times five loads: every load must succeed.
    EXPECT_EQ(loaded.load(), 20);
}
