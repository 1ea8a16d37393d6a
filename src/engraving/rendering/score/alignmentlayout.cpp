// Items that belong together (chord symbols of a staff, chains of voltas, a dynamic with its
// hairpins, tempo texts with their tempo changes) moved vertically to one height, measured
// at their optical centres; every move is mirrored in the staff skylines.
// After it, the items of each group share one height.

#include "alignmentlayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "draw/types/fontmetrics.h"
#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/expression.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/text.h"
#include "engraving/rendering/layoutground.h"

#include "systemlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace alignmentlayout_detail {
// A dynamic aligned on the baseline moves up by this much (staff spaces, at its symbol scale):
// where a text's baseline alignment takes half its x-height.
constexpr double kDynamicBaselineDrop = 0.46;


// Moves the item by dy and its outline in the skyline with it.
void moveBy(EngravingItem* item, double dy, const System* system)
{
    // A shift that rounds to zero returns early, so neither the position nor the skyline is
    // touched for items that are already in place.
    dy = rendering::finiteOrZero(dy);
    if (dy == 0.0) {
        return;
    }
    // The position and the skyline outline move by the same dy, so later skyline queries on this
    // system see the item where it now stands.
    item->mutldata()->setPosY(rendering::finiteOrZero(item->ldata()->pos().y() + dy));
    SystemLayout::updateSkylineForElement(item, system, dy);
}

// A null text gives an x-height of 0, so a caller's half-x-height offset then adds nothing.
double textXHeight(const TextBase* t)
{
    return t ? t->fontMetrics().xHeight() : 0.0;
}
}

// Starts at the item's y and adds a type-dependent offset, so items anchored at a baseline, a top,
// a bottom or a fret grid can be compared at their visual middle. Example: a baseline-aligned
// dynamic with spatium 1.75 and symbol scale 1 gets 0.46 × 1.75 = 0.805 subtracted, so its centre
// lies 0.805 above the anchor. Other item types return their plain y.
double AlignmentLayout::yOpticalCenter(const EngravingItem* item)
{
    double y = item->pos().y();
    switch (item->type()) {
    case ElementType::DYNAMIC:
    case ElementType::EXPRESSION: {
        const TextBase* t = static_cast<const TextBase*>(item);
        // Dynamics and expressions also carry a staff offset, which the y of the others does not
        // include.
        y += item->staffOffset().y();
        const double h = item->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).height();
        switch (t->align().vertical) {
        case AlignV::BASELINE:
            if (item->type() == ElementType::DYNAMIC) {
                y -= alignmentlayout_detail::kDynamicBaselineDrop * item->spatium() * t->musicalSymbolsScale();
            } else {
                y -= 0.5 * alignmentlayout_detail::textXHeight(t);
            }
            break;
        // A bottom-aligned box hangs above its anchor, so its middle is half the box height
        // higher; a top-aligned box is the mirror case, half the height lower.
        case AlignV::BOTTOM: y -= 0.5 * h;
            break;
        case AlignV::TOP: y += 0.5 * h;
            break;
        default:
            break;
        }
        break;
    }
    case ElementType::FRET_DIAGRAM: {
        const Shape shape = item->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
        if (!shape.empty()) {
            // Adds the height of the shape's first element; an empty shape adds nothing.
            y += shape.elements().front().height();
        }
        break;
    }
    case ElementType::HARMONY: {
        // A harmony placed on a fret diagram has a y relative to that diagram, so the diagram's y
        // is added to compare it with harmonies placed directly.
        const EngravingItem* parent = item->parentItem();
        if (parent && parent->type() == ElementType::FRET_DIAGRAM) {
            y += parent->pos().y();
        }
        break;
    }
    case ElementType::HAIRPIN_SEGMENT: {
        const HairpinSegment* seg = static_cast<const HairpinSegment*>(item);
        const Hairpin* hp = seg->hairpin();
        // Only line-type hairpins are adjusted: by half the x-height of the begin text, or of the
        // end text when the begin text is missing or empty, or by half a staff space when neither
        // has text.
        if (hp && hp->isLineType()) {
            const Text* text = seg->text() && !seg->text()->xmlText().empty() ? seg->text() : nullptr;
            if (!text && seg->endText() && !seg->endText()->xmlText().empty()) {
                text = seg->endText();
            }
            y -= text ? 0.5 * alignmentlayout_detail::textXHeight(text) : 0.5 * item->spatium();
        }
        break;
    }
    default:
        break;
    }
    return rendering::finiteOrZero(y);
}

// Articulations, ornaments and tapping marks report their side through up(); every other type uses
// placeAbove().
bool AlignmentLayout::isAbove(const EngravingItem* item)
{
    const ElementType t = item->type();
    if (t == ElementType::ARTICULATION || t == ElementType::ORNAMENT || t == ElementType::TAPPING) {
        return static_cast<const Articulation*>(item)->up();
    }
    return item->placeAbove();
}

void AlignmentLayout::moveItemToY(EngravingItem* item, double y, const System* system)
{
    alignmentlayout_detail::moveBy(item, y - yOpticalCenter(item), system);
}

void AlignmentLayout::alignItemsGroup(const std::vector<EngravingItem*>& items, const System* system)
{
    if (items.empty()) {
        return;
    }
    // The group goes to its outermost member, away from the staff.
    double target = yOpticalCenter(items.front());
    for (const EngravingItem* item : items) {
        const double c = yOpticalCenter(item);
        target = isAbove(item) ? std::min(target, c) : std::max(target, c);
    }
    for (EngravingItem* item : items) {
        moveItemToY(item, target, system);
    }
}

void AlignmentLayout::alignItemsForSystem(const std::vector<EngravingItem*>& items, const System* system)
{
    // For each staff, first holds the items above and second the items below, so the two sides are
    // aligned separately. The map visits staves in ascending index order.
    std::map<staff_idx_t, std::pair<std::vector<EngravingItem*>, std::vector<EngravingItem*> > > byStaff;
    for (EngravingItem* item : items) {
        // Invisible, non-autoplaced, skip-draw and excluded items neither move nor take part in
        // the target height.
        if (!item->visible() || !item->autoplace() || item->ldata()->isSkipDraw()
            || item->getProperty(Pid::EXCLUDE_VERTICAL_ALIGN).value<bool>()) {
            continue;
        }
        auto& groups = byStaff[item->staffIdx()];
        (item->placeAbove() ? groups.first : groups.second).push_back(item);
    }
    for (auto& [idx, groups] : byStaff) {
        alignItemsGroup(groups.first, system);
        alignItemsGroup(groups.second, system);
    }
}

void AlignmentLayout::alignHopoLetters(HammerOnPullOffSegment* hopoSeg, const System* system)
{
    // Only a segment laid out on this system is handled. If the letters are on mixed sides,
    // nothing is aligned.
    if (!hopoSeg || hopoSeg->system() != system) {
        return;
    }
    const Spanner* hopo = hopoSeg->spanner();
    ON_ASSERT_FAILED(hopo && !hopo->spannerSegments().empty()) {
        return;
    }
    std::vector<EngravingItem*> letters(hopoSeg->hopoText().begin(), hopoSeg->hopoText().end());
    if (letters.empty()) {
        return;
    }
    const bool above = isAbove(letters.front());
    for (const EngravingItem* l : letters) {
        if (isAbove(l) != above) {
            return;
        }
    }
    // Tapping marks on the first chord on the same side join the letters.
    if (hopo->startElement() && hopo->startElement()->isChord()) {
        const Chord* chord = static_cast<const Chord*>(hopo->startElement());
        for (Articulation* a : chord->articulations()) {
            // Only tapping marks that have tapping text and sit on the same side as the letters
            // join the group.
            if (a->type() == ElementType::TAPPING && static_cast<Tapping*>(a)->tappingText() && a->up() == above) {
                letters.push_back(a);
            }
        }
    }
    alignItemsGroup(letters, system);
}

// For each chain of snapped items, the first pass finds the outermost centre and the second moves
// every member there. The done set makes sure each item moves once, even when several listed items
// belong to the same chain.
void AlignmentLayout::alignItemsWithTheirSnappingChain(const std::vector<EngravingItem*>& items, const System* system)
{
    std::set<const EngravingItem*> done;
    for (EngravingItem* item : items) {
        if (done.count(item)) {
            continue;
        }
        bool first = true;
        double target = 0.0;
        scanConnectedItems(item, system, [&](EngravingItem* e) {
            const double c = yOpticalCenter(e);
            if (first) {
                target = c;
                first = false;
            } else {
                // Items placed below push the target down with max; all others pull it up with
                // min.
                target = e->placeBelow() ? std::max(target, c) : std::min(target, c);
            }
        });
        scanConnectedItems(item, system, [&](EngravingItem* e) {
            if (done.insert(e).second) {
                moveItemToY(e, target, system);
            }
        });
    }
}

// Moves each chain of snapped items to the mean of its centres. The mean is first shifted so that
// no member must move beyond its staffCenteringInfoUp/Down room.
void AlignmentLayout::alignStaffCenteredItems(const std::vector<EngravingItem*>& items, const System* system)
{
    std::set<const EngravingItem*> done;
    std::vector<double> centres;
    for (EngravingItem* item : items) {
        if (done.count(item)) {
            continue;
        }
        centres.clear();
        // The centres list is cleared for each chain, so each mean covers one chain only.
        scanConnectedItems(item, system, [&centres](EngravingItem* e) {
            centres.push_back(yOpticalCenter(e));
        });
        double avg = computeAverageY(centres);
        // As far as every member's room allows.
        scanConnectedItems(item, system, [&avg](EngravingItem* e) {
            const double d = avg - yOpticalCenter(e);
            const double up = e->ldata()->staffCenteringInfoUp();
            const double down = e->ldata()->staffCenteringInfoDown();
            // Example: centres 2 and 4 give a mean of 3. If the member at 2 may only go down by
            // 0.5, d = 1 clamps to 0.5 and the mean becomes 2.5. Members are checked in visiting
            // order against the mean as it stands at that point; earlier members are not checked
            // again.
            const double clamped = std::clamp(d, -up, down);
            if (!orva::RealIsEqual(clamped, d)) {
                avg += clamped - d;
            }
        });
        scanConnectedItems(item, system, [&](EngravingItem* e) {
            if (done.insert(e).second) {
                moveItemToY(e, avg, system);
            }
        });
    }
}

void AlignmentLayout::scanConnectedItems(EngravingItem* item, const System* system,
                                         const std::function<void(EngravingItem*)>& func)
{
    // Links are always made in pairs; the bound only guards against a chain that loops.
    constexpr int maxChain = 10000;
    func(item);
    int n = 0;
    for (EngravingItem* e = item->ldata()->itemSnappedBefore(); e && n < maxChain;
         e = e->ldata()->itemSnappedBefore(), ++n) {
        // Reaching the start item again, or an item under another system, ends the walk in that
        // direction. Items further along the chain are then not visited, even if they are on this
        // system.
        if (e == item || e->findAncestor(ElementType::SYSTEM) != system) {
            break;
        }
        func(e);
    }
    n = 0;
    // The forward walk has its own step count, so each direction may take up to maxChain steps.
    for (EngravingItem* e = item->ldata()->itemSnappedAfter(); e && n < maxChain;
         e = e->ldata()->itemSnappedAfter(), ++n) {
        if (e == item || e->findAncestor(ElementType::SYSTEM) != system) {
            break;
        }
        func(e);
    }
}

// Alignment: the mean of the values; an empty list has no items to move, so 0
double AlignmentLayout::computeAverageY(const std::vector<double>& values)
{
    if (values.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}
