#pragma once

#include "measurebase.h"

namespace tes::engraving {

//! A frame: a rectangle in the flow of measures that holds text, images or space instead of music.
class Box : public MeasureBase
{
public:
    Box(const ElementType& type, System* parent);
    Box(const Box& other);
    Box& operator=(const Box&) = delete;
};
}
