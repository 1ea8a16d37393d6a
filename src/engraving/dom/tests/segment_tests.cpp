// Segments: their slots, their order in a measure and the walks between them.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/part.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/timesig.h"
#include "engraving/rw/compat/dummyelement.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Fixture whose score has two staves, so each segment has 8 track slots (2 staves × 4 tracks), and
// tracks 4 to 7 belong to staff 1; the tests rely on this.
class SegmentsTests : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts from a new score with three empty appended
    // measures and no segments.
    void SetUp() override
    {
        score = tests::makeTestScore(2);
        measures = tests::appendTestMeasures(score.get(), 3);
    }

    // Adds the rest through Segment::add, not by filling the slot directly, so the measure's voice
    // bookkeeping is updated too; tests that later remove the rest delete it themselves.
    Rest* addRest(Segment* s, track_idx_t track)
    {
        Rest* r = Factory::createRest(s);
        r->setTrack(track);
        r->setTicks(Fraction(1, 4));
        s->add(r);
        return r;
    }

    // The measures vector holds raw pointers into this score, valid only while the score lives.
    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

TEST_F(SegmentsTests, kind_names_and_item_kinds)
{
    EXPECT_STREQ(Segment::subTypeName(SegmentType::Invalid), "Invalid");
    EXPECT_STREQ(Segment::subTypeName(SegmentType::KeySig), "Key Signature");
    EXPECT_STREQ(Segment::subTypeName(static_cast<SegmentType>(0x3)), "??");
    // segmentType maps an item kind to the column that holds it: a bar line to StartRepeatBarLine,
    // a chord or jump to ChordRest, an ambitus to Invalid.
    EXPECT_EQ(Segment::segmentType(ElementType::BAR_LINE), SegmentType::StartRepeatBarLine);
    EXPECT_EQ(Segment::segmentType(ElementType::CHORD), SegmentType::ChordRest);
    EXPECT_EQ(Segment::segmentType(ElementType::JUMP), SegmentType::ChordRest);
    EXPECT_EQ(Segment::segmentType(ElementType::AMBITUS), SegmentType::Invalid);
}

TEST_F(SegmentsTests, slot_access_outside_the_tracks_stores_nothing)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // 8 slots for 2 staves of 4 tracks, so index 8 is one past the end and, like nidx, reads as
    // null.
    ASSERT_EQ(s->elist().size(), 8u);
    EXPECT_TRUE(s->empty());
    EXPECT_EQ(s->element(8), nullptr);
    EXPECT_EQ(s->element(orva::nidx), nullptr);

    Rest* r = Factory::createRest(s);
    s->setElement(99, r);   // logged, nothing stored
    EXPECT_FALSE(s->hasElements());
    EXPECT_TRUE(s->empty());
    // An out-of-range index stops the swap as well, so slot 0 stays empty.
    s->swapElements(0, 99);
    EXPECT_FALSE(s->hasElements());

    // A bar line on a track past the score's tracks clears the empty flag only.
    BarLine* bl = Factory::createBarLine(s);
    // Track 40 lies far beyond the 8 slots.
    bl->setTrack(40);
    s->add(bl);
    EXPECT_FALSE(s->hasElements());
    EXPECT_FALSE(s->empty());
    // Neither object was stored in a slot, so the test frees both.
    delete bl;
    delete r;
}

TEST_F(SegmentsTests, rests_fill_slots_and_voices_mark_the_measure)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // A rest in voice one alone does not make the measure count as having voices.
    addRest(s, 0);
    EXPECT_FALSE(measures[0]->hasVoices(0));
    // Track 1 is staff 0's second voice, and filling it sets the measure's voices mark.
    Rest* second = addRest(s, 1);
    EXPECT_TRUE(measures[0]->hasVoices(0));
    // hasElements takes a staff index, so staff 0 reports content and staff 1 does not.
    EXPECT_TRUE(s->hasElements(0));
    EXPECT_FALSE(s->hasElements(1));
    // True though no dynamic exists: the rest on track 0 lies inside the track range 0 to 3.
    EXPECT_TRUE(s->hasAnnotationOrElement(ElementType::DYNAMIC, 0, 3));

    // Removing the voice-two rest clears the slot and the voices mark again; the segment does not
    // free it, so the test deletes it.
    s->remove(second);
    EXPECT_FALSE(measures[0]->hasVoices(0));
    EXPECT_EQ(s->element(1), nullptr);
    delete second;
}

TEST_F(SegmentsTests, an_invisible_chord_in_voice_two_does_not_count_as_a_voice)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(s);
    chord->setTrack(1);
    chord->setTicks(Fraction(1, 4));
    Note* note = Factory::createNote(chord);
    note->setVisible(false);
    chord->add(note);
    score->clearPlaylistDirty();
    s->add(chord);
    EXPECT_FALSE(measures[0]->hasVoices(0));
    EXPECT_TRUE(score->playlistDirty());
    // With the last argument true, the same chord counts as a voice.
    EXPECT_TRUE(measures[0]->hasVoices(0, measures[0]->tick(), measures[0]->ticks(), true));
}

TEST_F(SegmentsTests, a_voice_with_hidden_notes_counts_when_its_stem_or_hook_shows)
{
    // Each case gives the chord a hidden note and decides whether it gets a stem and a hook,
    // whether each is visible, and the expected voices result.
    struct Case {
        const char* what;
        bool withStem;
        bool stemVisible;
        bool withHook;
        bool hookVisible;
        bool voices;
    };
    const Case cases[] = {
        { "no stem, no hook", false, false, false, false, false },
        { "visible stem", true, true, false, false, true },
        { "hidden stem", true, false, false, false, false },
        { "visible hook", true, false, true, true, true },
        { "hidden stem and hook", true, false, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Measure 1 is used again in every case; removing and deleting the chord at the end of
        // each pass leaves track 1 empty for the next one.
        Segment* s = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        Chord* chord = Factory::createChord(s);
        chord->setTrack(1);
        chord->setTicks(Fraction(1, 4));
        Note* note = Factory::createNote(chord);
        note->setVisible(false);
        chord->add(note);
        if (c.withStem) {
            Stem* stem = Factory::createStem(chord);
            stem->setVisible(c.stemVisible);
            chord->add(stem);
        }
        if (c.withHook) {
            // A hook is only added together with a stem in the table, matching a chord that has
            // both.
            Hook* hook = new Hook(chord);
            hook->setVisible(c.hookVisible);
            chord->add(hook);
        }
        s->add(chord);
        // With false as the last argument, the hidden-note chord counts only through a visible
        // stem or hook; the "visible hook" case counts even though its stem is hidden.
        EXPECT_EQ(measures[1]->hasVoices(0, measures[1]->tick(), measures[1]->ticks(), false), c.voices);
        s->remove(chord);
        delete chord;
    }
}

TEST_F(SegmentsTests, a_measure_moves_its_top_system_marks_down_only_onto_a_system_object_staff)
{
    // Runs once without and once with staff 1 registered as a system-object staff; clearing the
    // list first keeps the passes independent.
    for (bool systemObjectStaff : { false, true }) {
        SCOPED_TRACE(systemObjectStaff);
        score->clearSystemObjectStaves();
        if (systemObjectStaff) {
            score->addSystemObjectStaff(score->staff(1));
        }
        Measure* m = measures[2];
        Marker* top = Factory::createMarker(m);
        top->setTrack(0);
        top->setSystemFlag(true);
        m->add(top);
        Marker* own = Factory::createMarker(m);
        own->setTrack(1);
        own->setSystemFlag(false);
        m->add(own);

        // Inserting one staff at the top shifts the ordinary marker by one staff's 4 tracks, from
        // 1 to 5. The system marker on track 0 moves to 4 only in the pass where a system-object
        // staff is registered.
        m->insertStaves(0, 1);
        EXPECT_EQ(top->track(), systemObjectStaff ? 4u : 0u);
        EXPECT_EQ(own->track(), 5u);

        // Taking the staff out again restores the two-staff layout before the next pass.
        m->removeStaves(0, 1);
        m->remove(top);
        m->remove(own);
        delete top;
        delete own;
    }
    score->clearSystemObjectStaves();
}

TEST_F(SegmentsTests, kinds_at_one_tick_follow_their_order)
{
    Measure* m = measures[1];
    // Kinds are added in a scrambled order, all at tick 0.
    const std::vector<SegmentType> added {
        SegmentType::ChordRest, SegmentType::TimeSig, SegmentType::Clef, SegmentType::KeySig,
        SegmentType::BeginBarLine, SegmentType::Breath,
    };
    for (SegmentType t : added) {
        m->getSegmentR(t, Fraction(0, 1));
    }
    std::vector<SegmentType> order;
    for (Segment* s = m->first(); s; s = s->next()) {
        order.push_back(s->segmentType());
    }
    // The measure inserts by kind order, whatever the order of insertion: BeginBarLine, KeySig,
    // Breath, TimeSig, Clef, ChordRest.
    const std::vector<SegmentType> expected {
        SegmentType::BeginBarLine, SegmentType::KeySig, SegmentType::Breath, SegmentType::TimeSig,
        SegmentType::Clef, SegmentType::ChordRest,
    };
    EXPECT_EQ(order, expected);
    // check() confirms the segment list's links are still consistent after the inserts.
    EXPECT_TRUE(m->segments().check());
}

TEST_F(SegmentsTests, a_new_end_bar_line_segment_replaces_the_old_one)
{
    Measure* m = measures[0];
    Segment* first = m->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    Segment* second = Factory::createSegment(m, SegmentType::EndBarLine, Fraction(4, 4));
    m->add(second);
    // The older end bar line segment left the list, so the measure's count stays 1 and the test
    // frees the old one.
    EXPECT_EQ(m->segments().size(), 1);
    EXPECT_EQ(m->last(), second);
    delete first;

    // Two chord-rest segments at one tick are both kept, the new one last.
    Segment* cr1 = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* cr2 = Factory::createSegment(m, SegmentType::ChordRest, Fraction(0, 1));
    m->add(cr2);
    EXPECT_EQ(cr1->next(), cr2);
}

TEST_F(SegmentsTests, clef_position_against_the_bar_line_decides_the_order)
{
    Measure* m = measures[1];
    Segment* bar = m->getSegmentR(SegmentType::BarLine, Fraction(1, 2));
    // clefSeg is never added to the measure, which is why the test deletes it at the end.
    Segment* clefSeg = Factory::createSegment(m, SegmentType::Clef, Fraction(1, 2));
    Clef* clef = Factory::createClef(clefSeg);
    clef->setTrack(0);
    clefSeg->add(clef);
    // By default a clef at the bar line's tick sorts before it; setting the AFTER position
    // reverses the order both ways.
    EXPECT_TRUE(clefSeg->goesBefore(bar));
    clef->setClefToBarlinePos(ClefToBarlinePosition::AFTER);
    EXPECT_FALSE(clefSeg->goesBefore(bar));
    EXPECT_TRUE(bar->goesBefore(clefSeg));
    delete clefSeg;
}

TEST_F(SegmentsTests, walks_stay_in_the_measure_or_cross_it)
{
    // a and b sit in measure 0, c at 1/4 in measure 2, with a rest on track 4, which belongs to
    // staff 1.
    Segment* a = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* b = measures[0]->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    Segment* c = measures[2]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    addRest(c, 4);

    // next stays inside measure 0, where a is the only chord-rest column.
    EXPECT_EQ(a->next(SegmentType::ChordRest), nullptr);
    // The middle measure has no segments: a walk across measures ends there.
    EXPECT_EQ(b->next1(), nullptr);
    // Giving the middle measure an empty column gives walks that cross measures a place to stop.
    Segment* d = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    EXPECT_EQ(a->next1(SegmentType::ChordRest), d);
    // d holds no elements, so walks that need content on staff 1 or track 4 pass over it to c.
    EXPECT_EQ(a->next1WithElemsOnStaff(1), c);
    EXPECT_EQ(a->next1WithElemsOnTrack(4), c);
    // nidx puts no track condition on the walk, so the first chord-rest column, d, is found. Track
    // 5 with the flag set skips d and reaches c, even though c's rest lies on track 4.
    EXPECT_EQ(a->nextCR(orva::nidx), d);
    EXPECT_EQ(a->nextCR(5, true), c);
    EXPECT_EQ(c->prev1(SegmentType::EndBarLine), b);
    // No segment before c holds anything on track 4.
    EXPECT_EQ(c->prev1WithElemsOnTrack(4), nullptr);
    EXPECT_EQ(c->nextChordRest(4, false, true), c->element(4));

    // Segments compare by position: a at tick 0 is before b at 4/4, c in measure 2 is after a, and
    // nothing is less than itself.
    EXPECT_TRUE(*a < *b);
    EXPECT_FALSE(*b < *a);
    EXPECT_FALSE(*a < *a);
    EXPECT_TRUE(*c > *a);

    // Measure 0 holds only a and b here, so index 1 is b and indices -1 and 2 are out of range.
    EXPECT_EQ(measures[0]->segments().at(-1), nullptr);
    EXPECT_EQ(measures[0]->segments().at(2), nullptr);
    EXPECT_EQ(measures[0]->segments().at(1), b);
}

TEST_F(SegmentsTests, segment_lookups_by_tick)
{
    Measure* m = measures[0];
    Segment* s0 = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* s3 = m->getSegmentR(SegmentType::ChordRest, Fraction(3, 4));
    Segment* clef3 = m->getSegmentR(SegmentType::Clef, Fraction(3, 4));
    EXPECT_EQ(m->findSegmentR(SegmentType::ChordRest, Fraction(3, 4)), s3);
    EXPECT_EQ(m->findSegmentR(SegmentType::Clef, Fraction(3, 4)), clef3);
    // An exact lookup needs a segment of that kind at that tick, and none exists at 1/4.
    EXPECT_EQ(m->findSegmentR(SegmentType::ChordRest, Fraction(1, 4)), nullptr);
    EXPECT_EQ(m->findFirstR(SegmentType::ChordRest, Fraction(0, 1)), s0);

    // At the end of the measure a time tick is made, earlier a chord-rest column.
    EXPECT_EQ(m->getChordRestOrTimeTickSegment(Fraction(1, 1))->segmentType(), SegmentType::TimeTick);
    EXPECT_EQ(m->getChordRestOrTimeTickSegment(Fraction(1, 2))->segmentType(), SegmentType::ChordRest);

    // With true the first segment at 3/4 is returned; the clef column sorts before the chord-rest
    // one.
    EXPECT_EQ(score->tick2segment(Fraction(3, 4), true), clef3);
    EXPECT_EQ(score->tick2segment(Fraction(3, 4)), s3);
    // Every segment here is empty, and the lookup yields Fraction(-1, 1).
    EXPECT_EQ(score->nextSeg(Fraction(0, 1), 0), Fraction(-1, 1));
}

TEST_F(SegmentsTests, moving_a_measure_keeps_the_end_bar_line_at_its_length)
{
    Measure* m = measures[0];
    Segment* end = m->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    // The measure shrinks to 3/4 while its end bar line still sits at 4/4.
    m->setTicks(Fraction(3, 4));
    // Moving by zero still puts the end bar line at the new length, 3/4, and leaves the start tick
    // at 0.
    m->moveTicks(Fraction(0, 1));
    EXPECT_EQ(end->rtick(), Fraction(3, 4));
    EXPECT_EQ(m->tick(), Fraction(0, 1));
    m->moveTicks(Fraction(1, 4));
    EXPECT_EQ(m->tick(), Fraction(1, 4));
}

TEST_F(SegmentsTests, sort_staves_moves_slots_and_annotations)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // upper is staff 0 voice one (track 0); lower is staff 1 voice two (track 5).
    Rest* upper = addRest(s, 0);
    Rest* lower = addRest(s, 5);
    std::vector<staff_idx_t> order { 1, 0 };
    // Order {1, 0} puts old staff 1 first, and each rest keeps its voice within the staff: track 5
    // becomes 1 and track 0 becomes 4, with each rest's own track updated to match.
    s->sortStaves(order);
    EXPECT_EQ(s->element(1), lower);
    EXPECT_EQ(s->element(4), upper);
    EXPECT_EQ(lower->track(), 1u);
    EXPECT_EQ(upper->track(), 4u);

    // An order naming a staff the segment does not have leaves that place empty.
    std::vector<staff_idx_t> bad { 7, 0 };
    // Staff 7 does not exist, so staff 0's slots end up empty, and old staff 0's rest on track 1
    // moves to staff 1's second voice, track 5.
    s->sortStaves(bad);
    EXPECT_EQ(s->element(0), nullptr);
    EXPECT_EQ(s->element(5), lower);
}

TEST_F(SegmentsTests, time_signatures_are_registered_with_their_staff)
{
    Segment* s = measures[1]->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(s);
    // Track 4 puts the signature on staff 1.
    ts->setTrack(4);
    s->add(ts);
    Staff* staff = score->staff(1);
    // The signature is registered at measure 1's start, so 3/2 inside that measure finds it and
    // 1/2 in measure 0 does not; removal unregisters it.
    EXPECT_EQ(staff->timeSig(Fraction(3, 2)), ts);
    EXPECT_EQ(staff->timeSig(Fraction(1, 2)), nullptr);
    s->remove(ts);
    EXPECT_EQ(staff->timeSig(Fraction(3, 2)), nullptr);
    delete ts;
}

TEST_F(SegmentsTests, navigation_inside_a_column_goes_down_the_chord_then_to_the_next_voice)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(s);
    chord->setTrack(0);
    std::vector<Note*> notes;
    // The notes are added from lowest to highest.
    for (int i = 0; i < 3; ++i) {   // lowest first
        Note* n = Factory::createNote(chord);
        n->setTrack(0);
        chord->add(n);
        notes.push_back(n);
    }
    s->add(chord);
    Rest* rest = addRest(s, 1);
    ASSERT_EQ(chord->notes().size(), 3u);

    // Navigation starts at the top note (notes[2]), walks down the chord, then moves to the rest
    // in voice two; after the rest it returns null.
    EXPECT_EQ(s->firstElementForNavigation(0), notes[2]);
    EXPECT_EQ(s->lastElementForNavigation(0), rest);
    EXPECT_EQ(s->nextElementOfSegment(notes[2], 0), notes[1]);
    EXPECT_EQ(s->nextElementOfSegment(notes[1], 0), notes[0]);
    EXPECT_EQ(s->nextElementOfSegment(notes[0], 0), rest);
    EXPECT_EQ(s->nextElementOfSegment(rest, 0), nullptr);
    EXPECT_EQ(s->prevElementOfSegment(rest, 0), notes[0]);
    // Staff 1 holds nothing in this column.
    EXPECT_EQ(s->firstElementOfSegment(1), nullptr);
}

TEST_F(SegmentsTests, key_signatures_set_and_clear_their_staff_key)
{
    Segment* s = measures[1]->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    KeySig* ks = Factory::createKeySig(s);
    KeySigEvent ev;
    ev.setConcertKey(Key::D);
    ev.setKey(Key::D);
    ks->setKeySigEvent(ev);
    // Track 4 puts the key on staff 1, so staff 0's key at the same tick stays unchanged.
    ks->setTrack(4);
    s->add(ks);
    Staff* st = score->staff(1);
    EXPECT_EQ(st->keySigEvent(Fraction(3, 2)).key(), Key::D);
    EXPECT_NE(score->staff(0)->keySigEvent(Fraction(3, 2)).key(), Key::D);

    // Removing the signature takes the key back out of staff 1.
    s->remove(ks);
    EXPECT_NE(st->keySigEvent(Fraction(3, 2)).key(), Key::D);

    // A generated signature (a courtesy or a system-start copy) leaves the staff alone.
    ks->setGenerated(true);
    // The generated signature stays in the segment and is not deleted by the test.
    s->add(ks);
    EXPECT_NE(st->keySigEvent(Fraction(3, 2)).key(), Key::D);
}

TEST_F(SegmentsTests, navigation_wraps_to_the_neighbouring_staff_at_the_ends_of_the_score)
{
    Segment* s0 = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* s2 = measures[2]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    // The middle measure holds an empty column, as every laid-out measure does.
    measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    addRest(s0, 0);
    Rest* low0 = addRest(s0, 4);
    Rest* top2 = addRest(s2, 0);
    Rest* low2 = addRest(s2, 4);

    // Within staff 0 the walk from s0 passes the empty middle column and reaches top2; from s2 on
    // staff 1 the backward walk reaches low0.
    EXPECT_EQ(s0->firstInNextSegments(0), top2);
    EXPECT_EQ(s2->lastInPrevSegments(1), low0);
    // getElement takes a staff index and returns that staff's first element, track 4's rest here.
    EXPECT_EQ(s0->getElement(1), low0);
    // Past the last segment: the next staff from the start; none after the last staff.
    EXPECT_EQ(s2->firstInNextSegments(0), low0);
    EXPECT_EQ(s2->firstInNextSegments(1), nullptr);
    // Before the first segment: the staff above from the end; none above staff 0.
    EXPECT_EQ(s0->lastInPrevSegments(1), top2);
    EXPECT_EQ(s0->lastInPrevSegments(0), nullptr);
    EXPECT_EQ(s0->firstInNextSegments(1), low2);
}

TEST_F(SegmentsTests, part_changes_placed_in_a_segment_are_known_to_the_part)
{
    Part* part = score->parts().front();
    Segment* s = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    const Fraction tick = s->tick();

    // An instrument change gives the part its instrument from the change on, and takes it back.
    InstrumentChange* ic = Factory::createInstrumentChange(s, Instrument(u"clarinet"));
    ic->setTrack(0);
    s->add(ic);
    // The part reports the clarinet from the change's tick but not at tick 0, and stops reporting
    // it once the change is removed.
    EXPECT_EQ(part->instrument(tick)->id(), u"clarinet");
    EXPECT_NE(part->instrument(Fraction(0, 1))->id(), u"clarinet");
    s->remove(ic);
    EXPECT_NE(part->instrument(tick)->id(), u"clarinet");
    delete ic;

    // One harp pedal diagram per tick: a second one is not taken.
    HarpPedalDiagram* first = Factory::createHarpPedalDiagram(s);
    HarpPedalDiagram* second = Factory::createHarpPedalDiagram(s);
    // Both diagrams go to the same tick on track 0.
    for (HarpPedalDiagram* d : { first, second }) {
        d->setTrack(0);
        s->add(d);
    }
    ASSERT_EQ(part->harpDiagrams().size(), 1u);
    EXPECT_EQ(part->harpDiagrams().begin()->second, first);
    // The segment holds only one diagram, like the part, which is why the test deletes both
    // objects.
    EXPECT_EQ(s->findAnnotations(ElementType::HARP_DIAGRAM, 0, 0).size(), 1u);
    s->remove(first);
    EXPECT_TRUE(part->harpDiagrams().empty());
    delete first;
    delete second;

    StringTunings* tunings = Factory::createStringTunings(s);
    tunings->setTrack(0);
    s->add(tunings);
    // The part keys string tunings by the tick as an integer count, so a single entry exists at
    // this column's tick.
    EXPECT_EQ(part->stringTunings().count(tick.ticks()), 1u);
    s->remove(tunings);
    EXPECT_TRUE(part->stringTunings().empty());
    delete tunings;
}

TEST_F(SegmentsTests, a_removed_chord_rest_is_no_longer_the_end_of_a_spanner)
{
    Segment* a = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* b = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    Rest* from = addRest(a, 0);
    Rest* to = addRest(b, 0);
    // The slur runs from rest a to rest b on track 0 and is registered with the score before the
    // command starts.
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(0);
    slur->setTrack2(0);
    slur->setTick(a->tick());
    slur->setTicks(b->tick() - a->tick());
    slur->setStartElement(from);
    slur->setEndElement(to);
    score->addSpanner(slur, false);

    score->startCmd();
    // Removing the end rest inside a command clears the slur's end and keeps its start.
    b->remove(to);
    EXPECT_EQ(slur->startElement(), from);
    EXPECT_EQ(slur->endElement(), nullptr);
    score->endCmd();
    // Undo gives the spanner its end back.
    score->undoRedo(true, nullptr);
    EXPECT_EQ(slur->endElement(), to);
    // Clears the slur's end before the rest is freed on the next line.
    slur->setEndElement(nullptr);
    delete to;
}
