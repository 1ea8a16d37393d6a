#pragma once

#include "measurenumberbase.h"

namespace tes::engraving {
class Measure;

//! The measure range printed over a multimeasure rest, such as "12-18".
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
