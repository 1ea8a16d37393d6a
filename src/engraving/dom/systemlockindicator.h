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

    //! The icon grows when selected: it is laid out again at once and hit tests see the new size.
    void setSelected(bool v) override;
    //! The lock's first and last measure numbers, counted from 1.
    orva::String formatBarsAndBeats() const override;
    char16_t iconCode() const override { return 0xF487; }

private:
    const SystemLock* m_systemLock = nullptr;
};
}
