#include "spacer.h"
#include "measure.h"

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
    return orva::TranslatableString(nullptr, "Unknown spacer");
}
