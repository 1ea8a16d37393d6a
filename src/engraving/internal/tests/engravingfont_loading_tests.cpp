/*
 * Loads EngravingFont instances from small metadata files in the test data folder, paired with
 * Bravura's font file, to check how anchors, alternates and engraving defaults are read. It also
 * checks how malformed, missing or wrongly typed input is treated and what a copy of a font keeps.
 * The suite registers Bravura as fallback and opens one FreeType face on its file; load() then
 * adds an external font named after its metadata and font file, and fetches it by that name. A
 * last test checks how resource paths under :/fonts/ are redirected to the folder named by
 * TESSIVA_FONTS_DIR.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engraving/style/styledef.h"
#include "global/tests/log_testsupport.h"

#include "engraving/internal/engravingfont.h"
#include "engraving/internal/fontsresources.h"

#include "engravingfont_reference.h"
#include "engravingfont_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::fonttests;
using namespace orva;

// Loading from small metadata files beside the tests, with Bravura's font file.
namespace {
const std::string kBravuraFile = kFontsDir + "/bravura/Bravura.otf";

class MusicFontLoadingTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_fonts = new FontsContext();
        s_fonts->addBravuraAsFallback();
        // The fallback is requested once here, before any test loads a font or compares against
        // Bravura.
        s_fonts->provider->fallbackFont();
        s_bravuraFace = new FtFace(kBravuraFile);
    }

    static void TearDownTestSuite()
    {
        delete s_bravuraFace;
        delete s_fonts;
    }

    // An external font named after the metadata file, loaded.
    static std::shared_ptr<EngravingFont> load(const std::string& metadataFile, const std::string& fontFile = kBravuraFile)
    {
        // Both files go into the name, so each metadata and font pair is registered under its own
        // name.
        const std::string name = "test " + metadataFile + " " + fontFile;
        s_fonts->provider->addExternalFont(name, "Bravura", fontFile, kTestDataDir + "/" + metadataFile);
        auto font = std::dynamic_pointer_cast<EngravingFont>(s_fonts->provider->fontByName(name));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot return from a function
        // that returns a value; a null font is recorded as a failure and handed back for the
        // caller to check.
        EXPECT_EQ(font ? font->name() : std::string(), name);
        return font;
    }

    static std::shared_ptr<EngravingFont> bravura()
    {
        return std::dynamic_pointer_cast<EngravingFont>(s_fonts->provider->fallbackFont());
    }

    static FontsContext* s_fonts;
    static FtFace* s_bravuraFace;
};

FontsContext* MusicFontLoadingTests::s_fonts = nullptr;
FtFace* MusicFontLoadingTests::s_bravuraFace = nullptr;
}

TEST_F(MusicFontLoadingTests, a_new_font_has_a_record_for_every_symbol_and_none_valid)
{
    // Built from paths that do not exist; construction still sets name and family, but nothing is
    // loaded.
    const EngravingFont font("Name", "Family", "/nowhere/font.otf", "/nowhere/metadata.json", s_fonts->ctx);
    EXPECT_EQ(font.name(), "Name");
    EXPECT_EQ(font.family(), "Family");
    EXPECT_FALSE(font.isLoaded());
    // Every id from 0 up to kSymidCount has a record, and none is valid before loading.
    for (int32_t i = 0; i < kSymidCount; ++i) {
        ASSERT_FALSE(font.isValid(static_cast<SymId>(i)));
    }
    EXPECT_TRUE(font.engravingDefaults().empty());
}

TEST_F(MusicFontLoadingTests, anchors_are_read_in_staff_spaces_with_y_flipped)
{
    const std::shared_ptr<EngravingFont> font = load("anchors_and_alternates.json");
    ASSERT_TRUE(font && font->isLoaded());
    const double s = EngravingFont::defaultSpatium();

    struct Case {
        SymId id;
        SmuflAnchorId anchor;
        bool present;
        PointF point;
        const char* label;
    };
    const Case cases[] = {
        { SymId::noteheadBlack, SmuflAnchorId::stemUpSE, true, PointF(s, -s / 2), "[1, 0.5]" },
        { SymId::noteheadBlack, SmuflAnchorId::cutOutNW, true, PointF(s / 4, -s / 4), "cut-out" },
        { SymId::noteheadBlack, SmuflAnchorId::stemDownNW, true, PointF(s / 2, s / 2), "the oversized notehead's anchor wins" },
        { SymId::noteheadHalf, SmuflAnchorId::opticalCenter, true, PointF(s / 2, 0), "well-formed beside malformed" },
        { SymId::noteheadHalf, SmuflAnchorId::stemUpSE, false, PointF(), "a string is not an anchor" },
        { SymId::noteheadHalf, SmuflAnchorId::stemDownNW, false, PointF(), "one number is not an anchor" },
        { SymId::noteheadHalf, SmuflAnchorId::stemUpNW, false, PointF(), "a string element is not an anchor" },
        { SymId::noteheadHalf, SmuflAnchorId::stemDownSW, false, PointF(), "three numbers are not an anchor" },
        { SymId::accidentalSharp, SmuflAnchorId::cutOutSE, true, PointF(s / 2, s), "negative y goes down" },
        { SymId::gClef, SmuflAnchorId::stemUpSE, false, PointF(), "glyph value not an object" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EngravingFont::Anchors& anchors = font->sym(c.id).smuflAnchors;
        ASSERT_EQ(anchors.contains(c.anchor), c.present);
        EXPECT_DOUBLE_EQ(anchors.value(c.anchor).x(), c.point.x());
        EXPECT_DOUBLE_EQ(anchors.value(c.anchor).y(), c.point.y());
        // At magnification 2 each coordinate doubles; a missing anchor is the zero point, which
        // stays zero when doubled.
        const PointF twice = font->smuflAnchor(c.id, c.anchor, 2.0);
        EXPECT_DOUBLE_EQ(twice.x(), 2 * c.point.x());
        EXPECT_DOUBLE_EQ(twice.y(), 2 * c.point.y());
    }
    // The counts show nothing extra was stored: three anchors for noteheadBlack, and for
    // noteheadHalf only the well-formed opticalCenter.
    EXPECT_EQ(font->sym(SymId::noteheadBlack).smuflAnchors.size(), 3u);
    EXPECT_EQ(font->sym(SymId::noteheadHalf).smuflAnchors.size(), 1u);
}

TEST_F(MusicFontLoadingTests, alternates_listed_in_the_metadata_replace_the_glyphs)
{
    const std::shared_ptr<EngravingFont> font = load("anchors_and_alternates.json");
    const std::shared_ptr<EngravingFont> reference = bravura();
    const FtFace::Glyph xHead = s_bravuraFace->glyph(0xE0A9);
    ASSERT_TRUE(xHead.present);

    // The oversized black notehead points at the cross notehead's glyph.
    EXPECT_EQ(font->sym(SymId::noteheadBlack).code, 0xE0A9u);
    EXPECT_EQ(font->symCode(SymId::noteheadBlack), 0xE0A9u);
    // Box and advance must equal those the fallback gives its cross notehead, so the replacement
    // is measured from the new glyph and not from the old one.
    EXPECT_EQ(font->bbox(SymId::noteheadBlack, 1.0), reference->bbox(SymId::noteheadXBlack, 1.0));
    EXPECT_EQ(font->advance(SymId::noteheadBlack, 1.0), reference->advance(SymId::noteheadXBlack, 1.0));
    // Two records hold that code point now; the lower id answers.
    EXPECT_EQ(font->fromCode(0xE0A9), SymId::noteheadBlack);
    // A code that no symbol holds gives noSym.
    EXPECT_EQ(font->fromCode(0x10FFFF), SymId::noSym);

    // "E0A9" loses its first two characters: it reads as U+00A9, which the font lacks.
    ASSERT_FALSE(s_bravuraFace->glyph(0xA9).present);
    EXPECT_EQ(font->sym(SymId::noteheadHalf).code, 0xE0A3u);
    // Code points beyond Unicode and surrogates are refused.
    EXPECT_EQ(font->sym(SymId::noteheadWhole).code, 0xE0A2u);
    // An alternates member that is not a list gives nothing.
    EXPECT_EQ(font->sym(SymId::flag8thUpStraight).code, 0u);
    // One glyph with two rows: each row finds its own alternate.
    EXPECT_EQ(font->sym(SymId::cClefFrench).code, 0xE050u);
    EXPECT_EQ(font->sym(SymId::cClefFrench20C).code, 0xE0A9u);
    // Without metadata for them, the other own symbols stay empty.
    EXPECT_EQ(font->sym(SymId::timeSig0Large).code, 0u);
    EXPECT_FALSE(font->isValid(SymId::timeSig0Large));
}

TEST_F(MusicFontLoadingTests, engraving_defaults_of_small_metadata_files)
{
    struct Case {
        const char* file;
        std::unordered_map<Sid, PropertyValue> expected;
        double textEnclosureThickness;
    };
    const PropertyValue textFont(String(u"Bravura Text"));
    const Case cases[] = {
        { "anchors_and_alternates.json", {
              { Sid::doubleBarDistance, PropertyValue(0.5) },
              { Sid::endBarDistance, PropertyValue(0.5) }, // taken over from barlineSeparation
              { Sid::useWideBeams, PropertyValue(false) }, // 0.75 is not wide
              { Sid::stemWidth, PropertyValue(0.0) }, // a string reads as 0
              { Sid::barWidth, PropertyValue(0.16) },
              { Sid::doubleBarWidth, PropertyValue(0.16) },
              { Sid::musicalTextFont, textFont } }, // the misspelt key adds nothing
          0.3 },
        { "defaults_own_separations.json", {
              { Sid::doubleBarDistance, PropertyValue(0.4) },
              { Sid::endBarDistance, PropertyValue(0.6) },
              { Sid::useWideBeams, PropertyValue(true) },
              { Sid::musicalTextFont, textFont } },
          0.0 },
        { "defaults_empty.json", { { Sid::musicalTextFont, textFont } }, 0.0 },
        { "members_of_the_wrong_kind.json", {}, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::shared_ptr<EngravingFont> font = load(c.file);
        ASSERT_TRUE(font->isLoaded());
        // Whole-map equality, so any extra or missing style id fails the case.
        EXPECT_EQ(font->engravingDefaults(), c.expected);
        EXPECT_DOUBLE_EQ(font->textEnclosureThickness(), c.textEnclosureThickness);
    }
}

TEST_F(MusicFontLoadingTests, metadata_members_of_the_wrong_kind_read_as_empty)
{
    const std::shared_ptr<EngravingFont> font = load("members_of_the_wrong_kind.json");
    ASSERT_TRUE(font->isLoaded());
    EXPECT_TRUE(font->sym(SymId::noteheadBlack).smuflAnchors.empty());
    EXPECT_EQ(font->sym(SymId::noteheadBlack).code, 0xE0A4u);
    // The ornaments are composed all the same.
    EXPECT_EQ(font->sym(SymId::ornamentLinePrall).subSymbolIds.size(), 4u);
}

TEST_F(MusicFontLoadingTests, a_font_that_fails_to_load_logs_once_and_is_not_tried_again)
{
    struct Case {
        std::string metadata;
        std::string fontFile;
        std::string message;
        bool measured;
    };
    const Case cases[] = {
        { "anchors_and_alternates.json", kTestDataDir + "/no-such-font.otf", "fatal error: cannot load internal font: ", false },
        { "no-such-metadata.json", kBravuraFile, "Failed to open glyph metadata file: ", true },
        { "broken.json", kBravuraFile, "Json parse error in ", true },
        { "root_array.json", kBravuraFile, "No valid JSON object in ", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The sandbox captures log lines for this case only. Exactly one line after both
        // ensureLoad and loadAllFonts shows that the second attempt neither retries nor logs
        // again.
        ivra::logger::testing::LoggerSandbox log;
        const std::shared_ptr<EngravingFont> font = load(c.metadata, c.fontFile);
        ASSERT_TRUE(font);
        font->ensureLoad();
        s_fonts->provider->loadAllFonts();

        ASSERT_EQ(log.recorder.lines.size(), 1u);
        EXPECT_NE(log.recorder.lines[0].find("ERROR"), std::string::npos);
        EXPECT_NE(log.recorder.lines[0].find(c.message), std::string::npos) << log.recorder.lines[0];
        EXPECT_FALSE(font->isLoaded());

        // The glyphs are measured unless the font file itself was refused; nothing of
        // the metadata is there.
        EXPECT_EQ(font->isValid(SymId::gClef), c.measured);
        EXPECT_TRUE(font->sym(SymId::ornamentLinePrall).subSymbolIds.empty());
        EXPECT_TRUE(font->engravingDefaults().empty());
        // A symbol the font does not have comes from the fallback font.
        EXPECT_EQ(font->bbox(SymId::ornamentLinePrall, 1.0), bravura()->bbox(SymId::ornamentLinePrall, 1.0));
    }
}

TEST_F(MusicFontLoadingTests, a_copy_keeps_the_symbols_but_is_not_loaded)
{
    const std::shared_ptr<EngravingFont> font = load("anchors_and_alternates.json");
    // shapeWithCutouts is called first; the copy must then hold as many cutout shape elements as
    // the source.
    font->shapeWithCutouts(SymId::noteheadBlack, 1.0);
    const EngravingFont copy(*font);
    // The copy keeps the symbol records, including codes, boxes and anchors, but not the loaded
    // state, the engraving defaults or the text enclosure thickness.
    EXPECT_FALSE(copy.isLoaded());
    EXPECT_EQ(copy.name(), font->name());
    EXPECT_TRUE(copy.engravingDefaults().empty());
    EXPECT_EQ(copy.textEnclosureThickness(), 0.0);
    EXPECT_EQ(copy.sym(SymId::noteheadBlack).code, 0xE0A9u);
    EXPECT_EQ(copy.sym(SymId::noteheadBlack).bbox, font->sym(SymId::noteheadBlack).bbox);
    EXPECT_EQ(copy.sym(SymId::noteheadBlack).smuflAnchors.size(), 3u);
    EXPECT_EQ(copy.sym(SymId::noteheadBlack).cutoutShape.size(), font->sym(SymId::noteheadBlack).cutoutShape.size());
}

TEST(MusicFontResourcesTests, font_resource_paths_lead_into_the_font_data_folder)
{
    const char* previous = std::getenv("TESSIVA_FONTS_DIR");
    // Copied into a std::string because the pointer getenv returns may be invalidated by the
    // setenv calls below.
    const std::string saved = previous ? previous : "";

    setenv("TESSIVA_FONTS_DIR", "/data/fonts", 1);
    struct Case {
        const char* path;
        const char* expected;
    };
    // Only paths starting with ":/fonts/" are redirected. ":/fontsX/a" shares the prefix without
    // the slash and stays as it is, as do other resource paths, absolute paths and the empty
    // string.
    const Case cases[] = {
        { ":/fonts/bravura/Bravura.otf", "/data/fonts/bravura/Bravura.otf" },
        { ":/fonts/smufl/glyphnames.json", "/data/fonts/smufl/glyphnames.json" },
        { ":/engraving/styles/legacy-style-defaults-v1.ksy", ":/engraving/styles/legacy-style-defaults-v1.ksy" },
        { ":/fontsX/a", ":/fontsX/a" },
        { "/usr/share/fonts/a.otf", "/usr/share/fonts/a.otf" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FontsResources::resolve(c.path).toStdString(), c.expected);
    }

    // Without the variable, the folder the build was configured with.
    unsetenv("TESSIVA_FONTS_DIR");
    EXPECT_EQ(FontsResources::dataDir().toStdString(), kFontsDir);

    // Restores the variable as found: if it was unset before the test, it stays unset.
    if (previous) {
        setenv("TESSIVA_FONTS_DIR", saved.c_str(), 1);
    }
}
