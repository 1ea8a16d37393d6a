#pragma once

#include "indicatoricon.h"

namespace tes::engraving {
class System;
class SystemLock;

//! An on-screen icon showing that the measures of a system are locked together.
class SystemLockIndicator : public IndicatorIcon
{
    OBJECT_ALLOCATOR(engraving, SystemLockIndicator)

public:
    SystemLockIndicator(System* parent, const SystemLock* lock);
    SystemLockIndicator(const SystemLockIndicator& other);
    SystemLockIndicator& operator=(const SystemLockIndicator&) = delete;

    SystemLockIndicator* clone() const override;

    const SystemLock* systemLock() const { return m_systemLock; }

private:
    const SystemLock* m_systemLock = nullptr;
};
}
