#pragma once

#include <QJSEngine>
#include <QObject>

#include "engraving/dom/interval.h"
#include "engraving/types/fraction.h"

#include "scoreelement.h"

namespace tes::engraving {
class EngravingItem;
}

namespace tes::engraving::apiv1 {
//! Script object of an item of the score.
class EngravingItem : public ScoreElement
{
    Q_OBJECT

public:
    EngravingItem(tes::engraving::EngravingItem* item, Ownership own);

    tes::engraving::EngravingItem* item() const;
};

//! Script object of a measure or frame.
class MeasureBase : public EngravingItem
{
    Q_OBJECT

public:
    using EngravingItem::EngravingItem;
};

//! Script object of a measure.
class Measure : public MeasureBase
{
    Q_OBJECT

public:
    using MeasureBase::MeasureBase;
};

//! A rational time value handed to scripts: a copy, never a reference into the score.
class Fraction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int numerator READ numerator)
    Q_PROPERTY(int denominator READ denominator)
    Q_PROPERTY(int ticks READ ticks)
    Q_PROPERTY(QString str READ str)
    Q_PROPERTY(double real READ real)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* reduced READ reduced)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* inverse READ inverse)
    Q_PROPERTY(tes::engraving::apiv1::Fraction* absValue READ absValue)

public:
    explicit Fraction(const tes::engraving::Fraction& f = {})
        : m_fraction(f) {}

    const tes::engraving::Fraction& fraction() const { return m_fraction; }

    int numerator() const { return static_cast<int>(m_fraction.numerator()); }
    int denominator() const { return static_cast<int>(m_fraction.denominator()); }
    int ticks() const { return m_fraction.ticks(); }
    QString str() const;
    double real() const;
    Fraction* reduced() const;
    Fraction* inverse() const;
    Fraction* absValue() const;

    Q_INVOKABLE tes::engraving::apiv1::Fraction* plus(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* minus(tes::engraving::apiv1::Fraction* other) const;
    //! By a fraction or by an int: the script engine would pick one overload for both.
    Q_INVOKABLE tes::engraving::apiv1::Fraction* times(const QVariant& other) const;
    Q_INVOKABLE tes::engraving::apiv1::Fraction* dividedBy(const QVariant& other) const;
    Q_INVOKABLE bool greaterThan(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE bool lessThan(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE bool equals(tes::engraving::apiv1::Fraction* other) const;
    Q_INVOKABLE bool identical(tes::engraving::apiv1::Fraction* other) const;

private:
    tes::engraving::Fraction m_fraction;
};

//! A transposition interval: diatonic steps and chromatic semitones.
class IntervalWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int diatonic READ diatonic)
    Q_PROPERTY(int chromatic READ chromatic)
    Q_PROPERTY(bool isZero READ isZero)

public:
    explicit IntervalWrapper(const Interval& i = {})
        : m_interval(i) {}

    const Interval& interval() const { return m_interval; }
    int diatonic() const { return m_interval.diatonic; }
    int chromatic() const { return m_interval.chromatic; }
    bool isZero() const { return m_interval.isZero(); }

    Q_INVOKABLE void flip() { m_interval.flip(); }

public slots:
    void setInterval(const tes::engraving::Interval& i) { m_interval = i; }

private:
    Interval m_interval;
};

//! The interval of an ornament: a step and a quality.
class OrnamentIntervalWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int step READ step)
    Q_PROPERTY(int type READ type)
    Q_PROPERTY(bool isPerfect READ isPerfect)

public:
    explicit OrnamentIntervalWrapper(const OrnamentInterval& i = {})
        : m_interval(i) {}

    const OrnamentInterval& ornamentInterval() const { return m_interval; }
    int step() const { return static_cast<int>(m_interval.step); }
    int type() const { return static_cast<int>(m_interval.type); }
    bool isPerfect() const;

public slots:
    void setOrnamentInterval(const tes::engraving::OrnamentInterval& i) { m_interval = i; }

private:
    OrnamentInterval m_interval;
};

//! Gives the object to the script engine's garbage collector.
template<class T>
T* toScript(T* o)
{
    if (o) {
        QJSEngine::setObjectOwnership(o, QJSEngine::JavaScriptOwnership);
    }
    return o;
}

inline Fraction* wrapFraction(const tes::engraving::Fraction& f) { return toScript(new Fraction(f)); }

//! A new wrapper of the class that fits the object's type; null for null.
ScoreElement* wrap(EngravingObject* object, Ownership own);
EngravingItem* wrap(tes::engraving::EngravingItem* item, Ownership own);

template<class Wrapper, class T>
Wrapper* wrap(T* object, Ownership own)
{
    return object ? toScript(new Wrapper(object, own)) : nullptr;
}
}
