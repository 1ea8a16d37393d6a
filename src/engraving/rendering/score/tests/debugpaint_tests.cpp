/*
 * Checks the debug overlays DebugPaint draws over a laid-out page and over one element, the
 * colours colorForPointer derives from addresses, how TDraw draws a Bend's curves, arrows and
 * label, and how PaintDebugger overrides pen colours. Each fixture test lays out a one-page score
 * that uses the local test configuration, and gathers the items found in the page's bounding box.
 * It then switches debugging options on that same configuration object, paints into a
 * DrawRecorder, and counts or inspects the records. The configuration is attached in SetUp and
 * detached in TearDown, so options set in one test only affect that test's score.
 */
#include <gtest/gtest.h>

#include "engraving/dom/bend.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rootitem.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/iengravingelementsprovider.h"
#include "engraving/rendering/score/debugpaint.h"
#include "engraving/rendering/score/paintdebugger.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/rw/compat/dummyelement.h"

#include "drawrecord_testsupport.h"
#include "engravingconfiguration_testsupport.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::drawtests;
using namespace orva::draw;
using tes::engraving::rendering::PaintOptions;
using tes::engraving::rendering::score::DebugPaint;
using tes::engraving::rendering::score::TDraw;

namespace {
using DbgTestConfiguration = TestEngravingConfiguration;

// Elements provider that ignores registration and reports as selected only the one object stored
// in selected; while selected is null, every non-null element is reported unselected.
class DbgSelectingProvider : public IEngravingElementsProvider
{
public:
    void reg(const EngravingObject*) override {}
    void unreg(const EngravingObject*) override {}
    bool isSelected(const EngravingObject* e) const override { return e == selected; }
    const EngravingObject* selected = nullptr;
};
}

class DebugPaintTests : public LayoutTestScore
{
protected:
    void SetUp() override
    {
        score = makeScore({ 1, 0, false, true, false });
        // Attached before layoutScore, so the config object whose options the tests change is in
        // place for both layout and painting.
        score->setConfiguration(&config);
        layoutScore(score.get());
        ASSERT_FALSE(score->pages().empty());
        page = score->pages().front();
        // Asking the page for its items within its own bounding box gathers the whole page; this
        // list is what paintPageDebug receives.
        for (EngravingItem* e : page->items(page->ldata()->bbox())) {
            items.push_back(e);
        }
        ASSERT_FALSE(items.empty());
    }

    // Cleared so the score keeps no pointer to this fixture's configuration object once the test
    // ends.
    void TearDown() override { score->setConfiguration(nullptr); }

    DbgTestConfiguration config;
    std::unique_ptr<MasterScore> score;
    Page* page = nullptr;
    // Filled once per test in SetUp and passed unchanged to paintPageDebug; items are const here,
    // so tests that must change one cast the const away.
    std::vector<const EngravingItem*> items;
};

TEST_F(DebugPaintTests, nothing_is_drawn_with_all_flags_off_or_for_a_healthy_score_by_default)
{
    // The first pass clears markCorruptedMeasures on top of the defaults, and the second uses
    // plain defaults; both must leave the recorder empty, the second because this freshly laid-out
    // score has nothing to flag.
    IEngravingConfiguration::DebuggingOptions off;
    off.markCorruptedMeasures = false;
    for (bool allOff : { true, false }) {
        config.setDebuggingOptions(allOff ? off : IEngravingConfiguration::DebuggingOptions());
        DrawRecorder rec;
        DebugPaint::paintPageDebug(*rec.painter(), page, items);
        // Streaming allOff shows which of the two passes failed.
        EXPECT_TRUE(rec.records().empty()) << allOff;
    }
}

TEST_F(DebugPaintTests, bounding_boxes_are_outlined_for_the_flag_or_a_diagnostics_selection)
{
    IEngravingConfiguration::DebuggingOptions boxes;
    boxes.showElementBoundingRects = true;
    config.setDebuggingOptions(boxes);
    {
        DrawRecorder rec;
        DebugPaint::paintPageDebug(*rec.painter(), page, items);
        // Only checks that something was drawn, since the number of outlines depends on how many
        // items the page holds.
        EXPECT_GT(rec.records().size(), 0u);
    }

    // Flag off: only the item the diagnostics tools selected is outlined.
    config.setDebuggingOptions(IEngravingConfiguration::DebuggingOptions());
    DbgSelectingProvider provider;
    const EngravingItem* chosen = nullptr;
    // The first item with a positive width and height is picked, so the single outline expected
    // below has an area.
    for (const EngravingItem* e : items) {
        if (e->ldata()->bbox().width() > 0.0 && e->ldata()->bbox().height() > 0.0) {
            chosen = e;
            break;
        }
    }
    ASSERT_TRUE(chosen);
    provider.selected = chosen;
    // The provider is reached through the score, so it is installed before painting. It is removed
    // before the ASSERT below, which could end the test early and leave the score pointing at this
    // stack object.
    score->setElementsProvider(&provider);
    DrawRecorder rec;
    DebugPaint::paintElementDebug(*rec.painter(), chosen);
    // records() ends drawing and destroys the painter, so it is called once and the copy is what
    // gets inspected.
    const std::vector<DrawRecord> recs = rec.records();
    score->setElementsProvider(nullptr);
    ASSERT_EQ(recs.size(), 1u);
    // With the bounding-rect flag off, exactly one record is expected for the selected item, drawn
    // with this fixed opaque pen colour.
    EXPECT_EQ(recs.front().pen.color(), orva::Color(0xA4, 0x00, 0x00, 0xFF));
}

TEST_F(DebugPaintTests, line_attach_points_of_notes_show_as_red_dots_only_with_their_flag)
{
    const Note* note = nullptr;
    for (const EngravingItem* e : items) {
        if (e->isNote()) {
            note = static_cast<const Note*>(e);
            break;
        }
    }
    ASSERT_TRUE(note);
    // Attach points are set on the laid-out note itself. They are cleared before and after, so the
    // test sees only its own two points and leaves none behind for later tests.
    Note* mutableNote = const_cast<Note*>(note);
    mutableNote->clearLineAttachPoints();
    // The third argument differs between the two points, so both of its values are exercised; the
    // test expects the same dot for each.
    mutableNote->addLineAttachPoint(note->posInStaffCoordinates() + orva::PointF(10.0, 0.0), nullptr, true);
    mutableNote->addLineAttachPoint(note->posInStaffCoordinates() + orva::PointF(-10.0, 0.0), nullptr, false);

    for (bool on : { false, true }) {
        IEngravingConfiguration::DebuggingOptions opts;
        // Corrupted-measure marking is off, so only showLineAttachPoints decides whether anything
        // is drawn.
        opts.markCorruptedMeasures = false;
        opts.showLineAttachPoints = on;
        config.setDebuggingOptions(opts);
        DrawRecorder rec;
        DebugPaint::paintElementDebug(*rec.painter(), note);
        const std::vector<DrawRecord> recs = rec.records();
        if (!on) {
            EXPECT_TRUE(recs.empty());
            continue;
        }
        // One filled red dot per attach point, a tenth of a space in radius, at the point.
        ASSERT_EQ(recs.size(), 2u);
        // A radius of a tenth of a space: with a spatium of 5.0 the radius is 0.5, so each dot's
        // bounding box is 1.0 wide.
        const double r = 0.1 * note->spatium();
        for (const DrawRecord& d : recs) {
            EXPECT_EQ(d.brush.color(), orva::Color::RED);
            EXPECT_NEAR(d.path.boundingRect().width(), 2.0 * r, 1e-6);
        }
        // The expected centre x is the offset alone, so the dots are placed relative to the note's
        // staff-coordinate position, and the records keep the order in which the points were
        // added.
        EXPECT_NEAR(recs[0].path.boundingRect().center().x(), 10.0, 1e-6);
        EXPECT_NEAR(recs[1].path.boundingRect().center().x(), -10.0, 1e-6);
    }
    mutableNote->clearLineAttachPoints();
}

TEST(DebugPaintColorTests, colours_of_addresses_are_stable_distinct_and_never_too_dark_blue)
{
    // Two distinct locals give distinct addresses, so their colours must differ, while asking
    // twice for the same address must give the same colour.
    int a = 0;
    int b = 0;
    const orva::Color ca = rendering::score::colorForPointer(&a);
    EXPECT_EQ(ca, rendering::score::colorForPointer(&a));
    EXPECT_NE(ca, rendering::score::colorForPointer(&b));
    // p runs 1, 4094, … up to 261953 (65 values), and each is scaled by 16 to form the address.
    // Every resulting colour must keep blue at least 90, red at least 30 and alpha exactly 128.
    for (uintptr_t p = 1; p < 4096 * 64; p += 4093) {
        const orva::Color c = rendering::score::colorForPointer(reinterpret_cast<const void*>(p * 16));
        EXPECT_GE(c.blue(), 90);
        EXPECT_GE(c.red(), 30);
        EXPECT_EQ(c.alpha(), 128);
    }
}

// Bends: labels come from a table of 13 entries; pitches beyond it have no label.
TEST_F(DebugPaintTests, bend_labels_outside_the_table_draw_nothing)
{
    struct Case {
        int pitch;
        const char16_t* label; // nullptr: no text drawn
    };
    // Each pitch becomes the end value of the bend's second point. The first six must draw the
    // listed label, and the last three lie past the table's range above and below.
    const Case cases[] = {
        { 100, u"full" }, { 60, u"1/2" }, { 87, u"3/4" }, { 88, u"full" }, { 113, u"1 1/4" },
        { 312, u"3" }, { 313, nullptr }, { 1000, nullptr }, { -37, nullptr },
    };
    // The bend is created without a parent and hung under the root item's dummy element, which
    // gives it a parent inside this score. It is owned here and deleted at the end.
    Bend* bend = new Bend(nullptr);
    bend->setParent(score->rootItem()->dummy());
    for (const Case& c : cases) {
        // A rise from 0 to the case's pitch; each iteration replaces the points on the same bend
        // object.
        bend->setPoints({ PitchValue(0, 0), PitchValue(60, c.pitch) });
        DrawRecorder rec;
        TDraw::drawItem(bend, rec.painter(), PaintOptions());
        const std::vector<DrawRecord> recs = rec.records();
        const size_t texts = DrawRecorder::count(recs, DrawRecord::Text);
        if (!c.label) {
            EXPECT_EQ(texts, 0u) << c.pitch;
            continue;
        }
        // Exactly one text record, and its string must equal the expected label.
        ASSERT_EQ(texts, 1u) << c.pitch;
        for (const DrawRecord& r : recs) {
            if (r.kind == DrawRecord::Text) {
                EXPECT_EQ(r.text, orva::String(c.label)) << c.pitch;
            }
        }
    }
    delete bend;
}

TEST_F(DebugPaintTests, bend_rises_falls_and_holds_with_arrows_and_one_label)
{
    Bend* bend = new Bend(nullptr);
    bend->setParent(score->rootItem()->dummy());
    // Rise, hold, fall: a curve with an up arrow and "full", a level line, a curve with a down arrow.
    bend->setPoints({ PitchValue(0, 0), PitchValue(15, 100), PitchValue(30, 100), PitchValue(60, 0) });
    DrawRecorder rec;
    TDraw::drawItem(bend, rec.painter(), PaintOptions());
    const std::vector<DrawRecord> recs = rec.records();
    EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Text), 1u);
    // Two curves: the rise and the fall.
    EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Path), 2u);
    // Two arrow heads and the level line
    EXPECT_EQ(DrawRecorder::count(recs, DrawRecord::Polygon), 3u);

    // The last two points equal: no level line at the end.
    bend->setPoints({ PitchValue(0, 0), PitchValue(15, 100), PitchValue(30, 100) });
    DrawRecorder rec2;
    TDraw::drawItem(bend, rec2.painter(), PaintOptions());
    // Dropping the fall removes both the down arrow and the level line, leaving only the up
    // arrow's polygon: three polygons become one.
    EXPECT_EQ(DrawRecorder::count(rec2.records(), DrawRecord::Polygon), 1u);
    delete bend;
}

// PaintDebugger forwards to the real provider. While a debug pen colour is set, it replaces the
// colour of every pen passed through but keeps that pen's width.
TEST(PaintDebuggerTests, debug_pen_colour_overrides_every_pen_until_restored)
{
    auto real = std::make_shared<BufferedPaintProvider>();
    rendering::score::PaintDebugger dbg(real);
    dbg.setPen(Pen(orva::Color::RED, 2.0));
    dbg.setDebugPenColor(orva::Color(0, 0xFF, 0));
    // Setting the debug colour changes the real provider's current pen at once, not only pens set
    // later.
    EXPECT_EQ(real->pen().color(), orva::Color(0, 0xFF, 0));
    dbg.setPen(Pen(orva::Color(0, 0, 0xFF), 3.0));
    EXPECT_EQ(real->pen().color(), orva::Color(0, 0xFF, 0));
    // The width of the pen set after the override comes through unchanged; only its colour is
    // replaced.
    EXPECT_DOUBLE_EQ(real->pen().width(), 3.0);

    // Back to the colour current when the debug colour was set; later pens keep their own.
    dbg.restorePenColor();
    // The colour comes back to red, the pen current when the debug colour was set, not to the blue
    // of the last pen passed in.
    EXPECT_EQ(real->pen().color(), orva::Color::RED);
    dbg.setPen(Pen(orva::Color(0, 0, 0xFF), 1.0));
    EXPECT_EQ(real->pen().color(), orva::Color(0, 0, 0xFF));
    // realProvider hands back the same shared provider given to the constructor.
    EXPECT_EQ(dbg.realProvider(), real);
}
