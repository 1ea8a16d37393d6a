/*
 * Tests Location, a staff, voice, measure, fraction, note and grace position that is either
 * absolute or relative to a reference. The free tests cover defaults, splitting tracks, converting
 * between relative and absolute, equality, and reading note and grace indices from a chord.
 * LocatedScoreTests builds a small score with a frame among its measures and checks how locations
 * are counted and filled from a rest in it, and the location properties between two items.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/location.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/vbox.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Builds a location with the four given fields set; rel picks a relative base, otherwise absolute.
Location loc(int staff, int voice, int measure, const Fraction& frac, bool rel = false)
{
    Location l = rel ? Location::relative() : Location::absolute();
    l.setStaff(staff);
    l.setVoice(voice);
    l.setMeasure(measure);
    l.setFrac(frac);
    return l;
}
}

TEST(LocationTests, a_new_location_is_absent_and_absolute)
{
    const Location l;
    EXPECT_EQ(l.staff(), Location::kAbsent);
    EXPECT_EQ(l.track(), Location::kAbsent);
    EXPECT_EQ(l.frac().numerator(), Location::kAbsent);
    EXPECT_FALSE(l.isRelative());
}

TEST(LocationTests, tracks_split_into_staff_and_voice)
{
    Location l;
    // Track 9 splits as staff 2, voice 1, four voices to a staff: 2 * 4 + 1 = 9.
    l.setTrack(9);
    EXPECT_EQ(l.staff(), 2);
    EXPECT_EQ(l.voice(), 1);
    EXPECT_EQ(l.track(), 9);
    // An absent voice makes the track absent too, even with a staff set.
    l.setVoice(Location::kAbsent);
    EXPECT_EQ(l.track(), Location::kAbsent);
}

TEST(LocationTests, relative_and_absolute_convert_both_ways)
{
    Location l = loc(0, 1, 2, Fraction(1, 4), true);
    l.setNote(1);
    Location ref = loc(3, 0, 5, Fraction(1, 2));
    ref.setNote(0);
    // The fields add to the reference's: staff 0 + 3 = 3, measure 2 + 5 = 7, fraction 1/4 + 1/2 =
    // 3/4.
    l.toAbsolute(ref);
    EXPECT_FALSE(l.isRelative());
    EXPECT_EQ(l.staff(), 3);
    EXPECT_EQ(l.voice(), 1);
    EXPECT_EQ(l.measure(), 7);
    EXPECT_EQ(l.frac(), Fraction(3, 4));
    l.toAbsolute(ref); // already absolute: unchanged
    EXPECT_EQ(l.measure(), 7);

    // Subtracting the same reference gives the first values back: 3 - 3 = 0, 7 - 5 = 2, 3/4 - 1/2
    // = 1/4; note 1 is kept.
    l.toRelative(ref);
    EXPECT_TRUE(l.isRelative());
    EXPECT_EQ(l.note(), 1);
    EXPECT_EQ(l.staff(), 0);
    EXPECT_EQ(l.measure(), 2);
    EXPECT_EQ(l.frac(), Fraction(1, 4));
}

TEST(LocationTests, absent_fields_survive_conversion_without_overflow)
{
    Location l = Location::relative();
    Location ref = loc(-1, -1, -1, Fraction(-1, 1));
    l.toAbsolute(ref); // INT_MIN - 1 wraps instead of overflowing
    EXPECT_FALSE(l.isRelative());
}

TEST(LocationTests, equality_ignores_the_relative_flag_and_compares_positions_by_value)
{
    // 1/2 and 2/4 compare equal as values, and the relative flag on the right is ignored.
    EXPECT_EQ(loc(1, 0, 2, Fraction(1, 2)), loc(1, 0, 2, Fraction(2, 4), true));
    EXPECT_NE(loc(1, 0, 2, Fraction(1, 2)), loc(1, 0, 3, Fraction(1, 2)));
    Location a = loc(1, 0, 2, Fraction(1, 2));
    // The grace index takes part in equality.
    a.setGraceIndex(1);
    EXPECT_NE(a, loc(1, 0, 2, Fraction(1, 2)));
}

TEST(LocationTests, note_and_grace_indices_come_from_the_chord)
{
    MasterScore score;
    compat::DummyElement* d = score.rootItem()->dummy();
    std::unique_ptr<Chord> chord(Factory::createChord(d->segment()));
    std::unique_ptr<Note> single(Factory::createNote(chord.get()));
    chord->notes().push_back(single.get());
    // The note's index is its place in its chord's notes list.
    EXPECT_EQ(Location::note(single.get()), 0);

    std::unique_ptr<Note> n2(Factory::createNote(chord.get()));
    std::unique_ptr<Note> n3(Factory::createNote(chord.get()));
    chord->notes().push_back(n2.get());
    chord->notes().push_back(n3.get());
    EXPECT_EQ(Location::note(n2.get()), 1);
    // A chord itself has no note index.
    EXPECT_EQ(Location::note(chord.get()), Location::kAbsent);

    EXPECT_EQ(Location::graceIndex(chord.get()), Location::kAbsent);
    // A grace index is reported once the chord is a grace chord, and its notes report the chord's
    // index.
    chord->setNoteType(NoteType::ACCIACCATURA);
    chord->setGraceIndex(2);
    EXPECT_EQ(Location::graceIndex(chord.get()), 2);
    EXPECT_EQ(Location::graceIndex(n3.get()), 2);
    // The unique_ptrs free the notes before the chord, so the list is emptied first and the chord
    // never reaches notes already freed.
    chord->notes().clear();
}

namespace {
//! Measures 1, a frame, then measures 2 and 3, each 4/4, with a rest at beat 2 of every
//! measure on track 5 (staff 1, voice 1).
class LocatedScoreTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = tests::makeTestScore(2);
        System* sys = score->rootItem()->dummy()->system();
        // The frame is appended before the second measure, so measure i starts at i whole notes
        // with the frame between measures 0 and 1.
        for (int i = 0; i < 3; ++i) {
            if (i == 1) {
                score->measures()->append(Factory::createVBox(sys));
            }
            Measure* m = Factory::createMeasure(sys);
            m->setTick(Fraction(i, 1));
            m->setTicks(Fraction(1, 1));
            score->measures()->append(m);
            // Each rest is at 1/4 inside its measure; rests[2] is then at 2 + 1/4 = 9/4 from the
            // score start.
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
            Rest* r = Factory::createRest(s);
            r->setTrack(5);
            s->add(r);
            measures.push_back(m);
            rests.push_back(r);
        }
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    std::vector<Rest*> rests;
};
}

TEST_F(LocatedScoreTests, measure_index_counts_measures_only)
{
    // The frame is skipped, so the fourth item in the list has index 2.
    EXPECT_EQ(measures[2]->measureIndex(), 2);
    EXPECT_EQ(Location::measure(rests[2]), 2);
    EXPECT_EQ(Location::measure(rests[0]), 0);
    // An item without a measure is logged and counts as the first.
    EXPECT_EQ(Location::measure(score->rootItem()->dummy()), 0);
}

TEST_F(LocatedScoreTests, filling_takes_only_the_absent_parts_from_the_item)
{
    // With true the fraction runs from the score start (9/4) and the measure is 0.
    const Location abs = Location::forElement(rests[2], true);
    EXPECT_EQ(abs.track(), 5);
    EXPECT_EQ(abs.frac(), Fraction(9, 4));
    EXPECT_EQ(abs.measure(), 0);
    EXPECT_EQ(abs.note(), Location::kAbsent);

    Location rel = Location::relative();
    rel.setStaff(0);
    // With false the fraction stays inside the measure (1/4) and the measure is the index, 2.
    rel.fillPositionForElement(rests[2], false);
    EXPECT_EQ(rel.staff(), 1);
    EXPECT_EQ(rel.voice(), 1);
    EXPECT_EQ(rel.frac(), Fraction(1, 4));
    EXPECT_EQ(rel.measure(), 2);

    // A null item changes nothing.
    Location kept = loc(3, 0, 5, Fraction(1, 2));
    // A null item leaves every field as it was.
    kept.fillForElement(nullptr);
    EXPECT_EQ(kept, loc(3, 0, 5, Fraction(1, 2)));
}

TEST_F(LocatedScoreTests, location_properties_measure_from_start_to_end)
{
    rests[0]->setTrack(0);
    // Measures go 0 to 2, a difference of 2; both rests are at 1/4 in their measures, so fractions
    // differ by 0.
    EXPECT_EQ(Location::getLocationProperty(Pid::MEASURES, rests[0], rests[2]).toInt(), 2);
    EXPECT_EQ(Location::getLocationProperty(Pid::FRACTIONS, rests[0], rests[2]).value<Fraction>(), Fraction(0, 1));
    // Staves and voices count start minus end.
    EXPECT_EQ(Location::getLocationProperty(Pid::STAVES, rests[2], rests[0]).value<size_t>(), 1u);
    // A null start gives 0, and a property that is not a location field gives an invalid value.
    EXPECT_EQ(Location::getLocationProperty(Pid::MEASURES, nullptr, rests[0]).toInt(), 0);
    EXPECT_FALSE(Location::getLocationProperty(Pid::VISIBLE, rests[0], rests[2]).isValid());
}
