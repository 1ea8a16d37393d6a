// The neighbouring chord's top note on a note's staff, and the keyboard walk through the items of
// one column.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/tests/scoreops_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class SegmentWalkTests : public ScoreOpsFixture
{
protected:
    // Puts the measure into a system of its own, as layout does.
    System* systemFor(Measure* m)
    {
        System* sys = Factory::createSystem(score->rootItem()->dummy()->page());
        score->systems().push_back(sys);
        sys->appendMeasure(m);
        return sys;
    }

    template<typename T>
    T* addLine(T* line, const Fraction& tick, const Fraction& len)
    {
        line->setTick(tick);
        line->setTicks(len);
        line->setTrack(0);
        line->setTrack2(0);
        score->addSpanner(line);
        return line;
    }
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

// A chord with grace notes in front is entered at its first grace note; the walk then goes
// through the grace notes to the chord itself.
TEST_F(SegmentWalkTests, the_walk_enters_a_chord_at_its_first_grace_note_and_goes_on_to_the_chord)
{
    build({ 1 }, 1);
    Chord* main = static_cast<Chord*>(cr(0, 1, 0));
    std::vector<Note*> graceNotes;
    for (int i = 0; i < 2; ++i) {
        Chord* grace = Factory::createChord(crSegment(0, 1));
        grace->setTrack(0);
        grace->setNoteType(NoteType::ACCIACCATURA);
        grace->setGraceIndex(static_cast<size_t>(i));
        Note* n = Factory::createNote(grace);
        n->setTrack(0);
        grace->add(n);
        main->add(grace);
        graceNotes.push_back(n);
    }
    ASSERT_EQ(main->graceNotesBefore().size(), 2u);
    const std::vector<EngravingItem*> walk = { note(0, 0, 0), main->graceNotesBefore()[0]->notes().front(),
                                               main->graceNotesBefore()[1]->notes().front(), main->upNote(),
                                               note(0, 2, 0) };

    EXPECT_EQ(crSegment(0, 1)->firstElementOfSegment(0), walk[1]);
    for (size_t i = 0; i + 1 < walk.size(); ++i) {
        SCOPED_TRACE(i);
        score->select(walk[i]);
        EXPECT_EQ(score->nextElement(), walk[i + 1]);
    }
}

// Going back onto a column where several lines start, the walk lands on the line that the way
// forward meets last.
TEST_F(SegmentWalkTests, the_walk_back_lands_on_the_last_line_starting_at_a_column)
{
    build({ 1 }, 1);
    System* sys = systemFor(measure(0));
    std::vector<Hairpin*> hairpins;
    std::vector<HairpinSegment*> segments;
    for (int i = 0; i < 2; ++i) {
        Hairpin* h = addLine(Factory::createHairpin(score->rootItem()->dummy()), Fraction(1, 4), Fraction(1, 4));
        h->setStartElement(cr(0, 1, 0));
        HairpinSegment* hs = new HairpinSegment(h, sys);
        hs->setTrack(0);
        h->spannerSegments().push_back(hs);
        hairpins.push_back(h);
        segments.push_back(hs);
    }
    ASSERT_EQ(crSegment(0, 1)->lastSpanner(0), hairpins[1]);

    score->select(note(0, 2, 0));
    EXPECT_EQ(crSegment(0, 2)->prevElement(0), segments[1]);
    for (size_t i = 0; i < hairpins.size(); ++i) {
        hairpins[i]->spannerSegments().clear();
        delete segments[i];
    }
}

// A letter of a hammer-on/pull-off is visited between its two chords: after its first chord
// going forward, before its second chord going back. Where the hammer-on starts, its own
// segment comes first, as every spanner starting at a column does.
TEST_F(SegmentWalkTests, a_hammer_on_letter_sits_between_its_start_and_end_chords)
{
    build({ 1, 1 }, 1);
    System* sys = systemFor(measure(0));
    HammerOnPullOff* hopo = addLine(Factory::createHammerOnPullOff(score->rootItem()->dummy()), Fraction(0, 1),
                                    Fraction(1, 2));
    HammerOnPullOffSegment* hs = new HammerOnPullOffSegment(sys);
    hs->setSpanner(hopo);
    hs->setTrack(0);
    hopo->spannerSegments().push_back(hs);
    sys->spannerSegments().push_back(hs);
    std::vector<HammerOnPullOffText*> letters;
    for (int beat : { 0, 1 }) {
        HammerOnPullOffText* t = new HammerOnPullOffText(hs);
        t->setStartChord(static_cast<Chord*>(cr(0, beat, 0)));
        t->setEndChord(static_cast<Chord*>(cr(0, beat + 1, 0)));
        hs->addHopoText(t);
        letters.push_back(t);
    }

    struct Case {
        int beat;
        bool forward;
        EngravingItem* expected;
    };
    const Case cases[] = {
        { 0, true, hs }, { 1, false, letters[0] }, { 1, true, letters[1] }, { 2, false, letters[1] }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.beat) + (c.forward ? " forward" : " back"));
        score->select(note(0, c.beat, 0));
        Segment* s = crSegment(0, c.beat);
        EXPECT_EQ(c.forward ? s->nextElement(0) : s->prevElement(0), c.expected);
    }

    // The letters belong to the first staff: the second staff's walk passes them by.
    score->select(note(0, 0, 4));
    EXPECT_EQ(crSegment(0, 0)->nextElement(1), note(0, 1, 4));
    // The system owns the segment here, as after layout; the hammer-on lets go of it.
    hopo->spannerSegments().clear();
}

// The end of a locked run of measures shows its lock indicator, which the walk visits between
// the two measures, in both directions.
TEST_F(SegmentWalkTests, the_walk_visits_the_lock_indicator_between_the_measures_of_a_lock)
{
    build({ 1 }, 2);
    systemFor(measure(0));
    System* second = systemFor(measure(1));

    score->select(note(0, 3, 0));
    EXPECT_EQ(crSegment(0, 3)->nextElement(0), note(1, 0, 0));

    SystemLock* lock = new SystemLock(measure(1), measure(1));
    score->systemLocks()->add(lock);
    SystemLockIndicator* indicator = Factory::createSystemLockIndicator(second, lock);
    second->addLockIndicator(indicator);

    score->select(note(0, 3, 0));
    EXPECT_EQ(crSegment(0, 3)->nextElement(0), indicator);
    score->select(note(1, 0, 0));
    EXPECT_EQ(crSegment(1, 0)->prevElement(0), indicator);
}

// A system hands navigation to its first measure and, going back, to the bottom staff of the
// music before it.
TEST_F(SegmentWalkTests, a_system_leads_into_its_first_measure_and_back_to_the_bottom_staff)
{
    build({ 2 }, 2);
    System* first = systemFor(measure(0));
    System* second = systemFor(measure(1));
    EXPECT_EQ(first->nextSegmentElement(), cr(0, 0, 0));
    EXPECT_EQ(second->nextSegmentElement(), cr(1, 0, 0));

    // Back from a system: the first column's item on the bottom staff.
    EXPECT_EQ(second->prevSegmentElement(), note(1, 0, 4));

    // With the bottom staff empty there, the walk goes back over the first measure's end bar
    // line onto the last chord of the bottom staff; the input state moves to that staff.
    Segment* s = crSegment(1, 0);
    EngravingItem* old = s->element(4);
    s->remove(old);
    delete old;
    score->inputState().setTrack(0);
    score->inputState().setTrack(1);
    EXPECT_EQ(second->prevSegmentElement(), note(0, 3, 4));
    EXPECT_EQ(score->inputState().track(), 4u);
    EXPECT_EQ(score->inputState().prevTrack(), 1u);

    // An empty system has nowhere to lead back to.
    System* empty = Factory::createSystem(score->rootItem()->dummy()->page());
    score->systems().push_back(empty);
    EXPECT_EQ(empty->prevSegmentElement(), nullptr);
    EXPECT_EQ(empty->nextSegmentElement(), score->lastElement(true));
}

// The screen reader hears a column's annotations (dynamics excepted, they are read with the
// chord) and the spanners that start or end there; ties and voltas are not announced.
TEST_F(SegmentWalkTests, a_column_announces_its_annotations_and_the_spanners_starting_or_ending_there)
{
    build({ 1 }, 2);
    Segment* s0 = crSegment(0, 0);
    Dynamic* dyn = Factory::createDynamic(s0);
    dyn->setTrack(0);
    s0->add(dyn);
    StaffText* text = Factory::createStaffText(s0);
    text->setTrack(0);
    text->setXmlText(u"dolce");
    s0->add(text);
    Slur* slur = addLine(Factory::createSlur(score->rootItem()->dummy()), Fraction(0, 1), Fraction(1, 2));
    Hairpin* hairpin = addLine(Factory::createHairpin(score->rootItem()->dummy()), Fraction(0, 1), Fraction(1, 4));
    Volta* volta = addLine(Factory::createVolta(score->rootItem()->dummy()), Fraction(0, 1), Fraction(1, 1));

    const orva::String start = s0->accessibleExtraInfo();
    EXPECT_TRUE(start.startsWith(orva::String(u"Annotations: ") + text->accessibleInfo())) << start.toStdString();
    EXPECT_FALSE(start.contains(dyn->accessibleInfo())) << start.toStdString();
    EXPECT_TRUE(start.contains(orva::String(u"Start of ") + slur->accessibleInfo()));
    EXPECT_TRUE(start.contains(orva::String(u"Start of ") + hairpin->accessibleInfo()));
    // The hairpin covers only this column: its end is announced here, before the next chord.
    EXPECT_TRUE(start.contains(orva::String(u"End of ") + hairpin->accessibleInfo()));
    EXPECT_FALSE(start.contains(volta->accessibleInfo()));

    // The slur ends on the third beat, the column where it stops.
    const orva::String third = crSegment(0, 2)->accessibleExtraInfo();
    EXPECT_EQ(third, orva::String(u" End of ") + slur->accessibleInfo());
    EXPECT_TRUE(crSegment(0, 1)->accessibleExtraInfo().empty());
}
