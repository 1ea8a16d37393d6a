/*
 * Checks how CmdState gathers the extent of an edit: each tick and staff widens a start/end range,
 * items collapse to their common measure or to nothing, and a recorded tick raises the update mode
 * to Layout. A lock makes the state ignore ticks, staves and items while the update mode stays
 * settable. reset() clears the ranges, mode, flags and lock but keeps the excerpt and instrument
 * flags. The TwoMeasures fixture supplies items in two different measures so the collapsing rules
 * can be seen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/cmdstate.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// Two measures: the score's dummy measure (with its chord and note) and a second
// measure holding one chord.
struct TwoMeasures {
    // Default member initializers run in declaration order, so score must come before dummy, and
    // each of m2, s2 and c2 depends on the member above it; reordering these lines would read
    // uninitialized members.
    std::unique_ptr<MasterScore> score = std::make_unique<MasterScore>();
    compat::DummyElement* dummy = score->rootItem()->dummy();
    Measure* m2 = Factory::createMeasure(dummy->system());
    Segment* s2 = Factory::createSegment(m2, SegmentType::ChordRest, Fraction(0, 1));
    Chord* c2 = Factory::createChord(s2);

    // The factories already receive the parent, but the parent links are also set explicitly so
    // that c2 leads up to m2 through s2, which the element tests rely on when they expect m2 as
    // c2's measure.
    TwoMeasures()
    {
        s2->setParent(m2);
        c2->setParent(s2);
    }

    // The destructor body runs before the members are destroyed, so these three are deleted while
    // the score still exists, child first.
    ~TwoMeasures()
    {
        delete c2;
        delete s2;
        delete m2;
    }
};
}

TEST(CmdStateTests, a_new_state_records_nothing)
{
    CmdState cs;
    EXPECT_EQ(cs.updateMode(), UpdateMode::NoUpdate);
    // An unset tick is the fraction -1/1, and identical() checks that exact form.
    EXPECT_TRUE(cs.startTick().identical(Fraction(-1, 1)));
    EXPECT_TRUE(cs.endTick().identical(Fraction(-1, 1)));
    EXPECT_EQ(cs.startStaff(), orva::nidx);
    EXPECT_EQ(cs.endStaff(), orva::nidx);
    EXPECT_EQ(cs.element(), nullptr);
    EXPECT_TRUE(cs.layoutFlags.empty());
    EXPECT_FALSE(cs.locked());
}

TEST(CmdStateTests, ticks_widen_the_range_and_ask_for_layout)
{
    CmdState cs;
    // Ticks 10/4, 1/4 and 2/4 leave start 1/4 and end 10/4, because the last one already lies
    // inside the range.
    cs.setTick(Fraction(10, 4));
    cs.setTick(Fraction(1, 4));
    cs.setTick(Fraction(2, 4));
    EXPECT_EQ(cs.startTick(), Fraction(1, 4));
    EXPECT_EQ(cs.endTick(), Fraction(10, 4));
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);

    // setUpdateMode() does not replace Layout with UpdateAll, whereas _setUpdateMode() sets the
    // mode outright, here lowering it to Update.
    cs.setUpdateMode(UpdateMode::UpdateAll);
    EXPECT_EQ(cs.updateMode(), UpdateMode::Layout);
    cs._setUpdateMode(UpdateMode::Update);
    EXPECT_EQ(cs.updateMode(), UpdateMode::Update);
}

TEST(CmdStateTests, tick_zero_is_recorded_as_a_real_tick)
{
    CmdState cs;
    // Because -1/1 marks an unset tick, tick 0 must count as a real start.
    cs.setTick(Fraction(0, 1));
    cs.setTick(Fraction(3, 1));
    EXPECT_EQ(cs.startTick(), Fraction(0, 1));
    EXPECT_EQ(cs.endTick(), Fraction(3, 1));
}

TEST(CmdStateTests, staves_widen_the_range_and_no_staff_is_ignored)
{
    CmdState cs;
    cs.setStaff(3);
    cs.setStaff(1);
    // orva::nidx means no staff and leaves the range 1..3 as it was.
    cs.setStaff(orva::nidx);
    EXPECT_EQ(cs.startStaff(), 1u);
    EXPECT_EQ(cs.endStaff(), 3u);
}

TEST(CmdStateTests, a_locked_state_ignores_ticks_staves_and_items)
{
    TwoMeasures f;
    CmdState cs;
    // Locking before any setter leaves every range and the item at their unset values.
    cs.lock();
    cs.setTick(Fraction(1, 4));
    cs.setStaff(2);
    cs.setElement(f.c2);
    cs.setMeasureBase(f.m2);
    EXPECT_TRUE(cs.startTick().identical(Fraction(-1, 1)));
    EXPECT_EQ(cs.startStaff(), orva::nidx);
    EXPECT_EQ(cs.element(), nullptr);
    EXPECT_EQ(cs.measureBase(), nullptr);
    EXPECT_EQ(cs.updateMode(), UpdateMode::NoUpdate);

    cs.setUpdateMode(UpdateMode::Update); // the mode is not locked
    EXPECT_EQ(cs.updateMode(), UpdateMode::Update);
    // reset() also releases the lock.
    cs.reset();
    EXPECT_FALSE(cs.locked());
}

TEST(CmdStateTests, element_answers_the_item_its_measure_or_nothing)
{
    TwoMeasures f;
    compat::DummyElement* d = f.dummy;

    CmdState one;
    one.setElement(d->note());
    EXPECT_EQ(one.element(), d->note());
    EXPECT_EQ(one.measureBase(), d->measure());
    // Repeating the same note keeps it the single item.
    one.setElement(d->note()); // the same item again changes nothing
    EXPECT_TRUE(one.oneElement());

    // Two items of one measure: the measure stands for them.
    one.setElement(d->chord());
    EXPECT_FALSE(one.oneElement());
    EXPECT_EQ(one.element(), d->measure());

    // Items of two measures: nothing single to name.
    one.setElement(f.c2);
    EXPECT_FALSE(one.oneMeasureBase());
    EXPECT_EQ(one.element(), nullptr);
}

TEST(CmdStateTests, unset_element_forgets_a_deleted_item_or_measure)
{
    TwoMeasures f;
    CmdState cs;
    cs.setElement(f.c2);
    // Forgetting c2 keeps its measure m2, which is then forgotten in a separate call.
    cs.unsetElement(f.c2);
    EXPECT_EQ(cs.element(), nullptr);
    EXPECT_EQ(cs.measureBase(), f.m2);
    cs.unsetElement(f.m2);
    EXPECT_EQ(cs.measureBase(), nullptr);
}

TEST(CmdStateTests, reset_keeps_the_excerpt_and_instrument_flags)
{
    CmdState cs;
    cs.excerptsChanged = true;
    cs.instrumentsChanged = true;
    // These are set only to show that reset() clears them together with the tick and staff range.
    cs.layoutFlags |= LayoutFlag::REBUILD_MIDI_MAPPING | LayoutFlag::PLAY_EVENTS;
    cs.setTick(Fraction(1, 1));
    cs.setStaff(0);
    cs.reset();
    EXPECT_TRUE(cs.excerptsChanged);
    EXPECT_TRUE(cs.instrumentsChanged);
    EXPECT_TRUE(cs.layoutFlags.empty());
    EXPECT_EQ(cs.updateMode(), UpdateMode::NoUpdate);
    EXPECT_TRUE(cs.endTick().identical(Fraction(-1, 1)));
    EXPECT_EQ(cs.endStaff(), orva::nidx);
}
