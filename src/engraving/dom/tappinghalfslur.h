#pragma once

#include "slur.h"

namespace tes::engraving {

//! The short slur that a tapping mark draws from its note towards the neighbouring one; a
//! tapping may hold one above and one below.
class TappingHalfSlur : public Slur
{
    OBJECT_ALLOCATOR(engraving, TappingHalfSlur)

public:
    explicit TappingHalfSlur(EngravingItem* parent = nullptr)
        : Slur(parent, ElementType::TAPPING_HALF_SLUR) {}
    TappingHalfSlur(const TappingHalfSlur& other) = default;
    TappingHalfSlur& operator=(const TappingHalfSlur&) = delete;

    TappingHalfSlur* clone() const override { return new TappingHalfSlur(*this); }

    bool isHalfSlurAbove() const { return m_isHalfSlurAbove; }
    void setIsHalfSlurAbove(bool v) { m_isHalfSlurAbove = v; }

private:
    bool m_isHalfSlurAbove = true;
};
}
