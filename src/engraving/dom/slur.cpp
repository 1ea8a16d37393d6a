#include "slur.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/rendering/iscorerenderer.h"
#include "engraving/style/style.h"

#include "beam.h"
#include "chord.h"
#include "chordrest.h"
#include "editdata.h"
#include "measure.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "staff.h"

using namespace tes::engraving;
using orva::PointF;

namespace {
// Keys and modifier bits as the edit data carries them (Qt's values).
constexpr int SLUR_KEY_LEFT = 0x01000012;
constexpr int SLUR_KEY_UP = 0x01000013;
constexpr int SLUR_KEY_RIGHT = 0x01000014;
constexpr int SLUR_KEY_DOWN = 0x01000015;
constexpr int SLUR_SHIFT_MODIFIER = 0x02000000;
constexpr int SLUR_KEYPAD_MODIFIER = 0x20000000;
constexpr int SLUR_MODIFIER_MASK = 0x7e000000;

bool slurNonZero(const PointF& p)
{
    return std::abs(p.x()) > 1e-7 || std::abs(p.y()) > 1e-7;
}

bool slurStavesLinked(const Staff* a, const Staff* b)
{
    const std::vector<Staff*> linked = a->staffList();
    return std::find(linked.begin(), linked.end(), b) != linked.end();
}

bool slurBeamIsCrossStaff(const Beam* beam)
{
    if (!beam || beam->elements().empty()) {
        return false;
    }
    const staff_idx_t first = beam->elements().front()->vStaffIdx();
    for (const ChordRest* cr : beam->elements()) {
        if (cr->vStaffIdx() != first) {
            return true;
        }
    }
    return false;
}
}

// ---------------------------------------------------------------------------------------------
// SlurSegment

SlurSegment::SlurSegment(System* parent)
    : SlurTieSegment(ElementType::SLUR_SEGMENT, parent)
{
}

SlurSegment::SlurSegment(const ElementType& type, System* parent)
    : SlurTieSegment(type, parent)
{
}

SlurSegment::SlurSegment(const SlurSegment& other)
    : SlurTieSegment(other)
{
}

Slur* SlurSegment::slur() const
{
    return static_cast<Slur*>(spanner());
}

bool SlurSegment::isEdited() const
{
    for (const SlurTieEditPoint& up : m_ups) {
        if (slurNonZero(up.off)) {
            return true;
        }
    }
    return false;
}

bool SlurSegment::isEndPointsEdited() const
{
    return slurNonZero(ups(SlurTieGrip::START).off) || slurNonZero(ups(SlurTieGrip::END).off);
}

double SlurSegment::endWidth() const
{
    return styleP(Sid::slurEndWidth);
}

double SlurSegment::midWidth() const
{
    return styleP(Sid::slurMidWidth);
}

double SlurSegment::dottedWidth() const
{
    return styleP(Sid::slurDottedWidth);
}

orva::Color SlurSegment::curColor(const PaintOptions& opt) const
{
    return EngravingItem::curColor(getProperty(Pid::VISIBLE).value<bool>(), getProperty(Pid::COLOR).value<orva::Color>(),
                                   opt);
}

bool SlurSegment::isEditAllowedForGrip(Grip grip) const
{
    // Without the segment type of the system cut, every segment counts as a single one.
    (void)grip;
    return true;
}

bool SlurSegment::isEditAllowed(EditData& ed) const
{
    if (SlurTieSegment::isEditAllowed(ed)) {
        return true;
    }
    if (ed.curGrip == Grip::NO_GRIP || !(ed.modifiers & SLUR_SHIFT_MODIFIER)) {
        return false;
    }
    const bool arrow = ed.key == SLUR_KEY_LEFT || ed.key == SLUR_KEY_UP || ed.key == SLUR_KEY_RIGHT
                       || ed.key == SLUR_KEY_DOWN;
    return arrow && isEditAllowedForGrip(ed.curGrip);
}

bool SlurSegment::edit(EditData& ed)
{
    if (!isEditAllowed(ed)) {
        return false;
    }
    if (ed.key == EditData::Key_Home) {
        return resetCurrentGrip(ed);
    }
    Slur* sl = slur();
    if (!sl) {
        return false;
    }
    const bool isStart = ed.curGrip == Grip(SlurTieGrip::START);
    ChordRest* moving = isStart ? sl->startCR() : sl->endCR();
    ChordRest* other = isStart ? sl->endCR() : sl->startCR();
    if (!moving) {
        return true;
    }
    ChordRest* target = nullptr;
    const Part* part = moving->part();
    if (ed.key == SLUR_KEY_UP && part) {
        target = searchCR(moving->segment(), moving->track(), part->startTrack());
    } else if (ed.key == SLUR_KEY_DOWN && part) {
        target = searchCR(moving->segment(), moving->track() + 1, part->endTrack());
    } else {
        // Moving an end chord by chord needs the voice navigation; the key is taken.
        return true;
    }
    if (!target || (target == other && sl->partialSpannerDirection() == PartialSpannerDirection::NONE)) {
        return true;
    }
    const Staff* targetStaff = target->staff();
    const Staff* movingStaff = moving->staff();
    if (targetStaff != movingStaff && targetStaff && movingStaff) {
        if (target->onTabStaff() || moving->onTabStaff() || slurStavesLinked(targetStaff, movingStaff)) {
            return false;
        }
    }
    changeAnchor(ed, target);
    return true;
}

void SlurSegment::dragGrip(EditData& ed)
{
    const int g = int(ed.curGrip);
    bool recompute = true;
    PointF shoulder;
    switch (SlurTieGrip(g)) {
    case SlurTieGrip::BEZIER1:
    case SlurTieGrip::BEZIER2:
    case SlurTieGrip::START:
    case SlurTieGrip::END:
        // Re-anchoring by dropping an end on a note needs the view's item search; without a
        // view the drag only moves the point.
        m_ups[size_t(g)].off += ed.delta;
        break;
    case SlurTieGrip::SHOULDER:
        ups(SlurTieGrip::SHOULDER).off = PointF();
        shoulder = ed.delta;
        break;
    case SlurTieGrip::DRAG:
        ups(SlurTieGrip::DRAG).off = PointF();
        setOffset(offset() + ed.delta);
        recompute = false;
        break;
    default:
        UNREACHABLE;
        return;
    }
    if (recompute && score()) {
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(score()->iocContext());
        if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
            r->computeBezier(this, shoulder);
        }
    }
    triggerLayout();
}

void SlurSegment::changeAnchor(EditData& ed, EngravingItem* element)
{
    Slur* sl = slur();
    if (!sl || !element || !element->isChordRest() || !sl->startCR() || !sl->endCR()) {
        return;
    }
    ChordRest* cr = static_cast<ChordRest*>(element);
    const bool isStart = ed.curGrip == Grip(SlurTieGrip::START);
    if (isStart) {
        sl->setTick(cr->tick());
        sl->setTicks(sl->endCR()->tick() - cr->tick());
        sl->setTrack(cr->track());
        sl->setStartElement(cr);
    } else {
        sl->setTicks(cr->tick() - sl->startCR()->tick());
        sl->setTrack2(cr->track());
        sl->setEndElement(cr);
    }
    if (int(ed.curGrip) >= 0 && int(ed.curGrip) < SLUR_TIE_GRIP_COUNT) {
        m_ups[size_t(ed.curGrip)].off = PointF();
    }
    sl->triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Slur

Slur::Slur(EngravingItem* parent, ElementType type)
    : SlurTie(type, parent)
{
}

Slur::Slur(const Slur& other)
    : SlurTie(other), m_partialSpannerDirection(other.m_partialSpannerDirection)
{
}

Slur* Slur::clone() const
{
    return new Slur(*this);
}

void Slur::setTrack(track_idx_t track)
{
    SlurTie::setTrack(track);
}

SlurTieSegment* Slur::newSlurTieSegment(System* parent) const
{
    return new SlurSegment(parent);
}

ChordRest* Slur::startCR() const
{
    EngravingItem* e = startElement();
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

ChordRest* Slur::endCR() const
{
    EngravingItem* e = endElement();
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

SlurSegment* Slur::firstSlurSegment() const
{
    return nullptr;
}

SlurSegment* Slur::lastSlurSegment() const
{
    return nullptr;
}

bool Slur::isIncoming() const
{
    return m_partialSpannerDirection == PartialSpannerDirection::INCOMING
           || m_partialSpannerDirection == PartialSpannerDirection::BOTH;
}

bool Slur::isOutgoing() const
{
    return m_partialSpannerDirection == PartialSpannerDirection::OUTGOING
           || m_partialSpannerDirection == PartialSpannerDirection::BOTH;
}

PartialSpannerDirection Slur::calcIncomingDirection(bool incoming)
{
    if (incoming) {
        if (SlurSegment* seg = firstSlurSegment()) {
            seg->ups(SlurTieGrip::START).off = PointF();
        }
        return isOutgoing() ? PartialSpannerDirection::BOTH : PartialSpannerDirection::INCOMING;
    }
    return m_partialSpannerDirection == PartialSpannerDirection::BOTH ? PartialSpannerDirection::OUTGOING
           : PartialSpannerDirection::NONE;
}

PartialSpannerDirection Slur::calcOutgoingDirection(bool outgoing)
{
    if (outgoing) {
        if (SlurSegment* seg = lastSlurSegment()) {
            seg->ups(SlurTieGrip::END).off = PointF();
        }
        return isIncoming() ? PartialSpannerDirection::BOTH : PartialSpannerDirection::OUTGOING;
    }
    return m_partialSpannerDirection == PartialSpannerDirection::BOTH ? PartialSpannerDirection::INCOMING
           : PartialSpannerDirection::NONE;
}

void Slur::setIncoming(bool v)
{
    if (isIncoming() == v) {
        return;
    }
    m_partialSpannerDirection = calcIncomingDirection(v);
}

void Slur::setOutgoing(bool v)
{
    if (isOutgoing() == v) {
        return;
    }
    m_partialSpannerDirection = calcOutgoingDirection(v);
}

void Slur::undoSetIncoming(bool v)
{
    if (isIncoming() == v) {
        return;
    }
    undoChangeProperty(Pid::PARTIAL_SPANNER_DIRECTION, PropertyValue::fromValue(calcIncomingDirection(v)));
}

void Slur::undoSetOutgoing(bool v)
{
    if (isOutgoing() == v) {
        return;
    }
    undoChangeProperty(Pid::PARTIAL_SPANNER_DIRECTION, PropertyValue::fromValue(calcOutgoingDirection(v)));
}

bool Slur::isCrossStaff() const
{
    const ChordRest* start = startCR();
    const ChordRest* end = endCR();
    if (!start || !end) {
        return false;
    }
    return start->staffMove() != 0 || end->staffMove() != 0 || start->vStaffIdx() != end->vStaffIdx();
}

bool Slur::hasCrossBeams() const
{
    const ChordRest* start = startCR();
    const ChordRest* end = endCR();
    return (start && slurBeamIsCrossStaff(start->beam())) || (end && slurBeamIsCrossStaff(end->beam()));
}

double Slur::scalingFactor() const
{
    EngravingItem* se = startElement();
    EngravingItem* ee = endElement();
    if (!se || !se->isChord() || !ee || !ee->isChord()) {
        return 1.0;
    }
    const Chord* start = static_cast<Chord*>(se);
    const Chord* end = static_cast<Chord*>(ee);
    // A grace note slurred to its own main chord keeps the grace size.
    if ((start->isGraceBefore() && start->explicitParent() == end) || (end->isGraceAfter() && end->explicitParent() == start)) {
        return style().value(Sid::graceNoteMag).value<double>();
    }
    if (start->isGrace() && start->explicitParent() && start->explicitParent()->isChord()) {
        start = static_cast<const Chord*>(start->explicitParent());
    }
    if (end->isGrace() && end->explicitParent() && end->explicitParent()->isChord()) {
        end = static_cast<const Chord*>(end->explicitParent());
    }
    return 0.5 * (start->intrinsicMag() + end->intrinsicMag());
}

PropertyValue Slur::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::PARTIAL_SPANNER_DIRECTION) {
        return PropertyValue::fromValue(m_partialSpannerDirection);
    }
    return SlurTie::getProperty(propertyId);
}

bool Slur::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::PARTIAL_SPANNER_DIRECTION) {
        m_partialSpannerDirection = v.value<PartialSpannerDirection>();
        triggerLayout();
        return true;
    }
    return SlurTie::setProperty(propertyId, v);
}

PropertyValue Slur::propertyDefault(Pid id) const
{
    if (id == Pid::PARTIAL_SPANNER_DIRECTION) {
        return PropertyValue::fromValue(PartialSpannerDirection::NONE);
    }
    return SlurTie::propertyDefault(id);
}

ChordRest* tes::engraving::searchCR(Segment* segment, track_idx_t firstTrack, track_idx_t endTrack)
{
    if (!segment || firstTrack == endTrack) {
        return nullptr;
    }
    for (Segment* s = segment; s; s = s->next(SegmentType::ChordRest)) {
        if (endTrack > firstTrack) {
            for (track_idx_t t = firstTrack; t < endTrack; ++t) {
                EngravingItem* e = s->element(t);
                if (e && e->isChordRest()) {
                    return static_cast<ChordRest*>(e);
                }
            }
        } else {
            for (track_idx_t t = firstTrack; t-- > endTrack;) {
                EngravingItem* e = s->element(t);
                if (e && e->isChordRest()) {
                    return static_cast<ChordRest*>(e);
                }
            }
        }
    }
    return nullptr;
}
