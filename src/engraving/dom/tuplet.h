#pragma once

// A group of notes played in another time than written, such as a triplet.

#include <vector>

#include "durationelement.h"

namespace tes::engraving {
class Measure;

//! A tuplet: notes that together take the time of another number of notes, such as a triplet.
class Tuplet : public DurationElement
{
    OBJECT_ALLOCATOR(engraving, Tuplet)

public:
    explicit Tuplet(Measure* parent);
    Tuplet(const Tuplet& other);
    Tuplet& operator=(const Tuplet&) = delete;

    Tuplet* clone() const override;

    Fraction tick() const override { return m_tick; }
    void setTick(const Fraction& t) { m_tick = t; }
    //! Actual notes over normal notes (3/2 for a triplet).
    const Fraction& ratio() const { return m_ratio; }
    void setRatio(const Fraction& r) { m_ratio = r; }

    //! The elements in tick order (not owned).
    const std::vector<DurationElement*>& elements() const { return m_elements; }
    //! Inserts a chord, rest or tuplet by tick and makes this its tuplet.
    void add(EngravingItem* e) override;
    void remove(EngravingItem* e) override;

private:
    Fraction m_tick = Fraction(0, 1);
    Fraction m_ratio = Fraction(1, 1);
    std::vector<DurationElement*> m_elements;
};
}
