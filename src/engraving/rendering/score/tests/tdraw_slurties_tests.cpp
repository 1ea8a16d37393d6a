/*
 * Checks the pen, brush and dash pattern TDraw uses for slur and tie segments without any layout
 * pass: each segment's layout path is overwritten with one fixed cubic curve and drawn into a
 * DrawRecorder. The fixture builds a score and uses its root item's dummy system as the parent for
 * every slur, tie and segment. One test walks through the slur line styles plus one value outside
 * them. The other draws a tie whose jump points are all inactive, once for screen and once for
 * print.
 */
#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "drawrecord_testsupport.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::drawtests;
using namespace orva::draw;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;

namespace tdraw_slurties_tests_detail {
// An arch from (0, 0) to (60, 0) with both control points at y = -20, giving the painter a real
// curve to stroke or fill.
PainterPath testCurve()
{
    PainterPath p;
    p.moveTo(0.0, 0.0);
    p.cubicTo(10.0, -20.0, 50.0, -20.0, 60.0, 0.0);
    return p;
}

class TDrawSlurTieTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore({ 1, 0, false, false, false });
        dummy = score->rootItem()->dummy()->system();
    }

    template<typename Seg>
    static void setCurve(Seg* seg)
    {
        // Writes straight into the path held in layout data, which is what painting reads, so no
        // slur layout has to run.
        static_cast<SlurTieSegment::LayoutData*>(seg->mutldata())->path = testCurve();
    }

    std::unique_ptr<MasterScore> score;
    System* dummy = nullptr;
};

// Solid curves are filled crescents; the other styles stroke the centre curve with their
// dash pattern and the dotted width.
TEST_F(TDrawSlurTieTests, line_style_chooses_pen_brush_and_dash_pattern)
{
    struct Case {
        SlurStyleType style;
        bool filled;
        PenCapStyle cap;
        std::vector<double> dashes;
        Sid width;
    };
    const Case cases[] = {
        { SlurStyleType::Solid, true, PenCapStyle::RoundCap, {}, Sid::slurEndWidth },
        { SlurStyleType::Dotted, false, PenCapStyle::RoundCap, { 0.01, 1.99 }, Sid::slurDottedWidth },
        { SlurStyleType::Dashed, false, PenCapStyle::SquareCap, { 3.0, 3.0 }, Sid::slurDottedWidth },
        { SlurStyleType::WideDashed, false, PenCapStyle::SquareCap, { 5.0, 6.0 }, Sid::slurDottedWidth },
    };
    // One slur and one segment are reused across all styles; only the style type changes between
    // draws.
    Slur* slur = Factory::createSlur(dummy);
    SlurSegment* seg = new SlurSegment(dummy);
    slur->add(seg);
    setCurve(seg);
    for (const Case& c : cases) {
        slur->setStyleType(c.style);
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        // Every style, whether filled or stroked, must come out as a single path record.
        ASSERT_EQ(recs.size(), 1u) << int(c.style);
        const DrawRecord& r = recs.front();
        EXPECT_EQ(r.kind, DrawRecord::Path);
        EXPECT_EQ(r.brush.style() != BrushStyle::NoBrush, c.filled) << int(c.style);
        EXPECT_EQ(r.pen.capStyle(), c.cap) << int(c.style);
        EXPECT_EQ(r.pen.storedDashPattern(), c.dashes) << int(c.style);
        EXPECT_EQ(r.pen.style() == PenStyle::CustomDashLine, !c.dashes.empty()) << int(c.style);
        EXPECT_NEAR(r.pen.width(), score->style().valueMM(c.width), 1e-9) << int(c.style);
        // A filled crescent is drawn with round joins and a brush in the pen's colour.
        if (c.filled) {
            EXPECT_EQ(r.pen.joinStyle(), PenJoinStyle::RoundJoin);
            EXPECT_EQ(r.brush.color(), r.pen.color());
        }
    }
    // A style outside the table: the plain 1-unit pen.
    slur->setStyleType(static_cast<SlurStyleType>(7));
    // With style 7 the pen width must fall back to 1.0 instead of any style width.
    DrawRecorder rec;
    TDraw::drawItem(seg, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_DOUBLE_EQ(recs.front().pen.width(), 1.0);
    delete slur;
}

TEST_F(TDrawSlurTieTests, tie_leading_nowhere_is_faded_on_screen_only)
{
    Tie* tie = Factory::createTie(dummy);
    TieSegment* seg = new TieSegment(dummy);
    tie->add(seg);
    setCurve(seg);
    // Marks the tie as leading nowhere by setting the flag directly in layout data.
    static_cast<TieSegment::LayoutData*>(seg->mutldata())->allJumpPointsInactive = true;

    const struct {
        bool forPrint;
        bool faded;
    } cases[] = { { false, true }, { true, false } };
    for (const auto& c : cases) {
        PaintOptions opt;
        opt.forPrint = c.forPrint;
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), opt);
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), 1u);
        // Faded means an alpha of 85 or less; the print pass must not fade, while the pen width
        // stays tieEndWidth in both passes.
        EXPECT_EQ(recs.front().pen.color().alpha() <= 85, c.faded) << c.forPrint;
        EXPECT_NEAR(recs.front().pen.width(), score->style().valueMM(Sid::tieEndWidth), 1e-9);
    }
    delete tie;
}

} // namespace tdraw_slurties_tests_detail
