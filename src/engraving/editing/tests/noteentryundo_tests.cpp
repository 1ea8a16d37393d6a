// Undo of note entry: the rests a note replaced come back, in their places, and redo writes the
// note again.

#include <gtest/gtest.h>

#include "engraving/dom/tests/scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Fixture that adds one reader of the first measure, so each case can compare the whole of track 0
// before and after entry, undo and redo.
class NoteEntryUndoTests : public ScoreOpsFixture
{
protected:
    //! The chord-rests of track 0 in the first measure: (measure-relative tick, is-rest) in order.
    std::vector<std::pair<int, bool> > track0() const
    {
        std::vector<std::pair<int, bool> > out;
        // Only chord-rest segments are walked, and those with nothing on track 0 are skipped, so
        // the list holds one pair per chord-rest of track 0.
        for (Segment* s = measure(0)->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (ChordRest* c = s->cr(0)) {
                out.emplace_back(s->rtick().ticks(), c->isRest());
            }
        }
        return out;
    }
};
}

TEST_F(NoteEntryUndoTests, undoing_a_note_brings_back_the_rests_it_replaced)
{
    struct Case {
        const char* name;
        bool measureRest;   // one measure rest, else four quarter rests
        Fraction len;
    };
    // One case replaces part of a single measure rest, the other covers two of four quarter rests.
    const Case cases[] = {
        { "quarter on a measure rest", true, Fraction(1, 4) },
        { "half over two quarter rests", false, Fraction(1, 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its score again before appending the measure it edits.
        build({ 1 }, 0);
        Measure* m = appendMeasure(false);
        std::vector<Rest*> rests;
        if (c.measureRest) {
            // The measure rest gets the whole measure, 1/1, as length and a measure duration type.
            Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(1, 1));
            r->setDurationType(TDuration(DurationType::V_MEASURE));
            rests.push_back(r);
        } else {
            for (int beat = 0; beat < 4; ++beat) {
                Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 0, Fraction(1, 4));
                r->setDurationType(TDuration(DurationType::V_QUARTER));
                rests.push_back(r);
            }
        }
        score->setUpTempoMap();
        // For the measure rest case this is one entry, (0, rest); for the quarters case it is four
        // rests at quarter steps.
        const std::vector<std::pair<int, bool> > before = track0();

        // Bracketing the entry as one command lets a single undo step reverse all of it.
        score->startCmd();
        score->setNoteRest(m->first(SegmentType::ChordRest), 0, NoteVal(60), c.len);
        score->endCmd();
        const std::vector<std::pair<int, bool> > after = track0();
        ASSERT_FALSE(after.empty());
        EXPECT_FALSE(after.front().second) << "the note is written";

        score->undoRedo(true, nullptr);
        EXPECT_EQ(track0(), before);
        // Pointers are compared, so the very Rest objects captured before entry must sit again in
        // their segments on track 0, not equal new rests.
        for (Rest* r : rests) {
            ASSERT_TRUE(r->segment());
            EXPECT_EQ(r->segment()->cr(0), r) << "the replaced rest itself is back";
        }

        // Redo must give exactly the state that entry first produced.
        score->undoRedo(false, nullptr);
        EXPECT_EQ(track0(), after);
    }
}
