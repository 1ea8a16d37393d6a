#pragma once

#include "textbase.h"

namespace tes::engraving {
class System;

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
