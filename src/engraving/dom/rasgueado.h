#pragma once

#include "chordtextlinebase.h"
#include "textlinebase.h"

namespace tes::engraving {
class Rasgueado;

//! The part of a rasgueado line on one system.
class RasgueadoSegment : public TextLineBaseSegment
{
    OBJECT_ALLOCATOR(engraving, RasgueadoSegment)

public:
    RasgueadoSegment(Rasgueado* sp, System* parent);
    RasgueadoSegment(const RasgueadoSegment& other);
    RasgueadoSegment& operator=(const RasgueadoSegment&) = delete;

    RasgueadoSegment* clone() const override;
    Rasgueado* rasgueado() const;
};

//! A rasgueado line ("rasg"): the chords are strummed with the fingers fanned out in turn.
class Rasgueado : public ChordTextLineBase
{
    OBJECT_ALLOCATOR(engraving, Rasgueado)

public:
    explicit Rasgueado(EngravingItem* parent);
    Rasgueado(const Rasgueado& other);
    Rasgueado& operator=(const Rasgueado&) = delete;

    Rasgueado* clone() const override;
    LineSegment* createLineSegment(System* parent) override;
    //! The styled properties of its segments.
    static const ElementStyle& segmentStyle();

    PropertyValue propertyDefault(Pid id) const override;
};
}
