// Symbols with attached symbols, hooks and ledger lines.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/ledgerline.h"
#include "engraving/dom/symbol.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// The fixture supplies the dummy and segment parents that the items below are built on.
class SymbolItemsTests : public tests::ItemTestScoreFixture
{
};
}

TEST_F(SymbolItemsTests, hook_indices_map_to_flags_and_bad_indices_to_nothing)
{
    // The sign of the index picks the direction (positive up, negative down), its size picks the
    // note value from 1 for eighths to 8 for 1024ths, and the flag selects straight flags; 0 and 9
    // fall outside this range and give noSym.
    EXPECT_EQ(Hook::symIdForHookIndex(1, false), SymId::flag8thUp);
    EXPECT_EQ(Hook::symIdForHookIndex(-3, true), SymId::flag32ndDownStraight);
    EXPECT_EQ(Hook::symIdForHookIndex(8, false), SymId::flag1024thUp);
    EXPECT_EQ(Hook::symIdForHookIndex(-8, true), SymId::flag1024thDownStraight);
    EXPECT_EQ(Hook::symIdForHookIndex(0, false), SymId::noSym);
    EXPECT_EQ(Hook::symIdForHookIndex(9, false), SymId::noSym);

    Hook h;
    h.setParent(dummy);
    h.setHookType(-2);
    EXPECT_EQ(h.sym(), SymId::flag16thDown);
    // The stacking order is the element type's number times 100.
    EXPECT_EQ(h.z(), static_cast<int>(ElementType::HOOK) * 100);
}

TEST_F(SymbolItemsTests, a_ledger_line_keeps_its_length_in_proportion_to_the_spatium)
{
    LedgerLine l(dummy);
    l.setLen(2.0);
    // The length is scaled by the new spatium over the old one: 2.0 × 22 / 20 = 2.2.
    l.spatiumChanged(20.0, 22.0);
    EXPECT_DOUBLE_EQ(l.len(), 2.2);
    EXPECT_TRUE(l.flag(ElementFlag::NOT_SELECTABLE));
}

TEST_F(SymbolItemsTests, only_symbols_and_images_attach_and_copies_own_their_children)
{
    Symbol* parent = new Symbol(segment);
    std::unique_ptr<Symbol> owner(parent);
    Symbol* child = new Symbol(segment);
    parent->add(child);
    ASSERT_EQ(parent->leafs().size(), 1u);
    EXPECT_EQ(child->parentItem(), parent);

    tes::engraving::testing::DebugLogRecorder log;
    LedgerLine stranger(dummy);
    // A ledger line is refused with a logged message and the leaf count stays 1, so the stack
    // object is not attached.
    parent->add(&stranger);
    EXPECT_EQ(parent->leafs().size(), 1u);
    EXPECT_TRUE(log.contains("BSymbol::add: unsupported type"));

    // clone copies the attached symbols too: the copy's leaf is a new object whose parent is the
    // copy.
    std::unique_ptr<Symbol> copy(parent->clone());
    ASSERT_EQ(copy->leafs().size(), 1u);
    EXPECT_NE(copy->leafs()[0], child);
    EXPECT_EQ(copy->leafs()[0]->parentItem(), copy.get());

    Symbol loose(segment);
    parent->remove(&loose);
    EXPECT_TRUE(log.contains("BSymbol::remove: element <Symbol> not found"));

    int visited = 0;
    // The walk visits the parent and its one attached symbol, which makes 2.
    parent->scanElements([&visited](EngravingItem*) { ++visited; });
    EXPECT_EQ(visited, 2);
}

TEST_F(SymbolItemsTests, a_drop_exactly_on_the_corner_lands_at_the_bottom_right)
{
    std::unique_ptr<Symbol> target(new Symbol(segment));
    // Dropping at the target's own page position over a 4 × 3 box gives the dropped symbol the
    // offset (4, 3), the box's bottom-right corner.
    target->mutldata()->setBbox(0, 0, 4, 3);
    EditData ed;
    ed.pos = target->pagePos();
    ed.dropElement = new Symbol(segment);
    EngravingItem* dropped = target->drop(ed);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->offset(), orva::PointF(4, 3));
    EXPECT_EQ(target->leafs().size(), 1u);

    ed.dropElement = new LedgerLine(dummy);
    EXPECT_EQ(target->drop(ed), nullptr); // deleted, not attached
    EXPECT_EQ(target->leafs().size(), 1u);
}
