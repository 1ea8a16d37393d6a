// One small piano score carried through every stage the engine has: built in
// code, then looked up by tick, walked segment by segment and restructured by
// staff. Later stages (layout, painting, reading) extend this same score.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int MEASURES = 4;
constexpr int BEATS = 4;

//! A title frame and four 4/4 measures for a piano (two staves), a rest on
//! every beat of both staves.
class PianoScore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        Part* piano = new Part(score.get());
        score->appendPart(piano);
        for (int i = 0; i < 2; ++i) {
            Staff* staff = Factory::createStaff(piano);
            staff->setPart(piano);
            piano->appendStaff(staff);
            score->appendStaff(staff);
        }

        System* dummySystem = score->rootItem()->dummy()->system();
        title = Factory::createTitleVBox(dummySystem);
        score->measures()->append(title);

        for (int m = 0; m < MEASURES; ++m) {
            Measure* measure = Factory::createMeasure(dummySystem);
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(4, 4));
            measure->setTimesig(Fraction(4, 4));
            for (int beat = 0; beat < BEATS; ++beat) {
                Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                    Rest* rest = Factory::createRest(s);
                    rest->setTrack(track);
                    rest->setTicks(Fraction(1, 4));
                    s->add(rest);
                }
            }
            measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
            measures.push_back(measure);
            score->measures()->append(measure);
        }
    }

    std::vector<SegmentType> segmentTypes(const Measure* m) const
    {
        std::vector<SegmentType> types;
        for (const Segment* s = m->first(); s; s = s->next()) {
            types.push_back(s->segmentType());
        }
        return types;
    }

    std::unique_ptr<MasterScore> score;
    VBox* title = nullptr;
    std::vector<Measure*> measures;
};
}

TEST_F(PianoScore, title_frame_and_first_measure_are_found_at_tick_zero_in_order)
{
    const std::vector<MeasureBase*> atZero = score->measures()->measureBasesAtTick(0);
    ASSERT_EQ(atZero.size(), 2u);
    EXPECT_EQ(atZero[0], title);
    EXPECT_EQ(atZero[1], measures[0]);
    EXPECT_EQ(score->first(), title);
    EXPECT_EQ(score->firstMeasure(), measures[0]);
    EXPECT_EQ(score->tick2measure(Fraction(0, 1)), measures[0]);
    // A frame has no length, so only the measure covers tick 0.
    EXPECT_EQ(score->tick2measureBase(Fraction(0, 1)), measures[0]);
    EXPECT_TRUE(title->isBefore(measures[0]));
    EXPECT_FALSE(measures[0]->isBefore(title));
}

TEST_F(PianoScore, every_tick_finds_its_measure_and_segment)
{
    for (int m = 0; m < MEASURES; ++m) {
        for (int beat = 0; beat < BEATS; ++beat) {
            const Fraction tick = Fraction(m, 1) + Fraction(beat, 4);
            SCOPED_TRACE(tick.ticks());
            EXPECT_EQ(score->tick2measure(tick), measures[m]);
            Segment* s = score->tick2segment(tick, true, SegmentType::ChordRest);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->tick(), tick);
            EXPECT_EQ(s->measure(), measures[m]);
            EXPECT_NE(s->element(0), nullptr);
            EXPECT_NE(s->element(4), nullptr);
        }
    }
    // The end of the score still finds the last measure and its end bar line.
    EXPECT_EQ(score->tick2measure(Fraction(MEASURES, 1)), measures.back());
    Segment* end = score->tick2segment(Fraction(MEASURES, 1));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->segmentType(), SegmentType::EndBarLine);
    EXPECT_EQ(score->tick2measure(Fraction(MEASURES, 1) + Fraction(1, 1920)), nullptr);
}

TEST_F(PianoScore, segment_walk_crosses_measures_in_tick_order)
{
    Segment* s = measures[0]->first(SegmentType::ChordRest);
    int count = 0;
    Fraction last(-1, 1);
    for (; s; s = s->next1(SegmentType::ChordRest)) {
        EXPECT_TRUE(last < s->tick());
        last = s->tick();
        ++count;
    }
    EXPECT_EQ(count, MEASURES * BEATS);
    EXPECT_EQ(score->tick2rightSegment(Fraction(3, 8))->tick(), Fraction(2, 4));
    EXPECT_EQ(score->tick2leftSegment(Fraction(3, 8))->tick(), Fraction(1, 4));
}

TEST_F(PianoScore, segments_keep_their_kinds_in_order_within_a_measure)
{
    Measure* m = measures[0];
    m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    m->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
    m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    const std::vector<SegmentType> types = segmentTypes(m);
    const std::vector<SegmentType> expected {
        SegmentType::HeaderClef, SegmentType::KeySig, SegmentType::TimeSig, SegmentType::ChordRest,
        SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::ChordRest, SegmentType::EndBarLine,
    };
    EXPECT_EQ(types, expected);
    EXPECT_TRUE(m->segments().check());
    // The first segment at tick 0 is the clef, the last is the chord-rest column.
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), true)->segmentType(), SegmentType::HeaderClef);
    EXPECT_EQ(score->tick2segment(Fraction(0, 1), false)->segmentType(), SegmentType::ChordRest);
}

TEST_F(PianoScore, staff_slots_follow_staff_insertion_removal_and_sorting)
{
    Segment* s = measures[1]->first(SegmentType::ChordRest);
    EngravingItem* upper = s->element(0);
    EngravingItem* lower = s->element(4);

    // A staff between the two: the lower staff's items move to track 8. The
    // score's own staff list grows with the score's staff operations; here it
    // only needs room for the third staff's tracks.
    Staff* extra = Factory::createStaff(score->parts().front());
    extra->setPart(score->parts().front());
    score->appendStaff(extra);
    for (Measure* m : measures) {
        m->insertStaff(nullptr, 1);
    }
    EXPECT_EQ(s->elist().size(), 12u);
    EXPECT_EQ(s->element(0), upper);
    EXPECT_EQ(s->element(8), lower);
    EXPECT_EQ(lower->track(), 8u);
    EXPECT_EQ(measures[1]->staffCount(), 3u);

    // Reversed order: the old staff 2 comes first.
    std::vector<staff_idx_t> order { 2, 1, 0 };
    for (Measure* m : measures) {
        m->sortStaves(order);
    }
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(8), upper);
    EXPECT_EQ(upper->track(), 8u);

    // Removing the middle staff closes the gap again.
    for (Measure* m : measures) {
        MStaff* ms = m->mstaff(1);
        m->removeStaves(1, 2);
        m->removeMStaff(ms, 1);
        delete ms;
    }
    EXPECT_EQ(s->elist().size(), 8u);
    EXPECT_EQ(s->element(0), lower);
    EXPECT_EQ(s->element(4), upper);
    EXPECT_EQ(upper->track(), 4u);
    // The tick index is untouched by staff changes.
    EXPECT_EQ(score->tick2measure(Fraction(5, 2)), measures[2]);
}

TEST_F(PianoScore, tick_index_is_rebuilt_after_inserting_a_measure)
{
    // A measure put in front of the second one; ticks are reassigned, the index
    // rebuilt once.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    added->setTicks(Fraction(4, 4));
    added->setNext(measures[1]);
    score->measures()->add(added);
    Fraction tick(0, 1);
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        mb->setTick(tick);
        tick += mb->ticks();
    }
    score->measures()->updateTickIndex();
    EXPECT_EQ(score->measures()->size(), MEASURES + 2);
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(score->tick2measure(Fraction(2, 1)), measures[1]);
    EXPECT_EQ(added->index(), 2);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
}

TEST_F(PianoScore, tempo_map_build_ticks_the_measures_and_fills_both_maps)
{
    // As a reader leaves it: a measure inserted without ticks, a 3/4 bar at the end and a
    // tempo text on the third measure.
    Measure* added = Factory::createMeasure(score->rootItem()->dummy()->system());
    added->setTicks(Fraction(4, 4));
    added->setTimesig(Fraction(4, 4));
    added->setNext(measures[1]);
    score->measures()->add(added);
    measures.back()->setTicks(Fraction(3, 4));
    measures.back()->setTimesig(Fraction(3, 4));
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    TempoText* tempo = Factory::createTempoText(s);
    tempo->setParent(s);
    tempo->setTempo(BeatsPerSecond(1.5));
    s->add(tempo);

    score->setUpTempoMap();

    Fraction tick(0, 1);
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        EXPECT_EQ(mb->tick(), tick);
        tick += mb->ticks();
    }
    EXPECT_EQ(score->endTick(), Fraction(19, 4));
    EXPECT_EQ(score->tick2measure(Fraction(1, 1)), added);
    EXPECT_EQ(measures[1]->first(SegmentType::ChordRest)->tick(), Fraction(2, 1));
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(0).val(), 2.0);
    EXPECT_DOUBLE_EQ(score->tempomap()->tempo(3 * 1920).val(), 1.5);
    EXPECT_EQ(score->tempomap()->size(), 2u);
    EXPECT_EQ(score->sigmap()->timesig(4 * 1920).timesig(), Fraction(3, 4));
    EXPECT_EQ(score->sigmap()->timesig(0).timesig(), Fraction(4, 4));
}
