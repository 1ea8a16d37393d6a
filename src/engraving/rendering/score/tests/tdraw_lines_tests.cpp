/*
 * Checks that TDraw paints line-like items from their layout data: text-line segments with hooks
 * and dash patterns, invisible lines on screen and in print, hairpin wedges with a circled tip,
 * guitar bend hold lines and glissandi. Each test creates an item on the dummy system of the
 * fixture's score, draws it through a DrawRecorder and inspects the recorded polylines, paths,
 * text and pens. hookedSegment fills a text-line segment's points by hand, so drawing is checked
 * without running layout. Each test deletes the items it creates once the checks are done.
 */
#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/textline.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rendering/single/singlelayout.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "draw/types/fontmetrics.h"

#include "drawrecord_testsupport.h"
#include "layout_testscore.h"
#include "textmetrics_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::drawtests;
using namespace orva::draw;
using orva::PointF;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::TDraw;

class TDrawLinesTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore({ 1, 0, false, false, false });
        // Lines created by the tests hang from this dummy system of the fixture's own score.
        dummy = score->rootItem()->dummy()->system();
    }

    //! A single segment whose layout holds hook points at both ends: hook, p1, p2, hook.
    TextLineBaseSegment* hookedSegment(TextLine* line, HookType hook, LineType style)
    {
        line->setLen(100.0);
        line->setBeginHookType(hook);
        line->setEndHookType(hook);
        line->setLineStyle(style);
        auto* seg = static_cast<TextLineBaseSegment*>(line->frontSegment());
        seg->setSpannerSegmentType(SpannerSegmentType::SINGLE);
        TextLineBaseSegment::LayoutData* ld = seg->mutldata();
        // Hook corners are doubled when the hooks are expected as polylines of their own: a solid
        // HOOK_90 gives four points (hook end, start, end, hook end), while a dashed, dotted or
        // HOOK_90T line gives six, so each hook and the main line own a separate pair.
        const bool separate = style != LineType::SOLID || hook == HookType::HOOK_90T;
        int n = 0;
        ld->points[n++] = PointF(0.0, 200.0);
        if (separate) {
            ld->points[n++] = PointF(0.0, 0.0);
        }
        ld->points[n++] = PointF(0.0, 0.0);
        ld->points[n++] = PointF(100.0, 0.0);
        if (separate) {
            ld->points[n++] = PointF(100.0, 0.0);
        }
        ld->points[n++] = PointF(100.0, 200.0);
        // npoints says how many entries of points are in use, four or six here.
        ld->npoints = n;
        // Matches the 100 units between the start and end points, the same length given to setLen.
        ld->lineLength = 100.0;
        return seg;
    }

    std::unique_ptr<MasterScore> score;
    System* dummy = nullptr;
};

// Solid hooks belong to the polyline; dashed or dotted hooks, and hooks through the line,
// are drawn apart so that their dashes start at their own ends.
TEST_F(TDrawLinesTests, hooks_join_a_solid_line_and_stand_apart_on_dashed_lines)
{
    struct Case {
        HookType hook;
        LineType style;
        size_t polylines;     // the line, plus one line per separate hook
        size_t longestPoints; // points of the main polyline
        // Whether a hook's pen uses the custom dash; a HOOK_90T on a dashed line expects an
        // undashed hook.
        bool hookDashed;
    };
    const Case cases[] = {
        { HookType::HOOK_90, LineType::SOLID, 1, 4, false },
        { HookType::HOOK_90, LineType::DASHED, 3, 2, true },
        { HookType::HOOK_90, LineType::DOTTED, 3, 2, true },
        { HookType::HOOK_90T, LineType::DASHED, 3, 2, false },
    };
    for (const Case& c : cases) {
        TextLine* line = Factory::createTextLine(dummy);
        line->setLineWidth(Spatium(0.1));
        TextLineBaseSegment* seg = hookedSegment(line, c.hook, c.style);
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), c.polylines) << int(c.hook) << "/" << int(c.style);
        size_t longest = 0;
        for (const DrawRecord& r : recs) {
            longest = std::max(longest, r.points.size());
            // The main line is horizontal, so a two-point record with equal x at both ends can
            // only be a hook.
            if (r.points.size() == 2 && r.points[0].x() == r.points[1].x()) {
                // A hook
                EXPECT_EQ(r.pen.style() == PenStyle::CustomDashLine, c.hookDashed);
            }
        }
        // The longest record is the main line: four points when the hooks join it, two when they
        // are drawn apart.
        EXPECT_EQ(longest, c.longestPoints);
        delete line;
    }
}

TEST_F(TDrawLinesTests, dashes_are_stretched_to_begin_and_end_the_line_with_a_dash)
{
    TextLine* line = Factory::createTextLine(dummy);
    TextLineBaseSegment* seg = hookedSegment(line, HookType::NONE, LineType::DASHED);
    line->setDashLineLen(4.0);
    line->setDashGapLen(4.0);
    TextLineBaseSegment::LayoutData* ld = seg->mutldata();
    // The six hooked points are replaced by one plain two-point line.
    ld->points[0] = PointF();
    ld->points[1] = PointF(100.0, 0.0);
    ld->npoints = 2;
    // 20 line widths long: three dashes and two gaps of 4.
    ld->lineLength = 20.0 * line->absoluteLineWidth();
    DrawRecorder rec;
    TDraw::drawItem(seg, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    ASSERT_EQ(recs.size(), 1u);
    // Twenty widths hold exactly three dashes and two gaps of 4 (3 × 4 + 2 × 4 = 20), so no
    // stretching is needed and the pattern must stay 4 and 4.
    ASSERT_EQ(recs.front().pen.storedDashPattern().size(), 2u);
    EXPECT_NEAR(recs.front().pen.storedDashPattern()[0], 4.0, 1e-9);
    EXPECT_NEAR(recs.front().pen.storedDashPattern()[1], 4.0, 1e-9);
    delete line;
}

TEST_F(TDrawLinesTests, invisible_line_draws_nothing_when_printing_but_shows_on_screen_with_hidden_items)
{
    TextLine* line = Factory::createTextLine(dummy);
    TextLineBaseSegment* seg = hookedSegment(line, HookType::NONE, LineType::SOLID);
    line->setLineVisible(false);
    const struct {
        bool forPrint;
        bool showInvisible;
        size_t drawn;
    } cases[] = { { true, true, 0 }, { false, false, 0 }, { false, true, 1 } };
    for (const auto& c : cases) {
        // The show-invisible flag lives on the score, so each case sets it before drawing.
        score->setShowInvisible(c.showInvisible);
        PaintOptions opt;
        opt.forPrint = c.forPrint;
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), opt);
        EXPECT_EQ(rec.records().size(), c.drawn) << c.forPrint << c.showInvisible;
    }
    delete line;
}

TEST_F(TDrawLinesTests, hairpin_draws_two_wedge_lines_and_an_unfilled_circle_at_a_circled_tip)
{
    Hairpin* hp = Factory::createHairpin(dummy);
    hp->setParent(score->rootItem()->dummy());
    for (bool circled : { false, true }) {
        hp->setHairpinType(HairpinType::CRESC_HAIRPIN);
        hp->setHairpinCircledTip(circled);
        // Layout computes the segment geometry, including the circled tip and its radius, again
        // for each pass after the type and tip are set.
        rendering::single::SingleLayout::layoutItem(hp);
        const HairpinSegment* seg = static_cast<const HairpinSegment*>(hp->frontSegment());
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        // The two wedge lines are recorded as polygons in both passes; the circle is the only
        // path.
        EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Polygon), 2u) << circled;
        EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Path), circled ? 1u : 0u);
        for (const DrawRecord& r : recs) {
            if (r.kind == DrawRecord::Path) {
                EXPECT_EQ(r.brush.style(), BrushStyle::NoBrush);
                const orva::RectF box = r.path.boundingRect();
                // The circle's box is one diameter wide and centred on the tip, with no brush, so
                // it is stroked, not filled.
                EXPECT_NEAR(box.width(), 2.0 * seg->circledTipRadius(), 1e-6);
                EXPECT_NEAR(box.center().x(), seg->circledTip().x(), 1e-6);
            }
        }
    }
    delete hp;
}

TEST_F(TDrawLinesTests, hold_line_dashes_fill_its_length_and_a_line_too_short_for_two_dashes_is_solid)
{
    GuitarBend* bend = Factory::createGuitarBend(score->rootItem()->dummy()->note());
    GuitarBendHold* hold = new GuitarBendHold(bend);
    auto* seg = static_cast<GuitarBendHoldSegment*>(hold->createLineSegment(dummy));
    const double lw = hold->lineWidth();
    // Every length in the cases is a multiple of the line width, so a zero width would make them
    // all zero.
    ASSERT_GT(lw, 0.0);
    struct Case {
        double units;
        bool dashed;
        double gap;
    };
    // Dash length 3 line widths: 40 units hold 6 gaps of (40 - 3 × 7) / 6.
    const Case cases[] = { { 40.0, true, (40.0 - 21.0) / 6.0 }, { 5.0, false, 0.0 } };
    for (const Case& c : cases) {
        // The segment length is set in line widths: 40 units fit seven dashes of 3 and six
        // stretched gaps of 19 / 6; 5 units cannot hold two dashes (3 + 3 > 5), so the pen has no
        // dash pattern.
        seg->setPos2(PointF(c.units * lw, 0.0));
        DrawRecorder rec;
        // Through the dispatch, as page painting reaches it.
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), 1u);
        const std::vector<double> pattern = recs.front().pen.storedDashPattern();
        if (c.dashed) {
            ASSERT_EQ(pattern.size(), 2u);
            EXPECT_DOUBLE_EQ(pattern[0], 3.0);
            EXPECT_NEAR(pattern[1], c.gap, 1e-9);
        } else {
            EXPECT_TRUE(pattern.empty());
        }
        // In both cases the pen width is the hold's line width.
        EXPECT_NEAR(recs.front().pen.width(), lw, 1e-12);
    }
    // Strokes from layout replace the line.
    seg->mutldata()->symbols = { SymId::guitarVibratoStroke, SymId::guitarVibratoStroke };
    DrawRecorder rec;
    // Drawn through the segment's own draw overload rather than the dispatch.
    TDraw::draw(seg, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> strokes = rec.records();
    // With stroke symbols set, no path or polygon is recorded.
    EXPECT_EQ(DrawRecorder::count(strokes, DrawRecord::Path) + DrawRecorder::count(strokes, DrawRecord::Polygon), 0u);
    // Deleted in reverse order of creation: the segment, then the hold, then the bend.
    delete seg;
    delete hold;
    delete bend;
}

// A glissando runs along its own x axis: a straight one stretches its dashes to begin and end
// with a dash, a wavy one centres as many whole wiggles as fit, and its text shows only when
// it is narrower than the line.
TEST_F(TDrawLinesTests, glissando_fits_whole_dashes_or_wiggles_to_its_length)
{
    const double sp = score->style().spatium();
    Glissando gliss(dummy);
    gliss.setShowText(false);
    gliss.setLineWidth(Spatium(0.15));
    gliss.add(gliss.createLineSegment(dummy));
    auto* seg = static_cast<GlissandoSegment*>(gliss.frontSegment());
    seg->setPos2(PointF(10.0 * sp, 0.0));
    const double L = 10.0 * sp;

    gliss.setLineStyle(LineType::DASHED);
    gliss.setDashLineLen(1.0);
    gliss.setDashGapLen(1.0);
    {
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        ASSERT_EQ(recs.size(), 1u);
        const std::vector<double> pattern = recs[0].pen.dashPattern();
        ASSERT_EQ(pattern.size(), 2u);
        // Length in line widths: 10 sp / 0.15 sp = 66.67, giving trunc(33.33) = 33 gaps and 34
        // dashes, whose stretched pattern must add up to the full 66.67.
        const double units = L / (0.15 * sp);
        const double count = std::trunc(units / 2.0);
        EXPECT_NEAR(pattern[0] * (count + 1) + pattern[1] * count, units, 1e-9);
        // The stretched dashes still end exactly at the segment's end point.
        EXPECT_NEAR(recs[0].points.back().x(), L, 1e-9);
    }

    gliss.setGlissandoType(GlissandoType::WAVY);
    const double adv = seg->symAdvance(SymId::wiggleGlissando);
    ASSERT_GT(adv, 0.0);
    // 10.5 advances hold ten whole wiggles; the spare half advance is split on both sides, so the
    // first wiggle starts at 0.25 advance.
    seg->setPos2(PointF(10.5 * adv, 0.0));
    {
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        size_t glyphs = 0;
        double firstX = -1.0;
        for (const DrawRecord& r : rec.records()) {
            if (r.kind == DrawRecord::Text) {
                if (glyphs == 0) {
                    firstX = r.textRect.x();
                }
                // Counted in characters, since one text record may carry several wiggles.
                glyphs += r.text.size();
            }
        }
        EXPECT_EQ(glyphs, 10u);
        EXPECT_NEAR(firstX, 0.25 * adv, 1e-6);
    }

    // A text as wide as the line or wider stays out.
    TextMetricsScope metrics;
    gliss.setGlissandoType(GlissandoType::STRAIGHT);
    gliss.setLineStyle(LineType::SOLID);
    gliss.setShowText(true);
    gliss.setText(u"gliss.");
    gliss.setProperty(Pid::FAMILY, orva::String(u"FreeSerif"));
    gliss.setProperty(Pid::FONT_SIZE, 10.0);
    orva::draw::Font f;
    // The font is built from the glissando's face and size scaled from the default spatium, to
    // measure the text width the drawing compares against.
    f.setFamily(gliss.fontFace(), orva::draw::Font::Type::Text);
    f.setPointSizeF(gliss.fontSize() * sp / seg->defaultSpatium());
    const double w = orva::draw::FontMetrics(f).boundingRect(gliss.text()).width();
    ASSERT_GT(w, 0.0);
    // A line exactly as long as the text leaves the text out; one space longer shows it.
    for (double length : { w, w + sp }) {
        seg->setPos2(PointF(length, 0.0));
        DrawRecorder rec;
        TDraw::drawItem(seg, rec.painter(), PaintOptions());
        EXPECT_EQ(DrawRecorder::count(rec.records(), DrawRecord::Text), length > w ? 1u : 0u) << length;
    }
}
