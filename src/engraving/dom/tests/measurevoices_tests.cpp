// Voices of a measure made on request: a first voice gets one rest of the measure's length.

#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Adds nothing to the shared fixture; the tests below use its score-building, measure-appending,
// segment and chord-rest lookup helpers.
class MeasureVoicesTests : public ScoreOpsFixture
{
};
}

TEST_F(MeasureVoicesTests, creating_a_first_voice_writes_one_measure_rest_and_only_once)
{
    // One part with one staff and no measures, then one measure appended; the tempo map is set up
    // before any command runs on it.
    build({ 1 }, 0);
    Measure* m = appendMeasure(false);
    score->setUpTempoMap();

    // The voice is made inside a command so its rest goes on the undo stack; the undo loop at the
    // end depends on that.
    score->startCmd();
    m->createVoice(0);
    score->endCmd();
    ChordRest* cr = m->first(SegmentType::ChordRest)->cr(0);
    ASSERT_TRUE(cr && cr->isRest());
    // A measure-length rest: its ticks, 1/1, span the whole measure rather than a written note
    // value.
    EXPECT_EQ(cr->durationType().type(), DurationType::V_MEASURE);
    EXPECT_EQ(cr->ticks(), Fraction(1, 1));

    // A second request for the same voice must add nothing: the chord-rest at the first segment is
    // still the same object.
    score->startCmd();
    m->createVoice(0);
    score->endCmd();
    EXPECT_EQ(m->first(SegmentType::ChordRest)->cr(0), cr) << "a voice that exists is left alone";

    // Undo every command on the stack; since only the first command changed the measure, track 0
    // ends with no chord-rest at all.
    while (score->undoStack()->canUndo()) {
        score->undoRedo(true, nullptr);
    }
    EXPECT_EQ(m->first(SegmentType::ChordRest)->cr(0), nullptr);
}

TEST_F(MeasureVoicesTests, exchanging_voices_moves_the_slurs_that_belong_to_the_measure)
{
    // Adds a quarter chord on every beat of the three measures so that the voices being exchanged
    // hold chords for the slurs to attach to.
    build({ 1 }, 3);
    for (int m = 0; m < 3; ++m) {
        for (int beat = 0; beat < 4; ++beat) {
            addChord(crSegment(m, beat), 1, Fraction(1, 4), 1);
        }
    }
    // Makes a slur on track 0 from the chord at (m1, b1) to the chord at (m2, b2), its ticks the
    // distance between the two segments.
    auto slur = [this](int m1, int b1, int m2, int b2) {
        Slur* s = Factory::createSlur(score->rootItem()->dummy());
        s->setTrack(0);
        s->setTrack2(0);
        s->setTick(crSegment(m1, b1)->tick());
        s->setTicks(crSegment(m2, b2)->tick() - crSegment(m1, b1)->tick());
        s->setStartElement(cr(m1, b1, 0));
        s->setEndElement(cr(m2, b2, 0));
        score->addSpanner(s, false);
        return s;
    };
    // One slur within measure 1, one entering it from measure 0 and one leaving it into measure 2.
    Slur* inside = slur(1, 0, 1, 2);
    Slur* incoming = slur(0, 2, 1, 1);
    Slur* outgoing = slur(1, 3, 2, 0);

    // Swaps voices 0 and 1 of staff 0 in measure 1 only.
    measure(1)->exchangeVoice(0, 1, 0);

    struct Case {
        const char* what;
        const Slur* slur;
        track_idx_t track;
        track_idx_t track2;
    };
    // Only the slur ends that lie in measure 1 change track: both ends of the inner slur, the end
    // of the incoming one and the start of the outgoing one.
    for (const Case& c : { Case { "inside", inside, 1, 1 }, Case { "from an earlier measure", incoming, 0, 1 },
                           Case { "to a later measure", outgoing, 1, 0 } }) {
        EXPECT_EQ(c.slur->track(), c.track) << c.what;
        EXPECT_EQ(c.slur->track2(), c.track2) << c.what;
    }
}

// A staff added under a measure gets its slots, its per-staff record, a full-measure rest, a copy
// of the time signature (not of a local one) and of the end bar line; undo takes it all back.
TEST_F(MeasureVoicesTests, staves_added_to_a_measure_get_rests_signatures_and_bar_lines)
{
    // Run once with a plain 4/4 signature and once with one stretched by 2/1, which counts as
    // local and must not be copied to the new staff.
    for (const bool local : { false, true }) {
        SCOPED_TRACE(local);
        build({ 1 }, 0);
        Measure* m = appendMeasure(false);
        score->setUpTempoMap();
        Segment* tss = m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
        TimeSig* ts = Factory::createTimeSig(tss);
        ts->setTrack(0);
        ts->setSig(Fraction(4, 4));
        if (local) {
            ts->setStretch(Fraction(2, 1));
        }
        tss->add(ts);
        Segment* bls = m->findSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
        BarLine* bl = Factory::createBarLine(bls);
        bl->setTrack(0);
        bl->setBarLineType(BarLineType::DOUBLE);
        bls->add(bl);

        Part* part = score->parts().front();
        Staff* added = Factory::createStaff(part);
        added->setPart(part);
        score->insertStaff(added, 1);
        score->startCmd();
        m->cmdAddStaves(1, 2, true);
        score->endCmd();

        ASSERT_EQ(m->mstaves().size(), 2u);
        EXPECT_NE(m->staffLines(1), nullptr);
        // Track 4 is the first track of the new staff 1.
        EXPECT_EQ(m->staffLines(1)->track(), 4u);
        const Segment* crs = m->first(SegmentType::ChordRest);
        ASSERT_NE(crs, nullptr);
        ASSERT_NE(crs->cr(4), nullptr);
        EXPECT_TRUE(crs->cr(4)->isRest());
        EXPECT_EQ(crs->cr(4)->ticks(), Fraction(1, 1));
        EXPECT_EQ(tss->element(4) != nullptr, !local);
        ASSERT_NE(bls->element(4), nullptr);
        EXPECT_EQ(static_cast<BarLine*>(bls->element(4))->barLineType(), BarLineType::DOUBLE);

        score->undoStack()->undo(nullptr);
        EXPECT_EQ(m->mstaves().size(), 1u);
        // One undo reverts the whole command, leaving the signature segment with the four slots of
        // staff 0 only.
        EXPECT_EQ(tss->elist().size(), 4u);
    }
}

// Removing a staff from a measure takes its items and its record out through undo.
TEST_F(MeasureVoicesTests, staves_removed_from_a_measure_come_back_on_undo)
{
    build({ 2 }, 1);
    Measure* m = measure(0);
    score->setUpTempoMap();
    ChordRest* lower = cr(0, 0, 4);
    ASSERT_NE(lower, nullptr);

    score->startCmd();
    m->cmdRemoveStaves(1, 2);
    score->endCmd();
    EXPECT_EQ(m->mstaves().size(), 1u);
    EXPECT_EQ(crSegment(0, 0)->elist().size(), 4u);

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(m->mstaves().size(), 2u);
    // Undo restores the very item that was removed, not a new one.
    EXPECT_EQ(crSegment(0, 0)->element(4), lower);
}
