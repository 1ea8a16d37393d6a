// The neighbouring chord's top note on a note's staff, and the keyboard walk through the items of
// one column.

#include <gtest/gtest.h>

#include "engraving/dom/note.h"
#include "engraving/dom/tests/scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class SegmentWalkTests : public ScoreOpsFixture
{
};
}

// The walk crosses bar lines, finds a chord in another voice of the same staff and never leaves
// the staff.
TEST_F(SegmentWalkTests, next_and_previous_chord_notes_stay_on_the_staff_and_cross_bar_lines)
{
    build({ 2 }, 2);
    Note* last = note(0, 3, 0);
    Note* first = note(1, 0, 0);
    EXPECT_EQ(nextChordNote(last), first);
    EXPECT_EQ(prevChordNote(first), last);

    // Beat 2 of the second measure: voice 0 emptied, a chord in voice 2 instead.
    Segment* s = crSegment(1, 1);
    EngravingItem* old = s->element(0);
    s->remove(old);
    delete old;
    Chord* other = addChord(s, 2, Fraction(1, 4));
    EXPECT_EQ(nextChordNote(first), other->upNote());
    EXPECT_EQ(prevChordNote(note(1, 2, 0)), other->upNote());

    // The end and the start of the staff.
    EXPECT_EQ(nextChordNote(note(1, 3, 0)), nullptr);
    EXPECT_EQ(prevChordNote(note(0, 0, 0)), nullptr);
    // The second staff's notes are never answers for the first staff.
    EXPECT_EQ(nextChordNote(note(0, 3, 4)), note(1, 0, 4));
    EXPECT_EQ(nextChordNote(nullptr), nullptr);
}

// A three-note chord in voice 1 and a rest in voice 2: the walk goes from the top note down the
// chord to the rest, and back from the rest to the bottom note.
TEST_F(SegmentWalkTests, keyboard_walk_goes_down_the_chord_then_to_the_next_voice)
{
    build({ 1 }, 1);
    Segment* s = crSegment(0, 0);
    EngravingItem* old = s->element(0);
    s->remove(old);
    delete old;
    Chord* chord = Factory::createChord(s);
    chord->setTrack(0);
    chord->setTicks(Fraction(1, 4));
    for (int pitch : { 67, 60, 64 }) {
        Note* n = Factory::createNote(chord);
        n->setTrack(0);
        n->setPitch(pitch);
        chord->add(n);
    }
    s->add(chord);
    Rest* rest = addRest(s, 1, Fraction(1, 4));
    ASSERT_EQ(chord->notes().size(), 3u);
    Note* bottom = chord->notes()[0];
    Note* middle = chord->notes()[1];
    Note* top = chord->notes()[2];
    ASSERT_EQ(top->pitch(), 67);

    const std::vector<EngravingItem*> forward = { top, middle, bottom, rest };
    for (size_t i = 0; i + 1 < forward.size(); ++i) {
        SCOPED_TRACE(i);
        score->select(forward[i]);
        EXPECT_EQ(s->nextElement(0), forward[i + 1]);
    }
    score->select(rest);
    EXPECT_EQ(s->prevElement(0), bottom);
}
