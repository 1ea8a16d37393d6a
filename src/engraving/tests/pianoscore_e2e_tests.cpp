// One small piano score carried through every stage the engine has: built in
// code, then looked up by tick, walked segment by segment and restructured by
// staff. Later stages (layout, painting, reading) extend this same score.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempo.h"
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

TEST_F(PianoScore, repeat_on_the_second_measure_unrolls_playback_and_converts_ticks_both_ways)
{
    constexpr int BAR = 1920;
    measures[1]->setRepeatEnd(true);
    measures[1]->setRepeatCount(2);
    score->tempomap()->setTempo(0, 2.0);
    score->setPlaylistDirty();

    RepeatList* rl = score->repeatList();
    ASSERT_EQ(rl->size(), 2u);
    // Measures 1-2, then 1-4: six bars played.
    EXPECT_EQ(rl->ticks(), 6 * BAR);
    for (int utick = 0; utick < rl->ticks(); utick += BAR / 4) {
        SCOPED_TRACE(utick);
        const int tick = rl->utick2tick(utick);
        const int expected = utick < 2 * BAR ? utick : utick - 2 * BAR;
        EXPECT_EQ(tick, expected);
        // The first occurrence of a tick is the one tick2utick answers: measures 1-2
        // on the first pass, 3-4 only on the second.
        EXPECT_EQ(rl->tick2utick(tick), tick < 2 * BAR ? tick : tick + 2 * BAR);
        EXPECT_DOUBLE_EQ(score->utick2utime(utick), utick / 960.0);
        EXPECT_EQ(score->utime2utick(utick / 960.0), utick);
    }

    // Without expansion the written order plays once.
    score->setExpandRepeats(false);
    EXPECT_EQ(score->repeatList()->ticks(), MEASURES * BAR);
    EXPECT_EQ(score->repeatList()->size(), 1u);
}

TEST_F(PianoScore, layout_requests_land_in_the_command_state)
{
    CmdState& cs = score->cmdState();
    cs.reset();
    Segment* s = measures[2]->first(SegmentType::ChordRest);
    score->setLayout(s->tick(), 1, s->element(4));
    EXPECT_EQ(cs.startTick(), Fraction(2, 1));
    EXPECT_EQ(cs.endTick(), Fraction(2, 1));
    EXPECT_EQ(cs.startStaff(), 1u);
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);

    // An invalid tick records nothing; a whole-score request covers every staff.
    cs.reset();
    score->setLayout(Fraction(-1, 1), 0, nullptr);
    EXPECT_EQ(cs.updateMode(), UpdateMode::NoUpdate);
    score->setLayoutAll(orva::nidx, measures[0]);
    EXPECT_EQ(cs.startTick(), Fraction(0, 1));
    EXPECT_EQ(cs.endTick(), Fraction(std::numeric_limits<int>::max(), 1));
    EXPECT_EQ(cs.startStaff(), 0u);
    EXPECT_EQ(cs.endStaff(), 1u);
}

TEST_F(PianoScore, beat_types_follow_the_time_signature_map)
{
    score->sigmap()->add(0, Fraction(4, 4));
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1)), BeatType::Downbeat);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(2, 4)), BeatType::SimpleStressed);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(1, 4)), BeatType::SimpleUnstressed);
    EXPECT_EQ(score->tick2beatType(Fraction(1, 1) + Fraction(1, 8)), BeatType::Subbeat);
    // Past the end of the score there is no beat.
    EXPECT_EQ(score->tick2beatType(Fraction(MEASURES + 1, 1)), BeatType::Subbeat);
}
