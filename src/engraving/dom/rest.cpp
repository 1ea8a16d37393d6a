/*
 * Implements a rest: a chord-rest with no notes that sits in a segment and owns its augmentation
 * dots and an optional dead-slapped mark. The copy constructors, add and remove keep those
 * children parented to the rest and on its track, while checkDots keeps the number of dots equal
 * to dots(), going through the score's undo stack when there is a score. The glyph is chosen from
 * the duration and the staff line, and setOffset swaps it for the ledger-line form when the rest
 * is moved by hand. Drops, dragging, properties and screen-reader texts are handled here, and
 * anything this class does not handle falls through to ChordRest.
 */
#include "rest.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "engraving/iengravingconfiguration.h"

#include "deadslapped.h"
#include "editdata.h"
#include "factory.h"
#include "chord.h"
#include "image.h"
#include "input.h"
#include "measure.h"
#include "measurerepeat.h"
#include "note.h"
#include "noteentry.h"
#include "notedot.h"
#include "parenthesis.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stafftype.h"
#include "symbol.h"
#include "engraving/editing/link.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

// restQuarter is the glyph a rest has until layout chooses one; getSymbol falls back to the same
// glyph for an unknown duration.
Rest::LayoutData::LayoutData()
    : sym(SymId::restQuarter)
{
}

Rest::Rest(Segment* parent)
    : Rest(ElementType::REST, parent)
{
}

// Every rest starts with beam mode NONE, whichever constructor is used.
Rest::Rest(const ElementType& type, Segment* parent)
    : ChordRest(type, parent)
{
    setBeamMode(BeamMode::NONE);
}

Rest::Rest(Segment* parent, const TDuration& d)
    : Rest(ElementType::REST, parent)
{
    setDurationType(d);
    // Ticks are set only when the duration gives a fraction with a nonzero denominator; otherwise
    // the rest keeps the ticks it inherits from ChordRest.
    const Fraction f = d.fraction();
    if (f.denominator() != 0) {
        setTicks(f);
    }
}

// Dots and the dead-slapped mark are copied fresh and attached through add, so the copies belong
// to this rest and take its track. For a linked copy, each link to the original is recorded
// through the score's undo stack, so undoing removes it.
Rest::Rest(const Rest& other, bool link)
    : ChordRest(other, link), m_dotline(other.m_dotline), m_gap(other.m_gap)
{
    for (const NoteDot* d : other.m_dots) {
        add(Factory::copyNoteDot(*d));
    }
    if (other.m_deadSlapped) {
        DeadSlapped* ds = Factory::copyDeadSlapped(*other.m_deadSlapped);
        add(ds);
        if (link && score()) {
            score()->undo(new Link(ds, other.m_deadSlapped));
        }
    }
    if (link) {
        if (score()) {
            score()->undo(new Link(this, const_cast<Rest*>(&other)));
        }
        setAutoplace(true);
    }
}

// The rest owns its dots and its mark, so both are freed here.
Rest::~Rest()
{
    for (NoteDot* d : m_dots) {
        delete d;
    }
    m_dots.clear();
    // The mark belongs to the rest while it is attached; nobody else deletes it.
    delete m_deadSlapped;
    m_deadSlapped = nullptr;
}

Rest* Rest::clone() const
{
    return new Rest(*this, false);
}

EngravingItem* Rest::linkedClone()
{
    return new Rest(*this, true);
}

// The measure is the parent of the rest's segment; it is null when the rest is not in a segment or
// the segment is not in a measure.
Measure* Rest::measure() const
{
    const Segment* s = segment();
    EngravingObject* p = s ? s->explicitParent() : nullptr;
    return (p && p->isMeasure()) ? static_cast<Measure*>(p) : nullptr;
}

Segment* Rest::segment() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isSegment()) ? static_cast<Segment*>(p) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Children

void Rest::add(EngravingItem* e)
{
    if (!e) {
        return;
    }
    // Dots and the dead-slapped mark are taken into this rest's own fields, parented to it and
    // moved onto its track; every other type goes to ChordRest::add.
    switch (e->type()) {
    case ElementType::DEAD_SLAPPED:
        if (e->explicitParent() != this) {
            e->setParent(this);
        }
        e->setTrack(track());
        m_deadSlapped = static_cast<DeadSlapped*>(e);
        e->added();
        break;
    case ElementType::NOTEDOT:
        if (e->explicitParent() != this) {
            e->setParent(this);
        }
        e->setTrack(track());
        m_dots.push_back(static_cast<NoteDot*>(e));
        e->added();
        break;
    default:
        ChordRest::add(e);
        break;
    }
}

// Nothing is deleted here: the caller keeps e. removed() is called only for the cases handled in
// this method, because the default branch returns after ChordRest::remove.
void Rest::remove(EngravingItem* e)
{
    if (!e) {
        return;
    }
    switch (e->type()) {
    case ElementType::DEAD_SLAPPED:
        // The mark lives in its own field, not among the attached items.
        if (m_deadSlapped != e) {
            LOGD("Rest::remove(): cannot find %s", e->typeName());
            return;
        }
        m_deadSlapped = nullptr;
        break;
    case ElementType::SYMBOL:
    case ElementType::IMAGE:
        if (!el().remove(e)) {
            LOGD("Rest::remove(): cannot find %s", e->typeName());
            return;
        }
        break;
    case ElementType::NOTEDOT:
        // Dots are interchangeable: the last one goes; an empty list has none to give.
        if (m_dots.empty()) {
            return;
        }
        m_dots.pop_back();
        break;
    default:
        ChordRest::remove(e);
        return;
    }
    e->removed();
}

// Children follow the rest onto the new track, so they are drawn and looked up with it.
void Rest::setTrack(track_idx_t val)
{
    ChordRest::setTrack(val);
    for (NoteDot* d : m_dots) {
        d->setTrack(val);
    }
    if (m_deadSlapped) {
        m_deadSlapped->setTrack(val);
    }
}

void Rest::localSpatiumChanged(double oldValue, double newValue)
{
    ChordRest::localSpatiumChanged(oldValue, newValue);
    for (NoteDot* d : m_dots) {
        d->localSpatiumChanged(oldValue, newValue);
    }
}

// Visit order: ChordRest's items, attached symbols and images, dots, the rest itself (unless it is
// a hidden gap), then the parentheses.
void Rest::scanElements(std::function<void(EngravingItem*)> func)
{
    ChordRest::scanElements(func);
    for (EngravingItem* e : el()) {
        e->scanElements(func);
    }
    for (NoteDot* d : m_dots) {
        d->scanElements(func);
    }
    // Gap rests are silence without a drawing, unless the diagnostics show them.
    if (!m_gap || debugDrawGap()) {
        func(this);
    }
    if (leftParen()) {
        leftParen()->scanElements(func);
    }
    if (rightParen()) {
        rightParen()->scanElements(func);
    }
}

// ---------------------------------------------------------------------------------------------
// Dots

void Rest::checkDots()
{
    // Each step goes through the undo stack when there is a score. For example, if dots() is 2 and
    // there are no dots, two are created; if dots() then drops to 1, the last one is removed. The
    // size checks stop a loop when an add or remove does not change the list.
    const size_t wanted = size_t(dots());
    while (m_dots.size() < wanted) {
        NoteDot* d = Factory::createNoteDot(this);
        d->setParent(this);
        d->setTrack(track());
        d->setVisible(visible());
        const size_t before = m_dots.size();
        if (score()) {
            score()->undoAddElement(d);
        } else {
            add(d);
        }
        if (m_dots.size() == before) {
            break;   // the add did not reach this rest; do not loop
        }
    }
    // Without a score, the removed dot has no undo stack to own it, so it is deleted here.
    while (m_dots.size() > wanted) {
        NoteDot* d = m_dots.back();
        const size_t before = m_dots.size();
        if (score()) {
            score()->undoRemoveElement(d);
        } else {
            remove(d);
            delete d;
        }
        if (m_dots.size() == before) {
            break;
        }
    }
}

// The dots are brought in line with dots() first, so n is checked against the current count; past
// the end the result is null.
NoteDot* Rest::dot(size_t n)
{
    checkDots();
    return n < m_dots.size() ? m_dots[n] : nullptr;
}

// The dot line depends only on the duration: 1 for whole and measure rests, -3 for 32nds and
// 64ths, -5 for 128ths and shorter, and -1 for every other duration.
int Rest::getDotline(DurationType t)
{
    switch (t) {
    case DurationType::V_WHOLE:
    case DurationType::V_MEASURE:
        return 1;
    case DurationType::V_32ND:
    case DurationType::V_64TH:
        return -3;
    case DurationType::V_128TH:
    case DurationType::V_256TH:
    case DurationType::V_512TH:
    case DurationType::V_1024TH:
        return -5;
    default:
        return -1;
    }
}

void Rest::undoChangeDotsVisible(bool v)
{
    for (NoteDot* d : m_dots) {
        d->undoChangeProperty(Pid::VISIBLE, v);
    }
}

// ---------------------------------------------------------------------------------------------
// Symbol and geometry

SymId Rest::getSymbol(DurationType type, int line, int lines) const
{
    // outside is true off the staff lines [0, lines). Only breve, whole, half and measure rests
    // have a ledger-line glyph. For example, a whole rest on line -1 of a five-line staff gets
    // restWholeLegerLine.
    const bool outside = line < 0 || line >= lines;
    switch (type) {
    case DurationType::V_LONG: return SymId::restLonga;
    case DurationType::V_BREVE: return outside ? SymId::restDoubleWholeLegerLine : SymId::restDoubleWhole;
    case DurationType::V_WHOLE: return outside ? SymId::restWholeLegerLine : SymId::restWhole;
    case DurationType::V_HALF: return outside ? SymId::restHalfLegerLine : SymId::restHalf;
    case DurationType::V_QUARTER: return SymId::restQuarter;
    case DurationType::V_EIGHTH: return SymId::rest8th;
    case DurationType::V_16TH: return SymId::rest16th;
    case DurationType::V_32ND: return SymId::rest32nd;
    case DurationType::V_64TH: return SymId::rest64th;
    case DurationType::V_128TH: return SymId::rest128th;
    case DurationType::V_256TH: return SymId::rest256th;
    case DurationType::V_512TH: return SymId::rest512th;
    case DurationType::V_1024TH: return SymId::rest1024th;
    case DurationType::V_MEASURE:
        // A measure rest takes the double-whole glyph when its ticks are at least two whole notes.
        // A 4/2 measure gives ticks 2/1, and 2 >= 2*1 picks restDoubleWhole; a 4/4 measure gives
        // 1/1 and picks restWhole.
        if (ticks().numerator() >= 2 * ticks().denominator()) {
            return outside ? SymId::restDoubleWholeLegerLine : SymId::restDoubleWhole;
        }
        return outside ? SymId::restWholeLegerLine : SymId::restWhole;
    default:
        LOGD("unknown rest type %d", int(type));
        return SymId::restQuarter;
    }
}

bool Rest::isWholeRest() const
{
    const TDuration d = actualDurationType();
    if (d.type() == DurationType::V_WHOLE) {
        return true;
    }
    const Measure* m = measure();
    // A measure rest is a whole rest below two whole notes of measure length and a breve rest (see
    // isBreveRest) from there up. For example, a 3/2 measure is 3/2 < 2/1, so its measure rest
    // counts as a whole rest.
    return d.type() == DurationType::V_MEASURE && m && m->ticks() < Fraction(2, 1);
}

bool Rest::isBreveRest() const
{
    const TDuration d = actualDurationType();
    if (d.type() == DurationType::V_BREVE) {
        return true;
    }
    const Measure* m = measure();
    return d.type() == DurationType::V_MEASURE && m && m->ticks() >= Fraction(2, 1);
}

// The vertical extents and centerX below are read from the current glyph's bounding box; without a
// score or an engraving font they are 0.
double Rest::upPos() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    return symBbox(ldata()->sym).y();
}

double Rest::downPos() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    const orva::RectF r = symBbox(ldata()->sym);
    return r.y() + r.height();
}

double Rest::rightEdge() const
{
    return x() + width();
}

double Rest::centerX() const
{
    if (!score() || !score()->engravingFont()) {
        return 0.0;
    }
    const orva::RectF r = symBbox(ldata()->sym);
    return r.x() + r.width() * 0.5;
}

double Rest::intrinsicMag() const
{
    return isSmall() ? style().value(Sid::smallNoteMag).toReal() : 1.0;
}

double Rest::mag() const
{
    const Staff* st = staff();
    // The staff's magnification at this tick times the small-note factor; a rest without a staff
    // uses 1.
    return (st ? st->staffMag(tick()) : 1.0) * intrinsicMag();
}

void Rest::setOffset(const orva::PointF& o)
{
    // A rest moved off the staff by hand takes its ledger-line form, and back.
    const double sp = spatium();
    // n is the vertical offset in staff spaces, rounded; with a non-positive spatium it is 0. For
    // example, an offset of -15 with a spatium of 5 gives n = -3, which turns restHalf into
    // restHalfLegerLine.
    const int n = sp > 0.0 ? int(std::nearbyint(o.y() / sp)) : 0;
    LayoutData* ld = mutldata();
    switch (ld->sym) {
    case SymId::restWhole:
        if (n < -1 || n > 2) {
            ld->sym = SymId::restWholeLegerLine;
        }
        break;
    case SymId::restWholeLegerLine:
        if (n >= -1 && n <= 3) {
            ld->sym = SymId::restWhole;
        }
        break;
    case SymId::restHalf:
        if (n < -2 || n > 2) {
            ld->sym = SymId::restHalfLegerLine;
        }
        break;
    case SymId::restHalfLegerLine:
        if (n >= -2 && n <= 2) {
            ld->sym = SymId::restHalf;
        }
        break;
    default:
        break;
    }
    ChordRest::setOffset(o);
}

bool Rest::shouldNotBeDrawn() const
{
    if (generated()) {
        return true;
    }
    const Measure* m = measure();
    const Staff* st = staff();
    const StaffType* type = st ? st->staffTypeForElement(this) : nullptr;
    // On a tab staff that hides rests or generates durations, the rest is hidden, except in a
    // measure with an mm-rest count of at least 1.
    if (type && type->isTabStaff() && (!type->showRests() || type->genDurations())) {
        if (!(m && m->mmRestCount() >= 1)) {
            return true;
        }
    }
    // A measure under a measure repeat on this staff draws no rests.
    if (m && m->measureRepeatCount(staffIdx()) > 0) {
        return true;
    }
    return false;
}

bool Rest::accent() const
{
    // Counts as an accent only in voice index 2 or higher, and only when the rest is small.
    return voice() >= 2 && isSmall();
}

void Rest::setAccent(bool flag)
{
    undoChangeProperty(Pid::SMALL, flag);
    // Only even voice indices with the flag set move the rest. The shift is the bottom of its
    // bounding box, plus half a staff space for duration types up to V_HALF in enum order.
    // Non-finite values fall back to 0, so a bad bounding box cannot place the rest at NaN.
    if (voice() % 2 == 0 && flag) {
        double yOffset = ldata()->bbox().y() + ldata()->bbox().height();
        if (!std::isfinite(yOffset)) {
            yOffset = 0.0;
        }
        if (durationType().type() <= DurationType::V_HALF) {
            const Staff* st = staff();
            yOffset += (st ? st->spatium(this) : spatium()) * 0.5;
        }
        orva::PointF p = ldata()->pos();
        const double y = p.y() - yOffset;
        mutldata()->setPosY(std::isfinite(y) ? y : 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Screen-reader texts

bool Rest::acceptDrop(EditData& data) const
{
    const EngravingItem* e = data.dropElement;
    if (!e) {
        return false;
    }
    // Slurs, ties, hammer-on/pull-offs and glissandi are refused before the general spanner check,
    // which accepts every other spanner.
    switch (e->type()) {
    case ElementType::NOTE:
    case ElementType::SYMBOL:
    case ElementType::IMAGE:
    case ElementType::CHORD:
        return true;
    case ElementType::MEASURE_REPEAT:
        // Only a whole-measure rest can make way for a measure repeat.
        return actualDurationType().type() == DurationType::V_MEASURE;
    case ElementType::SLUR:
    case ElementType::TIE:
    case ElementType::HAMMER_ON_PULL_OFF:
    case ElementType::GLISSANDO:
        return false;
    default:
        break;
    }
    if (e->isSpanner()) {
        return true;
    }
    return ChordRest::acceptDrop(data);
}

EngravingItem* Rest::drop(EditData& data)
{
    EngravingItem* e = data.dropElement;
    if (!e) {
        return nullptr;
    }
    switch (e->type()) {
    case ElementType::ARTICULATION:
        // Rests carry no articulations.
        delete e;
        return nullptr;
    case ElementType::CHORD: {
        // The chord's upper note is entered here with the input duration, in place of the rest.
        Chord* c = static_cast<Chord*>(e);
        Score* sc = score();
        const Note* n = c->upNote();
        if (sc && n && sc->inputState().duration().type() != DurationType::V_ZERO) {
            NoteVal nval;
            nval.pitch = n->pitch();
            nval.headGroup = n->headGroup();
            const track_idx_t tr = track();
            Segment* seg = sc->setNoteRest(segment(), tr, nval, sc->inputState().duration().fraction(),
                                           c->stemDirection());
            if (seg) {
                if (EngravingItem* cr = seg->element(tr); cr && cr->isChordRest()) {
                    sc->nextInputPos(static_cast<ChordRest*>(cr), false);
                }
            }
        }
        delete e;
        return nullptr;
    }
    case ElementType::MEASURE_REPEAT: {
        // The measure count is read before the dropped item is freed, since it is not used after
        // that.
        const int count = static_cast<MeasureRepeat*>(e)->numMeasures();
        delete e;
        if (actualDurationType().type() == DurationType::V_MEASURE && measure()) {
            score()->cmdAddMeasureRepeat(measure(), count, staffIdx());
        }
        return nullptr;
    }
    default:
        return ChordRest::drop(data);
    }
}

orva::String Rest::accessibleInfo() const
{
    // The voice number is one-based within the staff; for example, with kVoices at 4, track 5
    // reads "Voice: 2".
    const orva::String voiceText = orva::mtrc("engraving", "Voice: %1").arg(int(track() % kVoices + 1));
    return orva::mtrc("engraving", "%1; Duration: %2; %3").arg(ChordRest::accessibleInfo(), durationUserName(),
                                                             voiceText);
}

orva::String Rest::screenReaderInfo() const
{
    const Measure* m = measure();
    orva::String voiceText;
    // The voice is named only when the measure has several voices on this staff, and cross-staff
    // is named only when the rest is moved to another staff.
    if (m && m->hasVoices(staffIdx())) {
        voiceText = orva::String(u"; ") + orva::mtrc("engraving", "Voice: %1").arg(int(track() % kVoices + 1));
    }
    orva::String crossStaff;
    if (staffMove() < 0) {
        crossStaff = orva::String(u"; ") + orva::mtrc("engraving", "Cross-staff above");
    } else if (staffMove() > 0) {
        crossStaff = orva::String(u"; ") + orva::mtrc("engraving", "Cross-staff below");
    }
    return orva::mtrc("engraving", "%1 %2%3%4").arg(ChordRest::accessibleInfo(), durationUserName(), crossStaff,
                                                   voiceText);
}

// ---------------------------------------------------------------------------------------------
// Properties

PropertyValue Rest::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::GAP: return m_gap;
    case Pid::ALIGN_WITH_OTHER_RESTS: return m_alignWithOtherRests;
    default: return ChordRest::getProperty(propertyId);
    }
}

bool Rest::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    // Every case handled in this switch ends with triggerLayout; the default returns ChordRest's
    // result without calling it here.
    case Pid::GAP:
        setGap(v.value<bool>());
        break;
    case Pid::ALIGN_WITH_OTHER_RESTS:
        m_alignWithOtherRests = v.value<bool>();
        break;
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        break;
    case Pid::OFFSET:
        setOffset(v.value<orva::PointF>());
        // Moving a measure rest also lays out its measure again, not only the rest.
        if (actualDurationType().type() == DurationType::V_MEASURE) {
            if (Measure* m = measure()) {
                m->triggerLayout();
            }
        }
        break;
    default:
        return ChordRest::setProperty(propertyId, v);
    }
    triggerLayout();
    return true;
}

PropertyValue Rest::propertyDefault(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::GAP: return false;
    case Pid::ALIGN_WITH_OTHER_RESTS: return true;
    default: return ChordRest::propertyDefault(propertyId);
    }
}

void Rest::resetProperty(Pid id)
{
    // Reset is done through setProperty, so GAP and ALIGN_WITH_OTHER_RESTS get the same layout
    // trigger as an edit.
    setProperty(id, propertyDefault(id));
}

// ---------------------------------------------------------------------------------------------
// Dragging and diagnostics

namespace tes::engraving {
orva::RectF Rest::drag(EditData& ed)
{
    // With Shift, the drag distance in x is turned into staff spaces and added to the segment's
    // leading space through undo. For example, a delta of 10 with a spatium of 5 adds 2 spaces. A
    // zero spatium adds nothing, and a non-finite sum is stored as 0.
    if (ed.modifiers & EditData::ShiftModifier) {
        // Shift widens the space before the rest's segment instead of moving the rest.
        if (Segment* seg = segment()) {
            const double sp = spatium();
            const double extra = seg->extraLeadingSpace().val() + (sp != 0.0 ? ed.delta.x() / sp : 0.0);
            seg->undoChangeProperty(Pid::LEADING_SPACE, Spatium(std::isfinite(extra) ? extra : 0.0));
        }
    } else {
        const orva::PointF o = offset() + ed.delta;
        // A plain drag adds the delta to the offset; non-finite coordinates become 0, and
        // setOffset may switch the glyph to or from its ledger-line form.
        setOffset(orva::PointF(std::isfinite(o.x()) ? o.x() : 0.0, std::isfinite(o.y()) ? o.y() : 0.0));
    }
    triggerLayout();
    // An empty rectangle is returned in both cases.
    return orva::RectF();
}

bool Rest::debugDrawGap() const
{
    // Without a configuration, gap rests are never shown.
    const IEngravingConfiguration* conf = configuration();
    return conf && conf->debuggingOptions().showGapRests;
}
}
