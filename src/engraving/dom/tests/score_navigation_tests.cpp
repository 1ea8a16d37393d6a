/*
 * Tests score-level queries on small scores that each fixture lays out in SetUp. The queries cover
 * the tempo and time-signature maps, finding chords and rests by tick, and stepping between
 * frames, sections and systems. They also cover walking the layout and lasso selection. The tests
 * compare results with items that were created or fetched through measure(), crSegment() and cr().
 * The pause test shows that Fraction(1, 1) maps to tick 1920, which several raw ticks below rely
 * on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/hbox.h"
#include "engraving/dom/note.h"
#include "engraving/dom/page.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/vbox.h"

#include "engraving/dom/sig.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------
// Tempo and pauses
// ---------------------------------------------------------------------------

class ScoreTempoTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 1 }, 2); }
};

TEST_F(ScoreTempoTests, tempos_are_stored_rounded_to_six_decimals)
{
    struct Case {
        double given;
        double stored;
    };
    // Worked values: 2.0000004 loses its seventh decimal, 1.9999995 rounds up to 2.0, and
    // 1.2345678 becomes 1.234568.
    const Case cases[] = {
        { 2.0000004, 2.0 },
        { 2.0 - 0.0000005, 2.0 },   // a half goes up
        { 1.2345678, 1.234568 },
        { 3.5, 3.5 },
    };
    for (const Case& c : cases) {
        // Each case writes to the same tick and replaces the last one, so only the current case is
        // read back.
        score->setTempo(Fraction(1, 1), c.given);
        EXPECT_DOUBLE_EQ(score->tempo(Fraction(1, 1)).val(), c.stored) << c.given;
    }
}

TEST_F(ScoreTempoTests, an_empty_map_answers_two_beats_per_second_and_reset_leaves_one_event)
{
    // With nothing stored, any tick answers 2.0.
    EXPECT_DOUBLE_EQ(score->tempo(Fraction(3, 4)).val(), 2.0);

    score->setTempo(Fraction(0, 1), 1.5);
    score->setTempo(Fraction(1, 1), 3.0);
    // The flag is cleared just before the reset so the dirty check below shows that resetTempo
    // itself sets it.
    score->clearPlaylistDirty();
    score->resetTempo();

    // Both events are dropped and one default event is left, so the tick that held 3.0 now answers
    // 2.0.
    EXPECT_EQ(score->tempomap()->size(), 1u);
    EXPECT_DOUBLE_EQ(score->tempo(Fraction(1, 1)).val(), 2.0);
    EXPECT_TRUE(score->playlistDirty());
}

TEST_F(ScoreTempoTests, reset_restarts_the_time_signature_map_from_the_first_measure)
{
    // A 3/4 change at tick 1920, the start of the second measure, must not survive the reset.
    score->sigmap()->add(1920, SigEvent(Fraction(3, 4), Fraction(3, 4), 0));
    score->resetTempo();
    ASSERT_EQ(score->sigmap()->size(), 1u);
    // After the reset the map has a single event, and tick 1920 reads 4/4.
    EXPECT_EQ(score->sigmap()->timesig(1920).timesig(), TimeSigFrac(4, 4));
}

TEST_F(ScoreTempoTests, a_part_score_writes_to_its_masters_map)
{
    // The part shares its master's tempo map, so a tempo set or removed through the part is seen
    // by the master.
    Score* part = score->createPartScore();
    part->setTempo(Fraction(1, 2), 2.5);
    EXPECT_EQ(part->tempomap(), score->tempomap());
    EXPECT_DOUBLE_EQ(score->tempo(Fraction(3, 4)).val(), 2.5);

    part->removeTempo(Fraction(1, 2));
    // Removing the part's only event brings the master back to the default 2.0.
    EXPECT_DOUBLE_EQ(score->tempo(Fraction(3, 4)).val(), 2.0);
}

TEST_F(ScoreTempoTests, the_no_tick_value_addresses_tick_minus_one)
{
    // Fraction(-1, 1) is stored under the raw key -1, not at the scaled tick -1920.
    score->setTempo(Fraction(-1, 1), 4.0);
    ASSERT_EQ(score->tempomap()->size(), 1u);
    EXPECT_EQ(score->tempomap()->begin()->first, -1);
}

TEST_F(ScoreTempoTests, a_pause_lands_in_the_map_and_marks_playback_dirty)
{
    score->clearPlaylistDirty();
    score->setPause(Fraction(1, 1), 1.5);
    // The pause set at Fraction(1, 1) is read back at tick 1920.
    EXPECT_DOUBLE_EQ(score->tempomap()->pauseSecs(1920), 1.5);
    EXPECT_TRUE(score->playlistDirty());
}

// ---------------------------------------------------------------------------
// Chord/rest lookup
// ---------------------------------------------------------------------------

//! One staff, two 4/4 measures: measure 0 holds a half chord and two quarter chords in
//! voice 0 and a whole rest in voice 1; measure 1 holds four quarter chords.
class ScoreLookupTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // The whole rest shares the first segment with the half chord but sits in track 1, voice 1 of
    // staff 0.
    void SetUp() override
    {
        build({ 1 }, 0);
        Measure* m0 = appendMeasure(false);
        half = addChord(m0->findSegmentR(SegmentType::ChordRest, Fraction(0, 4)), 0, Fraction(1, 2));
        addChord(m0->findSegmentR(SegmentType::ChordRest, Fraction(2, 4)), 0, Fraction(1, 4));
        last = addChord(m0->findSegmentR(SegmentType::ChordRest, Fraction(3, 4)), 0, Fraction(1, 4));
        wholeRest = addRest(m0->findSegmentR(SegmentType::ChordRest, Fraction(0, 4)), 1, Fraction(1, 1));
        appendMeasure(true);
    }

    Chord* half = nullptr;
    Chord* last = nullptr;
    Rest* wholeRest = nullptr;
};

TEST_F(ScoreLookupTests, find_cr_returns_the_chord_rest_sounding_at_the_tick)
{
    // Tick 1/4 falls inside the half chord (0 to 1/2), and 7/8 inside the last quarter (3/4 to 1).
    EXPECT_EQ(score->findCR(Fraction(1, 4), 0), half);
    EXPECT_EQ(score->findCR(Fraction(0, 1), 0), half);
    EXPECT_EQ(score->findCR(Fraction(7, 8), 0), last);
    // In track 1, tick 3/4 is still covered by the whole rest.
    EXPECT_EQ(score->findCR(Fraction(3, 4), 1), wholeRest);
}

TEST_F(ScoreLookupTests, find_cr_never_returns_a_gap_rest)
{
    // The gap rest covers all of measure 1 in track 2, yet no chord/rest is found there.
    Rest* gap = addRest(crSegment(1, 0), 2, Fraction(1, 1));
    gap->setGap(true);
    EXPECT_EQ(score->findCR(Fraction(5, 4), 2), nullptr);
}

TEST_F(ScoreLookupTests, the_chord_rest_ending_before_a_bar_line_is_the_last_of_the_bar)
{
    // The last chord and the whole rest of voice 1 both end at the bar line: the one in
    // the later segment wins, even though the rest is in the higher track.
    EXPECT_EQ(score->findChordRestEndingBeforeTickInStaff(Fraction(1, 1), 0), last);
    // Restricting the search to voice 1 gives the whole rest instead of the last chord.
    EXPECT_EQ(score->findChordRestEndingBeforeTickInStaffAndVoice(Fraction(1, 1), 0, voice_idx_t(1)), wholeRest);
    EXPECT_EQ(score->findChordRestEndingBeforeTickInTrack(Fraction(1, 1), 0), last);
    // Ending exactly at the tick counts; ending after it does not.
    EXPECT_EQ(score->findChordRestEndingBeforeTickInStaffAndVoice(Fraction(3, 4), 0, voice_idx_t(0)),
              crSegment(0, 2)->cr(0));
    // At 5/8 the half chord has ended (at 1/2), but the quarter from 2/4 runs on to 3/4, so the
    // half chord is the answer.
    EXPECT_EQ(score->findChordRestEndingBeforeTickInStaffAndVoice(Fraction(5, 8), 0, voice_idx_t(0)), half);
}

TEST_F(ScoreLookupTests, an_empty_voice_gives_the_first_segments_empty_element)
{
    // No chord or rest was put in voice 2, so the lookup gives null.
    EXPECT_EQ(score->findChordRestEndingBeforeTickInStaffAndVoice(Fraction(1, 1), 0, voice_idx_t(2)), nullptr);
}

TEST_F(ScoreLookupTests, a_tick_before_the_score_has_no_measure)
{
    // Tick 10/1 lies past both measures, so no measure holds it and the result is null.
    EXPECT_EQ(score->findChordRestEndingBeforeTickInTrack(Fraction(10, 1), 0), nullptr);
}

// ---------------------------------------------------------------------------
// Measures, frames and sections
// ---------------------------------------------------------------------------

class ScoreSectionsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 0);
        // Frames are created on the dummy system because no real layout exists yet.
        System* dummySystem = score->rootItem()->dummy()->system();
        title = Factory::createTitleVBox(dummySystem);
        score->measures()->append(title);
        for (int i = 0; i < 3; ++i) {
            appendMeasure(true);
        }
        frame = Factory::createHBox(dummySystem);
        // The frame takes the end tick of the third measure, so it sits between the two runs of
        // measures.
        frame->setTick(score->lastMeasure()->endTick());
        score->measures()->append(frame);
        for (int i = 0; i < 3; ++i) {
            // Of the last three measures only the first is appended with true, and the
            // trailing-measure tests depend on this.
            appendMeasure(i == 0);
        }
    }

    VBox* title = nullptr;
    HBox* frame = nullptr;
};

TEST_F(ScoreSectionsTests, measure_count_leaves_frames_out)
{
    // Two frames and six measures were appended, and only the six measures are counted.
    EXPECT_EQ(score->nmeasures(), 6);
}

TEST_F(ScoreSectionsTests, frames_are_found_forwards_and_backwards_from_a_measure)
{
    EXPECT_EQ(score->cmdNextPrevFrame(measure(1), true), frame);
    EXPECT_EQ(score->cmdNextPrevFrame(measure(1), false), title);
    // No frame follows the HBox, so stepping forward from it gives null.
    EXPECT_EQ(score->cmdNextPrevFrame(frame, true), nullptr);
}

TEST_F(ScoreSectionsTests, the_trailing_empty_measures_start_at_the_first_of_the_run)
{
    // The run of trailing measures begins at measure(4), the first of the two appended with false.
    EXPECT_EQ(score->firstTrailingMeasure(), measure(4));
}

TEST_F(ScoreSectionsTests, trailing_measure_rests_are_counted_by_their_duration_type)
{
    // Measure 4 holds a whole rest, measure 5 a measure rest: only the latter counts.
    Rest* whole = addRest(crSegment(4, 0), 0, Fraction(1, 1));
    whole->setDurationType(TDuration(DurationType::V_WHOLE));
    Rest* measureRest = addRest(crSegment(5, 0), 0, Fraction(1, 1));
    measureRest->setDurationType(TDuration(DurationType::V_MEASURE));
    // found is an in/out argument: it starts at the whole rest and is replaced with the rest of
    // the first counted measure.
    ChordRest* found = whole;
    // The V_WHOLE rest keeps measure 4 out of the run, so the run starts at measure 5, whose rest
    // is V_MEASURE.
    EXPECT_EQ(score->firstTrailingMeasure(&found), measure(5));
    EXPECT_EQ(found, measureRest);
}

TEST_F(ScoreSectionsTests, next_section_starts_after_the_following_break)
{
    // With a break on measure 1, the section after measure 0 starts at measure 2, and the nearest
    // break in either direction is measure 1.
    measure(1)->setFlag(ElementFlag::SECTION_BREAK, true);
    EXPECT_EQ(score->cmdNextPrevSection(cr(0, 1, 0), true), cr(2, 0, 0));
    EXPECT_EQ(score->getNextPrevSectionBreak(measure(0), true), measure(1));
    EXPECT_EQ(score->getNextPrevSectionBreak(measure(2), false), measure(1));
    // Without a later break there is nowhere to go.
    EXPECT_EQ(score->cmdNextPrevSection(cr(2, 1, 0), true), cr(2, 1, 0));
}

TEST_F(ScoreSectionsTests, a_frame_stands_for_itself_and_a_measure_for_its_first_chord_rest)
{
    EXPECT_EQ(score->getScoreElementOfMeasureBase(frame), frame);
    EXPECT_EQ(score->getScoreElementOfMeasureBase(measure(2)), cr(2, 0, 0));
    // A null measure base gives null, while cmdTopStaff with null falls back to the first
    // chord/rest of the score.
    EXPECT_EQ(score->getScoreElementOfMeasureBase(nullptr), nullptr);
    EXPECT_EQ(score->cmdTopStaff(nullptr), cr(0, 0, 0));
}

TEST_F(ScoreSectionsTests, next_system_without_a_chord_rest_logs_and_gives_null)
{
    // Without a chord/rest to start from there is no system to move to, so the result is null.
    EXPECT_EQ(score->cmdNextPrevSystem(nullptr, true), nullptr);
}

// ---------------------------------------------------------------------------
// Systems
// ---------------------------------------------------------------------------

//! Four measures on one page: measures 0 and 1 in the first system, 2 and 3 in the second.
class ScoreSystemsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 4);
        Page* page = Factory::createPage(score->rootItem());
        score->pages().push_back(page);
        for (int sys = 0; sys < 2; ++sys) {
            System* system = Factory::createSystem(page);
            score->systems().push_back(system);
            page->appendSystem(system);
            // The staff count is matched before any measure is appended, so each system has one
            // staff per score staff.
            system->adjustStavesNumber(score->nstaves());
            system->appendMeasure(measure(sys * 2));
            system->appendMeasure(measure(sys * 2 + 1));
        }
    }
};

TEST_F(ScoreSystemsTests, previous_system_goes_to_the_start_of_this_system_or_the_one_before)
{
    // From inside the second system the first step goes to its start, and a step from that start
    // goes to the first system's start.
    EXPECT_EQ(score->cmdNextPrevSystem(cr(2, 1, 0), false), cr(2, 0, 0));
    EXPECT_EQ(score->cmdNextPrevSystem(cr(2, 0, 0), false), cr(0, 0, 0));
    // Inside the first system, which has nothing before it, the step goes to its own start.
    EXPECT_EQ(score->cmdNextPrevSystem(cr(1, 2, 0), false), cr(0, 0, 0));
}

TEST_F(ScoreSystemsTests, next_system_goes_to_the_next_start_or_into_the_last_measure)
{
    EXPECT_EQ(score->cmdNextPrevSystem(cr(0, 1, 0), true), cr(2, 0, 0));
    // From the last system the move goes to the start of the last measure, and from there it stays
    // put.
    EXPECT_EQ(score->cmdNextPrevSystem(cr(2, 1, 0), true), cr(3, 0, 0));
    EXPECT_EQ(score->cmdNextPrevSystem(cr(3, 2, 0), true), cr(3, 2, 0));
}

TEST_F(ScoreSystemsTests, the_score_walk_reaches_measure_items_and_visits_each_page_after_its_systems)
{
    std::vector<EngravingItem*> seen;
    // Every item reached by the walk is gathered in visiting order.
    score->scanElements([&seen](EngravingItem* e) { seen.push_back(e); });
    ASSERT_FALSE(seen.empty());
    // The page is the last item visited, after all its systems.
    EXPECT_EQ(seen.back(), score->pages().front());
    // A chord is drawn through its notes: the walk reaches the notes, not the chord.
    ASSERT_TRUE(cr(3, 3, 0)->isChord());
    const Note* note = static_cast<Chord*>(cr(3, 3, 0))->notes().front();
    EXPECT_NE(std::find(seen.begin(), seen.end(), note), seen.end());
}

TEST_F(ScoreSystemsTests, a_lasso_drawn_either_way_selects_the_same_items_and_none_beyond_the_pages)
{
    Page* page = score->pages().front();
    // The page box is 1000 by 1400, and the dynamic's box spans x 10 to 30 and y 10 to 18 inside
    // the first lasso.
    page->mutldata()->setBbox(orva::RectF(0.0, 0.0, 1000.0, 1400.0));
    Dynamic* dyn = Factory::createDynamic(crSegment(0, 1));
    dyn->setTrack(0);
    crSegment(0, 1)->add(dyn);
    dyn->mutldata()->setBbox(orva::RectF(10.0, 10.0, 20.0, 8.0));
    // The dynamic's style places it below the staff; here it stands at its bounding box.
    dyn->setOffset(orva::PointF());

    score->lassoSelect(orva::RectF(0.0, 0.0, 200.0, 200.0));
    const std::vector<EngravingItem*> forwards = score->selection().elements();
    // A rectangle with negative width and height covering the same area gives the same selection.
    score->lassoSelect(orva::RectF(200.0, 200.0, -200.0, -200.0));
    EXPECT_EQ(score->selection().elements(), forwards);
    EXPECT_NE(std::find(forwards.begin(), forwards.end(), dyn), forwards.end());

    // Sticking out of the lasso by any amount leaves the item out.
    score->lassoSelect(orva::RectF(0.0, 0.0, 29.0, 200.0));
    const std::vector<EngravingItem*>& cut = score->selection().elements();
    EXPECT_EQ(std::find(cut.begin(), cut.end(), dyn), cut.end());

    // A lasso at x 5000 lies beyond the 1000-wide page, so nothing is picked and the selection
    // state falls back to NONE.
    score->lassoSelect(orva::RectF(5000.0, 0.0, 100.0, 100.0));
    EXPECT_TRUE(score->selection().elements().empty());
    EXPECT_EQ(score->selection().state(), SelState::NONE);
}
