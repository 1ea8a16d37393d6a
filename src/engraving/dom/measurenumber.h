#pragma once

#include "measurenumberbase.h"

namespace tes::engraving {
class Measure;

//! The number of a measure printed above its first staff.
class MeasureNumber : public MeasureNumberBase
{
    OBJECT_ALLOCATOR(engraving, MeasureNumber)

public:
    MeasureNumber(Measure* parent, TextStyleType tid = TextStyleType::MEASURE_NUMBER);
    MeasureNumber(const MeasureNumber& other);
    MeasureNumber& operator=(const MeasureNumber&) = delete;

    MeasureNumber* clone() const override;

    //! True when the style puts measure numbers below the system.
    bool isSystemObjectBelowBottomStaff() const override;
};
}
