// Slurs and ties.

#include "tdraw.h"
#include "linegeometry.h"
#include "sharedraw.h"

#include <algorithm>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/slurtie.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tie.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tdraw_slurties_detail {
// Dash patterns of the line styles, in pen widths.
const std::vector<double>& dottedPattern()
{
    // Paints slur, tie and laissez-vibrer segments from the path that layout built.
    // drawSlurTieCurve is shared by all three: it picks pen, brush and dash pattern from the slur
    // or tie style, then strokes or fills ldata->path. Slur segments apply setMask inside a
    // save/restore pair. Tie segments draw nothing when they run into the second chord of a
    // cross-measure pair, and on screen they are faded when all their jump points are inactive. A
    // laissez-vibrer segment draws as a tie unless style asks for its single SMuFL glyph.
    static const std::vector<double> p { kDottedLineDash, kDottedLineGap };
    return p;
}

const std::vector<double>& dashedPattern()
{
    static const std::vector<double> p { 3.0, 3.0 };
    return p;
}

const std::vector<double>& wideDashedPattern()
{
    static const std::vector<double> p { 5.0, 6.0 };
    return p;
}

// The magnification is the staff's at the slur or tie's tick; without a staff it is 1.0.
double staffMagAt(const SlurTieSegment* item)
{
    const Staff* staff = item->staff();
    return staff ? staff->staffMag(item->slurTie()->tick()) : 1.0;
}

}

// Pen and brush by line style: the solid style fills the crescent that layout closed, the
// others stroke the centre curve.
void sharedraw::drawSlurTieCurve(const SlurTieSegment* item, Painter* painter, const Color& color, double endWidth,
                  double dottedWidth)
{
    using namespace tdraw_slurties_detail;
    const SlurTieSegment::LayoutData* ldata = static_cast<const SlurTieSegment::LayoutData*>(item->ldata());
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    // An invalid colour falls back to black. A style the switch does not list keeps this plain
    // one-unit pen and leaves the painter's brush unchanged.
    Pen pen(color.isValid() ? color : Color::BLACK, 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap,
            PenJoinStyle::BevelJoin);
    const double mag = staffMagAt(item);
    switch (item->slurTie()->styleType()) {
    // The solid style fills the closed crescent with the pen's colour and outlines it with round
    // caps and joins at endWidth times the magnification.
    case SlurStyleType::Solid:
        painter->setBrush(Brush(pen.color()));
        pen.setCapStyle(PenCapStyle::RoundCap);
        pen.setJoinStyle(PenJoinStyle::RoundJoin);
        pen.setWidthF(mag * endWidth);
        break;
    case SlurStyleType::Dotted:
        // The stroked styles clear the brush so only the centre curve shows, at dottedWidth times
        // the magnification: a magnification of 0.8 and a dottedWidth of 0.1 give 0.08.
        painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
        pen.setCapStyle(PenCapStyle::RoundCap);
        pen.setDashPattern(dottedPattern());
        pen.setWidthF(mag * dottedWidth);
        break;
    case SlurStyleType::Dashed:
        painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
        pen.setDashPattern(dashedPattern());
        pen.setWidthF(mag * dottedWidth);
        break;
    case SlurStyleType::WideDashed:
        painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
        pen.setDashPattern(wideDashedPattern());
        pen.setWidthF(mag * dottedWidth);
        break;
    default:
        break;
    }
    painter->setPen(pen);
    painter->drawPath(ldata->path);
}

namespace tdraw_slurties_detail {

// Two chords shown as one note across a bar line: the tie between them has no ink.
bool tieIntoCrossMeasureSecond(const TieSegment* item)
{
    const Tie* tie = item->tie();
    const Note* end = tie ? tie->endNote() : nullptr;
    const Chord* chord = end ? end->chord() : nullptr;
    return chord && chord->crossMeasure() == CrossMeasure::SECOND;
}
}

void TDraw::draw(const SlurSegment* item, Painter* painter, const PaintOptions& opt)
{
    // The save/restore pair keeps the mask set for this segment from lasting beyond it.
    painter->save();
    setMask(item, painter);
    sharedraw::drawSlurTieCurve(item, painter, item->curColor(opt), item->endWidth(), item->dottedWidth());
    painter->restore();
}

void TDraw::draw(const TieSegment* item, Painter* painter, const PaintOptions& opt)
{
    if (tdraw_slurties_detail::tieIntoCrossMeasureSecond(item)) {
        return;
    }
    const PropertyValue colorValue = item->getProperty(Pid::COLOR);
    // The base colour is the explicit COLOR property if set, else the configuration's default,
    // else black; curColor then combines it with the VISIBLE property.
    const Color base = colorValue.isValid() ? colorValue.value<Color>() : item->configuration()
                       ? item->configuration()->defaultColor() : Color::BLACK;
    Color color = item->curColor(item->getProperty(Pid::VISIBLE).value<bool>(), base, opt);
    const TieSegment::LayoutData* ldata = static_cast<const TieSegment::LayoutData*>(item->ldata());
    if (!opt.forPrint && ldata && ldata->allJumpPointsInactive) {
        // On screen only, alpha is capped and never raised: 255 becomes 85, while 40 stays 40.
        color.setAlpha(std::min(color.alpha(), 85));
    }
    sharedraw::drawSlurTieCurve(item, painter, color, item->endWidth(), item->dottedWidth());
}

void TDraw::draw(const LaissezVibSegment* item, Painter* painter, const PaintOptions& opt)
{
    if (!item->style().value(Sid::laissezVibUseSmuflSym).value<bool>()) {
        // Without the SMuFL glyph, the segment draws exactly as a tie, through the tie drawer.
        draw(static_cast<const TieSegment*>(item), painter, opt);
        return;
    }
    Color color = item->curColor(opt);
    if (!color.isValid()) {
        color = Color::BLACK;
    }
    painter->setPen(color);
    const LaissezVibSegment::LayoutData* ldata = static_cast<const LaissezVibSegment::LayoutData*>(item->ldata());
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    // The glyph stored by layout is drawn at the origin with a scale of 1.0.
    item->drawSymbol(ldata->symbol, painter, PointF(), 1.0);
}
