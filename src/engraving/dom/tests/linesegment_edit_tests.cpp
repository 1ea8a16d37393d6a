// Keyboard and drag editing of a straight line's ends: Shift with the arrows moves an end of a
// segment-anchored line to the neighbouring anchor, and lines snapped to an end move with it.

#include <gtest/gtest.h>

#include "engraving/dom/editdata.h"
#include "engraving/dom/linesegment.h"
#include "engraving/dom/textline.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
constexpr int kKeyLeft = 0x01000012;
constexpr int kKeyRight = 0x01000014;
constexpr int kShift = 0x02000000;

class LineSegmentEditTests : public ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 2); }

    //! A staff text line over [from, to) in quarters, in the score, with one segment.
    TextLine* addLine(int from, int to)
    {
        TextLine* l = new TextLine(score->rootItem()->dummy());
        l->setTrack(0);
        l->setTick(Fraction(from, 4));
        l->setTicks(Fraction(to - from, 4));
        score->addSpanner(l);
        l->fixupSegments(1, [l](System* s) { return static_cast<SpannerSegment*>(l->createLineSegment(s)); });
        return l;
    }

    static LineSegment* segmentOf(TextLine* l) { return static_cast<LineSegment*>(l->frontSegment()); }

    //! One key press on a grip of the line's segment, as one command.
    bool press(TextLine* l, Grip grip, int key, int modifiers = kShift)
    {
        EditData ed;
        ed.curGrip = grip;
        ed.key = key;
        ed.modifiers = modifiers;
        score->startCmd();
        const bool taken = segmentOf(l)->edit(ed);
        score->endCmd();
        return taken;
    }
};
}

TEST_F(LineSegmentEditTests, shift_arrows_move_the_gripped_end_to_the_neighbouring_anchor)
{
    struct Case {
        const char* name;
        Grip grip;
        int key;
        int modifiers;
        int tick, ticks; // expected, in quarters
    };
    // The line runs over the first two beats of the first measure.
    const Case cases[] = {
        { "end right", Grip::END, kKeyRight, kShift, 0, 3 },
        { "end left", Grip::END, kKeyLeft, kShift, 0, 1 },
        { "middle grip moves the end", Grip::MIDDLE, kKeyRight, kShift, 0, 3 },
        { "start right", Grip::START, kKeyRight, kShift, 1, 1 },
        { "without Shift nothing moves", Grip::END, kKeyRight, 0, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh score each time: an edit leaves time-tick anchors behind, which later moves
        // would stop at.
        build({ 1 }, 2);
        TextLine* l = addLine(0, 2);
        press(l, c.grip, c.key, c.modifiers);
        EXPECT_EQ(l->tick(), Fraction(c.tick, 4));
        EXPECT_EQ(l->ticks(), Fraction(c.ticks, 4));
    }
}

TEST_F(LineSegmentEditTests, a_moved_end_leaves_time_tick_anchors_that_the_next_move_stops_at)
{
    TextLine* l = addLine(0, 2);
    for (const Fraction& expected : { Fraction(3, 4), Fraction(7, 8) }) {
        press(l, Grip::END, kKeyRight);
        EXPECT_EQ(l->tick2(), expected);
    }
}

TEST_F(LineSegmentEditTests, an_end_never_passes_the_other_end)
{
    TextLine* l = addLine(0, 1);
    EXPECT_TRUE(press(l, Grip::START, kKeyRight)) << "the key is taken";
    EXPECT_EQ(l->tick(), Fraction(0, 1));
    EXPECT_EQ(l->ticks(), Fraction(1, 4));
}

TEST_F(LineSegmentEditTests, a_line_snapped_to_the_moved_start_follows_unless_alt_detaches_it)
{
    for (bool alt : { false, true }) {
        SCOPED_TRACE(alt ? "Alt held" : "snapped");
        TextLine* before = addLine(0, 2);
        TextLine* l = addLine(2, 4);
        segmentOf(l)->mutldata()->connectItemSnappedBefore(segmentOf(before));
        score->startCmd();
        segmentOf(l)->undoMoveStartEndAndSnappedItems(true, false, crSegment(0, 1), nullptr, alt);
        score->endCmd();
        EXPECT_EQ(l->tick(), Fraction(1, 4));
        EXPECT_EQ(l->ticks(), Fraction(3, 4)) << "the end stays";
        EXPECT_EQ(before->tick2(), alt ? Fraction(2, 4) : Fraction(1, 4));
        segmentOf(l)->mutldata()->disconnectSnappedItems();
        score->removeSpanner(l);
        score->removeSpanner(before);
    }
}
