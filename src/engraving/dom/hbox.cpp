/*
 * Lays out a horizontal frame: its width defaults to 5 spatium, its minimum width comes from that
 * width and its gaps, and it carries a flag for a system header after it. Only a frame nested in
 * another frame can be dragged, and inside a vertical frame the drag is clamped to the parent's
 * inner width.
 */
#include "hbox.h"

#include <cmath>

#include "editdata.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace orva;

HBox::HBox(System* parent)
    : Box(ElementType::HBOX, parent)
{
    // Applies the 5 spatium default from propertyDefault at construction.
    resetProperty(Pid::WIDTH);
}

HBox::HBox(const HBox& other)
    : Box(other), m_createSystemHeader(other.m_createSystemHeader)
{
}

HBox* HBox::clone() const
{
    return new HBox(*this);
}

PropertyValue HBox::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::CREATE_SYSTEM_HEADER) {
        return m_createSystemHeader;
    }
    return Box::getProperty(propertyId);
}

bool HBox::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::CREATE_SYSTEM_HEADER) {
        m_createSystemHeader = v.value<bool>();
        // Toggling the header changes what the system holds, so layout is redone.
        triggerLayout();
        return true;
    }
    return Box::setProperty(propertyId, v);
}

PropertyValue HBox::propertyDefault(Pid id) const
{
    switch (id) {
    case Pid::CREATE_SYSTEM_HEADER:
        return true;
    case Pid::WIDTH:
        return Spatium(5.0);
    default:
        return Box::propertyDefault(id);
    }
}

bool HBox::isMovable() const
{
    const EngravingObject* p = explicitParent();
    return p && (p->isHBox() || p->isVBox());
}

RectF HBox::drag(EditData& ed)
{
    if (!isMovable()) {
        return RectF();
    }
    const RectF before = canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    double x = ed.delta.x() + offset().x();
    const EngravingItem* p = parentItem();
    // Inside a horizontal frame the offset is not clamped; inside a vertical frame it stays
    // between 0 and the parent's width less this frame's width and the parent's margins, which are
    // converted with kDpmm.
    if (p && p->isVBox()) {
        const Box* parentBox = static_cast<const Box*>(p);
        const double limit = parentBox->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width()
                             - ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width()
                             - (parentBox->leftMargin() + parentBox->rightMargin()) * MStyle::kDpmm;
        x = x < 0.0 ? 0.0 : std::min(x, limit);
    }
    // The vertical offset is always reset to 0, and a non-finite x falls back to 0. The returned
    // rect unites the old and new positions so both get redrawn.
    setOffset(PointF(std::isfinite(x) ? x : 0.0, 0.0));
    return canvasBoundingRect(LD_ACCESS::MAYBE_NOTINITED).united(before);
}

std::vector<PointF> HBox::gripsPositions(const EditData&) const
{
    const RectF r = pageBoundingRect(LD_ACCESS::MAYBE_NOTINITED);
    return { PointF(r.right(), r.top() + r.height() * 0.5) };
}

void HBox::computeMinWidth()
{
    RectF r = ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED);
    // Example: width 5 and gaps of 0 at spatium 20 give 100; only the bbox width changes, and its
    // height is kept.
    const double w = (boxWidth().val() + topGap().val() + bottomGap().val()) * spatium();
    r.setWidth(std::isfinite(w) ? w : 0.0);
    mutldata()->setBbox(r);
}
