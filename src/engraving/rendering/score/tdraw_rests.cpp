// Rests, multi-measure rests and measure repeats.

#include "tdraw.h"

#include <algorithm>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/deadslapped.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/mmrest.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/staff.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_rests_detail {
// Multi-measure rest distances, in staff spaces.
// An old-style whole rest hangs from the line one space above the others.
constexpr double kOldStyleWholeRestRise = 1.0;
// Where the number masks the H-bar, the bar's gap is the number's width and this much more.
constexpr double kMmRestNumberMaskPad = 1.0;

// Gap rests are painted only while the diagnostics ask for them.
void drawGapRest(const Rest* item, Painter* painter)
{
    // Paints rests, multi-measure rests and measure-repeat signs from the symbols and distances
    // that layout stored on each item. An ordinary rest turns aside to the gap drawer or to its
    // dead-slapped mark; otherwise it paints its one cached symbol. A multi-measure rest draws an
    // optional number, then either a centred row of old-style rest glyphs or an H-bar whose
    // thickness and end strokes come from style, scaled by the staff's magnification. A measure
    // repeat draws its sign, an optional count, and, for four measures when style asks, two
    // extender lines.
    ON_ASSERT_FAILED(item->debugDrawGap()) {
        return;
    }
    // Gap rests are painted red, whatever their own colour or selection.
    painter->setPen(orva::Color::RED);
    item->drawSymbol(item->ldata()->sym, painter, orva::PointF());
}
}

void TDraw::draw(const Rest* item, Painter* painter, const PaintOptions& opt)
{
    // Gaps are handled before shouldNotBeDrawn is consulted, so that test never applies to them.
    if (item->isGap()) {
        tdraw_rests_detail::drawGapRest(item, painter);
        return;
    }
    if (item->shouldNotBeDrawn()) {
        return;
    }
    painter->setPen(item->curColor(opt));
    // A dead-slapped mark replaces the rest glyph entirely; the pen set above is passed on in the
    // painter.
    if (const DeadSlapped* ds = item->deadSlapped()) {
        draw(ds, painter, opt);
        return;
    }
    item->drawSymbol(item->ldata()->sym, painter, orva::PointF());
}

void TDraw::draw(const DeadSlapped* item, Painter* painter, const PaintOptions& opt)
{
    const DeadSlapped::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    // With no pen only the fill shows, and both paths are filled in the item's colour.
    painter->setPen(Pen(orva::Color::BLACK, 1.0, PenStyle::NoPen));
    painter->setBrush(Brush(item->curColor(opt)));
    painter->drawPath(ldata->path1);
    painter->drawPath(ldata->path2);
}

void TDraw::draw(const MMRest* item, Painter* painter, const PaintOptions& opt)
{
    // Only tracks divisible by kVoices, the first voice of each staff, draw the rest; tracks of
    // other voices draw nothing.
    if (item->shouldNotBeDrawn() || item->track() % kVoices != 0) {
        return;
    }
    const MMRest::LayoutData* ldata = item->ldata();
    painter->setPen(item->curColor(opt));

    const double sp = item->spatium();
    // The number's box is needed below to decide whether the number masks the H-bar.
    const orva::RectF numberBox = item->symBbox(ldata->numberSym);
    const orva::PointF numberPos = item->numberPos();
    if (item->showNumber()) {
        item->drawSymbols(ldata->numberSym, painter, numberPos);
    }

    const MStyle& style = item->style();
    if (item->isOldStyle()) {
        const double spacing = style.valueMM(Sid::mmRestOldStyleSpacing);
        // The row of glyphs is centred in the rest's width: with restWidth 10 and symsWidth 6, x
        // starts at 2.
        double x = (ldata->restWidth - ldata->symsWidth) * 0.5;
        for (SymId sym : ldata->restSyms) {
            const double y = sym == SymId::restWhole ? -tdraw_rests_detail::kOldStyleWholeRestRise * sp : 0.0;
            item->drawSymbol(sym, painter, orva::PointF(x, y));
            // Each glyph advances x by its own width plus the style spacing.
            x += spacing + item->symBbox(sym).width();
        }
        return;
    }

    const Staff* staff = item->staff();
    // The staff's magnification at this tick scales the bar and its end strokes; without a staff
    // it is 1.0.
    const double m = staff ? staff->staffMag(item->tick()) : 1.0;
    Pen pen = painter->pen();
    pen.setCapStyle(PenCapStyle::FlatCap);

    const double w = ldata->restWidth;
    const double t = m * style.valueMM(Sid::mmRestHBarThickness);
    // A thickness of zero in style leaves out the horizontal bar.
    if (t != 0.0) {
        pen.setWidthF(t);
        painter->setPen(pen);
        const double top = numberPos.y() + numberBox.y();
        const double bottom = top + numberBox.height();
        // The bar is masked only when the number shows, style asks for masking, and the number's
        // vertical extent overlaps the bar's band of ±t/2.
        const bool masked = item->showNumber() && style.value(Sid::mmRestNumberMaskHBar).value<bool>() && bottom >= -t / 2
                            && top <= t / 2;
        if (masked) {
            // The gap is centred on the bar: with sp 1 and a number width of 2, h = 1.5, so a bar
            // with w = 20 is drawn from 0 to 8.5 and from 11.5 to 20.
            const double h = (tdraw_rests_detail::kMmRestNumberMaskPad * sp + numberBox.width()) / 2;
            const double c = w / 2;
            painter->drawLine(orva::LineF(0.0, 0.0, c - h, 0.0));
            painter->drawLine(orva::LineF(c + h, 0.0, w, 0.0));
        } else {
            painter->drawLine(orva::LineF(0.0, 0.0, w, 0.0));
        }
    }

    const double v = m * style.valueMM(Sid::mmRestHBarVStrokeThickness);
    if (v != 0.0) {
        pen.setWidthF(v);
        painter->setPen(pen);
        // Each end stroke is centred on the bar, reaching k above and k below it.
        const double k = m * style.valueMM(Sid::mmRestHBarVStrokeHeight) / 2;
        painter->drawLine(orva::LineF(0.0, -k, 0.0, k));
        painter->drawLine(orva::LineF(w, -k, w, k));
    }
}

void TDraw::draw(const MeasureRepeat* item, Painter* painter, const PaintOptions& opt)
{
    const MeasureRepeat::LayoutData* ldata = item->ldata();
    painter->setPen(item->curColor(opt));
    item->drawSymbol(ldata->symId, painter, orva::PointF());

    // The count is drawn only when layout filled in number symbols.
    if (!ldata->numberSym.empty()) {
        const orva::RectF numberBox = item->symBbox(ldata->numberSym);
        item->drawSymbols(ldata->numberSym, painter, item->numberPosition(numberBox));
    }

    // Extenders appear only for exactly four measures. Their width uses the multi-measure rest
    // H-bar thickness, without staff magnification.
    if (item->style().value(Sid::fourMeasureRepeatShowExtenders).value<bool>() && item->numMeasures() == 4) {
        Pen pen = painter->pen();
        pen.setCapStyle(PenCapStyle::FlatCap);
        pen.setWidthF(item->style().valueMM(Sid::mmRestHBarThickness));
        painter->setPen(pen);
        painter->drawLine(ldata->extenderLine1);
        painter->drawLine(ldata->extenderLine2);
    }
}
