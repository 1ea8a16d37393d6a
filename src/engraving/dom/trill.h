#pragma once

#include "sline.h"

namespace tes::engraving {

//! A trill line: "tr" with a wavy line over the notes to be trilled.
class Trill : public SLine
{
    OBJECT_ALLOCATOR(engraving, Trill)

public:
    explicit Trill(EngravingItem* parent);
    Trill(const Trill& other);
    Trill& operator=(const Trill&) = delete;

    Trill* clone() const override;

    //! The styled properties of the line segments of a trill.
    static const ElementStyle& segmentStyle();
};
}
