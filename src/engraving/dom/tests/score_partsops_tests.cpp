/*
 * Tests score-level operations on parts and staves, using small scores built by the shared
 * ScoreOpsFixture. The areas covered are brackets and bar-line spans, transposition of keys and
 * concert pitch, cloning and splitting staves, moving and removing parts, lyric extraction, staff
 * type changes, chord-symbol and selection transposition, hidden voices in part scores, appending
 * one score to another, and linked tablature. PartsOpsTests wraps each edit in act so that it
 * becomes one undoable command, and many tests then undo and redo that command. AppendScoreTests
 * adds helpers that build a second score and set it aside. Case tables run under SCOPED_TRACE, and
 * most tables rebuild the score inside the loop so each case starts from a fresh score.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engraving/dom/bracketitem.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tuplet.h"
#include "engraving/editing/editpart.h"
#include "engraving/editing/editstaff.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/style/style.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
// Adds command wrapping, undo and redo, and part-score helpers to the shared fixture. score is the
// fixture's MasterScore. It is replaced by each call to build, which lets a test set one score
// aside with std::move and then build another.
class PartsOpsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // Runs f between startCmd and endCmd, so everything f changes is recorded as a single command
    // that undo() and redo() step over as a whole. Setup done outside act is not wrapped in any
    // command.
    template<typename F>
    void act(F&& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    void undo() { score->undoStack()->undo(nullptr); }
    void redo() { score->undoStack()->redo(nullptr); }

    Staff* staff(size_t i) const { return score->staff(i); }

    // A part score of the given master parts, made as the notation layer makes it.
    Score* makePartScore(const std::vector<size_t>& partIdx)
    {
        // The excerpt is given master parts by index before initExcerpt builds its score from
        // them. addExcerpt then registers it with the master. at() throws if an index is past the
        // master's parts.
        Excerpt* ex = new Excerpt(score.get());
        for (size_t i : partIdx) {
            ex->parts().push_back(score->parts().at(i));
        }
        score->initExcerpt(ex);
        score->addExcerpt(ex);
        return ex->excerptScore();
    }

    // Puts a key signature at the start of m and also enters its event into the staff's key map at
    // the measure tick, so staff key queries see it at once. concert is the sounding key and
    // written is the shown one. track / kVoices picks the staff: with four tracks per staff, as
    // these tests count them, track 4 lands on staff 1.
    KeySig* addKeySig(Measure* m, track_idx_t track, Key concert, Key written)
    {
        // getSegmentR returns the key-signature segment at relative tick 0, creating it when the
        // measure has none yet.
        Segment* seg = m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
        KeySig* ks = Factory::createKeySig(seg);
        ks->setTrack(track);
        ks->setKey(concert, written);
        ks->setParent(seg);
        seg->add(ks);
        score->staff(track / kVoices)->setKey(m->tick(), ks->keySigEvent());
        return ks;
    }
};
}

TEST_F(PartsOpsTests, bracket_commands_open_and_close_a_column_through_undo)
{
    build({ 3 }, 1);
    // Column 1 is used, so the test exercises a bracket column other than the first; the span of 3
    // covers all three staves of the part.
    act([&] { score->undoAddBracket(staff(0), 1, BracketType::SQUARE, 3); });
    EXPECT_EQ(staff(0)->bracketType(1), BracketType::SQUARE);
    EXPECT_EQ(staff(0)->bracketSpan(1), 3u);
    undo();
    EXPECT_EQ(staff(0)->bracketType(1), BracketType::NO_BRACKET);
    redo();
    EXPECT_EQ(staff(0)->bracketType(1), BracketType::SQUARE);

    // Removing closes the column; undo gives type and span back.
    act([&] { score->undo(new RemoveBracket(staff(0), 1, BracketType::SQUARE, 3)); });
    EXPECT_EQ(staff(0)->bracketType(1), BracketType::NO_BRACKET);
    undo();
    EXPECT_EQ(staff(0)->bracketType(1), BracketType::SQUARE);
    EXPECT_EQ(staff(0)->bracketSpan(1), 3u);
}

TEST_F(PartsOpsTests, a_brace_widens_when_a_staff_goes_in_under_it)
{
    build({ 3 }, 1);
    // The brace covers staves 0 and 1, and only staff 0 connects its bar line downward, so staff 2
    // starts outside the brace.
    staff(0)->setBracketType(0, BracketType::BRACE);
    staff(0)->setBracketSpan(0, 2);
    staff(0)->setBarLineSpan(true);
    staff(1)->setBarLineSpan(false);
    staff(2)->setBarLineSpan(false);

    // Index 2 is the staff that has just come into the first part. The brace is expected to widen
    // from 2 to 3, and bar lines to join through staves 1 and 2. All of this is one command, so a
    // single undo restores span 2 and both false bar-line flags.
    act([&] { score->updateBracesAndBarlines(score->parts().front(), 2); });
    EXPECT_EQ(staff(0)->bracketSpan(0), 3u);
    EXPECT_TRUE(staff(1)->barLineSpan());
    EXPECT_TRUE(staff(2)->barLineSpan());
    undo();
    EXPECT_EQ(staff(0)->bracketSpan(0), 2u);
    EXPECT_FALSE(staff(1)->barLineSpan());
    EXPECT_FALSE(staff(2)->barLineSpan());
}

TEST_F(PartsOpsTests, a_part_score_keeps_a_master_bracket_only_over_two_or_more_of_its_staves)
{
    // Three one-staff parts share a normal bracket in column 0 that spans all three. In the part
    // made of parts 0 and 2, master staves 0 and 2 become part staves 0 and 1, and the bracket
    // shrinks to span 2. The middle staff alone has no second staff to join, so it gets no bracket
    // at all.
    build({ 1, 1, 1 }, 1);
    staff(0)->setBracketType(0, BracketType::NORMAL);
    staff(0)->setBracketSpan(0, 3);
    struct Case {
        const char* name;
        std::vector<size_t> parts;
        BracketType type;
        size_t span;
    };
    const Case cases[] = {
        { "first and third staff", { 0, 2 }, BracketType::NORMAL, 2 },
        { "middle staff alone", { 1 }, BracketType::NO_BRACKET, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case adds another excerpt to the same master, because the bracket set up before
        // the loop has to be there for both cases.
        Score* part = makePartScore(c.parts);
        ASSERT_TRUE(part);
        ASSERT_EQ(part->nstaves(), c.parts.size());
        EXPECT_EQ(part->staff(0)->bracketType(0), c.type);
        EXPECT_EQ(part->staff(0)->bracketSpan(0), c.span);
    }
}

TEST_F(PartsOpsTests, a_part_score_joins_bar_lines_only_through_connecting_master_staves)
{
    struct Case {
        const char* name;
        bool middleConnects;
        bool expected;
    };
    const Case cases[] = {
        { "the staff between connects", true, true },
        { "the staff between does not connect", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The score is rebuilt for each case so that no excerpt from an earlier case stays on the
        // master.
        build({ 1, 1, 1 }, 1);
        staff(0)->setBarLineSpan(true);
        staff(1)->setBarLineSpan(c.middleConnects);
        // Part staff 0 comes from master staff 0 and part staff 1 from master staff 2. The part
        // joins their bar lines only when master staff 1, the staff between them, also connects.
        Score* part = makePartScore({ 0, 2 });
        ASSERT_TRUE(part);
        EXPECT_EQ(part->staff(0)->barLineSpan(), c.expected);
    }
}

TEST_F(PartsOpsTests, written_keys_follow_the_instrument_transposition_and_undo)
{
    build({ 1 }, 2);
    // A clarinet in B flat sounds a major second lower than written.
    score->parts().front()->instrument()->setTranspose(Interval(-1, -2));
    // The signature starts with concert C written as C, as if the instrument did not transpose, so
    // the written key has to be recomputed.
    KeySig* ks = addKeySig(measure(0), 0, Key::C, Key::C);

    // transposeKeys runs over staves 0 to 1 from tick 0. The last argument set to true makes the
    // written key follow the instrument: concert C stays C and written C becomes D. Both the
    // element and the staff's key map at tick 0 are checked, because the written key is kept in
    // both places.
    act([&] { Transpose::transposeKeys(score.get(), 0, 1, Fraction(0, 1), Fraction(-1, 1), true); });
    EXPECT_EQ(ks->keySigEvent().concertKey(), Key::C);
    EXPECT_EQ(ks->keySigEvent().key(), Key::D);
    EXPECT_EQ(staff(0)->keySigEvent(Fraction(0, 1)).key(), Key::D);
    undo();
    EXPECT_EQ(ks->keySigEvent().key(), Key::C);

    // Not transposing: the written key is the concert key again.
    act([&] { Transpose::transposeKeys(score.get(), 0, 1, Fraction(0, 1), Fraction(-1, 1), false); });
    EXPECT_EQ(ks->keySigEvent().key(), Key::C);
}

TEST_F(PartsOpsTests, a_staff_without_a_key_at_the_start_gets_one_for_its_transposition)
{
    build({ 1 }, 1);
    score->parts().front()->instrument()->setTranspose(Interval(-1, -2));
    // No key signature exists at tick 0 before this call. The expectations below require
    // transposeKeys to create one on track 0 that is written as D over concert C, matching the
    // instrument.
    act([&] { Transpose::transposeKeys(score.get(), 0, 1, Fraction(0, 1), Fraction(-1, 1), true); });
    Segment* seg = measure(0)->findSegmentR(SegmentType::KeySig, Fraction(0, 1));
    ASSERT_TRUE(seg);
    EngravingItem* e = seg->element(0);
    ASSERT_TRUE(e && e->isKeySig());
    EXPECT_EQ(static_cast<KeySig*>(e)->keySigEvent().concertKey(), Key::C);
    EXPECT_EQ(static_cast<KeySig*>(e)->keySigEvent().key(), Key::D);
}

TEST_F(PartsOpsTests, switching_concert_pitch_to_its_current_value_records_nothing)
{
    build({ 1 }, 1);
    // Reading the current style value makes the call a request for no change. Nothing is pushed
    // inside the command, so canUndo stays false afterward.
    const bool current = score->style().value(Sid::concertPitch).value<bool>();
    act([&] { Transpose::concertPitchChanged(score.get(), current); });
    EXPECT_FALSE(score->undoStack()->canUndo());
}

TEST_F(PartsOpsTests, concert_pitch_rewrites_the_keys_of_transposing_staves_only)
{
    build({ 1, 1 }, 1);
    // Only part 0 transposes. Its signature starts as concert C written as D, while the flute on
    // track 4 has C written as C.
    score->parts()[0]->instrument()->setTranspose(Interval(-1, -2));
    KeySig* clarinet = addKeySig(measure(0), 0, Key::C, Key::D);
    KeySig* flute = addKeySig(measure(0), 4, Key::C, Key::C);
    // The style is set directly, outside act, so the starting value is known whatever build
    // leaves, and undo can only return to false.
    score->style().set(Sid::concertPitch, false);

    // Turning concert pitch on makes the clarinet show concert C and leaves the flute's key as it
    // was. Undo restores both the style value and the written D.
    act([&] { Transpose::concertPitchChanged(score.get(), true); });
    EXPECT_TRUE(score->style().value(Sid::concertPitch).value<bool>());
    EXPECT_EQ(clarinet->keySigEvent().key(), Key::C);
    EXPECT_EQ(flute->keySigEvent().key(), Key::C);
    undo();
    EXPECT_FALSE(score->style().value(Sid::concertPitch).value<bool>());
    EXPECT_EQ(clarinet->keySigEvent().key(), Key::D);
}

// ---------------------------------------------------------------------------
// Copying a staff into another
// ---------------------------------------------------------------------------

TEST_F(PartsOpsTests, a_cloned_staff_shares_one_tuplet_copy_and_keeps_its_ties)
{
    // One part with two staves and no measures from build. One measure is appended, and track 0
    // gets a triplet of three eighth-note chords with a tie from the first to the second. Ratio
    // 3/2 fits three eighths into a quarter, so each chord lasts 1/12 of a whole note, and the
    // chords start at 0, 1/12 and 2/12.
    build({ 2 }, 0);
    Measure* m = appendMeasure(false);
    Tuplet* triplet = Factory::createTuplet(m);
    triplet->setTrack(0);
    triplet->setRatio(Fraction(3, 2));
    triplet->setBaseLen(TDuration(DurationType::V_EIGHTH));
    triplet->setTicks(Fraction(1, 4));
    triplet->setParent(m);
    std::vector<Chord*> chords;
    for (int i = 0; i < 3; ++i) {
        Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(i, 12));
        Chord* c = addChord(s, 0, Fraction(1, 12));
        c->setDurationType(DurationType::V_EIGHTH);
        // The link is set in both directions, so the tuplet lists the chord and the chord points
        // back to the tuplet.
        triplet->add(c);
        c->setTuplet(triplet);
        chords.push_back(c);
    }
    Note* n0 = chords[0]->notes().front();
    Note* n1 = chords[1]->notes().front();
    // The tie is wired by hand on both notes: it is the forward tie of n0 and the back tie of n1.
    Tie* tie = Factory::createTie(n0);
    tie->setStartNote(n0);
    tie->setEndNote(n1);
    n0->setTieFor(tie);
    n1->setTieBack(tie);

    // Staff 1 starts at track 4, so each copy is read back from track 4 at the same three ticks as
    // the originals.
    act([&] { Excerpt::cloneStaff(staff(0), staff(1), false); });

    std::vector<Chord*> copies;
    for (int i = 0; i < 3; ++i) {
        EngravingItem* e = m->findSegmentR(SegmentType::ChordRest, Fraction(i, 12))->element(4);
        ASSERT_TRUE(e && e->isChord()) << i;
        copies.push_back(static_cast<Chord*>(e));
    }
    // All three copies must share one new tuplet rather than get one tuplet each, and that
    // tuplet's link list must include the original triplet.
    Tuplet* copy = copies[0]->tuplet();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, triplet);
    EXPECT_EQ(copy->track(), 4u);
    EXPECT_EQ(copy->elements().size(), 3u);
    for (Chord* c : copies) {
        EXPECT_EQ(c->tuplet(), copy);
    }
    const EngravingObjectList links = copy->linkList();
    EXPECT_NE(std::find(links.begin(), links.end(), triplet), links.end());

    // The copied tie is a new object that joins the copied notes c0 and c1; it is not the tie of
    // the originals.
    Note* c0 = copies[0]->notes().front();
    Note* c1 = copies[1]->notes().front();
    ASSERT_TRUE(c0->tieFor());
    EXPECT_NE(c0->tieFor(), tie);
    EXPECT_EQ(c0->tieFor()->endNote(), c1);
    EXPECT_EQ(c1->tieBack(), c0->tieFor());
}

TEST_F(PartsOpsTests, gap_rests_of_the_staff_become_real_rests_and_nothing_else_changes)
{
    build({ 2 }, 0);
    Measure* m = appendMeasure(false);
    // Track 1 is voice 1 of staff 0, while track 4 is the first voice of staff 1. Both rests are
    // marked as gaps, and a chord is placed on beat 1 of track 0.
    Rest* gap = addRest(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 1, Fraction(1, 4));
    gap->setGap(true);
    Rest* otherStaff = addRest(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 4, Fraction(1, 4));
    otherStaff->setGap(true);
    Chord* chord = addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 0, Fraction(1, 4));

    // The call is made outside act, so only its direct effect is checked. It should turn the gap
    // rest of staff 0 into a real rest and leave the gap rest of staff 1 and the chord's single
    // note untouched.
    Excerpt::promoteGapRestsToRealRests(m, 0);
    EXPECT_FALSE(gap->isGap());
    EXPECT_TRUE(otherStaff->isGap());
    EXPECT_EQ(chord->notes().size(), 1u);
}

// ---------------------------------------------------------------------------
// Splitting a staff, moving and removing parts
// ---------------------------------------------------------------------------

TEST_F(PartsOpsTests, splitting_a_staff_moves_the_low_notes_to_a_new_staff_below)
{
    // Beat 0 holds a chord with pitches 48, 60, 64 and 67. Beat 1 holds a single note of pitch 43,
    // and a half rest runs from beat 2. splitStaff at 60 keeps 60, 64 and 67 above and sends 48 to
    // a new staff below in the same part. The beat-1 chord goes below whole and leaves a rest
    // above.
    build({ 1 }, 0);
    Measure* m = appendMeasure(false);
    Chord* chord = addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(1, 4), 4);
    const int pitches[] = { 48, 60, 64, 67 };
    for (size_t i = 0; i < 4; ++i) {
        chord->notes()[i]->setPitch(pitches[i]);
    }
    Chord* low = addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 0, Fraction(1, 4), 1);
    low->notes().front()->setPitch(43);
    // The rest is added as two quarters and then given the half duration type, so its type matches
    // the length it fills.
    addRest(m->getSegmentR(SegmentType::ChordRest, Fraction(2, 4)), 0, Fraction(2, 4))->setDurationType(DurationType::V_HALF);

    act([&] { score->splitStaff(0, 60); });
    ASSERT_EQ(score->nstaves(), 2u);
    EXPECT_EQ(score->parts().front()->nstaves(), 2u);

    // beat counts quarters from the measure start, and track 4 is the first track of the new lower
    // staff.
    struct Case {
        const char* name;
        int beat;
        track_idx_t track;
        ElementType type;
        size_t notes;
    };
    const Case cases[] = {
        { "upper chord keeps its three notes", 0, 0, ElementType::CHORD, 3 },
        { "the low note is a chord of its own below", 0, 4, ElementType::CHORD, 1 },
        { "a chord that lost every note becomes a rest", 1, 0, ElementType::REST, 0 },
        { "that chord moves down whole", 1, 4, ElementType::CHORD, 1 },
        { "a rest gets a rest below", 2, 4, ElementType::REST, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngravingItem* e = m->findSegmentR(SegmentType::ChordRest, Fraction(c.beat, 4))->element(c.track);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type(), c.type);
        if (c.type == ElementType::CHORD) {
            EXPECT_EQ(static_cast<Chord*>(e)->notes().size(), c.notes);
            // Each chord that results from the split keeps the quarter length of the chord it came
            // from.
            EXPECT_EQ(static_cast<Chord*>(e)->ticks(), Fraction(1, 4));
        }
    }
    // The note moved below at beat 0 must be the lowest one, pitch 48, not one of the notes at or
    // above the split pitch.
    EngravingItem* movedLow = m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->element(4);
    EXPECT_EQ(static_cast<Chord*>(movedLow)->notes().front()->pitch(), 48);
}

TEST_F(PartsOpsTests, moving_parts_reorders_their_staves_and_a_part_onto_itself_changes_nothing)
{
    // The piano owns staves 0 and 1, the flute staff 2 and the oboe staff 3. With these arguments
    // the oboe and the flute land ahead of the piano, which pushes pianoTop from index 0 to index
    // 2. Undo puts both the part order and the staff order back.
    build({ 2, 1, 1 }, 1);
    Part* piano = score->parts()[0];
    Part* flute = score->parts()[1];
    Part* oboe = score->parts()[2];
    Staff* pianoTop = staff(0);

    act([&] { EditPart::moveParts(score.get(), { oboe, flute }, piano, false); });
    ASSERT_EQ(score->parts().size(), 3u);
    EXPECT_EQ(score->parts()[0], oboe);
    EXPECT_EQ(score->parts()[1], flute);
    EXPECT_EQ(score->parts()[2], piano);
    EXPECT_EQ(staff(2), pianoTop);
    undo();
    EXPECT_EQ(score->parts()[0], piano);
    EXPECT_EQ(staff(0), pianoTop);

    // The destination is one of the moved parts: nothing is pushed.
    act([&] { EditPart::moveParts(score.get(), { flute }, flute, true); });
    EXPECT_EQ(score->parts()[1], flute);
}

TEST_F(PartsOpsTests, removing_a_part_takes_its_staves_and_undo_brings_both_back)
{
    // The piano has two staves and the other part one. Removing the piano leaves one part and one
    // staff, and undo brings back the same Part object first with all three staves.
    build({ 2, 1 }, 1);
    Part* piano = score->parts()[0];
    act([&] { score->cmdRemovePart(piano); });
    EXPECT_EQ(score->parts().size(), 1u);
    EXPECT_EQ(score->nstaves(), 1u);
    undo();
    EXPECT_EQ(score->parts().size(), 2u);
    EXPECT_EQ(score->parts().front(), piano);
    EXPECT_EQ(score->nstaves(), 3u);
}

// The brace of a removed piano staff goes on with the staff below, and undo takes it off again,
// whether the whole piano goes or only its upper staff: no staff keeps a brace it never had.
TEST_F(PartsOpsTests, undoing_the_removal_of_a_braced_staff_leaves_no_brace_behind)
{
    struct Case {
        const char* name;
        // Each case is a different way of removing braced piano material, kept as a function so
        // the same before-and-after check runs over all three.
        std::function<void()> remove;
    };
    const Case cases[] = {
        { "the piano", [this] { score->cmdRemovePart(score->parts().front()); } },
        { "the piano through the parts edit", [this] { EditPart::removeParts(score.get(), { score->parts().front() }); } },
        { "the upper piano staff", [this] { score->cmdRemoveStaff(0); } },
    };
    // Every bracket drawn: staff, column, type and span.
    auto brackets = [this]() {
        // Lists each bracket actually drawn and skips NO_BRACKET slots. Comparing the lists then
        // catches a brace left on a staff that never had one. Staff indices are read after undo,
        // when all staves are back in place.
        std::vector<std::tuple<size_t, size_t, BracketType, int> > out;
        for (size_t i = 0; i < score->nstaves(); ++i) {
            for (const BracketItem* bi : staff(i)->brackets()) {
                if (bi->bracketType() != BracketType::NO_BRACKET) {
                    out.emplace_back(i, bi->column(), bi->bracketType(), bi->bracketSpan());
                }
            }
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The score is rebuilt per case. The piano is part 0, with staves 0 and 1 under a brace in
        // column 0, followed by a one-staff part.
        build({ 2, 1 }, 1);
        staff(0)->setBracketType(0, BracketType::BRACE);
        staff(0)->setBracketSpan(0, 2);
        const auto before = brackets();

        act(c.remove);
        undo();
        EXPECT_EQ(brackets(), before);
        // The second redo and undo round checks that replaying the removal does not leave an extra
        // brace behind either.
        redo();
        undo();
        EXPECT_EQ(brackets(), before);
    }

    // The lower piano staff keeps what is left of the brace while the upper one is gone.
    build({ 2, 1 }, 1);
    staff(0)->setBracketType(0, BracketType::BRACE);
    staff(0)->setBracketSpan(0, 2);
    // After the upper staff goes, the former lower staff becomes index 0. Its partner is gone, so
    // the brace span drops from 2 to 1.
    act([&] { score->cmdRemoveStaff(0); });
    EXPECT_EQ(staff(0)->bracketType(0), BracketType::BRACE);
    EXPECT_EQ(staff(0)->bracketSpan(0), 1u);
}

// ---------------------------------------------------------------------------
// Lyrics
// ---------------------------------------------------------------------------

TEST_F(PartsOpsTests, lyrics_are_listed_in_singing_order_and_extracted_as_words)
{
    // One staff and two measures. Hel and lo fill beats 0 and 1 of measure 0, and world fills beat
    // 0 of measure 1. Verse index 1 then adds Two on beat 0 of measure 0 and Three on beat 1 of
    // measure 1.
    build({ 1 }, 2);
    struct Add {
        int measure;
        int beat;
        const char16_t* text;
        LyricsSyllabic syllabic;
    };
    // Verse 1 over both measures, and a second verse on the first beat only.
    const Add adds[] = {
        { 0, 0, u"Hel", LyricsSyllabic::BEGIN },
        { 0, 1, u"lo", LyricsSyllabic::END },
        { 1, 0, u"world", LyricsSyllabic::SINGLE },
    };
    for (const Add& a : adds) {
        score->addLyrics(measure(a.measure)->tick() + Fraction(a.beat, 4), 0, a.text);
        // The lyric just added is taken as the last one on the chord-rest at that beat, so that
        // its syllabic can be set.
        Lyrics* l = cr(a.measure, a.beat, 0)->lyrics().back();
        l->setSyllabic(a.syllabic);
    }
    Lyrics* second = Factory::createLyrics(cr(0, 0, 0));
    second->setXmlText(u"Two");
    second->setVerse(1);
    cr(0, 0, 0)->add(second);
    // A second verse on a chord that has no first verse is sung with the second verse.
    Lyrics* onlySecond = Factory::createLyrics(cr(1, 1, 0));
    onlySecond->setXmlText(u"Three");
    onlySecond->setVerse(1);
    cr(1, 1, 0)->add(onlySecond);

    // Blank text and a tick without a chord add nothing.
    score->addLyrics(Fraction(0, 1), 0, u"   ");
    score->addLyrics(Fraction(1, 8), 0, u"x");

    EXPECT_TRUE(score->hasLyrics());
    // Five lyrics in all: the three added through addLyrics, plus Two and Three. Hel and lo are
    // marked begin and end, so they are extracted as one word, Hello. Verse 0 is extracted whole
    // before verse 1.
    EXPECT_EQ(score->lyricCount(), 5u);
    EXPECT_EQ(score->extractLyrics(), u"Hello world Two Three");
}

// A repeated measure sings its first verse on the first pass and its second on the repeat; a
// measure played once sings its second verse after the whole playing order.
TEST_F(PartsOpsTests, a_repeat_sings_one_verse_per_pass)
{
    // Each measure has verse 0 and verse 1 on its first chord-rest. Measure 0 ends with a repeat
    // played twice, so the playing order is measure 0, measure 0, measure 1. The two passes sing
    // one and then two, measure 1 sings three, and four comes after the whole order.
    build({ 1 }, 2);
    const struct {
        int measure;
        int verse;
        const char16_t* text;
    } verses[] = { { 0, 0, u"one" }, { 0, 1, u"two" }, { 1, 0, u"three" }, { 1, 1, u"four" } };
    for (const auto& v : verses) {
        Lyrics* l = Factory::createLyrics(cr(v.measure, 0, 0));
        l->setXmlText(v.text);
        l->setVerse(v.verse);
        cr(v.measure, 0, 0)->add(l);
    }
    measure(0)->setRepeatEnd(true);
    measure(0)->setRepeatCount(2);
    // Marks the playing order as stale, so the repeat set just above is used when the lyrics are
    // extracted.
    score->setPlaylistDirty();

    EXPECT_EQ(score->extractLyrics(), u"one two three four");
}

TEST_F(PartsOpsTests, a_staff_type_change_joins_and_leaves_its_staff_with_its_measure)
{
    build({ 1 }, 2);
    Measure* second = measure(1);
    StaffTypeChange* change = Factory::createStaffTypeChange(second);
    change->setTrack(0);
    // The new type is a copy of the staff's starting type, so changing its line count leaves the
    // staff's own type alone.
    StaffType* threeLines = new StaffType(*staff(0)->staffType(Fraction(0, 1)));
    threeLines->setLines(3);
    change->setStaffType(threeLines, StaffTypeChange::Ownership::Owned);

    // Adding the change to measure 1 gives its three-line type to the staff from that measure's
    // tick, and the change stops owning the type. Tick 0 keeps the original type.
    second->add(change);
    EXPECT_EQ(staff(0)->staffType(second->tick())->lines(), 3);
    EXPECT_NE(staff(0)->staffType(Fraction(0, 1))->lines(), 3);
    EXPECT_FALSE(change->ownsStaffType());

    // Removing the change takes the type back from the staff, and ownership returns to the change
    // with its three lines intact. The change now belongs to no measure, so the test deletes it.
    second->remove(change);
    EXPECT_NE(staff(0)->staffType(second->tick())->lines(), 3);
    ASSERT_TRUE(change->staffType());
    EXPECT_TRUE(change->ownsStaffType());
    EXPECT_EQ(change->staffType()->lines(), 3);
    delete change;
}

// ---------------------------------------------------------------------------
// Transposition of the selection and of chord symbols
// ---------------------------------------------------------------------------

TEST_F(PartsOpsTests, a_chord_symbol_transposition_flips_back_on_undo)
{
    build({ 1 }, 1);
    Segment* seg = crSegment(0, 0);
    Harmony* h = Factory::createHarmony(seg);
    h->setTrack(0);
    // HarmonyInfo holds one chord's root and bass spelling, and appendChord adds it to the symbol.
    // The symbol is then placed on beat 0 of track 0.
    HarmonyInfo* info = new HarmonyInfo(score.get());
    info->setRootTpc(Tpc::TPC_C);
    info->setBassTpc(Tpc::TPC_E);
    h->appendChord(info);
    h->setParent(seg);
    seg->add(h);

    // The interval given moves root C to D and bass E to F sharp, all as one command. Undo and
    // redo therefore swap whole spellings, never just one of the two.
    act([&] { Transpose::undoTransposeHarmony(score.get(), h, Interval(1, 2), false); });
    EXPECT_EQ(h->rootTpc(), Tpc::TPC_D);
    EXPECT_EQ(h->bassTpc(), Tpc::TPC_F_S);
    undo();
    EXPECT_EQ(h->rootTpc(), Tpc::TPC_C);
    EXPECT_EQ(h->bassTpc(), Tpc::TPC_E);
    redo();
    EXPECT_EQ(h->rootTpc(), Tpc::TPC_D);
}

TEST_F(PartsOpsTests, transposing_by_an_unknown_interval_number_changes_nothing)
{
    build({ 1 }, 1);
    // A single note at 60 spelled C is selected alone, so the transposition acts only on this
    // note.
    Note* n = note(0, 0, 0);
    n->setPitch(60, Tpc::TPC_C, Tpc::TPC_C);
    score->select(n, SelectType::SINGLE, 0);
    struct Case {
        const char* name;
        int number;
        bool result;
        int pitch;
    };
    // The cases run in order on the same note. Because the two refused numbers leave it at 60, the
    // major second in the last case goes from 60 to 62.
    const Case cases[] = {
        { "negative", -1, false, 60 },
        { "past the table", 26, false, 60 },
        { "a major second", 4, true, 62 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        act([&] {
            ok = Transpose::transpose(score.get(), TransposeMode::BY_INTERVAL, TransposeDirection::UP, Key::C, c.number,
                                      false, false, false);
        });
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(n->pitch(), c.pitch);
    }
}

TEST_F(PartsOpsTests, transposing_by_key_to_the_same_key_closest_changes_nothing)
{
    build({ 1 }, 1);
    Note* n = note(0, 0, 0);
    n->setPitch(60, Tpc::TPC_C, Tpc::TPC_C);
    score->select(n, SelectType::SINGLE, 0);
    bool ok = false;
    // Transposing by key from C to the same key C in the closest direction still reports success
    // but leaves the pitch at 60.
    act([&] {
        ok = Transpose::transpose(score.get(), TransposeMode::BY_KEY, TransposeDirection::CLOSEST, Key::C, 0, true, true,
                                  false);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(n->pitch(), 60);
}

TEST_F(PartsOpsTests, hiding_a_voice_in_a_part_packs_the_shown_voices_from_voice_0)
{
    build({ 1, 1 }, 1);
    // The part score holds only master part 1, whose staff uses master tracks 4 to 7.
    Score* part = makePartScore({ 1 });
    ASSERT_TRUE(part && part->nstaves() == 1);
    Excerpt* ex = part->excerpt();

    // With voice 0 hidden, the shown voices are packed from part track 0: master tracks 5, 6 and 7
    // map to part tracks 0, 1 and 2, and voice 0 of the part staff is marked hidden.
    act([&] { ex->setVoiceVisible(part->staff(0), 0, false); });
    Staff* shown = part->staff(0);
    EXPECT_FALSE(shown->isVoiceVisible(0));
    EXPECT_TRUE(shown->isVoiceVisible(1));
    const TracksMap expected = { { 5, 0 }, { 6, 1 }, { 7, 2 } };
    EXPECT_EQ(ex->tracksMapping(), expected);

    // Asking again for the same visibility changes nothing.
    act([&] { ex->setVoiceVisible(part->staff(0), 0, false); });
    // The staff is compared by identity, so a second request must not replace the part's staff
    // object.
    EXPECT_EQ(part->staff(0), shown);
}

// With voice 0 hidden, the part staff is rebuilt from voices 2 to 4 of the master staff; it still
// gets the key and time signatures that the master keeps in voice 1, once each.
TEST_F(PartsOpsTests, a_part_staff_with_voice_0_hidden_keeps_its_key_and_time_signatures)
{
    build({ 1, 1 }, 1);
    // Both signatures go on track 4, the first track of master staff 1, which the part copies. The
    // key is D in both concert and written form, so the final check does not depend on
    // transposition.
    addKeySig(measure(0), 4, Key::D, Key::D);
    Segment* tsSeg = measure(0)->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tsSeg);
    ts->setTrack(4);
    ts->setSig(Fraction(4, 4));
    tsSeg->add(ts);
    Score* part = makePartScore({ 1 });
    ASSERT_TRUE(part && part->nstaves() == 1);

    act([&] { part->excerpt()->setVoiceVisible(part->staff(0), 0, false); });
    const Measure* pm = part->firstMeasure();
    ASSERT_NE(pm, nullptr);
    // Each signature type must sit on part track 0 and on no other track of the staff, so it is
    // neither lost nor repeated across the packed voices.
    for (SegmentType type : { SegmentType::KeySig, SegmentType::TimeSig }) {
        const Segment* s = pm->findSegmentR(type, Fraction(0, 1));
        ASSERT_NE(s, nullptr) << int(type);
        const EngravingItem* sig = s->element(0);
        ASSERT_NE(sig, nullptr) << int(type);
        EXPECT_EQ(sig->type(), type == SegmentType::KeySig ? ElementType::KEYSIG : ElementType::TIMESIG);
        for (track_idx_t t = 1; t < kVoices; ++t) {
            EXPECT_EQ(s->element(t), nullptr) << int(type) << " track " << t;
        }
    }
    EXPECT_EQ(static_cast<const KeySig*>(pm->findSegmentR(SegmentType::KeySig, Fraction(0, 1))->element(0))->key(), Key::D);
}

// Copying a staff into another score over a range: an end tick at a measure start stops before
// that measure, any other end tick runs to the end of the score; a slur is copied only when it
// lies inside the range, and every copy is linked to its source.
TEST_F(PartsOpsTests, copying_a_staff_into_another_score_follows_the_range_of_measures)
{
    struct Case {
        const char* name;
        Fraction start;
        Fraction end;
        // Each case sets which of the three destination measures should have a chord copied at
        // beat 2. An end of 1/1 falls at the start of measure 1, so only measure 0 and the slur
        // inside it are copied. An end of 5/2 lies inside measure 2, so all three measures and
        // both slurs are copied. A start at 1/1 skips both slurs, which begin in measure 0.
        std::vector<bool> filled;   // per destination measure
        size_t slurs;
    };
    const Case cases[] = {
        { "up to a measure start", Fraction(0, 1), Fraction(1, 1), { true, false, false }, 1 },
        { "an end inside a measure", Fraction(0, 1), Fraction(5, 2), { true, true, true }, 2 },
        { "from the second measure", Fraction(1, 1), Fraction(3, 1), { false, true, true }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 1 }, 3);
        // A slur inside the first measure, and one from its last beat into the second measure.
        for (auto [m2, b2] : { std::pair<int, int> { 0, 1 }, { 1, 1 } }) {
            // The slur ending in measure 0 starts on beat 0, and the one ending in measure 1
            // starts on beat 3 of measure 0.
            const int b1 = m2 == 0 ? 0 : 3;
            Slur* slur = Factory::createSlur(score->rootItem()->dummy());
            slur->setTrack(0);
            slur->setTrack2(0);
            slur->setTick(cr(0, b1, 0)->tick());
            slur->setTick2(cr(m2, b2, 0)->tick());
            slur->setStartElement(cr(0, b1, 0));
            slur->setEndElement(cr(m2, b2, 0));
            score->addSpanner(slur, false);
        }
        // The tempo map is set up before the score is moved aside as the source. The next build
        // then replaces score with the destination.
        score->setUpTempoMap();
        std::unique_ptr<MasterScore> source = std::move(score);

        // The destination has one staff and three appended measures to receive the music, and its
        // own tempo map is set up before the copy.
        build({ 1 }, 0);
        for (int i = 0; i < 3; ++i) {
            appendMeasure(false);
        }
        score->setUpTempoMap();
        act([&] { Excerpt::cloneStaff2(source->staff(0), staff(0), c.start, c.end); });

        for (int mi = 0; mi < 3; ++mi) {
            SCOPED_TRACE(mi);
            // Segments left empty are taken out of the destination measures.
            const Segment* seg = measure(mi)->findSegmentR(SegmentType::ChordRest, Fraction(2, 4));
            const EngravingItem* copy = seg ? seg->element(0) : nullptr;
            ASSERT_EQ(copy != nullptr, bool(c.filled[size_t(mi)]));
            if (copy) {
                EXPECT_TRUE(copy->isChord());
                // The source element at the same tick is found with tick2segment, and the copy and
                // the original must share one link list.
                const EngravingItem* original = source->tick2segment(copy->tick())->element(0);
                EXPECT_EQ(copy->links(), original->links()) << "linked to its source";
            }
        }
        // The destination's spanner map holds only the slurs that were copied, so its size gives
        // their number.
        EXPECT_EQ(score->spannerMap().map().size(), c.slurs);
        // The destination is reset here, before the source is freed when the loop iteration ends.
        score.reset();
    }
}

// ---------------------------------------------------------------------------
// Appending a score
// ---------------------------------------------------------------------------

namespace {
// Adds helpers for appendScore tests: one builds a score to append and sets it aside, the other
// appends a measure shorter than its time signature.
class AppendScoreTests : public PartsOpsTests
{
protected:
    // The score to append: built by the fixture, then set aside.
    std::unique_ptr<MasterScore> takeOther(const std::vector<int>& stavesPerPart, int measureCount)
    {
        // After the move, score is empty, so the caller has to build again before using score.
        build(stavesPerPart, measureCount);
        return std::move(score);
    }

    // An incomplete 4/4 measure of the given quarters, a quarter chord on each.
    Measure* appendPartialMeasure(int quarters)
    {
        // The measure is marked 4/4 but lasts only quarters beats; with quarters 1 it lasts 1/4.
        // It starts at the end tick of the current last measure, or at 0 when there is none. Each
        // beat gets a one-note quarter chord on the first track of every staff.
        Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
        const Measure* last = score->lastMeasure();
        m->setTick(last ? last->endTick() : Fraction(0, 1));
        m->setTicks(Fraction(quarters, 4));
        m->setTimesig(Fraction(4, 4));
        // createStaves is passed the index of the last staff, nstaves minus 1.
        m->createStaves(score->nstaves() - 1);
        for (int beat = 0; beat < quarters; ++beat) {
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            for (size_t st = 0; st < score->nstaves(); ++st) {
                addChord(s, st * 4, Fraction(1, 4), 1);
            }
        }
        // The end bar-line segment is placed at the measure's real length, not at the full 4/4
        // bar.
        m->getSegmentR(SegmentType::EndBarLine, Fraction(quarters, 4));
        score->measures()->append(m);
        return m;
    }
};
}

TEST_F(AppendScoreTests, a_score_with_more_staves_or_an_empty_score_is_refused_unchanged)
{
    // The other score has two staves while this one has one, so the append is refused. The measure
    // count stays 1, and no section break is left on the last measure.
    std::unique_ptr<MasterScore> other = takeOther({ 2 }, 1);
    build({ 1 }, 1);
    bool ok = true;
    act([&] { ok = score->appendScore(other.get()); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(score->nmeasures(), 1);
    EXPECT_FALSE(score->firstMeasure()->sectionBreak());

    std::unique_ptr<MasterScore> small = takeOther({ 1 }, 1);
    // This score has no measures, so appending a one-measure score is refused and the score stays
    // empty.
    build({ 1 }, 0);
    act([&] { ok = score->appendScore(small.get()); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(score->nmeasures(), 0);
}

TEST_F(AppendScoreTests, appended_measures_follow_the_last_one_with_the_requested_breaks)
{
    struct Case {
        const char* name;
        bool pageBreak;
        bool sectionBreak;
        bool expectLine;
        bool expectPage;
        bool expectSection;
    };
    const Case cases[] = {
        // A section break ends the system by itself: it takes the line break's place.
        { "section break by default, replacing the added line break", false, true, false, false, true },
        { "a page break instead of the line break", true, true, false, true, true },
        { "no section break when not asked", false, false, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterScore> other = takeOther({ 1 }, 2);
        build({ 1 }, 1);
        Measure* last = score->firstMeasure();
        bool ok = false;
        // Two measures are appended after the single measure of this score, which makes three. The
        // appended measures land at ticks 1/1 and 2/1, and the breaks end up on the original last
        // measure, last.
        act([&] { ok = score->appendScore(other.get(), c.pageBreak, c.sectionBreak); });
        ASSERT_TRUE(ok);
        ASSERT_EQ(score->nmeasures(), 3);
        EXPECT_EQ(last->lineBreak(), c.expectLine);
        EXPECT_EQ(last->pageBreak(), c.expectPage);
        EXPECT_EQ(last->sectionBreak(), c.expectSection);
        // Every flag is backed by exactly one break item, and no item outlives its flag.
        size_t breaks = 0;
        for (const EngravingItem* e : last->el()) {
            breaks += e->type() == ElementType::LAYOUT_BREAK ? 1 : 0;
        }
        EXPECT_EQ(breaks, size_t(c.expectLine) + size_t(c.expectPage) + size_t(c.expectSection));
        EXPECT_EQ(measure(1)->tick(), Fraction(1, 1));
        EXPECT_EQ(measure(2)->tick(), Fraction(2, 1));
        // The clones carry the other score's music, in this score.
        ChordRest* first = cr(1, 0, 0);
        ASSERT_TRUE(first && first->isChord());
        // The cloned chord belongs to this score, not to the other score it was copied from.
        EXPECT_EQ(first->score(), score.get());
    }
}

TEST_F(AppendScoreTests, an_incomplete_last_measure_and_a_pickup_that_fill_the_bar_are_joined)
{
    struct Case {
        const char* name;
        int pickup;
        int expectedMeasures;
        Fraction secondLength;
    };
    const Case cases[] = {
        { "one quarter and three make a bar", 3, 3, Fraction(1, 1) },
        { "one quarter and two stay apart", 2, 4, Fraction(1, 4) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 1 }, 0);
        // The other score is a pickup of c.pickup quarters followed by one full measure. This
        // score is one full measure followed by a one-quarter measure.
        appendPartialMeasure(c.pickup);
        appendMeasure(true);
        std::unique_ptr<MasterScore> other = std::move(score);
        build({ 1 }, 1);
        appendPartialMeasure(1);
        // ASSERT_TRUE inside the lambda only returns from the lambda, so endCmd still runs, and
        // the test continues after a failed append.
        act([&] { ASSERT_TRUE(score->appendScore(other.get())); });
        // With pickup 3, the 1/4 and 3/4 measures fill the bar and are joined: three measures, the
        // second 1/1 long. With pickup 2 they stay apart: four measures, the second 1/4 long. In
        // both cases the end tick is 2/1 plus (pickup + 1)/4, which is 3/1 for pickup 3.
        ASSERT_EQ(score->nmeasures(), c.expectedMeasures);
        EXPECT_EQ(measure(1)->ticks(), c.secondLength);
        EXPECT_EQ(score->lastMeasure()->endTick(), Fraction(2, 1) + Fraction(c.pickup + 1, 4));
    }
}

TEST_F(AppendScoreTests, a_staff_left_empty_by_the_appended_music_gets_a_measure_rest)
{
    build({ 1 }, 0);
    appendMeasure(false);
    std::unique_ptr<MasterScore> other = std::move(score);
    build({ 1 }, 1);
    act([&] { ASSERT_TRUE(score->appendScore(other.get())); });
    ASSERT_EQ(score->nmeasures(), 2);
    // The first chord-rest of the appended measure on track 0 must be a measure rest lasting the
    // full 1/1 bar, so the appended staff is not left without music.
    ChordRest* r = measure(1)->findSegmentR(SegmentType::ChordRest, Fraction(0, 1))->cr(0);
    ASSERT_TRUE(r && r->isRest());
    EXPECT_TRUE(r->durationType().isMeasure());
    EXPECT_EQ(r->ticks(), Fraction(1, 1));
}

TEST_F(AppendScoreTests, a_key_signature_is_written_at_the_join_only_when_the_key_changes)
{
    struct Case {
        const char* name;
        Key otherKey;
        bool expectKeySig;
    };
    const Case cases[] = {
        { "same key: nothing repeats it", Key::G, false },
        { "another key: one key signature", Key::D, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({ 1 }, 1);
        // This score is in G from its first measure. The other score starts in G in the first case
        // and in D in the second.
        addKeySig(score->firstMeasure(), 0, c.otherKey, c.otherKey);
        std::unique_ptr<MasterScore> other = std::move(score);
        build({ 1 }, 1);
        addKeySig(score->firstMeasure(), 0, Key::G, Key::G);
        act([&] { ASSERT_TRUE(score->appendScore(other.get())); });
        ASSERT_EQ(score->nmeasures(), 2);
        const Segment* ks = measure(1)->findSegmentR(SegmentType::KeySig, Fraction(0, 1));
        // The expression is true only when both the segment and a signature on track 0 exist at
        // tick 1/1. Either way, the staff's key map must give the other score's key from 1/1.
        EXPECT_EQ(ks && ks->element(0), c.expectKeySig);
        EXPECT_EQ(score->staff(0)->key(Fraction(1, 1)), c.otherKey);
    }
}

// A spanner copied with the music is this score's own: it must not stay a child of the other
// score's column, which would take it along when the other score goes.
TEST_F(AppendScoreTests, appended_spanners_belong_to_this_score_and_outlive_the_other)
{
    build({ 1 }, 1);
    Segment* from = crSegment(0, 0);
    // The slur starts at tick 0 and lasts half a bar, with the first chord-rest segment of the
    // other score as its parent. That parent is checked before the other score is used.
    Slur* source = Factory::createSlur(from);
    source->setTick(Fraction(0, 1));
    source->setTicks(Fraction(1, 2));
    source->setTrack(0);
    source->setTrack2(0);
    score->addSpanner(source);
    std::unique_ptr<MasterScore> other = std::move(score);
    ASSERT_EQ(source->parent(), from);

    build({ 1 }, 1);
    act([&] { ASSERT_TRUE(score->appendScore(other.get())); });
    // equal_range at tick 1/1 finds the spanners that start where the appended music begins.
    const auto copies = score->spannerMap().map().equal_range(Fraction(1, 1).ticks());
    ASSERT_NE(copies.first, copies.second);
    Spanner* copy = copies.first->second;
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->score(), score.get());
    // The copy is parented to this score's dummy item and is absent from the source segment's
    // children.
    EXPECT_EQ(copy->parent(), score->rootItem()->dummy());
    const EngravingObjectList& left = from->children();
    EXPECT_EQ(std::find(left.begin(), left.end(), copy), left.end());

    // The other score goes; the copy stays whole.
    other.reset();
    // Once the other score is destroyed, the copy still runs from 1/1 to 3/2, that is 1/1 plus the
    // slur's 1/2, and starts at the first chord-rest of measure 1.
    EXPECT_EQ(copy->tick(), Fraction(1, 1));
    EXPECT_EQ(copy->tick2(), Fraction(3, 2));
    EXPECT_EQ(copy->startElement(), cr(1, 0, 0));
}

// ---------------------------------------------------------------------------
// Part scores read from files and linked tablature
// ---------------------------------------------------------------------------

TEST_F(PartsOpsTests, an_excerpt_read_from_a_file_learns_its_parts_and_ids_from_its_staff_links)
{
    // A part score of the two-staff piano is made in the usual way.
    build({ 2, 1 }, 1);
    Score* part = makePartScore({ 0 });
    ASSERT_TRUE(part && part->nstaves() == 2);
    Excerpt* ex = part->excerpt();
    // As a reader leaves it: no parts listed, ids of its own.
    ex->parts().clear();
    part->staff(0)->setId(orva::ID(900));
    part->staff(1)->setId(orva::ID(901));
    part->parts().front()->setId(orva::ID(902));

    // initParts has to find the master part through the staff links, copy the master ids onto the
    // part's staves and part, and rebuild the track map. Two staves of four tracks each give 8
    // entries.
    score->initParts(ex);
    ASSERT_EQ(ex->parts().size(), 1u);
    EXPECT_EQ(ex->parts().front(), score->parts().front());
    EXPECT_EQ(part->staff(0)->id(), score->staff(0)->id());
    EXPECT_EQ(part->staff(1)->id(), score->staff(1)->id());
    EXPECT_EQ(part->parts().front()->id(), score->parts().front()->id());
    EXPECT_EQ(ex->tracksMapping().size(), 8u);
}

TEST_F(PartsOpsTests, linked_tablature_goes_under_single_staff_parts_only)
{
    // Staff types are initialised before linked tablature is created, and the colour argument is
    // passed through as given.
    StaffType::initStaffTypes(orva::Color::BLACK);
    // Part 0 has one staff and part 1 has two. A linked tab staff is added only under the
    // one-staff part. The staves grow from 3 to 4, the melody's tab lands at index 1, and the
    // piano's top staff is pushed from index 1 to 2, so each part ends with two staves.
    build({ 1, 2 }, 1);
    Staff* melody = staff(0);
    Staff* pianoTop = staff(1);

    Excerpt::createLinkedTabs(score.get());
    ASSERT_EQ(score->nstaves(), 4u);
    EXPECT_EQ(score->parts().at(0)->nstaves(), 2u);
    EXPECT_EQ(score->parts().at(1)->nstaves(), 2u);
    EXPECT_EQ(staff(0), melody);
    EXPECT_EQ(staff(2), pianoTop);

    Staff* tab = staff(1);
    EXPECT_TRUE(tab->isTabStaff(Fraction(0, 1)));
    EXPECT_TRUE(tab->isLinked(melody));
    // No strings on the instrument: a six-string simple tablature with no lines.
    EXPECT_EQ(tab->staffType(Fraction(0, 1))->lines(), 0);
    // The piano's staves stay notation staves, because the piano is a part with more than one
    // staff.
    EXPECT_FALSE(pianoTop->isTabStaff(Fraction(0, 1)));
}
