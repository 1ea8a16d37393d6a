#pragma once

#include "engravingitem.h"

namespace tes::engraving {

//! The base of items with a musical duration (chords, rests and tuplets), which may sit inside a
//! tuplet.
class DurationElement : public EngravingItem
{
public:
    DurationElement(const ElementType& type, EngravingObject* parent = nullptr, ElementFlags f = 0);
    DurationElement(const DurationElement& other);
    DurationElement& operator=(const DurationElement&) = delete;

    const Fraction& ticks() const { return m_duration; }
    void setTicks(const Fraction& f) { m_duration = f; }

private:
    Fraction m_duration = Fraction(0, 1);
};
}
