/*
 * Stores a staff spacer's gap in spaces and lets the user resize it by dragging its single grip.
 * The gap is read and written as the SPACE property, with a default of zero. Any change that is
 * accepted relayouts the spacer and clears its generated flag. A drag first records the gap for
 * undo through startDragGrip. dragGrip then turns the vertical drag into spaces and moves the gap
 * in the spacer's direction. gripsPositions places the grip from the same gap.
 */
#include "spacer.h"

#include <cmath>

#include "editdata.h"
#include "measure.h"

using namespace tes::engraving;

Spacer::Spacer(Measure* parent)
    : EngravingItem(ElementType::SPACER, parent)
{
    setZ(-10);
}

Spacer::Spacer(const Spacer& other)
    : EngravingItem(other), m_spacerType(other.m_spacerType), m_gap(other.m_gap)
{
}

Spacer* Spacer::clone() const
{
    return new Spacer(*this);
}

PropertyValue Spacer::getProperty(Pid id) const
{
    if (id == Pid::SPACE) {
        return m_gap;
    }
    return EngravingItem::getProperty(id);
}

bool Spacer::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::SPACE) {
        m_gap = v.value<Spatium>();
    } else if (!EngravingItem::setProperty(id, v)) {
        // Only properties that the base class rejects return false here, so the steps below run
        // for SPACE and for every other accepted property.
        return false;
    }
    triggerLayout();
    setGenerated(false);
    return true;
}

PropertyValue Spacer::propertyDefault(Pid id) const
{
    if (id == Pid::SPACE) {
        return Spatium(0.0);
    }
    return EngravingItem::propertyDefault(id);
}

orva::TranslatableString Spacer::subtypeUserName() const
{
    switch (m_spacerType) {
    case SpacerType::UP: return orva::TranslatableString("engraving/spacertype", "Staff spacer up");
    case SpacerType::DOWN: return orva::TranslatableString("engraving/spacertype", "Staff spacer down");
    case SpacerType::FIXED: return orva::TranslatableString("engraving/spacertype", "Staff spacer fixed down");
    }
    // Reached only if m_spacerType holds a value outside the three cases above.
    return orva::TranslatableString(nullptr, "Unknown spacer");
}

void Spacer::startDragGrip(EditData& ed)
{
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        eed->pushProperty(Pid::SPACE);
    }
}

void Spacer::dragGrip(EditData& ed)
{
    const double sp = spatium();
    // Guards the division below against a zero or non-finite spatium.
    if (sp <= 0.0 || !std::isfinite(sp)) {
        return;
    }
    // Screen delta turned into spaces, e.g. 15 px down at 5 px per space gives 3.
    const double dy = ed.delta.y() / sp;
    double gap = m_gap.val();
    switch (m_spacerType) {
    case SpacerType::DOWN:
    case SpacerType::FIXED:
        gap += dy;
        break;
    case SpacerType::UP:
        // Dragging the grip up lengthens an up spacer.
        gap -= dy;
        break;
    }
    // Floor of 2 spaces, e.g. a down gap of 3 dragged up by 5 would give -2 and becomes 2.
    m_gap = Spatium(std::max(gap, 2.0));
    triggerLayout();
}

std::vector<orva::PointF> Spacer::gripsPositions(const EditData&) const
{
    const double sp = spatium();
    orva::PointF p = pagePos();
    switch (m_spacerType) {
    case SpacerType::UP:
        p += orva::PointF(0.5 * sp, 0.0);
        break;
    case SpacerType::DOWN:
    case SpacerType::FIXED:
        // The grip sits at the bottom of the gap, e.g. gap 4 at 5 px per space puts it 20 px down.
        p += orva::PointF(0.5 * sp, m_gap.val() * sp);
        break;
    }
    // Any non-finite coordinate is replaced by 0.
    return { orva::PointF(std::isfinite(p.x()) ? p.x() : 0.0, std::isfinite(p.y()) ? p.y() : 0.0) };
}
