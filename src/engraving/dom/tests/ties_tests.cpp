// Ties between notes: which note a tie ends on, connecting ties after reading, the places a
// tie may continue to after repeats (jump points), partial and laissez-vibrer ties.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tiejumppoint.h"
#include "engraving/dom/utils.h"
#include "engraving/dom/volta.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/types/symid.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
//! Whole-note measures on one staff; chords are put in by the tests.
class TieScoreTests : public ::testing::Test
{
protected:
    void build(int measureCount)
    {
        score = makeTestScore(1);
        measures = appendTestMeasures(score.get(), measureCount);
        for (Measure* m : measures) {
            m->setTimesig(Fraction(4, 4));
        }
    }

    Segment* segmentAt(int measure, int quarter = 0)
    {
        return measures.at(size_t(measure))->getSegmentR(SegmentType::ChordRest, Fraction(quarter, 4));
    }

    Chord* chord(int measure, const std::vector<int>& pitches, track_idx_t track = 0, int quarter = 0,
                 const Fraction& len = Fraction(1, 1))
    {
        Segment* s = segmentAt(measure, quarter);
        Chord* c = Factory::createChord(s);
        c->setTrack(track);
        c->setTicks(len);
        c->setDurationType(TDuration(len));
        for (int p : pitches) {
            Note* n = Factory::createNote(c);
            n->setPitch(p);
            c->add(n);
            n->setupAfterRead(s->tick(), false);
            n->updateLine();
        }
        s->add(c);
        return c;
    }

    Chord* graceChord(Chord* main, NoteType type, int pitch)
    {
        Chord* g = Factory::createChord(main->segment());
        g->setNoteType(type);
        g->setDurationType(DurationType::V_EIGHTH);
        Note* n = Factory::createNote(g);
        n->setPitch(pitch);
        g->add(n);
        main->add(g);
        return g;
    }

    //! A tie read from a file: on its start note, end not yet known.
    Tie* openTie(Note* from)
    {
        Tie* t = Factory::createTie(from);
        from->add(t);
        return t;
    }

    //! A first ending over the measure (index), closing a repeat back to the start.
    void firstEnding(int measure)
    {
        measures.at(size_t(measure))->setRepeatEnd(true);
        measures.at(size_t(measure))->setRepeatCount(2);
        volta = std::make_unique<Volta>(score->rootItem()->dummy());
        volta->setTick(measures.at(size_t(measure))->tick());
        volta->setTicks(measures.at(size_t(measure))->ticks());
        volta->setStartElement(measures.at(size_t(measure)));
        volta->setEndElement(measures.at(size_t(measure)));
        volta->setEndings({ 1 });
        volta->setEndHookType(HookType::HOOK_90);
        score->spannerMap().addSpanner(volta.get());
    }

    //! | m1 | m2 (1. ending, repeat) | m3 (2. ending) |, playing m1 m2 m1 m3, with a middle C
    //! whole note in the first two measures and the pitch given in the last; returns the chords.
    std::vector<Chord*> firstEndingScore(int lastPitch = 60)
    {
        build(3);
        firstEnding(1);
        std::vector<Chord*> chords { chord(0, { 60 }), chord(1, { 60 }), chord(2, { lastPitch }) };
        refreshRepeats();
        return chords;
    }

    void TearDown() override
    {
        if (volta) {
            score->spannerMap().removeSpanner(volta.get());
        }
    }

    void refreshRepeats()
    {
        RepeatList* rl = score->repeatList(true, false);
        rl->setScoreChanged();
        rl->update(true, false);
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    std::unique_ptr<Volta> volta;
};
}

TEST_F(TieScoreTests, search_pairs_unisons_in_order_and_gives_up_when_the_next_chord_has_fewer)
{
    build(3);
    Chord* a = chord(0, { 60, 60 });
    Chord* b = chord(1, { 60, 60 });
    Chord* c = chord(2, { 60 });
    EXPECT_EQ(searchTieNote(a->notes()[0]), b->notes()[0]);
    EXPECT_EQ(searchTieNote(a->notes()[1]), b->notes()[1]);
    EXPECT_EQ(searchTieNote(b->notes()[0]), c->notes()[0]);
    EXPECT_EQ(searchTieNote(b->notes()[1]), nullptr);
}

TEST_F(TieScoreTests, search_prefers_the_own_voice_and_else_takes_the_first_voice_with_the_note)
{
    build(2);
    Chord* from = chord(0, { 64 }, 1);
    Chord* voice1 = chord(1, { 64 }, 0);
    EXPECT_EQ(searchTieNote(from->notes()[0]), voice1->notes()[0]);

    Chord* voice2 = chord(1, { 64 }, 1);
    EXPECT_EQ(searchTieNote(from->notes()[0]), voice2->notes()[0]);
}

TEST_F(TieScoreTests, search_from_grace_notes_goes_to_the_next_grace_chord_or_the_main_chord)
{
    build(2);
    Chord* main = chord(0, { 62 });
    Chord* next = chord(1, { 62 });
    Chord* before = graceChord(main, NoteType::APPOGGIATURA, 62);
    EXPECT_EQ(searchTieNote(before->notes()[0]), main->notes()[0]);

    // A grace chord after the main chord takes the tie from it, and ties on into the next chord.
    Chord* after = graceChord(main, NoteType::GRACE8_AFTER, 62);
    EXPECT_EQ(searchTieNote(main->notes()[0]), after->notes()[0]);
    EXPECT_EQ(searchTieNote(after->notes()[0]), next->notes()[0]);
}

TEST_F(TieScoreTests, connect_ties_joins_ties_across_the_bar_line_and_drops_ties_to_nothing)
{
    build(2);
    Chord* a = chord(0, { 60, 67 });
    Chord* b = chord(1, { 60, 65 });
    Tie* toC = openTie(a->notes()[0]);
    openTie(a->notes()[1]);   // G tied to a chord without G

    score->connectTies();
    EXPECT_EQ(toC->endNote(), b->notes()[0]);
    EXPECT_EQ(b->notes()[0]->tieBack(), toC);
    EXPECT_EQ(a->notes()[1]->tieFor(), nullptr);
    EXPECT_TRUE(a->notes()[0]->tieJumpPoints().empty());   // no repeats: nothing to choose
}

TEST_F(TieScoreTests, connect_ties_silently_keeps_unmatched_ties_and_leaves_laissez_vibrer_alone)
{
    build(2);
    Chord* a = chord(0, { 67, 72 });
    chord(1, { 65 });
    Tie* open = openTie(a->notes()[0]);
    LaissezVib* lv = Factory::createLaissezVib(a->notes()[1]);
    a->notes()[1]->add(lv);

    score->connectTies(true);
    EXPECT_EQ(a->notes()[0]->tieFor(), open);
    EXPECT_EQ(open->endNote(), nullptr);
    EXPECT_EQ(a->notes()[1]->tieFor(), lv);
}

TEST_F(TieScoreTests, tie_into_a_first_ending_offers_the_second_ending_as_jump_point)
{
    // | m1 | m2 (1. ending, repeat) | m3 (2. ending) | plays m1 m2 m1 m3.
    const std::vector<Chord*> chords = firstEndingScore();
    Chord* c1 = chords[0];
    Chord* c2 = chords[1];
    Chord* c3 = chords[2];
    ASSERT_EQ(findFollowingRepeatMeasures(measures[0]), std::vector<Measure*> { measures[2] });
    EXPECT_FALSE(segmentsAreAdjacent(c2->segment(), c3->segment()));
    EXPECT_TRUE(segmentsAreAdjacent(c1->segment(), c3->segment()));

    Tie* tie = openTie(c1->notes()[0]);
    score->connectTies();
    ASSERT_EQ(tie->endNote(), c2->notes()[0]);
    const TieJumpPointList& list = c1->notes()[0]->tieJumpPoints();
    ASSERT_EQ(list.size(), 2u);
    TieJumpPoint* following = list.jumpPoints()[0];
    TieJumpPoint* jump = list.jumpPoints()[1];
    EXPECT_TRUE(following->followingNote());
    EXPECT_TRUE(following->active());
    EXPECT_EQ(following->note(), c2->notes()[0]);
    EXPECT_EQ(following->id(), u"jumpPoint0");
    EXPECT_EQ(jump->note(), c3->notes()[0]);
    EXPECT_FALSE(jump->active());
    EXPECT_EQ(jump->id(), u"jumpPoint1");
    EXPECT_EQ(tie->jumpPoint(), following);
    EXPECT_FALSE(tie->allJumpPointsInactive());

    // Toggling the second ending ties into it with an incoming partial tie, and back.
    TieJumpPointList& mutableList = c1->notes()[0]->tieJumpPoints();
    mutableList.toggleJumpPoint(u"jumpPoint1");
    EXPECT_TRUE(jump->active());
    ASSERT_NE(score->undoStack()->lastMacro(), nullptr);
    EXPECT_EQ(score->undoStack()->lastMacro()->actionName().str, u"Toggle partial tie");
    Tie* incoming = c3->notes()[0]->tieBack();
    ASSERT_NE(incoming, nullptr);
    ASSERT_EQ(incoming->type(), ElementType::PARTIAL_TIE);
    EXPECT_TRUE(static_cast<PartialTie*>(incoming)->isIncoming());
    EXPECT_EQ(incoming->jumpPoint(), jump);
    EXPECT_EQ(incoming->startNote(), c1->notes()[0]);
    EXPECT_EQ(incoming->startTie(), tie);

    mutableList.toggleJumpPoint(u"jumpPoint1");
    EXPECT_FALSE(jump->active());
    EXPECT_EQ(c3->notes()[0]->tieBack(), nullptr);
    // The history owns the removed partial tie now.

    mutableList.toggleJumpPoint(u"jumpPoint7");   // unknown ids change nothing
    EXPECT_EQ(list.size(), 2u);
}

// A tie into the second ending continues there with an incoming partial tie; once the repeat is
// gone, nothing leads there any more: the clean-up removes the partial tie, joined to the user's
// last step, so that one undo brings both back.
TEST_F(TieScoreTests, a_partial_tie_no_jump_reaches_any_longer_goes_with_the_last_step)
{
    const std::vector<Chord*> chords = firstEndingScore();
    Chord* c1 = chords[0];
    Chord* c3 = chords[2];
    openTie(c1->notes()[0]);
    score->connectTies();
    c1->notes()[0]->tieJumpPoints().toggleJumpPoint(u"jumpPoint1");
    Tie* partial = c3->notes()[0]->tieBack();
    ASSERT_TRUE(partial && partial->type() == ElementType::PARTIAL_TIE);

    // The repeat goes (outside the history), then the user makes one more step.
    measures[1]->setRepeatEnd(false);
    score->spannerMap().removeSpanner(volta.get());
    volta.reset();
    refreshRepeats();
    score->startCmd();
    c1->undoChangeProperty(Pid::COLOR, PropertyValue::fromValue(orva::Color::RED));
    score->endCmd();
    UndoStack* stack = score->undoStack();
    const size_t steps = stack->currentIndex();

    score->undoRemoveStaleTieJumpPoints(true);
    EXPECT_EQ(c3->notes()[0]->tieBack(), nullptr);
    EXPECT_EQ(stack->currentIndex(), steps) << "merged into the last step";

    score->undoRedo(true, nullptr);
    EXPECT_EQ(c3->notes()[0]->tieBack(), partial);
    EXPECT_NE(c1->color(), orva::Color::RED);
    EXPECT_EQ(stack->currentIndex(), steps - 1);
}

// An incoming partial tie that no jump point leads to is removed; at load directly, without a step.
TEST_F(TieScoreTests, an_unreached_incoming_partial_tie_is_removed_directly_at_load)
{
    build(2);
    chord(0, { 60 });
    Chord* c2 = chord(1, { 62 });
    Note* n = c2->notes()[0];
    PartialTie* p = new PartialTie(n);
    p->setPartialSpannerDirection(PartialSpannerDirection::INCOMING);
    p->setEndNote(n);
    n->setTieBack(p);
    refreshRepeats();
    const size_t steps = score->undoStack()->currentIndex();

    score->undoRemoveStaleTieJumpPoints(false);
    EXPECT_EQ(n->tieBack(), nullptr);
    EXPECT_EQ(score->undoStack()->currentIndex(), steps);
    score->deletePostponed();
}

// A partial slur whose side no longer borders a repeat loses that side; one that starts and ends
// on the same chord is removed; with undo each clean-up can be taken back.
TEST_F(TieScoreTests, partial_slurs_lose_the_sides_that_border_no_jump)
{
    struct Case {
        bool incoming;
        bool zeroLength;
        bool undoable;
        bool removed;
    };
    const Case cases[] = {
        { true, false, true, false },  { true, false, false, false }, { false, false, true, false },
        { false, false, false, false }, { true, true, true, true },    { false, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.incoming * 100 + c.zeroLength * 10 + c.undoable);
        build(2);
        Chord* a = chord(0, { 60 });
        Chord* b = chord(1, { 62 });
        refreshRepeats();
        Slur* slur = Factory::createSlur(score->rootItem()->dummy());
        slur->setTrack(0);
        slur->setTrack2(0);
        slur->setStartElement(a);
        slur->setEndElement(c.zeroLength ? a : b);
        slur->setTick(a->tick());
        slur->setTicks(c.zeroLength ? Fraction(0, 1) : b->tick() - a->tick());
        if (c.incoming) {
            slur->setIncoming(true);
        } else {
            slur->setOutgoing(true);
        }
        score->addSpanner(slur);

        score->undoRemoveStaleTieJumpPoints(c.undoable);
        EXPECT_EQ(score->spannerMap().contains(slur), !c.removed);
        if (!c.removed) {
            EXPECT_FALSE(c.incoming ? slur->isIncoming() : slur->isOutgoing());
        }
        if (c.undoable) {
            score->undoRedo(true, nullptr);
            EXPECT_TRUE(score->spannerMap().contains(slur));
            EXPECT_TRUE(c.incoming ? slur->isIncoming() : slur->isOutgoing());
        }
        if (score->spannerMap().contains(slur)) {
            score->removeSpanner(slur);
            delete slur;
        } else {
            score->deletePostponed();
        }
    }
}

TEST_F(TieScoreTests, switching_a_jump_point_is_one_undoable_step)
{
    Chord* c1 = firstEndingScore()[0];
    openTie(c1->notes()[0]);
    score->connectTies();
    TieJumpPoint* jump = c1->notes()[0]->tieJumpPoints().findJumpPoint(u"jumpPoint1");
    ASSERT_NE(jump, nullptr);

    score->startCmd();
    jump->undoSetActive(true);
    score->endCmd();
    EXPECT_TRUE(jump->active());
    score->undoStack()->undo(nullptr);
    EXPECT_FALSE(jump->active());
    score->undoStack()->redo(nullptr);
    EXPECT_TRUE(jump->active());
}

TEST_F(TieScoreTests, clearing_a_jump_point_list_leaves_no_tie_pointing_at_a_deleted_point)
{
    build(2);
    Chord* a = chord(0, { 60 });
    Chord* b = chord(1, { 60 });
    Tie* incoming = Factory::createTie(b->notes()[0]);
    b->notes()[0]->setTieBack(incoming);
    TieJumpPointList& list = a->notes()[0]->tieJumpPoints();
    list.add(new TieJumpPoint(b->notes()[0], true, 0, true));
    ASSERT_NE(incoming->jumpPoint(), nullptr);

    list.clear();
    EXPECT_EQ(incoming->jumpPoint(), nullptr);
    b->notes()[0]->setTieBack(nullptr);
    delete incoming;
}

TEST_F(TieScoreTests, partial_ties_change_direction_with_their_note_and_clones_drop_the_jump_point)
{
    build(1);
    Chord* a = chord(0, { 60 });
    Note* n = a->notes()[0];
    PartialTie pt(n);
    EXPECT_TRUE(pt.isOutgoing());
    pt.setStartNote(n);
    EXPECT_EQ(pt.startNote(), n);
    EXPECT_NE(pt.tieJumpPoints(), nullptr);
    EXPECT_TRUE(pt.allJumpPointsInactive());

    pt.setEndNote(n);
    EXPECT_TRUE(pt.isIncoming());
    EXPECT_EQ(pt.startElement(), nullptr);
    EXPECT_EQ(pt.startNote(), nullptr);   // no jump point leads here
    EXPECT_EQ(pt.tieJumpPoints(), nullptr);
    EXPECT_FALSE(pt.allJumpPointsInactive());

    TieJumpPoint point(n, false, 3, false);
    pt.setJumpPoint(&point);
    std::unique_ptr<PartialTie> copy(pt.clone());
    EXPECT_TRUE(copy->isIncoming());
    EXPECT_EQ(copy->jumpPoint(), nullptr);
    pt.setJumpPoint(nullptr);

    struct Case {
        PropertyValue value;
        PartialSpannerDirection expected;
        const char* label;
    };
    const Case cases[] = {
        { PropertyValue::fromValue(PartialSpannerDirection::BOTH), PartialSpannerDirection::BOTH, "a direction" },
        { PropertyValue(1), PartialSpannerDirection::OUTGOING, "its number" },
        { PropertyValue(orva::String(u"outgoing")), PartialSpannerDirection::INCOMING, "anything else" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pt.setProperty(Pid::PARTIAL_SPANNER_DIRECTION, c.value);
        EXPECT_EQ(pt.partialSpannerDirection(), c.expected);
    }
}

TEST_F(TieScoreTests, laissez_vibrer_follows_its_style_length_refuses_an_end_and_clones_its_length)
{
    build(1);
    Chord* a = chord(0, { 60 });
    LaissezVib* lv = Factory::createLaissezVib(a->notes()[0]);
    a->notes()[0]->add(lv);
    EXPECT_DOUBLE_EQ(lv->propertyDefault(Pid::MIN_LENGTH).value<Spatium>().val(), 2.0);

    Chord* other = chord(0, { 62 }, 1);
    lv->setEndNote(other->notes()[0]);
    EXPECT_EQ(lv->endNote(), nullptr);

    lv->setProperty(Pid::MIN_LENGTH, Spatium(3.5));
    std::unique_ptr<LaissezVib> copy(lv->clone());
    EXPECT_DOUBLE_EQ(copy->minLength().val(), 3.5);
    lv->setUp(false);
    EXPECT_EQ(lv->symId(), SymId::articLaissezVibrerBelow);
}

TEST_F(TieScoreTests, outer_ties_and_tied_seconds_follow_the_curve_direction)
{
    build(2);
    Chord* a = chord(0, { 60, 62, 67 });
    chord(1, { 60, 62, 67 });
    for (Note* n : a->notes()) {
        openTie(n);
    }
    score->connectTies();
    Tie* top = a->upNote()->tieFor();
    Tie* bottom = a->downNote()->tieFor();
    Tie* middle = a->notes()[1]->tieFor();
    top->setUp(true);
    bottom->setUp(false);
    middle->setUp(false);
    EXPECT_TRUE(top->isOuterTieOfChord(Grip::START));
    EXPECT_TRUE(bottom->isOuterTieOfChord(Grip::END));
    EXPECT_FALSE(middle->isOuterTieOfChord(Grip::START));
    top->setIsInside(true);
    EXPECT_FALSE(top->isOuterTieOfChord(Grip::START));

    // C and D are a second apart: the down tie of C sees D's down tie on its inner side.
    EXPECT_TRUE(bottom->hasTiedSecondInside());
    middle->setUp(true);
    EXPECT_FALSE(bottom->hasTiedSecondInside());
}

// Loading builds the repeat list for the first time: its clean-up leaves no undo step and the
// score unmodified. Later, inside an open command, the clean-up joins that command: one undo
// brings back both the edit and the removed partial tie.
TEST_F(TieScoreTests, stale_partial_ties_go_silently_at_load_and_with_the_open_command_later)
{
    build(2);
    chord(0, { 60 });
    Chord* c2 = chord(1, { 62 });
    auto addIncoming = [](Note* n) {
        PartialTie* p = new PartialTie(n);
        p->setPartialSpannerDirection(PartialSpannerDirection::INCOMING);
        p->setEndNote(n);
        n->setTieBack(p);
        return p;
    };
    Note* n = c2->notes()[0];
    addIncoming(n);
    UndoStack* stack = score->undoStack();
    const size_t steps = stack->currentIndex();

    score->repeatList(true, true);
    EXPECT_EQ(n->tieBack(), nullptr);
    EXPECT_EQ(stack->currentIndex(), steps);
    EXPECT_TRUE(stack->isClean());
    score->deletePostponed();

    PartialTie* p = addIncoming(n);
    score->startCmd();
    c2->undoChangeProperty(Pid::COLOR, PropertyValue::fromValue(orva::Color::RED));
    measures[0]->setRepeatEnd(true);
    RepeatList* rl = score->repeatList(true, false);
    rl->setScoreChanged();
    score->repeatList(true, true);
    EXPECT_TRUE(stack->isOpen()) << "the caller's command stays open";
    score->endCmd();
    EXPECT_EQ(n->tieBack(), nullptr);
    EXPECT_EQ(stack->currentIndex(), steps + 1);

    score->undoRedo(true, nullptr);
    EXPECT_EQ(n->tieBack(), p);
    EXPECT_NE(c2->color(), orva::Color::RED);
    measures[0]->setRepeatEnd(false);
}

// A partial slur on one chord that borders no jump on either side is removed once: the removal
// for its incoming side ends the examination (a second direct removal would free it twice).
TEST_F(TieScoreTests, a_zero_length_slur_stale_on_both_sides_is_removed_once)
{
    for (const bool undoable : { false, true }) {
        SCOPED_TRACE(undoable);
        build(2);
        Chord* a = chord(0, { 60 });
        chord(1, { 62 });
        refreshRepeats();
        Slur* slur = Factory::createSlur(score->rootItem()->dummy());
        slur->setTrack(0);
        slur->setTrack2(0);
        slur->setStartElement(a);
        slur->setEndElement(a);
        slur->setTick(a->tick());
        slur->setTicks(Fraction(0, 1));
        slur->setIncoming(true);
        slur->setOutgoing(true);
        score->addSpanner(slur);
        UndoStack* stack = score->undoStack();
        const size_t steps = stack->currentIndex();

        score->undoRemoveStaleTieJumpPoints(undoable);
        EXPECT_FALSE(score->spannerMap().contains(slur));
        if (!undoable) {
            EXPECT_EQ(stack->currentIndex(), steps);
            score->deletePostponed();
            continue;
        }
        EXPECT_EQ(stack->currentIndex(), steps + 1);
        score->undoRedo(true, nullptr);
        ASSERT_TRUE(score->spannerMap().contains(slur));
        EXPECT_TRUE(slur->isIncoming());
        EXPECT_TRUE(slur->isOutgoing());
        score->removeSpanner(slur);
        delete slur;
    }
}

// The sweep marks a lyric whose separator line should continue (begin or middle syllable) but
// leads to no next lyric and is no melisma: layout drops its line segments. Other lyrics stay
// unmarked.
TEST_F(TieScoreTests, continuing_lyrics_whose_line_leads_nowhere_are_marked_for_clean_up)
{
    struct Case {
        const char* name;
        LyricsSyllabic syllabic;
        bool line;
        bool next;
        bool melisma;
        bool marked;
    };
    const Case cases[] = {
        { "begin", LyricsSyllabic::BEGIN, true, false, false, true },
        { "middle", LyricsSyllabic::MIDDLE, true, false, false, true },
        { "single", LyricsSyllabic::SINGLE, true, false, false, false },
        { "end", LyricsSyllabic::END, true, false, false, false },
        { "no line", LyricsSyllabic::BEGIN, false, false, false, false },
        { "line to a next lyric", LyricsSyllabic::BEGIN, true, true, false, false },
        { "melisma", LyricsSyllabic::BEGIN, true, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(2);
        Chord* a = chord(0, { 60 });
        Chord* b = chord(1, { 62 });
        refreshRepeats();
        Lyrics* la = Factory::createLyrics(a);
        la->setTrack(0);
        a->add(la);
        Lyrics* lb = Factory::createLyrics(b);
        lb->setTrack(0);
        b->add(lb);
        la->setSyllabic(c.syllabic);
        if (c.melisma) {
            la->setTicks(Fraction(1, 4));
        }
        if (c.line) {
            LyricsLine* line = Factory::createLyricsLine(la);
            line->setTrack(0);
            la->add(line);
            if (c.next) {
                line->setNextLyrics(lb);
            }
        }
        score->undoRemoveStaleTieJumpPoints(false);
        EXPECT_EQ(la->needRemoveInvalidSegments(), c.marked);
        EXPECT_FALSE(lb->needRemoveInvalidSegments());
    }
}

// An outgoing partial tie that no jump leads on from any longer is removed, at load directly and
// later through a step that undo takes back; a plain tie to the next chord is no partial tie
// and stays.
TEST_F(TieScoreTests, an_outgoing_partial_tie_with_no_active_jump_point_is_removed)
{
    struct Case {
        const char* name;
        bool partial;
        bool undoable;
        bool removed;
    };
    const Case cases[] = {
        { "partial, at load", true, false, true },
        { "partial, with undo", true, true, true },
        { "plain tie", false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(2);
        Chord* a = chord(0, { 60 });
        Chord* b = chord(1, { 60 });
        refreshRepeats();
        Note* n = a->notes()[0];
        Tie* tie = nullptr;
        if (c.partial) {
            tie = new PartialTie(n);
            n->add(tie);
        } else {
            tie = openTie(n);
            score->connectTies();
            ASSERT_EQ(tie->endNote(), b->notes()[0]);
        }
        ASSERT_EQ(n->tieFor(), tie);
        UndoStack* stack = score->undoStack();
        const size_t steps = stack->currentIndex();

        score->undoRemoveStaleTieJumpPoints(c.undoable);
        EXPECT_EQ(n->tieFor() == nullptr, c.removed);
        if (!c.removed) {
            continue;
        }
        if (!c.undoable) {
            EXPECT_EQ(stack->currentIndex(), steps);
            score->deletePostponed();
            continue;
        }
        score->undoRedo(true, nullptr);
        EXPECT_EQ(n->tieFor(), tie);
        n->remove(tie);
        delete tie;
    }
}

// The menu names a jump point after what precedes its note in playback: the start of the
// score, a marker, a volta starting there, a repeat start; otherwise the next note, or nothing
// valid for a point that is no following note.
TEST_F(TieScoreTests, jump_point_menu_titles_name_the_item_before_the_jump)
{
    struct Case {
        int measure;
        bool followingNote;
        const char* setup;
        const char16_t* title;
    };
    const Case cases[] = {
        { 0, false, "", u"Tie to start of score (m. 1)" },
        { 2, false, "volta", u"Tie to “2.” volta (m. 3)" },
        { 1, false, "repeat start", u"Tie to start repeat (m. 2)" },
        { 1, false, "segno", u"Tie to segno (m. 2)" },
        { 1, false, "varied coda", u"Tie to coda (m. 2)" },
        { 1, true, "fine", u"Tie to next note (m. 2)" },
        { 1, false, "fine", u"Tie to invalid (m. 2)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        build(3);
        std::vector<Chord*> chords;
        for (int m = 0; m < 3; ++m) {
            measures[size_t(m)]->setNo(m);
            chords.push_back(chord(m, { 60 }));
        }
        const std::string setup = c.setup;
        Marker* marker = nullptr;
        if (setup == "volta") {
            volta = std::make_unique<Volta>(score->rootItem()->dummy());
            volta->setTick(measures[2]->tick());
            volta->setTicks(measures[2]->ticks());
            volta->setEndings({ 2 });
            volta->setText(u"2.");
            score->spannerMap().addSpanner(volta.get());
        } else if (setup == "repeat start") {
            measures[1]->setRepeatStart(true);
        } else if (!setup.empty()) {
            marker = Factory::createMarker(measures[1]);
            marker->setMarkerType(setup == "segno" ? MarkerType::SEGNO
                                  : setup == "fine" ? MarkerType::FINE : MarkerType::VARCODA);
            measures[1]->add(marker);
        }
        const TieJumpPoint point(chords[size_t(c.measure)]->notes()[0], false, 1, c.followingNote);
        EXPECT_EQ(point.menuTitle(), orva::String(c.title));
        if (marker) {
            measures[1]->remove(marker);
            delete marker;
        }
        if (volta) {
            score->spannerMap().removeSpanner(volta.get());
            volta.reset();
        }
    }
}

// The following note's point of a tie into a first ending switches the tie between a full tie
// to that note and a tie that only leaves its note; the other point adds and removes an incoming
// partial tie. Once the last active point of a tie that only leaves its note is given up by
// deleting the incoming partial tie, that tie goes too.
TEST_F(TieScoreTests, toggling_the_following_note_point_turns_a_tie_into_a_partial_tie_and_back)
{
    const std::vector<Chord*> chords = firstEndingScore();
    Chord* c1 = chords[0];
    Chord* c2 = chords[1];
    Chord* c3 = chords[2];
    Note* start = c1->notes()[0];
    openTie(start);
    score->connectTies();
    ASSERT_EQ(start->tieJumpPoints().size(), 2u);

    start->tieJumpPoints().toggleJumpPoint(u"jumpPoint0");
    Tie* out = start->tieFor();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->type(), ElementType::PARTIAL_TIE);
    EXPECT_TRUE(static_cast<PartialTie*>(out)->isOutgoing());
    EXPECT_EQ(c2->notes()[0]->tieBack(), nullptr);
    ASSERT_EQ(start->tieJumpPoints().size(), 2u);
    EXPECT_FALSE(start->tieJumpPoints().findJumpPoint(u"jumpPoint0")->active());

    start->tieJumpPoints().toggleJumpPoint(u"jumpPoint0");
    ASSERT_NE(start->tieFor(), nullptr);
    EXPECT_EQ(start->tieFor()->type(), ElementType::TIE);
    EXPECT_EQ(start->tieFor()->endNote(), c2->notes()[0]);
    EXPECT_EQ(c2->notes()[0]->tieBack(), start->tieFor());

    // The point of the note the full tie reaches is active again, so it can be switched back.
    EXPECT_TRUE(start->tieJumpPoints().findJumpPoint(u"jumpPoint0")->active());
    // Partial again, with the second ending reached: then give that ending up.
    start->tieJumpPoints().toggleJumpPoint(u"jumpPoint0");
    start->tieJumpPoints().toggleJumpPoint(u"jumpPoint1");
    out = start->tieFor();

    ASSERT_TRUE(out && out->type() == ElementType::PARTIAL_TIE);
    Tie* incoming = c3->notes()[0]->tieBack();
    ASSERT_TRUE(incoming && incoming->type() == ElementType::PARTIAL_TIE);
    EXPECT_FALSE(out->allJumpPointsInactive());

    score->startCmd();
    incoming->updateStartTieOnRemoval();
    score->undoRemoveElement(incoming);
    score->endCmd();
    EXPECT_EQ(start->tieFor(), nullptr) << "nothing left for the tie to lead to";
    EXPECT_EQ(c3->notes()[0]->tieBack(), nullptr);

    score->undoRedo(true, nullptr);
    EXPECT_EQ(start->tieFor(), out);
    EXPECT_EQ(c3->notes()[0]->tieBack(), incoming);
}

// A measure playback may jump to offers a point only when it holds the tie's pitch, and an index
// is used only by a point made. A full tie needs two points to offer a choice; a tie that only
// leaves its note keeps even the one point of the note that follows.
TEST_F(TieScoreTests, jump_points_need_the_pitch_and_a_full_tie_needs_a_choice)
{
    struct Case {
        bool partial;
        int secondEndingPitch;
        std::vector<const char16_t*> ids;
        const char* label;
    };
    const Case cases[] = {
        { false, 60, { u"jumpPoint0", u"jumpPoint1" }, "full tie, both endings hold the pitch" },
        { false, 62, {}, "full tie, nothing to choose" },
        { true, 62, { u"jumpPoint0" }, "partial tie keeps its single point" },
        { true, 60, { u"jumpPoint0", u"jumpPoint1" }, "partial tie, both endings" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<Chord*> chords = firstEndingScore(c.secondEndingPitch);
        Note* start = chords[0]->notes()[0];
        if (c.partial) {
            PartialTie* out = new PartialTie(start);
            start->add(out);
            start->setTieFor(out);   // a note given an outgoing tie rebuilds its points
        } else {
            openTie(start);
            score->connectTies();
        }
        const TieJumpPointList& list = start->tieJumpPoints();
        ASSERT_EQ(list.size(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(list.jumpPoints()[i]->id(), orva::String(c.ids[i]));
            EXPECT_EQ(list.jumpPoints()[i]->followingNote(), i == 0);
        }
        if (!c.ids.empty()) {
            EXPECT_EQ(list.jumpPoints()[0]->note(), chords[1]->notes()[0]);
        }
        // The ending goes before its score does.
        score->spannerMap().removeSpanner(volta.get());
        volta.reset();
    }
}
