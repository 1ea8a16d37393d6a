/*
 * Tests how engraving items read, write, reset and undo their properties, and how styled
 * properties follow the score style. Two local item kinds share the fixture's score and segment.
 * One has no style mapping at all. The other ties placement, offset and minimum distance to style
 * ids through kStyle. Changes meant to be undoable go through undoChangeProperty between startCmd
 * and endCmd, so that a single undo reverts everything the change recorded.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engraving/dom/symbol.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/text.h"
#include "engraving/editing/undo.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;
using orva::PointF;

namespace {
// An item without styled properties.
class UnstyledItem : public EngravingItem
{
public:
    // Never calls initElementStyle, so no property of this item maps to a style id; the first and
    // fourth tests rely on that.
    explicit UnstyledItem(EngravingItem* parent)
        : EngravingItem(ElementType::SYMBOL, parent) {}

    // These tests never copy an item, so clone returns no item.
    EngravingItem* clone() const override { return nullptr; }
};

// An item whose offset, placement and minimum distance follow the style.
class StyledItem : public EngravingItem
{
public:
    // offsetFollowsSpatium decides what offsetIsSpatiumDependent reports, which picks how a point
    // read from the style is scaled (see the millimetre test).
    explicit StyledItem(EngravingItem* parent, bool offsetFollowsSpatium = true)
        : EngravingItem(ElementType::SYMBOL, parent), m_offsetFollowsSpatium(offsetFollowsSpatium)
    {
        // Makes the three properties in kStyle STYLED and loads their starting values from the
        // score style.
        initElementStyle(&kStyle);
    }

    EngravingItem* clone() const override { return nullptr; }
    bool offsetIsSpatiumDependent() const override { return m_offsetFollowsSpatium; }

    // One table shared by every StyledItem, pairing each style id with the property it drives.
    static const ElementStyle kStyle;

private:
    bool m_offsetFollowsSpatium = true;
};

const ElementStyle StyledItem::kStyle {
    { Sid::hairpinPlacement, Pid::PLACEMENT },
    { Sid::hairpinPosBelow, Pid::OFFSET },
    { Sid::dynamicsMinDistance, Pid::MIN_DISTANCE },
};

// Raw spatium of the score style; expected offsets are style values in spatium units times this,
// e.g. (0, 1.75) gives (0, 1.75 * sp).
double spatiumOf(const Score* s)
{
    return s->style().value(Sid::spatium).value<double>();
}
}

class PropertyAccessTests : public ItemTestScoreFixture
{
};

// A property without a style reports NOSTYLE and has no style default, and it refuses the UNSTYLED
// flag: the flags stay NOSTYLE.
TEST_F(PropertyAccessTests, empty_style_has_no_styled_properties)
{
    EngravingItem* text = new UnstyledItem(segment);
    EXPECT_EQ(text->propertyFlags(Pid::OFFSET), PropertyFlags::NOSTYLE);
    EXPECT_EQ(text->getPropertyStyle(Pid::OFFSET), Sid::NOSTYLE);
    // Calls the EngravingObject version directly, so only the (empty) style mapping can supply a
    // default.
    EXPECT_FALSE(text->EngravingObject::propertyDefault(Pid::OFFSET).isValid());
    text->setPropertyFlags(Pid::OFFSET, PropertyFlags::UNSTYLED);
    EXPECT_EQ(text->propertyFlags(Pid::OFFSET), PropertyFlags::NOSTYLE);
    delete text;
}

TEST_F(PropertyAccessTests, styled_properties_follow_the_style_until_set)
{
    StyledItem item(segment);
    const double sp = spatiumOf(score.get());
    EXPECT_EQ(item.propertyFlags(Pid::OFFSET), PropertyFlags::STYLED);
    EXPECT_EQ(item.offset(), PointF(0.0, 1.75 * sp));
    EXPECT_EQ(item.placement(), PlacementV::BELOW);
    EXPECT_FALSE(item.isUserModified());

    // Setting the value and then the UNSTYLED flag detaches min distance from the style, so the
    // style change below must not touch it.
    item.setProperty(Pid::MIN_DISTANCE, PropertyValue(Spatium(3.0)));
    item.setPropertyFlags(Pid::MIN_DISTANCE, PropertyFlags::UNSTYLED);

    score->style().set(Sid::hairpinPosBelow, PropertyValue(PointF(0.0, 4.0)));
    score->style().set(Sid::dynamicsMinDistance, PropertyValue(Spatium(1.0)));
    // Re-reads only the properties still STYLED: the offset becomes 4 * sp while min distance
    // keeps 3.0.
    item.styleChanged();
    EXPECT_EQ(item.offset(), PointF(0.0, 4.0 * sp));
    EXPECT_EQ(item.getProperty(Pid::MIN_DISTANCE).value<Spatium>().val(), 3.0);

    // Back to the style.
    item.resetProperty(Pid::MIN_DISTANCE);
    // Reset sets the flag back to STYLED and takes the current style value, 1.0, not the value at
    // construction.
    EXPECT_EQ(item.propertyFlags(Pid::MIN_DISTANCE), PropertyFlags::STYLED);
    EXPECT_EQ(item.getProperty(Pid::MIN_DISTANCE).value<Spatium>().val(), 1.0);
}

// With spatium dependence off, the style point is scaled by a fixed factor instead of the spatium,
// so y (2.0) comes out exactly twice x (1.0).
TEST_F(PropertyAccessTests, point_style_in_millimetres_when_offset_ignores_spatium)
{
    score->style().set(Sid::hairpinPosBelow, PropertyValue(PointF(1.0, 2.0)));
    StyledItem item(segment, false);
    const PointF p = item.styleValue(Pid::OFFSET, Sid::hairpinPosBelow).value<PointF>();
    EXPECT_DOUBLE_EQ(p.x(), 47.24409448818898);
    EXPECT_DOUBLE_EQ(p.y(), 2 * 47.24409448818898);
}

// On an unstyled property, reset returns the offset to the origin and leaves the flags NOSTYLE.
TEST_F(PropertyAccessTests, reset_property_keeps_no_style_and_undefined)
{
    EngravingItem* text = new UnstyledItem(segment);
    text->setOffset(PointF(1.0, 1.0));
    text->resetProperty(Pid::OFFSET);
    EXPECT_EQ(text->offset(), PointF());
    EXPECT_EQ(text->propertyFlags(Pid::OFFSET), PropertyFlags::NOSTYLE);
    // No default at all: nothing changes.
    text->resetProperty(Pid::PITCH);
    delete text;
}

TEST_F(PropertyAccessTests, item_properties)
{
    // An undefined value and the int 0 both put the text above; only an explicit BELOW clears
    // PLACE_ABOVE.
    Text* text = Factory::createText(segment);
    text->setProperty(Pid::PLACEMENT, PropertyValue());
    EXPECT_TRUE(text->flag(ElementFlag::PLACE_ABOVE));
    text->setProperty(Pid::PLACEMENT, PropertyValue(PlacementV::BELOW));
    EXPECT_FALSE(text->flag(ElementFlag::PLACE_ABOVE));
    text->setProperty(Pid::PLACEMENT, PropertyValue(0));
    EXPECT_TRUE(text->flag(ElementFlag::PLACE_ABOVE));

    // Setting the voice keeps the staff part of the track: voice 3 on track 4 gives 4 + 3 = 7.
    text->setTrack(4);
    text->setProperty(Pid::VOICE, PropertyValue(size_t(3)));
    EXPECT_EQ(text->track(), 7u);

    // An int given for the color leaves the item without a valid color.
    text->setProperty(Pid::COLOR, PropertyValue(1));
    EXPECT_FALSE(text->color().isValid());

    EXPECT_TRUE(text->setProperty(Pid::SIZE_IS_SPATIUM_DEPENDENT, PropertyValue(false)));
    EXPECT_FALSE(text->sizeIsSpatiumDependent());
    EXPECT_FALSE(text->getProperty(Pid::SIZE_IS_SPATIUM_DEPENDENT).value<bool>());

    // An id the item does not handle, without an explicit parent.
    EXPECT_FALSE(text->setProperty(Pid::PITCH, PropertyValue(60)));
    EXPECT_FALSE(text->getProperty(Pid::PITCH).isValid());
    delete text;
}

// Turning autoplace off marks the item user modified; after it is turned back on, the changed Z
// still keeps it marked.
TEST_F(PropertyAccessTests, user_modified)
{
    StyledItem item(segment);
    EXPECT_FALSE(item.isUserModified());
    item.setProperty(Pid::AUTOPLACE, PropertyValue(false));
    EXPECT_TRUE(item.isUserModified());
    item.setProperty(Pid::AUTOPLACE, PropertyValue(true));
    item.setProperty(Pid::Z, PropertyValue(5));
    EXPECT_TRUE(item.isUserModified());
}

TEST_F(PropertyAccessTests, placement_change_records_the_replaced_styled_offset)
{
    StyledItem item(segment);
    const double sp = spatiumOf(score.get());
    // A styled offset that differs from the value of the style the new placement reads.
    item.setProperty(Pid::OFFSET, PropertyValue(PointF(0.0, 9.0)));
    ASSERT_EQ(item.propertyFlags(Pid::OFFSET), PropertyFlags::STYLED);

    // The bracket makes the placement change, and the offset it replaces, a single undo step.
    score->startCmd();
    item.undoChangeProperty(Pid::PLACEMENT, PropertyValue(PlacementV::ABOVE), PropertyFlags::UNSTYLED);
    score->endCmd();
    EXPECT_EQ(item.placement(), PlacementV::ABOVE);
    // The new placement also resets the styled offset to the style value.
    EXPECT_EQ(item.offset(), PointF(0.0, 1.75 * sp));

    // Undo restores the old offset of 9, which is not a style value, and the STYLED flag of
    // placement, so both were recorded.
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(item.placement(), PlacementV::BELOW);
    EXPECT_EQ(item.offset(), PointF(0.0, 9.0));
    EXPECT_EQ(item.propertyFlags(Pid::PLACEMENT), PropertyFlags::STYLED);
}

TEST_F(PropertyAccessTests, autoplace_on_first_records_placement_and_offset)
{
    Text* text = Factory::createText(segment);
    text->setAutoplace(false);
    text->setOffset(PointF(2.0, 3.0));
    score->startCmd();
    // Turning autoplace on also records the current offset, so the later move is reverted by the
    // same undo.
    text->undoChangeProperty(Pid::AUTOPLACE, PropertyValue(true));
    // Layout would move the item now.
    text->setOffset(PointF(7.0, 7.0));
    score->endCmd();
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(text->offset(), PointF(2.0, 3.0));
    EXPECT_FALSE(text->autoplace());
    delete text;
}

TEST_F(PropertyAccessTests, non_finite_offset_difference_counts_as_zero)
{
    Text* text = Factory::createText(segment);
    const double huge = std::numeric_limits<double>::max();
    text->setOffset(PointF(-huge, 1.0));
    // Kept to compare against the drag position computed from the offset change.
    const PointF before = text->pos();
    score->startCmd();
    // x: max - (-max) overflows to infinity; y moves by 3.
    text->undoChangeProperty(Pid::OFFSET, PropertyValue(PointF(huge, 4.0)));
    score->endCmd();
    // The infinite x difference counts as no move: x stays at the old position, while y moves by
    // the finite difference of 3.
    const PointF moved = text->ldata()->changePositionOfDragElement();
    EXPECT_EQ(text->ldata()->offsetChanged(), -1);
    EXPECT_EQ(moved.x(), before.x());
    EXPECT_DOUBLE_EQ(moved.y(), before.y() + 3.0);
    delete text;
}

// A user change clears the generated flag in the same undo step, so undo restores both generated
// and visible.
TEST_F(PropertyAccessTests, user_change_clears_generated)
{
    Text* text = Factory::createText(segment);
    text->setGenerated(true);
    score->startCmd();
    text->undoChangeProperty(Pid::VISIBLE, PropertyValue(false));
    score->endCmd();
    EXPECT_FALSE(text->generated());
    EXPECT_FALSE(text->visible());
    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(text->generated());
    EXPECT_TRUE(text->visible());
    delete text;
}
