/*
 * Tests staff-attached items: StaffState type names and cloning, dropping one StaffState onto
 * another with undo, StaffLines hit boxes, and InstrumentChange text and copying. The fixture
 * gives each test a fresh MasterScore, and its root item's dummy serves as parent for items that
 * need no real place in a score. The drop test builds its own one-measure score instead, because
 * it needs a real segment and the command and undo machinery.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/staffstate.h"
#include "engraving/dom/stafflines.h"
#include "engraving/rw/compat/dummyelement.h"

#include "item_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
class StaffItemsTests : public ::testing::Test
{
protected:
    // A new score per test keeps items made in one test from leaking into the next.
    void SetUp() override { score = std::make_unique<MasterScore>(); }
    // Valid only after SetUp has created the score; every call returns the same dummy, so items
    // built on it share one parent.
    EngravingItem* dummy() const { return score->rootItem()->dummy(); }

    std::unique_ptr<MasterScore> score;
};
}

TEST_F(StaffItemsTests, staff_state_kind_names_match_exactly)
{
    StaffState st(dummy());
    EXPECT_EQ(st.staffStateType(), StaffStateType::INSTRUMENT);
    struct Case {
        const char16_t* name;
        StaffStateType expected;
    };
    // The cases run in order on one object, so a name that does not match exactly leaves the
    // previous type in place: "Visible" keeps TYPE and the empty name keeps VISIBLE.
    const Case cases[] = {
        { u"type", StaffStateType::TYPE },
        { u"Visible", StaffStateType::TYPE },
        { u"visible", StaffStateType::VISIBLE },
        { u"", StaffStateType::VISIBLE },
        { u"invisible", StaffStateType::INVISIBLE },
    };
    for (const Case& c : cases) {
        st.setStaffStateType(String(c.name));
        EXPECT_EQ(st.staffStateType(), c.expected);
    }
    EXPECT_EQ(st.staffStateTypeName(), u"invisible");
    st.setStaffStateType(StaffStateType(7));
    EXPECT_EQ(st.staffStateTypeName(), u"??");
}

TEST_F(StaffItemsTests, staff_state_clone_owns_its_instrument)
{
    StaffState st(dummy());
    st.setStaffStateType(StaffStateType::VISIBLE);
    Instrument flute(u"flute");
    st.setInstrument(&flute);
    std::unique_ptr<StaffState> copy(st.clone());
    EXPECT_EQ(copy->staffStateType(), StaffStateType::VISIBLE);
    // The clone must hold its own Instrument rather than point at the flute on this stack frame;
    // the pointers differ while the id is kept.
    ASSERT_NE(copy->instrument(), st.instrument());
    EXPECT_EQ(copy->instrument()->id(), u"flute");
    EditData ed;
    // A StaffState refuses drops when asked directly, even though drop() on a placed marker is
    // exercised below.
    EXPECT_FALSE(st.acceptDrop(ed));
}

TEST_F(StaffItemsTests, dropped_staff_state_takes_the_markers_place_until_undone)
{
    std::unique_ptr<MasterScore> sc = tests::makeTestScore(1);
    Measure* m = tests::appendTestMeasures(sc.get(), 1).front();
    Segment* seg = m->getSegment(SegmentType::ChordRest, Fraction(0, 1));
    StaffState* marker = Factory::createStaffState(seg);
    marker->setTrack(0);
    seg->add(marker);

    // The dropped state is parented to the dummy, as a palette item would be, until drop() places
    // it.
    StaffState* dropped = Factory::createStaffState(sc->rootItem()->dummy());
    dropped->setStaffStateType(StaffStateType::INVISIBLE);
    EditData ed;
    ed.dropElement = dropped;
    // Wrapping the drop in startCmd/endCmd records it as one undoable command, which
    // undoRedo(true, ...) later reverses.
    sc->startCmd();
    EXPECT_EQ(marker->drop(ed), dropped);
    sc->endCmd();
    // The dropped state replaces the marker in the segment's annotations and inherits its track 0.
    ASSERT_EQ(seg->annotations().size(), 1u);
    EXPECT_EQ(seg->annotations().front(), dropped);
    EXPECT_EQ(dropped->track(), 0u);

    sc->undoRedo(true, nullptr);
    ASSERT_EQ(seg->annotations().size(), 1u);
    EXPECT_EQ(seg->annotations().front(), marker);
}

TEST_F(StaffItemsTests, one_line_staff_is_hit_a_spatium_beyond_its_box)
{
    Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
    StaffLines one(m);
    // A one-line staff has a zero-height box; hitBBox widens it by one spatium above and below, so
    // with a spatium of 2 the rect (0, 0, 100, 0) becomes (0, -2, 100, 4).
    one.mutldata()->setBbox(orva::RectF(0, 0, 100, 0));
    one.setLines({ orva::LineF(0, 0, 100, 0) });
    const double sp = one.spatium();
    EXPECT_EQ(one.hitBBox(), orva::RectF(0, -sp, 100, 2 * sp));

    StaffLines five(m);
    five.mutldata()->setBbox(orva::RectF(0, 0, 100, 4 * sp));
    // With five lines the hit box is the layout bbox unchanged.
    five.setLines(std::vector<orva::LineF>(5));
    EXPECT_EQ(five.hitBBox(), five.ldata()->bbox());
    EXPECT_TRUE(five.flag(ElementFlag::NOT_SELECTABLE));

    // The clone copies the line list, here five default lines.
    std::unique_ptr<StaffLines> copy(five.clone());
    EXPECT_EQ(copy->lines().size(), 5u);
    delete m;
}

TEST_F(StaffItemsTests, instrument_change_text_escapes_the_track_name)
{
    Instrument instr(u"odd");
    instr.setTrackName(u"Flute <alto>");
    // Constructing from an Instrument gives the change its own copy; the change text escapes the
    // angle brackets so they are not read as markup.
    InstrumentChange ic(instr, dummy());
    EXPECT_EQ(ic.changeText(), u"To Flute &lt;alto&gt;");
    ic.setInit(true);
    std::unique_ptr<InstrumentChange> copy(ic.clone());
    EXPECT_TRUE(copy->init());
    EXPECT_NE(copy->instrument(), ic.instrument());
    EXPECT_EQ(copy->instrument()->trackName(), u"Flute <alto>");
    // The default text style for the STYLE property is the instrument-change style.
    EXPECT_EQ(ic.propertyDefault(Pid::STYLE), PropertyValue(TextStyleType::INSTRUMENT_CHANGE));
    // Not set up for a new instrument: nothing happens.
    InstrumentChange plain(dummy());
    plain.setupInstrument(&instr);
    EXPECT_TRUE(plain.instrument()->trackName().empty());
}
