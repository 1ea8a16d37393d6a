#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class ChordRest;

//! The rhythm sign over a tablature staff that shows a fret number's duration.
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
