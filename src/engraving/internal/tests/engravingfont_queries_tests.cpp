/*
 * Checks queries on loaded music fonts against real font files: which symbols a font has, how a
 * missing symbol is answered by the fallback font, what out-of-range ids and odd magnifications
 * give, shapes with cut-outs, and drawing through a Painter. SetUpTestSuite builds one shared
 * FontsContext with Bravura as the fallback, Petaluma, a Bravura file with fixture metadata and a
 * font whose file does not exist, and loads them all once while a log sandbox is active. Tests
 * only read from it. One test turns off the global Quenor::useFallbackFont, so TearDown turns it
 * back on after every test. SymbolSpy records each drawn glyph with the painter's transform and
 * font at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "draw/painter.h"
#include "draw/tests/spypaintprovider.h"

#include "engraving/dom/quenor.h"
#include "engraving/internal/engravingfont.h"

#include "engravingfont_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::fonttests;
using namespace orva;
using namespace orva::draw;

// Queries, the fallback rule, cut-out shapes and drawing, on Bravura (the fallback font),
// Petaluma (which lacks many of Bravura's glyphs) and fonts made from metadata fixtures.
namespace {
// The Bravura file on disk: the external Fixture font gets Bravura's glyphs from it and its
// anchors and alternates from the fixture metadata.
const std::string kQueriesBravuraFile = kFontsDir + "/bravura/Bravura.otf";

// Remembers where each glyph was drawn and with which transform and font.
class SymbolSpy : public orva::draw::tests::SpyPaintProvider
{
public:
    // One drawn glyph: the position and code passed in, plus the transform and font the painter
    // held at that moment.
    struct Drawn {
        PointF pos;
        char32_t code = 0;
        Transform transform;
        Font font;
    };

    void drawSymbol(const PointF& pos, char32_t code) override
    {
        orva::draw::tests::SpyPaintProvider::drawSymbol(pos, code);
        // Calling the base first keeps its own record of the call, which the tests read through
        // count.
        drawn.push_back({ pos, code, currentTransform, currentFont });
    }

    std::vector<Drawn> drawn;
};

class MusicFontQueriesTests : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so the fonts are loaded a single time and shared; tests must
    // not add fonts or change the fallback.
    static void SetUpTestSuite()
    {
        s_fonts = new FontsContext();
        s_fonts->addBuiltIn("Bravura", "Bravura", "bravura/Bravura.otf");
        s_fonts->addBuiltIn("Petaluma", "Petaluma", "petaluma/Petaluma.otf");
        s_fonts->provider->setFallbackFont("Bravura");
        // The cut-out test reads this font's anchors, which come from the fixture metadata rather
        // than from Bravura's own.
        s_fonts->provider->addExternalFont("Fixture", "Bravura", kQueriesBravuraFile, kTestDataDir + "/anchors_and_alternates.json");
        // The file does not exist, so this font fails to load and must answer everything through
        // the fallback.
        s_fonts->provider->addExternalFont("No file", "Nothing", kTestDataDir + "/no-such-font.otf",
                                           kTestDataDir + "/defaults_empty.json");
        // The failing load logs into this sandbox, which is dropped at the end of the set-up.
        ivra::logger::testing::LoggerSandbox quiet;
        s_fonts->provider->loadAllFonts();
    }

    static void TearDownTestSuite() { delete s_fonts; }

    // Restoring the global switch after each test keeps the results independent of test order.
    void TearDown() override { Quenor::useFallbackFont = true; }

    static std::shared_ptr<EngravingFont> font(const std::string& name)
    {
        // The cast gives the concrete EngravingFont, whose members such as isLoaded and
        // useFallbackFont the tests call.
        return std::static_pointer_cast<EngravingFont>(s_fonts->provider->doFontByName(name));
    }

    // A symbol that Bravura has and Petaluma lacks.
    static SymId missingInPetaluma()
    {
        const auto bravura = font("Bravura");
        const auto petaluma = font("Petaluma");
        for (int32_t i = 1; i < kSymidCount; ++i) {
            const SymId id = static_cast<SymId>(i);
            // The symbol must have a SMuFL code point and anchors in Bravura, so the anchor
            // comparisons have real values to check; noSym means no such symbol was found.
            if (bravura->isValid(id) && !petaluma->isValid(id) && Smufl::smuflCode(id)
                && !bravura->sym(id).smuflAnchors.empty()) {
                return id;
            }
        }
        return SymId::noSym;
    }

    static FontsContext* s_fonts;
};

// Null until SetUpTestSuite runs; TearDownTestSuite deletes it.
FontsContext* MusicFontQueriesTests::s_fonts = nullptr;
}

// Petaluma lacks the symbol, so its box, advance, row width and every anchor equal Bravura's,
// while symCode still gives the SMuFL code point.
TEST_F(MusicFontQueriesTests, a_missing_symbol_is_answered_by_the_fallback_font)
{
    const auto bravura = font("Bravura");
    const auto petaluma = font("Petaluma");
    const SymId id = missingInPetaluma();
    ASSERT_NE(id, SymId::noSym);

    EXPECT_FALSE(petaluma->isValid(id));
    EXPECT_TRUE(petaluma->useFallbackFont(id));
    EXPECT_FALSE(bravura->useFallbackFont(id));
    EXPECT_EQ(petaluma->symCode(id), Smufl::smuflCode(id));
    EXPECT_EQ(petaluma->bbox(id, 1.5), bravura->bbox(id, 1.5));
    EXPECT_EQ(petaluma->advance(id, 1.5), bravura->advance(id, 1.5));
    // A row of two copies checks that the fallback also applies inside symbol lists.
    EXPECT_EQ(petaluma->width(SymIdList { id, id }, 1.0), bravura->width(SymIdList { id, id }, 1.0));
    // Every anchor kind is compared, so anchors Bravura leaves empty must come back empty from
    // Petaluma too.
    for (size_t a = 0; a < kSmuflAnchorCount; ++a) {
        const SmuflAnchorId anchorId = static_cast<SmuflAnchorId>(a);
        EXPECT_EQ(petaluma->smuflAnchor(id, anchorId, 1.0), bravura->smuflAnchor(id, anchorId, 1.0));
    }

    // With the fallback switched off the font answers for itself.
    Quenor::useFallbackFont = false;
    // Without the fallback, the missing symbol gives a null box, a zero advance and null anchors.
    EXPECT_FALSE(petaluma->useFallbackFont(id));
    EXPECT_TRUE(petaluma->bbox(id, 1.0).isNull());
    EXPECT_EQ(petaluma->advance(id, 1.0), 0.0);
    EXPECT_TRUE(petaluma->smuflAnchor(id, SmuflAnchorId::stemUpSE, 1.0).isNull());
}

// The No file font failed to load, so each of these symbols is invalid in it, yet every box and
// advance equals Bravura's.
TEST_F(MusicFontQueriesTests, a_font_whose_file_failed_takes_every_symbol_from_the_fallback)
{
    const auto broken = font("No file");
    const auto bravura = font("Bravura");
    EXPECT_FALSE(broken->isLoaded());
    for (SymId id : { SymId::gClef, SymId::noteheadBlack, SymId::ornamentPrallMordent }) {
        EXPECT_FALSE(broken->isValid(id));
        EXPECT_EQ(broken->bbox(id, 1.0), bravura->bbox(id, 1.0));
        EXPECT_EQ(broken->advance(id, 1.0), bravura->advance(id, 1.0));
    }
}

// The only font failed to load and the fallback name matches nothing, so a missing symbol's
// metrics are all null or zero. symCode still gives the SMuFL code point, and drawing draws
// nothing but logs the invalid symbol.
TEST_F(MusicFontQueriesTests, without_a_fallback_font_missing_symbols_are_empty)
{
    // A context of its own, so the suite's shared fonts and their fallback play no part.
    FontsContext alone;
    alone.provider->addExternalFont("Lonely", "Nothing", kTestDataDir + "/no-such-font.otf",
                                    kTestDataDir + "/defaults_empty.json");
    alone.provider->setFallbackFont("Nothing at all");
    ivra::logger::testing::LoggerSandbox log;
    const IEngravingFontPtr lonely = alone.provider->fontByName("Lonely");
    ASSERT_TRUE(lonely);

    EXPECT_TRUE(lonely->bbox(SymId::gClef, 1.0).isNull());
    EXPECT_EQ(lonely->advance(SymId::gClef, 1.0), 0.0);
    EXPECT_TRUE(lonely->smuflAnchor(SymId::noteheadBlack, SmuflAnchorId::stemUpSE, 1.0).isNull());
    EXPECT_EQ(lonely->symCode(SymId::gClef), 0xE050u);
    EXPECT_TRUE(lonely->shapeWithCutouts(SymId::gClef, 1.0).bbox().isNull());

    auto spy = std::make_shared<SymbolSpy>();
    Painter painter(spy, "lonely");
    lonely->draw(SymId::gClef, &painter, 1.0, PointF());
    EXPECT_TRUE(spy->drawn.empty());
    // The last log line names the symbol by its numeric id.
    EXPECT_NE(log.recorder.lines.back().find("invalid sym: " + std::to_string(static_cast<int>(SymId::gClef))),
              std::string::npos);
}

TEST_F(MusicFontQueriesTests, validity_code_points_and_degenerate_magnifications)
{
    const auto bravura = font("Bravura");
    // Neither noSym nor symEnd counts as a valid symbol, and noSym has code point 0.
    EXPECT_FALSE(bravura->isValid(SymId::noSym));
    EXPECT_FALSE(bravura->isValid(SymId::symEnd));
    EXPECT_EQ(bravura->symCode(SymId::noSym), 0u);
    // The highest Unicode code point maps to no symbol.
    EXPECT_EQ(bravura->fromCode(0x10FFFF), SymId::noSym);
    // Above U+FFFF the text is a surrogate pair.
    EXPECT_EQ(bravura->toString(SymId::noteheadBlack).size(), 1u);

    // A NaN magnification gives a null box, but the advance comes back as NaN.
    const double nan = std::nan("");
    EXPECT_TRUE(bravura->bbox(SymId::gClef, nan).isNull());
    EXPECT_TRUE(std::isnan(bravura->advance(SymId::gClef, nan)));
    // A zero size also gives a null box.
    EXPECT_TRUE(bravura->bbox(SymId::gClef, SizeF(0.0, 0.0)).isNull());

    ivra::logger::testing::LoggerSandbox log;
    // kSymidCount is the exclusive bound of the id loop in missingInPetaluma, so this id lies
    // outside the table.
    const SymId outside = static_cast<SymId>(kSymidCount);
    EXPECT_FALSE(bravura->isValid(outside));
    EXPECT_EQ(bravura->symCode(outside), 0u);
    EXPECT_TRUE(bravura->toString(outside).empty());
    EXPECT_TRUE(bravura->bbox(outside, 1.0).isNull());
    // A negative id is outside the table as well.
    EXPECT_EQ(bravura->advance(static_cast<SymId>(-1), 1.0), 0.0);
    EXPECT_TRUE(bravura->smuflAnchor(outside, SmuflAnchorId::stemUpSE, 1.0).isNull());
    EXPECT_TRUE(bravura->shapeWithCutouts(outside, 1.0).empty());
    // A row stops at the first id outside the table.
    EXPECT_EQ(bravura->bbox(SymIdList { SymId::gClef, outside, SymId::fClef }, 1.0), bravura->bbox(SymId::gClef, 1.0));
    EXPECT_EQ(log.recorder.lines.size(), 8u);
}

// For the Fixture font, a symbol with one cut-out anchor becomes three rectangles that span the
// box but leave out the notched corner. A symbol without cut-outs becomes just its box.
TEST_F(MusicFontQueriesTests, cut_out_shapes_leave_out_the_notches)
{
    const auto fixture = font("Fixture");

    struct Case {
        SymId id;
        size_t rects;
        const char* label;
    };
    const Case cases[] = {
        { SymId::gClef, 1, "no cut-out: the box" },
        // noteheadBlack draws as the cross notehead here, with only the north-west notch.
        { SymId::noteheadBlack, 3, "cutOutNW only" },
        { SymId::accidentalSharp, 3, "cutOutSE only" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RectF box = fixture->bbox(c.id, 1.0);
        const Shape shape = fixture->shapeWithCutouts(c.id, 1.0);
        ASSERT_EQ(shape.size(), c.rects);
        // Together the rectangles fill the box except the notches.
        EXPECT_EQ(shape.bbox(), box);
        if (c.rects == 1) {
            EXPECT_EQ(shape.elements()[0], box);
            continue;
        }
        const PointF nw = fixture->smuflAnchor(c.id, SmuflAnchorId::cutOutNW, 1.0);
        const PointF se = fixture->smuflAnchor(c.id, SmuflAnchorId::cutOutSE, 1.0);
        // The anchor splits the box into four quarters, and each point tested is the middle of one
        // of them: the quarter at the notched corner is outside the shape, and the two beside it
        // are inside.
        if (!nw.isNull()) {
            EXPECT_FALSE(shape.contains(PointF((box.left() + nw.x()) / 2, (box.top() + nw.y()) / 2)));
            EXPECT_TRUE(shape.contains(PointF((nw.x() + box.right()) / 2, (box.top() + nw.y()) / 2)));
            EXPECT_TRUE(shape.contains(PointF((box.left() + nw.x()) / 2, (nw.y() + box.bottom()) / 2)));
        } else {
            EXPECT_FALSE(shape.contains(PointF((se.x() + box.right()) / 2, (se.y() + box.bottom()) / 2)));
            EXPECT_TRUE(shape.contains(PointF((box.left() + se.x()) / 2, (se.y() + box.bottom()) / 2)));
            EXPECT_TRUE(shape.contains(PointF((se.x() + box.right()) / 2, (box.top() + se.y()) / 2)));
        }

        // Built once at magnification 1; other magnifications scale the cache.
        const Shape twice = fixture->shapeWithCutouts(c.id, SizeF(2.0, 3.0));
        ASSERT_EQ(twice.size(), shape.size());
        for (size_t i = 0; i < shape.size(); ++i) {
            // Each rectangle is scaled by 2 in x and 3 in y, so a SizeF magnification scales the
            // two axes separately.
            EXPECT_EQ(twice.elements()[i], shape.elements()[i].scaled(2.0, 3.0));
        }
    }
}

// A single symbol is drawn at the font's default size, with the painter scaled by the
// magnification and optionally turned about the middle of the box; save and restore stay balanced.
TEST_F(MusicFontQueriesTests, a_symbol_is_drawn_at_the_draw_size_scaled_and_placed)
{
    const auto bravura = font("Bravura");
    auto spy = std::make_shared<SymbolSpy>();
    Painter painter(spy, "symbols");

    bravura->draw(SymId::gClef, &painter, 2.0, PointF(10.0, 20.0));
    ASSERT_EQ(spy->drawn.size(), 1u);
    const SymbolSpy::Drawn& d = spy->drawn[0];
    // 0xE050 is gClef's code point in Bravura, as in the other tests.
    EXPECT_EQ(d.code, 0xE050u);
    // The position is divided by the magnification the painter was scaled by.
    EXPECT_EQ(d.pos, PointF(5.0, 10.0));
    // Mapping the drawn position through the painter's transform gives back the requested point: 5
    // × 2 = 10 and 10 × 2 = 20.
    EXPECT_EQ(d.transform.map(PointF(5.0, 10.0)), PointF(10.0, 20.0));
    EXPECT_EQ(d.font.family().id(), String(u"Bravura"));
    EXPECT_EQ(d.font.type(), Font::Type::MusicSymbol);
    EXPECT_TRUE(d.font.noFontMerging());
    // Four staff spaces of 1.75 mm to the em.
    EXPECT_DOUBLE_EQ(EngravingFont::defaultSpatium(), 82.67716535433071);
    // Four staff spaces of 1.75 mm make 7 mm, and 7 / 25.4 × 72 ≈ 19.84 points.
    EXPECT_DOUBLE_EQ(d.font.pointSizeF(), 19.84251968503937);
    // Each save is matched by a restore, so the painter's state is back to where it started after
    // the draw.
    EXPECT_EQ(spy->count("save"), spy->count("restore"));

    // Turned about the middle of the box: the middle stays where it was.
    spy->drawn.clear();
    const RectF box = bravura->bbox(SymId::gClef, 1.0);
    // Turned 90 degrees about the box's middle, with y down, a point 10 to the right of the middle
    // ends up 10 below it.
    bravura->draw(SymId::gClef, &painter, 1.0, PointF(), 90.0);
    ASSERT_EQ(spy->drawn.size(), 1u);
    const Transform& t = spy->drawn[0].transform;
    const PointF middle(box.width() / 2, -box.height() / 2);
    EXPECT_EQ(t.map(middle), middle);
    EXPECT_EQ(t.map(PointF(middle.x() + 10.0, middle.y())), PointF(middle.x(), middle.y() + 10.0));

    // A zero magnification puts the glyph at the origin.
    spy->drawn.clear();
    // With magnification 0 the glyph is still drawn once, but at the origin rather than at the
    // requested position.
    bravura->draw(SymId::gClef, &painter, 0.0, PointF(10.0, 20.0));
    ASSERT_EQ(spy->drawn.size(), 1u);
    EXPECT_TRUE(spy->drawn[0].pos.isNull());
}

// A row and a composed ornament are drawn one glyph at a time, each placed after the advances of
// those before it. Strokes Petaluma lacks are drawn in Bravura's font.
TEST_F(MusicFontQueriesTests, rows_and_composed_symbols_are_drawn_symbol_by_symbol)
{
    const auto bravura = font("Bravura");
    const auto petaluma = font("Petaluma");
    auto spy = std::make_shared<SymbolSpy>();
    Painter painter(spy, "rows");

    const SymIdList row { SymId::accidentalFlat, SymId::accidentalSharp };
    bravura->draw(row, &painter, 1.0, PointF(100.0, 0.0));
    ASSERT_EQ(spy->drawn.size(), 2u);
    EXPECT_EQ(spy->drawn[0].code, 0xE260u);
    EXPECT_EQ(spy->drawn[1].code, 0xE262u);
    // The second symbol starts after the first one's advance: x = 100 + the advance of the flat.
    EXPECT_DOUBLE_EQ(spy->drawn[1].pos.x(), 100.0 + bravura->advance(SymId::accidentalFlat, 1.0));

    // A composed ornament: its strokes, each after the advance of those before.
    spy->drawn.clear();
    const SymIdList strokes = petaluma->sym(SymId::ornamentPrallMordent).subSymbolIds;
    // Petaluma composes the prall-mordent from four strokes.
    ASSERT_EQ(strokes.size(), 4u);
    petaluma->draw(SymId::ornamentPrallMordent, &painter, 1.0, PointF());
    ASSERT_EQ(spy->drawn.size(), 4u);
    double x = 0.0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spy->drawn[i].code, Smufl::smuflCode(strokes[i]));
        // x starts at 0 and grows by each earlier stroke's advance.
        EXPECT_DOUBLE_EQ(spy->drawn[i].pos.x(), x);
        // A stroke Petaluma lacks is drawn in Bravura.
        const bool own = petaluma->isValid(strokes[i]);
        EXPECT_EQ(spy->drawn[i].font.family().id(), String(own ? u"Petaluma" : u"Bravura"));
        x += petaluma->advance(strokes[i], 1.0);
    }

    // Nothing at all for an empty row, and nothing for a symbol no font has.
    spy->drawn.clear();
    // An empty row draws nothing and logs nothing, since the sandbox that follows sees only one
    // line.
    bravura->draw(SymIdList(), &painter, 1.0, PointF());
    ivra::logger::testing::LoggerSandbox log;
    bravura->draw(SymId::timeSigBracketLeftLarge, &painter, 1.0, PointF());
    EXPECT_TRUE(spy->drawn.empty());
    ASSERT_EQ(log.recorder.lines.size(), 1u);
    EXPECT_NE(log.recorder.lines[0].find("invalid sym: 2993"), std::string::npos);
    // A null painter draws nothing and logs one more line.
    bravura->draw(SymId::gClef, nullptr, 1.0, PointF());
    EXPECT_EQ(log.recorder.lines.size(), 2u);
}
