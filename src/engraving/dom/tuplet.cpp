#include "tuplet.h"
#include "measure.h"

#include <algorithm>

#include "measure.h"

using namespace tes::engraving;

Tuplet::Tuplet(Measure* parent)
    : DurationElement(ElementType::TUPLET, parent, ElementFlag::MOVABLE | ElementFlag::SELECTED)
{
}

Tuplet::Tuplet(const Tuplet& other)
    : DurationElement(other), m_tick(other.m_tick), m_ratio(other.m_ratio)
{
}

Tuplet* Tuplet::clone() const
{
    return new Tuplet(*this);
}

void Tuplet::add(EngravingItem* e)
{
    if (e->type() != ElementType::CHORD && e->type() != ElementType::REST && e->type() != ElementType::TUPLET
        && e->type() != ElementType::MEASURE_REPEAT && e->type() != ElementType::MMREST) {
        DurationElement::add(e);
        return;
    }
    DurationElement* de = static_cast<DurationElement*>(e);
    const Fraction t = de->tick();
    auto it = std::find_if(m_elements.begin(), m_elements.end(), [&t](const DurationElement* x) { return x->tick() > t; });
    m_elements.insert(it, de);
    de->setTuplet(this);
}

void Tuplet::remove(EngravingItem* e)
{
    auto it = std::find(m_elements.begin(), m_elements.end(), e);
    if (it == m_elements.end()) {
        DurationElement::remove(e);
        return;
    }
    m_elements.erase(it);
}
