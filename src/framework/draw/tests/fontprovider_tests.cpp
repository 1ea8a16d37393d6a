/*
 * Checks QFontProvider's metrics against values computed with FreeType directly from the same font
 * files, without Qt. The suite registers both test fonts once, then builds fonts with merging
 * turned off at sizes whose em is a round number of pixels on a 1200-dpi device, and compares line
 * metrics, advances and outline boxes within a tolerance. Other tests check that remembered
 * answers are kept apart by font type and agree with a fresh provider, which characters count as
 * in the font, rectangle edge cases, and that FontMetrics goes through the provider registered in
 * the global container.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "global/modularity/ioc.h"

#include "draw/internal/qfontprovider.h"
#include "draw/types/fontmetrics.h"

#include "testfonts.h"

using namespace orva;
using namespace orva::draw;
using namespace orva::draw::tests;

namespace {
// A font opened with FreeType directly, to compute independently of Qt what the
// provider should answer.
class FreeTypeFont
{
public:
    // At 72 dpi a point is a pixel, so the 26.6 character size makes pixelSize the em in pixels;
    // 200 becomes 12800 units.
    FreeTypeFont(const std::string& path, double pixelSize)
    {
        FT_Init_FreeType(&m_lib);
        FT_New_Face(m_lib, path.c_str(), 0, &m_face);
        FT_Set_Char_Size(m_face, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 0, 72, 72);
    }
    ~FreeTypeFont()
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_lib);
    }

    // Typographic line metrics in font units, descent positive below the baseline.
    double typoAscent() const { return os2()->sTypoAscender; }
    // The OS/2 descender is negative, so the sign is flipped.
    double typoDescent() const { return -os2()->sTypoDescender; }
    double typoLineGap() const { return os2()->sTypoLineGap; }
    double unitsPerEm() const { return m_face->units_per_EM; }

    // The unhinted outline box of a character, in pixels, y down.
    RectF outlineBox(char32_t c) const
    {
        FT_Load_Char(m_face, c, FT_LOAD_NO_HINTING);
        FT_BBox box {};
        FT_Outline_Get_BBox(&m_face->glyph->outline, &box);
        // The 26.6 values are divided by 64, and the top becomes minus yMax so that y grows
        // downwards.
        return RectF(box.xMin / 64.0, -box.yMax / 64.0, (box.xMax - box.xMin) / 64.0, (box.yMax - box.yMin) / 64.0);
    }

    double linearAdvance(char32_t c) const
    {
        FT_Load_Char(m_face, c, FT_LOAD_NO_HINTING);
        // The linear advance is 16.16 fixed point, hence the division by 65536.
        return m_face->glyph->linearHoriAdvance / 65536.0;
    }

private:
    const TT_OS2* os2() const { return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2)); }

    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
};

class QFontProviderTests : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        QFontProvider provider;
        // Registration happens once for the whole suite, and the providers made in each test rely
        // on finding both families afterwards. A negative result fails the whole suite.
        ASSERT_GE(provider.addSymbolFont(u"Bravura", kBravura), 0);
        ASSERT_GE(provider.addSymbolFont(u"FreeSerif", kFreeserif), 0);
    }

protected:
    static Font font(const char16_t* family, Font::Type type, double points)
    {
        Font f(Font::FontFamily(family), type);
        f.setPointSizeF(points);
        f.setNoFontMerging(true);
        return f;
    }

    QFontProvider m_provider;
};
}

TEST_F(QFontProviderTests, line_metrics_are_the_typographic_ones)
{
    struct Case {
        const char16_t* family;
        std::string path;
        Font::Type type;
        const char* label;
    };
    const Case cases[] = {
        { u"FreeSerif", kFreeserif, Font::Type::Text, "FreeSerif" },
        { u"Bravura", kBravura, Font::Type::MusicSymbol, "Bravura" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // 12 points on the 1200-dpi device: an em of 200 units.
        const Font f = font(c.family, c.type, 12);
        const FreeTypeFont t(c.path, 200);
        // This converts font units to pixels at a 200-pixel em. The tolerance is one 26.6 unit,
        // doubled and tripled for sums of two and three rounded values.
        const double scale = 200.0 / t.unitsPerEm();
        const double tolerance = 1.0 / 64;

        EXPECT_NEAR(m_provider.ascent(f), t.typoAscent() * scale, tolerance);
        EXPECT_NEAR(m_provider.descent(f), t.typoDescent() * scale, tolerance);
        EXPECT_NEAR(m_provider.height(f), (t.typoAscent() + t.typoDescent()) * scale, 2 * tolerance);
        EXPECT_NEAR(m_provider.lineSpacing(f), (t.typoAscent() + t.typoDescent() + t.typoLineGap()) * scale,
                    3 * tolerance);

        // Cap height comes back as a whole number.
        const double cap = m_provider.capHeight(f);
        EXPECT_EQ(cap, std::floor(cap));
    }
}

TEST_F(QFontProviderTests, advances_match_the_linear_advances)
{
    const Font serif = font(u"FreeSerif", Font::Type::Text, 12);
    // The expected value comes from FreeType at the matching 200-pixel em, allowing 0.05 pixel of
    // difference.
    EXPECT_NEAR(m_provider.horizontalAdvance(serif, U'W'), FreeTypeFont(kFreeserif, 200).linearAdvance(U'W'), 0.05);

    // Music-symbol fonts: one em is four times the spatium: spatium 25 gives 6 points,
    // an em of 100 units.
    const Font music = font(u"Bravura", Font::Type::MusicSymbol, 25 * 4 * 72.0 / 1200);
    EXPECT_NEAR(m_provider.horizontalAdvance(music, U'\uE0A4'), FreeTypeFont(kBravura, 100).linearAdvance(U'\uE0A4'), 0.05);

    // The string and the code-point forms agree.
    EXPECT_DOUBLE_EQ(m_provider.horizontalAdvance(serif, String(u"W")), m_provider.horizontalAdvance(serif, U'W'));
}

TEST_F(QFontProviderTests, music_symbol_boxes_are_outline_bounds)
{
    const FreeTypeFont bravura(kBravura, 100);
    // Both music types are measured by outline and compared against a FreeTypeFont opened at the
    // same 100-pixel em.
    for (Font::Type type : { Font::Type::MusicSymbol, Font::Type::MusicSymbolText }) {
        const Font music = font(u"Bravura", type, 6); // an em of 100 units
        for (char32_t c : { U'\uE050', U'\uE0A4', U'\uE4E5' }) {
            SCOPED_TRACE(static_cast<int>(c));
            const RectF got = m_provider.boundingRect(music, c);
            const RectF expected = bravura.outlineBox(c);
            EXPECT_NEAR(got.x(), expected.x(), 0.05);
            EXPECT_NEAR(got.y(), expected.y(), 0.05);
            EXPECT_NEAR(got.width(), expected.width(), 0.1);
            EXPECT_NEAR(got.height(), expected.height(), 0.1);
        }
    }
}

TEST_F(QFontProviderTests, remembered_answers_keep_the_font_type_apart)
{
    // One Qt font, two types: the symbol box is measured by outline for the music type
    // only, so the answers differ and must not be mixed up.
    const Font text = font(u"Bravura", Font::Type::Text, 6);
    const Font music = font(u"Bravura", Font::Type::MusicSymbol, 6);
    const RectF asText = m_provider.boundingRect(text, U'\uE050');
    const RectF asMusic = m_provider.boundingRect(music, U'\uE050');
    EXPECT_NE(asText, asMusic);
    // Repeated questions must give the remembered answer of the same type.
    EXPECT_EQ(m_provider.boundingRect(text, U'\uE050'), asText);
    EXPECT_EQ(m_provider.boundingRect(music, U'\uE050'), asMusic);

    // Asked again, and from a fresh provider: the same answers.
    QFontProvider fresh;
    const Font serif = font(u"FreeSerif", Font::Type::Text, 12);
    // Two rounds, so the second compares answers that both providers have already seen.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(m_provider.horizontalAdvance(serif, String(u"Allegro")), fresh.horizontalAdvance(serif, String(u"Allegro")));
        EXPECT_EQ(m_provider.boundingRect(serif, String(u"Allegro")), fresh.boundingRect(serif, String(u"Allegro")));
    }
    Font bigger = serif;
    bigger.setPointSizeF(24);
    // Doubling the point size should roughly double the advance, within half a pixel.
    EXPECT_NEAR(m_provider.horizontalAdvance(bigger, String(u"Allegro")),
                2 * m_provider.horizontalAdvance(serif, String(u"Allegro")), 0.5);
}

TEST_F(QFontProviderTests, in_font)
{
    const Font serif = font(u"FreeSerif", Font::Type::Text, 12);
    struct Case {
        char32_t c;
        bool in;
        const char* label;
    };
    // A space counts as not in the font because it has no ink, and a private-use code FreeSerif
    // lacks is not in it either; Bravura does have that code.
    const Case cases[] = {
        { U'a', true, "letter" },
        { U' ', false, "space has no ink" },
        { U'\uE050', false, "not mapped" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(m_provider.inFont(serif, c.c), c.in);
    }
    EXPECT_TRUE(m_provider.inFont(font(u"Bravura", Font::Type::MusicSymbol, 6), U'\uE050'));
}

TEST_F(QFontProviderTests, rectangles)
{
    const Font serif = font(u"FreeSerif", Font::Type::Text, 12);

    // From U+10000 Qt's integer metrics are used.
    const RectF wide = m_provider.boundingRect(serif, U'\U0001D400');
    for (double v : { wide.x(), wide.y(), wide.width(), wide.height() }) {
        EXPECT_EQ(v, std::floor(v));
    }

    // An empty string and a string of spaces both give an empty rectangle.
    EXPECT_EQ(m_provider.tightBoundingRect(serif, String()), RectF());
    EXPECT_EQ(m_provider.tightBoundingRect(serif, String(u"   ")), RectF());

    const RectF tight = m_provider.tightBoundingRect(serif, String(u"Hx"));
    EXPECT_GT(tight.width(), 0);
    EXPECT_LT(tight.y(), 0); // above the baseline

    const RectF box = m_provider.boundingRect(serif, String(u"Hx"));
    // The plain box is at least as wide as the tight ink box.
    EXPECT_GE(box.width(), tight.width());
}

TEST_F(QFontProviderTests, font_metrics_ask_the_registered_provider)
{
    auto provider = std::make_shared<QFontProvider>();
    // The provider is registered in the global container under the test caller name, so
    // FontMetrics, built only from a font, resolves this provider.
    ivra::modularity::globalIoc()->registerService("draw_tests", IFontProvider::modularity_interfaceInfo(), provider);

    const Font serif = font(u"FreeSerif", Font::Type::Text, 12);
    FontMetrics fm(serif);
    // The character width and the one-character string advance must agree, as must the static and
    // member ascent.
    EXPECT_DOUBLE_EQ(fm.width(Char(u'x')), fm.horizontalAdvance(String(u"x")));
    EXPECT_DOUBLE_EQ(fm.ascent(), provider->ascent(serif));
    EXPECT_DOUBLE_EQ(FontMetrics::ascent(serif), provider->ascent(serif));
    EXPECT_TRUE(fm.inFont(U'x'));
    EXPECT_EQ(fm.tightBoundingRect(Char(u'x')), provider->tightBoundingRect(serif, String(u"x")));
}
