#include "chordrest.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include <algorithm>

#include "global/log.h"

#include "beam.h"
#include "chord.h"
#include "factory.h"
#include "lyrics.h"
#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "stafftype.h"
#include "tabdurationsymbol.h"
#include "tuplet.h"
#include "engraving/editing/link.h"
#include "engraving/types/typesconv.h"

using namespace tes::engraving;

ChordRest::ChordRest(const ElementType& type, Segment* parent)
    : DurationElement(type, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

ChordRest::ChordRest(const ChordRest& other, bool link)
    : DurationElement(other),
    m_beamMode(other.m_beamMode),
    m_isSmall(other.m_isSmall),
    m_melismaEnd(other.m_melismaEnd),
    m_crossMeasure(other.m_crossMeasure),
    m_durationType(other.m_durationType),
    m_staffMove(other.m_staffMove),
    m_storedStaffMove(other.m_storedStaffMove)
{
    // A copy stands outside any tuplet until its caller puts it in one.
    setTuplet(nullptr);
    for (Lyrics* l : other.m_lyrics) {
        Lyrics* nl = Factory::copyLyrics(*l);
        if (link && score()) {
            score()->undo(new Link(nl, l));
        }
        nl->setParent(this);
        nl->setTrack(track());
        m_lyrics.push_back(nl);
    }
}

ChordRest::~ChordRest()
{
    for (Lyrics* l : m_lyrics) {
        delete l;
    }
    m_lyrics.clear();
    for (EngravingItem* e : m_el) {
        delete e;
    }
    m_el.clear();
    delete m_tabDur;
    m_tabDur = nullptr;
    if (m_beam) {
        // The beam outlives its members; it only forgets this one.
        m_beam->remove(this);
        m_beam = nullptr;
    }
    m_beamlet = nullptr;
}

Measure* ChordRest::measure() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isMeasure()) ? static_cast<Measure*>(p) : nullptr;
}

Segment* ChordRest::segment() const
{
    EngravingObject* p = explicitParent();
    return (p && p->isSegment()) ? static_cast<Segment*>(p) : nullptr;
}

void ChordRest::computeUp()
{
    UNREACHABLE;
}

void ChordRest::removeMarkings(bool)
{
    for (EngravingItem* e : m_el) {
        delete e;
    }
    m_el.clear();
    for (Lyrics* l : m_lyrics) {
        delete l;
    }
    m_lyrics.clear();
}

void ChordRest::add(EngravingItem* e)
{
    if (!e) {
        return;
    }
    e->setParent(this);
    e->setTrack(track());
    switch (e->type()) {
    case ElementType::LYRICS:
        if (e->propertyFlags(Pid::OFFSET) == PropertyFlags::STYLED) {
            e->setOffset(e->propertyDefault(Pid::OFFSET).value<orva::PointF>());
        }
        m_lyrics.push_back(static_cast<Lyrics*>(e));
        e->added();
        break;
    case ElementType::ARTICULATION:
        LOGD("ChordRest::add: unknown element %s", e->typeName());
        break;
    default:
        EngravingItem::add(e);
        break;
    }
}

void ChordRest::remove(EngravingItem* e)
{
    if (!e) {
        return;
    }
    if (e->type() == ElementType::LYRICS) {
        auto it = std::find(m_lyrics.begin(), m_lyrics.end(), e);
        if (it == m_lyrics.end()) {
            LOGD("ChordRest::remove: %s %p not found", e->typeName(), static_cast<void*>(e));
            return;
        }
        m_lyrics.erase(it);
        e->removed();
        return;
    }
    EngravingItem::remove(e);
}

void ChordRest::processSiblings(const std::function<void(EngravingItem*)>& func)
{
    if (m_beam) {
        func(m_beam);
    }
    if (m_tabDur) {
        func(m_tabDur);
    }
    for (Lyrics* l : m_lyrics) {
        func(l);
    }
    if (tuplet()) {
        func(tuplet());
    }
    for (EngravingItem* e : m_el) {
        func(e);
    }
}

void ChordRest::setTrack(track_idx_t val)
{
    EngravingItem::setTrack(val);
    processSiblings([val](EngravingItem* e) { e->setTrack(val); });
}

void ChordRest::setScore(Score* s)
{
    EngravingObject::setScore(s);
    processSiblings([s](EngravingItem* e) { e->setScore(s); });
}

void ChordRest::localSpatiumChanged(double oldValue, double newValue)
{
    EngravingItem::localSpatiumChanged(oldValue, newValue);
    for (Lyrics* l : m_lyrics) {
        l->localSpatiumChanged(oldValue, newValue);
    }
    for (EngravingItem* e : m_el) {
        e->localSpatiumChanged(oldValue, newValue);
    }
}

void ChordRest::scanElements(std::function<void(EngravingItem*)> func)
{
    const Measure* m = measure();
    const bool stemless = m && m->stemless(staffIdx());
    if (m_beam && !m_beam->elements().empty() && m_beam->elements().front() == this && !stemless) {
        m_beam->scanElements(func);
    }
    for (Lyrics* l : m_lyrics) {
        l->scanElements(func);
    }
    // A tuplet is visited from its first element only, nested ones outward.
    const DurationElement* from = this;
    for (Tuplet* t = tuplet(); t; t = t->tuplet()) {
        if (t->elements().empty() || t->elements().front() != from) {
            break;
        }
        t->scanElements(func);
        from = t;
    }
    if (m_tabDur) {
        func(m_tabDur);
    }
}

void ChordRest::undoUnlink()
{
    DurationElement::undoUnlink();
    for (Lyrics* l : m_lyrics) {
        l->undoUnlink();
    }
}

Beam* ChordRest::beam() const
{
    const Measure* m = measure();
    if (m && m->stemless(staffIdx())) {
        return nullptr;
    }
    return m_beam;
}

void ChordRest::removeDeleteBeam(bool beamed)
{
    m_beamlet = nullptr;
    if (m_beam) {
        Beam* b = m_beam;
        b->remove(this);
        m_beam = nullptr;
        if (b->elements().empty() && score()) {
            score()->undoRemoveElement(b);
        }
    }
    // A chord that leaves its beam gets its hook and stem back from the next layout pass.
    (void)beamed;
}

void ChordRest::replaceBeam(Beam* newBeam)
{
    if (m_beam == newBeam) {
        return;
    }
    m_beamlet = nullptr;
    if (m_beam) {
        Beam* old = m_beam;
        old->remove(this);
        m_beam = nullptr;
        if (old->elements().empty() && score()) {
            score()->undoRemoveElement(old);
        }
    }
    if (newBeam) {
        newBeam->add(this);
    }
}

TDuration ChordRest::actualDurationType() const
{
    return m_crossMeasure == CrossMeasure::FIRST ? m_crossMeasureDurationType : m_durationType;
}

int ChordRest::dots() const
{
    switch (m_crossMeasure) {
    case CrossMeasure::FIRST: return m_crossMeasureDurationType.dots();
    case CrossMeasure::SECOND: return 0;
    default: return m_durationType.dots();
    }
}

void ChordRest::setDurationType(DurationType t)
{
    m_durationType.setType(t);
    m_crossMeasure = CrossMeasure::UNKNOWN;
}

void ChordRest::setDurationType(const TDuration& v)
{
    m_durationType = v;
    m_crossMeasure = CrossMeasure::UNKNOWN;
}

void ChordRest::setDurationType(const Fraction& ticks)
{
    m_durationType.setVal(ticks == Fraction(-1, 1) ? -1 : ticks.ticks());
    m_crossMeasure = CrossMeasure::UNKNOWN;
}

orva::String ChordRest::durationUserName() const
{
    orva::String tupletType;
    if (const Tuplet* t = tuplet()) {
        switch (t->ratio().numerator()) {
        case 2: tupletType = orva::mtrc("engraving", "Duplet");
            break;
        case 3: tupletType = orva::mtrc("engraving", "Triplet");
            break;
        case 4: tupletType = orva::mtrc("engraving", "Quadruplet");
            break;
        case 5: tupletType = orva::mtrc("engraving", "Quintuplet");
            break;
        case 6: tupletType = orva::mtrc("engraving", "Sextuplet");
            break;
        case 7: tupletType = orva::mtrc("engraving", "Septuplet");
            break;
        case 8: tupletType = orva::mtrc("engraving", "Octuplet");
            break;
        case 9: tupletType = orva::mtrc("engraving", "Nonuplet");
            break;
        default: tupletType = orva::mtrc("engraving", "%1 note tuplet").arg(int(t->ratio().numerator()));
            break;
        }
    }
    orva::String dotsType = tupletType.empty() ? orva::String() : orva::String(u" ");
    if (m_crossMeasure == CrossMeasure::SECOND) {
        dotsType += TConv::translatedUserName(m_durationType.type());
    } else {
        const TDuration d = actualDurationType();
        const orva::String name = TConv::translatedUserName(d.type());
        switch (d.dots()) {
        case 1: dotsType += orva::mtrc("engraving", "Dotted %1").arg(name);
            break;
        case 2: dotsType += orva::mtrc("engraving", "Double dotted %1").arg(name);
            break;
        case 3: dotsType += orva::mtrc("engraving", "Triple dotted %1").arg(name);
            break;
        case 4: dotsType += orva::mtrc("engraving", "Quadruple dotted %1").arg(name);
            break;
        default: dotsType += name;
            break;
        }
    }
    return tupletType + dotsType;
}

staff_idx_t ChordRest::vStaffIdx() const
{
    return staffIdx() + m_staffMove;
}

void ChordRest::checkStaffMoveValidity()
{
    const Staff* own = staff();
    if (!own || !score()) {
        return;
    }
    const staff_idx_t ownIdx = staffIdx();
    const int move = m_staffMove ? m_staffMove : m_storedStaffMove;
    const long target = long(ownIdx) + move;
    const Part* p = own->part();
    const staff_idx_t first = p ? p->startTrack() / VOICES : 0;
    const staff_idx_t end = p ? p->endTrack() / VOICES : score()->nstaves();

    bool valid = target >= 0 && size_t(target) < score()->nstaves();
    if (valid) {
        const Staff* ts = score()->staff(size_t(target));
        valid = ts && !ts->flag(ElementFlag::INVISIBLE) && size_t(target) >= first && size_t(target) < end;
        if (valid) {
            const StaffType* ownType = own->staffTypeForElement(this);
            const StaffType* targetType = ts->staffTypeForElement(this);
            valid = ownType && targetType && ownType->group() == targetType->group()
                    && (own->links() != nullptr) == (ts->links() != nullptr);
        }
    }
    if (valid) {
        if (m_staffMove == 0 && m_storedStaffMove != 0) {
            m_staffMove = m_storedStaffMove;
        }
        m_storedStaffMove = 0;
        return;
    }
    LOGD("staffMove out of scope %zu + %d min %zu max %zu", ownIdx, m_staffMove, first, end);
    if (m_staffMove != 0) {
        m_storedStaffMove = m_staffMove;
        m_staffMove = 0;
    }
}

bool ChordRest::isGrace() const
{
    return isChord() && static_cast<const Chord*>(this)->noteType() != NoteType::NORMAL;
}

bool ChordRest::isGraceBefore() const
{
    return isChord() && (uint8_t(static_cast<const Chord*>(this)->noteType()) & 0x1F);
}

bool ChordRest::isGraceAfter() const
{
    return isChord() && uint8_t(static_cast<const Chord*>(this)->noteType()) >= 0x20;
}

bool ChordRest::isBefore(const EngravingItem* other) const
{
    if (!other || other == this) {
        return false;
    }
    const ChordRest* partner = nullptr;
    if (other->isNote()) {
        const EngravingObject* p = other->explicitParent();
        if (!p || !p->isChordRest()) {
            return EngravingItem::isBefore(other);
        }
        partner = static_cast<const ChordRest*>(p);
    } else if (other->isChordRest()) {
        partner = static_cast<const ChordRest*>(other);
    } else {
        return EngravingItem::isBefore(other);
    }
    const Fraction t1 = tick();
    const Fraction t2 = partner->tick();
    if (t1 != t2) {
        return t1 < t2;
    }
    if (isChord()) {
        const Chord* c1 = static_cast<const Chord*>(this);
        if (partner->isChord()) {
            const Chord* c2 = static_cast<const Chord*>(partner);
            const bool b1 = isGraceBefore();
            const bool b2 = c2->isGraceBefore();
            if (b1 != b2) {
                return b1;
            }
            if (b1 && b2) {
                return c1->graceIndex() < c2->graceIndex();
            }
            const bool a1 = isGraceAfter();
            const bool a2 = c2->isGraceAfter();
            if (a1 != a2) {
                return a2;
            }
            if (a1 && a2) {
                return c1->graceIndex() > c2->graceIndex();
            }
            return false;
        }
        return isGraceBefore();
    }
    return partner->isChord() && partner->isGraceAfter();
}

EngravingItem* ChordRest::hasBreathMark() const
{
    Measure* m = measure();
    if (!m) {
        return nullptr;
    }
    Segment* s = m->findSegment(SegmentType::Breath, tick() + actualTicks());
    return s ? s->element(track()) : nullptr;
}

Segment* ChordRest::nextSegmentAfterCR(SegmentType types) const
{
    const Fraction end = tick() + actualTicks();
    for (Segment* s = segment() ? segment()->next1MM(types) : nullptr; s; s = s->next1MM(types)) {
        if (s->tick() >= end) {
            return s;
        }
    }
    return nullptr;
}

void ChordRest::undoAddAnnotation(EngravingItem* a)
{
    Segment* seg = segment();
    Measure* m = measure();
    if (m && m->isMMRest()) {
        if (Measure* first = m->mmRestFirst()) {
            seg = first->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        }
    }
    if (!seg || !score()) {
        return;
    }
    a->setTrack(track());
    a->setParent(seg);
    score()->undoAddElement(a);
}

PropertyValue ChordRest::getProperty(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::SMALL: return m_isSmall;
    case Pid::BEAM_MODE: return m_beamMode;
    case Pid::STAFF_MOVE: return m_staffMove;
    case Pid::DURATION_TYPE: return m_durationType.typeWithDots();
    default: return DurationElement::getProperty(propertyId);
    }
}

bool ChordRest::setProperty(Pid propertyId, const PropertyValue& v)
{
    switch (propertyId) {
    case Pid::SMALL:
        setSmall(v.value<bool>());
        break;
    case Pid::BEAM_MODE:
        if (v.type() == P_TYPE::BEAM_MODE) {
            setBeamMode(v.value<BeamMode>());
        } else if (v.type() == P_TYPE::INT) {
            setBeamMode(BeamMode(v.toInt()));
        } else {
            setBeamMode(BeamMode::AUTO);
        }
        break;
    case Pid::STAFF_MOVE:
        setStaffMove(v.toInt());
        break;
    case Pid::VISIBLE:
        setVisible(v.value<bool>());
        if (Measure* m = measure()) {
            m->checkMultiVoices(staffIdx());
        }
        break;
    case Pid::DURATION_TYPE:
        if (v.type() == P_TYPE::DURATION_TYPE_WITH_DOTS) {
            setDurationType(TDuration(v.value<DurationTypeWithDots>()));
        } else {
            setDurationType(TDuration());
        }
        break;
    default:
        return DurationElement::setProperty(propertyId, v);
    }
    triggerLayout();
    return true;
}

PropertyValue ChordRest::propertyDefault(Pid propertyId) const
{
    switch (propertyId) {
    case Pid::SMALL: return false;
    case Pid::BEAM_MODE: return BeamMode::AUTO;
    case Pid::STAFF_MOVE: return 0;
    default: return DurationElement::propertyDefault(propertyId);
    }
}

void ChordRest::undoChangeProperty(Pid id, const PropertyValue& v, PropertyFlags ps)
{
    if (id == Pid::BEAM_MODE) {
        // A beam mode the value cannot draw is dropped without a trace.
        const BeamMode mode = v.value<BeamMode>();
        const int hooks = m_durationType.hooks();
        if (isChord() && hooks <= 0) {
            return;
        }
        if ((mode == BeamMode::BEGIN32 && hooks < 3) || (mode == BeamMode::BEGIN16 && hooks < 2)) {
            return;
        }
    }
    DurationElement::undoChangeProperty(id, v, ps);
}

// Cross-staff beams
bool ChordRest::isBelowCrossBeam(const BeamBase* beam) const
{
    return beam && m_staffMove >= beam->crossStaffIdx();
}
