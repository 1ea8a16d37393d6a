/*
 * Handles keyboard and mouse editing of slur segments, and holds the slur state that this editing
 * changes. Shift with an arrow key, or a drag of an end grip onto a note, leads to changeAnchor.
 * changeAnchor records the current ends of every linked copy for undo, changes tick, length and
 * track, calls Slur::undoChangeStartEndElements and lays the slur out again. Slur keeps the
 * partial direction, incoming and/or outgoing across a repeat jump, and has plain and undoable
 * setters that both go through the calc helpers. It also answers cross-staff and scaling
 * questions. searchCR finds the chord or rest that Up and Down move an end to.
 */
#include "slur.h"

#include <cmath>

#include "global/log.h"
#include "global/modularity/inject.h"

#include "engraving/editing/undo.h"
#include "engraving/rendering/iscorerenderer.h"
#include "engraving/style/style.h"

#include "beam.h"
#include "chord.h"
#include "chordrest.h"
#include "editdata.h"
#include "measure.h"
#include "navigate.h"
#include "note.h"
#include "part.h"
#include "score.h"
#include "segment.h"
#include "staff.h"
#include "tessivaview.h"

using namespace tes::engraving;
using orva::PointF;

namespace {
// Keys and modifier bits as the edit data carries them (Qt's values).
constexpr int kSlurKeyLeft = 0x01000012;
constexpr int kSlurKeyUp = 0x01000013;
constexpr int kSlurKeyRight = 0x01000014;
constexpr int kSlurKeyDown = 0x01000015;
constexpr int kSlurShiftModifier = 0x02000000;
constexpr int kSlurKeypadModifier = 0x20000000;
constexpr int kSlurModifierMask = 0x7e000000;

// Each coordinate is compared with 1e-7, so an offset of (1e-8, 0) counts as zero.
bool slurNonZero(const PointF& p)
{
    return std::abs(p.x()) > 1e-7 || std::abs(p.y()) > 1e-7;
}

// a must be non-null. The check is true when b appears in a's staffList.
bool slurStavesLinked(const Staff* a, const Staff* b)
{
    const std::vector<Staff*> linked = a->staffList();
    return std::find(linked.begin(), linked.end(), b) != linked.end();
}

// A beam is cross-staff when any of its chords or rests has another vStaffIdx than the first one.
// A null or empty beam gives false.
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

// A segment counts as edited when any of its edit points carries a non-zero offset.
bool SlurSegment::isEdited() const
{
    for (const SlurTieEditPoint& up : m_ups) {
        if (slurNonZero(up.off)) {
            return true;
        }
    }
    return false;
}

// Only the START and END edit points count here; Bézier and shoulder offsets do not.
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
    // The virtual rule, so that a hammer-on/pull-off can warn of an invalid letter.
    return curColor(getProperty(Pid::VISIBLE).value<bool>(), getProperty(Pid::COLOR).value<orva::Color>(), opt);
}

// A single segment allows every grip. A begin segment allows only START. An end segment allows END
// and DRAG. A middle segment allows none of these.
bool SlurSegment::isEditAllowedForGrip(Grip grip) const
{
    return isSingleType() || (isBeginType() && grip == Grip(SlurTieGrip::START))
           || (isEndType() && (grip == Grip(SlurTieGrip::END) || grip == Grip(SlurTieGrip::DRAG)));
}

bool SlurSegment::isEditAllowed(EditData& ed) const
{
    if (SlurTieSegment::isEditAllowed(ed)) {
        return true;
    }
    // Apart from what the base allows, the segment needs a current grip, Shift among the modifiers
    // and an arrow key on a grip that isEditAllowedForGrip accepts.
    if (ed.curGrip == Grip::NO_GRIP || !(ed.modifiers & kSlurShiftModifier)) {
        return false;
    }
    const bool arrow = ed.key == kSlurKeyLeft || ed.key == kSlurKeyUp || ed.key == kSlurKeyRight
                       || ed.key == kSlurKeyDown;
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
    // Without an end chord/rest or a score, the key is still reported as handled, but nothing
    // changes.
    if (!moving || !score()) {
        return true;
    }
    // Shift with Alt moves an end over a repeat jump by changing the partial direction instead of
    // just stepping.
    const bool repeatVariant = (ed.modifiers & kSlurShiftModifier) && (ed.modifiers & EditData::AltModifier);
    const bool control = (ed.modifiers & EditData::ControlModifier) != 0;
    // With Control the end steps by measures (multi-measure rests count as one).
    ChordRestNavigateOptions options;
    options.skipGrace = false;
    options.skipMeasureRepeatRests = true;
    options.adjacentSegmentsOnly = true;

    ChordRest* target = nullptr;
    const Part* part = moving->part();
    const Measure* measure = moving->measure();
    switch (ed.key) {
    case kSlurKeyLeft:
        // For the start, the first chord/rest of the measure in its track must have a jump item
        // before it. The slur is then marked incoming and re-anchored there. For the end, this
        // variant only drops the outgoing mark, and only when a jump item follows.
        if (repeatVariant) {
            if (isStart) {
                target = measure ? measure->firstChordRest(moving->track()) : nullptr;
                if (!target || !target->hasPrecedingJumpItem()) {
                    return false;
                }
                sl->undoSetIncoming(true);
            } else {
                if (moving->hasFollowingJumpItem()) {
                    sl->undoSetOutgoing(false);
                }
                return true;
            }
        } else if (isStart) {
            sl->undoSetIncoming(false);
            target = control ? score()->prevMeasure(moving, true) : prevChordRest(moving, options);
        } else {
            // An outgoing end first loses that mark and stays in place; the next Left press moves
            // it.
            if (sl->isOutgoing()) {
                sl->undoSetOutgoing(false);
                return true;
            }
            target = control ? score()->prevMeasure(moving, true) : prevChordRest(moving, options);
        }
        break;
    case kSlurKeyRight:
        // This mirrors Left. The end moves to the measure's last chord/rest when a jump item
        // follows it and is marked outgoing. The start only drops its incoming mark.
        if (repeatVariant) {
            if (isStart) {
                if (moving->hasPrecedingJumpItem()) {
                    sl->undoSetIncoming(false);
                }
                return true;
            }
            target = measure ? measure->lastChordRest(moving->track()) : nullptr;
            if (!target || !target->hasFollowingJumpItem()) {
                return false;
            }
            sl->undoSetOutgoing(true);
        } else if (isStart) {
            if (sl->isIncoming()) {
                sl->undoSetIncoming(false);
                return true;
            }
            target = control ? score()->nextMeasure(moving, false, true) : nextChordRest(moving, options);
        } else {
            sl->undoSetOutgoing(false);
            target = control ? score()->nextMeasure(moving, false, true) : nextChordRest(moving, options);
        }
        break;
    case kSlurKeyUp:
        // Up scans tracks from moving's track minus one down to the part's first track. Down scans
        // from the next track up to the part's end track, exclusive. Both continue into later
        // chord/rest segments when the current one has no match.
        target = part ? searchCR(moving->segment(), moving->track(), part->startTrack()) : nullptr;
        break;
    case kSlurKeyDown:
        target = part ? searchCR(moving->segment(), moving->track() + 1, part->endTrack()) : nullptr;
        break;
    default:
        return false;
    }
    // Putting both ends on one chord/rest is ignored unless the slur is partial. The key still
    // counts as handled.
    if (!target || (target == other && sl->partialSpannerDirection() == PartialSpannerDirection::NONE)) {
        return true;
    }
    const Staff* targetStaff = target->staff();
    const Staff* movingStaff = moving->staff();
    if (targetStaff != movingStaff && targetStaff && movingStaff) {
        // A move to another staff is refused when either staff is a tablature or the two are
        // linked staves.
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
    // Bézier grips add the drag to their offset. START and END also try to re-anchor onto a note.
    // SHOULDER clears its own offset and passes the drag to computeBezier. DRAG shifts the whole
    // segment without recomputing the curve.
    switch (SlurTieGrip(g)) {
    case SlurTieGrip::BEZIER1:
    case SlurTieGrip::BEZIER2:
        m_ups[size_t(g)].off += ed.delta;
        break;
    case SlurTieGrip::START:
    case SlurTieGrip::END:
        m_ups[size_t(g)].off += ed.delta;
        dragEndOntoNote(ed);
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
    // The curve is recomputed through the renderer from the score's context; without a renderer,
    // only layout is triggered.
    if (recompute && score()) {
        const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(score()->iocContext());
        if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
            r->computeBezier(this, shoulder);
        }
    }
    triggerLayout();
}

void SlurSegment::dragEndOntoNote(EditData& ed)
{
    Slur* sl = slur();
    const bool isStart = ed.curGrip == Grip(SlurTieGrip::START);
    // Only an outer end of the slur can move to another chord.
    if (!sl || !ed.view || (isStart && !isSingleBeginType()) || (!isStart && !isSingleEndType())) {
        return;
    }
    EngravingItem* e = ed.view->elementNear(ed.pos);
    // With no note under the pointer, the drop highlight is cleared.
    if (!e || !e->isNote()) {
        ed.view->setDropTarget(nullptr);
        return;
    }
    Chord* chord = static_cast<Note*>(e)->chord();
    if (!chord) {
        return;
    }
    // The new start must lie before the slur's end tick and the new end after its start tick.
    // Holding exactly Shift with Control also leaves the anchor alone.
    const bool inOrder = isStart ? chord->tick() < sl->tick2() : chord->tick() > sl->tick();
    const int shiftControl = 0x02000000 | EditData::ControlModifier; // Shift with Control
    if (!inOrder || ed.modifiers == shiftControl) {
        return;
    }
    ed.view->setDropTarget(e);
    // A re-anchor happens only within the slur's part and never onto the current end chord; the
    // drop highlight is set either way.
    if (chord->part() == sl->part() && chord != sl->endCR()) {
        changeAnchor(ed, chord);
    }
}

void SlurSegment::changeAnchor(EditData& ed, EngravingItem* element)
{
    Slur* sl = slur();
    if (!sl || !element || !element->isChordRest() || !sl->startCR() || !sl->endCR() || !score()) {
        return;
    }
    ChordRest* cr = static_cast<ChordRest*>(element);
    const bool isStart = ed.curGrip == Grip(SlurTieGrip::START);
    ChordRest* oldStart = sl->startCR();
    ChordRest* oldEnd = sl->endCR();

    // Each copy can go back to its current ends.
    if (UndoStack* stack = score()->undoStack()) {
        for (EngravingObject* obj : sl->linkList()) {
            Spanner* copy = static_cast<Spanner*>(obj);
            stack->pushWithoutPerforming(new ChangeStartEndSpanner(copy, copy->startElement(), copy->endElement()));
        }
    }
    // The track shift is applied relative to each copy. For example, a slur on track 4 moved to a
    // chord on track 5 gives a delta of 1, and every copy's track grows by 1.
    const int trackDelta = int(cr->track()) - int(sl->track());
    if (isStart) {
        sl->undoChangeProperty(Pid::TICK, cr->tick());
        // The end stays fixed, so the new length is the old end tick minus the new start: an end
        // at 2 and a new start at 1/2 give 3/2.
        sl->undoChangeProperty(Pid::TICKS, oldEnd->tick() - cr->tick());
        for (EngravingObject* obj : sl->linkList()) {
            Spanner* copy = static_cast<Spanner*>(obj);
            copy->undoChangeProperty(Pid::TRACK, int(copy->track()) + trackDelta);
        }
        sl->undoChangeStartEndElements(cr, oldEnd);
    } else {
        sl->undoChangeProperty(Pid::TICKS, cr->tick() - oldStart->tick());
        for (EngravingObject* obj : sl->linkList()) {
            Spanner* copy = static_cast<Spanner*>(obj);
            // TRACK2 is taken from each copy's start track plus the delta.
            copy->undoChangeProperty(Pid::TRACK2, int(copy->track()) + trackDelta);
        }
        sl->undoChangeStartEndElements(oldStart, cr);
    }
    // The dragged grip's offset is cleared only when the grip indexes a valid edit point.
    if (int(ed.curGrip) >= 0 && int(ed.curGrip) < kSlurTieGripCount) {
        m_ups[size_t(ed.curGrip)].off = PointF();
    }
    const size_t segmentsBefore = sl->spannerSegments().size();
    relayoutSlurTie(sl);
    // The slur now spans another number of systems: edit goes on with the segment that carries
    // the dragged end.
    if (sl->spannerSegments().size() != segmentsBefore && ed.view) {
        const bool toLast = ed.curGrip == Grip(SlurTieGrip::END) || ed.curGrip == Grip(SlurTieGrip::DRAG);
        if (SpannerSegment* next = toLast ? sl->backSegment() : sl->frontSegment()) {
            ed.view->changeEditElement(next);
        }
    }
    sl->triggerLayout();
}

// ---------------------------------------------------------------------------------------------
// Slur

Slur::Slur(EngravingItem* parent, ElementType type)
    : SlurTie(type, parent)
{
    // A slur is anchored to chords unless changed later.
    setAnchor(Anchor::CHORD);
}

Slur::Slur(const Slur& other)
    : SlurTie(other), m_partialSpannerDirection(other.m_partialSpannerDirection)
{
}

Slur* Slur::clone() const
{
    return new Slur(*this);
}

// Segments are kept on the slur's track.
void Slur::setTrack(track_idx_t track)
{
    SlurTie::setTrack(track);
    for (SpannerSegment* seg : spannerSegments()) {
        seg->setTrack(track);
    }
}

SlurTieSegment* Slur::newSlurTieSegment(System* parent) const
{
    SlurSegment* seg = new SlurSegment(parent);
    // The segment is bound to this slur; const_cast lets a const factory set the spanner.
    seg->setSpanner(const_cast<Slur*>(this));
    return seg;
}

void Slur::undoChangeStartEndElements(ChordRest* start, ChordRest* end)
{
    Score* sc = score();
    if (!sc) {
        return;
    }
    // This slur gets its new ends directly. For each linked copy, the matching start is the linked
    // element in the copy's score on the copy's track, and the matching end is one on its track2;
    // the last match wins.
    for (EngravingObject* obj : linkList()) {
        Slur* copy = static_cast<Slur*>(obj);
        if (copy == this) {
            sc->undo(new ChangeSpannerElements(this, start, end));
            continue;
        }
        Score* copyScore = copy->score();
        EngravingItem* newStart = nullptr;
        EngravingItem* newEnd = nullptr;
        for (EngravingObject* l : start ? start->linkList() : EngravingObjectList()) {
            EngravingItem* e = static_cast<EngravingItem*>(l);
            if (e->score() == copyScore && e->track() == copy->track()) {
                newStart = e;
            }
        }
        for (EngravingObject* l : end ? end->linkList() : EngravingObjectList()) {
            EngravingItem* e = static_cast<EngravingItem*>(l);
            if (e->score() == copyScore && e->track() == copy->track2()) {
                newEnd = e;
            }
        }
        // A copy is changed, and laid out at once, only when both ends are found; otherwise it
        // keeps its old ends.
        if (newStart && newEnd) {
            sc->undo(new ChangeStartEndSpanner(copy, newStart, newEnd));
            const ivra::modularity::InjectBase<rendering::IScoreRenderer> renderer(sc->iocContext());
            if (const std::shared_ptr<rendering::IScoreRenderer>& r = renderer.get()) {
                r->doLayoutItem(copy);
            }
        }
    }
}

ChordRest* Slur::startChordRest() const
{
    EngravingItem* e = startElement();
    // Null when the start is missing or is not a chord or rest.
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

ChordRest* Slur::endChordRest() const
{
    EngravingItem* e = endElement();
    return e && e->isChordRest() ? static_cast<ChordRest*>(e) : nullptr;
}

SlurSegment* Slur::firstSlurSegment() const
{
    // The cast holds only for segments made by newSlurTieSegment.
    return static_cast<SlurSegment*>(frontSegment());
}

SlurSegment* Slur::lastSlurSegment() const
{
    return static_cast<SlurSegment*>(backSegment());
}

bool Slur::isIncoming() const
{
    // BOTH counts as incoming as well as outgoing.
    return m_partialSpannerDirection == PartialSpannerDirection::INCOMING
           || m_partialSpannerDirection == PartialSpannerDirection::BOTH;
}

bool Slur::isOutgoing() const
{
    return m_partialSpannerDirection == PartialSpannerDirection::OUTGOING
           || m_partialSpannerDirection == PartialSpannerDirection::BOTH;
}

// Only the new direction is computed; the caller stores it. Turning incoming on clears the first
// segment's START offset. For example, NONE gives INCOMING and OUTGOING gives BOTH. Turning it off
// maps BOTH to OUTGOING and anything else to NONE.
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

// This mirrors calcIncomingDirection for the outgoing side, clearing the last segment's END
// offset.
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
    // An unchanged flag is a no-op; this setter records no undo step.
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
    // The undoable path stores the direction through setProperty, which also triggers layout.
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
    const ChordRest* start = startChordRest();
    const ChordRest* end = endChordRest();
    if (!start || !end) {
        return false;
    }
    // A missing end counts as not cross-staff. Otherwise a staff move on either end, or different
    // vStaffIdx values, makes the slur cross-staff.
    return start->staffMove() != 0 || end->staffMove() != 0 || start->vStaffIdx() != end->vStaffIdx();
}

bool Slur::hasCrossBeams() const
{
    const ChordRest* start = startChordRest();
    const ChordRest* end = endChordRest();
    // True when either end sits under a beam that spans staves.
    return (start && slurBeamIsCrossStaff(start->beam())) || (end && slurBeamIsCrossStaff(end->beam()));
}

double Slur::scalingFactor() const
{
    EngravingItem* se = startElement();
    EngravingItem* ee = endElement();
    // Ends that are not chords use a factor of 1.0.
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
    // Other grace ends are measured by their main chord. The factor is the average of the two
    // intrinsic sizes: 1.0 and 0.7 give 0.85.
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
        // A slur is not partial by default.
        return PropertyValue::fromValue(PartialSpannerDirection::NONE);
    }
    return SlurTie::propertyDefault(id);
}

ChordRest* tes::engraving::searchCR(Segment* segment, track_idx_t firstTrack, track_idx_t endTrack)
{
    // Equal track bounds describe an empty range, so null is returned.
    if (!segment || firstTrack == endTrack) {
        return nullptr;
    }
    // The starting segment is checked whatever its type; after it, only chord/rest segments are
    // visited.
    for (Segment* s = segment; s; s = s->next(SegmentType::ChordRest)) {
        if (endTrack > firstTrack) {
            for (track_idx_t t = firstTrack; t < endTrack; ++t) {
                EngravingItem* e = s->element(t);
                if (e && e->isChordRest()) {
                    return static_cast<ChordRest*>(e);
                }
            }
        } else {
            // The descending scan covers firstTrack − 1 down to endTrack. The post-decrement keeps
            // the unsigned counter from wrapping when endTrack is 0. For example, first 5 and end
            // 4 check only track 4.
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
