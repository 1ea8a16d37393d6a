// Tuplets: membership order, links, properties, repair of tuplets from older files.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rw/compat/dummyelement.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Tests tuplet membership kept in relative tick order, member links on removal and destruction,
// and the next element when stepping into a tuplet. They also cover cloning, note-count and
// bracket properties, grips, the denominator search, and repair by sanitizeTuplet,
// addMissingElements and addMissingElement. The fixture makes a test score with one measure at
// tick 0. rest() adds rests to that measure's chord-rest segments. tuplet() makes tuplets that the
// fixture's `owned` list deletes, so tests need not free them.
class TupletsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = tests::makeTestScore(1);
        measure = Factory::createMeasure(score->rootItem()->dummy()->system());
        measure->setTick(Fraction(0, 1));
        score->measures()->append(measure);
    }

    // A rest of the given written length at a tick of the measure, in the track.
    Rest* rest(const Fraction& tick, const Fraction& len, track_idx_t track = 0)
    {
        Segment* s = measure->getSegment(SegmentType::ChordRest, tick);
        Rest* r = Factory::createRest(s);
        r->setTrack(track);
        r->setTicks(len);
        s->add(r);
        return r;
    }

    // The tuplet's parent is the measure, but it is not added to it; tick, ratio, length and track
    // are all set directly.
    Tuplet* tuplet(const Fraction& tick, const Fraction& ratio, const Fraction& len, track_idx_t track = 0)
    {
        Tuplet* t = Factory::createTuplet(measure);
        t->setParent(measure);
        t->setTick(tick);
        t->setRatio(ratio);
        t->setTicks(len);
        t->setTrack(track);
        // `owned` deletes the tuplet when the fixture goes.
        owned.emplace_back(t);
        return t;
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
    // Declared last, so these tuplets are destroyed before the measure pointer and the score
    // member.
    std::vector<std::unique_ptr<Tuplet>> owned;
};
}

TEST_F(TupletsTests, members_are_kept_in_relative_tick_order)
{
    // A triplet, 3 in the time of 2, over a quarter.
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4));
    Rest* a = rest(Fraction(1, 4), Fraction(1, 8));
    Rest* b = rest(Fraction(0, 1), Fraction(1, 8));
    Rest* c = rest(Fraction(1, 8), Fraction(1, 8));
    // A second rest at 1/8 in track 1, to see where an equal relative tick goes.
    Rest* c2 = rest(Fraction(1, 8), Fraction(1, 8), 1);
    t->add(a);
    t->add(b);
    t->add(c);
    t->add(c2); // equal rtick: after the one already there
    // The order is b (0), c (1/8), c2 (1/8), a (1/4), not the order of adding.
    EXPECT_EQ(t->elements(), (std::vector<DurationElement*> { b, c, c2, a }));
    EXPECT_EQ(a->tuplet(), t);
    // The written lengths add up: four eighths give 1/2.
    EXPECT_EQ(t->elementsDuration(), Fraction(1, 2));

    tes::engraving::testing::DebugLogRecorder log;
    t->remove(c2);
    // The second removal finds nothing and only logs.
    t->remove(c2);
    EXPECT_TRUE(log.contains("Tuplet::remove: cannot find element <Rest>"));
    EXPECT_EQ(c2->tuplet(), t); // removing keeps the link
    // A measure cannot be a member: add logs, and the count stays 3.
    t->add(measure);
    EXPECT_TRUE(log.contains("Tuplet::add() unknown element"));
    EXPECT_EQ(t->elements().size(), 3u);
}

TEST_F(TupletsTests, sorting_puts_members_in_ascending_tick_order)
{
    Rest* late = rest(Fraction(1, 2), Fraction(1, 4));
    Rest* early = rest(Fraction(0, 1), Fraction(1, 4));
    // The comparison used for sorting is true when its first argument is earlier, so sorted
    // members run in ascending tick order.
    EXPECT_TRUE(tickGreater(early, late));
    EXPECT_FALSE(tickGreater(late, early));
}

TEST_F(TupletsTests, destroying_a_tuplet_clears_every_members_link)
{
    Rest* r1 = rest(Fraction(0, 1), Fraction(1, 8));
    Rest* r2 = rest(Fraction(1, 8), Fraction(1, 8));
    // Made directly, not through tuplet(), so that this test may delete it itself.
    Tuplet* t = Factory::createTuplet(measure);
    t->add(r1);
    t->add(r2);
    t->remove(r2); // still linked, no longer a member
    // Deleting clears the link of the remaining member and of the removed one that still pointed
    // at it.
    delete t;
    EXPECT_EQ(r1->tuplet(), nullptr);
    EXPECT_EQ(r2->tuplet(), nullptr);
}

TEST_F(TupletsTests, a_deleted_member_leaves_its_tuplet)
{
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4));
    Rest* r = rest(Fraction(0, 1), Fraction(1, 8));
    t->add(r);
    t->remove(r);
    EXPECT_TRUE(t->elements().empty());
    // The rest also leaves its measure before it is deleted, so neither the measure nor the tuplet
    // holds it.
    measure->remove(r);
    delete r; // the tuplet must not touch it when it goes
}

// Stepping into a tuplet lands on its first member, and on a chord on the note a user steps to
// first: its first grace note, else its top note.
TEST_F(TupletsTests, the_next_element_of_a_tuplet_is_its_first_rest_or_the_first_note_of_its_chord)
{
    struct Case {
        const char* name;
        bool chord;
        bool grace;
    };
    const Case cases[] = {
        { "a rest", false, false },
        { "a chord", true, false },
        { "a chord with a grace note", true, true },
    };
    // One case per beat of the measure.
    int beat = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index gives its beat: the tuplets start at ticks 0, 1/4 and 2/4, one per
        // case.
        const Fraction tick(beat++, 4);
        Tuplet* t = tuplet(tick, Fraction(3, 2), Fraction(1, 4));
        Segment* s = measure->getSegment(SegmentType::ChordRest, tick);
        EngravingItem* expected = nullptr;
        DurationElement* first = nullptr;
        if (c.chord) {
            Chord* chord = Factory::createChord(s);
            chord->setTrack(0);
            chord->setTicks(Fraction(1, 8));
            // Pitches 60 and 67; with no grace note the expected target is the last of notes(),
            // the top note.
            for (int pitch : { 60, 67 }) {
                Note* n = Factory::createNote(chord);
                n->setPitch(pitch);
                chord->add(n);
            }
            expected = chord->notes().back();
            if (c.grace) {
                Chord* g = Factory::createChord(s);
                // The acciaccatura added to the chord takes over as the expected target.
                g->setNoteType(NoteType::ACCIACCATURA);
                Note* gn = Factory::createNote(g);
                gn->setPitch(62);
                g->add(gn);
                chord->add(g);
                expected = gn;
            }
            s->add(chord);
            first = chord;
        } else {
            first = rest(tick, Fraction(1, 8));
            expected = first;
        }
        t->add(first);
        EXPECT_EQ(t->nextElement(), expected);
    }
}

TEST_F(TupletsTests, a_copy_has_the_settings_but_no_members)
{
    Tuplet* t = tuplet(Fraction(1, 4), Fraction(3, 2), Fraction(1, 4));
    t->setBracketType(TupletBracketType::SHOW_BRACKET);
    t->add(rest(Fraction(1, 4), Fraction(1, 8)));
    // The clone copies ratio, tick and bracket type, but not the members, and it has no number
    // text.
    std::unique_ptr<Tuplet> copy(t->clone());
    EXPECT_TRUE(copy->elements().empty());
    EXPECT_EQ(copy->ratio(), Fraction(3, 2));
    EXPECT_EQ(copy->tick(), Fraction(1, 4));
    EXPECT_EQ(copy->bracketType(), TupletBracketType::SHOW_BRACKET);
    EXPECT_EQ(copy->number(), nullptr);
}

TEST_F(TupletsTests, track_changes_reach_the_enclosing_tuplet)
{
    Tuplet* outer = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 2));
    // The inner tuplet is itself a member of the outer one.
    Tuplet* inner = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4));
    outer->add(inner);
    // Setting the inner tuplet's track passes the track up to the outer tuplet.
    inner->setTrack(3);
    EXPECT_EQ(inner->track(), 3u);
    EXPECT_EQ(outer->track(), 3u);
}

TEST_F(TupletsTests, note_counts_refuse_zero_and_a_negative_normal_count_flips_the_ratio)
{
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4));
    tes::engraving::testing::DebugLogRecorder log;
    // Zero counts are refused, and the ratio stays 3/2.
    EXPECT_FALSE(t->setProperty(Pid::NORMAL_NOTES, 0));
    EXPECT_FALSE(t->setProperty(Pid::ACTUAL_NOTES, 0));
    EXPECT_EQ(t->ratio().numerator(), 3);
    EXPECT_EQ(t->ratio().denominator(), 2);
    // A negative normal count is accepted, and the sign moves to the ratio's numerator: 3/2
    // becomes -3/2, so the actual count reads -3.
    EXPECT_TRUE(t->setProperty(Pid::NORMAL_NOTES, -2));
    EXPECT_EQ(t->ratio().numerator(), -3);
    EXPECT_EQ(t->ratio().denominator(), 2);
    EXPECT_EQ(t->getProperty(Pid::ACTUAL_NOTES).toInt(), -3);
}

TEST_F(TupletsTests, bracket_type_decides_unless_automatic)
{
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4));
    Rest* a = rest(Fraction(0, 1), Fraction(1, 8));
    Rest* b = rest(Fraction(1, 8), Fraction(1, 8));
    t->setBracketType(TupletBracketType::SHOW_NO_BRACKET);
    EXPECT_FALSE(t->calcHasBracket(a, b));
    t->setBracketType(TupletBracketType::SHOW_BRACKET);
    EXPECT_TRUE(t->calcHasBracket(a, b));
    t->setBracketType(TupletBracketType::AUTO_BRACKET);
    // Under AUTO, a bracket from an element to itself is not drawn.
    EXPECT_FALSE(t->calcHasBracket(a, a));
    EXPECT_TRUE(t->calcHasBracket(a, b)); // rests carry no beam
}

TEST_F(TupletsTests, grips_exist_only_with_a_bracket_and_the_middle_moves_both_ends)
{
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4));
    // Without a bracket there are no grips.
    EXPECT_EQ(t->gripsCount(), 0);
    t->setHasBracket(true);
    EXPECT_EQ(t->gripsCount(), 3);
    EditData ed;
    ed.curGrip = Grip::MIDDLE;
    ed.delta = orva::PointF(2, 3);
    // The middle grip moves both user end points by the whole delta (2, 3).
    t->dragGrip(ed);
    EXPECT_EQ(t->userP1(), orva::PointF(2, 3));
    EXPECT_EQ(t->userP2(), orva::PointF(2, 3));
}

TEST(TupletDenominatorsTests, largest_power_of_two_units_below_twice_the_base)
{
    struct Case {
        int notes;
        Fraction total;
        int expected;
    };
    // For totals with a power-of-two denominator, the result is the largest power of two not above
    // the note count: 3 gives 2, 5 gives 4, 7 gives 4. Counts of 0 or less give 0.
    const Case cases[] = {
        { 3, Fraction(1, 2), 2 }, { 3, Fraction(1, 4), 2 }, { 5, Fraction(1, 4), 4 },
        { 7, Fraction(1, 2), 4 }, { 0, Fraction(1, 4), 0 }, { -1, Fraction(1, 4), 0 },
        { 3, Fraction(1, 3), 0 }, // no power-of-two unit fills a third: the search stops
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes);
        EXPECT_EQ(Tuplet::computeTupletDenominator(c.notes, c.total), c.expected);
    }
}

TEST_F(TupletsTests, sanitize_leaves_a_reduced_ratio_and_repairs_a_wrong_duration)
{
    // A 3:2 triplet of quarters lasting a half is already consistent, so sanitize leaves its
    // length at 1/2.
    Tuplet* triplet = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 2));
    triplet->setBaseLen(TDuration(DurationType::V_QUARTER));
    triplet->sanitizeTuplet();
    EXPECT_EQ(triplet->ticks(), Fraction(1, 2));

    // 6 sixteenths in the time of 4, members summing to 3/8 without gaps.
    Tuplet* t = tuplet(Fraction(1, 2), Fraction(6, 4), Fraction(1, 4));
    t->setBaseLen(TDuration(DurationType::V_16TH));
    for (int i = 0; i < 3; ++i) {
        // Members start at 1/2, 1/2 + 1/12 and 1/2 + 2/12, each written as an eighth.
        t->add(rest(Fraction(1, 2) + Fraction(i, 12), Fraction(1, 8)));
    }
    // Six sixteenths at 6:4 take four sixteenths, so the length stays 1/4.
    t->sanitizeTuplet();
    EXPECT_EQ(t->ticks(), Fraction(1, 4));
    // A wrong length of 1/2 is repaired back to 1/4, and the base stays a sixteenth.
    t->setTicks(Fraction(1, 2));
    t->sanitizeTuplet();
    EXPECT_EQ(t->ticks(), Fraction(1, 4));
    EXPECT_EQ(t->baseLen().fraction(), Fraction(1, 16));
}

TEST_F(TupletsTests, missing_members_outside_voice_1_get_invisible_rests)
{
    // A triplet of eighths in voice 2 whose second member is missing.
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(3, 2), Fraction(1, 4), 1);
    t->add(rest(Fraction(0, 1), Fraction(1, 8), 1));
    t->add(rest(Fraction(2, 12), Fraction(1, 8), 1));
    // The gap between ticks 0 and 2/12 gets one invisible rest at 1/12, written as an eighth like
    // the other members.
    t->addMissingElements();
    ASSERT_EQ(t->elements().size(), 3u);
    const DurationElement* filled = t->elements()[1];
    EXPECT_EQ(filled->type(), ElementType::REST);
    EXPECT_FALSE(filled->visible());
    EXPECT_EQ(filled->ticks(), Fraction(1, 8));
    EXPECT_EQ(filled->tick(), Fraction(1, 12));
    EXPECT_EQ(static_cast<const Rest*>(filled)->durationType(), TDuration(DurationType::V_EIGHTH));

    // Voice 1 is left alone.
    Tuplet* v1 = tuplet(Fraction(1, 2), Fraction(3, 2), Fraction(1, 4), 0);
    v1->add(rest(Fraction(1, 2), Fraction(1, 8), 0));
    // Track 0 gets no filling, even with two members missing.
    v1->addMissingElements();
    EXPECT_EQ(v1->elements().size(), 1u);
}

TEST_F(TupletsTests, a_gap_gets_one_rest_and_an_empty_gap_none)
{
    Tuplet* t = tuplet(Fraction(0, 1), Fraction(1, 1), Fraction(1, 2), 1);
    tes::engraving::testing::DebugLogRecorder log;
    // addMissingElement(start, end) returns the written length it added; an empty gap adds
    // nothing.
    EXPECT_EQ(t->addMissingElement(Fraction(1, 4), Fraction(1, 4)), Fraction(0, 1));
    // An end before the start is logged as an invalid duration and adds nothing.
    EXPECT_EQ(t->addMissingElement(Fraction(1, 4), Fraction(1, 8)), Fraction(0, 1));
    EXPECT_TRUE(log.contains("Tuplet::addMissingElement(): invalid duration"));
    EXPECT_TRUE(t->elements().empty());
    // 5/16 of written time: the largest value that fits, a quarter; the rest stays missing.
    EXPECT_EQ(t->addMissingElement(Fraction(0, 1), Fraction(5, 16)), Fraction(1, 4));
    // Only one rest was added, the quarter.
    ASSERT_EQ(t->elements().size(), 1u);
    EXPECT_EQ(t->elements()[0]->ticks(), Fraction(1, 4));
}
