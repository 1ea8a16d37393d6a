#pragma once

#include "textbase.h"

namespace tes::engraving {

//! A change of instrument partway through a staff, with its text ("To Flute").
class InstrumentChange : public TextBase
{
    OBJECT_ALLOCATOR(engraving, InstrumentChange)

public:
    explicit InstrumentChange(EngravingItem* parent);
    InstrumentChange(const InstrumentChange& other);
    InstrumentChange& operator=(const InstrumentChange&) = delete;

    InstrumentChange* clone() const override;
};
}
