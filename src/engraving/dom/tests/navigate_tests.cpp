#include <gtest/gtest.h>

#include "engraving/dom/fbox.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/navigate.h"
#include "engraving/dom/note.h"
#include "engraving/dom/select.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/tapping.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

// Two staves, three 4/4 measures of quarter chords in voice 1 of each staff.
class KeyboardNavigationTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2 }, 3); }
};

TEST_F(KeyboardNavigationTests, staff_steps_stop_at_the_outer_staves)
{
    ChordRest* top = cr(1, 2, 0);
    ChordRest* bottom = cr(1, 2, 4);
    EXPECT_EQ(score->upStaff(top), top);
    EXPECT_EQ(score->downStaff(bottom), bottom);
    EXPECT_EQ(score->downStaff(top), bottom);
    EXPECT_EQ(score->upStaff(bottom), top);
    EXPECT_EQ(score->upStaff(nullptr), nullptr);
}

TEST_F(KeyboardNavigationTests, alt_steps_walk_the_chord_then_the_nearest_voice)
{
    // A three-note chord in voice 2 of the top staff under the voice-1 chord at beat 1.
    Segment* s = crSegment(0, 1);
    Chord* v2 = addChord(s, 1, Fraction(1, 4), 3);
    for (int i = 0; i < 3; ++i) {
        v2->notes()[i]->setPitch(50 + i * 4);
    }
    Chord* v1 = static_cast<Chord*>(cr(0, 1, 0));
    Chord* lower = static_cast<Chord*>(cr(0, 1, 4));

    EXPECT_EQ(score->upAlt(v2->notes()[0]), v2->notes()[1]);
    // The top note goes to the voice above, a chord by its lowest note.
    EXPECT_EQ(score->upAlt(v2->notes()[2]), v1->downNote());
    EXPECT_EQ(score->downAlt(v2->notes()[1]), v2->notes()[0]);
    // The bottom note goes to the next voice the measure has: the lower staff's first voice.
    EXPECT_EQ(score->downAlt(v2->notes()[0]), lower->upNote());
    // Nothing above the first voice of the first staff: the note stays.
    EXPECT_EQ(score->upAlt(v1->upNote()), v1->upNote());
    EXPECT_EQ(score->upAltCtrl(v2->notes()[0]), v2->upNote());
    EXPECT_EQ(score->downAltCtrl(v2->notes()[2]), v2->downNote());
    // Items that are neither notes nor rests go nowhere.
    EXPECT_EQ(score->upAlt(measure(0)), nullptr);
}

TEST_F(KeyboardNavigationTests, measure_steps_outside_a_range)
{
    struct Case {
        const char* what;
        int fromMeasure;
        int fromBeat;
        bool selectionMode;
        bool next;
        int toMeasure;
        int toBeat;
    };
    const Case cases[] = {
        { "next from inside a measure", 0, 2, false, true, 1, 0 },
        { "next from the last chord-rest", 0, 3, false, true, 1, 0 },
        { "next while selecting stops at the measure end", 0, 1, true, true, 0, 3 },
        { "next from the last measure stays at its end", 2, 1, false, true, 2, 3 },
        { "previous from the second chord-rest", 1, 1, false, false, 1, 0 },
        { "previous from the first chord-rest", 1, 0, false, false, 0, 0 },
        { "previous from the first measure", 0, 0, false, false, 0, 0 },
    };
    for (const Case& c : cases) {
        ChordRest* from = cr(c.fromMeasure, c.fromBeat, 0);
        ChordRest* got = c.next ? score->nextMeasure(from, c.selectionMode) : score->prevMeasure(from);
        EXPECT_EQ(got, cr(c.toMeasure, c.toBeat, 0)) << c.what;
    }
    EXPECT_EQ(score->nextMeasure(nullptr), nullptr);
    EXPECT_EQ(score->prevMeasure(nullptr), nullptr);
}

TEST_F(KeyboardNavigationTests, measure_steps_in_a_range_follow_its_active_end)
{
    Selection& sel = score->selection();
    // Range over the first two measures, end active.
    sel.setRange(crSegment(0, 0), crSegment(2, 0), 0, 1);
    // From the last chord-rest with the end active: the next measure, searched from its end.
    EXPECT_EQ(score->nextMeasure(cr(1, 3, 0)), cr(2, 3, 0));
    // Not last, and the range ends after the measure's last chord-rest: the next measure's start.
    EXPECT_EQ(score->nextMeasure(cr(0, 1, 0)), cr(1, 0, 0));
    // Not last, the range ends within the measure: the end of this measure.
    sel.setRange(crSegment(0, 0), crSegment(0, 2), 0, 1);
    EXPECT_EQ(score->nextMeasure(cr(0, 1, 0)), cr(0, 3, 0));
    // Backwards with the end active and the range starting before: the previous measure's end.
    sel.setRange(crSegment(0, 0), crSegment(2, 0), 0, 1);
    EXPECT_EQ(score->prevMeasure(cr(1, 2, 0)), cr(0, 3, 0));
}

TEST_F(KeyboardNavigationTests, tracks_step_to_the_nearest_voice_or_stay)
{
    ChordRest* voice1 = cr(0, 2, 0);
    EXPECT_EQ(score->prevTrack(voice1), voice1);
    EXPECT_EQ(score->nextTrack(voice1), cr(0, 2, 4));
    ChordRest* last = cr(0, 2, 4);
    EXPECT_EQ(score->nextTrack(last), last);
    // A voice that starts later in the measure is searched backwards only: from beat 1 it is
    // not found, so the step goes on to the next staff.
    addChord(crSegment(0, 3), 1, Fraction(1, 4));
    EXPECT_EQ(score->nextTrack(cr(0, 1, 0)), cr(0, 1, 4));
    EXPECT_EQ(score->nextTrack(cr(0, 3, 0)), cr(0, 3, 1));
}

TEST_F(KeyboardNavigationTests, last_lyrics_search_walks_back_over_rests_and_other_verses)
{
    auto addLyric = [&](ChordRest* c, int verse) {
        Lyrics* l = Factory::createLyrics(c);
        l->setTrack(c->track());
        l->setVerse(verse);
        c->add(l);
        return l;
    };
    Lyrics* first = addLyric(cr(0, 0, 0), 0);
    addLyric(cr(0, 1, 0), 1);
    const PlacementV below = first->placement();
    EXPECT_EQ(lastLyricsInMeasure(crSegment(1, 2), 0, 0, below), first);
    EXPECT_EQ(lastLyricsInMeasure(crSegment(1, 2), 0, 1, below), cr(0, 1, 0)->lyrics().front());
    EXPECT_EQ(lastLyricsInMeasure(crSegment(1, 2), 1, 0, below), nullptr);
    EXPECT_EQ(lastLyricsInMeasure(crSegment(1, 2), orva::nidx, 0, below), nullptr);
    EXPECT_EQ(lastLyricsInMeasure(nullptr, 0, 0, below), nullptr);
}

TEST_F(KeyboardNavigationTests, first_and_last_items_and_stepping_needs_a_single_selection)
{
    EXPECT_EQ(score->firstElement(true), cr(0, 0, 0));
    // The last item is on the last staff, a chord by its lowest note.
    EXPECT_EQ(score->lastElement(true), static_cast<Chord*>(cr(2, 3, 4))->downNote());
    EXPECT_EQ(score->nextElement(), nullptr);
    EXPECT_EQ(score->prevElement(), nullptr);
    score->selection().add(note(0, 0, 0));
    score->selection().add(note(0, 1, 0));
    EXPECT_EQ(score->nextElement(), nullptr);
}

TEST(FrameChildOrderTests, rows_are_ten_units_high_and_read_left_to_right)
{
    auto score = std::make_unique<MasterScore>();
    std::unique_ptr<Rest> a(Factory::createRest(score->rootItem()->dummy()->segment()));
    std::unique_ptr<Rest> b(Factory::createRest(score->rootItem()->dummy()->segment()));
    // b is 8 units lower but to the left: the same row, so b comes first.
    a->setPos(orva::PointF(20, 0));
    b->setPos(orva::PointF(5, 8));
    EXPECT_TRUE(isChild1beforeChild2({ b.get(), 1 }, { a.get(), 0 }));
    EXPECT_FALSE(isChild1beforeChild2({ a.get(), 0 }, { b.get(), 1 }));
    // 12 units lower: the next row.
    b->setPos(orva::PointF(5, 12));
    EXPECT_TRUE(isChild1beforeChild2({ a.get(), 0 }, { b.get(), 1 }));
    // The same place: by position number.
    b->setPos(a->pos());
    const auto set = toChildPairsSet({ a.get(), nullptr, b.get() });
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set.begin()->first, a.get());
}

// Hammer-on letters lead to the notes they join; the first letter steps back to its slur
// segment, the others to the lower note of their start chord.
TEST_F(KeyboardNavigationTests, hammer_on_letters_step_to_their_notes)
{
    Chord* c0 = static_cast<Chord*>(cr(0, 0, 0));
    Chord* c1 = static_cast<Chord*>(cr(0, 1, 0));
    Chord* c2 = static_cast<Chord*>(cr(0, 2, 0));
    HammerOnPullOffSegment seg(score->rootItem()->dummy()->system());
    auto* first = new HammerOnPullOffText(&seg);
    first->setStartChord(c0);
    first->setEndChord(c1);
    auto* second = new HammerOnPullOffText(&seg);
    second->setStartChord(c1);
    second->setEndChord(c2);
    seg.addHopoText(first);
    seg.addHopoText(second);

    score->select(first);
    EXPECT_EQ(score->nextElement(), c1->upNote());
    EXPECT_EQ(score->prevElement(), &seg);
    score->select(second);
    EXPECT_EQ(score->nextElement(), c2->upNote());
    EXPECT_EQ(score->prevElement(), c1->downNote());
    score->selection().deselectAll();
}

// A tapping mark leads to its upper half slur, that one to the lower; back again in reverse.
TEST_F(KeyboardNavigationTests, tapping_half_slurs_step_between_the_mark_and_each_other)
{
    Chord* c0 = static_cast<Chord*>(cr(0, 0, 0));
    Tapping tapping(c0);
    auto* above = new TappingHalfSlur(&tapping);
    above->setIsHalfSlurAbove(true);
    auto* below = new TappingHalfSlur(&tapping);
    below->setIsHalfSlurAbove(false);
    tapping.setHalfSlurAbove(above);
    tapping.setHalfSlurBelow(below);
    TappingHalfSlurSegment aboveSeg(score->rootItem()->dummy()->system());
    aboveSeg.setSpanner(above);
    TappingHalfSlurSegment belowSeg(score->rootItem()->dummy()->system());
    belowSeg.setSpanner(below);

    score->select(&tapping);
    // Without laid-out segments the half slur itself stands for its first segment.
    EXPECT_EQ(score->nextElement(), above);
    score->select(&aboveSeg);
    EXPECT_EQ(score->nextElement(), below);
    EXPECT_EQ(score->prevElement(), &tapping);
    score->select(&belowSeg);
    EXPECT_EQ(score->prevElement(), above);
    score->selection().deselectAll();
}

// A system lock's icon navigates as the last measure of the locked run on the first staff.
TEST_F(KeyboardNavigationTests, a_system_lock_icon_steps_on_from_the_last_locked_measure)
{
    SystemLock lock(measure(0), measure(1));
    SystemLockIndicator icon(score->rootItem()->dummy()->system(), &lock);
    score->selection().add(measure(1));
    EngravingItem* afterMeasure = score->nextElement();
    EngravingItem* beforeMeasure = score->prevElement();
    ASSERT_TRUE(afterMeasure);
    score->selection().deselectAll();
    score->selection().add(&icon);
    EXPECT_EQ(score->nextElement(), afterMeasure);
    EXPECT_EQ(score->prevElement(), beforeMeasure);
    score->selection().deselectAll();
}

TEST_F(KeyboardNavigationTests, chord_rest_steps_pass_through_grace_chords_unless_told_to_skip_them)
{
    // Beat 1 of the first measure, top staff: one grace chord before the chord and one after.
    Chord* main = static_cast<Chord*>(cr(0, 1, 0));
    auto grace = [&](NoteType type) {
        Chord* g = Factory::createChord(crSegment(0, 1));
        g->setTrack(0);
        g->setNoteType(type);
        g->setTicks(Fraction(1, 8));
        Note* n = Factory::createNote(g);
        n->setTrack(0);
        g->add(n);
        main->add(g);
        return g;
    };
    Chord* before = grace(NoteType::ACCIACCATURA);
    Chord* after = grace(NoteType::GRACE8_AFTER);
    ChordRest* prevMain = cr(0, 0, 0);
    ChordRest* nextMain = cr(0, 2, 0);

    EXPECT_EQ(nextChordRest(prevMain), before);
    EXPECT_EQ(nextChordRest(before), main);
    EXPECT_EQ(nextChordRest(main), after);
    EXPECT_EQ(nextChordRest(after), nextMain);
    EXPECT_EQ(prevChordRest(nextMain), after);
    EXPECT_EQ(prevChordRest(after), main);
    EXPECT_EQ(prevChordRest(main), before);
    EXPECT_EQ(prevChordRest(before), prevMain);

    // Skipping grace chords: a grace chord leads past its chord, a chord past its graces.
    ChordRestNavigateOptions skip;
    skip.skipGrace = true;
    EXPECT_EQ(nextChordRest(prevMain, skip), main);
    EXPECT_EQ(nextChordRest(main, skip), nextMain);
    EXPECT_EQ(nextChordRest(before, skip), nextMain);
    EXPECT_EQ(prevChordRest(after, skip), prevMain);

    // A grace chord its chord does not list leads nowhere.
    main->remove(after);
    EXPECT_EQ(nextChordRest(after), nullptr);
    EXPECT_EQ(prevChordRest(after), nullptr);
    delete after;
}

TEST_F(KeyboardNavigationTests, measure_staff_steps_go_through_its_items_then_its_segments)
{
    Measure* m0 = measure(0);
    Measure* m1 = measure(1);
    LayoutBreak* first = Factory::createLayoutBreak(m1);
    LayoutBreak* second = Factory::createLayoutBreak(m1);
    second->setLayoutBreakType(LayoutBreakType::PAGE);
    m1->add(first);
    m1->add(second);

    struct Case {
        const char* what;
        EngravingItem* result;
        EngravingItem* expected;
    };
    const Case cases[] = {
        // Within the measure's own items.
        { "next item", m1->nextElementStaff(0, first), second },
        { "previous item", m1->prevElementStaff(0, second), first },
        // From a chord: the first item of the staff in the segment after it.
        { "next segment", m0->nextElementStaff(0, cr(0, 1, 0)), note(0, 2, 0) },
        // Back from a measure item: the previous measure's last segment.
        { "previous measure", m1->prevElementStaff(0, first),
          m0->last()->lastElementForNavigation(0) },
        // No measure before the first: the score's first item.
        { "before the score", m0->prevElementStaff(0, nullptr), score->firstElement() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }

    // Without an item the selection is the start.
    score->selection().add(note(0, 0, 0));
    EXPECT_EQ(m0->nextElementStaff(0, nullptr), note(0, 1, 0));
}

// Stepping back from a line segment lands on the last item before the line's start: for a line
// on a chord, that chord's last item (here its note); for a line that starts between chords, on
// a time-tick anchor, the last item of the chord before it.
TEST_F(KeyboardNavigationTests, a_line_steps_back_to_the_item_before_its_start)
{
    struct Case {
        const char* what;
        Fraction tick;
        Note* expected;
    };
    const Case cases[] = {
        { "a line on a chord", Fraction(2, 4), note(0, 2, 0) },
        { "a line between chords", Fraction(3, 8), note(0, 1, 0) },
    };
    for (const Case& c : cases) {
        Hairpin* h = Factory::createHairpin(score->rootItem()->dummy()->segment());
        h->setTrack(0);
        h->setTick(c.tick);
        h->setTicks(Fraction(1, 4));
        score->addSpanner(h, false);
        h->computeStartElement();
        h->fixupSegments(1, [h](System* sys) { return static_cast<SpannerSegment*>(h->createLineSegment(sys)); });
        ASSERT_FALSE(h->spannerSegments().empty()) << c.what;

        score->select(h->spannerSegments().front());
        EXPECT_EQ(score->prevElement(), c.expected) << c.what;
        score->selection().deselectAll();
        score->removeSpanner(h);
        delete h;
    }
}

// A fret frame steps into the chord symbol of its first diagram that is shown; a hidden
// diagram before it is passed over.
TEST_F(KeyboardNavigationTests, a_fret_frame_steps_to_the_chord_symbol_of_its_first_shown_diagram)
{
    FBox* box = Factory::createFBox(score->rootItem()->dummy()->system());
    score->measures()->append(box);
    auto diagram = [&](const char16_t* chord, bool visible) {
        FretDiagram* fd = Factory::createFretDiagram(score->rootItem()->dummy()->segment());
        fd->setHarmony(chord);
        fd->setVisible(visible);
        box->add(fd);
        return fd;
    };
    diagram(u"C", false);
    FretDiagram* shown = diagram(u"G", true);
    ASSERT_TRUE(shown->harmony());

    score->selection().add(box);
    EXPECT_EQ(score->nextElement(), shown->harmony());
    score->selection().deselectAll();
}
