#pragma once

#include "textbase.h"

namespace tes::engraving {
class System;

//! The instrument name at the left of the staves of a system, in long or short form.
class InstrumentName : public TextBase
{
    OBJECT_ALLOCATOR(engraving, InstrumentName)

public:
    explicit InstrumentName(System* parent);
    InstrumentName(const InstrumentName& other);
    InstrumentName& operator=(const InstrumentName&) = delete;

    InstrumentName* clone() const override;
};
}
