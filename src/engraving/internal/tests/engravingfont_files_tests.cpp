/*
 * Checks each bundled music font, as loaded through the font provider, against its own files.
 * Glyph boxes and advances are compared with FreeType measurements of the font file, and anchors,
 * stylistic alternates and engraving defaults are compared with the metadata.json in the same
 * folder. A suite-wide FontsContext registers every font in kFonts, makes Bravura the fallback and
 * loads everything once in SetUpTestSuite. Each test then looks fonts up by name, opens FreeType
 * faces through a process-wide cache, and derives its expected values straight from the files,
 * comparing within one fixed tolerance.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QJsonArray>

#include "engraving/style/styledef.h"
#include "global/tests/log_testsupport.h"

#include "engraving/internal/engravingfont.h"
#include "engraving/types/symnames.h"

#include "engravingfont_reference.h"
#include "engravingfont_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::fonttests;
using namespace orva;

// Each music font is checked against its own files: the font file measured with FreeType
// and its metadata read with Qt's JSON reader.
namespace {
// One row per font: the name the provider registers it under and the tests look it up by, the
// family used for its text font, and the font file's folder and file name; metadata is always read
// from metadata.json in that same folder.
struct FontFiles {
    const char* name;
    const char* family;
    const char* dir; // below the font data folder
    const char* file;
};

// Bravura and Petaluma themselves, and a renamed substitute (made from Bravura).
const FontFiles kFonts[] = {
    { "Bravura", "Bravura", "bravura", "Bravura.otf" },
    { "Gonville", "Gootville", "gootville", "Gootville.otf" },
    { "Petaluma", "Petaluma", "petaluma", "Petaluma.otf" },
};

// The drawing layer measures hinted outlines with Qt's fixed-point metrics; over all
// glyphs of these fonts it agrees with FreeType's unhinted design values within 1.5 score
// units (under 2% of a staff space of 82 units). A wrong glyph, scale or axis is off by
// far more.
double tolerance(double)
{
    // One bound for every value, so the argument is ignored: an expected width of 100.0 accepts a
    // measured 100.9 or 98.6, but fails 101.6.
    return 1.5;
}

std::string symNameOf(SymId id)
{
    // A view with a null pointer is read from an empty literal instead, so the std::string
    // constructor is never handed a null source.
    const AsciiStringView v = SymNames::nameForSymId(id);
    return std::string(v.ascii() ? v.ascii() : "", v.size());
}

// Each of the four components is checked on its own, so a failure report names which of x, y,
// width or height is off.
void expectNear(const RectF& actual, const RectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance(expected.x()));
    EXPECT_NEAR(actual.y(), expected.y(), tolerance(expected.y()));
    EXPECT_NEAR(actual.width(), expected.width(), tolerance(expected.width()));
    EXPECT_NEAR(actual.height(), expected.height(), tolerance(expected.height()));
}

class MusicFontFilesTests : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The fallback is set before loadAllFonts, and the ornament
    // test relies on strokes a font lacks being measured in Bravura.
    static void SetUpTestSuite()
    {
        s_fonts = new FontsContext();
        for (const FontFiles& f : kFonts) {
            s_fonts->addBuiltIn(f.name, f.family, std::string(f.dir) + "/" + f.file);
        }
        s_fonts->provider->setFallbackFont("Bravura");
        s_fonts->provider->loadAllFonts();
    }

    static void TearDownTestSuite()
    {
        delete s_fonts;
        s_fonts = nullptr;
    }

    static std::shared_ptr<EngravingFont> font(const FontFiles& f)
    {
        // fontByName returns the provider's base font type; the cast gives null if the font is not
        // an EngravingFont, which the first test asserts against before using it.
        return std::dynamic_pointer_cast<EngravingFont>(s_fonts->provider->fontByName(f.name));
    }

    static FtFace& face(const FontFiles& f)
    {
        // Faces are cached per font name for the life of the process, not torn down with the
        // suite, so each font file is opened by FreeType at most once however many tests ask for
        // it.
        static std::map<std::string, std::unique_ptr<FtFace> > s_faces;
        std::unique_ptr<FtFace>& face = s_faces[f.name];
        if (!face) {
            // The path comes from kFontsDir and the row, not from the provider, so the reference
            // measurement reads the font file directly.
            face = std::make_unique<FtFace>(kFontsDir + "/" + f.dir + "/" + f.file);
        }
        return *face;
    }

    static QJsonObject metadata(const FontFiles& f)
    {
        // Read from disk on every call with no cache; each test asks once per font.
        return readJsonFile(kFontsDir + "/" + f.dir + "/metadata.json");
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite; tests only read through it.
    static FontsContext* s_fonts;
};

FontsContext* MusicFontFilesTests::s_fonts = nullptr;

// The symbols that a font may take from a stylistic alternate; the others keep their
// SMuFL glyph.
bool hasAlternateRow(SymId id)
{
    // Used by the first test to skip symbols whose glyph a font may legitimately swap. Those five
    // noteheads are checked instead in the stylistic-alternates test, against their oversized
    // alternates.
    switch (id) {
    case SymId::noteheadBlack:
    case SymId::noteheadHalf:
    case SymId::noteheadWhole:
    case SymId::noteheadDoubleWhole:
    case SymId::noteheadDoubleWholeSquare:
        return true;
    default:
        // Any id ordered after windWeakAirPressure counts as well, whatever symbol it is; the
        // first test never reaches those ids, since its loop stops at windWeakAirPressure.
        return static_cast<int>(id) > static_cast<int>(SymId::windWeakAirPressure);
    }
}
}

// For each standard symbol, the font's chosen code must be the SMuFL code if the file has that
// glyph, else the alternate code if the file has that glyph, else 0 with the symbol invalid. Box
// and advance must then match FreeType's measurement of the chosen glyph.
TEST_F(MusicFontFilesTests, every_symbol_takes_its_glyph_from_the_font_file)
{
    for (const FontFiles& f : kFonts) {
        SCOPED_TRACE(f.name);
        const std::shared_ptr<EngravingFont> engravingFont = font(f);
        ASSERT_TRUE(engravingFont);
        ASSERT_TRUE(engravingFont->isLoaded());
        const FtFace& ft = face(f);
        ASSERT_TRUE(ft.isOk());

        int valid = 0;
        // Starts at id 1 and stops at windWeakAirPressure inclusive.
        for (int32_t i = 1; i <= static_cast<int32_t>(SymId::windWeakAirPressure); ++i) {
            const SymId id = static_cast<SymId>(i);
            if (hasAlternateRow(id)) {
                continue;
            }
            SCOPED_TRACE(symNameOf(id));
            const Smufl::Code code = Smufl::code(id);
            const FtFace::Glyph primary = ft.glyph(code.smuflCode);
            // An alternate code of 0 means there is no alternate; a default Glyph then stands in,
            // and the check below treats it as absent.
            const FtFace::Glyph alternate = code.alternateCode ? ft.glyph(code.alternateCode) : FtFace::Glyph();
            // For example, if the file lacks the SMuFL glyph but has the alternate, the
            // alternate's code is expected; if it has neither, 0 is expected.
            const char32_t expectedCode = primary.present ? code.smuflCode : (alternate.present ? code.alternateCode : 0);
            const EngravingFont::Sym& sym = engravingFont->sym(id);
            // ASSERT rather than EXPECT: once the code is wrong, the box and advance comparisons
            // below would measure a different glyph, so the test stops.
            ASSERT_EQ(sym.code, expectedCode);
            if (!expectedCode) {
                EXPECT_FALSE(engravingFont->isValid(id));
                continue;
            }
            // Measures the same glyph whose code was chosen, so box and advance are compared
            // against the right outline.
            const FtFace::Glyph& g = primary.present ? primary : alternate;
            expectNear(sym.bbox, g.box);
            ASSERT_NEAR(sym.advance, g.advance, tolerance(g.advance));
            EXPECT_TRUE(engravingFont->isValid(id));
            ++valid;
        }
        // A floor of more than 1300 valid symbols per font catches a font whose symbols mostly
        // failed to load, while still letting each font lack some.
        EXPECT_GT(valid, 1300);
    }
}

// A single magnification scales both axes, while a SizeF scales each axis separately; for example,
// 1.0 by 0.5 keeps x and width and halves y and height of the clef's box.
TEST_F(MusicFontFilesTests, metrics_at_a_magnification)
{
    const FontFiles& bravura = kFonts[0];
    const std::shared_ptr<EngravingFont> f = font(bravura);
    const FtFace::Glyph gClef = face(bravura).glyph(0xE050);
    const FtFace::Glyph sharp = face(bravura).glyph(0xE262);

    expectNear(f->bbox(SymId::gClef, 2.0), gClef.box.scaled(2.0, 2.0));
    expectNear(f->bbox(SymId::gClef, SizeF(1.0, 0.5)), gClef.box.scaled(1.0, 0.5));
    EXPECT_NEAR(f->width(SymId::gClef, 1.5), gClef.box.width() * 1.5, tolerance(gClef.box.width() * 1.5));
    EXPECT_NEAR(f->height(SymId::gClef, 1.5), gClef.box.height() * 1.5, tolerance(gClef.box.height() * 1.5));
    EXPECT_NEAR(f->advance(SymId::gClef, 0.5), gClef.advance * 0.5, tolerance(gClef.advance * 0.5));
    // The code must round-trip: symCode, toString and fromCode all agree on gClef's code in both
    // directions.
    EXPECT_EQ(f->symCode(SymId::gClef), 0xE050u);
    EXPECT_EQ(f->toString(SymId::gClef), String::fromUcs4(0xE050));
    EXPECT_EQ(f->fromCode(0xE050), SymId::gClef);

    // A row: each symbol stands where the advances of those before it end.
    const SymIdList row { SymId::accidentalSharp, SymId::gClef };
    // The sharp sits at x = 0 and the clef is shifted right by the sharp's advance; the row's box
    // is the union of the two. If the sharp advanced 20 units, a clef box starting at x = 1 would
    // land at x = 21.
    const RectF expected = sharp.box.united(gClef.box.translated(sharp.advance, 0.0));
    expectNear(f->bbox(row, 1.0), expected);
    EXPECT_NEAR(f->width(row, 1.0), expected.width(), tolerance(expected.width()));
    const Shape shape = f->shape(row, 1.0);
    // The shape holds one element per symbol in the row, in row order, so element 1 is the shifted
    // clef.
    ASSERT_EQ(shape.size(), 2u);
    expectNear(shape.elements()[1], gClef.box.translated(sharp.advance, 0.0));

    // An empty list gives a null box, zero width and an empty shape, rather than a box at the
    // origin.
    EXPECT_TRUE(f->bbox(SymIdList(), 1.0).isNull());
    EXPECT_EQ(f->width(SymIdList(), 1.0), 0.0);
    EXPECT_TRUE(f->shape(SymIdList(), 1.0).empty());
}

TEST_F(MusicFontFilesTests, anchors_are_the_metadata_points_in_score_units_with_y_down)
{
    // The order must match SmuflAnchorId, because index a in this table is cast to the anchor id
    // when the stored anchors are compared.
    const char* const anchorNames[kSmuflAnchorCount] = {
        "stemDownNW", "stemUpSE", "stemDownSW", "stemUpNW", "cutOutNE", "cutOutNW", "cutOutSE", "cutOutSW",
        "opticalCenter",
    };
    // Metadata anchors are in staff spaces. Multiplying by the default spatium gives score units,
    // and y is negated because score y runs down; for example, [1, 0.5] becomes (sp, -sp/2).
    const double sp = EngravingFont::defaultSpatium();

    for (const FontFiles& f : kFonts) {
        SCOPED_TRACE(f.name);
        const std::shared_ptr<EngravingFont> engravingFont = font(f);
        const QJsonObject anchors = metadata(f).value("glyphsWithAnchors").toObject();
        ASSERT_FALSE(anchors.isEmpty());

        // Keys come in byte order, so an oversized notehead's anchors replace the
        // ordinary notehead's.
        std::map<std::pair<SymId, size_t>, PointF> expected;
        for (const QString& glyphName : anchors.keys()) {
            std::string name = glyphName.toStdString();
            SymId id = SymNames::symIdByName(AsciiStringView(name.c_str()));
            const std::string oversized = "Oversized";
            // Only names SymNames does not know are tried, and only those longer than the suffix,
            // so a bare "Oversized" is not taken. noteheadBlackOversized, for example, maps to
            // noteheadBlack.
            if (id == SymId::noSym && name.size() > oversized.size()
                && name.compare(name.size() - oversized.size(), oversized.size(), oversized) == 0) {
                const std::string base = name.substr(0, name.size() - oversized.size());
                if (base == "noteheadBlack" || base == "noteheadHalf" || base == "noteheadWhole"
                    || base == "noteheadDoubleWhole" || base == "noteheadDoubleWholeSquare") {
                    id = SymNames::symIdByName(AsciiStringView(base.c_str()));
                }
            }
            // Glyph names that map to no symbol, including other oversized glyphs, leave no
            // expectation.
            if (id == SymId::noSym) {
                continue;
            }
            const QJsonObject glyph = anchors.value(glyphName).toObject();
            for (size_t a = 0; a < kSmuflAnchorCount; ++a) {
                const QJsonArray xy = glyph.value(anchorNames[a]).toArray();
                // Only two-element arrays count; any other shape leaves no expectation, which the
                // loop below then requires the font to match by storing no anchor.
                if (xy.size() == 2) {
                    expected[{ id, a }] = PointF(xy.at(0).toDouble() * sp, -xy.at(1).toDouble() * sp);
                }
            }
        }
        // A floor on the number of expected anchors catches metadata that was read as nearly
        // empty.
        ASSERT_GT(expected.size(), 500u);

        size_t stored = 0;
        for (int32_t i = 0; i < kSymidCount; ++i) {
            const EngravingFont::Anchors& a = engravingFont->sym(static_cast<SymId>(i)).smuflAnchors;
            for (size_t k = 0; k < kSmuflAnchorCount; ++k) {
                const SmuflAnchorId anchorId = static_cast<SmuflAnchorId>(k);
                const auto it = expected.find({ static_cast<SymId>(i), k });
                // Presence is checked in both directions for every id up to kSymidCount, not only
                // ids named in the metadata, so an anchor stored where none is expected also
                // fails.
                ASSERT_EQ(a.contains(anchorId), it != expected.end()) << symNameOf(static_cast<SymId>(i)) << " " << anchorNames[k];
                if (it != expected.end()) {
                    EXPECT_DOUBLE_EQ(a.value(anchorId).x(), it->second.x());
                    EXPECT_DOUBLE_EQ(a.value(anchorId).y(), it->second.y());
                    ++stored;
                }
            }
        }
        // With the presence check above, this confirms every expected entry was found among the
        // ids walked.
        EXPECT_EQ(stored, expected.size());
    }

    // Through the interface, at a magnification: Bravura's oversized black notehead.
    const std::shared_ptr<EngravingFont> bravura = font(kFonts[0]);
    // At magnification 2 the anchor is the stored score-unit point doubled; the expected figures
    // are staff-space values with y already negated.
    const PointF stemUp = bravura->smuflAnchor(SymId::noteheadBlack, SmuflAnchorId::stemUpSE, 2.0);
    EXPECT_DOUBLE_EQ(stemUp.x(), 1.316 * sp * 2.0);
    EXPECT_DOUBLE_EQ(stemUp.y(), -0.188 * sp * 2.0);
    // An anchor the symbol does not have comes back as a null point.
    EXPECT_TRUE(bravura->smuflAnchor(SymId::noteheadBlack, SmuflAnchorId::opticalCenter, 1.0).isNull());
}

TEST_F(MusicFontFilesTests, stylistic_alternates_replace_or_supply_glyphs)
{
    // glyph is the metadata key whose alternates list is searched, alternate is the name sought in
    // that list, and target is the symbol that should receive the alternate's code.
    struct Row {
        std::string glyph;
        std::string alternate;
        SymId target;
    };
    std::vector<Row> rows;
    for (const char* n : { "noteheadBlack", "noteheadHalf", "noteheadWhole", "noteheadDoubleWhole",
                           "noteheadDoubleWholeSquare" }) {
        // For the noteheads, the target is the notehead itself, so the alternate replaces its
        // ordinary glyph.
        rows.push_back({ n, std::string(n) + "Oversized", SymNames::symIdByName(AsciiStringView(n)) });
    }
    for (const char* n : { "flag1024thDown", "flag1024thUp", "flag128thDown", "flag128thUp", "flag16thDown",
                           "flag16thUp", "flag256thDown", "flag256thUp", "flag32ndDown", "flag32ndUp",
                           "flag512thDown", "flag512thUp", "flag64thDown", "flag64thUp", "flag8thDown", "flag8thUp" }) {
        // For flags and time-signature forms, the target is resolved later from the alternate's
        // own name, a symbol of its own that only the alternate can supply.
        rows.push_back({ n, std::string(n) + "Straight", SymId::noSym });
    }
    for (int d = 0; d <= 9; ++d) {
        for (const char* form : { "Large", "Small", "Narrow" }) {
            const std::string glyph = "timeSig" + std::to_string(d);
            rows.push_back({ glyph, glyph + form, SymId::noSym });
        }
    }
    for (Row& r : rows) {
        if (r.target == SymId::noSym) {
            r.target = SymNames::symIdByName(AsciiStringView(r.alternate.c_str()));
        }
    }
    // 5 noteheads + 16 flags + 10 digits × 3 forms = 51 rows; a name that failed to resolve is
    // caught by the ASSERT_NE below.
    ASSERT_EQ(rows.size(), 51u);

    for (const FontFiles& f : kFonts) {
        SCOPED_TRACE(f.name);
        const std::shared_ptr<EngravingFont> engravingFont = font(f);
        const QJsonObject alternates = metadata(f).value("glyphsWithAlternates").toObject();
        int replaced = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE(r.alternate);
            ASSERT_NE(r.target, SymId::noSym);
            char32_t code = 0;
            // A missing key or member reads in Qt as an empty object or array, so a glyph without
            // alternates leaves code at 0.
            const QJsonArray list = alternates.value(QString::fromStdString(r.glyph)).toObject().value("alternates").toArray();
            for (const QJsonValue& v : list) {
                if (v.toObject().value("name").toString().toStdString() == r.alternate) {
                    code = codeFromText(v.toObject().value("codepoint").toString());
                    break;
                }
            }
            const FtFace::Glyph g = face(f).glyph(code);
            if (!code || !g.present) {
                // The font's own glyph stays (an ordinary notehead), or there is none.
                const char32_t own = r.target == SymNames::symIdByName(AsciiStringView(r.glyph.c_str()))
                                     ? Smufl::smuflCode(r.target) : 0;
                EXPECT_EQ(engravingFont->sym(r.target).code, own);
                continue;
            }
            const EngravingFont::Sym& sym = engravingFont->sym(r.target);
            EXPECT_EQ(sym.code, code);
            expectNear(sym.bbox, g.box);
            EXPECT_NEAR(sym.advance, g.advance, tolerance(g.advance));
            EXPECT_EQ(engravingFont->symCode(r.target), code);
            ++replaced;
        }
        // More than 40 of the 51 rows must take their alternate in each font.
        EXPECT_GT(replaced, 40);

        // No font supplies the whole-signature brackets.
        for (SymId id : { SymId::timeSigBracketLeftLarge, SymId::timeSigBracketLeftNarrow,
                          SymId::timeSigBracketRightLarge, SymId::timeSigBracketRightNarrow }) {
            EXPECT_EQ(engravingFont->sym(id).code, 0u);
        }
    }
}

TEST_F(MusicFontFilesTests, composed_ornaments_are_laid_out_from_their_strokes)
{
    struct Case {
        SymId id;
        SymIdList components;
    };
    const SymId zig = SymId::ornamentZigZagLineNoRightEnd;
    const SymId zigEnd = SymId::ornamentZigZagLineWithRightEnd;
    const SymId middle = SymId::ornamentMiddleVerticalStroke;
    const SymId left = SymId::ornamentLeftVerticalStroke;
    // Each composed ornament lists its component strokes in left-to-right order.
    const Case cases[] = {
        { SymId::ornamentPrallMordent, { zig, zig, middle, zigEnd } },
        { SymId::ornamentUpPrall, { SymId::ornamentBottomLeftConcaveStroke, zig, zig, zigEnd } },
        { SymId::ornamentUpMordent, { SymId::ornamentBottomLeftConcaveStroke, zig, zig, middle, zigEnd } },
        { SymId::ornamentPrallDown, { zig, zig, zig, SymId::ornamentBottomRightConcaveStroke } },
        { SymId::ornamentDownMordent, { left, zig, zig, middle, zigEnd } },
        { SymId::ornamentPrallUp, { zig, zig, zig, SymId::ornamentTopRightConvexStroke } },
        { SymId::ornamentLinePrall, { left, zig, zig, zigEnd } },
    };

    for (const FontFiles& f : kFonts) {
        SCOPED_TRACE(f.name);
        const std::shared_ptr<EngravingFont> engravingFont = font(f);
        const FtFace& ft = face(f);
        for (const Case& c : cases) {
            SCOPED_TRACE(symNameOf(c.id));
            const EngravingFont::Sym& sym = engravingFont->sym(c.id);
            EXPECT_EQ(sym.subSymbolIds, c.components);
            // A composed symbol has no code and no advance of its own; only its box comes from the
            // strokes.
            EXPECT_EQ(sym.code, 0u);
            EXPECT_EQ(sym.advance, 0.0);

            // A stroke the font lacks is measured in the fallback font, Bravura.
            RectF expected;
            double x = 0.0;
            for (SymId component : c.components) {
                FtFace::Glyph g = ft.glyph(Smufl::smuflCode(component));
                if (!g.present) {
                    g = face(kFonts[0]).glyph(Smufl::smuflCode(component));
                }
                ASSERT_TRUE(g.present);
                // Strokes are laid end to end: with advances of 30 and 30, the third stroke's box
                // is shifted right by 60 before joining the union.
                expected = expected.united(g.box.translated(x, 0.0));
                x += g.advance;
            }
            expectNear(sym.bbox, expected);
            // Having a box does not make a composed symbol valid.
            EXPECT_FALSE(engravingFont->isValid(c.id));
        }
    }
}

TEST_F(MusicFontFilesTests, engraving_defaults_follow_the_metadata)
{
    struct Row {
        const char* key;
        std::vector<Sid> sids;
    };
    // Each metadata key maps to the style ids it sets; thinBarlineThickness sets both barWidth and
    // doubleBarWidth.
    const Row rows[] = {
        { "staffLineThickness", { Sid::staffLineWidth } },
        { "stemThickness", { Sid::stemWidth } },
        { "beamThickness", { Sid::beamWidth } },
        { "legerLineThickness", { Sid::ledgerLineWidth } },
        { "legerLineExtension", { Sid::ledgerLineLength } },
        { "slurEndpointThickness", { Sid::slurEndWidth } },
        { "slurMidpointThickness", { Sid::slurMidWidth } },
        { "tieEndpointThickness", { Sid::tieEndWidth } },
        { "tieMidpointThickness", { Sid::tieMidWidth } },
        { "thinBarlineThickness", { Sid::barWidth, Sid::doubleBarWidth } },
        { "thickBarlineThickness", { Sid::endBarWidth } },
        { "barlineSeparation", { Sid::doubleBarDistance } },
        { "thinThickBarlineSeparation", { Sid::endBarDistance } },
        { "repeatBarlineDotSeparation", { Sid::repeatBarlineDotSeparation } },
        { "bracketThickness", { Sid::bracketWidth } },
        { "hairpinThickness", { Sid::hairpinLineWidth } },
        { "octaveLineThickness", { Sid::ottavaLineWidth } },
        { "pedalLineThickness", { Sid::pedalLineWidth } },
        { "repeatEndingLineThickness", { Sid::voltaLineWidth } },
        { "lyricLineThickness", { Sid::lyricsLineThickness } },
        { "tupletBracketThickness", { Sid::tupletBracketWidth } },
        { "hBarThickness", { Sid::mmRestHBarThickness } },
    };

    for (const FontFiles& f : kFonts) {
        SCOPED_TRACE(f.name);
        const QJsonObject defaults = metadata(f).value("engravingDefaults").toObject();
        ASSERT_FALSE(defaults.isEmpty());
        std::unordered_map<Sid, PropertyValue> expected;
        for (const Row& r : rows) {
            QString key = r.key;
            // The double bar line's separation stands in for the final one's.
            if (key == "thinThickBarlineSeparation" && !defaults.contains(key)) {
                key = "barlineSeparation";
            }
            if (defaults.contains(key)) {
                for (Sid sid : r.sids) {
                    expected.emplace(sid, PropertyValue(defaults.value(key).toDouble()));
                }
            }
        }
        if (defaults.contains("beamSpacing")) {
            // A beamSpacing above 0.75 means wide beams: 0.75 gives false and 1.0 gives true.
            expected.emplace(Sid::useWideBeams, PropertyValue(defaults.value("beamSpacing").toDouble() > 0.75));
        }
        // Expected whatever the metadata holds: the family followed by " Text", for example
        // "Gootville Text".
        expected.emplace(Sid::musicalTextFont, PropertyValue(String::fromStdString(std::string(f.family) + " Text")));

        const std::shared_ptr<EngravingFont> engravingFont = font(f);
        // Whole-map equality, so a default the font sets beyond these rows also fails.
        EXPECT_EQ(engravingFont->engravingDefaults(), expected);
        // A missing key reads as 0, so a font without the member must report 0.
        EXPECT_DOUBLE_EQ(engravingFont->textEnclosureThickness(), defaults.value("textEnclosureThickness").toDouble());
    }

    // Bravura gives no separation of its own for final bar lines.
    const auto bravura = font(kFonts[0])->engravingDefaults();
    // Without its own key, endBarDistance takes barlineSeparation's value, which the test expects
    // to be 0.4 here.
    EXPECT_EQ(bravura.at(Sid::endBarDistance), PropertyValue(0.4));
    EXPECT_EQ(bravura.at(Sid::useWideBeams), PropertyValue(false));
    EXPECT_EQ(bravura.at(Sid::musicalTextFont), PropertyValue(String(u"Bravura Text")));
}
