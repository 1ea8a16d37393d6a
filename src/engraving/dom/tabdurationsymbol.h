#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class ChordRest;

class TabDurationSymbol : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, TabDurationSymbol)

public:
    explicit TabDurationSymbol(ChordRest* parent);
    TabDurationSymbol(const TabDurationSymbol& other);
    TabDurationSymbol& operator=(const TabDurationSymbol&) = delete;

    TabDurationSymbol* clone() const override;
};
}
