#include <gtest/gtest.h>

#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/score/tlayout.h"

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
