#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout.h"

#include "global/tests/log_testsupport.h"

#include "drawrecord_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using namespace tes::engraving::drawtests;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;
using tes::engraving::rendering::score::TLayout;

class TDrawSignaturesTests : public ItemLayoutTestBase
{
};

// The brace glyph is narrow at its design size: drawn without the bracket's horizontal
// magnification it showed as a hairline in a box several times wider.
TEST_F(TDrawSignaturesTests, brace_glyph_is_drawn_as_wide_and_as_tall_as_its_layout_box)
{
    struct Case {
        size_t staves;
        double magx;
    };
    const Case cases[] = { { 1, 1.0 }, { 2, 3.625 }, { 3, 6.25 } };
    for (const Case& c : cases) {
        BracketItem bi(score->rootItem());
        bi.setBracketType(BracketType::BRACE);
        Bracket bracket(score->rootItem());
        bracket.setBracketItem(&bi);
        bracket.setStaffSpan(0, c.staves - 1);
        ASSERT_NEAR(bracket.magx(), c.magx, 1e-9);
        const double h = (c.staves * 4 + (c.staves - 1) * 6) * sp();
        bracket.mutldata()->bracketHeight = h;
        TLayout::layoutBracket(&bracket, bracket.mutldata(), ctx->conf());

        DrawRecorder rec;
        TDraw::drawItem(&bracket, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Text), 1u) << c.staves;
        const DrawRecord& glyph = recs.back();
        const SymId sym = bracket.ldata()->braceSymbol;
        EXPECT_NEAR(glyph.transform.m11() * bracket.symWidth(sym), bracket.ldata()->bbox().width(), 1e-6) << c.staves;
        EXPECT_NEAR(glyph.transform.m22() * bracket.symHeight(sym), h, 1e-6) << c.staves;
    }
}

namespace {
// Items that have lost their layout data, as a broken item type would hand them to painting.
template<class T>
class WithoutLayoutData : public T
{
public:
    using T::T;
    const EngravingItem::LayoutData* ldataInternal() const override { return nullptr; }
};

size_t tdsCount(const ivra::logger::testing::LoggerSandbox& log, const std::string& text)
{
    size_t n = 0;
    for (const std::string& l : log.recorder.lines) {
        n += l.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}
}

// Painting an item without layout data reports it once and draws nothing.
TEST_F(TDrawSignaturesTests, item_without_layout_data_logs_one_assertion_and_draws_nothing)
{
    Segment* seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    std::unique_ptr<Chord> chord(Factory::createChord(seg));
    WithoutLayoutData<Accidental> accidental(score->rootItem());
    WithoutLayoutData<Arpeggio> arpeggio(chord.get());
    WithoutLayoutData<ChordLine> chordLine(chord.get());
    const EngravingItem* items[] = { &accidental, &arpeggio, &chordLine };
    for (const EngravingItem* item : items) {
        SCOPED_TRACE(item->typeName());
        DrawRecorder rec;
        ivra::logger::testing::LoggerSandbox log;
        TDraw::drawItem(item, rec.painter(), PaintOptions());
        EXPECT_EQ(tdsCount(log, "ASSERT FAILED:"), 1u);
        EXPECT_TRUE(rec.records().empty());
    }
}
