#include "systemlockindicator.h"

using namespace tes::engraving;

SystemLockIndicator::SystemLockIndicator(System* parent, const SystemLock* lock)
    : IndicatorIcon(ElementType::SYSTEM_LOCK_INDICATOR, parent), m_systemLock(lock)
{
}

SystemLockIndicator::SystemLockIndicator(const SystemLockIndicator& other)
    : IndicatorIcon(other)
{
}

SystemLockIndicator* SystemLockIndicator::clone() const
{
    return new SystemLockIndicator(*this);
}
