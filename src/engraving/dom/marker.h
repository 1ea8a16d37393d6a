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
    //! The name that jumps refer to.
    const orva::String& label() const { return m_label; }
    void setLabel(const orva::String& s) { m_label = s; }

private:
    MarkerType m_markerType = MarkerType::SEGNO;
    orva::String m_label;
};
}
