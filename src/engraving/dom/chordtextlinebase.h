#pragma once

#include "textlinebase.h"

namespace tes::engraving {

class ChordTextLineBase : public TextLineBase
{
public:
    ChordTextLineBase(const ElementType& type, EngravingItem* parent, ElementFlags f = 0);
    ChordTextLineBase(const ChordTextLineBase& other);
    ChordTextLineBase& operator=(const ChordTextLineBase&) = delete;
};
}
