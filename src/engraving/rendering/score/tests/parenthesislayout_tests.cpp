// Parentheses: the shape resolution of the drawn bracket, the paddings beside parentheses, the
// placement of a pair around what it encloses and the guard against a bracket of no finite height.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/rootitem.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/parenthesislayout.h"
#include "engraving/rw/compat/dummyelement.h"

#include "engraving/dom/tests/debuglog_testsupport.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

TEST(ParenthesisLayoutTests, bracket_shape_takes_between_three_and_ten_rectangles)
{
    struct Case {
        double heightInSpaces;
        int expected;
    };
    const Case cases[] = {
        { 0.0, 3 }, { 1.7, 3 }, { 2.0, 4 }, { 2.25, 5 }, { 3.0, 6 }, { 4.7, 9 }, { 4.75, 10 }, { 40.0, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heightInSpaces);
        // Heights are given in spaces and scaled by a spatium of 25, so the function sees the same
        // height-to-spatium ratio whatever the unit. The table's counts match twice the height in
        // spaces, rounded and clamped to 3..10: for example, 2.25 spaces gives 4.5, which rounds
        // to 5, and 40 spaces is capped at 10.
        EXPECT_EQ(ParenthesisLayout::shapeRectCount(c.heightInSpaces * 25.0, 25.0), c.expected);
    }
}

TEST(ParenthesisLayoutTests, internal_padding_depends_on_the_neighbour_and_its_side)
{
    struct Case {
        const char* label;
        ElementType other;
        bool parenIsLeft;
        bool onTab;
        // Padding in spaces that the function is expected to return for this neighbour, side and
        // staff kind.
        double expected;
    };
    const Case cases[] = {
        { "( before a clef", ElementType::CLEF, true, false, 0.2 },
        { "clef before )", ElementType::CLEF, false, false, 0.25 },
        { "( before a key signature", ElementType::KEYSIG, true, false, 0.35 },
        { "key signature before )", ElementType::KEYSIG, false, false, 0.25 },
        { "two parentheses", ElementType::PARENTHESIS, true, false, 1.0 },
        { "beside an accidental", ElementType::ACCIDENTAL, false, false, 0.3 },
        { "beside a note head", ElementType::NOTE, true, false, 0.3 },
        { "beside a fret number", ElementType::NOTE, true, true, 0.1 },
        { "beside a dot", ElementType::NOTEDOT, false, false, 0.15 },
        { "beside anything else", ElementType::FERMATA, true, false, 0.1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The last argument, 0.1, is also what the fallback cases expect: both "anything else" and
        // a fret number on a tablature staff give exactly that value.
        EXPECT_DOUBLE_EQ(ParenthesisLayout::internalPaddingFactor(c.other, c.parenIsLeft, c.onTab, 0.1), c.expected);
    }
}

namespace {
class ParenthesisShapeTests : public LayoutTestScore
{
};
}

TEST_F(ParenthesisShapeTests, drawn_bracket_follows_its_height_and_an_infinite_one_is_refused)
{
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    // The bracket hangs from the dummy note of the score's root item, which gives it a spatium
    // without placing it in a measure.
    Parenthesis paren(score->rootItem()->dummy()->note());
    paren.setDirection(DirectionH::RIGHT);
    const double sp = paren.spatium();
    Parenthesis::LayoutData* ld = paren.mutldata();

    // A height of three spaces should give six rectangles, the same count the first test expects
    // for 3.0 spaces.
    ld->startY = -sp;
    ld->height = 3.0 * sp;
    ld->midPointThickness = 0.1 * sp;
    ParenthesisLayout::createPathAndShape(&paren, ld);
    EXPECT_EQ(ld->shape().size(), 6u);
    // The position takes startY, so the shape is built from 0 down to the full height relative to
    // that position.
    EXPECT_DOUBLE_EQ(ld->pos().y(), -sp);
    EXPECT_NEAR(ld->shape().bbox().top(), 0.0, 1e-9);
    EXPECT_NEAR(ld->shape().bbox().bottom(), 3.0 * sp, 1e-9);
    // A right parenthesis bulges to the right of the line joining its ends.
    EXPECT_GT(ld->shape().bbox().right(), 0.0);
    EXPECT_FALSE(ld->path.isEmpty());

    // The recorder must exist before the second layout call, or the error line would not be
    // captured.
    tes::engraving::testing::DebugLogRecorder log;
    // Clearing first makes the emptiness check reflect only the call with infinite height, not the
    // six rectangles left from the first call.
    ld->clearShape();
    ld->height = std::numeric_limits<double>::infinity();
    ParenthesisLayout::createPathAndShape(&paren, ld);
    EXPECT_TRUE(log.contains("Error: parenthesis height is infinite"));
    EXPECT_TRUE(ld->shape().empty());
}

TEST_F(ParenthesisShapeTests, pair_clears_a_wide_item_and_centres_a_narrow_one)
{
    // A pair of brackets stands clear of what it encloses; around something narrower than two
    // brackets need, the item sits in the middle, the same room on both sides.
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    Note* parent = score->rootItem()->dummy()->note();
    // A width of 3 spaces is wider than the two brackets need, and 0.3 spaces is narrower, so the
    // loop covers both placement cases.
    for (double widthInSpaces : { 3.0, 0.3 }) {
        SCOPED_TRACE(widthInSpaces);
        Parenthesis left(parent);
        Parenthesis right(parent);
        // Both brackets get the note as parent explicitly, in addition to passing it to the
        // constructor.
        left.setParent(parent);
        right.setParent(parent);
        left.setDirection(DirectionH::LEFT);
        right.setDirection(DirectionH::RIGHT);
        const double sp = left.spatium();
        // Of different sizes, so that each bracket alone would leave a gap of its own.
        for (Parenthesis* p : { &left, &right }) {
            Parenthesis::LayoutData* ld = p->mutldata();
            // The left bracket is 2 spaces high with thickness 0.05, and the right one is 4 spaces
            // high with thickness 0.15.
            const double height = p == &left ? 2.0 * sp : 4.0 * sp;
            ld->startY = -height / 2.0;
            ld->height = height;
            ld->midPointThickness = p == &left ? 0.05 * sp : 0.15 * sp;
            ParenthesisLayout::createPathAndShape(p, ld);
        }
        // The item runs from x = 0 to its width and is one space high, centred on y = 0.
        const orva::RectF item(0.0, -0.5 * sp, widthInSpaces * sp, sp);
        Shape shape(item, parent);
        LayoutContext ctx(score.get());
        ParenthesisLayout::layoutParentheses(&left, &right, shape, true, ctx);

        // Each bounding box is translated by its bracket's position, so it is compared in the same
        // coordinates as the item.
        const orva::RectF lb = left.ldata()->bbox().translated(left.pos());
        const orva::RectF rb = right.ldata()->bbox().translated(right.pos());
        EXPECT_LE(lb.right(), item.left());
        EXPECT_GE(rb.left(), item.right());
        if (widthInSpaces < 1.0) {
            // Each gap is measured from the outer edge plus the bracket's mid-point thickness, so
            // the two brackets' different thicknesses do not skew the comparison.
            const double gapLeft = item.left() - (lb.left() + left.ldata()->midPointThickness);
            const double gapRight = (rb.right() - right.ldata()->midPointThickness) - item.right();
            EXPECT_NEAR(gapLeft, gapRight, 1e-9);
        }
    }
}
