/*
 * Tests skylines: which elements enter the north and south lines around staff-line elements, and
 * the staff-line edges kept by rounded x. It also covers excluded and itemless elements, extremes,
 * range queries, filtered copies, the distance between skylines and the dump. The last tests check
 * how stems and arpeggios that cross staves are kept out of the side facing another staff.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stafflines.h"
#include "engraving/infrastructure/skyline.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using orva::RectF;

namespace {
// A staff-lines item for the elements that mark the staff's extent.
struct StaffLinesFixture {
    // Declared before lines, so it is built first and destroyed last, since lines is made from its
    // dummy measure.
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
    std::unique_ptr<StaffLines> lines = std::make_unique<StaffLines>(score->rootItem()->dummy()->measure());

    ShapeElement staff(double x, double top, double bottom) const
    {
        return ShapeElement(RectF(x, top, 100, bottom - top), lines.get());
    }
};

ShapeElement box(double x, double top, double bottom)
{
    // 10 wide with no item; such an element enters both lines of a skyline.
    return ShapeElement(RectF(x, top, 10, bottom - top));
}
}

TEST(SkylineTests, only_what_sticks_out_of_the_staff_enters_a_line)
{
    StaffLinesFixture f;
    SkylineLine north(true);
    north.add(f.staff(0, 0, 4));
    // Boxes within the staff's 0 to 4, or only level with its top, do not enter the north line;
    // only the one reaching -1 does.
    north.add(box(10, 2, 3));
    north.add(box(10, 0, 3));
    north.add(box(10, -1, 3));
    ASSERT_EQ(north.elements().size(), 2u); // the staff lines and the box above them
    EXPECT_EQ(north.elements()[1].top(), -1.0);

    SkylineLine south(false);
    south.add(f.staff(0, 0, 4));
    // For the south line the bottom decides: 4 stays out and 5 enters.
    south.add(box(10, 0, 4));
    south.add(box(10, 0, 5));
    ASSERT_EQ(south.elements().size(), 2u);
    EXPECT_EQ(south.elements()[1].bottom(), 5.0);
}

TEST(SkylineTests, staff_line_edges_are_kept_by_rounded_x)
{
    StaffLinesFixture f;
    SkylineLine line(true);
    EXPECT_EQ(line.staffLinesTopAtX(5), 0.0);
    line.add(f.staff(0.4, 0, 4));
    // 0.4 and 0 both round to 0, so this edge is dropped, though its element still enters.
    line.add(f.staff(0, 1, 5));    // same rounded x: the first edge stays
    line.add(f.staff(200, 0, 4));  // same edges as the one in force: no entry
    line.add(f.staff(300, -2, 6));
    EXPECT_EQ(line.staffLineEdges().size(), 2u);
    EXPECT_EQ(line.elements().size(), 4u);
    EXPECT_EQ(line.staffLinesTopAtX(-10), 0.0);
    EXPECT_EQ(line.staffLinesBottomAtX(250), 4.0);
    // 299.6 rounds to 300, where the edges -2 and 6 start.
    EXPECT_EQ(line.staffLinesTopAtX(299.6), -2.0);
}

TEST(SkylineTests, excluded_elements_never_enter_and_itemless_ones_enter_both_lines)
{
    Skyline sk;
    ShapeElement excluded(RectF(0, -5, 10, 20), nullptr, true);
    sk.add(excluded);
    EXPECT_FALSE(sk.north().valid());
    EXPECT_FALSE(sk.south().valid());
    sk.add(box(0, -5, 15));
    EXPECT_TRUE(sk.north().valid());
    EXPECT_TRUE(sk.south().valid());
}

TEST(SkylineTests, extremes_and_ranges)
{
    SkylineLine north(true);
    SkylineLine south(false);
    // An empty north line reports the largest double and an empty south line the lowest.
    EXPECT_EQ(north.max(), std::numeric_limits<double>::max());
    EXPECT_EQ(south.max(), -std::numeric_limits<double>::max());
    EXPECT_EQ(north.top(0, 100), 0.0);
    for (SkylineLine* l : { &north, &south }) {
        l->add(box(0, -3, 1));
        l->add(box(20, -6, 8));
    }
    EXPECT_EQ(north.max(), -6.0);
    EXPECT_EQ(south.max(), 8.0);
    EXPECT_EQ(north.top(0, 10), -3.0);
    // The first box ends at 10 and the second starts at 20, so neither lies in 10 to 20, and 0
    // comes back as for an empty range.
    EXPECT_EQ(north.top(10, 20), 0.0); // touching edges do not overlap
    EXPECT_EQ(south.bottom(5, 25), 8.0);

    // The predicate picks the elements to drop: dropping all leaves an invalid line that is still
    // north.
    const SkylineLine none = north.getFilteredCopy([](const ShapeElement&) { return true; });
    EXPECT_FALSE(none.valid());
    EXPECT_TRUE(none.isNorth());
    // Dropping the box with top -6 keeps only the one with top -3.
    const SkylineLine some = north.getFilteredCopy([](const ShapeElement& e) { return e.top() < -4; });
    EXPECT_EQ(some.elements().size(), 1u);
}

TEST(SkylineTests, distance_between_staves_and_empty_lines)
{
    Skyline upper;
    Skyline lower;
    // The distance is 0 while either side has nothing to compare.
    EXPECT_EQ(upper.minDistance(lower), 0.0);
    upper.add(box(0, 0, 10));
    EXPECT_EQ(upper.minDistance(lower), 0.0);
    lower.add(box(0, -5, 3));
    EXPECT_GT(upper.minDistance(lower), 0.0);
}

TEST(SkylineTests, dump_names_both_lines)
{
    EXPECT_EQ(dump(Skyline()), "Skyline dump.\nNorth: 1North: 0");
}

namespace {
// Two chords joined by a beam or a two-chord tremolo, each with a stem, their staff moves
// chosen by the test.
struct CrossStaffFixture {
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
    // Members are built in declaration order, so the score exists before the chords, and the
    // chords before their stems.
    Chord* c1 = Factory::createChord(score->rootItem()->dummy()->segment(), false);
    Chord* c2 = Factory::createChord(score->rootItem()->dummy()->segment(), false);
    Stem* s1 = Factory::createStem(c1, false);
    Stem* s2 = Factory::createStem(c2, false);
    Beam* beam = nullptr;
    TremoloTwoChord* tremolo = nullptr;

    CrossStaffFixture(int move1, int move2, bool beamed, bool tremoloJoined)
    {
        c1->add(s1);
        c2->add(s2);
        c1->setStaffMove(move1);
        c2->setStaffMove(move2);
        if (beamed) {
            beam = Factory::createBeam(score->rootItem()->dummy()->system(), false);
            beam->addChordRest(c1);
            beam->addChordRest(c2);
        }
        if (tremoloJoined) {
            tremolo = Factory::createTremoloTwoChord(c1, false);
            tremolo->setChord1(c1);
            tremolo->setChord2(c2);
            // Each chord is given the tremolo, in addition to the tremolo being given its chords.
            c1->setTremoloTwoChord(tremolo, false);
            c2->setTremoloTwoChord(tremolo, false);
        }
    }

    ~CrossStaffFixture()
    {
        // The tremolo and the beam let go of live chords; the chords delete their stems.
        delete tremolo;
        delete beam;
        delete c1;
        delete c2;
    }
};

// Which lines of a fresh skyline the stem enters: "N", "S", "NS" or "".
std::string linesEntered(const Stem* stem)
{
    Skyline sk;
    sk.add(ShapeElement(RectF(0, -10, 1, 30), stem));
    return std::string(sk.north().valid() ? "N" : "") + (sk.south().valid() ? "S" : "");
}
}

TEST(SkylineTests, cross_staff_stems_stay_out_of_the_side_facing_the_other_staff)
{
    struct Case {
        int move1;
        int move2;
        bool beamed;
        bool tremolo;
        const char* first;
        const char* second;
    };
    // A stem joined across staves stays out of the line facing the other staff. With the second
    // chord moved up (-1) the first stem enters only south; moved down (1), only north. The moved
    // chord's stem enters neither line.
    const Case cases[] = {
        { 0, -1, true, false, "S", "" },
        { 0, 1, true, false, "N", "" },
        { 0, 0, true, false, "NS", "NS" },   // a beam on one staff is not cross-staff
        { 0, 1, false, true, "N", "" },      // a tremolo alone joins its two chords
        { 0, 1, true, true, "N", "" },
        { 0, 0, false, true, "NS", "NS" },
        { 0, 1, false, false, "NS", "NS" }, // nothing joins the chords across staves
    };
    for (const Case& c : cases) {
        CrossStaffFixture f(c.move1, c.move2, c.beamed, c.tremolo);
        SCOPED_TRACE(::testing::Message() << c.move1 << " " << c.move2 << " beam " << c.beamed << " tremolo " << c.tremolo);
        EXPECT_EQ(linesEntered(f.s1), c.first);
        EXPECT_EQ(linesEntered(f.s2), c.second);
    }
}

TEST(SkylineTests, an_arpeggio_reaching_into_the_staff_below_stays_out_of_the_south_line)
{
    CrossStaffFixture f(0, 0, false, false);
    Arpeggio* arpeggio = Factory::createArpeggio(f.c1, false);
    f.c1->add(arpeggio); // the chord deletes it
    f.c1->setTrack(0);
    arpeggio->setTrack(0);
    // A span of 1 keeps the arpeggio on its own staff, so it enters both lines; a span of 5
    // reaches staves below, so it stays out of south.
    for (const auto& [span, lines] : { std::pair<int, std::string>(1, "NS"), std::pair<int, std::string>(5, "N") }) {
        arpeggio->setSpan(span);
        Skyline sk;
        sk.add(ShapeElement(RectF(0, -10, 1, 30), arpeggio));
        EXPECT_EQ(std::string(sk.north().valid() ? "N" : "") + (sk.south().valid() ? "S" : ""), lines) << span;
    }
}
