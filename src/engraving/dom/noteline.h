#pragma once

#include "textlinebase.h"

namespace tes::engraving {

//! A line drawn from one note to another, with optional text at either end.
class NoteLine : public TextLineBase
{
    OBJECT_ALLOCATOR(engraving, NoteLine)

public:
    explicit NoteLine(EngravingItem* parent);
    NoteLine(const NoteLine& other);
    NoteLine& operator=(const NoteLine&) = delete;

    NoteLine* clone() const override;
};
}
