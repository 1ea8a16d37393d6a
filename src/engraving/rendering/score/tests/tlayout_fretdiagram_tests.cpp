// Fret diagrams: the outline with the fret number and the place over the note.

#include <gtest/gtest.h>

#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tlayout_text.h"
#include "engraving/style/style.h"

#include "textmetrics_testsupport.h"
#include "tlayout_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using tes::engraving::layouttests::TextMetricsScope;
namespace TLayout = tes::engraving::rendering::score::TLayout;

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

TEST_F(FretDiagramLayoutTests, nut_is_thick_only_at_the_nut_and_the_fret_number_carries_the_custom_suffix)
{
    const MStyle& style = score->style();
    const double s = fd->userMag();
    const double stringLine = fd->spatium() * s * 0.08;
    score->style().set(Sid::fretUseCustomSuffix, true);
    score->style().set(Sid::fretCustomSuffix, orva::String(u"fr"));
    struct Case {
        int offset;
        bool showNut;
        double nut;
        const char16_t* text;
    };
    const Case cases[] = {
        { 0, true, style.valueMM(Sid::fretNutThickness) * s, u"" },
        { 0, false, stringLine, u"" },
        { 2, true, stringLine, u"3fr" },
    };
    for (const Case& c : cases) {
        fd->setFretOffset(c.offset);
        fd->setShowNut(c.showNut);
        layout();
        const FretDiagram::LayoutData* ld = fd->ldata();
        EXPECT_NEAR(ld->nutLineWidth, c.nut, 1e-9) << c.offset;
        EXPECT_NEAR(ld->nutY, -(c.nut - stringLine) / 2, 1e-9) << c.offset;
        EXPECT_EQ(ld->fretText, orva::String(c.text)) << c.offset;
        EXPECT_EQ(ld->fretNumPadding > 0.0, c.offset > 0) << c.offset;
    }
}

TEST_F(FretDiagramLayoutTests, slur_barre_path_curves_tighter_over_two_strings_than_over_four)
{
    score->style().set(Sid::barreAppearanceSlur, true);
    fd->setBarre(0, 1, 2);
    fd->setBarre(0, 3, 3);
    layout();
    const FretDiagram::LayoutData* ld = fd->ldata();
    ASSERT_EQ(ld->slurPaths.size(), 2u);
    const double s = fd->userMag();
    const double sp = fd->spatium();
    // Each path is a closed lens: its height is the curve's drop (c × fret distance) plus the thickness.
    const struct {
        size_t idx;
        double c;
        double t;
    } cases[] = { { 0, 0.3, 0.08 * sp * s }, { 1, 0.5, 0.1 * sp * s } };
    for (const auto& c : cases) {
        const orva::RectF box = ld->slurPaths[c.idx].boundingRect();
        const double rise = c.c * ld->fretDist + c.t;
        // A cubic reaches three quarters of its control points' offset at its middle.
        EXPECT_GE(box.height(), 0.75 * rise - 1e-9) << c.idx;
        EXPECT_LE(box.height(), rise + 1e-9) << c.idx;
    }
    // A slur-style barre shows dots on the strings it covers.
    EXPECT_EQ(fd->dot(1, 2).front().fret, 2);
}

TEST_F(FretDiagramLayoutTests, straight_barre_removes_only_the_dots_a_slur_barre_added)
{
    // dot() answers a placeholder of fret 0 when the string has no dot at that fret.
    auto hasDot = [this](int string, int fret) { return fd->dot(string, fret).front().fret == fret; };
    fd->setBarre(0, 2, 1);
    fd->setDot(3, 1);
    score->style().set(Sid::barreAppearanceSlur, true);
    layout();
    ASSERT_TRUE(hasDot(1, 1));
    score->style().set(Sid::barreAppearanceSlur, false);
    layout();
    EXPECT_FALSE(hasDot(1, 1));
    // The user's own dot outside the barre, and a user dot on a barre string, stay.
    EXPECT_TRUE(hasDot(3, 1));
    fd->setDot(2, 1);
    layout();
    EXPECT_TRUE(hasDot(2, 1));
}

TEST_F(FretDiagramLayoutTests, fingering_is_laid_out_per_fingered_string_and_joins_the_shape)
{
    fd->setShowFingering(true);
    fd->setFingering({ 0, 1, 0, 2, 3, 0 });
    layout();
    const FretDiagram::LayoutData* ld = fd->ldata();
    ASSERT_EQ(ld->fingeringItems.size(), 3u);
    EXPECT_EQ(ld->fingeringItems[0].text, orva::String(u"1"));
    // Vertical: string i sits at (strings - 1 - i) string distances, under the outline.
    const double outlineBottom = ld->gridHeight - 1.5 * ld->fretDist;
    for (const auto& fi : ld->fingeringItems) {
        EXPECT_GT(fi.pos.y(), outlineBottom);
    }
    EXPECT_GT(fd->ldata()->bbox().bottom(), outlineBottom);
    fd->setShowFingering(false);
    layout();
    EXPECT_TRUE(fd->ldata()->fingeringItems.empty());
}
