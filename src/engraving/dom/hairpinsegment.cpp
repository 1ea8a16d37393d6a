/*
 * Tessiva engraving library.
 */
#include "hairpinsegment.h"

#include <algorithm>
#include <cmath>

#include "dynamichairpingroup.h"
#include "editdata.h"
#include "elementgroup.h"
#include "hairpin.h"
#include "measure.h"
#include "score.h"
#include "segment.h"
#include "system.h"

using namespace tes::engraving;

namespace {
// An item counts as hidden when it is invisible, not autoplaced, or marked by layout to be skipped
// when drawn. When ignoreInvisible is set, the snapping searches pass over such items.
bool hpIsHidden(const EngravingItem* e)
{
    return !e->visible() || !e->autoplace() || e->ldata()->isSkipDraw();
}

bool hpIsDynamicOrExpression(const EngravingItem* e)
{
    return e->type() == ElementType::DYNAMIC || e->type() == ElementType::EXPRESSION;
}

// Anchored-to-previous dynamics first, then other dynamics, then expressions.
bool hpSnapOrder(const EngravingItem* x, const EngravingItem* y)
{
    // Ranks anchored dynamics first, other dynamics second and everything else third. It returns
    // true only when x ranks strictly before y, which is a strict ordering, so stable_sort keeps
    // items of equal rank in annotation order.
    if (x->type() != ElementType::DYNAMIC) {
        return false;
    }
    if (y->type() == ElementType::EXPRESSION) {
        return true;
    }
    return x->getProperty(Pid::ANCHOR_TO_END_OF_PREVIOUS).value<bool>()
           && y->type() == ElementType::DYNAMIC && !y->getProperty(Pid::ANCHOR_TO_END_OF_PREVIOUS).value<bool>();
}

// These properties belong to the whole hairpin, so propertyDelegate sends them to the spanner and
// every segment shares one value.
bool hpIsHairpinProperty(Pid id)
{
    switch (id) {
    case Pid::HAIRPIN_CIRCLED_TIP:
    case Pid::HAIRPIN_TYPE:
    case Pid::HAIRPIN_HEIGHT:
    case Pid::HAIRPIN_CONT_HEIGHT:
    case Pid::VELO_CHANGE:
    case Pid::VELO_CHANGE_METHOD:
    case Pid::SINGLE_NOTE_DYNAMICS:
    case Pid::LINE_STYLE:
    case Pid::VOICE_ASSIGNMENT:
    case Pid::CENTER_BETWEEN_STAVES:
    case Pid::DIRECTION:
        return true;
    default:
        return false;
    }
}
}

HairpinSegment::HairpinSegment(Hairpin* sp, System* parent)
    : TextLineBaseSegment(ElementType::HAIRPIN_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    // The begin and continue texts of the segment use the hairpin text style.
    setTextStyleOfTexts(TextStyleType::HAIRPIN);
}

// Beyond the base class, only the circled tip values that layout writes are copied.
HairpinSegment::HairpinSegment(const HairpinSegment& other)
    : TextLineBaseSegment(other), m_drawCircledTip(other.m_drawCircledTip), m_circledTip(other.m_circledTip),
    m_circledTipRadius(other.m_circledTipRadius)
{
}

HairpinSegment* HairpinSegment::clone() const
{
    return new HairpinSegment(*this);
}

Hairpin* HairpinSegment::hairpin() const
{
    return static_cast<Hairpin*>(spanner());
}

bool HairpinSegment::hasVoiceAssignmentProperties() const
{
    // False when the segment has no hairpin.
    return hairpin() && hairpin()->hasVoiceAssignmentProperties();
}

// ---------------------------------------------------------------------------------------------
// Snapping searches
// ---------------------------------------------------------------------------------------------

EngravingItem* HairpinSegment::findStartDynamicOrExpression(bool ignoreInvisible) const
{
    const Hairpin* hp = hairpin();
    // Without a hairpin or score there is nothing to search.
    if (!hp || !score()) {
        return nullptr;
    }
    const Fraction tick = hp->tick();
    Measure* m = score()->tick2measure(tick);
    if (!m) {
        return nullptr;
    }
    std::vector<EngravingItem*> candidates;
    // Walks backwards from the last segment of the start tick's measure. Later segments are
    // skipped, the first earlier one ends the walk, and the walk also ends at the first segment at
    // the tick that yields a candidate.
    for (Segment* seg = m->last(); seg; seg = seg->prev1()) {
        if (seg->tick() > tick) {
            continue;
        }
        if (seg->tick() < tick) {
            break;
        }
        for (EngravingItem* e : seg->annotations()) {
            // A candidate must be a dynamic or expression with the hairpin's track, placement and
            // voice assignment.
            if (!hpIsDynamicOrExpression(e) || (ignoreInvisible && hpIsHidden(e)) || e->track() != hp->track()
                || e->placement() != hp->placement()
                || e->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != hp->voiceAssignment()) {
                continue;
            }
            candidates.push_back(e);
        }
        if (!candidates.empty()) {
            break;
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    std::stable_sort(candidates.begin(), candidates.end(), hpSnapOrder);
    // After sorting, back() prefers an expression, then a dynamic not anchored to the previous
    // item, then an anchored one. A dynamic that closes an earlier hairpin is therefore the last
    // choice at a start.
    return candidates.back();
}

EngravingItem* HairpinSegment::findEndDynamicOrExpression(bool ignoreInvisible, bool playedOnly) const
{
    const Hairpin* hp = hairpin();
    if (!hp || !score()) {
        return nullptr;
    }
    const Fraction endTick = hp->tick2();
    // The measure is looked up just before the end tick, so a hairpin ending on a barline searches
    // from the measure it ends in. next1 then carries the walk into the next measure, to the
    // segments at endTick.
    Measure* m = score()->tick2measure(endTick - Fraction(1, 1920));
    if (!m) {
        return nullptr;
    }
    std::vector<EngravingItem*> candidates;
    for (Segment* seg = m->first(); seg; seg = seg->next1()) {
        if (seg->tick() < endTick) {
            continue;
        }
        if (seg->tick() > endTick) {
            break;
        }
        for (EngravingItem* e : seg->annotations()) {
            if (!hpIsDynamicOrExpression(e) || (ignoreInvisible && hpIsHidden(e)) || e->track() != hp->track()
                || e->placement() != hp->placement()
                || e->getProperty(Pid::VOICE_ASSIGNMENT).value<VoiceAssignment>() != hp->voiceAssignment()) {
                continue;
            }
            // With playedOnly, only dynamics whose PLAY property is set qualify, so expressions
            // are always dropped.
            if (playedOnly && (e->type() != ElementType::DYNAMIC || !e->getProperty(Pid::PLAY).value<bool>())) {
                continue;
            }
            candidates.push_back(e);
        }
        if (!candidates.empty()) {
            break;
        }
    }
    if (candidates.empty()) {
        return nullptr;
    }
    std::stable_sort(candidates.begin(), candidates.end(), hpSnapOrder);
    // front() prefers a dynamic anchored to the end of the previous item, which closes this
    // hairpin.
    return candidates.front();
}

EngravingItem* HairpinSegment::findElementToSnapBefore(bool ignoreInvisible) const
{
    if (EngravingItem* e = findStartDynamicOrExpression(ignoreInvisible)) {
        return e;
    }
    const Hairpin* hp = hairpin();
    if (!hp || !score()) {
        return nullptr;
    }
    // The fallback is another hairpin with snapToItemAfter set that ends exactly at this start
    // tick, on the same track and with the same placement and voice. The first match in the
    // overlap results wins, and its last segment is the snap target.
    const int t = hp->tick().ticks();
    // Copied: the map's result list is reused by the next query.
    const std::vector<interval_tree::Interval> found = score()->spannerMap().findOverlapping(t, t);
    for (const interval_tree::Interval& iv : found) {
        Spanner* sp = iv.value;
        // Hairpins with no segments are skipped, as they have no back segment to return.
        if (!sp || sp == hp || sp->type() != ElementType::HAIRPIN || sp->spannerSegments().empty()) {
            continue;
        }
        const Hairpin* other = static_cast<const Hairpin*>(sp);
        if ((ignoreInvisible && hpIsHidden(other)) || other->track() != hp->track() || other->tick2() != hp->tick()
            || other->placement() != hp->placement() || other->voiceAssignment() != hp->voiceAssignment()
            || !other->snapToItemAfter()) {
            continue;
        }
        return other->backSegment();
    }
    return nullptr;
}

EngravingItem* HairpinSegment::findElementToSnapAfter(bool ignoreInvisible, bool playedOnly) const
{
    return findEndDynamicOrExpression(ignoreInvisible, playedOnly);
}

// ---------------------------------------------------------------------------------------------
// Grips
// ---------------------------------------------------------------------------------------------

int HairpinSegment::gripsCount() const
{
    // A line-type hairpin has start, end and middle grips; a wedge adds a fourth for its aperture.
    return hairpin() && hairpin()->isLineType() ? 3 : 4;
}

std::vector<orva::PointF> HairpinSegment::gripsPositions(const EditData&) const
{
    const orva::PointF p = pagePos();
    const orva::PointF p2 = pos2();
    // Non-finite coordinates count as zero, and the length is at least one spatium, so the end and
    // middle grips never collapse onto the start.
    const double dy = std::isfinite(p2.y()) ? p2.y() : 0.0;
    double len = std::isfinite(p2.x()) ? p2.x() : 0.0;
    len = std::max(len, spatium());
    std::vector<orva::PointF> grips { p, p + orva::PointF(len, dy), p + orva::PointF(len / 2, dy / 2) };
    const Hairpin* hp = hairpin();
    if (!hp || hp->isLineType()) {
        return grips;
    }
    const double d = std::sqrt(len * len + dy * dy);
    // The aperture grip sits dist along the axis from the open end, on the leg at the height it
    // has there, and is then rotated by the segment's angle. Example: d=20, spatium 1, height 2 sp
    // gives dist≈6.67, crescendo x≈13.33 and h≈0.67.
    const double dist = d < 30.0 ? d / 3.0 : 10.0;
    const double x = hp->hairpinType() == HairpinType::CRESC_HAIRPIN ? d - dist : dist;
    const double h = d > 0.0 ? (d - dist) * (hp->hairpinHeight().val() * spatium() * 0.5) / d : 0.0;
    const double angle = d > 0.0 ? std::asin(dy / d) : 0.0;
    const orva::PointF rotated(x * std::cos(angle) - h * std::sin(angle), x * std::sin(angle) + h * std::cos(angle));
    grips.push_back(p + rotated);
    return grips;
}

void HairpinSegment::startDragGrip(EditData& ed)
{
    TextLineBaseSegment::startDragGrip(ed);
    if (std::shared_ptr<ElementEditData> eed = ed.getData(this)) {
        // The heights are recorded together with the base class's properties at the start of the
        // drag.
        eed->pushProperty(Pid::HAIRPIN_HEIGHT);
        eed->pushProperty(Pid::HAIRPIN_CONT_HEIGHT);
    }
}

void HairpinSegment::dragGrip(EditData& ed)
{
    if (ed.curGrip == Grip::APERTURE) {
        Hairpin* hp = hairpin();
        const double sp = spatium();
        if (hp && sp > 0.0) {
            // h uses half the height, so the grip moves half as far as the height changes, and
            // each spatium of drag adds two. The result is kept at 0.5 sp or more. Example: 1.5 sp
            // with a delta of 0.25 sp becomes 2.0.
            const double h = hp->hairpinHeight().val() + 2.0 * (ed.delta.y() / sp);
            hp->setHairpinHeight(Spatium(std::max(h, 0.5)));
        }
        // Layout runs even when no hairpin or spatium allowed a change.
        triggerLayout();
        return;
    }
    TextLineBaseSegment::dragGrip(ed);
}

void HairpinSegment::endDragGrip(EditData& ed)
{
    // For a hairpin created by this grip drag, the offset and USER_OFF2 are reset through undo
    // before the base class ends the drag.
    if (ed.hairpinAddedOnGripDrag) {
        undoResetProperty(Pid::OFFSET);
        undoResetProperty(Pid::USER_OFF2);
    }
    TextLineBaseSegment::endDragGrip(ed);
}

std::unique_ptr<ElementGroup> HairpinSegment::getDragGroup(std::function<bool(const EngravingItem*)> isDragged)
{
    // A dynamic dragged with its hairpin leaves its own moving to the hairpin's group.
    if (std::unique_ptr<ElementGroup> g = HairpinWithDynamicsDragGroup::detectFor(this, isSingleType(), isDragged)) {
        return g;
    }
    // If no combined group applies, the segment moves alone.
    return std::make_unique<SingleElementGroup>(this);
}

bool HairpinSegment::acceptDrop(EditData& ed) const
{
    return ed.dropElement && ed.dropElement->type() == ElementType::DYNAMIC;
}

EngravingItem* HairpinSegment::drop(EditData& ed)
{
    EngravingItem* e = ed.dropElement;
    if (!e || e->type() != ElementType::DYNAMIC) {
        return nullptr;
    }
    // When a dynamic is already snapped to the end, the drop goes to that dynamic and its result
    // is returned.
    if (EngravingItem* after = ldata()->itemSnappedAfter(); after && after->type() == ElementType::DYNAMIC) {
        return after->drop(ed);
    }
    Hairpin* hp = hairpin();
    Score* s = score();
    Measure* m = hp && s ? s->tick2measure(hp->tick2()) : nullptr;
    // The new dynamic goes on the chord-rest or time-tick segment at the hairpin's end tick.
    // Without one, nothing is added and the drop returns null.
    Segment* seg = m ? m->getChordRestOrTimeTickSegment(hp->tick2()) : nullptr;
    if (!seg) {
        return nullptr;
    }
    // A clone of the dropped element takes the hairpin's track and voice assignment and is added
    // through undo.
    EngravingItem* copy = e->clone();
    copy->setTrack(hp->track());
    copy->setParent(seg);
    copy->setProperty(Pid::VOICE_ASSIGNMENT, hp->voiceAssignment());
    s->undoAddElement(copy);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------------------------

EngravingObject* HairpinSegment::propertyDelegate(Pid id)
{
    // Hairpin-wide properties go to the spanner; all others follow the base class's rules.
    if (hpIsHairpinProperty(id)) {
        return spanner();
    }
    return TextLineBaseSegment::propertyDelegate(id);
}

void HairpinSegment::setPropertyFlags(Pid id, PropertyFlags f)
{
    const ElementStyle* st = styledProperties();
    // A pid in the segment's own styled properties keeps its flags on the segment. Any other pid
    // has its flags set on the spanner, or on the segment when there is no spanner.
    const bool own = st && std::any_of(st->begin(), st->end(), [id](const StyledProperty& p) { return p.pid == id; });
    if (own || !spanner()) {
        TextLineBaseSegment::setPropertyFlags(id, f);
        return;
    }
    spanner()->setPropertyFlags(id, f);
}

Sid HairpinSegment::getPropertyStyle(Pid id) const
{
    switch (id) {
    case Pid::OFFSET:
    case Pid::LINE_STYLE:
    case Pid::DASH_LINE_LENGTH:
    case Pid::DASH_GAP_LENGTH:
    case Pid::BEGIN_TEXT:
    case Pid::CONTINUE_TEXT:
        // These pids take their style from the hairpin, so every segment follows the hairpin's
        // choice; without a hairpin the base class decides.
        if (const Hairpin* hp = hairpin()) {
            return hp->getPropertyStyle(id);
        }
        break;
    default:
        break;
    }
    return TextLineBaseSegment::getPropertyStyle(id);
}
