#pragma once

#include "symbol.h"

namespace tes::engraving {
class System;

//! A divider between systems on a page: two slashes at the left or right margin.
class SystemDivider : public Symbol
{
    OBJECT_ALLOCATOR(engraving, SystemDivider)

public:
    explicit SystemDivider(System* parent);
    SystemDivider(const SystemDivider& other);
    SystemDivider& operator=(const SystemDivider&) = delete;

    SystemDivider* clone() const override;

    //! 0 for the divider at the left end of a system, otherwise the right one.
    int dividerType() const { return m_dividerType; }
    void setDividerType(int t) { m_dividerType = t; }

private:
    int m_dividerType = 0;
};
}
