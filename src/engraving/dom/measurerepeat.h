#pragma once

#include "rest.h"

namespace tes::engraving {
class Segment;

//! A measure-repeat sign: repeat the previous one, two or four measures.
class MeasureRepeat : public Rest
{
    OBJECT_ALLOCATOR(engraving, MeasureRepeat)

public:
    explicit MeasureRepeat(Segment* parent);
    MeasureRepeat(const MeasureRepeat& other);
    MeasureRepeat& operator=(const MeasureRepeat&) = delete;

    MeasureRepeat* clone() const override;
};
}
