#pragma once

// An item with a length in time: a chord, a rest or a tuplet.

#include "engravingitem.h"

namespace tes::engraving {
class Beam;
class Measure;
class Tuplet;

//! The base of items with a musical duration (chords, rests and tuplets), which may sit inside a
//! tuplet.
class DurationElement : public EngravingItem
{
public:
    DurationElement(const ElementType& type, EngravingObject* parent = nullptr, ElementFlags f = 0);
    //! The copy is in no tuplet.
    DurationElement(const DurationElement& other, bool link = false);
    DurationElement& operator=(const DurationElement&) = delete;
    //! Leaves the tuplet it is linked to, so the tuplet never reaches a deleted item.
    ~DurationElement() override;

    //! The measure the item belongs to: its explicit parent when that is a measure.
    virtual Measure* measure() const;
    //! Chords and rests answer their beam; other duration elements have none.
    virtual Beam* beam() const { return nullptr; }
    virtual Fraction ticks() const { return m_duration; }
    void setTicks(const Fraction& f) { m_duration = f; }

    //! The tuplet the element belongs to; null outside tuplets.
    Tuplet* tuplet() const { return m_tuplet; }
    //! Links the item to the tuplet (or to none) and keeps the tuplets' link sets.
    void setTuplet(Tuplet* t);
    //! As setTuplet; outside an undoable command also puts the item in the tuplet's children,
    //! which inside a command the undoable add does.
    void readAddTuplet(Tuplet* t);
    //! The outermost tuplet; null outside tuplets.
    Tuplet* topTuplet() const;

    //! The written length scaled by every enclosing tuplet.
    Fraction globalTicks() const;
    //! globalTicks divided by the time stretch of the staff at the tick.
    Fraction actualTicksAt(const Fraction& tick) const;
    //! The sounding length at the item's own tick.
    Fraction actualTicks() const;
    Fraction endTick() const { return tick() + actualTicks(); }
    //! Sounding ticks over written ticks; 1.0 for an item without length.
    float timeStretchFactor() const;

    PropertyValue getProperty(Pid id) const override;
    bool setProperty(Pid id, const PropertyValue& v) override;

private:
    Fraction m_duration = Fraction(0, 1);
    Tuplet* m_tuplet = nullptr;
};
}
