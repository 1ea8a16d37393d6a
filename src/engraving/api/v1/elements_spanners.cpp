// Script objects of spanners and of the pieces they are laid out in, one per system.

#include <cmath>

#include "global/log.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/trill.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
namespace {
// Reports zero segments once the wrapper no longer holds a spanner, so a script iterating a
// spanner deleted since gets an empty list rather than a failure.
qsizetype spannerSegmentCount(QQmlListProperty<SpannerSegment>* l)
{
    const tes::engraving::Spanner* sp = static_cast<Spanner*>(l->object)->spannerItem();
    return sp ? static_cast<qsizetype>(sp->spannerSegments().size()) : 0;
}

// Found again through the wrapper on every use: a spanner deleted since gives no segments.
SpannerSegment* spannerSegmentAt(QQmlListProperty<SpannerSegment>* l, qsizetype i)
{
    const tes::engraving::Spanner* sp = static_cast<Spanner*>(l->object)->spannerItem();
    if (!sp || i < 0 || static_cast<size_t>(i) >= sp->spannerSegments().size()) {
        return nullptr;
    }
    return wrap<SpannerSegment, tes::engraving::EngravingItem>(sp->spannerSegments()[static_cast<size_t>(i)],
                                                               Ownership::SCORE_OWNED);
}

//! Whether a spanner from start over len lies inside its score; one without measures
//! bounds nothing but the sign.
bool spannerSpanInScore(const tes::engraving::Spanner* sp, const tes::engraving::Fraction& start,
                        const tes::engraving::Fraction& len)
{
    // A zero denominator is rejected before any comparison, so the fraction arithmetic below only
    // ever sees well-formed values.
    if (start.denominator() == 0 || len.denominator() == 0) {
        return false;
    }
    const tes::engraving::Fraction zero(0, 1);
    if (start < zero || len < zero) {
        return false;
    }
    const tes::engraving::Score* sc = sp->score();
    // A score that has a first measure bounds the span by its end tick: with endTick 4/1, start
    // 3/1 and length 2/1 give 5/1 and are refused, while start 2/1 passes.
    return !sc || !sc->firstMeasure() || start + len <= sc->endTick();
}
}

// ---------------------------------------------------------------------------------------
// Spanner

tes::engraving::Spanner* Spanner::spannerItem() const
{
    return static_cast<tes::engraving::Spanner*>(item());
}

// The new start is checked together with the spanner's current length, so moving a spanner later
// can fail even when the start alone lies inside the score.
void Spanner::setSpannerTick(const QVariant& v)
{
    const tes::engraving::Spanner* sp = spannerItem();
    const Fraction* f = v.value<Fraction*>();
    if (!sp || !f) {
        // Nothing to change, or not a fraction: the base refuses that with its warning.
        set(Pid::TICK, v);
        return;
    }
    // A rejected value only logs a warning; the property stays as it was.
    if (!spannerSpanInScore(sp, f->fraction(), sp->ticks())) {
        LOGW() << "PluginAPI::Spanner::setSpannerTick: invalid value: " << f->str().toStdString();
        return;
    }
    set(Pid::TICK, v);
}

// Mirrors setSpannerTick: the new length is checked from the spanner's current start, so order
// matters when a script changes both.
void Spanner::setSpannerTicks(const QVariant& v)
{
    const tes::engraving::Spanner* sp = spannerItem();
    const Fraction* f = v.value<Fraction*>();
    if (!sp || !f) {
        set(Pid::TICKS, v);
        return;
    }
    if (!spannerSpanInScore(sp, sp->tick(), f->fraction())) {
        LOGW() << "PluginAPI::Spanner::setSpannerTicks: invalid value: " << f->str().toStdString();
        return;
    }
    set(Pid::TICKS, v);
}

void Spanner::setAnchor(int v)
{
    // Only integers from 0 up to the value of Anchor::NOTE, inclusive, are passed on; anything
    // else is logged and ignored.
    if (v < 0 || v > static_cast<int>(tes::engraving::Spanner::Anchor::NOTE)) {
        LOGW() << "PluginAPI::Spanner::setAnchor: invalid value: " << v;
        return;
    }
    set(Pid::ANCHOR, v);
}

EngravingItem* Spanner::startElement() const
{
    const tes::engraving::Spanner* sp = spannerItem();
    // A wrapper without an item yields null instead of wrapping a missing element.
    return sp ? wrap(sp->startElement(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Spanner::endElement() const
{
    const tes::engraving::Spanner* sp = spannerItem();
    return sp ? wrap(sp->endElement(), Ownership::SCORE_OWNED) : nullptr;
}

QQmlListProperty<SpannerSegment> Spanner::spannerSegments()
{
    // No append callback is given, so the list is read-only for scripts, and count and element
    // lookups go back to the spanner on each access.
    return QQmlListProperty<SpannerSegment>(this, nullptr, &spannerSegmentCount, &spannerSegmentAt);
}

Ornament* Spanner::ornament() const
{
    const tes::engraving::Spanner* sp = spannerItem();
    // The type check guards the static cast below; every type other than TRILL gets null.
    if (!sp || sp->type() != ElementType::TRILL) {
        return nullptr;
    }
    return wrap<Ornament, tes::engraving::EngravingItem>(static_cast<const Trill*>(sp)->ornament(), Ownership::SCORE_OWNED);
}

// ---------------------------------------------------------------------------------------
// SpannerSegment

tes::engraving::SpannerSegment* SpannerSegment::spannerSegmentItem() const
{
    return static_cast<tes::engraving::SpannerSegment*>(item());
}

Spanner* SpannerSegment::spanner() const
{
    const tes::engraving::SpannerSegment* s = spannerSegmentItem();
    return s ? wrap<Spanner, tes::engraving::EngravingItem>(s->spanner(), Ownership::SCORE_OWNED) : nullptr;
}

int SpannerSegment::spannerSegmentType() const
{
    const tes::engraving::SpannerSegment* s = spannerSegmentItem();
    // Without a segment this returns 0 rather than reading from a missing item.
    return s ? static_cast<int>(s->spannerSegmentType()) : 0;
}

QPointF SpannerSegment::pos2() const
{
    const tes::engraving::SpannerSegment* s = spannerSegmentItem();
    if (!s) {
        return QPointF();
    }
    // The end point is converted from raw units into spatium units: with pos2 (15, -7.5) and
    // spatium 5 a script sees (3, -1.5).
    const orva::PointF p = s->pos2();
    const double sp = s->spatium();
    const double x = p.x() / sp;
    const double y = p.y() / sp;
    // A zero spatium would make the division infinite or NaN, so each non-finite coordinate is
    // reported as 0.
    return QPointF(std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
}
}
