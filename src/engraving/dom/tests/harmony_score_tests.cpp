/*
 * Checks chord symbols placed in a built score: the fixture builds one staff of two measures and
 * attaches three Harmony items to chord-rest segments. The tests then ask how long each symbol
 * lasts until the next one, how marking one for re-realising spreads to the earlier ones, how a
 * figured bass is added from a selection, and whether rebuildFretBox flags each appended frame.
 * Tests share only the fixture's score and the three pointers, which SetUp fills again before each
 * test.
 */
#include <gtest/gtest.h>

#include "engraving/dom/fbox.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

// One staff, two 4/4 measures of quarter chords; chord symbols at m0 beat 0, m0 beat 2 and
// m1 beat 1.
class HarmonyInScore : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 2);
        h1 = addHarmony(0, 0);
        h2 = addHarmony(0, 2);
        h3 = addHarmony(1, 1);
    }

    // Creates the symbol on the segment at the given measure and beat, puts it on track 0 and adds
    // it to that segment, so it takes part in the score's lookups.
    Harmony* addHarmony(int m, int beat)
    {
        Segment* s = crSegment(m, beat);
        Harmony* h = Factory::createHarmony(s);
        h->setTrack(0);
        s->add(h);
        return h;
    }

    Harmony* h1 = nullptr;
    Harmony* h2 = nullptr;
    Harmony* h3 = nullptr;
};

TEST_F(HarmonyInScore, time_till_the_next_chord_symbol_follows_the_voice_and_the_measure_end)
{
    struct Row {
        const char* what;
        Harmony* h;
        int utick;
        bool stop;
        int ticks;
    };
    // Worked ticks: a quarter is 480, so h2 at beat 2 is utick 960 and h3 at measure 1 beat 1 is
    // 2400. h2 to h3 is 1440. If h2 stops at the measure end (1920), it gets 960. h3 runs to the
    // score end at 3840, which is again 1440.
    const Row rows[] = {
        { "to the next in the measure", h1, 0, false, 960 },
        { "across the bar line", h2, 960, false, 1440 },
        { "stopped at the measure end", h2, 960, true, 960 },
        { "the last one runs to the end of the score", h3, 2400, false, 1440 },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.h->ticksTillNext(r.utick, r.stop).ticks(), r.ticks) << r.what;
    }
    // A chord symbol without a segment has no next one.
    Harmony* loose = Factory::createHarmony(crSegment(0, 1));
    // Clearing the parent leaves the symbol without a segment, and ticksTillNext then answers
    // minus one whole note.
    loose->setParent(nullptr);
    EXPECT_EQ(loose->ticksTillNext(0), Fraction(-1, 1));
    delete loose;
}

TEST_F(HarmonyInScore, a_changed_chord_symbol_marks_the_earlier_ones_for_realising_again)
{
    for (Harmony* h : { h1, h2, h3 }) {
        // Clears every flag first, so the checks below show only what the single
        // cascadeDirty(true) call set.
        h->realizedHarmony().cascadeDirty(false);
    }
    h3->realizedHarmony().cascadeDirty(true);
    EXPECT_TRUE(h3->realizedHarmony().dirty());
    EXPECT_TRUE(h2->realizedHarmony().dirty());
    EXPECT_TRUE(h1->realizedHarmony().dirty());

    // Marking the first one reaches nothing later.
    for (Harmony* h : { h1, h2, h3 }) {
        h->realizedHarmony().cascadeDirty(false);
    }
    h1->realizedHarmony().cascadeDirty(true);
    EXPECT_FALSE(h2->realizedHarmony().dirty());
    EXPECT_FALSE(h3->realizedHarmony().dirty());
}

TEST_F(HarmonyInScore, figured_bass_needs_a_selected_note_or_rest_and_is_made_once)
{
    Quenor::_error = TsError::TS_NO_ERROR;
    EXPECT_EQ(score->addFiguredBass(), nullptr);
    EXPECT_EQ(Quenor::_error, TsError::NO_NOTE_FIGUREDBASS_SELECTED);

    score->select(note(0, 1, 0), SelectType::SINGLE, 0);
    FiguredBass* fb = score->addFiguredBass();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->explicitParent(), crSegment(0, 1));
    EXPECT_EQ(score->selection().element(), fb);
    // With the figured bass selected, and again from the note: the same one.
    EXPECT_EQ(score->addFiguredBass(), fb);
    score->select(note(0, 1, 0), SelectType::SINGLE, 0);
    EXPECT_EQ(score->addFiguredBass(), fb);
    Quenor::_error = TsError::TS_NO_ERROR;
}

TEST_F(HarmonyInScore, every_fretboard_frame_is_rebuilt)
{
    // Both frames hang off the dummy root item's system and are appended after the measures. Their
    // flags are cleared so that only rebuildFretBox can set them.
    System* sys = score->rootItem()->dummy()->system();
    FBox* a = Factory::createFBox(sys);
    FBox* b = Factory::createFBox(sys);
    score->measures()->append(a);
    score->measures()->append(b);
    a->setNeedsRebuild(false);
    b->setNeedsRebuild(false);
    score->rebuildFretBox();
    EXPECT_TRUE(a->needsRebuild());
    EXPECT_TRUE(b->needsRebuild());
}
