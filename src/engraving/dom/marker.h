#pragma once

#include "textbase.h"

namespace tes::engraving {

//! A repeat marker such as Segno, Coda or "Fine" that jumps go to or end at.
class Marker : public TextBase
{
    OBJECT_ALLOCATOR(engraving, Marker)

public:
    Marker(EngravingItem* parent, TextStyleType tid = TextStyleType::REPEAT_LEFT);
    Marker(const Marker& other);
    Marker& operator=(const Marker&) = delete;

    Marker* clone() const override;

    MarkerType markerType() const { return m_markerType; }
    void setMarkerType(MarkerType t) { m_markerType = t; }

private:
    MarkerType m_markerType = MarkerType::SEGNO;
};
}
