#pragma once

#include "measurenumberbase.h"

namespace tes::engraving {
class Measure;

class MMRestRange : public MeasureNumberBase
{
    OBJECT_ALLOCATOR(engraving, MMRestRange)

public:
    explicit MMRestRange(Measure* parent);
    MMRestRange(const MMRestRange& other);
    MMRestRange& operator=(const MMRestRange&) = delete;

    MMRestRange* clone() const override;
};
}
