/*
 * Implements the expression text item. It adds a snap-to-dynamics flag on top of the text base,
 * finds the dynamic that layout snapped it to, and handles edits, drags, drops and resets so that
 * the expression and that dynamic act together. The flag goes through the property calls, and its
 * default comes from the score style. snappedDynamic reads layout data, so the methods that use it
 * see the result of the last layout. mapPropertiesFromOldExpressions copies a staff text's look
 * onto an expression.
 */
#include "expression.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/style/style.h"

#include "dynamic.h"
#include "dynamichairpingroup.h"
#include "editdata.h"
#include "score.h"
#include "segment.h"
#include "stafftext.h"

using namespace tes::engraving;

namespace {
const ElementStyle expressionStyle {
    { Sid::expressionPlacement, Pid::PLACEMENT },
    { Sid::expressionMinDistance, Pid::MIN_DISTANCE },
    { Sid::snapToDynamics, Pid::SNAP_TO_DYNAMICS },
};

// Key and modifier codes that isEditAllowed compares with ed.key and ed.modifiers. The Shift
// constant is tested as a bit mask.
constexpr int kExpressionKeyLeft = 0x01000012;
constexpr int kExpressionKeyRight = 0x01000014;
constexpr int kExpressionShift = 0x02000000;
}

Expression::Expression(Segment* parent)
    : TextBase(ElementType::EXPRESSION, parent, TextStyleType::EXPRESSION, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    initElementStyle(&expressionStyle);
}

Expression::Expression(const Expression& other)
    : TextBase(other), m_snapToDynamics(other.m_snapToDynamics)
{
}

Expression* Expression::clone() const
{
    return new Expression(*this);
}

Dynamic* Expression::snappedDynamic() const
{
    // Reads what the last layout recorded as snapped before this item. The result is null before
    // layout, or when that item is not a dynamic.
    EngravingItem* e = ldata()->itemSnappedBefore();
    return e && e->type() == ElementType::DYNAMIC ? static_cast<Dynamic*>(e) : nullptr;
}

double Expression::computeDynamicExpressionDistance(const Dynamic* snappedDyn) const
{
    ON_ASSERT_FAILED(snappedDyn) {
        return 0.0;
    }
    // Example: spatium 2, a symbol scale of 1.0 and a text size of 10 give (1.0 + 1.0) * 0.5 =
    // 1.0. A dynamic ending in the forte symbol then yields 0.2 * 2 * 1.0 = 0.4, and any other
    // dynamic yields 0.5 * 2 * 1.0 = 1.0.
    const double factor = snappedDyn->xmlText().endsWith(u"<sym>dynamicForte</sym>") ? 0.2 : 0.5;
    return factor * spatium() * ((snappedDyn->musicalSymbolsScale() + size() / 10.0) * 0.5);
}

PropertyValue Expression::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::SNAP_TO_DYNAMICS) {
        return m_snapToDynamics;
    }
    return TextBase::getProperty(propertyId);
}

bool Expression::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::SNAP_TO_DYNAMICS) {
        // An invalid value counts as false. Only a change from off to on resets the offset.
        // Turning snapping off, or setting the same value again, leaves the offset alone.
        const bool snap = v.isValid() ? v.value<bool>() : false;
        if (!m_snapToDynamics && snap) {
            resetProperty(Pid::OFFSET);
        }
        m_snapToDynamics = snap;
        triggerLayout();
        return true;
    }
    // If the base rejects the property, false is returned and no layout is triggered.
    if (!TextBase::setProperty(propertyId, v)) {
        return false;
    }
    triggerLayout();
    return true;
}

PropertyValue Expression::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::STYLE:
        return TextStyleType::EXPRESSION;
    case Pid::SNAP_TO_DYNAMICS:
        return style().value(Sid::snapToDynamics);
    default:
        return TextBase::propertyDefault(id);
    }
}

bool Expression::isEditAllowed(EditData& ed) const
{
    // Alt+Left and Alt+Right move the expression between anchors instead of editing the text.
    const bool altOnly = (ed.modifiers & EditData::AltModifier)
                         && !(ed.modifiers & (kExpressionShift | EditData::ControlModifier));
    // Only Shift and Control disqualify. Other modifier bits besides Alt still let the two keys
    // through here, and every other key is judged by the base.
    if (altOnly && (ed.key == kExpressionKeyLeft || ed.key == kExpressionKeyRight)) {
        return false;
    }
    return TextBase::isEditAllowed(ed);
}

std::unique_ptr<ElementGroup> Expression::getDragGroup(std::function<bool(const EngravingItem*)> isDragged)
{
    if (auto g = DynamicExpressionDragGroup::detectFor(this, isDragged)) {
        return g;
    }
    return std::make_unique<SingleElementGroup>(this);
}

bool Expression::acceptDrop(EditData& ed) const
{
    const EngravingItem* e = ed.dropElement;
    return (e && e->type() == ElementType::DYNAMIC) || TextBase::acceptDrop(ed);
}

EngravingItem* Expression::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e || e->type() != ElementType::DYNAMIC) {
        return TextBase::drop(ed);
    }
    // If a dynamic is snapped to this expression, the dropped dynamic is handed to that dynamic's
    // drop and is not added here.
    if (Dynamic* snapped = snappedDynamic()) {
        return snapped->drop(ed);
    }
    Dynamic* d = static_cast<Dynamic*>(e);
    // Otherwise the dynamic takes this expression's track and parent and is added with undo. Its
    // placement is copied from the expression and marked unstyled. Without a score the dynamic is
    // still reparented and returned, but it is not added.
    d->setTrack(track());
    d->setParent(explicitParent());
    if (score()) {
        score()->undoAddElement(d);
    }
    d->undoChangeProperty(Pid::PLACEMENT, getProperty(Pid::PLACEMENT), PropertyFlags::UNSTYLED);
    return d;
}

void Expression::reset()
{
    undoResetProperty(Pid::DIRECTION);
    undoResetProperty(Pid::CENTER_BETWEEN_STAVES);
    EngravingItem::reset();
    Dynamic* d = snappedDynamic();
    // The snapped dynamic is reset only when its offset differs from its default, so an unmoved
    // dynamic is left untouched.
    if (d && d->getProperty(Pid::OFFSET) != d->propertyDefault(Pid::OFFSET)) {
        d->reset();
    }
}

void Expression::mapPropertiesFromOldExpressions(StaffText* staffText)
{
    if (!staffText) {
        return;
    }
    // Each property is copied only when it differs from this expression's default, and it is then
    // marked unstyled. A staff text left at its defaults keeps the expression style.
    const PropertyValue minDistance = staffText->getProperty(Pid::MIN_DISTANCE);
    if (minDistance != propertyDefault(Pid::MIN_DISTANCE)) {
        setProperty(Pid::MIN_DISTANCE, minDistance);
        setPropertyFlags(Pid::MIN_DISTANCE, PropertyFlags::UNSTYLED);
    }
    if (staffText->placement() != propertyDefault(Pid::PLACEMENT).value<PlacementV>()) {
        setPlacement(staffText->placement());
        setPropertyFlags(Pid::PLACEMENT, PropertyFlags::UNSTYLED);
    }
    const orva::PointF offset = staffText->offset();
    const orva::PointF defaultOffset = propertyDefault(Pid::OFFSET).value<orva::PointF>();
    // Relative comparison: 10 and 10.0000005 differ by 5e-7, which is within the bound of about
    // 1e-6, so they count as equal. Two zeros are equal, but 0 and any nonzero value are not.
    auto near = [](double a, double b) {
        return std::abs(a - b) <= 1.0000000000000002e-7 * std::max(std::abs(a), std::abs(b));
    };
    if (!near(offset.x(), defaultOffset.x()) || !near(offset.y(), defaultOffset.y())) {
        setOffset(offset);
        // Snapping is assigned directly rather than through setProperty, so copying the offset
        // triggers no layout.
        m_snapToDynamics = false;
        setPropertyFlags(Pid::OFFSET, PropertyFlags::UNSTYLED);
        setPropertyFlags(Pid::SNAP_TO_DYNAMICS, PropertyFlags::UNSTYLED);
    }
    if (staffText->hasFrame()) {
        setFrameType(staffText->frameType());
        setFrameWidth(staffText->frameWidth());
        setFrameColor(staffText->frameColor());
        setBgColor(staffText->bgColor());
        setFrameRound(staffText->frameRound());
    }
}
