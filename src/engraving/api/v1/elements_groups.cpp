// Script objects of what gathers around notes and chords: tuplets, beams, ornaments, ties
// and lyrics.

#include <cmath>

#include "global/log.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/score.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"

#include "elements.h"

namespace tes::engraving::apiv1 {
namespace {
//! Whether a script's int lies in [0, last]; warns in the caller's name when not.
bool groupValueInRange(const char* what, int v, int last)
{
    // The range is inclusive at both ends: with last = 3, the values 0 to 3 pass, while -1 and 4
    // are logged and refused.
    if (v < 0 || v > last) {
        LOGW() << what << ": invalid value: " << v;
        return false;
    }
    return true;
}

//! A laid-out point in spatium units; a coordinate that is not finite (a spatium of 0
//! included) reads 0.
QPointF groupPointInSpatium(const orva::PointF& p, double sp)
{
    // Each coordinate is divided by the spatium. For example, x = 15 with sp = 5 gives 3. With sp
    // = 0, a nonzero x gives an infinity and x = 0 gives NaN, and the next line turns both into 0.
    const double x = p.x() / sp;
    const double y = p.y() / sp;
    return QPointF(std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0);
}

// Lists that find their container again through the wrapper on every use: an object the
// score has deleted since the list was read gives an empty list, never a stale container.
qsizetype tupletElementCount(QQmlListProperty<EngravingItem>* l)
{
    // The cast relies on l->object being the Tuplet wrapper that Tuplet::elements passed as this.
    // When that wrapper no longer has an item, the list counts 0.
    const tes::engraving::Tuplet* t = static_cast<Tuplet*>(l->object)->tupletItem();
    return t ? static_cast<qsizetype>(t->elements().size()) : 0;
}

EngravingItem* tupletElementAt(QQmlListProperty<EngravingItem>* l, qsizetype i)
{
    const tes::engraving::Tuplet* t = static_cast<Tuplet*>(l->object)->tupletItem();
    // The index is checked against the size read at this moment. An index taken from an earlier,
    // larger count gives null rather than reading past the end.
    if (!t || i < 0 || static_cast<size_t>(i) >= t->elements().size()) {
        return nullptr;
    }
    // Each access wraps whatever element sits at that position now, tagged SCORE_OWNED.
    return wrap(t->elements()[static_cast<size_t>(i)], Ownership::SCORE_OWNED);
}

qsizetype beamElementCount(QQmlListProperty<ChordRest>* l)
{
    const tes::engraving::Beam* b = static_cast<Beam*>(l->object)->beamItem();
    // A beam that is gone counts 0, just as a gone tuplet does.
    return b ? static_cast<qsizetype>(b->elements().size()) : 0;
}

ChordRest* beamElementAt(QQmlListProperty<ChordRest>* l, qsizetype i)
{
    const tes::engraving::Beam* b = static_cast<Beam*>(l->object)->beamItem();
    if (!b || i < 0 || static_cast<size_t>(i) >= b->elements().size()) {
        return nullptr;
    }
    // The element is wrapped as a ChordRest, with the explicit template arguments naming the
    // generic engraving type it starts from.
    return wrap<ChordRest, tes::engraving::EngravingItem>(b->elements()[static_cast<size_t>(i)], Ownership::SCORE_OWNED);
}
}

// ---------------------------------------------------------------------------------------
// Tuplet

tes::engraving::Tuplet* Tuplet::tupletItem() const
{
    // The cast is unchecked and assumes the wrapped item is a tuplet. A null item yields null,
    // which every getter below tests before use.
    return static_cast<tes::engraving::Tuplet*>(item());
}

void Tuplet::setNumberType(int v)
{
    // The enum's integer for NO_TEXT is the last accepted value. Any int from 0 up to it is
    // stored, and anything else is logged and leaves the property unchanged.
    if (groupValueInRange("PluginAPI::Tuplet::setNumberType", v, static_cast<int>(TupletNumberType::NO_TEXT))) {
        set(Pid::NUMBER_TYPE, v);
    }
}

void Tuplet::setBracketType(int v)
{
    // Works the same way as setNumberType, with SHOW_NO_BRACKET as the upper bound.
    if (groupValueInRange("PluginAPI::Tuplet::setBracketType", v, static_cast<int>(TupletBracketType::SHOW_NO_BRACKET))) {
        set(Pid::BRACKET_TYPE, v);
    }
}

bool Tuplet::hasBracket() const
{
    const tes::engraving::Tuplet* t = tupletItem();
    // Like every getter below, this gives a neutral result (false, 0, null or an empty point) when
    // the wrapper has no item.
    return t && t->hasBracket();
}

QPointF Tuplet::defaultP1() const
{
    const tes::engraving::Tuplet* t = tupletItem();
    // The laid-out start point is returned in spatium units. For example, a point at (20, -10)
    // with a spatium of 5 reads (4, -2).
    return t ? groupPointInSpatium(t->p1(), t->spatium()) : QPointF();
}

QPointF Tuplet::defaultP2() const
{
    const tes::engraving::Tuplet* t = tupletItem();
    return t ? groupPointInSpatium(t->p2(), t->spatium()) : QPointF();
}

QQmlListProperty<EngravingItem> Tuplet::elements()
{
    // No append or clear function is given, so scripts can read this list but not change it. Both
    // the count and element lookup run afresh on every use.
    return QQmlListProperty<EngravingItem>(this, nullptr, &tupletElementCount, &tupletElementAt);
}

// ---------------------------------------------------------------------------------------
// Beam

tes::engraving::Beam* Beam::beamItem() const
{
    return static_cast<tes::engraving::Beam*>(item());
}

void Beam::setGrowLeft(double v)
{
    // NaN and both infinities are stopped here. Any finite value, negative ones included, goes to
    // the property unchanged.
    if (!std::isfinite(v)) {
        LOGW() << "PluginAPI::Beam::setGrowLeft: invalid value: " << v;
        return;
    }
    set(Pid::GROW_LEFT, v);
}

void Beam::setGrowRight(double v)
{
    if (!std::isfinite(v)) {
        LOGW() << "PluginAPI::Beam::setGrowRight: invalid value: " << v;
        return;
    }
    set(Pid::GROW_RIGHT, v);
}

bool Beam::isCrossStaff() const
{
    const tes::engraving::Beam* b = beamItem();
    return b && b->cross();
}

bool Beam::isFullCrossStaff() const
{
    const tes::engraving::Beam* b = beamItem();
    return b && b->fullCross();
}

int Beam::defaultCrossStaffIdx() const
{
    const tes::engraving::Beam* b = beamItem();
    // Without a beam this reads 0, which a beam itself may also report, so the two cases look the
    // same to a script.
    return b ? b->defaultCrossStaffIdx() : 0;
}

int Beam::minCRMove() const
{
    const tes::engraving::Beam* b = beamItem();
    // minCRMove and maxCRMove both fall back to 0 when there is no beam.
    return b ? b->minCRMove() : 0;
}

int Beam::maxCRMove() const
{
    const tes::engraving::Beam* b = beamItem();
    return b ? b->maxCRMove() : 0;
}

QQmlListProperty<ChordRest> Beam::elements()
{
    return QQmlListProperty<ChordRest>(this, nullptr, &beamElementCount, &beamElementAt);
}

// ---------------------------------------------------------------------------------------
// Ornament

tes::engraving::Ornament* Ornament::ornamentItem() const
{
    return static_cast<tes::engraving::Ornament*>(item());
}

bool Ornament::hasIntervalAbove() const
{
    const tes::engraving::Ornament* o = ornamentItem();
    return o && o->hasIntervalAbove();
}

bool Ornament::hasIntervalBelow() const
{
    const tes::engraving::Ornament* o = ornamentItem();
    return o && o->hasIntervalBelow();
}

bool Ornament::showCueNote() const
{
    const tes::engraving::Ornament* o = ornamentItem();
    return o && o->showCueNote();
}

EngravingItem* Ornament::accidentalAbove() const
{
    const tes::engraving::Ornament* o = ornamentItem();
    // The accidental is looked up on every read and wrapped as a generic element, not kept on the
    // wrapper.
    return o ? wrap<EngravingItem, tes::engraving::EngravingItem>(o->accidentalAbove(), Ownership::SCORE_OWNED) : nullptr;
}

EngravingItem* Ornament::accidentalBelow() const
{
    const tes::engraving::Ornament* o = ornamentItem();
    return o ? wrap<EngravingItem, tes::engraving::EngravingItem>(o->accidentalBelow(), Ownership::SCORE_OWNED) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Tie

tes::engraving::Tie* Tie::tieItem() const
{
    return static_cast<tes::engraving::Tie*>(item());
}

Note* Tie::startNote() const
{
    const tes::engraving::Tie* t = tieItem();
    // Both tie ends are wrapped as notes on each read, so they follow the tie's current notes.
    return t ? wrap<Note, tes::engraving::EngravingItem>(t->startNote(), Ownership::SCORE_OWNED) : nullptr;
}

Note* Tie::endNote() const
{
    const tes::engraving::Tie* t = tieItem();
    return t ? wrap<Note, tes::engraving::EngravingItem>(t->endNote(), Ownership::SCORE_OWNED) : nullptr;
}

bool Tie::isInside() const
{
    const tes::engraving::Tie* t = tieItem();
    return t && t->isInside();
}

// ---------------------------------------------------------------------------------------
// Lyrics

tes::engraving::Lyrics* Lyrics::lyricsItem() const
{
    return static_cast<tes::engraving::Lyrics*>(item());
}

QString Lyrics::plainText() const
{
    const tes::engraving::Lyrics* l = lyricsItem();
    // The plain text is converted to a QString, and an empty QString is returned when there is no
    // item.
    return l ? l->plainText().toQString() : QString();
}

bool Lyrics::isMelisma() const
{
    const tes::engraving::Lyrics* l = lyricsItem();
    return l && l->isMelisma();
}

EngravingItem* Lyrics::separator() const
{
    const tes::engraving::Lyrics* l = lyricsItem();
    return l ? wrap(l->separator(), Ownership::SCORE_OWNED) : nullptr;
}

void Lyrics::setSyllabic(int v)
{
    // The enum's integer for MIDDLE is the last syllabic value accepted.
    if (groupValueInRange("PluginAPI::Lyrics::setSyllabic", v, static_cast<int>(LyricsSyllabic::MIDDLE))) {
        set(Pid::SYLLABIC, v);
    }
}

void Lyrics::setLyricTicks(const QVariant& v)
{
    const tes::engraving::Lyrics* l = lyricsItem();
    // This is null when the variant does not hold a Fraction script object, and the call below
    // then hands the raw variant to set.
    const Fraction* f = v.value<Fraction*>();
    if (!l || !f) {
        // Nothing to change, or not a fraction: the base refuses that with its warning.
        set(Pid::TICKS_F, v);
        return;
    }
    const tes::engraving::Fraction len = f->fraction();
    // A zero denominator or a negative length is refused, while a length of 0/1 passes.
    bool ok = len.denominator() != 0 && len >= tes::engraving::Fraction(0, 1);
    // The melisma's end is looked up in the score: it must lie inside it.
    const tes::engraving::Score* sc = l->score();
    const tes::engraving::ChordRest* cr = l->chordRest();
    // The end check runs only when the score, the chord or rest and a first measure all exist.
    // Otherwise a length that passed the check above is stored as it is.
    if (ok && sc && cr && sc->firstMeasure()) {
        // For example, a chord at tick 3/4 with a length of 1/2 ends at 5/4. In a score whose end
        // tick is 1, that value is refused.
        ok = cr->tick() + len <= sc->endTick();
    }
    if (!ok) {
        // The refused fraction is logged in its string form, and the property keeps its old value.
        LOGW() << "PluginAPI::Lyrics::setLyricTicks: invalid value: " << f->str().toStdString();
        return;
    }
    set(Pid::TICKS_F, v);
}
}
