#include "elements.h"

#include <cstdlib>
#include <numeric>

#include "engraving/dom/engravingitem.h"
#include "engraving/dom/masterscore.h"

#include "score.h"

namespace tes::engraving::apiv1 {
EngravingItem::EngravingItem(tes::engraving::EngravingItem* item, Ownership own)
    : ScoreElement(item, own)
{
}

tes::engraving::EngravingItem* EngravingItem::item() const
{
    return static_cast<tes::engraving::EngravingItem*>(m_element);
}

namespace {
using EFraction = tes::engraving::Fraction;

// The int constructor: both parts cut to 32 bits, the denominator's sign moved up.
EFraction intFraction(int64_t n, int64_t d)
{
    return EFraction(static_cast<int>(n), static_cast<int>(d));
}
}

QString Fraction::str() const
{
    return QStringLiteral("%1/%2").arg(m_fraction.numerator()).arg(m_fraction.denominator());
}

double Fraction::real() const
{
    return static_cast<double>(m_fraction.numerator()) / static_cast<double>(m_fraction.denominator());
}

Fraction* Fraction::reduced() const
{
    int64_t n = m_fraction.numerator();
    int64_t d = m_fraction.denominator();
    const int64_t g = std::gcd(n, d);
    if (g != 0) {
        n /= g;
        d /= g;
    }
    return wrapFraction(intFraction(n, d));
}

Fraction* Fraction::inverse() const
{
    return wrapFraction(intFraction(m_fraction.denominator(), m_fraction.numerator()));
}

Fraction* Fraction::absValue() const
{
    return wrapFraction(intFraction(std::abs(m_fraction.numerator()), m_fraction.denominator()));
}

Fraction* Fraction::plus(Fraction* other) const
{
    return wrapFraction(m_fraction + other->m_fraction);
}

Fraction* Fraction::minus(Fraction* other) const
{
    return wrapFraction(m_fraction - other->m_fraction);
}

Fraction* Fraction::times(const QVariant& other) const
{
    if (const auto* f = other.value<Fraction*>()) {
        return wrapFraction(m_fraction * f->m_fraction);
    }
    EFraction r = m_fraction;
    r *= other.toInt();
    return wrapFraction(r);
}

Fraction* Fraction::dividedBy(const QVariant& other) const
{
    if (const auto* f = other.value<Fraction*>()) {
        return wrapFraction(m_fraction / f->m_fraction);
    }
    EFraction r = m_fraction;
    r /= other.toInt();
    return wrapFraction(r);
}

bool Fraction::greaterThan(Fraction* other) const
{
    return m_fraction.numerator() * other->m_fraction.denominator() > other->m_fraction.numerator() * m_fraction.denominator();
}

bool Fraction::lessThan(Fraction* other) const
{
    return m_fraction.numerator() * other->m_fraction.denominator() < other->m_fraction.numerator() * m_fraction.denominator();
}

bool Fraction::equals(Fraction* other) const
{
    return m_fraction.numerator() * other->m_fraction.denominator() == other->m_fraction.numerator() * m_fraction.denominator();
}

bool Fraction::identical(Fraction* other) const
{
    return m_fraction.identical(other->m_fraction);
}

bool OrnamentIntervalWrapper::isPerfect() const
{
    switch (m_interval.step) {
    case IntervalStep::UNISON:
    case IntervalStep::FOURTH:
    case IntervalStep::FIFTH:
    case IntervalStep::OCTAVE:
        return true;
    default:
        return false;
    }
}

EngravingItem* wrap(tes::engraving::EngravingItem* item, Ownership own)
{
    // The typed item wrappers grow from this class; until then every item gets it.
    return wrap<EngravingItem, tes::engraving::EngravingItem>(item, own);
}

ScoreElement* wrap(EngravingObject* object, Ownership own)
{
    if (!object) {
        return nullptr;
    }
    if (object->isEngravingItem()) {
        return wrap(static_cast<tes::engraving::EngravingItem*>(object), own);
    }
    switch (object->type()) {
    case ElementType::SCORE:
        return wrap<Score, tes::engraving::Score>(static_cast<tes::engraving::Score*>(object), own);
    default:
        return toScript(new ScoreElement(object, own));
    }
}
}
