// Chord lines, chord brackets and parentheses.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/stem.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using orva::PointF;

namespace {
class ChordItemsTests : public tests::ItemTestScoreFixture
{
protected:
    // Builds a chord line on the fixture's dummy chord whose layout path is one segment from the
    // origin to end. Element 1 of that path is the end point, which the drag tests read back.
    std::unique_ptr<ChordLine> line(ChordLineType t, bool straight, PointF end)
    {
        auto l = std::make_unique<ChordLine>(dummy->chord());
        l->setChordLineType(t);
        l->setStraight(straight);
        orva::draw::PainterPath p;
        p.moveTo(0, 0);
        p.lineTo(end);
        l->mutldata()->path = p;
        return l;
    }
};
}

TEST_F(ChordItemsTests, a_straight_fall_refuses_to_leave_its_quadrant_but_counts_the_length)
{
    // The straight fall starts as (0,0) to (2,2), so its end lies right of and below its start.
    auto l = line(ChordLineType::FALL, true, PointF(2, 2));
    EditData ed;
    ed.curGrip = Grip::START;
    ed.delta = PointF(-3, 0); // end would pass left of the start
    l->dragGrip(ed);
    // The rejected move leaves the path and the modified flag as they were, yet lengthX still
    // records the -3 offset of the drag.
    EXPECT_EQ(l->ldata()->path.elementAt(1).point(), PointF(2, 2));
    EXPECT_FALSE(l->modified());
    EXPECT_DOUBLE_EQ(l->lengthX(), -3.0);

    // A drag of (1,1) keeps the end in its quadrant, so the end moves from (2,2) to (3,3) and the
    // line counts as modified.
    ed.delta = PointF(1, 1);
    l->dragGrip(ed);
    EXPECT_EQ(l->ldata()->path.elementAt(1).point(), PointF(3, 3));
    EXPECT_TRUE(l->modified());
}

TEST_F(ChordItemsTests, only_the_first_matching_length_clamp_applies_per_event)
{
    // A curved doit runs up and to the right, from (0,0) to (2,-2).
    auto l = line(ChordLineType::DOIT, false, PointF(2, -2));
    EditData ed;
    ed.curGrip = Grip::END;
    ed.delta = PointF(-6, 6);
    l->dragGrip(ed);
    // The first event clamps lengthX to -5 and leaves lengthY at 6. A second event with zero delta
    // then applies the next clamp, which brings lengthY to 5.
    EXPECT_DOUBLE_EQ(l->lengthX(), -5.0);
    EXPECT_DOUBLE_EQ(l->lengthY(), 6.0);
    ed.delta = PointF();
    l->dragGrip(ed);
    EXPECT_DOUBLE_EQ(l->lengthY(), 5.0);
    // The curved line's grip 1 moved by the first event only.
    EXPECT_EQ(l->ldata()->path.elementAt(1).point(), PointF(-4, 4));
}

TEST_F(ChordItemsTests, chord_line_kinds_names_and_copies)
{
    // A straight doit and a wavy scoop both report subtype 0.
    EXPECT_EQ(line(ChordLineType::DOIT, true, PointF(1, -1))->subtype(), 0);
    auto wavyScoop = line(ChordLineType::SCOOP, false, PointF(-1, 1));
    wavyScoop->setWavy(true);
    EXPECT_EQ(wavyScoop->subtype(), 0);
    EXPECT_EQ(wavyScoop->waveSym(), SymId::brassLiftShort);
    tes::engraving::testing::DebugLogRecorder log;
    // A wavy line offers no grips. The call logs a not-implemented message, which the recorder
    // created just before captures.
    EXPECT_TRUE(wavyScoop->gripsPositions(EditData()).empty());
    EXPECT_TRUE(log.contains("Not implemented!!"));

    EXPECT_EQ(ChordLine::slideTypeFor(ChordLineType::SCOOP), 1);
    EXPECT_EQ(ChordLine::slideTypeFor(ChordLineType::NOTYPE), 0);

    auto l = line(ChordLineType::FALL, false, PointF(1, 1));
    // Turning PLAY off on the original does not reach the clone: the copy still plays, and it
    // keeps the FALL type.
    EXPECT_TRUE(l->setProperty(Pid::PLAY, false));
    std::unique_ptr<ChordLine> copy(l->clone());
    EXPECT_TRUE(copy->playChordLine());
    EXPECT_EQ(copy->chordLineType(), ChordLineType::FALL);

    // Setting PATH from an int is accepted, but the layout path ends up empty.
    EXPECT_TRUE(l->setProperty(Pid::PATH, 3));
    EXPECT_TRUE(l->ldata()->path.isEmpty());
}

TEST_F(ChordItemsTests, a_chord_bracket_follows_the_hook_length_style_until_set)
{
    // The hook length is styled before the bracket is built, so the new bracket reads 1.2 from the
    // style.
    score->style().set(Sid::chordBracketHookLen, Spatium(1.2));
    ChordBracket b(dummy->chord());
    EXPECT_DOUBLE_EQ(b.hookLength().val(), 1.2);
    // An explicit value of 2.0 overrides the style, and reset() returns the bracket to the styled
    // 1.2.
    EXPECT_TRUE(b.setProperty(Pid::BRACKET_HOOK_LEN, 2.0));
    EXPECT_DOUBLE_EQ(b.hookLength().val(), 2.0);
    // An empty PropertyValue for the hook position is accepted and reads back as AUTO.
    EXPECT_TRUE(b.setProperty(Pid::BRACKET_HOOK_POS, PropertyValue()));
    EXPECT_EQ(b.hookPos(), DirectionV::AUTO);
    b.reset();
    EXPECT_DOUBLE_EQ(b.hookLength().val(), 1.2);
}

TEST_F(ChordItemsTests, a_parenthesis_copy_uses_its_own_colour_and_names_its_side)
{
    Parenthesis p(dummy->note());
    // The original follows its parent's colour, but the clone is expected not to.
    p.setFollowParentColor(true);
    // The value 2 for the horizontal direction reads back as RIGHT, and the accessible text then
    // ends with ": Right".
    EXPECT_TRUE(p.setProperty(Pid::HORIZONTAL_DIRECTION, 2));
    std::unique_ptr<Parenthesis> copy(p.clone());
    EXPECT_FALSE(copy->followParentCurColor());
    EXPECT_EQ(copy->direction(), DirectionH::RIGHT);
    EXPECT_TRUE(copy->accessibleInfo().endsWith(u": Right"));
}

TEST_F(ChordItemsTests, stem_lengths_and_dragging_the_stem_end)
{
    Stem stem(dummy->chord());
    // A negative base length is stored as its magnitude, so -3.5 reads back as 3.5.
    stem.setBaseLength(Spatium(-3.5));
    EXPECT_DOUBLE_EQ(stem.baseLength().val(), 3.5);

    const double sp = stem.spatium();
    EditData ed;
    ed.curGrip = Grip::START;
    ed.delta = PointF(0, -sp); // up stem dragged up one space
    stem.dragGrip(ed);
    // Dragging the start grip of an up stem up by one spatium adds 1 to userLength.
    EXPECT_DOUBLE_EQ(stem.userLength().val(), 1.0);
    dummy->chord()->mutldata()->up = false;   // layout put the stem down
    ed.delta = PointF(0, sp); // down stem dragged down one space
    // On a down stem a downward drag also lengthens it, so 1 + 1 gives 2.
    stem.dragGrip(ed);
    EXPECT_DOUBLE_EQ(stem.userLength().val(), 2.0);

    // The reset runs inside a startCmd/endCmd pair. Afterwards userLength is back to 0 and the
    // line width is styled by stemWidth.
    score->startCmd();
    stem.reset();
    score->endCmd();
    EXPECT_DOUBLE_EQ(stem.userLength().val(), 0.0);
    EXPECT_EQ(stem.getPropertyStyle(Pid::LINE_WIDTH), Sid::stemWidth);
}
