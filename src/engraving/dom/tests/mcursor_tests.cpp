// Building a score by program with the cursor.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/mcursor.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/sig.h"
#include "engraving/dom/timesig.h"
#include "engraving/rendering/score/tests/engravingconfiguration_testsupport.h"
#include "global/modularity/ioc.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

// With 4/4 set, addChord makes a measure when none exists and advances the tick by each duration:
// a quarter gives 1/4, an eighth makes it 1/4 + 1/8 = 3/8, and another eighth makes it 1/2.
TEST(MCursorTests, chords_create_measures_and_advance_the_position)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    c.setTimeSignature(Fraction(4, 4));

    Chord* first = c.addChord(60, TDuration(DurationType::V_QUARTER));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(score->firstMeasure(), nullptr);
    EXPECT_EQ(score->firstMeasure()->ticks(), Fraction(4, 4));
    EXPECT_EQ(c.tick(), Fraction(1, 4));
    c.addChord(62, TDuration(DurationType::V_EIGHTH));
    EXPECT_EQ(c.tick(), Fraction(3, 8));
    c.addChord(64, TDuration(DurationType::V_EIGHTH));
    EXPECT_EQ(c.tick(), Fraction(1, 2));

    // Back to the start: the note joins the existing chord.
    c.move(0, Fraction(0, 1));
    // A chord already sits on the track at tick 0, so addChord returns that chord with a second
    // note added rather than making a new chord.
    Chord* again = c.addChord(67, TDuration(DurationType::V_QUARTER));
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->notes().size(), 2u);

    // A chord at the end of the score makes the second measure.
    c.move(0, Fraction(1, 1));
    // Tick 1/1 lies past the first 4/4 measure, so the cursor appends a second measure that starts
    // at 1/1.
    c.addChord(60, TDuration(DurationType::V_QUARTER));
    ASSERT_NE(score->lastMeasure(), score->firstMeasure());
    EXPECT_EQ(score->lastMeasure()->tick(), Fraction(1, 1));
}

// In a score of three staves the time signature goes onto the first track of each staff (0, 4 and
// 8), and the sigmap at tick 0 gets 3/4.
TEST(MCursorTests, time_signatures_go_on_every_staff_and_into_the_map)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(3);
    MCursor c(score.get());
    c.setTimeSignature(Fraction(3, 4));
    TimeSig* ts = c.addTimeSig(Fraction(3, 4));
    ASSERT_NE(ts, nullptr);
    // The pointer returned is the one made last, on track 8 of the third staff.
    EXPECT_EQ(ts->track(), 8u);
    const Segment* s = score->firstMeasure()->first(SegmentType::TimeSig);
    ASSERT_NE(s, nullptr);
    for (track_idx_t t : { 0u, 4u, 8u }) {
        EXPECT_NE(s->element(t), nullptr);
    }
    EXPECT_EQ(score->sigmap()->timesig(0).timesig(), TimeSigFrac(3, 4));
}

// No time signature is set here, so the cursor has no measure length. Two calls to createMeasures
// at tick 2/1 still leave a single measure.
TEST(MCursorTests, a_time_signature_without_length_makes_one_measure_only)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    c.move(0, Fraction(2, 1));
    c.createMeasures();
    c.createMeasures();
    ASSERT_NE(score->firstMeasure(), nullptr);
    EXPECT_EQ(score->firstMeasure(), score->lastMeasure());
}

TEST(MCursorTests, unknown_instrument_leaves_the_score_as_it_was)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    // The recorder is made before addPart so that the assertion message about the unknown id is
    // captured. The part and staff counts stay at one.
    tes::engraving::testing::DebugLogRecorder log;
    c.addPart(u"no-such-instrument");
    EXPECT_EQ(score->parts().size(), 1u);
    EXPECT_EQ(score->nstaves(), 1u);
    EXPECT_TRUE(log.contains("ASSERT FAILED"));
}

TEST(MCursorTests, entered_notes_are_spelled_from_their_pitch)
{
    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    c.setTimeSignature(Fraction(4, 4));
    struct Case {
        int pitch;
        int tpc;
    };
    // C, D, F sharp and B flat in C major, the nearest spelling.
    for (const Case& k : { Case { 60, 14 }, Case { 62, 16 }, Case { 66, 20 }, Case { 70, 12 } }) {
        // Each chord starts where the previous one ended, so the four pitches fill one 4/4
        // measure. Both tpc1 and tpc2 are checked because the note is spelled with the same value
        // for each.
        Chord* ch = c.addChord(k.pitch, TDuration(DurationType::V_QUARTER));
        ASSERT_NE(ch, nullptr);
        const Note* n = ch->notes().back();
        EXPECT_EQ(n->tpc1(), k.tpc) << k.pitch;
        EXPECT_EQ(n->tpc2(), k.tpc) << k.pitch;
    }
}

TEST(MCursorTests, a_new_part_takes_its_staff_from_the_instrument)
{
    // Staff types are set up before the part is made; the new staff's staff type is checked to be
    // non-null below.
    StaffType::initStaffTypes(orva::Color::BLACK);
    // The templates are cleared before the load so that only the file's instrument is known, and
    // again right after addPart so that later tests do not see it.
    clearInstrumentTemplates();
    // The file lives in the test temp directory and defines one instrument with an F clef, a
    // bracket value of 1 and a bar line span of 1.
    const std::string path = ::testing::TempDir() + "mcursor_instruments.xml";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tessiva version=\"4.60\">\n"
                           "<InstrumentGroup id=\"g\"><instrument id=\"low\"><longName>Low</longName>"
                           "<clef>F</clef><bracket>1</bracket><barlineSpan>1</barlineSpan></instrument>"
                           "</InstrumentGroup>\n</tessiva>\n";
    ASSERT_TRUE(loadInstrumentTemplates(orva::String::fromUtf8(path.c_str())));

    std::unique_ptr<MasterScore> score = tests::makeTestScore(1);
    MCursor c(score.get());
    c.addPart(u"low");
    clearInstrumentTemplates();

    // addPart appends one part with one staff, which becomes staff index 1 after the existing
    // staff.
    ASSERT_EQ(score->parts().size(), 2u);
    ASSERT_EQ(score->nstaves(), 2u);
    const Staff* staff = score->staff(1);
    EXPECT_EQ(staff->part(), score->parts().back());
    EXPECT_EQ(score->parts().back()->staves().front(), staff);
    EXPECT_EQ(staff->defaultClefType().concertClef, ClefType::F);
    // The bracket value 1 from the file shows up as a brace on the staff's first bracket column.
    EXPECT_EQ(staff->bracketType(0), BracketType::BRACE);
    EXPECT_NE(staff->staffType(Fraction(0, 1)), nullptr);
    EXPECT_TRUE(staff->id().isValid());
}

// A configuration is registered under a fresh context, and the score that the cursor creates must
// carry that context and resolve that configuration.
TEST(MCursorTests, a_new_score_is_made_for_the_context_and_its_services)
{
    auto ctx = std::make_shared<ivra::modularity::Context>();
    ctx->id = 7391;
    auto* conf = new layouttests::TestEngravingConfiguration();
    ivra::modularity::ioc(ctx)->registerExport<IEngravingConfiguration>("engraving_tests", conf);

    // The cursor starts without a score. Moving it to track 4 and tick 1/4 before createScore
    // shows that createScore puts the position back to track 0 and tick 0.
    MCursor c;
    c.move(4, Fraction(1, 4));
    c.createScore(ctx, u"Cursor");
    // The test takes ownership of the score the cursor made, so it is deleted when the test ends.
    std::unique_ptr<MasterScore> score(c.score());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->iocContext(), ctx);
    EXPECT_EQ(score->configuration(), conf);
    EXPECT_EQ(c.track(), 0);
    EXPECT_EQ(c.tick(), Fraction(0, 1));
    // The context's registrations are removed so they do not carry into other tests.
    ivra::modularity::removeIoC(ctx);
}
