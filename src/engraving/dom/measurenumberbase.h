#pragma once

#include "textbase.h"

namespace tes::engraving {
class Measure;

//! The base of the numbers printed over measures: measure numbers and multimeasure-rest ranges.
class MeasureNumberBase : public TextBase
{
public:
    MeasureNumberBase(const ElementType& type, Measure* parent, TextStyleType tid);
    MeasureNumberBase(const MeasureNumberBase& other);
    MeasureNumberBase& operator=(const MeasureNumberBase&) = delete;
};
}
