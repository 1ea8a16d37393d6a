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
};
}
