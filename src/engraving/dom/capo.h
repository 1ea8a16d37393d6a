#pragma once

#include "stafftextbase.h"

namespace tes::engraving {
class Segment;

//! A capo marking over the staff: the fret at which a capo clamps the strings, transposing the
//! instrument.
class Capo : public StaffTextBase
{
    OBJECT_ALLOCATOR(engraving, Capo)

public:
    Capo(Segment* parent, TextStyleType tid = TextStyleType::STAFF);
    Capo(const Capo& other);
    Capo& operator=(const Capo&) = delete;

    Capo* clone() const override;

    // The capo's fret and playback settings, which the staff's capo map takes over
    const CapoParams& params() const { return m_params; }
    void setParams(const CapoParams& params) { m_params = params; }

private:
    CapoParams m_params;
};
}
