/*
 * Implements the script-facing wrappers over engraving model items, plus the free wrap() functions
 * that build them. Each wrapper reads its model object through item() and a typed downcast, and
 * returns a wrapped result, or a neutral default (null, 0, -1, false, an empty list) when it holds
 * no item. Positions, offsets and boxes are divided by the item's spatium, so scripts work in
 * staff-space units. Fraction values are given arithmetic and comparisons. The add() methods move
 * a plugin-owned item into the score through undoable model calls; the remove() methods delete
 * only direct children.
 */
#include "elements.h"

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/beambase.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/page.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/editing/editnote.h"
#include "engraving/editing/editsystemlocks.h"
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
#include "playevent.h"
#include "score.h"

namespace tes::engraving::apiv1 {
// Hands the model item and its ownership to ScoreElement; item() later reads the stored pointer
// back.
EngravingItem::EngravingItem(tes::engraving::EngravingItem* item, Ownership own)
    : ScoreElement(item, own)
{
}

tes::engraving::EngravingItem* EngravingItem::item() const
{
    // The constructor accepts only an engraving item, so the stored element is downcast without a
    // type check.
    return static_cast<tes::engraving::EngravingItem*>(element());
}

namespace {
// Replaces NaN and ±infinity by 0. For example, a coordinate divided by a spatium of 0 gives inf
// or NaN, and scripts receive 0 instead.
double finiteOr0(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

// Converts a model point to spatium units and cleans each axis separately. For example, (30, -15)
// with sp = 15 gives (2, -1).
QPointF finitePoint(const orva::PointF& p, double sp)
{
    return QPointF(finiteOr0(p.x() / sp), finiteOr0(p.y() / sp));
}
}

// Wraps the parent as score-owned, so the script never frees it; the overloaded wrap() chooses the
// wrapper class from the parent's runtime type.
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

// This and the next two index getters return -1 when the wrapper holds no item, a value the
// model's unsigned indices never convert to for a real staff.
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

// Offsets are returned in spatium units. For example, a model offset x of 7.5 with spatium 5 gives
// 1.5. Unlike pos(), the result is not filtered through finiteOr0.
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

// Writes the whole offset point in the same spatium units the getters return. The new x is paired
// with the current y, converted back from model units, so the other axis is kept. With no item,
// nothing is written.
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

// posX/posY divide directly and skip the finite check that pos() applies.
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

// pos, pagePos and canvasPos differ only in which model position is read; all three return (0, 0)
// for finite-less coordinates on that axis.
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

// Reads the box from the item's layout data, so it reflects the last layout. Origin and size are
// each divided by the spatium, for example a 30×15 box at sp 15 becomes 2×1.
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

// Returns -1 with no item, so scripts can tell a missing item from subtype 0.
int EngravingItem::subtype() const
{
    const tes::engraving::EngravingItem* e = item();
    return e ? e->subtype() : -1;
}

// Direction is stored in different places per type, so this dispatches on the runtime type.
// Slur-like spanners ask the spanner. Their segments ask the owning spanner, giving false when it
// is missing. Chords and rests, and guitar bends, read layout data. Beams and two-chord tremolos
// go through BeamBase, and tuplets use isUp(). Every other type gives false.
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
        // REST, MMREST, MEASURE_REPEAT and CHORD all share the ChordRest layout flag, which holds
        // the direction chosen in the last layout.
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

// header() and trailer() only test the element flags; they are false with no item.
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

// Returns false when there is no item, when it is flagged invisible or when it is flagged not to
// autoplace. Otherwise the result is whether the layout data has not marked it to skip drawing.
bool EngravingItem::addToSkyline() const
{
    const tes::engraving::EngravingItem* e = item();
    if (!e || e->flag(ElementFlag::INVISIBLE) || e->flag(ElementFlag::NO_AUTOPLACE)) {
        return false;
    }
    return !e->ldata()->isSkipDraw();
}

// Returns a new Fraction wrapper for the item's tick, or null with no item.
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

// The copy is plugin-owned: it is not in the score until passed to an add() method, and the script
// side is responsible for it until then.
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

// API version 1 gets the raw integer. Later versions get the key name from the given enum, or an
// empty string when the integer has no key there.
QJSValue EngravingItem::enumValue(Pid pid, const QMetaEnum& e) const
{
    const int v = get(pid).toInt();
    if (apiversion() == 1) {
        return QJSValue(v);
    }
    const char* key = e.valueToKey(v);
    return QJSValue(key ? QString::fromLatin1(key) : QString());
}

// The inverse of enumValue. Version 1 takes the value as an integer. Later versions look up the
// string as a key; an unknown key logs a warning and leaves the property unchanged.
void EngravingItem::setEnumValue(Pid pid, const QMetaEnum& e, const QJSValue& v)
{
    int value = 0;
    if (apiversion() == 1) {
        value = v.toInt();
    } else {
        bool ok = false;
        value = e.keyToValue(v.toString().toLatin1().constData(), &ok);
        if (!ok) {
            LOGW() << "EngravingItem: " << e.name() << " has no key " << v.toString().toStdString();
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
    // Used by reduced, inverse and absValue, which compute their parts in 64 bits before handing
    // them over.
    return EFraction(static_cast<int>(n), static_cast<int>(d));
}
}

// Prints the parts as stored, without reduction. For example, 6/8 stays "6/8".
QString Fraction::str() const
{
    return QStringLiteral("%1/%2").arg(m_fraction.numerator()).arg(m_fraction.denominator());
}

// Divides in double precision, so 3/8 gives 0.375; a zero denominator yields inf or NaN by IEEE
// rules.
double Fraction::real() const
{
    return static_cast<double>(m_fraction.numerator()) / static_cast<double>(m_fraction.denominator());
}

// Divides both parts by their gcd, which std::gcd returns as non-negative, so signs are kept. For
// example, 6/8 has gcd 2 and becomes 3/4, and -6/8 becomes -3/4. For 0/0 the gcd is 0, and the
// parts pass through unchanged.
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

// Swaps the parts, so 3/8 becomes 8/3; a negative numerator becomes the denominator, whose sign
// the int constructor moves up.
Fraction* Fraction::inverse() const
{
    return wrapFraction(intFraction(m_fraction.denominator(), m_fraction.numerator()));
}

// Drops only the numerator's sign, so -3/4 gives 3/4.
Fraction* Fraction::absValue() const
{
    return wrapFraction(intFraction(std::abs(m_fraction.numerator()), m_fraction.denominator()));
}

// A null argument logs a warning and returns null rather than a Fraction; the sum itself is the
// model Fraction's operator+.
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

// Accepts either a Fraction wrapper or any value convertible to int. For example, 3/8 times 2
// multiplies the model fraction by 2. A value that is neither converts through toInt, which gives
// 0 for non-numeric input.
Fraction* Fraction::times(const QVariant& other) const
{
    if (const auto* f = other.value<Fraction*>()) {
        return wrapFraction(m_fraction * f->m_fraction);
    }
    EFraction r = m_fraction;
    r *= other.toInt();
    return wrapFraction(r);
}

// Same dispatch as times(): a Fraction wrapper divides by that fraction, anything else by its
// toInt() value.
Fraction* Fraction::dividedBy(const QVariant& other) const
{
    if (const auto* f = other.value<Fraction*>()) {
        return wrapFraction(m_fraction / f->m_fraction);
    }
    EFraction r = m_fraction;
    r /= other.toInt();
    return wrapFraction(r);
}

// Compares by cross-multiplication without reducing. For example, 1/2 vs 3/8 compares 1·8 = 8 with
// 3·2 = 6, so the result is true.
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

// Equal values with different spellings compare equal here. For example, 2/4 vs 1/2 gives 2·2 ==
// 1·4. Use identical() to compare the stored parts through the model's identical().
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

// Only the step is tested, so any unison, fourth, fifth or octave counts as perfect whatever its
// quality.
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

// Picks the most specific wrapper class for the item's runtime type. The three tie kinds share
// Tie; rest, multimeasure rest and measure repeat share ChordRest; the four box types share
// MeasureBase. Types listed in the switch are settled before the spanner tests run. Spanner
// segments are tested before spanners, and anything left gets the plain EngravingItem wrapper.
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

// Parts, staves and scores get their own wrapper classes. Any other engraving item is routed to
// the item overload above, and remaining objects get a plain ScoreElement.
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

// ---------------------------------------------------------------------------------------
// Durations, chords, rests and notes

namespace tes::engraving::apiv1 {
namespace {
using EngItem = tes::engraving::EngravingItem;

// Unchecked downcast of the wrapped item; the wrapper's class must match the model type, and a
// null item stays null.
template<class T>
T* itemAs(const EngravingItem* w)
{
    return static_cast<T*>(w->item());
}

// Plain text: the log writes a QString quoted.
std::string durationText(long long n, long long d)
{
    // For example, (-1, 8) gives "-1/8".
    return std::to_string(n) + "/" + std::to_string(d);
}

// The same four types that wrap() maps to ChordRest or Chord; changeCRlen relies on this to cast
// to ChordRest.
bool isChordOrRestType(ElementType t)
{
    return t == ElementType::CHORD || t == ElementType::REST || t == ElementType::MMREST
           || t == ElementType::MEASURE_REPEAT;
}
}

tes::engraving::DurationElement* DurationElement::durationElement() const
{
    return itemAs<tes::engraving::DurationElement>(this);
}

// Returns the element's ticks as a new Fraction, or null with no item.
Fraction* DurationElement::duration() const
{
    const tes::engraving::DurationElement* de = durationElement();
    return de ? wrapFraction(de->ticks()) : nullptr;
}

void DurationElement::changeCRlen(Fraction* f)
{
    tes::engraving::DurationElement* de = durationElement();
    if (!de || !f) {
        return;
    }
    if (!isChordOrRestType(de->type())) {
        LOGW() << "DurationElement::changeCRlen: can only change length for chords or rests";
        return;
    }
    long long n = f->fraction().numerator();
    long long d = f->fraction().denominator();
    // A negative denominator carries the sign: -1/-8 is an eighth, 1/-8 no length at all.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // After the sign move, a zero denominator or a length of zero or less is rejected. For
    // example, 1/-8 becomes -1/8 and is refused. The log shows the values as the script passed
    // them.
    if (d == 0 || n <= 0) {
        LOGW() << "DurationElement::changeCRlen: invalid parameter values: "
               << durationText(f->fraction().numerator(), f->fraction().denominator());
        return;
    }
    // The checked parts are narrowed to int for the model fraction.
    const tes::engraving::Fraction len(static_cast<int>(n), static_cast<int>(d));
    tes::engraving::ChordRest* cr = static_cast<tes::engraving::ChordRest*>(de);
    tes::engraving::Score* score = cr->score();
    if (!score) {
        return;
    }
    // Chords whose note type is not NORMAL are changed through undoChangeChordRestLen with a
    // duration built from len. Normal chords and rests go through the score's changeCRlen.
    if (cr->isChord() && static_cast<tes::engraving::Chord*>(cr)->noteType() != NoteType::NORMAL) {
        score->undoChangeChordRestLen(cr, TDuration(len, false, 4, DurationType::V_LONG));
        return;
    }
    score->changeCRlen(cr, len, true);
}

Fraction* DurationElement::globalDuration() const
{
    const tes::engraving::DurationElement* de = durationElement();
    return de ? wrapFraction(de->globalTicks()) : nullptr;
}

Fraction* DurationElement::actualDuration() const
{
    const tes::engraving::DurationElement* de = durationElement();
    return de ? wrapFraction(de->actualTicks()) : nullptr;
}

Tuplet* DurationElement::tuplet() const
{
    const tes::engraving::DurationElement* de = durationElement();
    return de ? wrap<Tuplet, EngItem>(de->tuplet(), Ownership::SCORE_OWNED) : nullptr;
}

Tuplet* DurationElement::topTuplet() const
{
    const tes::engraving::DurationElement* de = durationElement();
    return de ? wrap<Tuplet, EngItem>(de->topTuplet(), Ownership::SCORE_OWNED) : nullptr;
}

Measure* DurationElement::measure() const
{
    const tes::engraving::DurationElement* de = durationElement();
    return de ? wrap<Measure, EngItem>(de->measure(), Ownership::SCORE_OWNED) : nullptr;
}

tes::engraving::ChordRest* ChordRest::chordRest() const
{
    return itemAs<tes::engraving::ChordRest>(this);
}

namespace {
// Returns an empty list property when the container is null. Otherwise it returns a list over the
// model's own container, owned by this wrapper.
template<class T, class Container>
QQmlListProperty<T> listOf(QObject* owner, const Container* c)
{
    if (!c) {
        return QQmlListProperty<T>();
    }
    return wrapContainerProperty<T>(owner, *c);
}
}

QQmlListProperty<Lyrics> ChordRest::lyrics()
{
    const tes::engraving::ChordRest* cr = chordRest();
    return listOf<Lyrics>(this, cr ? &cr->lyrics() : nullptr);
}

Beam* ChordRest::beam() const
{
    const tes::engraving::ChordRest* cr = chordRest();
    return cr ? wrap<Beam, EngItem>(cr->beam(), Ownership::SCORE_OWNED) : nullptr;
}

// True only when the duration type is the whole-measure value; a rest with an explicit length
// equal to the measure does not count.
bool ChordRest::isFullMeasureRest() const
{
    const tes::engraving::ChordRest* cr = chordRest();
    return cr && cr->durationType().type() == DurationType::V_MEASURE;
}

QQmlListProperty<EngravingItem> ChordRest::elements()
{
    const tes::engraving::ChordRest* cr = chordRest();
    // el() is viewed as a plain vector of items, so listOf exposes EngravingItem elements.
    return listOf<EngravingItem>(this, cr ? static_cast<const std::vector<EngItem*>*>(&cr->el()) : nullptr);
}

// With no item, returns AUTO. A rest in AUTO mode gives NONE unless beamRests is set. A chord
// whose note type is not NORMAL is resolved by Groups with no previous chord-rest. A chord-rest
// outside any measure returns its own mode. Otherwise the previous chord-rest on the same track is
// looked up and passed to Groups.
int ChordRest::actualBeamMode(bool beamRests) const
{
    const tes::engraving::ChordRest* cr = chordRest();
    if (!cr) {
        return static_cast<int>(BeamMode::AUTO);
    }
    if (cr->isRest() && !beamRests && cr->beamMode() == BeamMode::AUTO) {
        return static_cast<int>(BeamMode::NONE);
    }
    if (cr->isChord() && static_cast<const tes::engraving::Chord*>(cr)->noteType() != NoteType::NORMAL) {
        return static_cast<int>(Groups::actualBeamMode(cr, nullptr));
    }
    const tes::engraving::Segment* seg = cr->segment();
    // An item the plugin made and has not added lies in no measure: it has only its own mode.
    if (!seg || !seg->measure()) {
        return static_cast<int>(cr->beamMode());
    }
    const tes::engraving::System* system = seg->measure()->system();
    const tes::engraving::ChordRest* prev = nullptr;
    // Steps back one ChordRest segment at a time. It stops when the segment being left lies in
    // another system's measure, or when no earlier segment exists. It takes the element on cr's
    // track in the first earlier segment that has one; prev stays null if that element is not a
    // chord-rest.
    while (seg) {
        if (seg->measure() && seg->measure()->system() != system) {
            break;
        }
        seg = seg->prev1(SegmentType::ChordRest);
        if (!seg) {
            break;
        }
        EngItem* e = seg->element(cr->track());
        if (e) {
            prev = e->isChordRest() ? static_cast<const tes::engraving::ChordRest*>(e) : nullptr;
            break;
        }
    }
    return static_cast<int>(Groups::actualBeamMode(cr, prev));
}

tes::engraving::Chord* Chord::chord() const
{
    return itemAs<tes::engraving::Chord>(this);
}

// These list properties read the model's grace-note containers directly, so they reflect the
// chord's current state on each access.
QQmlListProperty<Chord> Chord::graceNotes()
{
    const tes::engraving::Chord* c = chord();
    return listOf<Chord>(this, c ? &c->graceNotes() : nullptr);
}

QQmlListProperty<Chord> Chord::graceNotesBefore()
{
    const tes::engraving::Chord* c = chord();
    return listOf<Chord>(this, c ? static_cast<const std::vector<tes::engraving::Chord*>*>(&c->graceNotesBefore(false))
                         : nullptr);
}

QQmlListProperty<Chord> Chord::graceNotesAfter()
{
    const tes::engraving::Chord* c = chord();
    return listOf<Chord>(this, c ? static_cast<const std::vector<tes::engraving::Chord*>*>(&c->graceNotesAfter(false))
                         : nullptr);
}

QQmlListProperty<Note> Chord::notes()
{
    const tes::engraving::Chord* c = chord();
    return listOf<Note>(this, c ? &c->notes() : nullptr);
}

QQmlListProperty<EngravingItem> Chord::articulations()
{
    const tes::engraving::Chord* c = chord();
    return listOf<EngravingItem>(this, c ? &c->articulations() : nullptr);
}

EngravingItem* Chord::stem() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->stem(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Chord::stemSlash() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->stemSlash(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Chord::hook() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->hook(), Ownership::SCORE_OWNED) : nullptr;
}

// noteType and playEventType return 0 with no chord.
int Chord::noteType() const
{
    const tes::engraving::Chord* c = chord();
    return c ? static_cast<int>(c->noteType()) : 0;
}

int Chord::playEventType() const
{
    const tes::engraving::Chord* c = chord();
    return c ? static_cast<int>(c->playEventType()) : 0;
}

// Does nothing when the value is unchanged. Only Auto and User are accepted. A chord outside any
// score is set directly, without undo. In a score, the playlist is marked dirty and the change is
// pushed as an undoable command.
void Chord::setPlayEventType(int t)
{
    tes::engraving::Chord* c = chord();
    if (!c || static_cast<int>(c->playEventType()) == t) {
        return;
    }
    if (t != static_cast<int>(PlayEventType::Auto) && t != static_cast<int>(PlayEventType::User)) {
        LOGW() << "PluginAPI::Chord::setPlayEventType: invalid value: " << t;
        return;
    }
    tes::engraving::Score* score = c->score();
    if (!score) {
        c->setPlayEventType(static_cast<PlayEventType>(t));
        return;
    }
    score->setPlaylistDirty();
    score->undo(new ChangeChordPlayEventType(c, static_cast<PlayEventType>(t)));
}

bool Chord::isTrillCueNote() const
{
    const tes::engraving::Chord* c = chord();
    return c && c->isTrillCueNote();
}

// With no notes, null is returned before upNote()/downNote() is called.
Note* Chord::upNote() const
{
    const tes::engraving::Chord* c = chord();
    return c && !c->notes().empty() ? wrap<Note, EngItem>(c->upNote(), Ownership::SCORE_OWNED) : nullptr;
}

Note* Chord::downNote() const
{
    const tes::engraving::Chord* c = chord();
    return c && !c->notes().empty() ? wrap<Note, EngItem>(c->downNote(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Chord::arpeggio() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->arpeggio(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Chord::spanArpeggio() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->spanArpeggio(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Chord::tremoloSingleChord() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->tremoloSingleChord(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Chord::tremoloTwoChord() const
{
    const tes::engraving::Chord* c = chord();
    return c ? wrap(c->tremoloTwoChord(), Ownership::SCORE_OWNED) : nullptr;
}

// Precondition: the chord is in a score. Both callers check this before calling. Score and parent
// are set before the undoable add. A note also gets the chord's track and a tpc computed from its
// pitch before insertion.
void Chord::addInternal(tes::engraving::Chord* chord, EngItem* item)
{
    item->setScore(chord->score());
    item->setParent(chord);
    if (item->isNote()) {
        item->setTrack(chord->track());
        static_cast<tes::engraving::Note*>(item)->setTpcFromPitch(static_cast<Prefer>(11));
    }
    chord->score()->undoAddElement(item, true, false, nullptr);
}

// A score-owned item is refused, because it already has a place in the score. A chord outside any
// score is refused before ownership changes. Ownership is switched to the score just before the
// add, so the script no longer frees the item.
void Chord::add(EngravingItem* wrapped)
{
    tes::engraving::Chord* c = chord();
    EngItem* e = wrapped ? wrapped->item() : nullptr;
    if (!c || !e) {
        return;
    }
    if (wrapped->ownership() == Ownership::SCORE_OWNED) {
        LOGW() << "Chord::add: Cannot add this element. The element is already part of the score.";
        return;
    }
    if (!c->score()) {
        LOGW() << "Chord::add: the chord is in no score";
        return;
    }
    wrapped->setOwnership(Ownership::SCORE_OWNED);
    addInternal(c, e);
}

// Only direct children, by explicit parent, are removed. Any child other than a note is deleted,
// and a note only while the chord holds more than one, so a chord never loses its last note this
// way.
void Chord::remove(EngravingItem* wrapped)
{
    tes::engraving::Chord* c = chord();
    EngItem* e = wrapped ? wrapped->item() : nullptr;
    if (!c) {
        return;
    }
    if (!e) {
        LOGW() << "PluginAPI::Chord::remove: Unable to retrieve element. " << (wrapped ? wrapped->name() : QString()).toStdString();
        return;
    }
    if (e->explicitParent() != c) {
        LOGW() << "PluginAPI::Chord::remove: The element is not a child of this chord. Use removeElement() instead.";
        return;
    }
    if (c->notes().size() > 1 || !e->isNote()) {
        c->score()->deleteItem(e);
        return;
    }
    LOGW() << "PluginAPI::Chord::remove: Removal of final note is not allowed.";
}

tes::engraving::Note* Note::note() const
{
    return itemAs<tes::engraving::Note>(this);
}

// Returns the note's accidental, or null when it has none.
EngravingItem* Note::accidental() const
{
    const tes::engraving::Note* n = note();
    return n ? wrap<EngravingItem, EngItem>(n->accidental(), Ownership::SCORE_OWNED) : nullptr;
}

int Note::accidentalType() const
{
    const tes::engraving::Note* n = note();
    return n ? static_cast<int>(n->accidentalType()) : 0;
}

// Requires a note in a score and a type in [0, END); out-of-range values log a warning. The model
// setter is called directly.
void Note::setAccidentalType(int t)
{
    tes::engraving::Note* n = note();
    if (!n || !n->score()) {
        return;
    }
    if (t < 0 || t >= static_cast<int>(AccidentalType::END)) {
        LOGW() << "PluginAPI::Note::setAccidentalType: invalid accidental type: " << t;
        return;
    }
    n->setAccidentalType(static_cast<AccidentalType>(t));
}

QQmlListProperty<EngravingItem> Note::dots()
{
    const tes::engraving::Note* n = note();
    return listOf<EngravingItem>(this, n ? &n->dots() : nullptr);
}

QQmlListProperty<EngravingItem> Note::elements()
{
    const tes::engraving::Note* n = note();
    return listOf<EngravingItem>(this, n ? static_cast<const std::vector<EngItem*>*>(&n->el()) : nullptr);
}

QQmlListProperty<EngravingItem> Note::spannerForward()
{
    const tes::engraving::Note* n = note();
    return listOf<EngravingItem>(this, n ? &n->spannerFor() : nullptr);
}

QQmlListProperty<EngravingItem> Note::spannerBack()
{
    const tes::engraving::Note* n = note();
    return listOf<EngravingItem>(this, n ? &n->spannerBack() : nullptr);
}

Tie* Note::tieBack() const
{
    const tes::engraving::Note* n = note();
    return n ? wrap<Tie, EngItem>(n->tieBack(), Ownership::SCORE_OWNED) : nullptr;
}

Tie* Note::tieForward() const
{
    const tes::engraving::Note* n = note();
    return n ? wrap<Tie, EngItem>(n->tieFor(), Ownership::SCORE_OWNED) : nullptr;
}

Note* Note::firstTiedNote() const
{
    const tes::engraving::Note* n = note();
    return n ? wrap<Note, EngItem>(n->firstTiedNote(true), Ownership::SCORE_OWNED) : nullptr;
}

Note* Note::lastTiedNote() const
{
    const tes::engraving::Note* n = note();
    return n ? wrap<Note, EngItem>(n->lastTiedNote(true), Ownership::SCORE_OWNED) : nullptr;
}

// Returns 0 when the note has no chord as well as when there is no note.
int Note::noteType() const
{
    const tes::engraving::Note* n = note();
    return n && n->chord() ? static_cast<int>(n->noteType()) : 0;
}

int Note::tpc() const
{
    const tes::engraving::Note* n = note();
    return n ? n->tpc() : 0;
}

// Invalid tpc values are rejected with a warning. A valid value is written to TPC when the note is
// shown at concert pitch, and to TPC2 otherwise, through the wrapper's property setter.
void Note::setTpc(int v)
{
    const tes::engraving::Note* n = note();
    if (!n) {
        return;
    }
    if (!tpcIsValid(v)) {
        LOGW() << "PluginAPI::Note::setTpc: invalid tpc: " << v;
        return;
    }
    set(n->concertPitch() ? Pid::TPC : Pid::TPC2, v);
}

bool Note::isTrillCueNote() const
{
    const tes::engraving::Note* n = note();
    return n && n->isTrillCueNote();
}

// The one list of child types that add() accepts and remove() deletes; changing it changes both.
bool Note::isChildAllowed(ElementType type)
{
    switch (type) {
    case ElementType::TEXT:
    case ElementType::SYMBOL:
    case ElementType::IMAGE:
    case ElementType::FINGERING:
    case ElementType::ACCIDENTAL:
    case ElementType::NOTEHEAD:
    case ElementType::NOTEDOT:
    case ElementType::TIE:
    case ElementType::LAISSEZ_VIB:
    case ElementType::PARTIAL_TIE:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::GLISSANDO:
    case ElementType::NOTELINE:
    case ElementType::TEXTLINE:
    case ElementType::BEND:
        return true;
    default:
        return false;
    }
}

// A type not on the list returns false with the item untouched, so the caller can give ownership
// back. Otherwise the item takes the note's score, parent and track before the undoable add.
bool Note::addInternal(tes::engraving::Note* note, EngItem* item)
{
    if (!isChildAllowed(item->type())) {
        LOGD() << "Note::add() not impl. " << item->typeName();
        return false;
    }
    item->setScore(note->score());
    item->setParent(note);
    item->setTrack(note->track());
    note->score()->undoAddElement(item, true, false, nullptr);
    return true;
}

void Note::add(EngravingItem* wrapped)
{
    tes::engraving::Note* n = note();
    EngItem* e = wrapped ? wrapped->item() : nullptr;
    if (!n || !e) {
        return;
    }
    if (wrapped->ownership() == Ownership::SCORE_OWNED) {
        LOGW() << "Note::add: Cannot add this element. The element is already part of the score.";
        return;
    }
    if (!n->score()) {
        LOGW() << "Note::add: the note is in no score";
        return;
    }
    // The item changes hands only when the note takes it: a refused item stays the
    // script's, which frees it with its object.
    wrapped->setOwnership(Ownership::SCORE_OWNED);
    if (!addInternal(n, e)) {
        wrapped->setOwnership(Ownership::PLUGIN_OWNED);
        LOGW() << "Note::add: a note takes no " << e->typeName() << "; the element is not added";
    }
}

// Children of types not on the allowed list are left in place, with only a debug log.
void Note::remove(EngravingItem* wrapped)
{
    tes::engraving::Note* n = note();
    EngItem* e = wrapped ? wrapped->item() : nullptr;
    if (!n) {
        return;
    }
    if (!e) {
        LOGW() << "PluginAPI::Note::remove: Unable to retrieve element. " << (wrapped ? wrapped->name() : QString()).toStdString();
        return;
    }
    if (e->explicitParent() != n) {
        LOGW() << "PluginAPI::Note::remove: The element is not a child of this note. Use removeElement() instead.";
        return;
    }
    if (isChildAllowed(e->type())) {
        n->score()->deleteItem(e);
    } else {
        LOGD() << "Note::remove() not impl. " << e->typeName();
    }
}

// The new event belongs to no note until it is added to one.
PlayEvent* Note::createPlayEvent()
{
    return toScript(new PlayEvent());
}

// With no note, returns an empty list; otherwise returns a list over this note's play events.
QQmlListProperty<PlayEvent> Note::playEvents()
{
    tes::engraving::Note* n = note();
    if (!n) {
        return QQmlListProperty<PlayEvent>();
    }
    return QmlPlayEventsListAccess::list(this);
}

// ---------------------------------------------------------------------------------------
// Segments, measures, systems and pages

tes::engraving::Segment* Segment::segment() const
{
    // Unchecked downcast, like every itemAs use; valid because wrap() builds Segment wrappers only
    // for SEGMENT items.
    return itemAs<tes::engraving::Segment>(this);
}

QQmlListProperty<EngravingItem> Segment::annotations()
{
    const tes::engraving::Segment* s = segment();
    return listOf<EngravingItem>(this, s ? &s->annotations() : nullptr);
}

// Script names map to model calls as nextInMeasure to next() and next to next1(); the prev pair
// maps the same way.
Segment* Segment::nextInMeasure() const
{
    const tes::engraving::Segment* s = segment();
    return s ? wrap<Segment, EngItem>(s->next(), Ownership::SCORE_OWNED) : nullptr;
}

Segment* Segment::next() const
{
    const tes::engraving::Segment* s = segment();
    return s ? wrap<Segment, EngItem>(s->next1(), Ownership::SCORE_OWNED) : nullptr;
}

Segment* Segment::prevInMeasure() const
{
    const tes::engraving::Segment* s = segment();
    return s ? wrap<Segment, EngItem>(s->prev(), Ownership::SCORE_OWNED) : nullptr;
}

Segment* Segment::prev() const
{
    const tes::engraving::Segment* s = segment();
    return s ? wrap<Segment, EngItem>(s->prev1(), Ownership::SCORE_OWNED) : nullptr;
}

int Segment::segmentType() const
{
    const tes::engraving::Segment* s = segment();
    return s ? static_cast<int>(s->segmentType()) : 0;
}

// tick() gives the raw tick count as an int, while fraction() gives the same position as a
// Fraction.
int Segment::tick() const
{
    const tes::engraving::Segment* s = segment();
    return s ? s->tick().ticks() : 0;
}

Fraction* Segment::fraction() const
{
    const tes::engraving::Segment* s = segment();
    return s ? wrapFraction(s->tick()) : nullptr;
}

// The track is passed to the model's element() after conversion through long long.
EngravingItem* Segment::elementAt(int track) const
{
    const tes::engraving::Segment* s = segment();
    return s ? wrap(s->element(static_cast<track_idx_t>(static_cast<long long>(track))), Ownership::SCORE_OWNED) : nullptr;
}

tes::engraving::MeasureBase* MeasureBase::measureBase() const
{
    return itemAs<tes::engraving::MeasureBase>(this);
}

// Returns 0 with no item.
int MeasureBase::no() const
{
    const tes::engraving::MeasureBase* m = measureBase();
    return m ? m->no() : 0;
}

Fraction* MeasureBase::tick() const
{
    const tes::engraving::MeasureBase* m = measureBase();
    return m ? wrapFraction(m->tick()) : nullptr;
}

Fraction* MeasureBase::ticks() const
{
    const tes::engraving::MeasureBase* m = measureBase();
    return m ? wrapFraction(m->ticks()) : nullptr;
}

QQmlListProperty<EngravingItem> MeasureBase::elements()
{
    const tes::engraving::MeasureBase* m = measureBase();
    return listOf<EngravingItem>(this, m ? static_cast<const std::vector<EngItem*>*>(&m->el()) : nullptr);
}

// Expands to getters that read one model link and wrap the result as score-owned. The
// Measure-typed ones return Measure wrappers, the MeasureBase-typed ones return the broader
// wrapper; the MM variants call the model's MM links.
#define TES_MEASURE_LINK(Class, WrapperClass, name, call) \
    WrapperClass* Class::name() const \
    { \
        const tes::engraving::MeasureBase* m = measureBase(); \
        return m ? wrap<WrapperClass, EngItem>(m->call(), Ownership::SCORE_OWNED) : nullptr; \
    }

TES_MEASURE_LINK(MeasureBase, Measure, nextMeasure, nextMeasure)
TES_MEASURE_LINK(MeasureBase, Measure, nextMeasureMM, nextMeasureMM)
TES_MEASURE_LINK(MeasureBase, Measure, prevMeasure, prevMeasure)
TES_MEASURE_LINK(MeasureBase, Measure, prevMeasureMM, prevMeasureMM)
TES_MEASURE_LINK(MeasureBase, MeasureBase, next, next)
TES_MEASURE_LINK(MeasureBase, MeasureBase, nextMM, nextMM)
TES_MEASURE_LINK(MeasureBase, MeasureBase, prev, prev)
TES_MEASURE_LINK(MeasureBase, MeasureBase, prevMM, prevMM)
#undef TES_MEASURE_LINK

void MeasureBase::addInternal(tes::engraving::MeasureBase* mb, EngItem* item)
{
    // Unlike the chord and note versions, no track is set; the item keeps whatever track it had.
    item->setScore(mb->score());
    item->setParent(mb);
    mb->score()->undoAddElement(item, true, false, nullptr);
}

void MeasureBase::add(EngravingItem* wrapped)
{
    tes::engraving::MeasureBase* mb = measureBase();
    EngItem* e = wrapped ? wrapped->item() : nullptr;
    if (!mb || !e) {
        return;
    }
    if (wrapped->ownership() == Ownership::SCORE_OWNED) {
        LOGW() << "MeasureBase::add: Cannot add this element. The element is already part of the score.";
        return;
    }
    if (!mb->score()) {
        LOGW() << "MeasureBase::add: the measure is in no score";
        return;
    }
    // Items that belong to a segment, a chord or a note have no place in a measure's own
    // list: they stay the script's and are freed with its object.
    switch (e->type()) {
    case ElementType::NOTE:
    case ElementType::CHORD:
    case ElementType::REST:
    case ElementType::MMREST:
    case ElementType::MEASURE_REPEAT:
    case ElementType::SEGMENT:
    case ElementType::MEASURE:
        LOGW() << "MeasureBase::add: a measure takes no " << e->typeName() << "; the element is not added";
        return;
    default:
        break;
    }
    // Reached only for accepted types, so a refused item never changes hands.
    wrapped->setOwnership(Ownership::SCORE_OWNED);
    addInternal(mb, e);
}

void MeasureBase::remove(EngravingItem* wrapped)
{
    tes::engraving::MeasureBase* mb = measureBase();
    EngItem* e = wrapped ? wrapped->item() : nullptr;
    if (!mb) {
        return;
    }
    if (!e) {
        LOGW() << "PluginAPI::MeasureBase::remove: Unable to retrieve element. " << (wrapped ? wrapped->name() : QString()).toStdString();
        return;
    }
    if (e->explicitParent() != mb) {
        LOGW() << "PluginAPI::MeasureBase::remove: The element is not a child of this measure base. "
                  "Use removeElement() instead.";
        return;
    }
    // Any direct child, by explicit parent, is deleted, with no type filter.
    mb->score()->deleteItem(e);
}

tes::engraving::Measure* Measure::measure() const
{
    return itemAs<tes::engraving::Measure>(this);
}

Segment* Measure::firstSegment() const
{
    const tes::engraving::Measure* m = measure();
    // firstSegment takes the first enabled segment, while lastSegment takes the last segment in
    // the list whether enabled or not.
    return m ? wrap<Segment, EngItem>(m->firstEnabled(), Ownership::SCORE_OWNED) : nullptr;
}

Segment* Measure::lastSegment() const
{
    const tes::engraving::Measure* m = measure();
    return m ? wrap<Segment, EngItem>(m->segments().last(), Ownership::SCORE_OWNED) : nullptr;
}

bool Measure::showsMeasureNumberInAutoMode() const
{
    const tes::engraving::Measure* m = measure();
    return m && m->showMeasureNumberInAutoMode();
}

Measure* Measure::mmRest() const
{
    const tes::engraving::Measure* m = measure();
    return m ? wrap<Measure, EngItem>(m->mmRest(), Ownership::SCORE_OWNED) : nullptr;
}

bool Measure::isMMRestStart() const
{
    const tes::engraving::Measure* m = measure();
    // A measure counts as a start when its multimeasure rest count is positive.
    return m && m->mmRestCount() > 0;
}

namespace {
// The segment list is linked: a list position is found by walking from its first segment.
qsizetype segmentCount(QQmlListProperty<Segment>* l)
{
    // The count is the list's size; the list's data pointer is the model measure set in
    // segments().
    return static_cast<qsizetype>(static_cast<const tes::engraving::Measure*>(l->data)->segments().size());
}

Segment* segmentAt(QQmlListProperty<Segment>* l, qsizetype i)
{
    const auto* m = static_cast<const tes::engraving::Measure*>(l->data);
    if (i < 0) {
        return nullptr;
    }
    tes::engraving::Segment* s = m->segments().first();
    for (qsizetype k = 0; s && k < i; ++k) {
        s = s->next();
    }
    // Walking stops when the list ends, so an index past the end passes a null segment to wrap.
    return wrap<Segment, EngItem>(s, Ownership::SCORE_OWNED);
}

//! The staff index as the model takes it, or none for one outside the score's staves.
bool staffInScore(const EngItem* e, int staffIdx)
{
    // Rejects negative indices, items with no score and indices at or above the score's staff
    // count.
    return staffIdx >= 0 && e->score() && static_cast<size_t>(staffIdx) < e->score()->nstaves();
}
}

QQmlListProperty<Segment> Measure::segments()
{
    tes::engraving::Measure* m = measure();
    if (!m) {
        return QQmlListProperty<Segment>();
    }
    // The list reads the model measure through its data pointer, so counts and items follow later
    // changes to the measure.
    return QQmlListProperty<Segment>(this, m, &segmentCount, &segmentAt);
}

EngravingItem* Measure::vspacerUp(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    // Only negative indices are rejected here; an index past the staff count is passed to the
    // model as is.
    return m && staffIdx >= 0 ? wrap(m->vspacerUp(static_cast<staff_idx_t>(staffIdx)), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Measure::vspacerDown(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    return m && staffIdx >= 0 ? wrap(m->vspacerDown(static_cast<staff_idx_t>(staffIdx)), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Measure::measureNumber(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    // The per-staff lookup guards this and the next two getters: a missing staff gives null or
    // false before the staff's data is read.
    if (!m || !m->mstaff(static_cast<staff_idx_t>(static_cast<long long>(staffIdx)))) {
        return nullptr;
    }
    return wrap(m->noText(static_cast<staff_idx_t>(staffIdx)), Ownership::SCORE_OWNED);
}

EngravingItem* Measure::mmRangeText(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    if (!m || !m->mstaff(static_cast<staff_idx_t>(static_cast<long long>(staffIdx)))) {
        return nullptr;
    }
    return wrap(m->mmRangeText(static_cast<staff_idx_t>(staffIdx)), Ownership::SCORE_OWNED);
}

bool Measure::corrupted(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    if (!m || !m->mstaff(static_cast<staff_idx_t>(static_cast<long long>(staffIdx)))) {
        return false;
    }
    return m->corrupted(static_cast<staff_idx_t>(staffIdx));
}

bool Measure::visible(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    // visible and stemless use the score's staff count as their guard, unlike the mstaff lookup
    // used above.
    return m && staffInScore(m, staffIdx) && m->visible(static_cast<staff_idx_t>(staffIdx));
}

bool Measure::stemless(int staffIdx) const
{
    const tes::engraving::Measure* m = measure();
    return m && staffInScore(m, staffIdx) && m->stemless(static_cast<staff_idx_t>(staffIdx));
}

tes::engraving::System* System::system() const
{
    return itemAs<tes::engraving::System>(this);
}

QQmlListProperty<MeasureBase> System::measures()
{
    const tes::engraving::System* s = system();
    return listOf<MeasureBase>(this, s ? &s->measures() : nullptr);
}

Measure* System::firstMeasure() const
{
    const tes::engraving::System* s = system();
    return s ? wrap<Measure, EngItem>(s->firstMeasure(), Ownership::SCORE_OWNED) : nullptr;
}

Measure* System::lastMeasure() const
{
    const tes::engraving::System* s = system();
    return s ? wrap<Measure, EngItem>(s->lastMeasure(), Ownership::SCORE_OWNED) : nullptr;
}

MeasureBase* System::first() const
{
    const tes::engraving::System* s = system();
    return s ? wrap<MeasureBase, EngItem>(s->first(), Ownership::SCORE_OWNED) : nullptr;
}

MeasureBase* System::last() const
{
    const tes::engraving::System* s = system();
    return s ? wrap<MeasureBase, EngItem>(s->last(), Ownership::SCORE_OWNED) : nullptr;
}

bool System::isLocked() const
{
    const tes::engraving::System* s = system();
    // A system without measures has no place a lock could start.
    return s && !s->measures().empty() && s->isLocked();
}

// A system without measures is refused with a warning, and an unchanged state does nothing.
// Unlocking removes the existing lock undoably. Locking adds a new lock spanning the system's
// first to last measure base.
void System::setIsLocked(bool locked)
{
    tes::engraving::System* s = system();
    if (!s || s->measures().empty()) {
        LOGW() << "System::setIsLocked: the system has no measures";
        return;
    }
    if (s->isLocked() == locked) {
        return;
    }
    const SystemLock* lock = s->systemLock();
    if (lock && !locked) {
        EditSystemLocks::undoRemoveSystemLock(s->score(), lock);
    } else if (!lock && locked) {
        EditSystemLocks::undoAddSystemLock(s->score(), new SystemLock(s->first(), s->last()));
    }
}

bool System::pageBreak() const
{
    const tes::engraving::System* s = system();
    // Same guard as isLocked: an empty system reports no page break.
    return s && !s->measures().empty() && s->pageBreak();
}

EngravingItem* System::systemDividerLeft() const
{
    const tes::engraving::System* s = system();
    return s ? wrap<EngravingItem, EngItem>(s->systemDividerLeft(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* System::systemDividerRight() const
{
    const tes::engraving::System* s = system();
    return s ? wrap<EngravingItem, EngItem>(s->systemDividerRight(), Ownership::SCORE_OWNED) : nullptr;
}

QRectF System::bbox(int staffIdx) const
{
    const tes::engraving::System* s = system();
    // The staff is looked up through the system's staff list; no entry gives an empty rectangle.
    const SysStaff* ss = s ? s->staff(static_cast<size_t>(static_cast<long long>(staffIdx))) : nullptr;
    if (!ss) {
        return QRectF();
    }
    const double sp = s->spatium();
    const orva::RectF& r = ss->bbox();
    // Sizes are divided by the system's spatium, for example a staff box 60 high at sp 15 gives 4.
    return QRectF(r.x() / sp, r.y() / sp, r.width() / sp, r.height() / sp);
}

double System::yOffset(int staffIdx) const
{
    const tes::engraving::System* s = system();
    const SysStaff* ss = s ? s->staff(static_cast<size_t>(static_cast<long long>(staffIdx))) : nullptr;
    // Returns 0 when the staff is not found.
    return ss ? ss->yOffset() / s->spatium() : 0.0;
}

bool System::show(int staffIdx) const
{
    const tes::engraving::System* s = system();
    const SysStaff* ss = s ? s->staff(static_cast<size_t>(static_cast<long long>(staffIdx))) : nullptr;
    return ss && ss->show();
}

// Requires a system in a score, a staff index in [0, nstaves) and a value from 0 to 2. Bad input
// logs a warning and changes nothing. The value is applied as an override for this system only.
void System::setHideStaffIfEmpty(int staffIdx, int hide)
{
    tes::engraving::System* s = system();
    if (!s || !s->score()) {
        return;
    }
    if (staffIdx < 0 || static_cast<size_t>(staffIdx) >= s->score()->nstaves()) {
        LOGW() << "System::setHideStaffIfEmpty: invalid staff index: " << staffIdx;
        return;
    }
    if (hide < 0 || hide > 2) {
        LOGW() << "System::setHideStaffIfEmpty: invalid value: " << hide;
        return;
    }
    s->score()->cmdSetHideStaffIfEmptyOverride(static_cast<staff_idx_t>(staffIdx), s, static_cast<AutoOnOff>(hide));
}

tes::engraving::Page* Page::page() const
{
    return itemAs<tes::engraving::Page>(this);
}

int Page::pageNumber() const
{
    const tes::engraving::Page* p = page();
    // Returns the model's page number, or 0 with no page.
    return p ? p->no() : 0;
}

QQmlListProperty<System> Page::systems()
{
    const tes::engraving::Page* p = page();
    return listOf<System>(this, p ? &p->systems() : nullptr);
}
}
