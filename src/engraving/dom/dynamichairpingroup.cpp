/*
 * Builds and runs the drag groups that move dynamics, hairpins and expressions together when they
 * are snapped to each other. Each detectFor reads the snapped-before and snapped-after links in
 * the layout data of the item being dragged and asks the isDragged predicate which neighbours
 * already move on their own; only then does it hand out a group. The group's startDrag, drag and
 * endDrag forward to every member from left to right. While dragging, hairpin ticks are rewritten
 * through undoable property changes, so a hairpin keeps starting and ending at the tick of its
 * dynamic's segment.
 */
#include "dynamichairpingroup.h"

#include "dynamic.h"
#include "editdata.h"
#include "expression.h"
#include "hairpin.h"
#include "hairpinsegment.h"
#include "segment.h"

using namespace tes::engraving;
using namespace orva;

namespace {
// Casts only when the item really is a dynamic; a null item or any other type gives null.
Dynamic* dragGroupDynamic(EngravingItem* e)
{
    return e && e->type() == ElementType::DYNAMIC ? static_cast<Dynamic*>(e) : nullptr;
}

// The hairpin that owns a snapped hairpin segment; null when the item is no hairpin segment or its
// spanner is of another type.
Hairpin* dragGroupHairpinOf(EngravingItem* e)
{
    if (!e || e->type() != ElementType::HAIRPIN_SEGMENT) {
        return nullptr;
    }
    Spanner* sp = static_cast<HairpinSegment*>(e)->spanner();
    return sp && sp->type() == ElementType::HAIRPIN ? static_cast<Hairpin*>(sp) : nullptr;
}

// The tick of the segment the dynamic hangs on, falling back to the item's own tick when it has no
// segment.
Fraction dragGroupSegmentTick(const Dynamic* d)
{
    const Segment* s = d->segment();
    return s ? s->tick() : d->tick();
}
}

std::unique_ptr<ElementGroup> HairpinWithDynamicsDragGroup::detectFor(HairpinSegment* segment, bool singleSegment,
                                                                      const IsDraggedPredicate& isDragged)
{
    // Only a hairpin that lies on one system gets this group; a split hairpin or a null segment
    // gets none.
    if (!segment || !singleSegment) {
        return nullptr;
    }
    Dynamic* start = dragGroupDynamic(segment->ldata()->itemSnappedBefore());
    Dynamic* end = dragGroupDynamic(segment->ldata()->itemSnappedAfter());
    // The predicate is false for null, so a missing end dynamic counts as not dragged; an end
    // dynamic that is not dragged stays out of the group.
    const bool startDragged = isDragged(start);
    const bool endDragged = isDragged(end);
    // Neither end dynamic moves with the hairpin, so there is nothing to group.
    if (!startDragged && !endDragged) {
        return nullptr;
    }
    return std::make_unique<HairpinWithDynamicsDragGroup>(startDragged ? start : nullptr, segment,
                                                          endDragged ? end : nullptr);
}

std::unique_ptr<ElementGroup> HairpinWithDynamicsDragGroup::detectFor(Dynamic* dynamic, const IsDraggedPredicate& isDragged)
{
    Hairpin* l = dragGroupHairpinOf(dynamic->ldata()->itemSnappedBefore());
    Hairpin* r = dragGroupHairpinOf(dynamic->ldata()->itemSnappedAfter());
    // When the hairpin on either side is itself dragged, that hairpin's group already moves this
    // dynamic; the disabled group does nothing, so the dynamic is not moved twice.
    if (isDragged(l) || isDragged(r)) {
        return std::make_unique<DisabledElementGroup>();
    }
    return nullptr;
}

void HairpinWithDynamicsDragGroup::startDrag(EditData& ed)
{
    // The qualified call runs the base startDrag, which saves offset and autoplace for undo, and
    // skips any override in Dynamic.
    if (m_startDynamic) {
        m_startDynamic->EngravingItem::startDrag(ed);
    }
    m_hairpinSegment->startDrag(ed);
    if (m_endDynamic) {
        m_endDynamic->EngravingItem::startDrag(ed);
    }
}

RectF HairpinWithDynamicsDragGroup::drag(EditData& ed)
{
    // Collects the rectangles each member's drag returns, so the caller can repaint the whole area
    // the group touched.
    RectF r;
    if (m_startDynamic) {
        r |= (m_startDynamic->drag(ed));
    }
    r |= (m_hairpinSegment->drag(ed));
    if (m_endDynamic) {
        r |= (m_endDynamic->drag(ed));
    }
    Spanner* h = m_hairpinSegment->spanner();
    if (!h) {
        return r;
    }
    // An end without a dragged dynamic keeps the hairpin's current tick. Example: hairpin
    // 480..1920 and only the end dynamic now on a segment at 2400: start stays 480, TICKS becomes
    // 1920.
    const Fraction start = m_startDynamic ? dragGroupSegmentTick(m_startDynamic) : h->tick();
    const Fraction end = m_endDynamic ? dragGroupSegmentTick(m_endDynamic) : h->tick2();
    // A range that would be empty or reversed, as when the start dynamic passes the end, is
    // skipped and the hairpin keeps its last ticks.
    if (start < end) {
        // Only values that differ are written, so a step that stays on the same segment adds no
        // undo entries.
        if (start != h->tick()) {
            h->undoChangeProperty(Pid::TICK, start);
        }
        if (end != h->tick2()) {
            h->undoChangeProperty(Pid::TICKS, end - start);
        }
    }
    return r;
}

void HairpinWithDynamicsDragGroup::endDrag(EditData& ed)
{
    if (m_startDynamic) {
        // Each member's endDrag records its saved properties for undo; the layout request then
        // places it anew.
        m_startDynamic->endDrag(ed);
        m_startDynamic->triggerLayout();
    }
    // The base endDrag is called for the segment, committing its offset and autoplace from the
    // edit data.
    m_hairpinSegment->EngravingItem::endDrag(ed);
    m_hairpinSegment->triggerLayout();
    if (m_endDynamic) {
        m_endDynamic->endDrag(ed);
        m_endDynamic->triggerLayout();
    }
}

std::unique_ptr<ElementGroup> DynamicNearHairpinsDragGroup::detectFor(Dynamic* dynamic, const IsDraggedPredicate& isDragged)
{
    // The hairpins snapped on either side of the dynamic; those that are dragged themselves are
    // left out below, since they move in their own group.
    Hairpin* l = dragGroupHairpinOf(dynamic->ldata()->itemSnappedBefore());
    Hairpin* r = dragGroupHairpinOf(dynamic->ldata()->itemSnappedAfter());
    const bool a = isDragged(l);
    const bool b = isDragged(r);
    // A group is made only when at least one side has a hairpin that stays still and so must
    // follow the dynamic.
    if ((l && !a) || (r && !b)) {
        return std::make_unique<DynamicNearHairpinsDragGroup>(a ? nullptr : l, dynamic, b ? nullptr : r);
    }
    return nullptr;
}

void DynamicNearHairpinsDragGroup::startDrag(EditData& ed)
{
    // Only the dynamic moves by offset; its hairpins follow through their ticks in drag().
    m_dynamic->EngravingItem::startDrag(ed);
}

RectF DynamicNearHairpinsDragGroup::drag(EditData& ed)
{
    const RectF r = m_dynamic->drag(ed);
    const Fraction t = dragGroupSegmentTick(m_dynamic);
    // The left hairpin's end moves to the dynamic's tick while its start stays. Example: hairpin
    // 0..960, dynamic now at 1440: TICKS becomes 1440. The tick() < t test keeps the hairpin from
    // getting zero or negative length.
    if (m_leftHairpin && m_leftHairpin->tick2() != t && m_leftHairpin->tick() < t) {
        m_leftHairpin->undoChangeProperty(Pid::TICKS, t - m_leftHairpin->tick());
    }
    // The right hairpin's start moves to the dynamic while its end stays. Example: hairpin
    // 960..1920, dynamic now at 480: TICK 480, TICKS 1440. Skipped when the dynamic reaches or
    // passes the end.
    if (m_rightHairpin && m_rightHairpin->tick() != t) {
        const Fraction end = m_rightHairpin->tick2();
        if (t < end) {
            m_rightHairpin->undoChangeProperty(Pid::TICK, t);
            m_rightHairpin->undoChangeProperty(Pid::TICKS, end - t);
        }
    }
    if (m_leftHairpin || m_rightHairpin) {
        // A hairpin may have changed ticks, so the dynamic's area is laid out again on this step.
        m_dynamic->triggerLayout();
    }
    return r;
}

void DynamicNearHairpinsDragGroup::endDrag(EditData& ed)
{
    // The hairpins' tick changes were already recorded as undoable property changes during drag;
    // only the dynamic's offset is left to commit.
    m_dynamic->endDrag(ed);
    m_dynamic->triggerLayout();
}

std::unique_ptr<ElementGroup> DynamicExpressionDragGroup::detectFor(Dynamic* dynamic, const IsDraggedPredicate& isDragged)
{
    EngravingItem* after = dynamic->ldata()->itemSnappedAfter();
    // The expression joins only when it is not dragged itself; otherwise it moves once, in its own
    // group.
    if (after && after->type() == ElementType::EXPRESSION && !isDragged(after)) {
        return std::make_unique<DynamicExpressionDragGroup>(dynamic, static_cast<Expression*>(after));
    }
    return nullptr;
}

std::unique_ptr<ElementGroup> DynamicExpressionDragGroup::detectFor(Expression* expression, const IsDraggedPredicate& isDragged)
{
    // The mirror case: an expression whose snapped-before neighbour is a dynamic that is not
    // dragged brings that dynamic along.
    Dynamic* d = dragGroupDynamic(expression->ldata()->itemSnappedBefore());
    if (d && !isDragged(d)) {
        return std::make_unique<DynamicExpressionDragGroup>(d, expression);
    }
    return nullptr;
}

void DynamicExpressionDragGroup::startDrag(EditData& ed)
{
    // Both members use the base startDrag, saving offset and autoplace for undo.
    m_dynamic->EngravingItem::startDrag(ed);
    m_expression->EngravingItem::startDrag(ed);
}

RectF DynamicExpressionDragGroup::drag(EditData& ed)
{
    RectF r = m_dynamic->drag(ed);
    r |= (m_expression->drag(ed));
    // Both are laid out on every step, not only when the drag ends.
    m_dynamic->triggerLayout();
    m_expression->triggerLayout();
    return r;
}

void DynamicExpressionDragGroup::endDrag(EditData& ed)
{
    // Each member records its changes for undo and is laid out once more.
    m_dynamic->endDrag(ed);
    m_dynamic->triggerLayout();
    m_expression->endDrag(ed);
    m_expression->triggerLayout();
}
