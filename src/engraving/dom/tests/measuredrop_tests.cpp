// Palette items dropped on a measure: breaks, measure numbers, key signatures, repeat bar lines,
// the refusals that guard measure-repeat groups, and items a measure does not take.

#include <gtest/gtest.h>

#include "engraving/dom/actionicon.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/stringtunings.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class MeasureDropTests : public ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 2 }, 3);
        score->setUpTempoMap();
    }

    EngravingItem* dropOn(Measure* m, EngravingItem* item, staff_idx_t staffIdx = 0, bool control = false)
    {
        EditData ed;
        ed.dropElement = item;
        ed.track = staffIdx * kVoices;
        ed.modifiers = control ? EditData::ControlModifier : 0;
        score->startCmd();
        EngravingItem* result = m->drop(ed);
        score->endCmd();
        return result;
    }

    LayoutBreak* makeBreak(LayoutBreakType type)
    {
        LayoutBreak* lb = Factory::createLayoutBreak(measure(0));
        lb->setLayoutBreakType(type);
        return lb;
    }

    BarLine* makeBarLine(BarLineType type)
    {
        BarLine* bl = Factory::createBarLine(score->rootItem()->dummy()->segment());
        bl->setBarLineType(type);
        return bl;
    }
};
}

// A break of a kind the measure already has is dropped without a trace; another kind replaces
// the line or page break.
TEST_F(MeasureDropTests, layout_breaks_are_added_once_and_replace_their_rivals)
{
    EngravingItem* first = dropOn(measure(0), makeBreak(LayoutBreakType::LINE));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(measure(0)->lineBreak());

    EXPECT_EQ(dropOn(measure(0), makeBreak(LayoutBreakType::LINE)), nullptr);
    EXPECT_TRUE(measure(0)->lineBreak());

    EXPECT_NE(dropOn(measure(0), makeBreak(LayoutBreakType::PAGE)), nullptr);
    EXPECT_TRUE(measure(0)->pageBreak());
    EXPECT_FALSE(measure(0)->lineBreak());
    size_t breaks = 0;
    for (const EngravingItem* e : measure(0)->el()) {
        breaks += e->type() == ElementType::LAYOUT_BREAK ? 1 : 0;
    }
    EXPECT_EQ(breaks, 1u);
}

TEST_F(MeasureDropTests, a_measure_number_shows_the_number_and_is_not_kept)
{
    MeasureNumber* mn = new MeasureNumber(measure(1));
    EXPECT_EQ(dropOn(measure(1), mn), nullptr);
    EXPECT_EQ(measure(1)->measureNumberMode(), MeasureNumberMode::SHOW);
}

// With Control only the target staff changes key; without it every staff.
TEST_F(MeasureDropTests, a_key_signature_changes_the_target_staff_with_control_else_every_staff)
{
    struct Case {
        bool control;
        Key staff0;
        Key staff1;
    };
    for (const Case& c : { Case { true, Key::C, Key::D }, Case { false, Key::D, Key::D } }) {
        SCOPED_TRACE(c.control);
        SetUp();
        KeySig* ks = Factory::createKeySig(score->rootItem()->dummy()->segment());
        KeySigEvent ev;
        ev.setConcertKey(Key::D);
        ev.setKey(Key::D);
        ks->setKeySigEvent(ev);
        EXPECT_EQ(dropOn(measure(1), ks, 1, c.control), nullptr);
        EXPECT_EQ(score->staff(0)->key(measure(1)->tick()), c.staff0);
        EXPECT_EQ(score->staff(1)->key(measure(1)->tick()), c.staff1);
    }
}

// Repeat bar lines set the repeat flags instead of being added; a start repeat inside a
// measure-repeat group is refused with the score error.
TEST_F(MeasureDropTests, repeat_bar_lines_set_the_repeat_flags_unless_a_measure_repeat_group_is_cut)
{
    EXPECT_EQ(dropOn(measure(1), makeBarLine(BarLineType::END_START_REPEAT)), nullptr);
    EXPECT_TRUE(measure(1)->repeatEnd());
    EXPECT_TRUE(measure(2)->repeatStart());

    EXPECT_EQ(dropOn(measure(0), makeBarLine(BarLineType::START_REPEAT)), nullptr);
    EXPECT_TRUE(measure(0)->repeatStart());

    measure(1)->setMeasureRepeatCount(1, 0);
    measure(2)->setMeasureRepeatCount(2, 0);
    Quenor::_error = TsError::TS_NO_ERROR;
    measure(2)->setRepeatStart(false);
    EXPECT_EQ(dropOn(measure(2), makeBarLine(BarLineType::START_REPEAT)), nullptr);
    EXPECT_EQ(Quenor::_error, TsError::CANNOT_SPLIT_MEASURE_REPEAT);
    EXPECT_FALSE(measure(2)->repeatStart());
    Quenor::_error = TsError::TS_NO_ERROR;
}

// A break dropped on a break replaces it; a break that the new one cannot stand beside goes too,
// so that no break item is left without its effect.
TEST_F(MeasureDropTests, a_break_dropped_on_a_break_leaves_no_break_without_effect)
{
    dropOn(measure(0), makeBreak(LayoutBreakType::PAGE));
    dropOn(measure(0), makeBreak(LayoutBreakType::SECTION));
    ASSERT_TRUE(measure(0)->pageBreak());
    ASSERT_TRUE(measure(0)->sectionBreak());
    LayoutBreak* page = nullptr;
    for (EngravingItem* e : measure(0)->el()) {
        if (e->type() == ElementType::LAYOUT_BREAK && static_cast<LayoutBreak*>(e)->isPageBreak()) {
            page = static_cast<LayoutBreak*>(e);
        }
    }
    ASSERT_NE(page, nullptr);

    EditData ed;
    ed.dropElement = makeBreak(LayoutBreakType::LINE);
    ASSERT_TRUE(page->acceptDrop(ed));
    score->startCmd();
    page->drop(ed);
    score->endCmd();

    EXPECT_TRUE(measure(0)->lineBreak());
    EXPECT_FALSE(measure(0)->pageBreak());
    EXPECT_FALSE(measure(0)->sectionBreak());
    std::vector<LayoutBreakType> kinds;
    for (const EngravingItem* e : measure(0)->el()) {
        if (e->type() == ElementType::LAYOUT_BREAK) {
            kinds.push_back(static_cast<const LayoutBreak*>(e)->layoutBreakType());
        }
    }
    EXPECT_EQ(kinds, std::vector<LayoutBreakType> { LayoutBreakType::LINE });

    // One undo step gives both breaks back.
    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(measure(0)->pageBreak());
    EXPECT_TRUE(measure(0)->sectionBreak());
    EXPECT_FALSE(measure(0)->lineBreak());
}

// Without a target track, or for an item a measure does not take, the item is consumed and
// nothing changes; without a system nothing is accepted.
TEST_F(MeasureDropTests, items_without_a_target_or_of_an_unknown_kind_are_refused)
{
    EditData ed;
    ed.dropElement = makeBreak(LayoutBreakType::LINE);
    EXPECT_FALSE(measure(0)->acceptDrop(ed));
    EXPECT_EQ(measure(0)->drop(ed), nullptr);
    EXPECT_FALSE(measure(0)->lineBreak());

    EXPECT_EQ(dropOn(measure(0), Factory::createSymbol(measure(0))), nullptr);
}

// A staff takes one staff-type change per measure, a multi-measure rest none; string tunings go
// only to a fretted instrument, once per measure and staff.
TEST_F(MeasureDropTests, staff_type_changes_and_string_tunings_are_taken_once_per_staff)
{
    EXPECT_TRUE(measure(0)->canAddStaffTypeChange(0));
    ActionIcon* icon = new ActionIcon(measure(0));
    icon->setActionType(ActionIconType::STAFF_TYPE_CHANGE);
    EXPECT_EQ(dropOn(measure(0), icon, 0), nullptr);
    EXPECT_FALSE(measure(0)->canAddStaffTypeChange(0));
    EXPECT_TRUE(measure(0)->canAddStaffTypeChange(1));
    measure(1)->setMMRestCount(2);
    EXPECT_FALSE(measure(1)->canAddStaffTypeChange(0));
    measure(1)->setMMRestCount(0);

    EXPECT_FALSE(measure(0)->canAddStringTunings(0)) << "a piano has no fretted strings";
    const int strings[] = { 40, 45, 50, 55, 59, 64 };
    score->parts().front()->instrument()->setStringData(StringData(19, 6, strings));
    EXPECT_TRUE(measure(0)->canAddStringTunings(0));
    EXPECT_FALSE(measure(0)->canAddStringTunings(2)) << "past the staves";
    StringTunings* st = Factory::createStringTunings(crSegment(0, 0));
    EngravingItem* added = dropOn(measure(0), st, 0);
    EXPECT_EQ(added, st);
    EXPECT_FALSE(measure(0)->canAddStringTunings(0));
    EXPECT_TRUE(measure(1)->canAddStringTunings(0));
}
