/*
 * Tests of FontsEngine run against an in-memory font database, which is reached through the global
 * container by one forwarding service registered once per process. The fixture installs a fresh
 * fake database for each test and gives the engine a face factory that counts the faces it
 * creates. The tests cover which font request keys map to which cached requests and shared faces,
 * metrics scaled from faces loaded at 200 pixels, splitting text by lines and by face, bounding
 * boxes, failure when a type's font files are missing, and the provider dispatcher.
 */
#include <gtest/gtest.h>

#include <map>

#include "global/modularity/ioc.h"

#include "draw/internal/fontfacedu.h"
#include "draw/internal/fontfaceft.h"
#include "draw/internal/fontprovider.h"
#include "draw/internal/fontproviderdispatcher.h"
#include "draw/internal/fontsengine.h"
#include "draw/internal/qfontprovider.h"

#include "logcapture.h"
#include "testfonts.h"

using namespace orva;
using namespace orva::draw;
using namespace orva::draw::tests;

namespace {
// Families by file, with a default and substitutions per type; no Qt, no disk scan.
class FakeFontsDatabase : public IFontsDatabase
{
public:
    // Keyed by lowercased family, so style flags are ignored and family lookups are
    // case-insensitive.
    std::map<std::string, io::path_t> files;
    std::map<Font::Type, FontDataKey> defaults;
    std::map<Font::Type, std::vector<FontDataKey> > substitutions;

    void setDefaultFont(Font::Type type, const FontDataKey& key) override { defaults[type] = key; }
    void insertSubstitution(const String&, const String&) override {}
    // Every call returns id 1, and a second file for the same family replaces the first.
    int addFont(const FontDataKey& key, const io::path_t& path) override
    {
        files[key.family().toLower().toStdString()] = path;
        return 1;
    }
    FontDataKey actualFont(const FontDataKey& key, Font::Type type) const override
    {
        // An unknown family with no default for the type makes std::map::at throw
        // std::out_of_range.
        return files.count(key.family().toLower().toStdString()) ? key : defaults.at(type);
    }
    std::vector<FontDataKey> substitutionFonts(Font::Type type) const override
    {
        auto it = substitutions.find(type);
        return it == substitutions.end() ? std::vector<FontDataKey>() : it->second;
    }
    FontData fontData(const FontDataKey&, Font::Type) const override { return FontData(); }
    io::path_t fontPath(const FontDataKey& key, Font::Type type) const override
    {
        // Resolves through actualFont first, so the path is empty when the fallback family has no
        // file either.
        auto it = files.find(actualFont(key, type).family().toLower().toStdString());
        return it == files.end() ? io::path_t() : it->second;
    }
    void addAdditionalFonts(const io::path_t&) override {}
};

class FontsEngineTests : public ::testing::Test
{
protected:
    // A new fake for each test keeps defaults and substitutions set by one test out of the next.
    void SetUp() override
    {
        m_db = std::make_shared<FakeFontsDatabase>();
        m_db->addFont(FontDataKey(String(u"FreeSerif")), kFreeserif);
        m_db->addFont(FontDataKey(String(u"Bravura")), kBravura);
        m_db->setDefaultFont(Font::Type::Text, FontDataKey(String(u"FreeSerif")));
        m_db->setDefaultFont(Font::Type::MusicSymbol, FontDataKey(String(u"Bravura")));

        // The engine resolves its database in the global container; point it at ours.
        s_current = m_db;

        m_engine = std::make_unique<FontsEngine>();
        // The path argument is ignored here; the counter lets tests check how many faces the
        // engine created.
        m_engine->setFontFaceFactory([this](const io::path_t&) {
            ++m_facesCreated;
            return new FontFaceDU(std::make_unique<FontFaceFT>());
        });
    }

    // When points is zero or less, the Font keeps its own default size, which the engine turns
    // into 100 pixels.
    static Font font(const char16_t* family, Font::Type type, double points)
    {
        Font f(Font::FontFamily(family), type);
        if (points > 0) {
            f.setPointSizeF(points);
        }
        return f;
    }

    static std::shared_ptr<FakeFontsDatabase> s_current;
    std::shared_ptr<FakeFontsDatabase> m_db;
    std::unique_ptr<FontsEngine> m_engine;
    int m_facesCreated = 0;
};

// The definition of the static member whose address the forwarding database keeps.
std::shared_ptr<FakeFontsDatabase> FontsEngineTests::s_current;

// The global container keeps its first registration: register one forwarding database
// once, which asks whichever fake the running test installed.
class ForwardingDatabase : public IFontsDatabase
{
public:
    // Keeps the address of the shared_ptr rather than the fake itself, so it follows each new
    // assignment of s_current.
    explicit ForwardingDatabase(std::shared_ptr<FakeFontsDatabase>* current)
        : m_current(current) {}
    void setDefaultFont(Font::Type t, const FontDataKey& k) override { (*m_current)->setDefaultFont(t, k); }
    void insertSubstitution(const String& a, const String& b) override { (*m_current)->insertSubstitution(a, b); }
    int addFont(const FontDataKey& k, const io::path_t& p) override { return (*m_current)->addFont(k, p); }
    FontDataKey actualFont(const FontDataKey& k, Font::Type t) const override { return (*m_current)->actualFont(k, t); }
    std::vector<FontDataKey> substitutionFonts(Font::Type t) const override { return (*m_current)->substitutionFonts(t); }
    FontData fontData(const FontDataKey& k, Font::Type t) const override { return (*m_current)->fontData(k, t); }
    io::path_t fontPath(const FontDataKey& k, Font::Type t) const override { return (*m_current)->fontPath(k, t); }
    void addAdditionalFonts(const io::path_t& p) override { (*m_current)->addAdditionalFonts(p); }

private:
    std::shared_ptr<FakeFontsDatabase>* m_current;
};

void registerForwardingDatabase(std::shared_ptr<FakeFontsDatabase>* current)
{
    // The static initializer runs the registration only on the first call; the current argument of
    // later calls is ignored.
    static const bool s_registered = [current] {
        ivra::modularity::globalIoc()->registerService("draw_tests", IFontsDatabase::modularity_interfaceInfo(),
                                                      std::make_shared<ForwardingDatabase>(current));
        return true;
    }();
    (void)s_registered;
}
}

// Only usable inside the fixture's tests, where s_current names the fixture's static member.
#define USE_FAKE_DATABASE() registerForwardingDatabase(&s_current)

TEST_F(FontsEngineTests, requests_are_keyed_by_size_and_type)
{
    USE_FAKE_DATABASE();

    // At 5 pixels per point, 12 points gives 60 pixels; faces are loaded at 200 pixels, so the
    // scale is 60 / 200 = 0.3.
    FontsEngine::RequireFace* twelve = m_engine->fontFace(font(u"FreeSerif", Font::Type::Text, 12));
    ASSERT_TRUE(twelve && twelve->face);
    EXPECT_EQ(twelve->requireKey.pixelSize, 60);
    EXPECT_DOUBLE_EQ(twelve->pixelScale(), 0.3);

    Font px = font(u"FreeSerif", Font::Type::Text, 0);
    px.setPixelSize(30);
    EXPECT_EQ(m_engine->fontFace(px)->requireKey.pixelSize, 30);
    EXPECT_EQ(m_engine->fontFace(font(u"FreeSerif", Font::Type::Text, 0))->requireKey.pixelSize, 100);

    // Types 0 and 1 are text: one cached request.
    EXPECT_EQ(m_engine->fontFace(font(u"FreeSerif", Font::Type::Undefined, 12)), twelve);
    EXPECT_EQ(m_engine->fontFace(font(u"FreeSerif", Font::Type::Unspecified, 12)), twelve);

    // Other sizes share the loaded face.
    FontsEngine::RequireFace* twenty = m_engine->fontFace(font(u"FreeSerif", Font::Type::Text, 20));
    EXPECT_NE(twenty, twelve);
    EXPECT_EQ(twenty->face, twelve->face);
    EXPECT_EQ(m_facesCreated, 1);

    // Symbol mode is a face of its own, always at 200 pixels.
    FontsEngine::RequireFace* symbol = m_engine->fontFace(font(u"FreeSerif", Font::Type::Text, 12), true);
    EXPECT_EQ(symbol->requireKey.pixelSize, 200);
    EXPECT_NE(symbol->face, twelve->face);
    EXPECT_EQ(m_facesCreated, 2);
}

TEST_F(FontsEngineTests, metrics_scale_from_the_loaded_face)
{
    USE_FAKE_DATABASE();

    const Font f = font(u"FreeSerif", Font::Type::Text, 12);
    // A reference face loaded on its own from the same file at 200 pixels gives the unscaled
    // metrics.
    FontFaceDU ref(std::make_unique<FontFaceFT>());
    FaceKey key;
    key.dataKey = FontDataKey(String(u"FreeSerif"));
    key.pixelSize = 200;
    ASSERT_TRUE(ref.load(key, kFreeserif, false));

    const double s = 0.3; // 60 / 200
    // Face metrics are 26.6 fixed-point values: divide by 64 for pixels, then apply the 0.3
    // request scale.
    EXPECT_DOUBLE_EQ(m_engine->ascent(f), ref.ascent() / 64.0 * s);
    EXPECT_DOUBLE_EQ(m_engine->descent(f), ref.descent() / 64.0 * s);
    EXPECT_DOUBLE_EQ(m_engine->height(f), (ref.ascent() + ref.descent()) / 64.0 * s);
    EXPECT_DOUBLE_EQ(m_engine->lineSpacing(f), (ref.leading() + ref.ascent() + ref.descent()) / 64.0 * s);
    EXPECT_DOUBLE_EQ(m_engine->xHeight(f), ref.xHeight() / 64.0 * s);
    EXPECT_DOUBLE_EQ(m_engine->horizontalAdvance(f, U'a'), ref.glyphAdvance(ref.glyphIndex(U'a')) / 64.0 * s);
    EXPECT_TRUE(m_engine->inFont(f, U'a'));
    // FreeSerif has no glyph for this code point.
    EXPECT_FALSE(m_engine->inFont(f, U'\uE050'));
    EXPECT_TRUE(m_engine->render(f, U"abc").empty());
}

TEST_F(FontsEngineTests, empty_text_loads_nothing)
{
    USE_FAKE_DATABASE();
    const Font f = font(u"FreeSerif", Font::Type::Text, 12);
    // All three calls return before any face is requested, which the zero counter below confirms.
    EXPECT_EQ(m_engine->horizontalAdvance(f, std::u32string()), 0.0);
    EXPECT_EQ(m_engine->boundingRect(f, std::u32string()), RectF());
    EXPECT_EQ(m_engine->tightBoundingRect(f, std::u32string()), RectF());
    EXPECT_EQ(m_facesCreated, 0);
}

// No database is needed, since splitting by lines only scans for line feeds.
TEST_F(FontsEngineTests, split_text_by_lines)
{
    struct Case {
        std::u32string text;
        std::vector<int> sizes;
        const char* label;
    };
    // Each line feed ends a block, and the line feed itself is not counted; a trailing one leaves
    // a final empty block, while empty text gives no blocks at all.
    const Case cases[] = {
        { U"ab\ncd", { 2, 2 }, "two lines" },
        { U"a\n\nb", { 1, 0, 1 }, "empty line between" },
        { U"a\n", { 1, 0 }, "line feed at the end" },
        { U"\na", { 0, 1 }, "line feed at the start" },
        { U"", {}, "empty text" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int> sizes;
        for (const FontsEngine::TextBlock& b : m_engine->splitTextByLines(c.text)) {
            sizes.push_back(b.size);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST_F(FontsEngineTests, split_text_by_font_faces)
{
    USE_FAKE_DATABASE();
    // Bravura becomes the one Text substitution, so the request gets one substitution face besides
    // FreeSerif.
    m_db->substitutions[Font::Type::Text] = { FontDataKey(String(u"Bravura")) };

    const FontsEngine::RequireFace* rf = m_engine->fontFace(font(u"FreeSerif", Font::Type::Text, 12));
    ASSERT_TRUE(rf);
    ASSERT_EQ(rf->subtitutionFaces.size(), 1u);

    struct Case {
        std::u32string text;
        std::vector<int> runs;
        const char* label;
    };
    // A run ends wherever the covering face changes; a character that no face covers stays in the
    // run it interrupts.
    const Case cases[] = {
        { U"abc", { 3 }, "all in the main face" },
        { U"a\uE050b", { 1, 1, 1 }, "a symbol from the substitution face" },
        { U"a\U0001F600b", { 3 }, "a character in no face stays in its run" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int> runs;
        const FontsEngine::TextBlock block { c.text.data(), static_cast<int>(c.text.size()) };
        for (const FontsEngine::TextBlock& r : m_engine->splitTextByFontFaces(rf, block)) {
            runs.push_back(r.size);
        }
        EXPECT_EQ(runs, c.runs);
    }

    // The substitution face measures the symbol: the box is taller than a letter's.
    const Font f = font(u"FreeSerif", Font::Type::Text, 12);
    // The symbol is measured with the Bravura face, so its box is taller than the box of the
    // letter alone.
    EXPECT_GT(m_engine->boundingRect(f, U"a\uE050").height(), m_engine->boundingRect(f, U"a").height());
}

TEST_F(FontsEngineTests, multi_line_boxes)
{
    USE_FAKE_DATABASE();
    const Font f = font(u"FreeSerif", Font::Type::Text, 12);

    // A second line adds its height below the first; the box starts where the first line's does
    // and is as wide as the widest line.
    const RectF first = m_engine->boundingRect(f, U"Hello");
    const RectF second = m_engine->boundingRect(f, U"Wide wide line");
    const RectF both = m_engine->boundingRect(f, U"Hello\nWide wide line");
    EXPECT_DOUBLE_EQ(both.x(), first.x());
    EXPECT_DOUBLE_EQ(both.y(), first.y());
    EXPECT_DOUBLE_EQ(both.width(), std::max(first.width(), second.width()));
    EXPECT_DOUBLE_EQ(both.height(), first.height() + second.height());
}

TEST_F(FontsEngineTests, tight_box_ends_at_the_last_glyphs_ink)
{
    USE_FAKE_DATABASE();
    const Font f = font(u"FreeSerif", Font::Type::Text, 12);
    const FontsEngine::RequireFace* rf = m_engine->fontFace(f);
    const IFontFace* face = rf->face;

    const std::u32string text = U"Tx";
    const std::vector<GlyphPos> glyphs = face->glyphs(text.data(), 2);
    ASSERT_EQ(glyphs.size(), 2u);
    // Expands to the advance of 'T' plus the ink width of 'x': the last glyph counts by its box,
    // not its advance.
    const f26dot6_t expectedWidth = face->glyphBbox(glyphs[1].idx).w - glyphs[1].x_advance
                                    + glyphs[0].x_advance + glyphs[1].x_advance;
    EXPECT_DOUBLE_EQ(m_engine->tightBoundingRect(f, text).width(), expectedWidth / 64.0 * rf->pixelScale());
}

TEST_F(FontsEngineTests, missing_substitution_file_fails_every_request_of_the_type)
{
    USE_FAKE_DATABASE();
    // Neither the substitution nor the default for Tablature has a file, so fontPath comes back
    // empty.
    m_db->substitutions[Font::Type::Tablature] = { FontDataKey(String(u"NoSuchFont")) };
    m_db->setDefaultFont(Font::Type::Tablature, FontDataKey(String(u"NoSuchFontEither")));

    const Font tab = font(u"FreeSerif", Font::Type::Tablature, 12);
    {
        tests::LogCapture log;
        // The request fails with one failed-assertion log, and the log is checked only inside this
        // scope.
        EXPECT_EQ(m_engine->fontFace(tab), nullptr);
        EXPECT_EQ(log.countContaining("!fontPath.empty()"), 1u);
    }
    // Every measurement of a failed request falls back to zero, false or an empty box.
    EXPECT_EQ(m_engine->ascent(tab), 0.0);
    EXPECT_FALSE(m_engine->inFont(tab, U'a'));
    EXPECT_EQ(m_engine->boundingRect(tab, U"a"), RectF());
}

TEST_F(FontsEngineTests, providers_over_the_engine)
{
    USE_FAKE_DATABASE();
    // The container keeps its first registration, so the real engine is registered at most once
    // per process.
    static bool registered = false;
    if (!registered) {
        auto engine = std::make_shared<FontsEngine>();
        ivra::modularity::globalIoc()->registerService("draw_tests", IFontsEngine::modularity_interfaceInfo(), engine);
        registered = true;
    }

    auto own = std::make_shared<FontProvider>();
    // The test expects id 1 for a symbol font added from a missing file.
    EXPECT_EQ(own->addSymbolFont(u"x", "/no/such/file"), 1);

    auto qt = std::make_shared<QFontProvider>();
    qt->addSymbolFont(u"FreeSerif", kFreeserif);
    const Font f = font(u"FreeSerif", Font::Type::Text, 12);

    // Line spacing comes from the first provider and advances from the second, as the two checks
    // below show.
    FontProviderDispatcher dispatcher(own, qt);
    EXPECT_DOUBLE_EQ(dispatcher.lineSpacing(f), own->lineSpacing(f));
    EXPECT_DOUBLE_EQ(dispatcher.horizontalAdvance(f, String(u"abc")), qt->horizontalAdvance(f, String(u"abc")));
    // The two measure in different units: the engine at 5 pixels per point.
    EXPECT_NE(own->lineSpacing(f), qt->lineSpacing(f));
}
