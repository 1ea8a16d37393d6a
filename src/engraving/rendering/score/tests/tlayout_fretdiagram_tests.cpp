// Fret diagrams: the outline with the fret number and the place over the note.

#include <gtest/gtest.h>

#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/style/style.h"

#include "textmetrics_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::layouttests::TextMetricsScope;
using tes::engraving::rendering::score::TLayout;

namespace {
class FretDiagramLayoutTests : public ItemLayoutTestBase
{
protected:
    void SetUp() override
    {
        ItemLayoutTestBase::SetUp();
        Segment* seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        fd = Factory::createFretDiagram(seg);
        fd->setTrack(0);
        fd->initDefaultValues();
        seg->add(fd);
    }

    void layout() { TLayout::layoutFretDiagram(fd, static_cast<FretDiagram::LayoutData*>(fd->mutldata()), *ctx); }

    TextMetricsScope metrics;
    FretDiagram* fd = nullptr;
};
}

TEST_F(FretDiagramLayoutTests, outline_spans_the_grid_and_grows_for_the_fret_number_on_its_side)
{
    const MStyle& style = score->style();
    const double sd = style.valueMM(Sid::fretStringSpacing) * fd->userMag();
    const double fretDist = style.valueMM(Sid::fretFretSpacing) * fd->userMag();
    struct Case {
        int offset;
        int numPos;
    };
    const Case cases[] = { { 0, 0 }, { 2, 0 }, { 2, 1 } };
    for (const Case& c : cases) {
        fd->setFretOffset(c.offset);
        score->style().set(Sid::fretNumPos, c.numPos);
        layout();
        const orva::RectF box = fd->ldata()->bbox();
        const double grid = sd * (fd->strings() - 1) + sd * 0.8;
        EXPECT_NEAR(box.top(), -1.5 * fretDist, 1e-9) << c.offset << "/" << c.numPos;
        if (c.offset == 0) {
            EXPECT_NEAR(box.width(), grid, 1e-9);
            EXPECT_NEAR(box.left(), -sd * 0.4, 1e-9);
        } else {
            EXPECT_GT(box.width(), grid + sd * 0.4) << c.numPos;
            // The number on the left pushes the outline's left edge out; on the right it does not.
            EXPECT_EQ(box.left() < -sd * 0.4 - 1e-9, c.numPos == 0) << c.numPos;
        }
    }
}

TEST_F(FretDiagramLayoutTests, diagram_without_note_centres_on_a_black_head_above_its_outline)
{
    layout();
    const double w = fd->symWidth(SymId::noteheadBlack);
    EXPECT_NEAR(fd->ldata()->pos().x(), (w - fd->mainWidth()) / 2, 1e-9);
    EXPECT_NEAR(fd->ldata()->pos().y(), -(fd->ldata()->bbox().bottom() + score->style().valueMM(Sid::fretY)), 1e-9);
}
