// Systems and pages: staff searches, spacers, copies and page margins.

#include <gtest/gtest.h>

#include <algorithm>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/note.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/system.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Builds one 1000 × 2000 page holding one system of three staves and two measures, and registers
// the page, system and measures with the score so that lookups from either side find them.
class SystemsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = tests::makeTestScore(3);
        page = Factory::createPage(score->rootItem());
        page->setParent(score->rootItem());
        page->mutldata()->setBbox(0, 0, 1000, 2000);
        score->pages().push_back(page);
        system = Factory::createSystem(page);
        score->systems().push_back(system);
        page->appendSystem(system);
        system->adjustStavesNumber(3);
        for (size_t i = 0; i < 3; ++i) {
            // Staff i spans y 100i to 100i + 40, which leaves 60-high gaps at 40–100 and 140–200
            // for the staff searches below to split.
            system->staff(i)->setbbox(orva::RectF(0, 100.0 * static_cast<double>(i), 500, 40));
        }
        for (int i = 0; i < 2; ++i) {
            // Each measure is created under the dummy system, then appended to the score at tick i
            // wholes and to the real system, so the system ends at tick 2.
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            m->setTick(Fraction(i, 1));
            score->measures()->append(m);
            system->appendMeasure(m);
            measures.push_back(m);
        }
    }

    // The spacer goes on the first track of the given staff (staff × kVoices), and its gap is in
    // spaces, not page units.
    Spacer* addSpacer(Measure* m, staff_idx_t staff, SpacerType type, double gap)
    {
        Spacer* sp = Factory::createSpacer(m);
        sp->setSpacerType(type);
        sp->setGap(Spatium(gap));
        sp->setTrack(staff * kVoices);
        m->add(sp);
        return sp;
    }

    std::unique_ptr<MasterScore> score;
    Page* page = nullptr;
    System* system = nullptr;
    std::vector<Measure*> measures;
};
}

TEST_F(SystemsTests, search_staff_splits_the_gaps_or_gives_them_to_the_preferred_staff)
{
    struct Case {
        double y;
        size_t preferred;
        size_t expected;
        const char* label;
    };
    // With the 0.5 split, the boundary in the first gap lies at 40 + 0.5 × 60 = 70, so 69 goes up
    // and 71 goes down; a preferred staff claims the whole neighbouring gap instead. Below the
    // last staff the answer stays 2 while y is on the page, and past the page's 2000 height it is
    // 3, one past the last index.
    const Case cases[] = {
        { 10.0, orva::nidx, 0, "inside the first staff" },
        { 69.0, orva::nidx, 0, "upper half of the gap" },
        { 71.0, orva::nidx, 1, "lower half of the gap" },
        { 95.0, 0, 0, "the preferred upper staff takes the whole gap" },
        { 45.0, 1, 1, "the preferred lower staff takes the whole gap" },
        { 1500.0, orva::nidx, 2, "below the last staff but on the page" },
        { 2500.0, orva::nidx, 3, "below the foot of the page" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(system->searchStaff(c.y, c.preferred, 0.5), c.expected);
    }
}

TEST_F(SystemsTests, visible_staff_searches_skip_hidden_staves)
{
    // Hiding system staff 1 makes the searches step over it, and stepping back from 0 finds
    // nothing (nidx).
    system->staff(1)->setShow(false);
    EXPECT_EQ(system->firstVisibleStaff(), 0u);
    EXPECT_EQ(system->nextVisibleStaff(0), 2u);
    EXPECT_EQ(system->prevVisibleStaff(2), 0u);
    EXPECT_EQ(system->prevVisibleStaff(0), orva::nidx);
    EXPECT_EQ(system->lastVisibleStaff(), 2u);
    // Hiding the score staff changes lastVisibleStaff but not lastVisibleSysStaff, which reads
    // only the system staves' shown flags.
    score->staff(2)->setHidden(true);
    EXPECT_EQ(system->lastVisibleStaff(), 0u);
    EXPECT_EQ(system->lastVisibleSysStaff(), 2u);
}

TEST_F(SystemsTests, fixed_spacers_win_over_larger_ones)
{
    // The 8-space down spacer sits in the first measure and the 3-space fixed one in the second;
    // the fixed one is chosen, and the distance is its gap in page units.
    addSpacer(measures[0], 2, SpacerType::DOWN, 8.0);
    Spacer* fixed = addSpacer(measures[1], 2, SpacerType::FIXED, 3.0);
    EXPECT_EQ(system->downSpacer(2), fixed);
    EXPECT_DOUBLE_EQ(system->spacerDistance(false), 3.0 * fixed->spatium());

    Spacer* up = addSpacer(measures[0], 0, SpacerType::UP, 4.0);
    EXPECT_EQ(system->upSpacer(0, nullptr), up);
    // A fixed spacer handed in is kept without looking at the measures.
    EXPECT_EQ(system->upSpacer(0, fixed), fixed);
    EXPECT_EQ(system->upSpacer(orva::nidx, nullptr), nullptr);
}

TEST_F(SystemsTests, a_copied_system_owns_nothing_of_the_original)
{
    // The copy points at the same staff objects and is cleared before it is deleted; the checks
    // after that show the original still has all three staves, the staff box at 200, its first
    // measure and end tick 2.
    System* copy = system->clone();
    EXPECT_EQ(copy->staves().size(), 3u);
    EXPECT_EQ(copy->staff(0), system->staff(0));
    copy->clear();
    delete copy;
    // The original still has its staves and measures.
    EXPECT_EQ(system->staves().size(), 3u);
    EXPECT_DOUBLE_EQ(system->staff(2)->bbox().top(), 200.0);
    EXPECT_EQ(system->firstMeasure(), measures[0]);
    EXPECT_EQ(system->endTick(), Fraction(2, 1));

    // adjustStavesNumber can also shrink the list, here from three to one.
    system->adjustStavesNumber(1);
    EXPECT_EQ(system->staves().size(), 1u);
}

TEST_F(SystemsTests, a_frame_system_is_recognised_and_an_empty_one_ends_at_zero)
{
    System* empty = Factory::createSystem(page);
    // A system with no measures ends at tick 0 and has no frame.
    EXPECT_EQ(empty->endTick(), Fraction(0, 1));
    EXPECT_EQ(empty->vbox(), nullptr);
    EXPECT_FALSE(empty->pageBreak());
    VBox* frame = Factory::createVBox(empty);
    empty->appendMeasure(frame);
    EXPECT_EQ(empty->vbox(), frame);
    // Below a frame system lies the frame's own bottom gap, in page units.
    frame->setBottomGap(Spatium(3.0));
    EXPECT_DOUBLE_EQ(empty->minBottom(), 3.0 * frame->spatium());
    // The system is cleared first, and the frame is deleted on its own.
    empty->clear();
    delete frame;
    delete empty;
}

TEST_F(SystemsTests, page_margins_come_from_the_style_odd_or_even)
{
    MStyle& st = score->style();
    st.set(Sid::pageOddLeftMargin, 1.0);
    st.set(Sid::pageEvenLeftMargin, 0.5);
    st.set(Sid::pageOddTopMargin, 0.25);
    st.set(Sid::pageEvenTopMargin, 0.75);
    // Page width equals printable width, so the right margin comes out as the negative of the
    // left.
    st.set(Sid::pageWidth, 8.0);
    st.set(Sid::pagePrintableWidth, 8.0);
    struct Case {
        bool twoSided;
        int pageNo;
        int offset;
        double left;
        double top;
        const char* label;
    };
    // Each style unit becomes 1200 page units: 1.0 → 1200, 0.5 → 600, 0.25 → 300, 0.75 → 900. The
    // page number plus the offset decides odd or even, and with two-sided off every page takes the
    // odd margins.
    const Case cases[] = {
        { true, 0, 0, 1200.0, 300.0, "two-sided, first page is odd" },
        { true, 1, 0, 600.0, 900.0, "two-sided, second page is even" },
        { true, 0, 1, 600.0, 900.0, "a page offset of one swaps them" },
        { false, 1, 0, 1200.0, 300.0, "one-sided pages all use the odd margins" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        st.set(Sid::pageTwosided, c.twoSided);
        page->setNo(c.pageNo);
        score->setPageNumberOffset(c.offset);
        EXPECT_DOUBLE_EQ(page->lm(), c.left);
        EXPECT_DOUBLE_EQ(page->tm(), c.top);
        EXPECT_DOUBLE_EQ(page->rm(), -c.left);
    }
    // The page's end tick and first measure come from its one system.
    EXPECT_EQ(page->endTick(), Fraction(2, 1));
    EXPECT_EQ(page->firstMeasure(), measures[0]);
    EXPECT_EQ(score->pageIdx(page), 0u);
}

TEST_F(SystemsTests, page_walk_reaches_the_measures_of_its_systems)
{
    for (staff_idx_t i = 0; i < 3; ++i) {
        measures[0]->setStaffVisible(i, true);
    }
    std::vector<EngravingItem*> visited;
    page->scanElements([&](EngravingItem* e) { visited.push_back(e); });
    // Staff lines of both measures on the three staves, then the page itself.
    size_t lines = 0;
    for (EngravingItem* e : visited) {
        if (e->type() == ElementType::STAFF_LINES) {
            ++lines;
        }
    }
    // There are six staff-line items, one per staff in each of the two measures; hiding staff 1
    // removes two of them, which leaves four.
    EXPECT_EQ(lines, 6u);
    EXPECT_NE(std::find(visited.begin(), visited.end(), page), visited.end());

    // A staff hidden in the system takes its staff lines out of the walk.
    system->staff(1)->setShow(false);
    visited.clear();
    page->scanElements([&](EngravingItem* e) { visited.push_back(e); });
    lines = 0;
    for (EngravingItem* e : visited) {
        if (e->type() == ElementType::STAFF_LINES) {
            ++lines;
        }
    }
    EXPECT_EQ(lines, 4u);
}

TEST_F(SystemsTests, segment_shapes_are_refilled_only_for_shown_staves)
{
    // Track 4 is the first voice of staff 1, so the 10 × 20 rest goes into that staff's shape.
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Rest* rest = Factory::createRest(s);
    rest->setTrack(4);
    rest->mutldata()->setBbox(0, 0, 10, 20);
    s->add(rest);

    system->staff(1)->setShow(false);
    s->createShapes();
    // With its only item on a hidden staff, the segment turns invisible and staff 1's shape stays
    // empty.
    EXPECT_FALSE(s->visible());
    EXPECT_TRUE(s->staffShape(1).empty());

    system->staff(1)->setShow(true);
    s->createShapes();
    EXPECT_TRUE(s->visible());
    EXPECT_EQ(s->staffShape(1).size(), 1u);
    EXPECT_TRUE(s->staffShape(0).empty());
    // minRight is the rest's width of 10, and minLeft is 0 because its box starts at x 0.
    EXPECT_DOUBLE_EQ(s->minRight(), 10.0);
    EXPECT_DOUBLE_EQ(s->minLeft(), 0.0);
    // Refilling keeps one element per item, not one per pass.
    s->createShapes();
    EXPECT_EQ(s->staffShape(1).size(), 1u);
}

TEST_F(SystemsTests, page_index_is_built_on_first_query_and_answers_the_walk)
{
    for (staff_idx_t i = 0; i < 3; ++i) {
        measures[0]->setStaffVisible(i, true);
    }
    // Every drawn item gets an area so that the index can hold it.
    page->scanElements([](EngravingItem* e) { e->mutldata()->setBbox(0, 0, 10, 10); });
    // The index is not valid before the first area query.
    EXPECT_FALSE(page->bspTreeValid());
    // A rectangle 2e6 across around the origin covers every 10 × 10 box, so the query returns all
    // indexed items.
    const orva::RectF all(-1e6, -1e6, 2e6, 2e6);
    std::vector<EngravingItem*> found = page->items(all);
    EXPECT_TRUE(page->bspTreeValid());

    // Exactly the drawn items of the page walk, each once.
    std::vector<EngravingItem*> drawn;
    page->scanElements([&](EngravingItem* e) {
        if (e->collectForDrawing()) {
            drawn.push_back(e);
        }
    });
    std::sort(found.begin(), found.end());
    std::sort(drawn.begin(), drawn.end());
    // The drawn items are sorted and repeats are dropped, so the comparison checks that the index
    // holds each drawn item exactly once.
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ(found, drawn);

    // After invalidation a point query rebuilds the index, in line layout mode as well.
    page->invalidateBspTree();
    score->setLayoutMode(LayoutMode::LINE);
    page->items(orva::PointF(0, 0));
    EXPECT_TRUE(page->bspTreeValid());
}

TEST_F(SystemsTests, outline_distances_come_from_the_shown_staves)
{
    // Staff 0's north outline rises to y −10, which gives a minTop of 10: how far the first shown
    // staff sticks up.
    system->staff(0)->skyline().north().add(ShapeElement(orva::RectF(0, -10, 100, 10)));
    system->staff(1)->skyline().north().add(ShapeElement(orva::RectF(0, 50, 100, 10)));
    system->staff(2)->skyline().south().add(ShapeElement(orva::RectF(0, 0, 100, 60)));
    EXPECT_DOUBLE_EQ(system->minTop(), 10.0);
    // The south outline reaches 60, the staff box is 40 high.
    EXPECT_DOUBLE_EQ(system->minBottom(), 20.0);
    EXPECT_DOUBLE_EQ(system->staff(2)->yBottom(), 60.0);

    // The outline above ends at y 30 and staff 1's north outline begins at 50, so topDistance is
    // 30 − 50 = −20; line layout mode gives 0 instead.
    SkylineLine above(false);
    above.add(ShapeElement(orva::RectF(0, 0, 100, 30)));
    EXPECT_DOUBLE_EQ(system->topDistance(1, above), -20.0);
    score->setLayoutMode(LayoutMode::LINE);
    EXPECT_DOUBLE_EQ(system->topDistance(1, above), 0.0);
    score->setLayoutMode(LayoutMode::PAGE);

    // A hidden first staff hands over to the next shown one.
    system->staff(0)->setShow(false);
    // With staff 0 hidden, staff 1's north outline starts at 50, below the top, so minTop is −50.
    EXPECT_DOUBLE_EQ(system->minTop(), -50.0);
    // Shown staves without outlines: nothing sticks out.
    system->staff(1)->setShow(false);
    EXPECT_DOUBLE_EQ(system->minTop(), 0.0);
    system->staff(1)->setShow(true);
    // Hiding staff 2 leaves staff 1 as the last shown staff, and staff 1 has no south outline.
    system->staff(2)->setShow(false);
    EXPECT_DOUBLE_EQ(system->minBottom(), 0.0);
}

TEST_F(SystemsTests, segment_offsets_read_the_outline_between_it_and_the_previous_segment)
{
    Segment* a = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Segment* b = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(1, 4));
    a->setEnabled(true);
    b->setEnabled(true);
    // Segment b sits at x 100 and a at 0; the north entry at x 50 lies between them, and the one
    // at x 150 lies past b.
    b->mutldata()->setPosX(100.0);
    SysStaff* ss = system->staff(0);
    ss->skyline().north().add(ShapeElement(orva::RectF(50, -12.7, 10, 5)));
    ss->skyline().north().add(ShapeElement(orva::RectF(150, -30, 10, 5)));
    ss->skyline().south().add(ShapeElement(orva::RectF(60, 0, 10, 55.5)));

    // Whole numbers, truncated: only the element between the two segments counts.
    EXPECT_DOUBLE_EQ(b->elementsTopOffsetFromSkyline(0), -12.0);
    // The south entry spans x 60 to 70, between the two segments, and reaches down to 55.5.
    EXPECT_DOUBLE_EQ(b->elementsBottomOffsetFromSkyline(0), 55.0);
    // Nothing before the first segment: no top offset, the staff's height below.
    EXPECT_DOUBLE_EQ(a->elementsTopOffsetFromSkyline(0), 0.0);
    EXPECT_DOUBLE_EQ(a->elementsBottomOffsetFromSkyline(0), 40.0);
    // A staff the system does not have answers 0.
    EXPECT_DOUBLE_EQ(b->elementsBottomOffsetFromSkyline(7), 0.0);
}

TEST_F(SystemsTests, dragging_a_spacer_changes_its_gap_but_never_below_two_spaces)
{
    Spacer* up = addSpacer(measures[0], 0, SpacerType::UP, 4.0);
    Spacer* down = addSpacer(measures[0], 1, SpacerType::DOWN, 4.0);
    const double sp = up->spatium();
    ASSERT_GT(sp, 0.0);

    EditData ed;
    auto eed = std::make_shared<ElementEditData>();
    eed->e = up;
    ed.addData(eed);
    up->startDragGrip(ed);
    ASSERT_EQ(eed->propertyData.size(), 1u);
    EXPECT_EQ(eed->propertyData[0].id, Pid::SPACE);

    // Up by three spaces: an up spacer grows, a down spacer shrinks to the floor.
    ed.delta = orva::PointF(0.0, -3.0 * sp);
    up->dragGrip(ed);
    down->dragGrip(ed);
    // The up spacer goes 4 + 3 = 7; for the down spacer, 4 − 3 = 1 is raised to the 2-space floor.
    EXPECT_DOUBLE_EQ(up->gap().val(), 7.0);
    EXPECT_DOUBLE_EQ(down->gap().val(), 2.0);

    const std::vector<orva::PointF> grips = down->gripsPositions(ed);
    ASSERT_EQ(grips.size(), 1u);
    // The down spacer's one grip sits half a space to the right of its position and one gap (2
    // spaces) below it.
    EXPECT_DOUBLE_EQ(grips[0].x() - down->pagePos().x(), 0.5 * sp);
    EXPECT_DOUBLE_EQ(grips[0].y() - down->pagePos().y(), 2.0 * sp);
}

// A hidden rest still keeps the room its lyrics need; a measure rest beside music in another
// voice leaves the spacing to that music.
TEST_F(SystemsTests, segment_shapes_keep_room_for_lyrics_and_leave_a_measure_rest_to_the_voices)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Rest* hidden = Factory::createRest(s);
    hidden->setTrack(0);
    hidden->mutldata()->setBbox(0, 0, 10, 20);
    hidden->setVisible(false);
    s->add(hidden);
    s->createShapes();
    // The 10 × 20 rest is hidden, yet the segment stays visible with an empty shape for staff 0.
    EXPECT_TRUE(s->visible());
    EXPECT_TRUE(s->staffShape(0).empty());
    Lyrics* lyric = Factory::createLyrics(hidden);
    lyric->setTrack(0);
    hidden->add(lyric);
    s->createShapes();
    // Once the hidden rest carries a lyric, the shape gains one element, and that element is the
    // rest.
    ASSERT_EQ(s->staffShape(0).size(), 1u);
    EXPECT_EQ(s->staffShape(0).elements().front().item(), hidden);

    Segment* t = measures[1]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Rest* whole = Factory::createRest(t);
    whole->setTrack(4);
    whole->setDurationType(DurationType::V_MEASURE);
    whole->mutldata()->setBbox(0, 0, 10, 20);
    t->add(whole);
    t->createShapes();
    // A measure rest on track 4 (staff 1) on its own gives staff 1 one shape element.
    EXPECT_EQ(t->staffShape(1).size(), 1u);
    Rest* second = Factory::createRest(t);
    second->setTrack(5);
    second->mutldata()->setBbox(0, 30, 10, 20);
    t->add(second);
    // A rest in the second voice of staff 1 makes hasVoices true, and after that the shape holds
    // only that rest, not the measure rest.
    ASSERT_TRUE(measures[1]->hasVoices(1));
    t->createShapes();
    ASSERT_EQ(t->staffShape(1).size(), 1u);
    EXPECT_EQ(t->staffShape(1).elements().front().item(), second);
}

// A chord's marks join its staff's outline but not the column's reach to the right; an
// accidental counts for the column unless it is hidden.
TEST_F(SystemsTests, segment_shapes_hold_a_chords_marks_and_the_column_knows_its_accidentals)
{
    Segment* s = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(s);
    // Track 8 is the first voice of staff 2; the 30-wide articulation is lifted 20 above the
    // chord.
    chord->setTrack(8);
    chord->setTicks(Fraction(1, 4));
    Note* note = Factory::createNote(chord);
    note->setTrack(8);
    chord->add(note);
    chord->mutldata()->setBbox(0, 0, 10, 10);
    Articulation* mark = Factory::createArticulation(chord);
    mark->setTrack(8);
    mark->mutldata()->setBbox(0, 0, 30, 5);
    mark->setPos(0, -20);
    chord->add(mark);
    s->add(chord);

    s->createShapes();
    const Shape& shape = s->staffShape(2);
    // The shape holds the chord and then its mark at top −20, but minRight stays at the chord's
    // 10, not the mark's 30.
    ASSERT_EQ(shape.size(), 2u);
    EXPECT_EQ(shape.elements().back().item(), mark);
    EXPECT_DOUBLE_EQ(shape.elements().back().top(), -20.0);
    EXPECT_DOUBLE_EQ(s->minRight(), 10.0);

    EXPECT_FALSE(s->hasAccidentals());
    Accidental* acc = Factory::createAccidental(note);
    acc->setTrack(8);
    note->add(acc);
    ASSERT_EQ(note->accidental(), acc);
    EXPECT_TRUE(s->hasAccidentals());
    acc->setVisible(false);
    // A hidden accidental is not counted, so the segment reports none again.
    EXPECT_FALSE(s->hasAccidentals());
}

TEST_F(SystemsTests, items_added_to_a_system_reach_their_staff_and_the_score)
{
    // An instrument name learns the system staff it is listed on.
    InstrumentName* name = new InstrumentName(system);
    // Track kVoices is the first voice of staff 1, where the name gets listed; removing it clears
    // the name's link back to the staff.
    name->setTrack(kVoices);
    system->add(name);
    EXPECT_EQ(name->sysStaff(), system->staff(1));
    EXPECT_EQ(system->staff(1)->instrumentNames().size(), 1u);
    system->remove(name);
    EXPECT_EQ(name->sysStaff(), nullptr);
    EXPECT_TRUE(system->staff(1)->instrumentNames().empty());
    delete name;

    // A frame goes into the score's measure list, and out of it again.
    VBox* frame = Factory::createVBox(system);
    // The frame starts at measure 1's end tick, so adding it through the system appends it to the
    // score's measure list; removing it makes measure 1 the last again.
    frame->setTick(measures[1]->endTick());
    system->add(frame);
    EXPECT_EQ(score->last(), frame);
    system->remove(frame);
    EXPECT_EQ(score->last(), measures[1]);
    delete frame;
}

TEST_F(SystemsTests, a_slur_between_chords_on_staves_their_measure_hides_is_not_visited)
{
    Measure* m = measures[0];
    m->setTicks(Fraction(1, 1));
    m->createStaves(2);
    Chord* chords[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The two half-note chords sit at 0 and 1/2 in voice 0 of staff 0, and the slur runs from
        // the first to the second.
        Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(i, 2));
        chords[i] = Factory::createChord(s);
        chords[i]->setTrack(0);
        chords[i]->setTicks(Fraction(1, 2));
        chords[i]->add(Factory::createNote(chords[i]));
        s->add(chords[i]);
    }
    std::unique_ptr<Slur> slur(Factory::createSlur(score->rootItem()->dummy()));
    slur->setTrack(0);
    slur->setTrack2(0);
    slur->setStartElement(chords[0]);
    slur->setEndElement(chords[1]);
    // The segment is added to the system by hand and removed and deleted by hand at the end, while
    // the unique_ptr holds the slur itself.
    SlurSegment* seg = new SlurSegment(system);
    seg->setSpanner(slur.get());
    seg->setTrack(0);
    system->add(seg);

    auto visited = [&]() {
        bool found = false;
        system->scanElements([&](EngravingItem* e) { found = found || e == seg; });
        return found;
    };
    for (staff_idx_t i = 0; i < 3; ++i) {
        m->setStaffVisible(i, true);
    }
    EXPECT_TRUE(visited());
    // Hiding staff 0 in the measure that holds both chords takes the slur segment out of the
    // system's walk.
    m->setStaffVisible(0, false);
    EXPECT_FALSE(visited());

    system->remove(seg);
    delete seg;
}
