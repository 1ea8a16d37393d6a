#pragma once

#include "sline.h"

namespace tes::engraving {

//! The base of lines with optional texts at the beginning, middle and end and hooks at their ends.
class TextLineBase : public SLine
{
    OBJECT_ALLOCATOR(engraving, TextLineBase)

public:
    TextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    TextLineBase(const TextLineBase& other);
    TextLineBase& operator=(const TextLineBase&) = delete;

    // The hook at the end of the line
    HookType endHookType() const { return m_endHookType; }
    void setEndHookType(HookType t) { m_endHookType = t; }

private:
    HookType m_endHookType = HookType::NONE;
};
}
