// Dynamics are text items that keep their standard glyph on the note whatever custom text
// surrounds it, may hang before the item they belong to, and stay clear of bar lines that run
// between staves.

#include "dynamicslayout.h"

#include <memory>

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/types/typesconv.h"

#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace dynamicslayout_detail {
// Between a dynamic and a bar line through its staff, in staff spaces.
constexpr double kDynamicBarLineClearance = 0.25;
// A dynamic moved before the notes of its time ends this far left of them.
constexpr double kDynamicBeforeNotesGap = 0.5;

// The x of the first fragment of the item's text that reads like the reference's first
// fragment, relative to it; 0 when no fragment matches.
double fragmentOffset(const TextBase::LayoutData* item, const TextBase::LayoutData* reference)
{
    if (reference->blocks.empty() || reference->blocks.front().fragments().empty()) {
        return 0.0;
    }
    const TextFragment& ref = reference->blocks.front().fragments().front();
    for (const TextBlock& block : item->blocks) {
        for (const TextFragment& f : block.fragments()) {
            if (f.text == ref.text) {
                return f.pos.x() - ref.pos.x();
            }
        }
    }
    return 0.0;
}

// The bar line on the track in the first bar-line segment met from seg (forwards or
// backwards) within the system.
const EngravingItem* nearestBarLine(const Segment* seg, const System* sys, track_idx_t track, bool forward)
{
    for (const Segment* s = seg; s; s = forward ? s->next1enabled() : s->prev1enabled()) {
        const Measure* m = s->measure();
        if (!m || m->system() != sys) {
            return nullptr;
        }
        if (s->isType(SegmentType::BarLineType)) {
            const EngravingItem* e = s->element(track);
            return (e && e->isBarLine()) ? e : nullptr;
        }
    }
    return nullptr;
}

double segmentX(const Segment* s)
{
    const Measure* m = s->measure();
    return s->ldata()->pos().x() + (m ? m->ldata()->pos().x() + m->offset().x() : 0.0);
}
}

void DynamicsLayout::layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, const LayoutConfiguration& conf)
{
    doLayoutDynamic(item, ldata, conf);
    if (ldata->isSkipDraw()) {
        return;
    }
    ldata->move(PointF(-computeCustomTextOffset(item, ldata, conf), 0.0));
    if (item->autoplace() && item->avoidBarLines()) {
        manageBarlineCollisions(item, ldata);
    }
}

void DynamicsLayout::doLayoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, const LayoutConfiguration& conf)
{
    ldata->disconnectItemSnappedBefore();
    ldata->disconnectItemSnappedAfter();
    // A hairpin that ended with the previous system leads into this dynamic.
    if (HairpinSegment* before = item->findSnapBeforeHairpinAcrossSystemBreak()) {
        ldata->connectItemSnappedBefore(before);
    }

    const StaffType* st = item->staffType();
    if (st && st->isHiddenElementOnTab(Sid::dynamicsShowTabCommon, Sid::dynamicsShowTabSimple)) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    item->setPlacementBasedOnVoiceAssignment(static_cast<DirectionV>(conf.style().value(Sid::dynamicsHairpinVoiceBasedPlacement).toInt()));

    const AlignH position = item->position();
    if (item->centerOnNotehead()) {
        item->setPosition(AlignH::HCENTER);
    }
    TextLayout::layoutBaseTextBase(item, ldata);
    item->setPosition(position);

    if (!item->explicitParent()) {
        return;
    }
    const bool toPrevious = item->anchorToEndOfPrevious();
    if (item->centerOnNotehead() && !toPrevious) {
        const SymId sym = TConv::symId(item->dynamicType());
        if (sym == SymId::noSym) {
            return;
        }
        const PointF anchor = item->symSmuflAnchor(sym, SmuflAnchorId::opticalCenter);
        if (anchor.x() == 0.0) {
            return;
        }
        // The glyph's optical centre goes where its geometric centre was.
        const RectF glyph = item->symBbox(sym);
        const double scale = item->spatium() / conf.style().spatium();
        ldata->move(PointF(scale * (glyph.left() + glyph.width() * 0.5 - anchor.x()), 0.0));
    }
    if (toPrevious && (item->centerOnNotehead() || position != AlignH::LEFT)) {
        layoutDynamicToEndOfPrevious(item, ldata);
    }
}

double DynamicsLayout::computeCustomTextOffset(Dynamic* item, Dynamic::LayoutData* ldata, const LayoutConfiguration& conf)
{
    if (!item->centerOnNotehead() || item->dynamicType() == DynamicType::OTHER) {
        return 0.0;
    }
    const orva::String standard = orva::String::fromUtf8(Dynamic::dynInfo(item->dynamicType()).text);
    if (item->xmlText() == standard) {
        return 0.0;
    }
    // A copy measures the standard text alone; it is never linked nor added to the score. It may
    // snap to the dynamic's hairpin while measured: the dynamic takes its link back afterwards.
    EngravingItem* before = ldata->itemSnappedBefore();
    std::unique_ptr<Dynamic> copy(item->clone());
    copy->setXmlText(standard);
    doLayoutDynamic(copy.get(), copy->mutldata(), conf);
    copy->mutldata()->disconnectSnappedItems();
    if (before && ldata->itemSnappedBefore() != before) {
        ldata->connectItemSnappedBefore(before);
    }
    return dynamicslayout_detail::fragmentOffset(ldata, copy->ldata());
}

void DynamicsLayout::layoutDynamicToEndOfPrevious(const Dynamic* item, Dynamic::LayoutData* ldata)
{
    using namespace dynamicslayout_detail;
    const Segment* s = item->segment();
    if (!s) {
        return;
    }
    // The item it belongs to: the last one with content on the staff at the same tick.
    const Segment* ref = s;
    const staff_idx_t staffIdx = item->staffIdx();
    for (const Segment* p = s->prev1enabled(); p && p->tick() == s->tick(); p = p->prev1enabled()) {
        if (!p->isTimeTickType() && p->enabled() && p->visible() && p->hasElements(staffIdx)) {
            ref = p;
            break;
        }
    }
    const RectF box = ldata->bbox();
    const double x = (segmentX(ref) - segmentX(s)) - (box.left() + box.width()) - kDynamicBeforeNotesGap * item->spatium();
    ldata->setPosX(x);
}

void DynamicsLayout::manageBarlineCollisions(const Dynamic* item, Dynamic::LayoutData* ldata)
{
    using namespace dynamicslayout_detail;
    const Score* score = item->score();
    if (!score || score->nstaves() < 2 || item->anchorToEndOfPrevious()
        || item->propertyFlags(Pid::OFFSET) != PropertyFlags::STYLED) {
        return;
    }
    const Segment* seg = item->segment();
    const Measure* measure = seg ? seg->measure() : nullptr;
    const System* sys = measure ? measure->system() : nullptr;
    if (!sys) {
        return;
    }
    staff_idx_t barStaff = item->staffIdx();
    if (item->placeAbove()) {
        bool found = false;
        for (staff_idx_t i = item->staffIdx(); i-- > 0;) {
            const SysStaff* ss = sys->staff(i);
            if (ss && ss->show()) {
                barStaff = i;
                found = true;
                break;
            }
        }
        if (!found) {
            return;
        }
    }
    const Staff* staff = score->staff(barStaff);
    if (!staff || !staff->barLineSpan()) {
        return;
    }
    const double clearance = item->spatium() * kDynamicBarLineClearance;
    const RectF box = ldata->bbox().translated(item->pagePos() - item->offset());
    const track_idx_t track = barStaff * kVoices;
    if (const EngravingItem* bl = nearestBarLine(seg, sys, track, true)) {
        const double d = bl->pageBoundingRect().left() - box.right() - clearance;
        if (d < 0.0) {
            ldata->move(PointF(d, 0.0));
        }
    }
    if (const EngravingItem* bl = nearestBarLine(seg, sys, track, false)) {
        const double d = box.left() - bl->pageBoundingRect().right() - clearance;
        if (d < 0.0) {
            ldata->move(PointF(-d, 0.0));
        }
    }
}
