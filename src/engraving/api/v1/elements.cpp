#include "elements.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

#include "global/log.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/beambase.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/dom/property.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/tuplet.h"

#include "part.h"
#include "score.h"

namespace tes::engraving::apiv1 {
EngravingItem::EngravingItem(tes::engraving::EngravingItem* item, Ownership own)
    : ScoreElement(item, own)
{
}

tes::engraving::EngravingItem* EngravingItem::item() const
{
    return static_cast<tes::engraving::EngravingItem*>(element());
}

namespace {
double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

QPointF finitePoint(const orva::PointF& p, double sp)
{
    return QPointF(finiteOr0(p.x() / sp), finiteOr0(p.y() / sp));
}
}

EngravingItem* EngravingItem::parentItem() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? wrap(e->parentItem(true), Ownership::SCORE_OWNED) : nullptr;
}

Staff* EngravingItem::staff() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? wrap<Staff, tes::engraving::Staff>(e->staff(), Ownership::SCORE_OWNED) : nullptr;
}

int EngravingItem::staffIdx() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? static_cast<int>(e->staffIdx()) : -1;
}

int EngravingItem::effectiveStaffIdx() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? static_cast<int>(e->effectiveStaffIdx()) : -1;
}

int EngravingItem::vStaffIdx() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? static_cast<int>(e->vStaffIdx()) : -1;
}

float EngravingItem::offsetX() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? static_cast<float>(e->offset().x() / e->spatium()) : 0.0f;
}

float EngravingItem::offsetY() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? static_cast<float>(e->offset().y() / e->spatium()) : 0.0f;
}

void EngravingItem::setOffsetX(float x)
{
    const tes::engraving::EngravingItem* e = item();
    if (!e) {
        return;
    }
    set(Pid::OFFSET, QPointF(x, e->offset().y() / e->spatium()));
}

void EngravingItem::setOffsetY(float y)
{
    const tes::engraving::EngravingItem* e = item();
    if (!e) {
        return;
    }
    set(Pid::OFFSET, QPointF(e->offset().x() / e->spatium(), y));
}

qreal EngravingItem::posX() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? e->pos().x() / e->spatium() : 0.0;
}

qreal EngravingItem::posY() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? e->pos().y() / e->spatium() : 0.0;
}

QPointF EngravingItem::pos() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? finitePoint(e->pos(), e->spatium()) : QPointF();
}

QPointF EngravingItem::pagePos() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? finitePoint(e->pagePos(), e->spatium()) : QPointF();
}

QPointF EngravingItem::canvasPos() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? finitePoint(e->canvasPos(), e->spatium()) : QPointF();
}

QRectF EngravingItem::bbox() const
{
    const tes::engraving::EngravingItem* e = item();
    if (!e) {
        return QRectF();
    }
    const orva::RectF& r = e->ldata()->bbox();
    const double sp = e->spatium();
    return QRectF(r.x() / sp, r.y() / sp, r.width() / sp, r.height() / sp);
}

int EngravingItem::subtype() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? e->subtype() : -1;
}

bool EngravingItem::up() const
{
    const tes::engraving::EngravingItem* e = item();
    if (!e) {
        return false;
    }
    switch (e->type()) {
    case ElementType::SLUR:
    case ElementType::TIE:
    case ElementType::LAISSEZ_VIB:
    case ElementType::PARTIAL_TIE:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::TAPPING_HALF_SLUR:
        return static_cast<const SlurTie*>(e)->up();
    case ElementType::SLUR_SEGMENT:
    case ElementType::TIE_SEGMENT:
    case ElementType::LAISSEZ_VIB_SEGMENT:
    case ElementType::PARTIAL_TIE_SEGMENT:
    case ElementType::HAMMER_ON_PULL_OFF_SEGMENT:
    case ElementType::TAPPING_HALF_SLUR_SEGMENT: {
        const SlurTie* st = static_cast<const SlurTieSegment*>(e)->slurTie();
        return st && st->up();
    }
    case ElementType::STEM:
        return static_cast<const Stem*>(e)->up();
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
    case ElementType::CHORD:
        return static_cast<const tes::engraving::ChordRest*>(e)->ldata()->up;
    case ElementType::ARTICULATION:
        return static_cast<const Articulation*>(e)->up();
    case ElementType::GUITAR_BEND:
        return static_cast<const GuitarBend*>(e)->ldata()->up;
    case ElementType::GUITAR_BEND_SEGMENT: {
        const GuitarBend* b = static_cast<const GuitarBendSegment*>(e)->guitarBend();
        return b && b->ldata()->up;
    }
    case ElementType::BEAM:
    case ElementType::TREMOLO_TWOCHORD:
        return static_cast<const BeamBase*>(e)->up();
    case ElementType::TUPLET:
        return static_cast<const tes::engraving::Tuplet*>(e)->isUp();
    default:
        return false;
    }
}

bool EngravingItem::header() const
{
    const tes::engraving::EngravingItem* e = item();
    return e && e->flag(ElementFlag::HEADER);
}

bool EngravingItem::trailer() const
{
    const tes::engraving::EngravingItem* e = item();
    return e && e->flag(ElementFlag::TRAILER);
}

bool EngravingItem::isMovable() const
{
    const tes::engraving::EngravingItem* e = item();
    return e && e->isMovable();
}

bool EngravingItem::enabled() const
{
    const tes::engraving::EngravingItem* e = item();
    return e && e->flag(ElementFlag::ENABLED);
}

bool EngravingItem::addToSkyline() const
{
    const tes::engraving::EngravingItem* e = item();
    if (!e || e->flag(ElementFlag::INVISIBLE) || e->flag(ElementFlag::NO_AUTOPLACE)) {
        return false;
    }
    return !e->ldata()->isSkipDraw();
}

Fraction* EngravingItem::fraction() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? wrapFraction(e->tick()) : nullptr;
}

Fraction* EngravingItem::beat() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? wrapFraction(e->beat()) : nullptr;
}

EngravingItem* EngravingItem::clone() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? wrap(e->clone(), Ownership::PLUGIN_OWNED) : nullptr;
}

QString EngravingItem::subtypeName() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? e->translatedSubtypeUserName().toQString() : QString();
}

QJSValue EngravingItem::enumValue(Pid pid, const QMetaEnum& e) const
{
    const int v = get(pid).toInt();
    if (apiversion() == 1) {
        return QJSValue(v);
    }
    const char* key = e.valueToKey(v);
    return QJSValue(key ? QString::fromLatin1(key) : QString());
}

void EngravingItem::setEnumValue(Pid pid, const QMetaEnum& e, const QJSValue& v)
{
    int value = 0;
    if (apiversion() == 1) {
        value = v.toInt();
    } else {
        bool ok = false;
        value = e.keyToValue(v.toString().toLatin1().constData(), &ok);
        if (!ok) {
            LOGW() << "EngravingItem: " << e.name() << " has no key " << v.toString();
            return;
        }
    }
    set(pid, QVariant(value));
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
    if (!other) {
        LOGW() << "Fraction::plus: argument is null";
        return nullptr;
    }
    return wrapFraction(m_fraction + other->m_fraction);
}

Fraction* Fraction::minus(Fraction* other) const
{
    if (!other) {
        LOGW() << "Fraction::minus: argument is null";
        return nullptr;
    }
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
    if (!other) {
        LOGW() << "Fraction::greaterThan: argument is null";
        return false;
    }
    return m_fraction.numerator() * other->m_fraction.denominator() > other->m_fraction.numerator() * m_fraction.denominator();
}

bool Fraction::lessThan(Fraction* other) const
{
    if (!other) {
        LOGW() << "Fraction::lessThan: argument is null";
        return false;
    }
    return m_fraction.numerator() * other->m_fraction.denominator() < other->m_fraction.numerator() * m_fraction.denominator();
}

bool Fraction::equals(Fraction* other) const
{
    if (!other) {
        LOGW() << "Fraction::equals: argument is null";
        return false;
    }
    return m_fraction.numerator() * other->m_fraction.denominator() == other->m_fraction.numerator() * m_fraction.denominator();
}

bool Fraction::identical(Fraction* other) const
{
    if (!other) {
        LOGW() << "Fraction::identical: argument is null";
        return false;
    }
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
    if (!item) {
        return nullptr;
    }
    using EI = tes::engraving::EngravingItem;
    switch (item->type()) {
    case ElementType::TIE:
    case ElementType::LAISSEZ_VIB:
    case ElementType::PARTIAL_TIE:
        return wrap<Tie, EI>(item, own);
    case ElementType::NOTE:
        return wrap<Note, EI>(item, own);
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
        return wrap<ChordRest, EI>(item, own);
    case ElementType::ORNAMENT:
        return wrap<Ornament, EI>(item, own);
    case ElementType::BEAM:
        return wrap<Beam, EI>(item, own);
    case ElementType::LYRICS:
        return wrap<Lyrics, EI>(item, own);
    case ElementType::TUPLET:
        return wrap<Tuplet, EI>(item, own);
    case ElementType::MEASURE:
        return wrap<Measure, EI>(item, own);
    case ElementType::PAGE:
        return wrap<Page, EI>(item, own);
    case ElementType::SEGMENT:
        return wrap<Segment, EI>(item, own);
    case ElementType::SYSTEM:
        return wrap<System, EI>(item, own);
    case ElementType::CHORD:
        return wrap<Chord, EI>(item, own);
    case ElementType::HBOX:
    case ElementType::VBOX:
    case ElementType::TBOX:
    case ElementType::FBOX:
        return wrap<MeasureBase, EI>(item, own);
    default:
        break;
    }
    if (item->isSpannerSegment()) {
        return wrap<SpannerSegment, EI>(item, own);
    }
    if (item->isSpanner()) {
        return wrap<Spanner, EI>(item, own);
    }
    return wrap<EngravingItem, EI>(item, own);
}

ScoreElement* wrap(EngravingObject* object, Ownership own)
{
    if (!object) {
        return nullptr;
    }
    switch (object->type()) {
    case ElementType::PART:
        return wrap<Part, tes::engraving::Part>(static_cast<tes::engraving::Part*>(object), own);
    case ElementType::STAFF:
        // The model's staff is an item; scripts see it as a staff all the same.
        return wrap<Staff, tes::engraving::Staff>(static_cast<tes::engraving::Staff*>(object), own);
    case ElementType::SCORE:
        return wrap<Score, tes::engraving::Score>(static_cast<tes::engraving::Score*>(object), own);
    default:
        break;
    }
    if (object->isEngravingItem()) {
        return wrap(static_cast<tes::engraving::EngravingItem*>(object), own);
    }
    return toScript(new ScoreElement(object, own));
}
}
