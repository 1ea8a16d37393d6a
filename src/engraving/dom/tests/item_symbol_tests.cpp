/*
 * Tests how an item measures and draws glyphs of the score's engraving font. Sizes follow the
 * item's magnification and the spatium, and drawing goes through a `Painter` to a recording
 * provider. With no font, nothing is measured or drawn, and a non-finite stretch draws like a zero
 * one. Note heads place their centre and outside tie ends by head group. The suite loads fonts
 * once, with Bravura as fallback. Each test gets a new score set to Bravura and a `Symbol` under
 * the dummy segment.
 */
#include <gtest/gtest.h>

#include <limits>

#include "draw/painter.h"
#include "draw/tests/spypaintprovider.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/symbol.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::PointF;
using orva::draw::Painter;

namespace {
// Remembers each glyph a painter is asked to draw, with the transform in force.
class GlyphRecorder : public orva::draw::tests::SpyPaintProvider
{
public:
    // One recorded draw call: the position passed in, the glyph code, and the painter's transform
    // at that moment.
    struct Drawn {
        PointF pos;
        char32_t code = 0;
        orva::draw::Transform transform;
    };

    void drawSymbol(const PointF& pos, char32_t code) override
    {
        // Calls the base first so the spy keeps its own bookkeeping as well.
        SpyPaintProvider::drawSymbol(pos, code);
        // The transform is kept so a test can map the logical position to where the glyph really
        // lands.
        drawn.push_back({ pos, code, currentTransform });
    }

    std::vector<Drawn> drawn;
};
}

class ItemSymbolTests : public ::testing::Test
{
protected:
    // Font loading is shared by the whole suite: it is created before the first test and deleted
    // after the last.
    static void SetUpTestSuite()
    {
        s_fonts = new fonttests::FontsContext();
        s_fonts->addBravuraAsFallback();
    }

    static void TearDownTestSuite()
    {
        delete s_fonts;
        s_fonts = nullptr;
    }

    void SetUp() override
    {
        score = makeTestScore();
        font = s_fonts->provider->fontByName("Bravura");
        score->setEngravingFont(font);
        symbol = Factory::createSymbol(score->rootItem()->dummy()->segment());
    }

    // Only the symbol needs deleting; the score is held by a unique pointer.
    void TearDown() override { delete symbol; }

    static fonttests::FontsContext* s_fonts;
    std::unique_ptr<MasterScore> score;
    IEngravingFontPtr font;
    Symbol* symbol = nullptr;
};

fonttests::FontsContext* ItemSymbolTests::s_fonts = nullptr;

TEST_F(ItemSymbolTests, measures_at_the_items_magnification)
{
    // At the default spatium the item's magnification is 1, so its measurements equal the font's
    // metrics at scale 1.
    EXPECT_DOUBLE_EQ(symbol->magS(), 1.0);
    EXPECT_DOUBLE_EQ(symbol->symWidth(SymId::gClef), font->width(SymId::gClef, 1.0));
    EXPECT_EQ(symbol->symBbox(SymId::gClef), font->bbox(SymId::gClef, 1.0));

    const double sp = score->style().value(Sid::spatium).value<double>();
    // Doubling the spatium doubles each measurement below.
    score->style().set(Sid::spatium, PropertyValue(2 * sp));
    EXPECT_DOUBLE_EQ(symbol->symWidth(SymId::gClef), 2 * font->width(SymId::gClef, 1.0));
    EXPECT_DOUBLE_EQ(symbol->symHeight(SymId::gClef), 2 * font->height(SymId::gClef, 1.0));
    EXPECT_DOUBLE_EQ(symbol->symAdvance(SymId::gClef), 2 * font->advance(SymId::gClef, 1.0));

    const Shape shape = symbol->symShapeWithCutouts(SymId::gClef);
    ASSERT_FALSE(shape.empty());
    for (const ShapeElement& e : shape.elements()) {
        // Each shape element records the symbol as its item.
        EXPECT_EQ(e.item(), symbol);
    }
    EXPECT_TRUE(symbol->symIsValid(SymId::gClef));
}

TEST_F(ItemSymbolTests, draws_through_the_painter)
{
    auto recorder = std::make_shared<GlyphRecorder>();
    Painter painter(recorder, "item");
    symbol->drawSymbol(SymId::gClef, &painter, PointF(10.0, 20.0));
    ASSERT_EQ(recorder->drawn.size(), 1u);
    EXPECT_EQ(recorder->drawn[0].code, 0xE050u);
    // The glyph lands on the requested point once its position is mapped through the transform,
    // however the painter splits offset and transform.
    EXPECT_EQ(recorder->drawn[0].transform.map(recorder->drawn[0].pos), PointF(10.0, 20.0));

    // Stretched horizontally only: the second glyph of a row moves by the stretched advance.
    recorder->drawn.clear();
    symbol->drawSymbols({ SymId::gClef, SymId::gClef }, &painter, PointF(), orva::SizeF(2.0, 1.0));
    ASSERT_EQ(recorder->drawn.size(), 2u);
    const PointF second = recorder->drawn[1].transform.map(recorder->drawn[1].pos);
    // The second glyph sits one advance further on, doubled by the x stretch; y stays at 0 because
    // the y scale is 1.
    EXPECT_NEAR(second.x(), 2 * font->advance(SymId::gClef, 1.0), 1e-6);
    EXPECT_NEAR(second.y(), 0.0, 1e-9);
}

// A score whose music font is not there yet (or failed to load) must not crash an item that
// measures or draws: it measures nothing and draws nothing.
TEST_F(ItemSymbolTests, without_a_music_font_nothing_is_measured_or_drawn)
{
    score->setEngravingFont(nullptr);

    auto recorder = std::make_shared<GlyphRecorder>();
    Painter painter(recorder, "no font");
    symbol->drawSymbol(SymId::gClef, &painter, PointF(10.0, 20.0));
    symbol->drawSymbols({ SymId::gClef }, &painter, PointF());
    symbol->drawSymbols({ SymId::gClef }, &painter, PointF(), orva::SizeF(2.0, 1.0));
    EXPECT_TRUE(recorder->drawn.empty());

    EXPECT_EQ(symbol->symWidth(SymId::gClef), 0.0);
    EXPECT_EQ(symbol->symHeight(SymId::gClef), 0.0);
    EXPECT_EQ(symbol->symAdvance(SymId::gClef), 0.0);
    // The bounding box is null rather than a zero-sized box at some point.
    EXPECT_TRUE(symbol->symBbox(SymId::gClef).isNull());
    EXPECT_TRUE(symbol->symShapeWithCutouts(SymId::gClef).empty());
    EXPECT_FALSE(symbol->symIsValid(SymId::gClef));
}

TEST_F(ItemSymbolTests, non_finite_size_scale_draws_as_zero_scale)
{
    auto atZero = std::make_shared<GlyphRecorder>();
    Painter zeroPainter(atZero, "zero");
    // Reference drawing at scale (0, 0); the non-finite drawing must match it glyph for glyph.
    symbol->drawSymbols({ SymId::gClef, SymId::gClef }, &zeroPainter, PointF(5.0, 6.0), orva::SizeF(0.0, 0.0));

    auto nonFinite = std::make_shared<GlyphRecorder>();
    Painter nonFinitePainter(nonFinite, "non-finite");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN in x and infinity in y are both to be treated as zero.
    symbol->drawSymbols({ SymId::gClef, SymId::gClef }, &nonFinitePainter, PointF(5.0, 6.0), orva::SizeF(nan, inf));

    ASSERT_EQ(nonFinite->drawn.size(), atZero->drawn.size());
    for (size_t i = 0; i < atZero->drawn.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nonFinite->drawn[i].code, atZero->drawn[i].code);
        const PointF expected = atZero->drawn[i].transform.map(atZero->drawn[i].pos);
        const PointF got = nonFinite->drawn[i].transform.map(nonFinite->drawn[i].pos);
        // Exact equality: the non-finite scale must give the very same coordinates, not merely
        // close ones.
        EXPECT_EQ(got.x(), expected.x());
        EXPECT_EQ(got.y(), expected.y());
    }
}

TEST_F(ItemSymbolTests, head_centre_and_outside_tie_ends_follow_the_head_group)
{
    Chord* chord = Factory::createChord(score->rootItem()->dummy()->segment());
    chord->setTrack(0);
    Note* note = Factory::createNote(chord);
    note->setPitch(60);
    chord->add(note);
    const double sp = note->spatium();

    note->setHeadGroup(NoteHeadGroup::HEAD_NORMAL);
    chord->setDurationType(DurationType::V_QUARTER);
    const orva::RectF box = font->bbox(SymId::noteheadBlack, note->magS());
    // A normal head's centre is half the glyph's advance plus the left edge of its box.
    EXPECT_DOUBLE_EQ(note->noteheadCenterX(), font->advance(SymId::noteheadBlack, note->magS()) / 2 + box.left());

    // A slash head is met off centre, towards the tie's side, and away from a stem.
    note->setHeadGroup(NoteHeadGroup::HEAD_SLASH);
    const struct {
        DurationType value;
        bool stemUp;
        bool tieUp;
        double expected;   // in head widths, plus spatiums
        double stemShift;
    } cases[] = {
        { DurationType::V_WHOLE, true, true, 0.75, 0.0 },
        { DurationType::V_WHOLE, true, false, 0.25, 0.0 },
        { DurationType::V_QUARTER, true, true, 0.75, -0.13 },
        { DurationType::V_QUARTER, false, false, 0.25, 0.13 },
    };
    for (const auto& c : cases) {
        chord->setDurationType(c.value);
        // Sets the layout data's stem direction directly, without running layout.
        chord->mutldata()->up = c.stemUp;
        EXPECT_DOUBLE_EQ(note->outsideTieAttachX(c.tieUp), note->headWidth() * c.expected + c.stemShift * sp)
            << int(c.value) << c.stemUp << c.tieUp;
    }

    note->setHeadGroup(NoteHeadGroup::HEAD_SLASHED1);
    // The slashed head meets the tie at the middle of its body width.
    EXPECT_DOUBLE_EQ(note->outsideTieAttachX(true), note->headBodyWidth() * 0.5);

    // Without a configuration nothing allows negative frets.
    note->setFret(-2);
    EXPECT_FALSE(note->negativeFretUsed());
    delete chord;
}
