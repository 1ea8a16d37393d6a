// Score checks: gap rests after reading, and the corruption report of a loaded score.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/dummyelement.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Each test gets a fresh two-staff score with three measures appended. The raw pointers kept in
// measures belong to the score's measure list and live as long as score does.
class ScoreChecksTests : public ::testing::Test
{
protected:
    // Three 4/4 measures over two staves.
    void SetUp() override
    {
        score = tests::makeTestScore(2);
        for (int i = 0; i < 3; ++i) {
            // No layout has produced real systems yet, so the root item's dummy system serves as
            // the measure's parent.
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            // Fraction(i, 1) is i whole notes, so with the 4/4 length the tests expect, the
            // measures sit end to end at 0, 1 and 2.
            m->setTick(Fraction(i, 1));
            score->measures()->append(m);
            measures.push_back(m);
        }
    }

    // Places a rest at rtick, relative to the measure start, on the given track. The segment at
    // that tick is reused or created. The length and the duration type are set independently, so a
    // test can make them disagree, as the short measure rest test does with a 3/4 V_MEASURE rest.
    // Once added, the rest belongs to its segment.
    Rest* rest(Measure* m, const Fraction& rtick, const Fraction& len, track_idx_t track,
               DurationType type = DurationType::V_QUARTER)
    {
        // getSegment takes an absolute tick, which is why the measure's own tick is added.
        Segment* s = m->getSegment(SegmentType::ChordRest, m->tick() + rtick);
        Rest* r = Factory::createRest(s);
        r->setTrack(track);
        r->setTicks(len);
        r->setDurationType(TDuration(type));
        s->add(r);
        return r;
    }

    // The rests of the track in tick order: (relative tick, length, gap flag).
    struct Found {
        // rtick is the segment's tick relative to the measure start; the defaulted == lets
        // EXPECT_EQ compare whole vectors of these.
        Fraction rtick;
        Fraction len;
        bool gap;
        bool operator==(const Found&) const = default;
    };
    // Only ChordRest segments are visited, in tick order, and chords on the track are skipped, so
    // the result lists rests alone.
    std::vector<Found> restsOf(Measure* m, track_idx_t track)
    {
        std::vector<Found> out;
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            // cr(track) is null where the track has nothing at this segment.
            if (ChordRest* cr = s->cr(track); cr && cr->type() == ElementType::REST) {
                out.push_back({ s->rtick(), cr->ticks(), static_cast<Rest*>(cr)->isGap() });
            }
        }
        return out;
    }

    void fill(Measure* m, staff_idx_t staff)
    {
        // staff * kVoices is the first track of the staff. The single measure rest of length 1/1
        // fills a 4/4 measure.
        rest(m, Fraction(0, 1), Fraction(1, 1), staff * kVoices, DurationType::V_MEASURE);
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

TEST_F(ScoreChecksTests, holes_in_voice_1_are_filled_with_gap_rests)
{
    Measure* m = measures[0];
    rest(m, Fraction(0, 1), Fraction(1, 2), 0, DurationType::V_HALF);
    // The half rest covers only the first half, so checking staff 0 adds one rest for the
    // remaining 1/2 at 1/2. Only that added rest carries the gap flag.
    m->checkMeasure(0);
    EXPECT_EQ(restsOf(m, 0), (std::vector<Found> { { Fraction(0, 1), Fraction(1, 2), false },
                                                   { Fraction(1, 2), Fraction(1, 2), true } }));
}

TEST_F(ScoreChecksTests, gap_rests_follow_the_beats_of_a_compound_signature)
{
    // 6/8: the empty second beat reads as a quarter and an eighth rest, not the other way round.
    Measure* m = measures[0];
    // Both the actual length and the signature become 6/8. The 3/8 left after the
    // dotted-quarter-long rest is split along the dotted-quarter beat: 1/4 at 3/8, then 1/8 at
    // 5/8.
    m->setTicks(Fraction(6, 8));
    m->setTimesig(Fraction(6, 8));
    rest(m, Fraction(0, 1), Fraction(3, 8), 0, DurationType::V_QUARTER);
    m->checkMeasure(0);
    EXPECT_EQ(restsOf(m, 0), (std::vector<Found> { { Fraction(0, 1), Fraction(3, 8), false },
                                                   { Fraction(3, 8), Fraction(1, 4), true },
                                                   { Fraction(5, 8), Fraction(1, 8), true } }));
}

TEST_F(ScoreChecksTests, other_voices_get_rests_before_by_the_flag_and_gap_rests_after)
{
    Measure* m = measures[0];
    fill(m, 0);
    // Marking staff 0 as having voices is what makes the check look at track 1 at all.
    m->setHasVoices(0, true);
    rest(m, Fraction(1, 4), Fraction(1, 4), 1);
    // With false as the second argument, the hole before the track-1 rest at 1/4 gets an ordinary
    // rest with no gap flag, and the half after it gets a gap rest.
    m->checkMeasure(0, false);
    EXPECT_EQ(restsOf(m, 1), (std::vector<Found> { { Fraction(0, 1), Fraction(1, 4), false },
                                                   { Fraction(1, 4), Fraction(1, 4), false },
                                                   { Fraction(1, 2), Fraction(1, 2), true } }));
    EXPECT_TRUE(restsOf(m, 2).empty()); // an empty voice stays empty
}

TEST_F(ScoreChecksTests, an_overrun_is_logged_and_not_filled)
{
    Measure* m = measures[1];
    // A rest lasting 5/4 runs 1/4 past the 4/4 measure. The check only logs this and adds nothing,
    // so the track still holds that single rest.
    rest(m, Fraction(0, 1), Fraction(5, 4), 0);
    // The recorder must exist before checkMeasure runs to capture its log line.
    tes::engraving::testing::DebugLogRecorder log;
    m->checkMeasure(0);
    EXPECT_TRUE(log.contains("measure overrun"));
    EXPECT_EQ(restsOf(m, 0).size(), 1u);
}

TEST_F(ScoreChecksTests, an_incomplete_measure_is_reported_with_code_2009_and_marked)
{
    for (Measure* m : measures) {
        fill(m, 0);
    }
    fill(measures[0], 1);
    fill(measures[1], 1);
    // Staff 2 (track kVoices) is complete in measures 1 and 2 but holds only 3/4 in measure 3, so
    // that is the single problem reported. The message counts measures and staves from 1.
    rest(measures[2], Fraction(0, 1), Fraction(3, 4), kVoices, DurationType::V_HALF);

    const orva::Ret ret = score->sanityCheck();
    EXPECT_EQ(ret.code(), 2009);
    EXPECT_EQ(ret.text(), "<b>Incomplete measure</b>: Full score, measure 3, staff 2. Found: 3/4. Expected: 4/4.");
    // Only the short staff of measure 3 is marked corrupted; staff 1 of the same measure is not.
    EXPECT_TRUE(measures[2]->corrupted(1));
    EXPECT_FALSE(measures[2]->corrupted(0));
    EXPECT_TRUE(score->corruptionChecked());

    // A complete score passes, and the marks go.
    rest(measures[2], Fraction(3, 4), Fraction(1, 4), kVoices);
    // Adding the missing quarter at 3/4 completes the measure, so a second check succeeds and
    // clears the mark the first one set.
    EXPECT_TRUE(score->sanityCheck().success());
    EXPECT_FALSE(measures[2]->corrupted(1));
}

TEST_F(ScoreChecksTests, a_short_measure_rest_is_reported_and_lengthened)
{
    for (Measure* m : measures) {
        fill(m, 1);
    }
    fill(measures[0], 0);
    fill(measures[2], 0);
    // Measure 2 of staff 1 holds a measure rest only 3/4 long. sanityCheckLocal reports it and
    // stretches that rest to the full 1/1.
    Rest* r = rest(measures[1], Fraction(0, 1), Fraction(3, 4), 0, DurationType::V_MEASURE);
    const orva::Ret ret = score->sanityCheckLocal();
    EXPECT_EQ(ret.code(), 2009);
    EXPECT_EQ(r->ticks(), Fraction(1, 1));
}

TEST_F(ScoreChecksTests, problems_of_part_scores_follow_the_master_scores)
{
    for (Measure* m : measures) {
        if (m != measures[0]) {
            fill(m, 0);
        }
        fill(m, 1);
    }
    rest(measures[0], Fraction(0, 1), Fraction(1, 4), 0); // a quarter where a whole measure belongs

    // A part score of one staff whose only measure holds nothing.
    Score* part = score->createPartScore();
    Part* p = new Part(part);
    part->appendPart(p);
    Staff* st = new Staff(p);
    st->setPart(p);
    p->appendStaff(st);
    part->appendStaff(st);
    Measure* pm = Factory::createMeasure(part->rootItem()->dummy()->system());
    pm->setTick(Fraction(0, 1));
    part->measures()->append(pm);
    Excerpt* ex = new Excerpt(score.get());
    ex->setName(u"Flute");
    ex->setExcerptScore(part);
    score->addExcerpt(ex);

    // The master's own problem is listed first, then the part score's, labelled with the excerpt
    // name and joined by a newline. The empty part measure reports found 0/1.
    const orva::Ret ret = score->sanityCheck();
    EXPECT_EQ(ret.code(), 2009);
    EXPECT_EQ(ret.text(), "<b>Incomplete measure</b>: Full score, measure 1, staff 1. Found: 1/4. Expected: 4/4.\n"
                          "<b>Incomplete measure</b>: Part score: Flute, measure 1, staff 1. Found: 0/1. Expected: 4/4.");
}

TEST_F(ScoreChecksTests, a_tuplet_counts_as_one_block)
{
    Measure* m = measures[0];
    // A 3:2 tuplet over a quarter. The three eighth rests go in at 0, 1/12 and 1/6, the tuplet's
    // positions.
    Tuplet* t = Factory::createTuplet(m);
    t->setRatio(Fraction(3, 2));
    t->setTicks(Fraction(1, 4));
    t->setTrack(0);
    // The tuplet is added to no parent here, so the unique_ptr frees it when the test ends.
    std::unique_ptr<Tuplet> owner(t);
    for (int i = 0; i < 3; ++i) {
        t->add(rest(m, Fraction(i, 12), Fraction(1, 8), 0, DurationType::V_EIGHTH));
    }
    // The tuplet is filled as a whole block of 1/4. After it come two gap rests, 1/4 at 1/4 and
    // 1/2 at 1/2, making five rests in all.
    m->checkMeasure(0);
    const std::vector<Found> found = restsOf(m, 0);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[3], (Found { Fraction(1, 4), Fraction(1, 4), true }));
    EXPECT_EQ(found[4], (Found { Fraction(1, 2), Fraction(1, 2), true }));
}

TEST(ScoreChecksEmptyTests, a_score_without_measures_passes)
{
    auto score = tests::makeTestScore(1);
    // With no measures there is nothing to report, and checkScore then runs on the same empty
    // score.
    EXPECT_TRUE(score->sanityCheck().success());
    score->checkScore();
}

TEST_F(ScoreChecksTests, key_check_compares_key_signatures_with_the_key_map)
{
    KeySigEvent g;
    g.setConcertKey(Key::G);
    g.setKey(Key::G);
    // G is set in the staff's key map at tick 1/1, the start of measure 2, with no KeySig item
    // placed there, so checkKeys finds a mismatch.
    score->staff(0)->setKey(Fraction(1, 1), g);
    EXPECT_FALSE(score->checkKeys()) << "the map changes at measure 2 without a key signature there";

    // getSegmentR takes a tick relative to the measure, so this is measure 2's start. A KeySig
    // with the same event there makes the map and the signatures agree.
    Segment* s = measures[1]->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    KeySig* ks = Factory::createKeySig(s);
    ks->setTrack(0);
    ks->setKeySigEvent(g);
    s->add(ks);
    EXPECT_TRUE(score->checkKeys());
}
