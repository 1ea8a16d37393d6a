#pragma once

#include "textbase.h"

namespace tes::engraving {
class Measure;

//! A jump instruction such as "D.C. al Fine" or "D.S. al Coda" at the end of a measure.
class Jump : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Jump)

public:
    explicit Jump(Measure* parent);
    Jump(const Jump& other);
    Jump& operator=(const Jump&) = delete;

    Jump* clone() const override;
};
}
