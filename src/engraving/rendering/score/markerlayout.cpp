// Markers (segno, coda, fine, to coda, ...) sit at the start or the end of their measure and
// take the bar line there into account, so that their symbol lines up with it.

#include "markerlayout.h"

#include <memory>

#include "global/log.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/measure.h"
#include "engraving/style/style.h"

#include "autoplace.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;

namespace markerlayout_detail {
// A marker of this point size keeps this much (staff spaces) clear of the bar line of the staff
// above; larger markers keep more, in proportion.
constexpr double kMarkerPadReferencePointSize = 10.0;
constexpr double kMarkerBarLinePad = 0.5;

bool isEndMarker(MarkerType t)
{
    return t == MarkerType::FINE || t == MarkerType::TOCODA || t == MarkerType::TOCODASYM || t == MarkerType::DA_CODA
           || t == MarkerType::DA_DBLCODA;
}

double barWidth(const BarLine* b)
{
    return b ? b->ldata()->bbox().width() : 0.0;
}
}

// Runs the base placement first. Only a marker whose parent is a measure is then shifted by the
// custom-text offset and autoplaced; any other parent keeps the base layout alone.
void MarkerLayout::layoutMarker(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx)
{
    doLayoutMarker(item, ldata, ctx);
    if (!item->explicitParent() || !item->explicitParent()->isMeasure()) {
        return;
    }
    // The offset is how far right the symbol sits inside the full text compared with the bare
    // symbol, so moving left by it puts the symbol where the bare symbol would be.
    ldata->move(PointF(-computeCustomTextOffset(item, ldata, ctx), 0.0));
    Autoplace::autoplaceMeasureElement(item, ldata, item->placeAbove(), true);
}

void MarkerLayout::doLayoutMarker(const Marker* marker, Marker::LayoutData* ldata, LayoutContext&)
{
    // The alignment is switched for the text layout only and put back afterwards.
    Marker* item = const_cast<Marker*>(marker);
    const EngravingObject* p = item->explicitParent();
    const Measure* measure = (p && p->isMeasure()) ? static_cast<const Measure*>(p) : nullptr;
    const AlignH position = item->position();
    // Centring needs both the flag and a symbol string that is not empty.
    const bool centreOnSymbol = item->centerOnSymbol() && !item->symbolString().empty();
    item->setPosition(centreOnSymbol ? AlignH::HCENTER : position);
    TextLayout::layoutBaseTextBase(item, ldata);
    item->setPosition(position);

    // Without a measure the text keeps its base layout and no bar-line offset is applied.
    ON_ASSERT_FAILED(measure) {
        LOGD() << "Marker has no measure";
        return;
    }
    const bool atEnd = markerlayout_detail::isEndMarker(item->markerType());
    const Measure* next = measure->nextMeasure();
    const Measure* prev = measure->prevMeasure();
    // An end marker sits on the measure's right edge, so a repeat start there belongs to the next
    // measure and a repeat end to this one. A start marker sits on the left edge, so it looks at
    // this measure's start and the previous measure's end.
    const bool repeatStart = atEnd ? (next && next->repeatStart()) : measure->repeatStart();
    const bool repeatEnd = atEnd ? measure->repeatEnd() : (prev && prev->repeatEnd());
    const AlignH align = centreOnSymbol ? AlignH::HCENTER : position;
    const double sp = item->spatium();
    // End markers start from the measure's right edge and all others from its left edge (0).
    double dx = atEnd ? measure->ldata()->bbox().width() : 0.0;

    const staff_idx_t staffIdx = item->staffIdx();
    // Below the top staff, a marker that is not centred is spaced from the bar line of the staff
    // above (staffIdx - 1) rather than from this staff's own bar.
    if (staffIdx != orva::nidx && staffIdx > 0 && align != AlignH::HCENTER) {
        const BarLine* bar = nullptr;
        if (repeatStart) {
            const Measure* m = atEnd ? next : measure;
            bar = m ? m->startBarLine(staffIdx - 1, false) : nullptr;
        } else {
            const Measure* m = atEnd ? measure : prev;
            bar = m ? m->endBarLine(staffIdx - 1, false) : nullptr;
        }
        // The pad scales with marker size. For example, a 12 pt marker with a spatium of 1.75
        // keeps 12 / 10 * 1.75 * 0.5 = 1.05 clear; with no bar line the pad is 0.
        const double pad = bar ? item->size() / markerlayout_detail::kMarkerPadReferencePointSize * sp * markerlayout_detail::kMarkerBarLinePad : 0.0;
        // Right-aligned text ends left of the bar and also clears the bar's width unless that bar
        // is a repeat start. Left-aligned text starts right of it and clears the width only past a
        // repeat start.
        if (align == AlignH::RIGHT) {
            dx -= pad + (repeatStart ? 0.0 : markerlayout_detail::barWidth(bar));
        } else {
            dx += pad + (repeatStart ? markerlayout_detail::barWidth(bar) : 0.0);
        }
    } else {
        // w is the shift used for left and centred text. r is used only for right alignment and is
        // nonzero only before a repeat start.
        double w = 0.0;
        double r = 0.0;
        const double endBar = item->style().value(Sid::endBarWidth).toReal() * sp;
        if (repeatStart) {
            w = -endBar;
            r = w;
        } else if (repeatEnd) {
            w = endBar;
        } else if (!atEnd) {
            const MeasureBase* before = measure->prev();
            const bool afterFrame = before && !before->isMeasure();
            // Inside a system the previous measure's end bar is crossed; at a system start or
            // after a frame, the measure's own start bar is.
            if (!measure->isFirstInSystem() && !afterFrame) {
                w = prev ? markerlayout_detail::barWidth(prev->endBarLine()) : 0.0;
            } else {
                w = -markerlayout_detail::barWidth(measure->startBarLine());
            }
        } else {
            w = markerlayout_detail::barWidth(measure->endBarLine());
        }
        if (align == AlignH::HCENTER) {
            // Centred text moves half of w. For example, an end bar width of 0.5 sp with a spatium
            // of 1.75 gives w = 0.875 and dx -= 0.4375.
            dx -= w / 2.0;
        } else if (align == AlignH::RIGHT) {
            dx -= r;
        } else {
            dx -= w;
        }
    }
    ldata->move(PointF(dx, 0.0));
}

// Applies only when the text holds the symbol together with other text. A copy holding just the
// symbol is laid out; the first copy fragment's text is then searched for in the real layout. The
// result is 0 when nothing matches, the copy is empty, or centring is off.
double MarkerLayout::computeCustomTextOffset(const Marker* item, Marker::LayoutData* ldata, LayoutContext& ctx)
{
    const orva::String symbol = item->symbolString();
    if (!item->centerOnSymbol() || symbol.empty() || item->xmlText() == symbol) {
        return 0.0;
    }
    // A copy measures the symbol alone; it is never linked nor added to the score.
    std::unique_ptr<Marker> copy(item->clone());
    copy->setXmlText(symbol);
    doLayoutMarker(copy.get(), copy->mutldata(), ctx);
    const TextBase::LayoutData* ref = copy->ldata();
    if (ref->blocks.empty() || ref->blocks.front().fragments().empty()) {
        return 0.0;
    }
    const TextFragment& first = ref->blocks.front().fragments().front();
    for (const TextBlock& block : ldata->blocks) {
        for (const TextFragment& f : block.fragments()) {
            if (f.text == first.text) {
                // For example, a matching fragment at x 12 here against x 3 in the copy gives 9,
                // which layoutMarker subtracts.
                return f.pos.x() - first.pos.x();
            }
        }
    }
    return 0.0;
}
