/*
 * Tests the editing side of the item base. This covers grip navigation and grip rectangles,
 * dragging with raster snapping and undo, key handling, resetting `EditData`, disabled groups, the
 * list and map containers, snapping links between neighbours, layout data, and `Quenor`'s error
 * names and UI type registration. `GripItem` supplies an item with three fixed grips, and each
 * test gets a fresh score whose dummy segment parents the items it makes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QMetaType>

#include "engraving/dom/editdata.h"
#include "engraving/dom/elementgroup.h"
#include "engraving/dom/elementlist.h"
#include "engraving/dom/elementmap.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/text.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::PointF;
using orva::RectF;

namespace {
// An item with three grips, each at a fixed position.
class GripItem : public EngravingItem
{
public:
    // Built as a movable symbol-type item, so the base class's grip code runs against it.
    explicit GripItem(EngravingItem* parent)
        : EngravingItem(ElementType::SYMBOL, parent, ElementFlag::MOVABLE) {}

    // Only the grip overrides matter to these tests; cloning is not exercised.
    EngravingItem* clone() const override { return nullptr; }
    int gripsCount() const override { return 3; }
    std::vector<PointF> gripsPositions(const EditData&) const override
    {
        return { PointF(1, 1), PointF(2, 2), PointF(3, 3) };
    }
};
}

class ItemEditTests : public ItemTestScoreFixture
{
};

TEST_F(ItemEditTests, grip_navigation_wraps)
{
    GripItem item(segment);
    EditData ed;
    ed.gripCount = 3;
    struct Case {
        Grip start;
        bool next;
        Grip expected;
        bool result;
        const char* label;
    };
    // The result is true while the grip stays inside the range and false when it wraps; previous
    // from NO_GRIP starts at the last grip, 2.
    const Case cases[] = {
        { Grip(2), true, Grip(0), false, "next on the last grip" },
        { Grip(0), true, Grip(1), true, "next inside" },
        { Grip(0), false, Grip(2), false, "previous on the first grip" },
        { Grip::NO_GRIP, false, Grip(2), false, "previous without a grip" },
        { Grip(2), false, Grip(1), true, "previous inside" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ed.curGrip = c.start;
        EXPECT_EQ(c.next ? item.nextGrip(ed) : item.prevGrip(ed), c.result);
        EXPECT_EQ(ed.curGrip, c.expected);
    }
}

TEST_F(ItemEditTests, update_grips_never_writes_past_the_rectangles)
{
    GripItem item(segment);
    EditData ed;
    // One rectangle against three grips: only that rectangle is updated and the vector is not
    // grown.
    ed.gripRects = { RectF(0, 0, 1, 1) };
    item.updateGrips(ed);
    ASSERT_EQ(ed.gripRects.size(), 1u);
    // The rectangle keeps its 1 by 1 size and lands on the first grip's position (1, 1).
    EXPECT_EQ(ed.gripRects[0], RectF(1, 1, 1, 1));
}

TEST_F(ItemEditTests, drag_snaps_to_the_raster)
{
    score->style().set(Sid::spatium, PropertyValue(1.75));
    Symbol* sym = Factory::createSymbol(segment);
    // A static raster setting, shared by every item; with spatium 1.75 it gives a horizontal step
    // of 1.75 / 2 = 0.875.
    Quenor::_hRaster = 2;
    EditData ed;
    ed.hRasterSnap = true;
    ed.stepDelta = PointF(1.0, 0.0);
    sym->drag(ed);
    // A step of 1.0 is 1.14 raster steps, which rounds to one step, 0.875.
    EXPECT_DOUBLE_EQ(sym->offset().x(), 0.875);
    sym->setOffset(PointF());
    ed.stepDelta = PointF(1.4, 0.0);
    sym->drag(ed);
    // A step of 1.4 is 1.6 raster steps, which rounds to two, 1.75.
    EXPECT_DOUBLE_EQ(sym->offset().x(), 1.75);
    EXPECT_EQ(sym->ldata()->offsetChanged(), 1);
    delete sym;
}

TEST_F(ItemEditTests, drag_and_end_drag_record_undo)
{
    Symbol* sym = Factory::createSymbol(segment);
    EditData ed;
    ed.modifiers = EditData::AltModifier;
    // The drag runs inside a command so that its property changes land on the undo stack as one
    // step.
    score->startCmd();
    sym->startDrag(ed);
    // Starting a drag turns autoplacement off; the undo below must bring it back along with the
    // offset.
    EXPECT_FALSE(sym->autoplace());
    ed.stepDelta = PointF(3.0, 4.0);
    sym->drag(ed);
    sym->endDrag(ed);
    score->endCmd();
    EXPECT_EQ(sym->offset(), PointF(3.0, 4.0));
    // A single undo reverts the whole command: both the offset and the autoplace flag.
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(sym->offset(), PointF());
    EXPECT_TRUE(sym->autoplace());
    delete sym;
}

TEST_F(ItemEditTests, keys_and_modifiers)
{
    Symbol* sym = Factory::createSymbol(segment);
    sym->setOffset(PointF(2, 2));
    EditData ed;
    ed.key = 0x41;
    // A key that edit() does not handle returns false and leaves the offset untouched.
    EXPECT_FALSE(sym->edit(ed));
    EXPECT_EQ(sym->offset(), PointF(2, 2));
    ed.key = EditData::Key_Home;
    EXPECT_TRUE(sym->isEditAllowed(ed));
    // Home is allowed and handled: it resets the offset to zero.
    EXPECT_TRUE(sym->edit(ed));
    EXPECT_EQ(sym->offset(), PointF());

    ed.modifiers = EditData::ControlModifier;
    EXPECT_TRUE(ed.control());
    // With the flag set, control() answers for the Alt modifier instead of Control, as the next
    // two checks show.
    EXPECT_FALSE(ed.control(true));
    ed.modifiers = EditData::AltModifier;
    EXPECT_FALSE(ed.control());
    EXPECT_TRUE(ed.control(true));
    delete sym;
}

TEST_F(ItemEditTests, clear_keeps_the_view)
{
    // The edit data only carries the view, never follows it: any address will do.
    char viewStandIn = 0;
    TessivaView* const view = static_cast<TessivaView*>(static_cast<void*>(&viewStandIn));
    EditData ed(view);
    ed.curGrip = Grip(2);
    ed.track = 5;
    ed.addData(std::make_shared<ElementEditData>());
    // clear() resets the grip to NO_GRIP, the track to nidx and drops all element data, but keeps
    // the view it was built with.
    ed.clear();
    EXPECT_EQ(ed.view, view);
    EXPECT_EQ(ed.curGrip, Grip::NO_GRIP);
    EXPECT_EQ(ed.track, orva::nidx);
    EXPECT_TRUE(ed.elementData.empty());
}

TEST_F(ItemEditTests, disabled_group_moves_nothing)
{
    DisabledElementGroup g;
    EditData ed;
    EXPECT_FALSE(g.enabled());
    // A disabled group drags nothing and reports an empty rectangle as the area changed.
    EXPECT_EQ(g.drag(ed), RectF());
}

TEST_F(ItemEditTests, containers)
{
    Symbol* a = Factory::createSymbol(segment);
    Symbol* b = Factory::createSymbol(segment);
    ElementList list;
    list.push_back(a);
    list.replace(b, a); // not there: logged, unchanged
    EXPECT_EQ(list.front(), a);
    list.replace(a, b);
    EXPECT_EQ(list.front(), b);
    EXPECT_TRUE(list.remove(b));
    // A second remove of the same item finds nothing and returns false.
    EXPECT_FALSE(list.remove(b));

    ElementMap map;
    map.add(a, a);
    map.add(a, b);
    // The later add for the same key wins; findNew looks up keys only, so a value such as b is not
    // found.
    EXPECT_EQ(map.findNew(a), b);
    EXPECT_EQ(map.findNew(b), nullptr);
    delete a;
    delete b;
}

TEST_F(ItemEditTests, snapping_links_never_dangle)
{
    Symbol* a = Factory::createSymbol(segment);
    Symbol* b = Factory::createSymbol(segment);
    Symbol* c = Factory::createSymbol(segment);
    // Linking to null or to the item itself leaves no link at all.
    a->mutldata()->connectItemSnappedBefore(nullptr);
    a->mutldata()->connectItemSnappedBefore(a);
    EXPECT_EQ(a->ldata()->itemSnappedBefore(), nullptr);

    a->mutldata()->connectItemSnappedBefore(b);
    // The link is two-way: naming b as the item before a makes a the item after b.
    EXPECT_EQ(b->ldata()->itemSnappedAfter(), a);
    // Overwriting lets the old neighbour go.
    a->mutldata()->connectItemSnappedBefore(c);
    EXPECT_EQ(b->ldata()->itemSnappedAfter(), nullptr);
    EXPECT_EQ(c->ldata()->itemSnappedAfter(), a);

    // An item that goes away leaves no pointer behind.
    delete a;
    EXPECT_EQ(c->ldata()->itemSnappedAfter(), nullptr);
    delete b;
    delete c;
}

TEST_F(ItemEditTests, layout_data_defaults_and_boxes)
{
    Symbol* sym = Factory::createSymbol(segment);
    sym->setOffset(PointF(1, 2));
    // A fresh item has an empty box, and with no layout position its pos() is just its offset.
    EXPECT_EQ(sym->ldata()->bbox(), RectF());
    EXPECT_EQ(sym->pos(), PointF(1, 2));
    EXPECT_EQ(sym->mag(), 1.0);

    sym->mutldata()->setBbox(RectF(0, 0, NAN, 1)); // logged, stored
    // The non-finite box still becomes the one element of the stored shape.
    EXPECT_EQ(sym->ldata()->storedShape().size(), 1u);

    sym->mutldata()->setShape(Shape());
    sym->mutldata()->addBbox(RectF(0, 0, 2, 2));
    sym->mutldata()->addBbox(RectF(4, 0, 2, 2));
    // contains() works relative to pos (1, 2): the point (4, 3) is local (3, 1), in the gap
    // between the boxes spanning x 0 to 2 and 4 to 6.
    EXPECT_FALSE(sym->contains(PointF(1 + 3, 2 + 1)));
    // The point (2, 3) is local (1, 1), inside the first box.
    EXPECT_TRUE(sym->contains(PointF(1 + 1, 2 + 1)));
    EXPECT_EQ(sym->systemPos(), PointF()); // no system: logged
    delete sym;
}

TEST(QuenorTests, error_names)
{
    // Each named error maps to its own enumerator name as a byte array.
    EXPECT_EQ(Quenor::errorToString(TsError::TS_NO_ERROR), orva::ByteArray("TS_NO_ERROR"));
    EXPECT_EQ(Quenor::errorToString(TsError::NO_DEST), orva::ByteArray("NO_DEST"));
    EXPECT_EQ(Quenor::errorToString(TsError::CANNOT_EXPLODE_IMPLODE_LOCAL_TIMESIG),
              orva::ByteArray("CANNOT_EXPLODE_IMPLODE_LOCAL_TIMESIG"));
    // A value that errorToString has no name for gives an empty array rather than a placeholder.
    EXPECT_TRUE(Quenor::errorToString(static_cast<TsError>(36)).empty());
}

TEST(QuenorTests, ui_types_are_registered_by_name)
{
    // After registration, each listed name resolves to a valid type through QMetaType::fromName.
    Quenor::registerUiTypes();
    for (const char* name : { "Anchor", "SegmentType", "Modifier", "Parenthesis", "ContLine", "VoltaType", "OttavaType",
                              "TrillType", "JumpType", "MarkerType", "HairpinType", "Syllabic" }) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QMetaType::fromName(name).isValid());
    }
}
