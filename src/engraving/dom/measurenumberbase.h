#pragma once

#include "textbase.h"

namespace tes::engraving {
class Measure;

class MeasureNumberBase : public TextBase
{
public:
    MeasureNumberBase(const ElementType& type, Measure* parent, TextStyleType tid);
    MeasureNumberBase(const MeasureNumberBase& other);
    MeasureNumberBase& operator=(const MeasureNumberBase&) = delete;
};
}
