#pragma once

#include "engravingitem.h"

namespace tes::engraving {
class System;

//! The base of everything in the flow of a score's measures: measures and frames.
class MeasureBase : public EngravingItem
{
public:
    MeasureBase(const ElementType& type, System* parent = nullptr);
    MeasureBase(const MeasureBase& other);
    MeasureBase& operator=(const MeasureBase&) = delete;

    Fraction tick() const override { return m_tick; }
    void setTick(const Fraction& f) { m_tick = f; }
    const Fraction& ticks() const { return m_len; }
    void setTicks(const Fraction& f) { m_len = f; }
    //! The outermost measure-like ancestor through explicit parents.
    const MeasureBase* top() const;
    bool isBefore(const EngravingItem* other) const override;

private:
    Fraction m_tick = Fraction(0, 1);
    Fraction m_len = Fraction(0, 1);
};
}
