/*
 * Gives items a written duration and an optional enclosing tuplet, and derives sounding lengths
 * from both. The tuplet link is kept two-way: setTuplet and the destructor move the item in and
 * out of the tuplet's own list. Tuplet chains are walked at most 64 levels deep, and zero ratios
 * or stretches are passed over rather than divided by.
 */
#include "durationelement.h"

#include "engraving/editing/undo.h"
#include "measure.h"
#include "score.h"
#include "staff.h"
#include "tuplet.h"

using namespace tes::engraving;

namespace {
// Tuplet chains come from files; a cycle there must not hang a walk.
constexpr int kDurationelementMaxTupletDepth = 64;
}

DurationElement::DurationElement(const ElementType& type, EngravingObject* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

DurationElement::DurationElement(const DurationElement& other, bool link)
    : EngravingItem(other, link), m_duration(other.m_duration)
{
}

DurationElement::~DurationElement()
{
    if (m_tuplet) {
        m_tuplet->removeDurationElement(this);
        m_tuplet = nullptr;
    }
}

Measure* DurationElement::measure() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isMeasure()) ? static_cast<Measure*>(p) : nullptr;
}

void DurationElement::setTuplet(Tuplet* t)
{
    if (m_tuplet == t) {
        return;
    }
    // Leaves the old tuplet before joining the new one, so the item is never listed in two
    // tuplets.
    if (m_tuplet) {
        m_tuplet->removeDurationElement(this);
    }
    m_tuplet = t;
    if (m_tuplet) {
        m_tuplet->addDurationElement(this);
    }
}

void DurationElement::readAddTuplet(Tuplet* t)
{
    setTuplet(t);
    if (!t) {
        return;
    }
    const UndoStack* us = score() ? score()->undoStack() : nullptr;
    if (!us || !us->isOpen()) {
        t->add(this);
    }
}

Tuplet* DurationElement::topTuplet() const
{
    Tuplet* t = m_tuplet;
    for (int depth = 0; t && t->tuplet() && depth < kDurationelementMaxTupletDepth; ++depth) {
        t = t->tuplet();
    }
    return t;
}

Fraction DurationElement::globalTicks() const
{
    Fraction f = m_duration;
    int depth = 0;
    // Each level divides by its ratio: an eighth (1/8) in a tuplet of ratio 3/2 becomes 1/12, and
    // 1/18 when nested inside a second 3/2 tuplet.
    for (const Tuplet* t = m_tuplet; t && depth < kDurationelementMaxTupletDepth; t = t->tuplet(), ++depth) {
        const Fraction& r = t->ratio();
        // A tuplet without a ratio (0/x from a damaged file) leaves the length alone.
        if (r.numerator() != 0 && r.denominator() != 0) {
            f /= r;
        }
    }
    return f;
}

Fraction DurationElement::actualTicksAt(const Fraction& tick) const
{
    const Fraction g = globalTicks();
    const Staff* st = staff();
    if (!st) {
        return g;
    }
    const Fraction s = st->timeStretch(tick);
    if (s.numerator() == 0 || s.denominator() == 0) {
        return g;
    }
    // A stretch of 2/1 halves the length, so 1/12 becomes 1/24.
    return g / s;
}

Fraction DurationElement::actualTicks() const
{
    return actualTicksAt(tick());
}

float DurationElement::timeStretchFactor() const
{
    const int d = m_duration.ticks();
    if (d == 0) {
        return 1.0f;
    }
    const int a = actualTicks().ticks();
    // For example, 480 written ticks sounding as 240 give 0.5.
    return static_cast<float>(a) / static_cast<float>(d);
}

PropertyValue DurationElement::getProperty(Pid id) const
{
    switch (id) {
    case Pid::DURATION:
        return PropertyValue::fromValue(m_duration);
    default:
        return EngravingItem::getProperty(id);
    }
}

bool DurationElement::setProperty(Pid id, const PropertyValue& v)
{
    switch (id) {
    case Pid::DURATION:
        // A value that is not a fraction sets a zero length instead of failing; either way, layout
        // is requested.
        m_duration = v.type() == P_TYPE::FRACTION ? v.value<Fraction>() : Fraction(0, 1);
        triggerLayout();
        return true;
    default:
        return EngravingItem::setProperty(id, v);
    }
}
