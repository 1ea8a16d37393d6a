// Time-tick anchors: which exist around an edited item and which region each is shown in.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/anchors.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/timetickanchor.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
class AnchorsTests : public tests::ItemTestScoreFixture
{
protected:
    std::vector<Measure*> makeMeasures(int n, const Fraction& sig)
    {
        // Appends n measures, sets sig on each and refreshes the tick index, so that ticks and
        // rticks of the new measures are current before anchors are made.
        std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), n, sig);
        for (Measure* m : ms) {
            m->setTimesig(sig);
        }
        score->measures()->updateTickIndex();
        return ms;
    }

    static std::vector<Fraction> anchorTicks(const Measure* m, size_t staffIdx)
    {
        // Collects the reduced rticks of the measure's time-tick segments that hold an item in the
        // staff's first track, staffIdx * kVoices.
        std::vector<Fraction> ticks;
        for (const Segment* s = m->first(SegmentType::TimeTick); s; s = s->next(SegmentType::TimeTick)) {
            if (s->element(staffIdx * kVoices)) {
                ticks.push_back(s->rtick().reduced());
            }
        }
        return ticks;
    }

    static std::vector<Fraction> steps(int n, const Fraction& step)
    {
        // Gives the n + 1 values 0, step, ..., n × step; steps(8, 1/8) runs from 0 to 1 in
        // eighths, the measure end included.
        std::vector<Fraction> v;
        for (int i = 0; i <= n; ++i) {
            v.push_back((step * i).reduced());
        }
        return v;
    }
};
}

TEST_F(AnchorsTests, measures_get_an_anchor_every_half_beat_up_to_their_end)
{
    std::vector<Measure*> common = makeMeasures(1, Fraction(4, 4));
    EditTimeTickAnchors::updateAnchors(common[0], 1);
    // A 4/4 measure gets 9 anchors, one at every eighth from 0 through the end at 1.
    EXPECT_EQ(anchorTicks(common[0], 1), steps(8, Fraction(1, 8)));
    EXPECT_TRUE(anchorTicks(common[0], 0).empty()) << "only the edited staff gets anchors";

    std::vector<Measure*> compound = makeMeasures(1, Fraction(6, 8));
    // In 6/8 the step is a sixteenth (13 anchors, 0 to 12/16), and the extra 1/32 tick is placed
    // second, after 0.
    EditTimeTickAnchors::updateAnchors(compound[0], 0, { Fraction(1, 32) });
    std::vector<Fraction> expected = steps(12, Fraction(1, 16));
    expected.insert(expected.begin() + 1, Fraction(1, 32));
    EXPECT_EQ(anchorTicks(compound[0], 0), expected);

    TimeTickAnchor* a = EditTimeTickAnchors::createTimeTickAnchor(common[0], Fraction(1, 8), 1);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->generated());
    EXPECT_TRUE(a->flag(ElementFlag::NOT_SELECTABLE));
    // Asking again for the same tick returns the existing anchor; a staff index outside the score
    // gives null.
    EXPECT_EQ(a, EditTimeTickAnchors::createTimeTickAnchor(common[0], Fraction(1, 8), 1)) << "found, not made twice";
    EXPECT_EQ(EditTimeTickAnchors::createTimeTickAnchor(common[0], Fraction(1, 8), 9), nullptr);
}

TEST_F(AnchorsTests, editing_a_dynamic_shows_the_anchors_of_its_measure_in_the_extended_region)
{
    std::vector<Measure*> ms = makeMeasures(3, Fraction(4, 4));
    Segment* seg = ms[1]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Dynamic* d = new Dynamic(seg);
    d->setParent(seg);
    d->setTrack(0);
    // The dynamic is only parented, not added to the segment, so the test owns and deletes it.
    std::unique_ptr<Dynamic> owner(d);

    EditTimeTickAnchors::updateAnchors(d);
    // Anchors are made for the dynamic's measure and the one before it, but none for the one
    // after.
    EXPECT_EQ(anchorTicks(ms[0], 0).size(), 9u) << "the measure before gets anchors to move into";
    EXPECT_EQ(anchorTicks(ms[1], 0).size(), 9u);
    EXPECT_TRUE(anchorTicks(ms[2], 0).empty());

    const ShowAnchors& show = score->showAnchors();
    EXPECT_EQ(show.voiceIdx, 4u) << "a dynamic applies to all voices unless told otherwise";
    EXPECT_EQ(show.startTickExtendedRegion, ms[1]->tick());
    EXPECT_EQ(show.endTickExtendedRegion, ms[2]->tick());

    using R = TimeTickAnchor::DrawRegion;
    struct Case {
        Measure* m;
        Fraction rtick;
        R region;
    };
    // The extended region runs from the start of ms[1] up to, not including, the tick of ms[2]:
    // rtick 1/1 of ms[1] is that tick and is out of range, as is ms[0].
    const std::vector<Case> cases = {
        { ms[0], Fraction(1, 8), R::OUT_OF_RANGE },
        { ms[1], Fraction(0, 1), R::EXTENDED_REGION },
        { ms[1], Fraction(7, 8), R::EXTENDED_REGION },
        { ms[1], Fraction(1, 1), R::OUT_OF_RANGE },
    };
    for (const Case& c : cases) {
        TimeTickAnchor* a = EditTimeTickAnchors::createTimeTickAnchor(c.m, c.rtick, 0);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->drawRegion(), c.region) << c.rtick.toString().toStdString();
    }

    // A range of its own: anchors inside it are in the main region.
    ShowAnchors range = show;
    // With a main region of 1/4 to 3/4, an anchor at 1/2 is inside, while one at 3/4 is its end
    // and shows in the extended region.
    range.startTickMainRegion = ms[1]->tick() + Fraction(1, 4);
    range.endTickMainRegion = ms[1]->tick() + Fraction(3, 4);
    score->setShowAnchors(range);
    EXPECT_EQ(EditTimeTickAnchors::createTimeTickAnchor(ms[1], Fraction(1, 2), 0)->drawRegion(), R::MAIN_REGION);
    EXPECT_EQ(EditTimeTickAnchors::createTimeTickAnchor(ms[1], Fraction(3, 4), 0)->drawRegion(), R::EXTENDED_REGION);
    // With the shown staves set to 1 through 2, an anchor on staff 0 is out of range even inside
    // the main ticks.
    range.staffIdx = 1;
    range.endStaffIdx = 2;
    score->setShowAnchors(range);
    EXPECT_EQ(EditTimeTickAnchors::createTimeTickAnchor(ms[1], Fraction(1, 2), 0)->drawRegion(), R::OUT_OF_RANGE);
}

TEST_F(AnchorsTests, moving_between_anchors_prefers_a_chord_rest_segment_at_the_same_tick)
{
    std::vector<Measure*> ms = makeMeasures(2, Fraction(4, 4));
    EditTimeTickAnchors::updateAnchors(ms[0], 0);
    Segment* cr = ms[0]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Segment* start = ms[0]->findSegmentR(SegmentType::TimeTick, Fraction(1, 8));
    ASSERT_TRUE(start);

    // From the anchor at 1/8, moving forward lands on the chord-rest segment at 1/4 and not on the
    // anchor at that same tick.
    EXPECT_EQ(MoveElementAnchors::findNewAnchorableSegment(start, true), cr);
    // From that chord-rest the next stop is the time-tick anchor at 3/8; going back from 1/8
    // reaches rtick 0.
    Segment* next = MoveElementAnchors::findNewAnchorableSegment(cr, true);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->rtick(), Fraction(3, 8));
    EXPECT_EQ(next->segmentType(), SegmentType::TimeTick);
    Segment* back = MoveElementAnchors::findNewAnchorableSegment(start, false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rtick(), Fraction(0, 1));

    EXPECT_TRUE(MoveElementAnchors::canAnchorToEndOfPrevious(dummy));
}

TEST_F(AnchorsTests, arrow_keys_move_a_dynamic_between_anchors_and_chord_rests)
{
    constexpr int keyLeft = 0x01000012;
    constexpr int keyRight = 0x01000014;
    std::vector<Measure*> ms = makeMeasures(2, Fraction(4, 4));
    Segment* cr = ms[0]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Dynamic* d = new Dynamic(cr);
    d->setTrack(0);
    cr->add(d);
    EditTimeTickAnchors::updateAnchors(d);

    // Right moves the dynamic from its chord-rest at 1/4 onto the next anchor, a time-tick segment
    // at 3/8; left brings it back to the same chord-rest segment.
    MoveElementAnchors::moveElementAnchors(d, keyRight, 0);
    ASSERT_TRUE(d->explicitParent()->isSegment());
    const Segment* s = static_cast<Segment*>(d->explicitParent());
    EXPECT_EQ(s->segmentType(), SegmentType::TimeTick);
    EXPECT_EQ(s->tick(), Fraction(3, 8));

    MoveElementAnchors::moveElementAnchors(d, keyLeft, 0);
    EXPECT_EQ(d->explicitParent(), cr);
}

TEST_F(AnchorsTests, an_item_flagged_for_the_previous_measure_moves_to_its_end_anchor)
{
    std::vector<Measure*> ms = makeMeasures(2, Fraction(4, 4));
    Segment* start = ms[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Dynamic* d = new Dynamic(start);
    d->setTrack(0);
    start->add(d);
    // With this flag, a dynamic at the start of ms[1] moves to the time-tick anchor at rtick 1 of
    // ms[0], the end of that measure.
    d->setProperty(Pid::ANCHOR_TO_END_OF_PREVIOUS, true);

    MoveElementAnchors::checkMeasureBoundariesAndMoveIfNeed(d);
    ASSERT_TRUE(d->explicitParent()->isSegment());
    const Segment* s = static_cast<Segment*>(d->explicitParent());
    EXPECT_EQ(s->measure(), ms[0]);
    EXPECT_EQ(s->segmentType(), SegmentType::TimeTick);
    EXPECT_EQ(s->rtick(), Fraction(1, 1));

    // Unflagged on that end anchor, it goes on to the start of the next measure.
    d->setProperty(Pid::ANCHOR_TO_END_OF_PREVIOUS, false);
    // Once unflagged, the same check moves it from that end anchor back to the chord-rest segment
    // at the start of ms[1].
    MoveElementAnchors::checkMeasureBoundariesAndMoveIfNeed(d);
    EXPECT_EQ(d->explicitParent(), start);
}
