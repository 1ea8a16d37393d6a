// Layout of dynamics and markers: text items that keep a standard glyph where it would
// stand alone, whatever custom text surrounds it, and that align with bar lines.

#include <memory>

#include "dynamicslayout.h"
#include "markerlayout.h"
#include "tlayout.h"

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/score.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

#include "autoplace.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace {
// The x of the first fragment of the item's text that reads like the reference
// fragment, relative to the reference; 0 when no fragment matches.
double h29dyFragmentOffset(const TextBase::LayoutData* item, const TextBase::LayoutData* reference)
{
    // Without a first fragment in the reference there is nothing to match, and the offset is 0.
    if (reference->blocks.empty() || reference->blocks.front().fragments().empty()) {
        return 0.0;
    }
    // Matching compares exact text against the reference's first fragment, and the first match
    // across all blocks wins.
    const TextFragment& ref = reference->blocks.front().fragments().front();
    for (const TextBlock& block : item->blocks) {
        for (const TextFragment& f : block.fragments()) {
            if (f.text == ref.text) {
                // A match at x 3.0 against a reference fragment at x 1.0 gives 2.0.
                return f.pos.x() - ref.pos.x();
            }
        }
    }
    return 0.0;
}

// Shared layout of a dynamic and of its measuring copy. It clears snapping links, hides the
// dynamic on tab staves where the style says so, lays out the text, and optionally recentres it on
// the glyph's optical centre.
void h29dyDoLayoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata)
{
    ldata->disconnectItemSnappedBefore();
    ldata->disconnectItemSnappedAfter();

    const StaffType* st = item->staffType();
    if (st && st->isHiddenElementOnTab(Sid::dynamicsShowTabCommon, Sid::dynamicsShowTabSimple)) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    item->setPlacementBasedOnVoiceAssignment(
        static_cast<DirectionV>(item->style().value(Sid::dynamicsHairpinVoiceBasedPlacement).toInt()));

    // The alignment is switched to HCENTER only for the text layout and then restored, so the
    // stored property keeps its value.
    const AlignH position = item->position();
    if (item->centerOnNotehead()) {
        item->setPosition(AlignH::HCENTER);
    }
    TextLayout::layoutBaseTextBase(item, ldata);
    item->setPosition(position);

    // An unparented dynamic stops after the text layout.
    if (!item->explicitParent()) {
        return;
    }
    if (item->centerOnNotehead()) {
        const SymId sym = TConv::symId(item->dynamicType());
        if (sym == SymId::noSym) {
            return;
        }
        const PointF anchor = item->symSmuflAnchor(sym, SmuflAnchorId::opticalCenter);
        // An anchor x of exactly 0 is taken as no anchor, and the text stays where it is.
        if (anchor.x() == 0.0) {
            return;
        }
        const RectF glyph = item->symBbox(sym);
        const double scale = item->spatium() / item->style().spatium();
        // Moves the text by the distance between the glyph box's centre and its optical-centre
        // anchor, scaled by item spatium over style spatium. With left 0, width 2, anchor 0.8 and
        // scale 1, the move is 0.2 to the right.
        ldata->move(PointF(scale * (glyph.left() + glyph.width() * 0.5 - anchor.x()), 0.0));
    }
}

// Measures how far the standard glyph sits inside custom text, by laying out a copy holding only
// the standard text. layoutDynamic shifts left by that amount so the glyph, not the whole text,
// stays centred.
double h29dyCustomTextOffset(const Dynamic* item, const Dynamic::LayoutData* ldata)
{
    // Nothing is measured unless centring is on and the type is a standard one, and text equal to
    // the standard needs no offset.
    if (!item->centerOnNotehead() || item->dynamicType() == DynamicType::OTHER) {
        return 0.0;
    }
    const orva::String standard = orva::String::fromUtf8(Dynamic::dynInfo(item->dynamicType()).text);
    if (item->xmlText() == standard) {
        return 0.0;
    }
    // A copy measures the standard text alone; it is never linked nor added to the score.
    std::unique_ptr<Dynamic> copy(item->clone());
    copy->setXmlText(standard);
    h29dyDoLayoutDynamic(copy.get(), copy->mutldata());
    return h29dyFragmentOffset(ldata, copy->ldata());
}

// These marker types anchor at the end of their measure; all others anchor at its start.
bool h29dyIsEndMarker(MarkerType t)
{
    return t == MarkerType::FINE || t == MarkerType::TOCODA || t == MarkerType::TOCODASYM || t == MarkerType::DA_CODA
           || t == MarkerType::DA_DBLCODA;
}

double h29dyBarWidth(const BarLine* b)
{
    return b ? b->ldata()->bbox().width() : 0.0;
}

// Lays out a marker's text, then shifts it in x to line up with the bar line at its anchor.
void h29dyDoLayoutMarker(Marker* item, Marker::LayoutData* ldata)
{
    const EngravingObject* p = item->explicitParent();
    const Measure* measure = (p && p->isMeasure()) ? static_cast<const Measure*>(p) : nullptr;
    const AlignH position = item->position();
    const bool centreOnSymbol = item->centerOnSymbol() && !item->symbolString().empty();
    item->setPosition(centreOnSymbol ? AlignH::HCENTER : position);
    TextLayout::layoutBaseTextBase(item, ldata);
    item->setPosition(position);

    ON_ASSERT_FAILED(measure) {
        LOGD() << "Marker has no measure";
        return;
    }
    const bool atEnd = h29dyIsEndMarker(item->markerType());
    const Measure* next = measure->nextMeasure();
    const Measure* prev = measure->prevMeasure();
    // End markers look at a repeat start in the next measure and a repeat end in this one; start
    // markers look at this measure's repeat start and the previous measure's repeat end.
    const bool repeatStart = atEnd ? (next && next->repeatStart()) : measure->repeatStart();
    const bool repeatEnd = atEnd ? measure->repeatEnd() : (prev && prev->repeatEnd());
    const AlignH align = centreOnSymbol ? AlignH::HCENTER : position;
    const double sp = item->spatium();
    // End markers start from the measure's right edge, and start markers from 0.
    double dx = atEnd ? measure->ldata()->bbox().width() : 0.0;

    const staff_idx_t staffIdx = item->staffIdx();
    // On a lower staff with non-centred text, the bar line taken is the one belonging to the staff
    // above (staffIdx - 1).
    if (staffIdx != orva::nidx && staffIdx > 0 && align != AlignH::HCENTER) {
        const BarLine* bar = nullptr;
        if (repeatStart) {
            const Measure* m = atEnd ? next : measure;
            bar = m ? m->startBarLine(staffIdx - 1, false) : nullptr;
        } else {
            const Measure* m = atEnd ? measure : prev;
            bar = m ? m->endBarLine(staffIdx - 1, false) : nullptr;
        }
        // The padding is half a space at size 10 and scales with size. It is dropped when no bar
        // line is found.
        const double pad = bar ? item->size() / 10.0 * sp * 0.5 : 0.0;
        // Right-aligned text moves left by the padding, plus the bar width unless at a repeat
        // start; other text moves right by the padding, plus the bar width only at a repeat start.
        if (align == AlignH::RIGHT) {
            dx -= pad + (repeatStart ? 0.0 : h29dyBarWidth(bar));
        } else {
            dx += pad + (repeatStart ? h29dyBarWidth(bar) : 0.0);
        }
    } else {
        double w = 0.0;
        double r = 0.0;
        const double endBar = item->style().value(Sid::endBarWidth).toReal() * sp;
        // On staff 0 or with centred text, w is the width the text should clear and r its
        // right-aligned share. Only a repeat start sets r, making both equal to minus the end bar
        // width.
        if (repeatStart) {
            w = -endBar;
            r = w;
        } else if (repeatEnd) {
            w = endBar;
        } else if (!atEnd) {
            const MeasureBase* before = measure->prev();
            const bool afterFrame = before && !before->isMeasure();
            // Inside a system, a start marker clears the previous end bar line. First in the
            // system or after a frame, it moves back by the start bar line's width.
            if (!measure->isFirstInSystem() && !afterFrame) {
                w = prev ? h29dyBarWidth(prev->endBarLine()) : 0.0;
            } else {
                w = -h29dyBarWidth(measure->startBarLine());
            }
        } else {
            w = h29dyBarWidth(measure->endBarLine());
        }
        // Centred text moves by half of w, right-aligned text by r only, and left-aligned text by
        // all of w.
        if (align == AlignH::HCENTER) {
            dx -= w / 2.0;
        } else if (align == AlignH::RIGHT) {
            dx -= r;
        } else {
            dx -= w;
        }
    }
    ldata->move(PointF(dx, 0.0));
}

// The marker counterpart of the dynamic text offset: a copy laid out with only the symbol text
// gives the symbol's x inside the full text.
double h29dyMarkerTextOffset(const Marker* item, const Marker::LayoutData* ldata)
{
    const orva::String symbol = item->symbolString();
    if (!item->centerOnSymbol() || symbol.empty() || item->xmlText() == symbol) {
        return 0.0;
    }
    // A copy measures the symbol alone; it is never linked nor added to the score.
    std::unique_ptr<Marker> copy(item->clone());
    copy->setXmlText(symbol);
    h29dyDoLayoutMarker(copy.get(), copy->mutldata());
    return h29dyFragmentOffset(ldata, copy->ldata());
}
}

namespace {
// The bar line on the staff's first track in the first bar-line segment met from seg
// (forwards or backwards), within the system.
const EngravingItem* h29dyNearestBarLine(const Segment* seg, const System* sys, track_idx_t track, bool forward)
{
    // The walk ends with null when it leaves the system or meets a segment without a measure.
    for (const Segment* s = seg; s; s = forward ? s->next1enabled() : s->prev1enabled()) {
        const Measure* m = s->measure();
        if (!m || m->system() != sys) {
            return nullptr;
        }
        // The first bar-line segment met decides the result, even when the element on that track
        // is not a bar line.
        if (s->isType(SegmentType::BarLineType)) {
            const EngravingItem* e = s->element(track);
            return (e && e->isBarLine()) ? e : nullptr;
        }
    }
    return nullptr;
}

// Keeps a dynamic clear of the bar lines that run through it between two staves.
void h29dyManageBarlineCollisions(const Dynamic* item, Dynamic::LayoutData* ldata)
{
    const Score* score = item->score();
    // Only dynamics with a styled offset in scores of two or more staves are moved.
    if (!score || score->nstaves() < 2 || item->propertyFlags(Pid::OFFSET) != PropertyFlags::STYLED) {
        return;
    }
    const EngravingObject* parent = item->explicitParent();
    const Segment* seg = (parent && parent->isSegment()) ? static_cast<const Segment*>(parent) : nullptr;
    const Measure* measure = seg ? seg->measure() : nullptr;
    const System* sys = measure ? measure->system() : nullptr;
    if (!sys) {
        return;
    }
    staff_idx_t barStaff = item->staffIdx();
    // A dynamic placed above is checked against the bar lines of the nearest shown staff above it;
    // with none shown, nothing moves. The i-- > 0 condition starts at staffIdx - 1 and stops at 0
    // without wrapping the unsigned index.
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
    // Only a staff whose bar lines span onward can cross the dynamic.
    if (!staff || !staff->barLineSpan()) {
        return;
    }
    const double clearance = item->spatium() * 0.25;
    // Compares in page coordinates without the user offset. For example, box right 10, bar left
    // 10.1 and clearance 0.25 give d -0.15, so the dynamic moves 0.15 left.
    const RectF box = ldata->bbox().translated(item->pagePos() - item->offset());
    const track_idx_t track = barStaff * VOICES;
    if (const EngravingItem* bl = h29dyNearestBarLine(seg, sys, track, true)) {
        const double d = bl->pageBoundingRect().left() - box.right() - clearance;
        if (d < 0.0) {
            ldata->move(PointF(d, 0.0));
        }
    }
    // The mirror check against the preceding bar line moves the dynamic right.
    if (const EngravingItem* bl = h29dyNearestBarLine(seg, sys, track, false)) {
        const double d = box.left() - bl->pageBoundingRect().right() - clearance;
        if (d < 0.0) {
            ldata->move(PointF(-d, 0.0));
        }
    }
}
}

void DynamicsLayout::layoutDynamic(Dynamic* item, Dynamic::LayoutData* ldata, LayoutContext& ctx)
{
    (void)ctx;
    h29dyDoLayoutDynamic(item, ldata);
    if (ldata->isSkipDraw()) {
        return;
    }
    // Shifting left by the custom-text offset puts the standard glyph where it would stand alone.
    ldata->move(PointF(-h29dyCustomTextOffset(item, ldata), 0.0));
    if (item->autoplace() && item->avoidBarLines()) {
        h29dyManageBarlineCollisions(item, ldata);
    }
}

void MarkerLayout::layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx)
{
    (void)ctx;
    Marker* marker = const_cast<Marker*>(item);
    h29dyDoLayoutMarker(marker, ldata);
    // A marker not attached to a measure gets neither the symbol offset nor autoplacement.
    if (!item->explicitParent() || !item->explicitParent()->isMeasure()) {
        return;
    }
    ldata->move(PointF(-h29dyMarkerTextOffset(item, ldata), 0.0));
    // Autoplacement runs last, on the position left by the shifts above.
    Autoplace::autoplaceMeasureElement(item, ldata, item->placeAbove(), true);
}
