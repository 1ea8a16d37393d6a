// Removing time from a piano score with a part: ranges within and across measures, a single
// chord, full-measure rests, refusals, the part score as the place of the command, undo; and the
// measure rewriting of a new time signature.

#include <gtest/gtest.h>

#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/select.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/timesig.h"
#include "engraving/editing/undo.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class TimeDeleteTests : public PianoPartsFixture
{
protected:
    //! Measure lengths in quarters and the chords of track 0 ("60@0" = pitch at tick in
    //! quarters), "R" for rests.
    static std::string layoutOf(const Score* s)
    {
        std::string out;
        for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
            out += "|" + std::to_string(m->ticks().ticks() / 480) + ":";
            for (const Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
                const EngravingItem* e = seg->element(0);
                if (!e) {
                    continue;
                }
                const ChordRest* c = static_cast<const ChordRest*>(e);
                out += (c->isChord() ? std::to_string(static_cast<const Chord*>(c)->notes().front()->pitch()) : "R")
                       + std::to_string(c->ticks().ticks() / 120) + ",";
            }
        }
        return out;
    }

    void selectRange(int m1, int b1, int m2, int b2)
    {
        score->selection().deselectAll();
        Segment* s1 = crSegment(m1, b1);
        Segment* s2 = m2 < 0 ? nullptr : crSegment(m2, b2);
        score->selection().setRange(s1, s2, 0, 2);
    }

    void timeDelete(Score* s)
    {
        score->startCmd();
        s->cmdTimeDelete();
        score->endCmd();
    }
};
}

// Chord lengths are in sixteenths, measure lengths in quarters.
TEST_F(TimeDeleteTests, ranges_shorten_cut_measures_and_remove_whole_ones)
{
    struct Case {
        int m1, b1, m2, b2;    // m2 < 0: to the end of the score
        std::string expected;
    };
    const Case cases[] = {
        // inside one measure: the rest of the measure moves back
        { 0, 1, 0, 3, "|2:604,654,|4:R4,R4,R4,R4,|4:R4,R4,R4,R4," },
        // middle of measure 1 to middle of measure 3: tail, whole measure, head
        { 0, 2, 2, 2, "|2:604,624,|2:R4,R4," },
        // ending at a bar line removes the measure whole
        { 1, 0, 2, 0, "|4:604,624,644,654,|4:R4,R4,R4,R4," },
        // to the end of the score
        { 1, 2, -1, 0, "|4:604,624,644,654,|2:R4,R4," },
    };
    for (const Case& c : cases) {
        buildPiano(3);
        const std::string before = layoutOf(score.get());
        selectRange(c.m1, c.b1, c.m2, c.b2);
        timeDelete(score.get());
        EXPECT_EQ(layoutOf(score.get()), c.expected) << c.expected;
        EXPECT_EQ(layoutOf(part), c.expected) << c.expected;
        EXPECT_TRUE(score->selection().isNone());
        undo();
        EXPECT_EQ(layoutOf(score.get()), before) << c.expected;
        EXPECT_EQ(layoutOf(part), before) << c.expected;
        redo();
        EXPECT_EQ(layoutOf(part), c.expected) << c.expected;
    }
}

// A single chord removes exactly its own time, also the last chord of a measure, which has no
// chord-rest segment at its end tick in its own measure.
TEST_F(TimeDeleteTests, a_single_chord_removes_its_own_time)
{
    for (int beat : { 1, 3 }) {
        buildPiano(3);
        score->select(note(0, beat, 0), SelectType::SINGLE, 0);
        timeDelete(score.get());
        const std::string expected = beat == 1 ? "|3:604,644,654,|4:R4,R4,R4,R4,|4:R4,R4,R4,R4,"
                                               : "|3:604,624,644,|4:R4,R4,R4,R4,|4:R4,R4,R4,R4,";
        EXPECT_EQ(layoutOf(score.get()), expected);
        EXPECT_EQ(layoutOf(part), expected);
    }
}

// Selected in the part score, the deletion is done on the master score at the same ticks.
TEST_F(TimeDeleteTests, deleting_in_the_part_acts_on_the_master)
{
    buildPiano(2);
    Measure* pm = part->firstMeasure();
    part->selection().setRange(pm->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)),
                               pm->findSegmentR(SegmentType::ChordRest, Fraction(2, 4)), 0, 1);
    timeDelete(part);
    EXPECT_EQ(layoutOf(score.get()), "|2:644,654,|4:R4,R4,R4,R4,");
    EXPECT_EQ(layoutOf(part), "|2:644,654,|4:R4,R4,R4,R4,");
}

// A full-measure rest whose head is deleted comes back shortened after the stretch; one whose
// tail is deleted keeps its place with a shorter duration.
TEST_F(TimeDeleteTests, full_measure_rests_are_shortened)
{
    for (bool head : { true, false }) {
        buildPiano(2);
        Measure* m = measure(1);
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            s->remove(s->element(0));
        }
        Rest* r = addRest(crSegment(1, 0), 0, Fraction(1, 1));
        r->setDurationType(TDuration(DurationType::V_MEASURE));
        selectRange(1, head ? 0 : 2, head ? 1 : -1, 2);
        timeDelete(score.get());
        EXPECT_EQ(layoutOf(score.get()), "|4:604,624,644,654,|2:R8,") << head;
        const ChordRest* left = measure(1)->first(SegmentType::ChordRest)->cr(0);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->durationType().type(), DurationType::V_MEASURE);
        EXPECT_EQ(left == r, !head);
    }
}

// A range that cuts a tuplet refuses with its error and changes nothing.
TEST_F(TimeDeleteTests, cutting_a_tuplet_refuses)
{
    buildPiano(2, false);
    score->startCmd();
    score->select(cr(1, 0, 0), SelectType::SINGLE, 0);
    score->addTuplet(cr(1, 0, 0), Fraction(3, 2), TupletNumberType::SHOW_NUMBER, TupletBracketType::AUTO_BRACKET);
    score->endCmd();
    ASSERT_NE(cr(1, 0, 0)->tuplet(), nullptr);
    const std::string before = layoutOf(score.get());
    Quenor::_error = TsError::TS_NO_ERROR;
    selectRange(1, 0, -1, 0);
    Segment* inside = cr(1, 0, 0)->segment()->next(SegmentType::ChordRest);
    score->selection().setRange(inside, nullptr, 0, 2);
    score->startCmd();
    score->cmdTimeDelete();
    EXPECT_EQ(Quenor::_error, TsError::CANNOT_REMOVE_TIME_TUPLET);
    score->endCmd();
    Quenor::_error = TsError::TS_NO_ERROR;
    EXPECT_EQ(layoutOf(score.get()), before);
}

// Note input reaching the end of the score: the input position lands on the last chord-rest.
TEST_F(TimeDeleteTests, note_input_lands_in_the_last_measure)
{
    buildPiano(2, false);
    InputState& is = score->inputState();
    is.setNoteEntryMode(true);
    is.setTrack(0);
    is.setSegment(crSegment(1, 2));
    selectRange(1, 2, -1, 0);
    timeDelete(score.get());
    ASSERT_NE(is.segment(), nullptr);
    EXPECT_EQ(is.segment()->measure(), measure(1));
    EXPECT_EQ(is.segment()->tick(), measure(1)->tick() + Fraction(1, 4));
}

// Three 4/4 measures rewritten as 3/4 keep their time in four measures; as 5/4 the music fills
// three measures whose last one ends in rests. The same signature again pushes nothing.
TEST_F(TimeDeleteTests, new_time_signature_rewrites_the_measures)
{
    struct Case {
        int num;
        std::string lengths;
    };
    const Case cases[] = { { 3, "3,3,3,3," }, { 5, "5,5,5," } };
    for (const Case& c : cases) {
        buildPiano(3, false);
        TimeSig* ts = Factory::createTimeSig(score->rootItem()->dummy()->segment());
        ts->setSig(Fraction(c.num, 4));
        score->startCmd();
        score->cmdAddTimeSig(score->firstMeasure(), 0, ts, false);
        score->endCmd();
        std::string lengths;
        Fraction total;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            lengths += std::to_string(m->ticks().ticks() / 480) + ",";
            total += m->ticks();
        }
        EXPECT_EQ(lengths, c.lengths);
        EXPECT_EQ(total, c.num == 3 ? Fraction(3, 1) : Fraction(15, 4));

        const size_t depth = score->undoStack()->size();
        TimeSig* same = Factory::createTimeSig(score->rootItem()->dummy()->segment());
        same->setSig(Fraction(c.num, 4));
        score->select(cr(0, 0, 0), SelectType::SINGLE, 0);
        score->startCmd();
        score->cmdAddTimeSig(score->firstMeasure(), 0, same, false);
        score->endCmd();
        EXPECT_EQ(score->undoStack()->size(), depth);
        EXPECT_TRUE(score->selection().isNone());
    }
}
