#include "durationelement.h"

#include "tuplet.h"

using namespace tes::engraving;

DurationElement::DurationElement(const ElementType& type, EngravingObject* parent, ElementFlags f)
    : EngravingItem(type, parent, f)
{
}

DurationElement::DurationElement(const DurationElement& other)
    : EngravingItem(other), m_duration(other.m_duration)
{
}

DurationElement::~DurationElement()
{
    if (m_tuplet) {
        m_tuplet->removeDurationElement(this);
    }
}

void DurationElement::setTuplet(Tuplet* t)
{
    if (m_tuplet == t) {
        return;
    }
    if (m_tuplet) {
        m_tuplet->removeDurationElement(this);
    }
    m_tuplet = t;
    if (m_tuplet) {
        m_tuplet->addDurationElement(this);
    }
}

Tuplet* DurationElement::topTuplet() const
{
    Tuplet* t = m_tuplet;
    // Bounded by the nesting depth; a cycle from a bad file cannot loop forever.
    for (int depth = 0; t && t->tuplet() && depth < 64; ++depth) {
        t = t->tuplet();
    }
    return t;
}

Fraction DurationElement::actualTicks() const
{
    Fraction f = m_duration;
    int depth = 0;
    for (const Tuplet* t = m_tuplet; t && depth < 64; t = t->tuplet(), ++depth) {
        const Fraction& r = t->ratio();
        if (r.numerator() != 0) {
            f = f * Fraction(static_cast<int>(r.denominator()), static_cast<int>(r.numerator()));
        }
    }
    return f;
}
