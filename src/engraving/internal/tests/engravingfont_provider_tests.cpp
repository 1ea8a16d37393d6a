/*
 * Tests the rules of the engraving fonts registry against a stub drawing layer: how names are
 * matched, how external fonts hide internal ones, when font files are registered and loaded, how
 * the fallback font is resolved and kept, and how a glyph missing at its SMuFL code point is found
 * at an alternate one. Each test gets a fresh FontsContext that holds its own StubFontProvider,
 * adds fonts through the fixture's helpers, then checks the provider's lists and lookups. The
 * stub's registered list and measured counter show when loading and measuring actually happen, so
 * those assertions depend on the order of calls in each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "engraving/internal/engravingfont.h"

#include "engravingfont_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::fonttests;
using namespace orva;
using namespace orva::draw;

// The registry's rules, with a drawing layer that accepts every font file and has no
// glyphs, so that loading is instant; the metadata is an empty object beside the tests.
namespace {
// Every metric is zero except for code points accepted by has: those get an advance of 12 and a
// box derived from the code point, so tests can predict glyph metrics exactly.
class StubFontProvider : public IFontProvider
{
public:
    int addSymbolFont(const String&, const io::path_t& path) override
    {
        registered.push_back(path.toStdString());
        // Every attempt is recorded before the answer, so rejected files are counted too; a path
        // containing "rejected" fails with -1 and any other path succeeds with 1.
        return path.toStdString().find("rejected") == std::string::npos ? 1 : -1;
    }
    double lineSpacing(const Font&) const override { return 0; }
    double xHeight(const Font&) const override { return 0; }
    double height(const Font&) const override { return 0; }
    double capHeight(const Font&) const override { return 0; }
    double ascent(const Font&) const override { return 0; }
    double descent(const Font&) const override { return 0; }
    // With has unset, has && has(code) is false, so the font has no glyph at all.
    bool inFont(const Font&, char32_t code) const override { return has && has(code); }
    double horizontalAdvance(const Font&, const String&) const override { return 0; }
    double horizontalAdvance(const Font&, char32_t code) const override { return has && has(code) ? 12 : 0; }
    RectF boundingRect(const Font&, const String&) const override { return RectF(); }
    RectF boundingRect(const Font&, char32_t code) const override
    {
        ++measured;
        // Each measurement is counted, and the box sits above the baseline with y down: its height
        // is code % 100, so the box is RectF(0, -(code % 100), 10, code % 100).
        return has && has(code) ? RectF(0, -double(code % 100), 10, double(code % 100)) : RectF();
    }
    RectF tightBoundingRect(const Font&, const String&) const override { return RectF(); }

    // Paths passed to addSymbolFont, in call order, including rejected ones.
    std::vector<std::string> registered;
    // Glyph boxes asked for.
    mutable int measured = 0;
    // The code points the font has a glyph for; none when empty.
    std::function<bool(char32_t)> has;
};

// Fonts added through addInternal and addExternal all share this file, so lookups can only tell
// them apart by name.
const std::string kFontFile = kTestDataDir + "/provider/font.otf";

class MusicFontsProviderTests : public ::testing::Test
{
protected:
    // m_stub is declared before m_fonts, so it is built first and can be handed to the
    // FontsContext, which registers it as the drawing layer's font provider.
    MusicFontsProviderTests()
        : m_stub(std::make_shared<StubFontProvider>()), m_fonts(m_stub) {}

    EngravingFontsProvider& provider() { return *m_fonts.provider; }

    // Name and family are the same string; no metadata path is given, so the provider derives it,
    // as font_metadata_is_beside_the_font_file shows.
    void addInternal(const std::string& name) { provider().addInternalFont(name, name, kFontFile); }
    void addExternal(const std::string& name)
    {
        // External fonts pass the metadata path explicitly, and it is the same file the internal
        // ones derive.
        provider().addExternalFont(name, name, kFontFile, kTestDataDir + "/provider/metadata.json");
    }

    // Gives "(none)" for a null pointer, so the result can be compared with an expected name
    // without dereferencing null.
    static std::string nameOf(const IEngravingFontPtr& f) { return f ? f->name() : std::string("(none)"); }
    // Names in the order fonts() returns them; external_fonts_hide_internal_ones_of_their_name
    // relies on internal fonts coming first.
    std::vector<std::string> fontNames() const
    {
        std::vector<std::string> names;
        for (const IEngravingFontPtr& f : m_fonts.provider->fonts()) {
            names.push_back(f->name());
        }
        return names;
    }

    std::shared_ptr<StubFontProvider> m_stub;
    FontsContext m_fonts;
};
}

// The cases expect only ASCII letters to be matched without case: Ä and ä differ, so the lowercase
// form misses and fontByName answers with the fallback, Petaluma, as it does for a trailing space
// or an empty name.
TEST_F(MusicFontsProviderTests, names_match_regardless_of_ascii_case)
{
    addInternal("Bravura");
    addInternal("\xc3\x84rger"); // "Ärger"
    addInternal("Petaluma");
    provider().setFallbackFont("Petaluma");

    struct Case {
        const char* name;
        const char* expected;
        const char* label;
    };
    const Case cases[] = {
        { "Bravura", "Bravura", "as added" },
        { "BRAVURA", "Bravura", "capitals" },
        { "bRaVuRa", "Bravura", "mixed" },
        { "\xc3\x84rger", "\xc3\x84rger", "non-ASCII as added" },
        { "\xc3\xa4rger", "Petaluma", "non-ASCII letters keep their case: the fallback" },
        { "Bravura ", "Petaluma", "no trimming" },
        { "", "Petaluma", "empty name" },
    };
    // SCOPED_TRACE adds the label to any failure message, because every case shares the single
    // EXPECT_EQ below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const IEngravingFontPtr f = provider().fontByName(c.name);
        EXPECT_EQ(nameOf(f), c.expected);
    }
}

TEST_F(MusicFontsProviderTests, font_metadata_is_beside_the_font_file)
{
    addInternal("Bravura");
    // doFontByName returns the concrete EngravingFont, which exposes the paths; the lowercase name
    // still finds Bravura.
    const std::shared_ptr<EngravingFont> f = provider().doFontByName("bravura");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fontPath(), io::path_t(kFontFile));
    // The metadata file is metadata.json in the font file's directory:
    // kTestDataDir/provider/font.otf gives kTestDataDir/provider/metadata.json.
    EXPECT_EQ(f->metadataPath(), io::path_t(kTestDataDir + "/provider/metadata.json"));

    provider().addInternalFont("Resource", "Resource", ":/fonts/bravura/Bravura.otf");
    // The same rule holds for a Qt resource path: :/fonts/bravura/Bravura.otf gives
    // :/fonts/bravura/metadata.json.
    EXPECT_EQ(provider().doFontByName("Resource")->metadataPath(), io::path_t(":/fonts/bravura/metadata.json"));
}

TEST_F(MusicFontsProviderTests, external_fonts_hide_internal_ones_of_their_name)
{
    addInternal("Bravura");
    addInternal("Petaluma");
    // The key ignores ASCII case, so this external font hides the internal Bravura.
    addExternal("bravura");
    addExternal("BRAVURA"); // the same key: dropped
    addExternal("Invented Font");

    const std::shared_ptr<EngravingFont> found = provider().doFontByName("Bravura");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), "bravura");

    std::vector<std::string> names = fontNames();
    // Three names: the hidden internal Bravura is left out, and of the two external fonts with the
    // key bravura only one is listed.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Petaluma"); // internal fonts first, in the order of addition
    // The order among external fonts is not fixed, so the names after the first are sorted before
    // they are compared.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], "Invented Font");
    EXPECT_EQ(names[2], "bravura");

    // Clearing the external fonts brings the hidden internal Bravura back into the list and
    // lookups, while Invented Font is gone.
    provider().clearExternalFonts();
    EXPECT_EQ(fontNames(), (std::vector<std::string> { "Bravura", "Petaluma" }));
    EXPECT_EQ(provider().doFontByName("Invented Font"), nullptr);
}

// Internal fonts whose names differ only in case are both listed, but a lookup returns the one
// added first, not the later one.
TEST_F(MusicFontsProviderTests, of_two_internal_fonts_with_one_name_the_first_answers)
{
    addInternal("Twin");
    const std::shared_ptr<EngravingFont> first = provider().doFontByName("Twin");
    addInternal("twin");
    EXPECT_EQ(fontNames(), (std::vector<std::string> { "Twin", "twin" }));
    EXPECT_EQ(provider().doFontByName("TWIN"), first);
}

// Adding fonts and setting the fallback name register no file. The first lookup loads, a second
// lookup under another case returns the same object, and loadAllFonts then registers nothing more.
TEST_F(MusicFontsProviderTests, listing_loads_nothing_and_lookups_load_once)
{
    addInternal("Bravura");
    addInternal("Petaluma");
    provider().setFallbackFont("Bravura");
    for (const IEngravingFontPtr& f : provider().fonts()) {
        EXPECT_FALSE(std::static_pointer_cast<EngravingFont>(f)->isLoaded());
    }
    EXPECT_TRUE(m_stub->registered.empty());

    const IEngravingFontPtr a = provider().fontByName("Petaluma");
    const IEngravingFontPtr b = provider().fontByName("petaluma");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(std::static_pointer_cast<EngravingFont>(a)->isLoaded());
    // Composing the ornaments from strokes this font lacks loads the fallback font too.
    EXPECT_EQ(m_stub->registered.size(), 2u);
    EXPECT_TRUE(provider().doFontByName("Bravura")->isLoaded());

    // Both fonts are already loaded, so loadAllFonts adds no registration and the count stays at
    // 2.
    provider().loadAllFonts();
    EXPECT_EQ(m_stub->registered.size(), 2u);
}

// The rejected path makes addSymbolFont return -1. The font stays unloaded through three lookups
// and a loadAllFonts, yet its file is offered only once and only one line is logged.
TEST_F(MusicFontsProviderTests, a_rejected_font_file_is_registered_once_and_logged_once)
{
    provider().addInternalFont("Broken", "Broken", kTestDataDir + "/provider/rejected.otf");
    provider().setFallbackFont("Broken");
    // The sandbox records log lines from here on, so only the attempts below are counted.
    ivra::logger::testing::LoggerSandbox log;
    for (int i = 0; i < 3; ++i) {
        const IEngravingFontPtr f = provider().fontByName("Broken");
        ASSERT_TRUE(f);
        EXPECT_FALSE(std::static_pointer_cast<EngravingFont>(f)->isLoaded());
    }
    provider().loadAllFonts();
    EXPECT_EQ(m_stub->registered.size(), 1u);
    ASSERT_EQ(log.recorder.lines.size(), 1u);
    EXPECT_NE(log.recorder.lines[0].find("fatal error: cannot load internal font: "), std::string::npos);
}

// The fallback name is resolved to a font and that pointer is kept. An external font of the same
// name leaves it alone, a change to the internal fonts resolves it again to the external font,
// clearing the external fonts keeps it, and setting the name again resolves the internal font.
TEST_F(MusicFontsProviderTests, the_fallback_font_is_resolved_by_name_and_kept)
{
    addInternal("Bravura");
    addInternal("Petaluma");
    provider().setFallbackFont("Bravura");

    const IEngravingFontPtr fallback = provider().fallbackFont();
    ASSERT_EQ(nameOf(fallback), "Bravura");
    EXPECT_TRUE(std::static_pointer_cast<EngravingFont>(fallback)->isLoaded());
    EXPECT_TRUE(provider().isFallbackFont(fallback.get()));
    EXPECT_FALSE(provider().isFallbackFont(provider().doFontByName("Petaluma").get()));
    // An unknown name answers with the fallback object itself.
    EXPECT_EQ(provider().fontByName("Unknown"), fallback);

    // An external font of the same name does not change the resolved fallback...
    addExternal("Bravura");
    EXPECT_EQ(provider().fallbackFont(), fallback);
    EXPECT_NE(provider().fontByName("Bravura"), fallback);
    // ...until the internal fonts change, which resolves it again.
    addInternal("Invented Font");
    // The name is resolved again, now to the external bravura, which hides the internal Bravura.
    EXPECT_EQ(provider().fallbackFont(), provider().fontByName("Bravura"));
    EXPECT_NE(provider().fallbackFont(), fallback);

    // Removing the external fonts leaves the resolved fallback in place.
    const IEngravingFontPtr external = provider().fallbackFont();
    provider().clearExternalFonts();
    EXPECT_EQ(provider().fallbackFont(), external);
    // Setting the name again, in another case, resolves it against the internal fonts and gives
    // back the original object.
    provider().setFallbackFont("bravura");
    EXPECT_EQ(provider().fallbackFont(), fallback);
}

// When the fallback name matches no font, unknown names give null, the fallback is null, and known
// names are still found.
TEST_F(MusicFontsProviderTests, a_fallback_name_without_font_gives_no_font)
{
    addInternal("Bravura");
    provider().setFallbackFont("Nothing");

    ivra::logger::testing::LoggerSandbox log;
    EXPECT_EQ(provider().fontByName("Unknown"), nullptr);
    EXPECT_EQ(provider().fallbackFont(), nullptr);
    EXPECT_FALSE(provider().isFallbackFont(provider().doFontByName("Bravura").get()));
    // With no fallback font, a null pointer counts as the fallback.
    EXPECT_TRUE(provider().isFallbackFont(nullptr));
    // Each attempt reports the missing fallback font.
    ASSERT_EQ(log.recorder.lines.size(), 4u);
    EXPECT_NE(log.recorder.lines[0].find("m_fallback.font"), std::string::npos);
    // A known name is still found.
    EXPECT_EQ(nameOf(provider().fontByName("Bravura")), "Bravura");
}

// The stub has glyphs only in U+1D100..U+1D1FF, so gClef is missing at its SMuFL code point and is
// found at the alternate 0x1D11E. sym().code holds the code point in use, 0 when there is neither,
// while symCode still gives the SMuFL code point.
TEST_F(MusicFontsProviderTests, a_glyph_missing_at_its_smufl_code_point_is_taken_from_the_alternate_one)
{
    // A font with only the glyphs of Unicode's musical-symbols block.
    m_stub->has = [](char32_t code) { return code >= 0x1D100 && code <= 0x1D1FF; };
    addInternal("Unicode");
    provider().setFallbackFont("Unicode");
    const auto font = std::static_pointer_cast<EngravingFont>(provider().fontByName("Unicode"));
    ASSERT_TRUE(font->isLoaded());

    EXPECT_EQ(font->sym(SymId::gClef).code, 0x1D11Eu);
    EXPECT_EQ(font->bbox(SymId::gClef, 1.0), RectF(0, -70, 10, 70)); // 0x1D11E % 100 = 70
    // 12 is the stub's advance for any code point it has.
    EXPECT_EQ(font->advance(SymId::gClef, 1.0), 12.0);
    EXPECT_EQ(font->fromCode(0x1D11E), SymId::gClef);
    // No alternate code point: nothing.
    EXPECT_EQ(font->sym(SymId::fourStringTabClef).code, 0u);
    EXPECT_EQ(font->symCode(SymId::fourStringTabClef), 0xE06Eu);
}

// loadAllFonts registers nothing at once. The first query reads the font, and each symbol's box is
// measured once, when it is first asked for, then scaled for other magnifications.
TEST_F(MusicFontsProviderTests, fonts_loaded_all_at_once_are_read_at_their_first_query_and_measured_symbol_by_symbol)
{
    m_stub->has = [](char32_t) { return true; };
    addInternal("Bravura");
    addInternal("Petaluma");
    provider().setFallbackFont("Bravura");
    provider().loadAllFonts();
    // Registration is deferred, so the list is still empty after loadAllFonts.
    EXPECT_TRUE(m_stub->registered.empty());

    // The first query reads the font (its composed ornaments measure their strokes) ...
    const IEngravingFontPtr petaluma = provider().doFontByName("Petaluma");
    ASSERT_TRUE(petaluma);
    const RectF gClef = petaluma->bbox(SymId::gClef, 1.0);
    // The stub's box at gClef's code point 0xE050: 0xE050 = 57424, and 57424 % 100 = 24, so
    // RectF(0, -24, 10, 24).
    EXPECT_EQ(gClef, RectF(0, -double(0xE050 % 100), 10, double(0xE050 % 100)));
    EXPECT_EQ(m_stub->registered.size(), 1u);

    // ... and a symbol is measured once, when it is first asked for.
    const int measured = m_stub->measured;
    // Magnification 2 doubles every coordinate of the cached box without calling boundingRect
    // again.
    EXPECT_EQ(petaluma->bbox(SymId::gClef, 2.0), RectF(gClef.x() * 2, gClef.y() * 2, gClef.width() * 2, gClef.height() * 2));
    EXPECT_EQ(m_stub->measured, measured);
    EXPECT_GT(petaluma->advance(SymId::fClef, 1.0), 0.0);
    // fClef had not been measured yet, so asking for its advance measures exactly one more glyph.
    EXPECT_EQ(m_stub->measured, measured + 1);

    // The font nobody asked for is read when it is asked about.
    EXPECT_TRUE(std::static_pointer_cast<EngravingFont>(provider().doFontByName("Bravura"))->isLoaded());
    // Reading Bravura now registers its file, the second registration.
    EXPECT_EQ(m_stub->registered.size(), 2u);
}
