// Moving the selection to another voice.

#include <gtest/gtest.h>

#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class ScoreVoicesTests : public ScoreOpsFixture
{
protected:
    // Runs the given call between startCmd and endCmd, so it forms one command.
    template<typename F>
    void act(F&& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    // Makes the note the only selected item, then moves the selection to the given voice within
    // one command.
    void moveToVoice(Note* n, voice_idx_t voice)
    {
        score->select(n, SelectType::SINGLE, 0);
        act([&] { score->changeSelectedElementsVoice(voice); });
    }

    // Places the rest at a measure-relative tick of measure 0 and sets both its duration type and
    // its ticks to that type's length.
    Rest* addRestAt(const Fraction& rtick, track_idx_t track, DurationType type)
    {
        Rest* r = addRest(measure(0)->getSegmentR(SegmentType::ChordRest, rtick), track, TDuration(type).fraction());
        r->setDurationType(type);
        r->setTicks(TDuration(type).fraction());
        return r;
    }

    //! Three eighth rests in the time of two, from the measure-relative tick on.
    void addTripletOfEighthRests(const Fraction& rtick, track_idx_t track)
    {
        Measure* m = measure(0);
        Tuplet* t = Factory::createTuplet(m);
        t->setParent(m);
        t->setTrack(track);
        t->setTick(m->tick() + rtick);
        // A ratio of 3/2 with an eighth base fills a quarter. The rests start 1/12 apart, for
        // example at 3/4, 5/6 and 11/12 when rtick is 3/4.
        t->setRatio(Fraction(3, 2));
        t->setBaseLen(TDuration(DurationType::V_EIGHTH));
        t->setTicks(Fraction(1, 4));
        for (int i = 0; i < 3; ++i) {
            Rest* r = addRestAt(rtick + Fraction(i, 12), track, DurationType::V_EIGHTH);
            r->setTuplet(t);
            t->add(r);
        }
    }
};

// Nothing moves in either case. In one the note is already in target voice 0; in the other the
// half chord of voice 1, starting at beat 0, covers beat 1. A full layout is still expected to be
// requested.
TEST_F(ScoreVoicesTests, voice_change_leaves_unmovable_items_alone_and_still_schedules_a_full_layout)
{
    // A note already in the target voice, and one that a longer chord of the target voice
    // overlaps from before.
    struct Case {
        const char* name;
        int beat;
        voice_idx_t voice;
    };
    const Case cases[] = { { "same voice", 0, 0 }, { "overlapped from before", 1, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 1 }, 1);
        Chord* half = addChord(crSegment(0, 0), 1, Fraction(1, 2));
        Note* n = note(0, c.beat, 0);
        score->select(n, SelectType::SINGLE, 0);
        score->startCmd();
        score->changeSelectedElementsVoice(c.voice);
        // The request is read before the command's end consumes it in a layout.
        EXPECT_TRUE(score->layoutAllRequested());
        score->endCmd();

        // The note keeps its chord and track, and voice 1 still holds only the half chord, with
        // nothing new at beat 1.
        EXPECT_EQ(cr(0, c.beat, 0), n->chord());
        EXPECT_EQ(n->track(), 0u);
        EXPECT_EQ(cr(0, 0, 1), half);
        EXPECT_EQ(cr(0, 1, 1), nullptr);
    }
}

// The extra pitch-64 note of the upper quarter chord must move into the voice-1 quarter chord at
// the same segment, leaving the upper chord with its own note.
TEST_F(ScoreVoicesTests, a_note_joins_a_chord_of_the_same_length_in_the_target_voice)
{
    build({ 1 }, 1);
    Chord* upper = static_cast<Chord*>(cr(0, 0, 0));
    Note* extra = Factory::createNote(upper);
    extra->setTrack(0);
    extra->setPitch(64);
    upper->add(extra);
    Chord* lower = addChord(crSegment(0, 0), 1, Fraction(1, 4));
    lower->notes().front()->setPitch(55);

    moveToVoice(extra, 1);
    ASSERT_EQ(cr(0, 0, 1), lower);
    ASSERT_EQ(lower->notes().size(), 2u);
    EXPECT_EQ(upper->notes().size(), 1u);
    bool found = false;
    for (const Note* n : lower->notes()) {
        found = found || n->pitch() == 64;
    }
    EXPECT_TRUE(found);
    // The moved note is what is selected afterwards.
    ASSERT_EQ(score->selection().elements().size(), 1u);
    EXPECT_EQ(static_cast<Note*>(score->selection().elements().front())->chord(), lower);
}

// Moving a chord's only note must turn the voice-1 quarter rest at beat 1 into a chord with that
// pitch. A quarter rest must be left in voice 0.
TEST_F(ScoreVoicesTests, the_only_note_of_a_chord_replaces_a_rest_and_leaves_a_rest_behind)
{
    build({ 1 }, 1);
    Note* n = note(0, 1, 0);
    const int pitch = n->pitch();
    addRest(crSegment(0, 1), 1, Fraction(1, 4))->setDurationType(DurationType::V_QUARTER);

    moveToVoice(n, 1);
    ChordRest* moved = cr(0, 1, 1);
    ASSERT_TRUE(moved && moved->isChord());
    EXPECT_EQ(moved->ticks(), Fraction(1, 4));
    EXPECT_EQ(static_cast<Chord*>(moved)->notes().front()->pitch(), pitch);
    ChordRest* left = cr(0, 1, 0);
    ASSERT_TRUE(left && left->isRest());
    EXPECT_EQ(left->ticks(), Fraction(1, 4));
}

TEST_F(ScoreVoicesTests, a_tied_note_keeps_both_ties_after_moving)
{
    build({ 1 }, 1);
    Note* a = note(0, 0, 0);
    Note* b = note(0, 1, 0);
    Note* c = note(0, 2, 0);
    for (Note* n : { a, b, c }) {
        n->setPitch(60);
    }
    // Links the tie at both ends, on the start note's track, and registers it with the score.
    auto tie = [&](Note* from, Note* to) {
        Tie* t = Factory::createTie(from);
        t->setStartNote(from);
        t->setEndNote(to);
        t->setTrack(from->track());
        from->setTieFor(t);
        to->setTieBack(t);
        score->addElement(t);
        return t;
    };
    Tie* in = tie(a, b);
    Tie* out = tie(b, c);
    // b's chord gets a second note so that it stays a chord, and voice 1 holds a chord to join.
    Note* other = Factory::createNote(b->chord());
    other->setTrack(0);
    other->setPitch(67);
    b->chord()->add(other);
    Chord* target = addChord(crSegment(0, 1), 1, Fraction(1, 4));
    target->notes().front()->setPitch(48);

    moveToVoice(b, 1);
    Note* moved = nullptr;
    for (Note* n : target->notes()) {
        if (n->pitch() == 60) {
            moved = n;
        }
    }
    ASSERT_TRUE(moved);
    // After the move, the incoming tie must end on the moved note and the outgoing tie must start
    // from it.
    EXPECT_EQ(in->startNote(), a);
    EXPECT_EQ(in->endNote(), moved);
    EXPECT_EQ(out->startNote(), moved);
    EXPECT_EQ(out->endNote(), c);
}

// A tuplet of the target voice stops a note only where it shares the note's time: across the
// note's start or end, or within it; one elsewhere in the measure leaves the room free.
TEST_F(ScoreVoicesTests, a_tuplet_of_the_target_voice_stops_a_note_only_where_it_meets_its_time)
{
    struct Case {
        const char* name;
        Fraction tupletAt; // in the measure
        bool moves;
    };
    // The note spans 0 to 1/4. A triplet from 3/4 to 1 misses it, so the note moves. A triplet
    // from 1/8 to 3/8 crosses the note's end, so it stays.
    const Case cases[] = {
        { "after the note", Fraction(3, 4), true },
        { "across the note's end", Fraction(1, 8), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 1 }, 1);
        // Voice 2: rests around the triplet fill the bar.
        if (c.tupletAt == Fraction(3, 4)) {
            // Half and quarter rests cover 0 to 3/4, ahead of the triplet.
            addRestAt(Fraction(0, 1), 1, DurationType::V_HALF);
            addRestAt(Fraction(1, 2), 1, DurationType::V_QUARTER);
        } else {
            // Eighth rests at 0 and 3/8 and a half rest at 1/2 surround the triplet at 1/8.
            addRestAt(Fraction(0, 1), 1, DurationType::V_EIGHTH);
            addRestAt(Fraction(3, 8), 1, DurationType::V_EIGHTH);
            addRestAt(Fraction(1, 2), 1, DurationType::V_HALF);
        }
        addTripletOfEighthRests(c.tupletAt, 1);
        score->setUpTempoMap();

        Note* n = note(0, 0, 0);
        const int pitch = n->pitch();
        moveToVoice(n, 1);
        ChordRest* target = cr(0, 0, 1);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->isChord(), c.moves);
        if (c.moves) {
            EXPECT_EQ(static_cast<Chord*>(target)->notes().front()->pitch(), pitch);
            EXPECT_EQ(target->ticks(), Fraction(1, 4));
            EXPECT_TRUE(cr(0, 0, 0)->isRest());
        } else {
            // The note remains in its voice-0 chord.
            EXPECT_EQ(n->chord(), cr(0, 0, 0));
        }
    }
}
}
