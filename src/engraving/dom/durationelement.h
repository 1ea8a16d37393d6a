#pragma once

// An item with a length in time: a chord, a rest or a tuplet.

#include "engravingitem.h"

namespace tes::engraving {
class Tuplet;

//! The base of items with a musical duration (chords, rests and tuplets), which may sit inside a
//! tuplet.
class DurationElement : public EngravingItem
{
public:
    DurationElement(const ElementType& type, EngravingObject* parent = nullptr, ElementFlags f = 0);
    DurationElement(const DurationElement& other);
    DurationElement& operator=(const DurationElement&) = delete;
    //! Leaves the tuplet it is linked to, so the tuplet never reaches a deleted item.
    ~DurationElement() override;

    const Fraction& ticks() const { return m_duration; }
    void setTicks(const Fraction& f) { m_duration = f; }

    //! The tuplet the element belongs to; null outside tuplets.
    Tuplet* tuplet() const { return m_tuplet; }
    //! Links the item to the tuplet (or to none) and keeps the tuplets' link sets.
    void setTuplet(Tuplet* t);
    //! The outermost tuplet; null outside tuplets.
    Tuplet* topTuplet() const;
    //! The sounding length: the written length scaled by every enclosing tuplet.
    Fraction actualTicks() const;

private:
    Fraction m_duration = Fraction(0, 1);
    Tuplet* m_tuplet = nullptr;
};
}
