/*
 * Tests EditModeRenderer by recording painter calls with DrawRecorder and checking what is drawn.
 * The fixture gives the score a test configuration, so that colours come from it, and uses the
 * root item's dummy system as the parent. setGrips lays out n rects 4 wide, spaced 10 apart on x,
 * so grip i is centred at x = 10i + 2. The cases cover the slur segment's six-grip rule and
 * polygon order, the inverted grip colour, and the text overlay both without edit data and with a
 * frame width that follows the view scaling.
 */
#include <gtest/gtest.h>

#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/system.h"
#include "engraving/dom/text.h"
#include "engraving/editing/textedit.h"
#include "engraving/rendering/editmode/editmoderenderer.h"
#include "engraving/rendering/score/tests/drawrecord_testsupport.h"
#include "engraving/rendering/score/tests/engravingconfiguration_testsupport.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::drawtests;
using namespace orva::draw;
using orva::RectF;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::editmode::EditModeRenderer;

namespace editmoderenderer_tests_detail {
// Clears the rects first so an EditData can be reused, and keeps gripCount equal to the number of
// rects.
void setGrips(EditData& ed, int n)
{
    ed.gripRects.clear();
    for (int i = 0; i < n; ++i) {
        ed.gripRects.push_back(RectF(10.0 * i, 0.0, 4.0, 4.0));
    }
    ed.gripCount = n;
}

class EditModeRendererTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore({ 1, 0, false, false, false });
        // The configuration is attached here and detached in TearDown, so the score never holds it
        // after the test body ends.
        score->setConfiguration(&config);
        dummy = score->rootItem()->dummy()->system();
    }

    void TearDown() override { score->setConfiguration(nullptr); }

    TestEngravingConfiguration config;
    std::unique_ptr<MasterScore> score;
    System* dummy = nullptr;
};

TEST_F(EditModeRendererTests, slur_control_polygon_needs_all_six_grips)
{
    Slur* slur = Factory::createSlur(dummy);
    SlurSegment* seg = new SlurSegment(dummy);
    slur->add(seg);
    EditModeRenderer r;
    // Both 0 and 5 grips are below six, so not even grips may be recorded.
    for (int grips : { 0, 5 }) {
        EditData ed;
        setGrips(ed, grips);
        DrawRecorder rec;
        r.drawItem(seg, rec.painter(), ed, 1.0, PaintOptions());
        EXPECT_TRUE(rec.records().empty()) << grips;
    }
    EditData ed;
    setGrips(ed, 6);
    // Making grip 3 current means exactly one grip rect is filled, at x 30.
    ed.curGrip = Grip(3);
    DrawRecorder rec;
    r.drawItem(seg, rec.painter(), ed, 1.0, PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    // The recorder counts the six grip rects as Path records and the polyline as one Polygon
    // record.
    ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Polygon), 1u);
    ASSERT_EQ(DrawRecorder::count(recs, DrawRecord::Path), 6u);
    size_t filled = 0;
    for (const DrawRecord& rr : recs) {
        if (rr.kind == DrawRecord::Polygon) {
            // Start, left shoulder, middle, right shoulder, end, drag handle and back.
            ASSERT_EQ(rr.points.size(), 7u);
            EXPECT_EQ(rr.points.front(), rr.points.back());
            // Point 1 is grip 2's centre, 20 + 2 = 22, and point 4 is grip 1's centre, 10 + 2 =
            // 12.
            EXPECT_DOUBLE_EQ(rr.points[1].x(), 22.0);
            EXPECT_DOUBLE_EQ(rr.points[4].x(), 12.0);
        } else if (rr.brush.style() != BrushStyle::NoBrush) {
            ++filled;
            EXPECT_DOUBLE_EQ(rr.path.boundingRect().x(), 30.0);
        }
    }
    EXPECT_EQ(filled, 1u);
    delete slur;
}

// A slur spanner takes the default branch, so two grips give exactly two records. The first
// record's pen colour shows which configured colour was chosen.
TEST_F(EditModeRendererTests, grips_take_the_inverted_colour_when_colours_are_inverted)
{
    // A slur spanner is not a segment: it shows plain grips.
    Slur* slur = Factory::createSlur(dummy);
    EditModeRenderer r;
    EditData ed;
    setGrips(ed, 2);
    for (bool inverted : { false, true }) {
        PaintOptions opt;
        opt.colorsInverted = inverted;
        DrawRecorder rec;
        r.drawItem(slur, rec.painter(), ed, 1.0, opt);
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_EQ(recs.front().pen.color(), inverted ? orva::Color::WHITE : orva::Color::BLACK);
    }
    delete slur;
}

TEST_F(EditModeRendererTests, text_overlay_draws_nothing_without_edit_data_and_its_frame_scales_with_the_view)
{
    Text* text = Factory::createText(score->rootItem()->dummy());
    text->setParent(score->rootItem()->dummy());
    text->setXmlText(u"abc");
    // A bbox is set by hand, so the frame has a known size without layout.
    text->mutldata()->setBbox(RectF(0.0, -10.0, 30.0, 12.0));
    EditModeRenderer r;
    {
        EditData ed;
        DrawRecorder rec;
        r.drawItem(text, rec.painter(), ed, 1.0, PaintOptions());
        // Without text edit data, drawTextBase undoes its translate and draws nothing, which
        // leaves an identity transform.
        EXPECT_TRUE(rec.painter()->worldTransform().isIdentity());
        EXPECT_TRUE(rec.records().empty());
    }
    for (double scale : { 0.5, 2.0 }) {
        EditData ed;
        auto ted = std::make_shared<TextEditData>(text);
        // The edit data names the text, so the renderer's lookup for this item finds it.
        ted->e = text;
        ed.addData(ted);
        DrawRecorder rec;
        r.drawItem(text, rec.painter(), ed, scale, PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        // At least the frame is drawn once edit data exists.
        ASSERT_FALSE(recs.empty());
        // The frame comes last, 2 / scale wide.
        EXPECT_DOUBLE_EQ(recs.back().pen.width(), 2.0 / scale);
    }
    delete text;
}
} // namespace editmoderenderer_tests_detail
