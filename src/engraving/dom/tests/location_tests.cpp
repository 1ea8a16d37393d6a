#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/location.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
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
    EXPECT_EQ(l.staff(), Location::ABSENT);
    EXPECT_EQ(l.track(), Location::ABSENT);
    EXPECT_EQ(l.frac().numerator(), Location::ABSENT);
    EXPECT_FALSE(l.isRelative());
}

TEST(LocationTests, tracks_split_into_staff_and_voice)
{
    Location l;
    l.setTrack(9);
    EXPECT_EQ(l.staff(), 2);
    EXPECT_EQ(l.voice(), 1);
    EXPECT_EQ(l.track(), 9);
    l.setVoice(Location::ABSENT);
    EXPECT_EQ(l.track(), Location::ABSENT);
}

TEST(LocationTests, relative_and_absolute_convert_both_ways)
{
    Location l = loc(0, 1, 2, Fraction(1, 4), true);
    l.setNote(1);
    Location ref = loc(3, 0, 5, Fraction(1, 2));
    ref.setNote(0);
    l.toAbsolute(ref);
    EXPECT_FALSE(l.isRelative());
    EXPECT_EQ(l.staff(), 3);
    EXPECT_EQ(l.voice(), 1);
    EXPECT_EQ(l.measure(), 7);
    EXPECT_EQ(l.frac(), Fraction(3, 4));
    l.toAbsolute(ref); // already absolute: unchanged
    EXPECT_EQ(l.measure(), 7);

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
    EXPECT_EQ(loc(1, 0, 2, Fraction(1, 2)), loc(1, 0, 2, Fraction(2, 4), true));
    EXPECT_NE(loc(1, 0, 2, Fraction(1, 2)), loc(1, 0, 3, Fraction(1, 2)));
    Location a = loc(1, 0, 2, Fraction(1, 2));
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
    EXPECT_EQ(Location::note(single.get()), 0);

    std::unique_ptr<Note> n2(Factory::createNote(chord.get()));
    std::unique_ptr<Note> n3(Factory::createNote(chord.get()));
    chord->notes().push_back(n2.get());
    chord->notes().push_back(n3.get());
    EXPECT_EQ(Location::note(n2.get()), 1);
    EXPECT_EQ(Location::note(chord.get()), Location::ABSENT);

    EXPECT_EQ(Location::graceIndex(chord.get()), Location::ABSENT);
    chord->setNoteType(NoteType::ACCIACCATURA);
    chord->setGraceIndex(2);
    EXPECT_EQ(Location::graceIndex(chord.get()), 2);
    EXPECT_EQ(Location::graceIndex(n3.get()), 2);
    chord->notes().clear();
}
