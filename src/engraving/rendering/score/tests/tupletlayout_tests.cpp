// Tuplet numbers and the guards of the rhythmic centre.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/style/style.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/rendering/score/tlayout_chords.h"
#include "engraving/rendering/score/tupletlayout.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using tes::engraving::layouttests::PianoScoreBuilder;

TEST(TupletNumberTests, number_text_by_type_and_symbols)
{
    struct Case {
        TupletNumberType type;
        int actual;
        int normal;
        bool symbols;
        const char16_t* expected;
    };
    const Case cases[] = {
        { TupletNumberType::SHOW_NUMBER, 3, 2, false, u"3" },
        { TupletNumberType::SHOW_RELATION, 3, 2, false, u"3:2" },
        { TupletNumberType::SHOW_RELATION, 3, 2, true, u"<sym>tuplet3</sym><sym>tupletColon</sym><sym>tuplet2</sym>" },
        { TupletNumberType::SHOW_NUMBER, 12, 8, true, u"<sym>tuplet1</sym><sym>tuplet2</sym>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orva::String(c.expected).toStdString());
        EXPECT_EQ(TupletLayout::numberText(int(c.type), c.actual, c.normal, c.symbols), orva::String(c.expected));
    }
}

class TupletCentreTests : public tes::engraving::tests::ItemTestScoreFixture
{
};

TEST_F(TupletCentreTests, centre_tick_of_a_triplet_and_of_a_broken_ratio)
{
    std::unique_ptr<Tuplet> t(Factory::createTuplet(dummy->measure(), false));
    t->setTick(Fraction(1, 4));
    t->setBaseLen(TDuration(DurationType::V_EIGHTH));
    t->setRatio(Fraction(3, 2));
    // Three triplet eighths from 1/4: the middle one starts a third of a quarter later.
    EXPECT_EQ(TupletLayout::centerTick(t.get()), Fraction(1, 4) + Fraction(1, 12));

    // A ratio with a zero part has no centre to find: the tuplet's own start, nothing divided.
    t->setRatio(Fraction(0, 2));
    EXPECT_EQ(TupletLayout::centerTick(t.get()), Fraction(1, 4));
}

TEST_F(TupletCentreTests, ratio_numbered_with_symbols_and_removed_without_text)
{
    std::unique_ptr<Tuplet> t(Factory::createTuplet(dummy->measure(), false));
    t->setRatio(Fraction(3, 2));
    t->setNumberType(TupletNumberType::SHOW_RELATION);
    score->style().set(Sid::tupletUseSymbols, true);
    rendering::score::LayoutContext ctx(score.get());

    TupletLayout::createNumber(t.get(), ctx);
    ASSERT_TRUE(t->number());
    EXPECT_EQ(t->number()->xmlText(), orva::String(u"<sym>tuplet3</sym><sym>tupletColon</sym><sym>tuplet2</sym>"));

    t->setNumberType(TupletNumberType::NO_TEXT);
    TupletLayout::createNumber(t.get(), ctx);
    EXPECT_FALSE(t->number());
}

// A bracket is a chain of small rectangles along its stretches, each as tall as the hook
// less the stretch's rise per rectangle; stretches that run left add nothing.
TEST_F(TupletCentreTests, tuplet_shape_follows_the_bracket_stretches)
{
    std::unique_ptr<Tuplet> t(Factory::createTuplet(dummy->measure(), false));
    const double sp = t->spatium();
    const double hook = score->style().valueMM(Sid::tupletBracketHookHeight);
    Tuplet::LayoutData* ld = t->mutldata();

    t->setHasBracket(false);
    TLayout::fillTupletShape(t.get(), ld);
    EXPECT_TRUE(ld->shape().empty());

    // Up: hook at P0, a level top line of one space from P1 to P2, back down at P3.
    t->setHasBracket(true);
    t->setIsUp(true);
    orva::PointF* l = t->leftBracket();
    l[0] = orva::PointF(0.0, hook);
    l[1] = orva::PointF(0.0, 0.0);
    l[2] = orva::PointF(sp, 0.0);
    l[3] = orva::PointF(sp, hook);
    TLayout::fillTupletShape(t.get(), ld);
    const Shape level = ld->shape();
    ASSERT_EQ(level.size(), 2u);
    for (const ShapeElement& e : level.elements()) {
        EXPECT_NEAR(e.width(), sp / 2, 1e-9);
        EXPECT_NEAR(e.height(), hook, 1e-9);
        EXPECT_NEAR(e.top(), 0.0, 1e-9);
        EXPECT_EQ(e.item(), t.get());
    }

    // A rising top line: each rectangle starts at the line and is shortened by the rise.
    l[2] = orva::PointF(sp, -sp);
    TLayout::fillTupletShape(t.get(), ld);
    const Shape rising = ld->shape();
    ASSERT_EQ(rising.size(), 2u);
    EXPECT_NEAR(rising.elements()[0].top(), -sp / 2, 1e-9);
    EXPECT_NEAR(rising.elements()[0].height(), hook + sp / 2, 1e-9);

    // Running left, then straight down: nothing.
    l[2] = orva::PointF(-sp, 0.0);
    l[3] = orva::PointF(-sp, hook);
    TLayout::fillTupletShape(t.get(), ld);
    EXPECT_TRUE(ld->shape().empty());
}

namespace {
// A triplet of eighths at the start of the upper staff of a one-measure piano score, written
// as the given values (each a whole number of triplet eighths), the rest of the bar in rests.
class TupletRhythmicCentreTests : public tes::engraving::layouttests::LayoutTestScore
{
protected:
    Tuplet* triplet(MasterScore* score, const std::vector<DurationType>& values)
    {
        Measure* m = score->firstMeasure();
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (EngravingItem* e = s->element(0)) {
                s->remove(e);
                delete e;
            }
        }
        Tuplet* t = Factory::createTuplet(m);
        t->setParent(m);
        t->setTrack(0);
        t->setTick(m->tick());
        t->setRatio(Fraction(3, 2));
        t->setBaseLen(TDuration(DurationType::V_EIGHTH));
        t->setTicks(Fraction(1, 4));
        Fraction at(0, 1);
        for (DurationType v : values) {
            Chord* c = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, at), 0, { 72 }, TDuration(v).fraction());
            c->setDurationType(v);
            c->setTuplet(t);
            t->add(c);
            at += TDuration(v).fraction() * Fraction(2, 3);
        }
        PianoScoreBuilder::addRest(m->getSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 0, Fraction(1, 4));
        PianoScoreBuilder::addRest(m->getSegmentR(SegmentType::ChordRest, Fraction(1, 2)), 0, Fraction(1, 2));
        return t;
    }

    struct Result {
        double numberX = 0.0;  // the number's x in the measure
        double bracketEnd = 0.0;
        double rhythmicCentre = 0.0;
    };

    Result laidOut(const std::vector<DurationType>& values, bool rhythmicCentre, bool extend)
    {
        std::unique_ptr<MasterScore> score = makeScore({ .measures = 1, .titleFrame = false, .chords = false });
        Tuplet* t = triplet(score.get(), values);
        score->style().set(Sid::tupletNumberRythmicCenter, rhythmicCentre);
        score->style().set(Sid::tupletExtendToEndOfDuration, extend);
        score->style().set(Sid::tupletBracketType, int(TupletBracketType::SHOW_BRACKET));
        layoutScore(score.get());
        Result r;
        const Measure* m = score->firstMeasure();
        r.numberX = t->number()->pagePos().x() - m->pagePos().x();
        r.bracketEnd = t->p2().x();
        // Where the middle triplet eighth starts inside the first value: between the right edge
        // of its head and the next value's segment, in proportion.
        const ChordRest* first = static_cast<ChordRest*>(t->elements().front());
        const Segment* s0 = first->segment();
        const Segment* s1 = static_cast<ChordRest*>(t->elements().back())->segment();
        const double left = s0->x() + static_cast<const Chord*>(first)->upNote()->headWidth();
        const double share = double(Fraction(1, 12).ticks()) / double(first->actualTicks().ticks());
        r.rhythmicCentre = left + share * (s1->x() - left);
        return r;
    }
};
}

// An asymmetric triplet (a quarter and an eighth) gets its number where its middle instant
// falls when the style asks for it; a symmetric one keeps it at the bracket's middle.
TEST_F(TupletRhythmicCentreTests, the_number_goes_to_the_rhythmic_centre_of_an_asymmetric_triplet_only)
{
    const std::vector<DurationType> asymmetric = { DurationType::V_QUARTER, DurationType::V_EIGHTH };
    const Result off = laidOut(asymmetric, false, false);
    const Result on = laidOut(asymmetric, true, false);
    EXPECT_NEAR(on.numberX, on.rhythmicCentre, 0.01);
    EXPECT_GT(std::abs(off.numberX - on.numberX), 1.0);

    const std::vector<DurationType> equal = { DurationType::V_EIGHTH, DurationType::V_EIGHTH, DurationType::V_EIGHTH };
    EXPECT_NEAR(laidOut(equal, true, false).numberX, laidOut(equal, false, false).numberX, 1e-6);
}

// With the extension, a bracket whose last value is longer than the unit reaches on to where
// the last unit of the tuplet's time starts inside that value.
TEST_F(TupletRhythmicCentreTests, the_bracket_reaches_into_a_long_last_value_when_extended)
{
    const std::vector<DurationType> longLast = { DurationType::V_EIGHTH, DurationType::V_QUARTER };
    EXPECT_GT(laidOut(longLast, false, true).bracketEnd, laidOut(longLast, false, false).bracketEnd + 1.0);
    const std::vector<DurationType> equal = { DurationType::V_EIGHTH, DurationType::V_EIGHTH, DurationType::V_EIGHTH };
    EXPECT_NEAR(laidOut(equal, false, true).bracketEnd, laidOut(equal, false, false).bracketEnd, 1e-6);
}
