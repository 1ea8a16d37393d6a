// Parentheses: the shape resolution of the drawn bracket, the paddings beside parentheses and the
// guard against a bracket of no finite height.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engraving/dom/masterscore.h"
#include "engraving/style/style.h"
#include "engraving/dom/note.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/rootitem.h"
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
    Parenthesis paren(score->rootItem()->dummy()->note());
    paren.setDirection(DirectionH::RIGHT);
    const double sp = paren.spatium();
    Parenthesis::LayoutData* ld = paren.mutldata();

    ld->startY = -sp;
    ld->height = 3.0 * sp;
    ld->midPointThickness = 0.1 * sp;
    ParenthesisLayout::createPathAndShape(&paren, ld);
    EXPECT_EQ(ld->shape().size(), 6u);
    EXPECT_DOUBLE_EQ(ld->pos().y(), -sp);
    EXPECT_NEAR(ld->shape().bbox().top(), 0.0, 1e-9);
    EXPECT_NEAR(ld->shape().bbox().bottom(), 3.0 * sp, 1e-9);
    // A right parenthesis bulges to the right of the line joining its ends.
    EXPECT_GT(ld->shape().bbox().right(), 0.0);
    EXPECT_FALSE(ld->path.isEmpty());

    tes::engraving::testing::DebugLogRecorder log;
    ld->clearShape();
    ld->height = std::numeric_limits<double>::infinity();
    ParenthesisLayout::createPathAndShape(&paren, ld);
    EXPECT_TRUE(log.contains("Error: parenthesis height is infinite"));
    EXPECT_TRUE(ld->shape().empty());
}
