#pragma once

#include "textlinebase.h"

namespace tes::engraving {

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
