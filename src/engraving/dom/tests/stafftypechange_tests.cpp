/*
 * Checks the staff type that a staff type change element carries, and the tablature duration
 * symbol whose text comes from a staff type. Each test gets a fresh master score. It takes its
 * measure or chord from the root item's dummy, so every element has a parent without needing a
 * laid-out score. The ownership, clone and staff tests all pass a type in through setStaffType
 * with an explicit Owned or Borrowed mode, then check ownsStaffType.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/tabdurationsymbol.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace orva;
using namespace tes::engraving;

namespace {
class StaffTypeChangeTests : public ::testing::Test
{
protected:
    // Runs once before any test in the suite and passes black. Every StaffType::preset call below
    // reads the tables this fills.
    static void SetUpTestSuite() { StaffType::initStaffTypes(Color::BLACK); }

    void SetUp() override
    {
        score = std::make_unique<MasterScore>();
        // Only a raw pointer is kept: the measure comes from the score's root item, and nothing
        // here frees it.
        measure = score->rootItem()->dummy()->measure();
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
};
}

TEST_F(StaffTypeChangeTests, change_without_a_type_answers_defaults_and_ignores_writes)
{
    StaffTypeChange change(measure);
    EXPECT_EQ(change.staffType(), nullptr);
    EXPECT_EQ(change.getProperty(Pid::LINES).toInt(), 5);
    EXPECT_EQ(change.getProperty(Pid::STAFF_GEN_CLEF).value<bool>(), true);
    EXPECT_DOUBLE_EQ(change.getProperty(Pid::MAG).toReal(), 1.0);
    // setProperty reports success even though there is no type to write into; the reads after it
    // show that nothing was stored and no type was created.
    EXPECT_TRUE(change.setProperty(Pid::LINES, 3));
    EXPECT_EQ(change.getProperty(Pid::LINES).toInt(), 5);
    EXPECT_EQ(change.staffType(), nullptr);
}

TEST_F(StaffTypeChangeTests, properties_read_and_write_the_carried_type)
{
    StaffTypeChange change(measure);
    // Presets are handed out as const pointers, so the preset is copied into a new heap type that
    // the change can own and edit.
    change.setStaffType(new StaffType(*StaffType::preset(StaffTypes::TAB_6COMMON)), StaffTypeChange::Ownership::Owned);
    EXPECT_EQ(change.getProperty(Pid::LINES).toInt(), 6);
    EXPECT_EQ(change.getProperty(Pid::STAFF_GEN_KEYSIG).value<bool>(), false);

    EXPECT_TRUE(change.setProperty(Pid::LINES, 4));
    EXPECT_TRUE(change.setProperty(Pid::STAFF_STEMLESS, true));
    EXPECT_TRUE(change.setProperty(Pid::LINE_DISTANCE, Spatium(2.0)));
    EXPECT_TRUE(change.setProperty(Pid::STAFF_COLOR, PropertyValue::fromValue(Color(10, 20, 30))));
    EXPECT_EQ(change.staffType()->lines(), 4);
    EXPECT_TRUE(change.staffType()->stemless());
    EXPECT_DOUBLE_EQ(change.staffType()->lineDistance().val(), 2.0);
    EXPECT_EQ(change.staffType()->color(), Color(10, 20, 30));
    // A colour property given something else clears the colour.
    EXPECT_TRUE(change.setProperty(Pid::STAFF_COLOR, 7));
    EXPECT_FALSE(change.staffType()->color().isValid());
}

TEST_F(StaffTypeChangeTests, copy_of_an_owning_change_owns_a_deep_copy_and_of_a_borrowing_one_shares)
{
    StaffTypeChange owning(measure);
    owning.setStaffType(new StaffType(*StaffType::preset(StaffTypes::PERC_1LINE)), StaffTypeChange::Ownership::Owned);
    std::unique_ptr<StaffTypeChange> copy(owning.clone());
    ASSERT_NE(copy->staffType(), nullptr);
    EXPECT_NE(copy->staffType(), owning.staffType());
    EXPECT_TRUE(copy->ownsStaffType());
    EXPECT_EQ(*copy->staffType(), *owning.staffType());
    // Setting the copy to 2 lines leaves the original one-line percussion type unchanged, so the
    // clone holds a type of its own.
    copy->setProperty(Pid::LINES, 2);
    EXPECT_EQ(owning.staffType()->lines(), 1);

    // This is declared before both changes, so it is destroyed after them and the borrowed pointer
    // stays valid for their whole lifetime.
    StaffType staffOwned = *StaffType::preset(StaffTypes::STANDARD);
    StaffTypeChange borrowing(measure);
    borrowing.setStaffType(&staffOwned, StaffTypeChange::Ownership::Borrowed);
    std::unique_ptr<StaffTypeChange> shared(borrowing.clone());
    EXPECT_EQ(shared->staffType(), &staffOwned);
    EXPECT_FALSE(shared->ownsStaffType());
}

TEST_F(StaffTypeChangeTests, null_type_is_never_owned)
{
    StaffTypeChange change(measure);
    // Passing null with Owned still reports no ownership, so there is nothing to free.
    change.setStaffType(nullptr, StaffTypeChange::Ownership::Owned);
    EXPECT_FALSE(change.ownsStaffType());
    change.setStaffType(new StaffType(), StaffTypeChange::Ownership::Owned);
    EXPECT_TRUE(change.ownsStaffType());
    // Replacing an owned type frees it (the sanitizer build checks the leak).
    change.setStaffType(new StaffType(), StaffTypeChange::Ownership::Owned);
    EXPECT_TRUE(change.ownsStaffType());
}

//---------------------------------------------------------
//   TabDurationSymbol
//---------------------------------------------------------

TEST_F(StaffTypeChangeTests, duration_symbol_takes_its_text_from_the_staff_type)
{
    Chord* chord = score->rootItem()->dummy()->chord();
    const StaffType* italian = StaffType::preset(StaffTypes::TAB_ITALIAN);
    TabDurationSymbol sym(chord, italian, DurationType::V_EIGHTH, 1);
    EXPECT_EQ(sym.tab(), italian);
    EXPECT_EQ(sym.text(), italian->durationString(DurationType::V_EIGHTH, 1));
    // For these arguments the Italian tablature gives a two-character string, and the symbol's
    // text is that string unchanged.
    EXPECT_EQ(sym.text().size(), 2u);
    EXPECT_TRUE(sym.generated());
    EXPECT_FALSE(sym.isEditable());

    // The repeat flag is set only to show that clone() drops it, while the text and the staff type
    // pointer carry over.
    sym.setRepeat(true);
    std::unique_ptr<TabDurationSymbol> copy(sym.clone());
    EXPECT_FALSE(copy->isRepeat());
    EXPECT_EQ(copy->text(), sym.text());
    EXPECT_EQ(copy->tab(), italian);

    // A whole-measure duration yields no text at all.
    sym.setDuration(DurationType::V_MEASURE, 0, italian);
    EXPECT_TRUE(sym.text().empty());
}

TEST_F(StaffTypeChangeTests, duration_symbol_layout_data_keeps_beam_level_non_negative)
{
    // A symbol built from a chord alone starts with no beam grid and beam level 0.
    TabDurationSymbol sym(score->rootItem()->dummy()->chord());
    TabDurationSymbol::LayoutData* ld = sym.mutldata();
    EXPECT_EQ(ld->beamGrid, TabBeamGrid::NONE);
    EXPECT_EQ(ld->beamLevel(), 0);
    // Negative levels are clamped to 0 and positive ones are stored as given; ldata() reads the
    // same data that mutldata() writes.
    ld->setBeamLevel(-2);
    EXPECT_EQ(ld->beamLevel(), 0);
    ld->setBeamLevel(3);
    EXPECT_EQ(sym.ldata()->beamLevel(), 3);
}

// Joining a measure hands the type to the staff; leaving it takes a copy back.
TEST_F(StaffTypeChangeTests, joining_and_leaving_a_measure_moves_the_type_between_change_and_staff)
{
    Part* part = new Part(score.get());
    score->appendPart(part);
    Staff* staff = Factory::createStaff(part);
    part->appendStaff(staff);
    score->appendStaff(staff);

    StaffTypeChange change(measure);
    change.setStaffType(new StaffType(*StaffType::preset(StaffTypes::TAB_6COMMON)), StaffTypeChange::Ownership::Owned);
    // Adding at tick 1/1 hands the carried type to the staff. The change stops owning it but still
    // points at the staff's entry for that tick, and tick 0 keeps the standard type.
    change.addToStaff(staff, Fraction(1, 1));
    EXPECT_FALSE(change.ownsStaffType());
    EXPECT_EQ(change.staffType(), staff->staffType(Fraction(1, 1)));
    EXPECT_TRUE(staff->isTabStaff(Fraction(1, 1)));
    EXPECT_FALSE(staff->isTabStaff(Fraction(0, 1)));

    // Removing takes back an owned copy that keeps the tablature settings, and the staff returns
    // to the standard type at tick 1.
    change.removeFromStaff(staff, Fraction(1, 1));
    EXPECT_TRUE(change.ownsStaffType());
    EXPECT_TRUE(change.staffType()->isTabStaff());
    EXPECT_FALSE(staff->isTabStaff(Fraction(1, 1)));

    // A change without a type copies the staff's type in force; at tick 0 the initial
    // type stays when the change leaves.
    StaffTypeChange empty(measure);
    empty.addToStaff(staff, Fraction(0, 1));
    ASSERT_NE(empty.staffType(), nullptr);
    EXPECT_EQ(empty.staffType()->group(), StaffGroup::STANDARD);
    empty.removeFromStaff(staff, Fraction(0, 1));
    EXPECT_EQ(staff->staffType(Fraction(0, 1))->group(), StaffGroup::STANDARD);
}
