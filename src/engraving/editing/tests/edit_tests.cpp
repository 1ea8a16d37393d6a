/*
 * Tests score edit operations: inserting or deleting time against one spanner, spelling a note
 * value with the armed accidental, finding the chord or rest at a tick, and setting a start repeat
 * on an end bar line. Each case builds a fresh one-staff score with makeTestScore and
 * appendTestMeasures. Where the edit is undoable, it runs between startCmd and endCmd, and one
 * undo is checked to restore the earlier state.
 */
#include <gtest/gtest.h>

// An earlier test source of the same unity batch defines one-letter note macros.
#undef E
#undef Q

#include "engraving/dom/factory.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/dom/accidental.h"
#include "engraving/editing/edit.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// Durations in quarters as fractions of a whole note, so q(1) is 1/4 and q(4) is 4/4.
Fraction q(int quarters)
{
    return Fraction(quarters, 4);
}
}

// Time inserted (positive) or deleted (negative) at a tick, against one spanner of the
// score: where it starts and how long it is afterwards; a removed spanner reads -1.
TEST(EditOperationsTests, inserting_and_deleting_time_moves_grows_shortens_or_removes_spanners)
{
    // at is where time is inserted or deleted and delta its signed length; expStart and expLen
    // describe the spanner after the edit.
    struct Case {
        const char* name;
        bool volta;
        Fraction start, len;
        Fraction at, delta;
        Fraction expStart, expLen;
    };
    // Stands in for both tick and length once the spanner has left the spanner map, so a removed
    // spanner compares as -1 in both checks.
    const Fraction gone(-1, 1);
    const std::vector<Case> cases {
        { "volta at the insertion point grows", true, q(4), q(4), q(4), q(1), q(4), q(5) },
        { "hairpin at the insertion point moves", false, q(4), q(4), q(4), q(1), q(5), q(4) },
        { "insertion inside grows", false, q(0), q(8), q(2), q(1), q(0), q(9) },
        { "insertion after the end leaves it", false, q(0), q(2), q(4), q(1), q(0), q(2) },
        { "deletion before moves it left", false, q(8), q(2), q(0), -q(4), q(4), q(2) },
        { "deletion holding it removes it", false, q(2), q(2), q(0), -q(8), gone, gone },
        { "deletion inside shortens", false, q(0), q(16), q(4), -q(4), q(0), q(12) },
        { "deletion over its end ends it at the stretch", false, q(0), q(8), q(4), -q(8), q(0), q(4) },
        { "deletion over its start starts it at the stretch", false, q(4), q(8), q(2), -q(4), q(2), q(6) },
        { "zero length does nothing", false, q(4), q(4), q(0), Fraction(0, 1), q(4), q(4) },
        { "deletion from the start past its start clamps it to zero", false, q(2), q(8), q(0), -q(4), q(0), q(6) },
    };
    for (const Case& c : cases) {
        // A new score for each case keeps the spanners of earlier cases out of the map.
        auto score = makeTestScore(1);
        appendTestMeasures(score.get(), 8);
        Spanner* sp = c.volta ? static_cast<Spanner*>(Factory::createVolta(score->rootItem()->dummy()))
                      : static_cast<Spanner*>(Factory::createHairpin(score->rootItem()->dummy()));
        sp->setTrack(0);
        sp->setTick(c.start);
        sp->setTicks(c.len);
        score->addSpanner(sp, false);

        // The insertion has to run inside a command so that it is recorded and one undo can revert
        // it.
        score->startCmd();
        score->undoInsertTime(c.at, c.delta);
        // Removal is seen only through the map, because sp itself is still readable and undo puts
        // this same object back.
        const bool present = score->spannerMap().contains(sp);
        EXPECT_EQ(present ? sp->tick() : gone, c.expStart) << c.name;
        EXPECT_EQ(present ? sp->ticks() : gone, c.expLen) << c.name;
        // One undo puts the spanner back where it was.
        score->endCmd();
        score->undoStack()->undo(nullptr);
        EXPECT_TRUE(score->spannerMap().contains(sp)) << c.name;
        EXPECT_EQ(sp->tick(), c.start) << c.name;
        EXPECT_EQ(sp->ticks(), c.len) << c.name;
    }
}

TEST(EditOperationsTests, note_value_spells_the_armed_accidental_for_the_staff)
{
    auto score = makeTestScore(1);
    appendTestMeasures(score.get(), 1);
    struct Case {
        AccidentalType acc;
        int pitch;
        int expPitch, expTpc1, expTpc2;
    };
    const std::vector<Case> cases {
        { AccidentalType::SHARP, 60, 60, 14, 14 },
        { AccidentalType::SHARP, 61, 61, 21, 21 },
        { AccidentalType::FLAT, 61, 61, 9, 9 },
        { AccidentalType::NONE, 61, 61, TPC_INVALID, TPC_INVALID },
    };
    for (const Case& c : cases) {
        // The armed accidental is read by noteVal. In these cases the pitch stays as given and
        // only the spellings change, and NONE leaves both spellings invalid.
        score->inputState().setAccidentalType(c.acc);
        const NoteVal nv = score->noteVal(c.pitch, 0, false);
        EXPECT_EQ(nv.pitch, c.expPitch);
        EXPECT_EQ(nv.tpc1, c.expTpc1) << c.pitch;
        EXPECT_EQ(nv.tpc2, c.expTpc2) << c.pitch;
    }
    // A staff that does not exist gives the bare pitch.
    const NoteVal none = score->noteVal(64, 9, false);
    // Staff 9 does not exist in this one-staff score.
    EXPECT_EQ(none.pitch, 64);
    EXPECT_EQ(none.tpc1, TPC_INVALID);
}

TEST(EditOperationsTests, search_note_finds_the_chord_or_rest_in_force_at_a_tick)
{
    auto score = makeTestScore(1);
    Measure* m = appendTestMeasures(score.get(), 1).front();
    m->createStaves(0);
    // Track 0: a half rest from beat 2, then a quarter rest on beat 4; track 1 stays empty.
    auto rest = [&](const Fraction& rtick, const Fraction& len) {
        // The tick is relative to the measure, so 1/4 is the second beat.
        Segment* s = m->getSegmentR(SegmentType::ChordRest, rtick);
        Rest* r = Factory::createRest(s);
        r->setTrack(0);
        r->setTicks(len);
        // The duration type is set to match the ticks, so both describe the same length.
        r->setDurationType(TDuration(len));
        s->add(r);
        return r;
    };
    Rest* half = rest(Fraction(1, 4), Fraction(1, 2));
    Rest* quarter = rest(Fraction(3, 4), Fraction(1, 4));
    const struct {
        Fraction tick;
        track_idx_t track;
        ChordRest* expected;
    } cases[] = {
        { Fraction(1, 4), 0, half },      // exactly on it
        { Fraction(1, 2), 0, half },      // inside the half
        { Fraction(3, 4), 0, quarter },
        { Fraction(0, 1), 0, half },      // before the first: the first
        { Fraction(7, 8), 0, nullptr },   // nothing follows the last one: the walk runs out
        { Fraction(1, 2), 1, nullptr },   // an empty track
    };
    for (const auto& c : cases) {
        EXPECT_EQ(score->searchNote(c.tick, c.track), c.expected) << c.tick.toString() << " " << c.track;
    }
}

TEST(EditOperationsTests, start_repeat_on_an_end_bar_line_goes_to_the_next_measure)
{
    // With clearOpposite the end repeat of the fourth measure is dropped; without it, the end
    // repeat stays.
    for (const bool clearOpposite : { true, false }) {
        auto score = makeTestScore(1);
        std::vector<Measure*> ms = appendTestMeasures(score.get(), 5);
        for (Measure* m : ms) {
            m->createStaves(0);
        }
        Measure* m4 = ms[3];
        Measure* m5 = ms[4];
        m4->setRepeatEnd(true);
        // The end bar line segment sits at the measure's own length, that is, at its end.
        Segment* seg = m4->getSegmentR(SegmentType::EndBarLine, m4->ticks());
        BarLine* bl = Factory::createBarLine(seg);
        bl->setTrack(0);
        seg->add(bl);

        score->startCmd();
        // A start repeat belongs to the start of a measure, so setting it on the fourth measure's
        // end bar line marks the fifth measure.
        score->undoChangeBarLineType(bl, BarLineType::START_REPEAT, true, clearOpposite);
        score->endCmd();
        EXPECT_TRUE(m5->repeatStart());
        EXPECT_EQ(m4->repeatEnd(), !clearOpposite);
        // Undo restores both flags, whichever way clearOpposite was set.
        score->undoStack()->undo(nullptr);
        EXPECT_FALSE(m5->repeatStart());
        EXPECT_TRUE(m4->repeatEnd());
    }
}
