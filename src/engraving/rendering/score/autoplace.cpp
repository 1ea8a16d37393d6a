// Automatic placement: an item moves away from its staff until it clears what is already
// placed on its side (the staff's skyline), keeping the item's minimum distance; a user's drag
// of an autoplaced item is turned into an offset, a placement or a distance change.
// After autoplacing, the item stands clear of the skyline and has been added to it.

#include "autoplace.h"

#include <cmath>

#include "global/log.h"

#include "engraving/dom/measure.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/infrastructure/skyline.h"
#include "engraving/style/style.h"
#include "engraving/rendering/layoutground.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace autoplace_detail {

// Articulations, ornaments, fermatas and tappings form one family: autoplaceSegmentElement gives
// them no horizontal clearance, and itemsShouldIgnoreEachOther lets two of them ignore each other
// only when they belong to different segments.
bool isArticulationLike(ElementType t)
{
    return t == ElementType::ARTICULATION || t == ElementType::ORNAMENT || t == ElementType::FERMATA
           || t == ElementType::TAPPING;
}

// A dynamic and an expression of different types ignore each other only within one segment; two
// items of the same type are decided earlier in itemsShouldIgnoreEachOther.
bool isDynamicOrExpression(ElementType t)
{
    return t == ElementType::DYNAMIC || t == ElementType::EXPRESSION;
}

// A tuplet and staff lines ignore each other unless the tupletOutOfStaff style is set, so only
// that style makes a tuplet clear the staff.
bool isTupletOrStaffLines(ElementType t)
{
    return t == ElementType::TUPLET || t == ElementType::STAFF_LINES;
}

bool isFiguredBass(ElementType t)
{
    return t == ElementType::FIGURED_BASS || t == ElementType::FIGURED_BASS_ITEM;
}

// The staff's height at the tick, or 0 without a staff or with a non-finite value. The
// inside-the-staff tests compare a bottom with 0 and a top with this height.
double staffHeightAt(const EngravingItem* item, const Fraction& tick)
{
    const Staff* st = item->staff();
    return st ? rendering::finiteOrZero(st->staffHeight(tick)) : 0.0;
}

// Without a staff the mag is 1, so the spatium stays unscaled instead of the minimum distance
// dropping to zero.
double staffMagAt(const EngravingItem* item, const Fraction& tick)
{
    const Staff* st = item->staff();
    return st ? rendering::finiteOrZero(st->staffMag(tick)) : 1.0;
}

// Only items that are visible, autoplaced and drawn join the skyline, so hidden or skipped items
// never push later items away.
bool entersSkyline(const EngravingItem* item, const EngravingItem::LayoutData* ldata)
{
    return item->visible() && item->autoplace() && !ldata->isSkipDraw();
}

bool isDynamicHairpinOrExpression(const EngravingItem* e)
{
    const ElementType t = e->type();
    return t == ElementType::DYNAMIC || t == ElementType::HAIRPIN_SEGMENT || t == ElementType::EXPRESSION;
}

// Either item may hold the snap link, so all four links are checked. A link in either direction is
// enough.
bool snappedTogether(const EngravingItem* a, const EngravingItem* b)
{
    const EngravingItem::LayoutData* la = a->ldata();
    const EngravingItem::LayoutData* lb = b->ldata();
    return la->itemSnappedBefore() == b || la->itemSnappedAfter() == b || lb->itemSnappedBefore() == a
           || lb->itemSnappedAfter() == a;
}

// Dynamics, hairpins and expressions let one another be: the members of one chain stand side by
// side and are brought to one height afterwards. Those that are not snapped together and would be
// drawn over one another (those of two voices under one staff, such as one voice's expression and
// the other voice's dynamic on the same beat) stack like other items.
bool stacksOnDynamicHairpinOrExpression(const EngravingItem* item, const ShapeElement& e, double left, double right)
{
    // Text that belongs to a line segment is judged as that segment, so a hairpin's text counts as
    // the hairpin.
    const EngravingItem* other = e.item();
    if (other->isTextBase() && other->explicitParent() && other->explicitParent()->isSLineSegment()) {
        other = static_cast<const EngravingItem*>(other->explicitParent());
    }
    // With eps, shapes that only touch do not overlap. Example: e spans 0..10 and the item 10..20:
    // 0 < 20 − eps holds, but 10 > 10 + eps fails, so they do not stack.
    constexpr double eps = 1e-6;
    // A true result keeps the element in filteredSkyline as an obstacle, even though
    // itemsShouldIgnoreEachOther would let the two dynamics, hairpins or expressions pass.
    return other != item && isDynamicHairpinOrExpression(item) && isDynamicHairpinOrExpression(other)
           && e.left() < right - eps && e.right() > left + eps && !snappedTogether(item, other);
}

// The obstacles of an item: the skyline line without what the item may ignore. `box` is where
// the item stands, in the line's coordinates.
SkylineLine filteredSkyline(const SkylineLine& line, const EngravingItem* item, const RectF& box)
{
    // One reference captured, so that the filter fits the function object's own storage and
    // placing an item allocates nothing for it.
    const struct {
        const EngravingItem* item;
        double left;
        double right;
    } at { item, box.left(), box.right() };
    // The predicate marks what is dropped from the copy: elements whose item the placed item may
    // ignore, except overlapping, unsnapped dynamics, hairpins and expressions. Elements without
    // an item always stay.
    return line.getFilteredCopy([&at](const ShapeElement& e) {
        return e.item() && !stacksOnDynamicHairpinOrExpression(at.item, e, at.left, at.right)
               && Autoplace::itemsShouldIgnoreEachOther(at.item, e.item());
    });
}

// Changes a property through undo and unlinks it from the style.
void changeUnstyled(const EngravingItem* item, Pid pid, const PropertyValue& v)
{
    // Callers hold the item as const, but the property change goes through the item's own undo.
    EngravingItem* mut = const_cast<EngravingItem*>(item);
    // A styled value becomes UNSTYLED, so the new value no longer follows the style. Any other
    // flag is kept as it is.
    const PropertyFlags f = mut->propertyFlags(pid) == PropertyFlags::STYLED ? PropertyFlags::UNSTYLED
                            : mut->propertyFlags(pid);
    mut->undoChangeProperty(pid, v, f);
}

// The distance is given in spatiums and stored as a Spatium. A non-finite input is stored as 0.
void setMinDistance(const EngravingItem* item, double spatiums)
{
    changeUnstyled(item, Pid::MIN_DISTANCE, PropertyValue(Spatium(rendering::finiteOrZero(spatiums))));
}

// MIN_DISTANCE may come back as a Spatium or as a plain real. Any other type counts as 0, and the
// item then keeps no distance.
double styledMinDistance(const EngravingItem* item)
{
    const PropertyValue v = item->getProperty(Pid::MIN_DISTANCE);
    if (v.type() == P_TYPE::SPATIUM) {
        return v.value<Spatium>().val();
    }
    if (v.type() == P_TYPE::REAL) {
        return v.value<double>();
    }
    return 0.0;
}

// Clears the pending move and makes the current position the new drag reference, so a later move
// is measured from here. Most exits of the autoplace functions end here.
void resetChangeRecord(const EngravingItem* item, EngravingItem::LayoutData* ldata)
{
    ldata->setOffsetChanged(0);
    ldata->setChangePositionOfDragElement(item->pos());
}
}

// ---------------------------------------------------------------------------
// Items anchored to a segment
// ---------------------------------------------------------------------------

void Autoplace::autoplaceSegmentElement(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool above, bool add)
{
    // Null item or layout data: nothing is changed.
    if (!item || !ldata) {
        return;
    }
    // A pending manual move is folded into offset and placement first. rebase keeps only the
    // vertical part of a relative move; it is 0 for an absolute move or when nothing is pending.
    // keepX is true, so the horizontal drag is not taken.
    const double rebase = ldata->offsetChanged() != 0 ? rebaseOffset(item, ldata, true) : 0.0;
    // The horizontal clearance is the style's skylineMinHorizontalClearance times the item's mag,
    // for example 0.5 mm at mag 0.7 gives 0.35 mm. Articulation-like items get 0, so they may
    // stand right beside their neighbours.
    const double hc = autoplace_detail::isArticulationLike(item->type())
                      ? 0.0 : textStyleOf(item).valueMM(Sid::skylineMinHorizontalClearance) * item->mag();

    if (item->autoplace() && item->explicitParent()) {
        const Segment* s = static_cast<const Segment*>(item->findAncestor(ElementType::SEGMENT));
        ON_ASSERT_FAILED(s) {
            return;
        }
        const staff_idx_t si = item->effectiveStaffIdx();
        EngravingItem* mut = const_cast<EngravingItem*>(item);
        // Without an effective staff the item is not drawn, cannot be selected, and stays out of
        // the skyline.
        if (si == orva::nidx) {
            ldata->setIsSkipDraw(true);
            mut->setFlag(ElementFlag::NOT_SELECTABLE, true);
            return;
        }
        // The flags are cleared again because an earlier layout may have set them.
        ldata->setIsSkipDraw(false);
        mut->setFlag(ElementFlag::NOT_SELECTABLE, false);

        const System* system = s->system();
        SysStaff* ss = system ? system->staff(si) : nullptr;
        // There is no system staff, so there is no skyline to avoid. Only the move record is
        // cleared.
        if (!ss) {
            autoplace_detail::resetChangeRecord(item, ldata);
            return;
        }

        // The spatium is scaled by the staff's mag at the item's tick, and md is the minimum
        // distance in that unit. Example: spatium 1.75, mag 1 and a minimum distance of 0.5 give
        // md 0.875.
        const double sp = textStyleOf(item).spatium() * autoplace_detail::staffMagAt(item, item->tick());
        double md = sp * autoplace_detail::styledMinDistance(item);

        // top and height are taken from the system-relative box before the staff offset is added.
        // Only the skyline comparison uses the shape with the staff offset.
        Shape shape = ldata->shape().translated(item->systemPos());
        const RectF box = shape.bbox();
        const double top = box.top();
        const double height = box.height();
        shape.translate(item->staffOffset());

        // Items above test against the north line and items below against the south line. The line
        // is a reference because the shape is added to it at the end.
        SkylineLine& line = above ? ss->skyline().north() : ss->skyline().south();
        const SkylineLine filtered = autoplace_detail::filteredSkyline(line, item, shape.bbox());
        // When nothing is left to avoid, the item keeps its position and may still join the
        // skyline.
        if (!filtered.valid()) {
            if (add && autoplace_detail::entersSkyline(item, ldata)) {
                line.add(shape);
            }
            return;
        }

        // The item must move when d > −md, that is when the gap is smaller than md. Example below
        // the staff: d = −0.3 (a gap of 0.3) and md = 1 give yd = 0.7, so the item moves down 0.7
        // and the gap becomes 1. Above the staff the sign is reversed.
        const double d = above ? filtered.minDistanceToShapeAbove(shape, hc) : filtered.minDistanceToShapeBelow(shape, hc);
        if (d > -md) {
            double yd = above ? -(md + d) : md + d;
            // An item above counts as inside when its rebased bottom lies below the staff's top (y
            // > 0). An item below counts as inside when its rebased top lies above the staff's
            // height.
            if (ldata->offsetChanged() != 0) {
                const bool inside = above ? (rebase + top + height > 0.0)
                                    : (rebase + top < autoplace_detail::staffHeightAt(item, item->tick()));
                // rebaseMinDistance may rewrite md and yd. When it rebases the offset, the shape
                // follows by rebase before the final shift.
                if (rebaseMinDistance(item, ldata, md, yd, sp, rebase, above, inside)) {
                    shape.translateY(rebase);
                }
            }
            // Non-finite shifts become 0, so bad geometry cannot carry a NaN into the position.
            yd = rendering::finiteOrZero(yd);
            ldata->setPosY(rendering::finiteOrZero(ldata->pos().y() + yd));
            shape.translateY(yd);
        }
        if (add && autoplace_detail::entersSkyline(item, ldata)) {
            line.add(shape);
        }
    }
    // The record is also cleared for items that are not autoplaced, so a move that rebaseOffset
    // has already taken is not handled again.
    autoplace_detail::resetChangeRecord(item, ldata);
}

// ---------------------------------------------------------------------------
// Items anchored to a measure
// ---------------------------------------------------------------------------

void Autoplace::autoplaceMeasureElement(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool above, bool add)
{
    if (!item || !ldata) {
        return;
    }
    // The pending move is taken first, in the same way as for segment items.
    const double rebase = ldata->offsetChanged() != 0 ? rebaseOffset(item, ldata, true) : 0.0;

    if (item->autoplace() && item->explicitParent()) {
        const staff_idx_t si = item->effectiveStaffIdx();
        EngravingItem* mut = const_cast<EngravingItem*>(item);
        if (si == orva::nidx) {
            ldata->setIsSkipDraw(true);
            mut->setFlag(ElementFlag::NOT_SELECTABLE, true);
            // The pending move was handled above: a record left pending would be handled
            // again at every later layout.
            autoplace_detail::resetChangeRecord(item, ldata);
            return;
        }
        ldata->setIsSkipDraw(false);
        mut->setFlag(ElementFlag::NOT_SELECTABLE, false);

        // Without a measure or a system, ss stays null and only the record is cleared.
        const Measure* m = item->findMeasure();
        const System* system = m ? m->system() : nullptr;
        SysStaff* ss = system ? system->staff(si) : nullptr;
        if (ss) {
            // sp here is the unscaled spatium, and it is what rebaseMinDistance divides by. md
            // still includes the staff's mag.
            const double sp = textStyleOf(item).spatium();
            double md = sp * autoplace_detail::styledMinDistance(item) * autoplace_detail::staffMagAt(item, item->tick());

            // The shape is brought into system coordinates through the measure's position and
            // offset, the item's position and the staff offset.
            Shape shape = ldata->shape().translated(m->pos() + m->offset() + item->pos() + item->staffOffset());
            // The item's shape becomes a one-shape skyline built with the opposite flag, so
            // minDistance can measure it against the staff's line.
            SkylineLine own(!above);
            own.add(shape);

            SkylineLine& line = above ? ss->skyline().north() : ss->skyline().south();
            const SkylineLine filtered = autoplace_detail::filteredSkyline(line, item, shape.bbox());
            // The distance is always taken from the upper line to the lower one: the item's own
            // line against the skyline when the item is above, the skyline against the item's line
            // when it is below.
            const double d = above ? own.minDistance(filtered) : filtered.minDistance(own);
            if (d > -md) {
                double yd = above ? -(md + d) : md + d;
                if (ldata->offsetChanged() != 0) {
                    const RectF b = shape.bbox();
                    const bool inside = above ? (rebase + b.bottom() > 0.0)
                                        : (rebase + b.top() < autoplace_detail::staffHeightAt(item, item->tick()));
                    if (rebaseMinDistance(item, ldata, md, yd, sp, rebase, above, inside)) {
                        shape.translateY(rebase);
                    }
                }
                yd = rendering::finiteOrZero(yd);
                ldata->setPosY(rendering::finiteOrZero(ldata->pos().y() + yd));
                shape.translateY(yd);
            }
            if (add && autoplace_detail::entersSkyline(item, ldata)) {
                line.add(shape);
            }
        }
    }
    autoplace_detail::resetChangeRecord(item, ldata);
}

// ---------------------------------------------------------------------------
// Spanner segments
// ---------------------------------------------------------------------------

void Autoplace::autoplaceSpannerSegment(const SpannerSegment* item, EngravingItem::LayoutData* ldata, double spatium)
{
    if (!item || !ldata) {
        return;
    }
    const Spanner* sp = item->spanner();
    // A styled offset is reset to the spanner's default offset on every layout.
    if (sp && item->isStyled(Pid::OFFSET)) {
        const_cast<SpannerSegment*>(item)->setOffset(sp->propertyDefault(Pid::OFFSET).value<PointF>());
    }
    // Note-anchored spanners are not autoplaced here, and their pending record is left as it is.
    if (sp && sp->anchor() == Spanner::Anchor::NOTE) {
        return;
    }
    const double rebase = ldata->offsetChanged() != 0 ? rebaseOffset(item, ldata, true) : 0.0;

    if (item->autoplace()) {
        // The staff mag is read at the spanner's start tick. System items use the plain spatium,
        // unscaled by any staff.
        const Fraction tick = sp ? sp->tick() : item->tick();
        const bool systemItem = item->systemFlag() || (sp && sp->systemFlag());
        const double s = systemItem ? spatium : spatium * autoplace_detail::staffMagAt(item, tick);
        double md = s * autoplace_detail::styledMinDistance(item);
        // Placement is read from the spanner, so all segments of one spanner stand on the same
        // side.
        const bool above = sp ? sp->placeAbove() : item->placeAbove();

        // The segment's parent is the system, so pos alone gives system coordinates.
        Shape shape = ldata->shape().translated(item->pos());
        SkylineLine own(!above);
        own.add(shape);

        const staff_idx_t si = item->effectiveStaffIdx();
        if (si == orva::nidx) {
            ldata->setIsSkipDraw(true);
            return;
        }
        ldata->setIsSkipDraw(false);
        const EngravingObject* parent = item->explicitParent();
        // A spanner segment without a system parent is not placed.
        ON_ASSERT_FAILED(parent && parent->type() == ElementType::SYSTEM) {
            return;
        }
        const System* system = static_cast<const System*>(parent);
        SysStaff* ss = system->staff(si);
        if (ss) {
            // The skyline is only read here: the segment's shape is not added to it.
            const SkylineLine filtered = autoplace_detail::filteredSkyline(above ? ss->skyline().north() : ss->skyline().south(), item, shape.bbox());
            double yd = 0.0;
            if (above) {
                const double d = own.minDistance(filtered);
                yd = d > -md ? -(d + md) : 0.0;
            } else {
                const double d = filtered.minDistance(own);
                yd = d > -md ? d + md : 0.0;
            }
            // Shifts within kLayoutTolerance are ignored, and so is any pending move in that case.
            if (std::abs(yd) > rendering::kLayoutTolerance) {
                if (ldata->offsetChanged() != 0) {
                    const RectF b = shape.bbox();
                    const bool inside = above ? (rebase + b.bottom() > 0.0)
                                        : (rebase + b.top() < autoplace_detail::staffHeightAt(item, tick));
                    // The result is not used, because this shape never enters the skyline.
                    rebaseMinDistance(item, ldata, md, yd, s, rebase, above, inside);
                }
                ldata->setPosY(rendering::finiteOrZero(ldata->pos().y() + rendering::finiteOrZero(yd)));
            }
        }
    }
    autoplace_detail::resetChangeRecord(item, ldata);
}

// ---------------------------------------------------------------------------
// Manual moves
// ---------------------------------------------------------------------------

double Autoplace::rebaseOffset(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool keepX)
{
    if (!item || !ldata) {
        return 0.0;
    }
    // changed is the drag reference stored by setOffsetChanged (position plus the drag), so p is
    // the move still to be taken.
    const PointF changed = ldata->changePositionOfDragElement();
    const PointF p = changed - item->pos();
    const double dy = rendering::finiteOrZero(p.y());
    // With keepX the horizontal part of the move is dropped and the x offset stays as it is.
    const double dx = keepX ? 0.0 : rendering::finiteOrZero(p.x());
    const PointF off = item->offset();
    const double newX = off.x() + dx;

    const EngravingObject* parent = item->explicitParent();
    const bool styledPlacement = item->propertyFlags(Pid::PLACEMENT) == PropertyFlags::STYLED;
    // Placement can flip only for items on a staff whose parent is not a note or a rest, and whose
    // placement still follows the style.
    if (item->staff() && parent && parent->type() != ElementType::NOTE && parent->type() != ElementType::REST
        && styledPlacement) {
        const EngravingItem* target = item;
        const Spanner* spanner = nullptr;
        // A spanner segment is judged by its spanner's placement, and a flip is written to the
        // spanner.
        if (item->isSpannerSegment()) {
            spanner = static_cast<const SpannerSegment*>(item)->spanner();
            if (spanner) {
                target = spanner;
            }
        }
        const bool above = target->placeAbove();
        const RectF box = ldata->bbox(LD_ACCESS::MAYBE_NOTINITED);
        // top and bottom are where the item's box would stand at the drag target.
        const double top = changed.y() + box.top();
        const double bottom = top + box.height();
        const double staffHeight = autoplace_detail::staffHeightAt(item, item->tick());
        // The item flips when it is dragged wholly past the staff: an item above whose top is
        // lower than the staff's height, or an item below whose bottom is above the staff's top.
        // Example: staff height 4 and an above item dropped with its top at 5: placement becomes
        // BELOW.
        const bool flip = (above && top > staffHeight) || (!above && bottom < 0.0);
        // Spanners split over several segments never flip.
        const bool multiSegment = spanner && spanner->nsegments() > 1;
        if (flip && !multiSegment) {
            // The offset takes the drag minus one staff height for an item that was above, or plus
            // one staff height for an item that was below, and the position moves by the opposite
            // amount.
            const double shift = above ? -staffHeight : staffHeight;
            autoplace_detail::changeUnstyled(item, Pid::OFFSET, PropertyValue(PointF(newX, off.y() + dy + shift)));
            ldata->setOffsetChanged(1);
            ldata->setPosY(rendering::finiteOrZero(ldata->pos().y() - shift));
            autoplace_detail::changeUnstyled(target, Pid::PLACEMENT,
                             PropertyValue(above ? PlacementV::BELOW : PlacementV::ABOVE));
            // The minimum distance falls back to its default, so autoplace works from the new
            // side.
            const_cast<EngravingItem*>(item)->undoResetProperty(Pid::MIN_DISTANCE);
            // Returns 0 because nothing is left for rebaseMinDistance to handle.
            return 0.0;
        }
    }

    // An absolute move is taken into the offset whole; either way the item's minimum distance
    // starts again from its default, and autoplace works out the new one from where it stands.
    const bool absolute = ldata->offsetChanged() == 1;
    // offsetChanged is 1 for an absolute move and −1 for a relative one, as setOffsetChanged
    // records them.
    if (absolute) {
        autoplace_detail::changeUnstyled(item, Pid::OFFSET, PropertyValue(PointF(newX, off.y() + dy)));
    }
    const_cast<EngravingItem*>(item)->undoResetProperty(Pid::MIN_DISTANCE);
    // A relative move returns its vertical part, which the autoplace function passes on to
    // rebaseMinDistance.
    return absolute ? 0.0 : dy;
}

bool Autoplace::rebaseMinDistance(const EngravingItem* item, EngravingItem::LayoutData* ldata, double& md, double& yd,
                                  double sp, double rebase, bool above, bool fix)
{
    if (!item || !ldata) {
        return false;
    }
    // fix is true when the item was moved into the staff.
    if (fix) {
        // Moved into the staff: it avoids nothing any more.
        autoplace_detail::setMinDistance(item, -999.0);
        // With yd at 0 the item stays where it was dragged.
        yd = 0.0;
        return false;
    }
    // A zero spatium would make the divisions below meaningless.
    if (rendering::isNearlyZero(sp)) {
        return false;
    }
    // f is how far the drag target lies from where autoplace would put the item (pos.y + yd).
    const double f = ldata->changePositionOfDragElement().y() - (yd + item->pos().y());
    // An unstyled minimum distance absorbs the autoplace shift, and the item still moves on to the
    // drag target by yd + f. Example above the staff: md 1.75, yd −0.5 and sp 1.75 give (1.75 −
    // 0.5) / 1.75 ≈ 0.714 spatiums.
    if (item->propertyFlags(Pid::MIN_DISTANCE) != PropertyFlags::STYLED) {
        md = (md + (above ? yd : -yd)) / sp;
        autoplace_detail::setMinDistance(item, md);
        yd += f;
        return false;
    }
    // With a styled distance and a relative move, only a drag toward the staff is taken: downward
    // (f > 0) for items above, upward for items below. The minimum distance shrinks by that
    // amount. Example: md 1.75, f 0.875 and sp 1.75 give (−0.875 + 1.75) / 1.75 = 0.5.
    if (ldata->offsetChanged() == -1) {
        if (!(above ? f > 0.0 : f < 0.0)) {
            return false;
        }
        const PointF off = item->offset();
        autoplace_detail::changeUnstyled(item, Pid::OFFSET, PropertyValue(PointF(off.x(), off.y() + rebase)));
        md = ((above ? -f : f) + md) / sp;
        autoplace_detail::setMinDistance(item, md);
        yd = 0.0;
        return true;
    }
    // Any other move folds the autoplace shift into the minimum distance. The item then needs no
    // shift, so yd becomes 0.
    md = (md + (above ? yd : -yd)) / sp;
    autoplace_detail::setMinDistance(item, md);
    yd = 0.0;
    return false;
}

void Autoplace::setOffsetChanged(const EngravingItem* item, EngravingItem::LayoutData* ldata, bool v, bool absolute,
                                 const PointF& diff)
{
    if (!item || !ldata) {
        return;
    }
    // 1 marks an absolute move, −1 a relative one and 0 no move. The reference position is where
    // the drag ended.
    if (v) {
        ldata->setOffsetChanged(absolute ? 1 : -1);
    } else {
        ldata->setOffsetChanged(0);
    }
    ldata->setChangePositionOfDragElement(item->pos() + diff);
}

// ---------------------------------------------------------------------------
// Obstacles
// ---------------------------------------------------------------------------

bool Autoplace::itemsShouldIgnoreEachOther(const EngravingItem* itemToAutoplace, const EngravingItem* itemInSkyline)
{
    const EngravingItem* a = itemToAutoplace;
    const EngravingItem* b = itemInSkyline;
    if (!a || !b) {
        return false;
    }
    // A text of a line stands for its line segment.
    if (b->isTextBase()) {
        const EngravingObject* p = b->explicitParent();
        if (p && p->isSLineSegment()) {
            b = static_cast<const EngravingItem*>(p);
        }
    }
    // An item never avoids itself, and it never avoids the text of its own line segment.
    if (a == b) {
        return true;
    }
    const ElementType ta = a->type();
    const ElementType tb = b->type();
    // A time signature ignores everything except key signatures.
    if (ta == ElementType::TIMESIG) {
        return tb != ElementType::KEYSIG;
    }
    // Dynamics and hairpin segments always ignore one another here; filteredSkyline puts back the
    // overlapping ones that are not snapped together.
    if ((ta == ElementType::DYNAMIC || ta == ElementType::HAIRPIN_SEGMENT)
        && (tb == ElementType::DYNAMIC || tb == ElementType::HAIRPIN_SEGMENT)) {
        return true;
    }
    // A fret diagram ignores a harmony that is its own child, and any harmony or fret diagram in
    // another segment. The order matters: two fret diagrams are decided here and never reach the
    // same-type rule below.
    if (ta == ElementType::FRET_DIAGRAM && (tb == ElementType::HARMONY || tb == ElementType::FRET_DIAGRAM)) {
        const EngravingItem* aSeg = a->findAncestor(ElementType::SEGMENT);
        const EngravingItem* bSeg = b->findAncestor(ElementType::SEGMENT);
        return b->explicitParent() == a || aSeg != bSeg;
    }
    // Two items of the same type: non-text items always ignore each other. Text items do so only
    // when they are dynamics, expressions or stickings, so other texts stack.
    if (ta == tb) {
        if (!a->isTextBase()) {
            return true;
        }
        return ta == ElementType::DYNAMIC || ta == ElementType::EXPRESSION || ta == ElementType::STICKING;
    }
    if (autoplace_detail::isDynamicOrExpression(ta) && autoplace_detail::isDynamicOrExpression(tb)) {
        return a->findAncestor(ElementType::SEGMENT) == b->findAncestor(ElementType::SEGMENT);
    }
    if (autoplace_detail::isTupletOrStaffLines(ta) && autoplace_detail::isTupletOrStaffLines(tb)) {
        // The style is read through the item being placed.
        return !textStyleOf(a).value(Sid::tupletOutOfStaff).value<bool>();
    }
    if (autoplace_detail::isFiguredBass(ta) && autoplace_detail::isFiguredBass(tb)) {
        return true;
    }
    // Articulation-like items of different segments ignore each other; those of one segment stack.
    if (autoplace_detail::isArticulationLike(ta) && autoplace_detail::isArticulationLike(tb)) {
        return a->findAncestor(ElementType::SEGMENT) != b->findAncestor(ElementType::SEGMENT);
    }
    // Otherwise only a snap link held by the item being placed counts. Unlike snappedTogether, the
    // links of b are not checked.
    const EngravingItem::LayoutData* ld = a->ldata();
    return ld && (ld->itemSnappedBefore() == b || ld->itemSnappedAfter() == b);
}
