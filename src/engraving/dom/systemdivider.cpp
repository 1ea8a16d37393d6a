#include "systemdivider.h"
#include "system.h"

using namespace tes::engraving;

SystemDivider::SystemDivider(System* parent)
    : Symbol(ElementType::SYSTEM_DIVIDER, parent, ElementFlag::SYSTEM | ElementFlag::NOT_SELECTABLE)
{
}

SystemDivider::SystemDivider(const SystemDivider& other)
    : Symbol(other), m_dividerType(other.m_dividerType)
{
}

SystemDivider* SystemDivider::clone() const
{
    return new SystemDivider(*this);
}
