// Brackets and the staff's bracket items they draw.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Named key and modifier values for EditData: kShift goes into modifiers, the other three into key
// when driving Bracket::edit.
constexpr int kKeyRight = 0x01000014;
constexpr int kKeyUp = 0x01000013;
constexpr int kKeyDown = 0x01000015;
constexpr int kShift = 0x02000000;

// Each test gets a fresh six-staff score, a system with one SysStaff per staff, and a Bracket
// drawing the brace item that staff 0 holds at column 0.
class BracketsTests : public ::testing::Test
{
protected:
    // A system of six staves, all shown unless a test hides some.
    void SetUp() override
    {
        score = tests::makeTestScore(6);
        system = score->rootItem()->dummy()->system();
        // The system from the dummy root gets one SysStaff per score staff. This gives setShow and
        // the lastStaff limit six entries to work on.
        for (size_t i = 0; i < 6; ++i) {
            system->insertStaff(i);
        }
        // The staff's own item: undoable changes find it by staff and column.
        score->staff(0)->setBracketType(0, BracketType::BRACE);
        item = score->staff(0)->brackets()[0];
        // A span of 6 covers staves 0 to 5, the whole system.
        item->setBracketSpan(6);
        // The Bracket is parented to the system but owned here through unique_ptr. Later tests
        // change the item's type and span and see the bracket follow, so it reads both from the
        // item.
        bracket = std::make_unique<Bracket>(system);
        bracket->setBracketItem(item);
    }

    void TearDown() override
    {
        // The bracket is released before the staves it spans are deleted.
        bracket.reset();
        // The SysStaff objects that insertStaff added are freed from the back and popped one by
        // one, so the system's list never holds a freed pointer.
        while (!system->staves().empty()) {
            delete system->staves().back();
            system->staves().pop_back();
        }
    }

    void setFont(const char16_t* name)
    {
        // Glyph choice and brace width both depend on the musical symbol font in the score's
        // style, so each case sets it before measuring.
        score->style().set(Sid::musicalSymbolFont, orva::String(name));
    }

    std::unique_ptr<MasterScore> score;
    System* system = nullptr;
    BracketItem* item = nullptr;
    std::unique_ptr<Bracket> bracket;
};
}

TEST_F(BracketsTests, a_brace_picks_its_glyph_and_width_from_the_shown_staves)
{
    // Each row gives the font and the last staff of the span; the first staff is always 0. It then
    // gives how many staves after staff 0 are hidden, the expected glyph and the horizontal
    // magnification.
    struct Case {
        const char16_t* font;
        size_t last;
        size_t hidden;
        SymId sym;
        double magx;
    };
    const Case cases[] = {
        { u"Corvel", 5, 0, SymId::braceLarger, 8.875 },
        { u"Bravura", 5, 0, SymId::braceLarger, 14.125 },
        { u"Bravura", 0, 0, SymId::braceSmall, 1.0 },
        { u"Bravura", 1, 0, SymId::brace, 3.625 },
        { u"Bravura", 2, 0, SymId::braceLarge, 6.25 },
        { u"Bravura", 2, 1, SymId::brace, 3.625 }, // a hidden staff does not count
    };
    // With Bravura the magnification grows by 2.625 per extra shown staff: one staff gives 1.0,
    // two give 3.625, three give 6.25 and six give 14.125. Corvel gives 8.875 for six staves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        setFont(c.font);
        // Staff 0 is always shown and staves 1 to hidden are hidden. In the last row, last 2 with
        // hidden 1 leaves staves 0 and 2 shown, so the span counts as two staves and gets the same
        // brace and 3.625 as the two-staff row.
        for (size_t i = 0; i < 6; ++i) {
            system->staff(i)->setShow(i == 0 || i > c.hidden);
        }
        bracket->setStaffSpan(0, c.last);
        EXPECT_EQ(bracket->braceSymbol(), c.sym);
        EXPECT_DOUBLE_EQ(bracket->magx(), c.magx);
    }
}

TEST_F(BracketsTests, other_kinds_and_single_glyph_fonts_keep_the_glyph)
{
    // Gonville gives noSym here, while lastStaff still follows setStaffSpan.
    setFont(u"Gonville");
    bracket->setStaffSpan(0, 3);
    EXPECT_EQ(bracket->braceSymbol(), SymId::noSym);
    EXPECT_EQ(bracket->lastStaff(), 3u);

    setFont(u"Bravura");
    // Changing only the item's type makes the bracket stop choosing a brace glyph, and magx falls
    // back to 1.0.
    item->setBracketType(BracketType::SQUARE);
    bracket->setStaffSpan(0, 4);
    EXPECT_EQ(bracket->braceSymbol(), SymId::noSym);
    EXPECT_DOUBLE_EQ(bracket->magx(), 1.0);
}

TEST_F(BracketsTests, keys_change_span_and_column_within_their_limits)
{
    item->setBracketSpan(1);
    bracket->setStaffSpan(0, 0);
    // Edits change the staff's own bracket item as undoable steps, so a command is opened here and
    // closed by endCmd at the end.
    EditData ed;
    score->startCmd();

    ed.key = kKeyUp; // span 1 cannot shrink
    // edit returns false for a key it does not act on, here Up on a one-staff span.
    EXPECT_FALSE(bracket->edit(ed));
    ed.key = kKeyDown;
    EXPECT_TRUE(bracket->edit(ed));
    EXPECT_EQ(item->bracketSpan(), 2);

    ed.key = kKeyRight;
    ed.modifiers = kShift; // column 0: handled, nothing changes
    EXPECT_TRUE(bracket->edit(ed));
    EXPECT_EQ(item->column(), 0u);
    ed.modifiers = 0;
    // Right without Shift is not handled at all.
    EXPECT_FALSE(bracket->edit(ed));

    // With the span ending at staff 5 of six, isEditAllowed refuses Down before edit is reached.
    bracket->setStaffSpan(0, 5); // already at the system's last staff
    ed.key = kKeyDown;
    EXPECT_FALSE(bracket->isEditAllowed(ed));
    score->endCmd();
}

TEST_F(BracketsTests, only_a_dropped_bracket_changes_the_type_and_the_dropped_item_goes)
{
    EditData ed;
    score->startCmd();
    // This square item on staff 1, column 1, gives the dropped Bracket its type. The test keeps
    // ownership of this item and deletes it after the drop.
    BracketItem* squareItem = new BracketItem(score->staff(1), BracketType::SQUARE, 1);
    Bracket* square = new Bracket(system);
    square->setBracketItem(squareItem);
    ed.dropElement = square;
    EXPECT_TRUE(bracket->acceptDrop(ed));
    // drop returns the target bracket. The dropped Bracket is not deleted by the test, because the
    // drop disposes of it.
    EXPECT_EQ(bracket->drop(ed), bracket.get());
    EXPECT_EQ(item->bracketType(), BracketType::SQUARE);
    delete squareItem;

    // A bare BracketItem is rejected by acceptDrop, yet drop is still called so that it disposes
    // of the element.
    ed.dropElement = Factory::createBracketItem(score->staff(1));
    EXPECT_FALSE(bracket->acceptDrop(ed));
    bracket->drop(ed); // deleted, nothing else
    EXPECT_EQ(item->bracketType(), BracketType::SQUARE);
    score->endCmd();
}

TEST(BracketItemsTests, no_bracket_on_the_outermost_column_removes_the_item)
{
    auto score = tests::makeTestScore(2);
    Staff* staff = score->staff(0);
    // Setting column 1 on a staff with no brackets pads column 0 with a NO_BRACKET item, hence two
    // entries.
    staff->setBracketType(1, BracketType::NORMAL);
    ASSERT_EQ(staff->brackets().size(), 2u);
    EXPECT_EQ(staff->brackets()[0]->bracketType(), BracketType::NO_BRACKET);
    // The item is deleted by its own property change; the call must not touch it after.
    EXPECT_TRUE(staff->brackets()[1]->setProperty(Pid::TYPE, static_cast<int>(BracketType::NO_BRACKET)));
    // Clearing column 1 leaves only the column 0 padding, and that goes too. The list ends empty
    // and a full layout is requested.
    EXPECT_TRUE(staff->brackets().empty());
    EXPECT_TRUE(score->layoutAllRequested());
}

TEST(BracketItemsTests, moving_a_column_swaps_the_items_in_between)
{
    auto score = tests::makeTestScore(1);
    Staff* staff = score->staff(0);
    staff->setBracketType(0, BracketType::BRACE);
    staff->setBracketType(1, BracketType::SQUARE);
    BracketItem* brace = staff->brackets()[0];
    // LEVEL is the column. Moving the brace from 0 to 1 swaps it with the square item, so both the
    // list order and the brace's column change.
    EXPECT_TRUE(brace->setProperty(Pid::LEVEL, size_t(1)));
    ASSERT_EQ(staff->brackets().size(), 2u);
    EXPECT_EQ(staff->brackets()[1], brace);
    EXPECT_EQ(brace->column(), 1u);
    EXPECT_EQ(staff->brackets()[0]->bracketType(), BracketType::SQUARE);
}
