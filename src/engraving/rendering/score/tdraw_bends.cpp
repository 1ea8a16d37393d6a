// Bends and tremolo bars.

#include "tdraw.h"
#include "bendgeometry.h"

#include <cmath>

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/painterpath.h"

#include "engraving/rendering/layoutground.h"

#include "engraving/dom/bend.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/style/style.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tdraw_bends_detail {
// The drawn bend follows its layout's measures (bendgeometry.h); it starts this far (staff
// spaces) right of the head.
constexpr double kDrawnBendHeadGap = 0.2;

void drawStraight(Painter* painter, double x, double y, double x2, double y2)
{
    painter->drawLine(LineF(PointF(x, y), PointF(x2, y2)));
}

// Draws a filled triangle with its tip at (x, y) and its base aw wide, aw away from the tip. With
// up the base lies below the tip, because y grows downwards. The brush stays set to the colour
// afterwards.
void drawArrow(Painter* painter, const Color& color, double aw, double x, double y, bool up)
{
    const double dy = up ? aw : -aw;
    const PointF pts[3] = { PointF(x, y), PointF(x + aw * 0.5, y + dy), PointF(x - aw * 0.5, y + dy) };
    painter->setBrush(Brush(color));
    painter->drawPolygon(pts, 3, FillRule::OddEvenFill);
}

// The label of a pitch, centred on x with its bottom at y; a pitch without a label (outside
// the table) shows nothing.
void drawLabel(Painter* painter, int pitch, double x, double y)
{
    const String label = Bend::label(pitch);
    if (label.empty()) {
        return;
    }
    const PointF at = PointF(x, y);
    painter->drawText(RectF(at.x(), at.y(), 0.0, 0.0), AlignHCenter | AlignBottom | TextDontClip, label);
}

// The curve leaves its start horizontally and bends round to meet the end point from nearly
// straight above or below. The brush is cleared so the path is stroked, not filled, which is why
// drawArrow sets its own brush again.
void drawCurve(Painter* painter, double x, double y, double x2, double y2)
{
    PainterPath path;
    path.moveTo(PointF(x, y));
    path.cubicTo(PointF(x + (x2 - x) * 0.5, y), PointF(x2, y + (y2 - y) * 0.25), PointF(x2, y2));
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    painter->drawPath(path);
}
}

// Walks each pair of consecutive pitch points and draws one step per pair: a flat run, a rising
// curve or a falling release. Drawing moves a pen point (x, y) from a little right of the note
// head. Example: points 0, 100, 0 draw a curve up to the top with the label for 100, then a
// release curve dropping by kBendReleaseDrop.
void TDraw::draw(const Bend* item, Painter* painter, const PaintOptions& opt)
{
    const Bend::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    const double sp = item->spatium();
    const double aw = item->style().valueMM(Sid::bendArrowWidth);
    const Color color = item->curColor(opt);
    painter->setPen(Pen(color, item->lineWidth().val() * sp, PenStyle::SolidLine, PenCapStyle::RoundCap,
                        PenJoinStyle::RoundJoin));
    painter->setBrush(Brush(color));
    painter->setFont(item->font(sp));

    const PitchValues& points = item->points();
    const size_t n = points.size();
    // A bend needs at least two points to draw anything. Pen, brush and font are still set on the
    // painter.
    if (n < 2) {
        return;
    }
    double x = ldata->noteWidth + tdraw_bends_detail::kDrawnBendHeadGap * sp;
    double y = -kBendStartHeight * sp;
    // Every rise ends at this one height, counted from the note's position, so successive rises
    // all end level with each other.
    const double top = -kBendArrowHeight * sp - ldata->notePos.y();
    for (size_t i = 0; i + 1 < n; ++i) {
        const int pitch = points[i].pitch;
        const int next = points[i + 1].pitch;
        // A first point above zero is a pre-bend: a vertical line with an arrow and label rises to
        // the top, and drawing continues from there.
        if (i == 0 && pitch != 0) {
            tdraw_bends_detail::drawStraight(painter, x, y, x, top);
            tdraw_bends_detail::drawArrow(painter, color, aw, x, top, true);
            tdraw_bends_detail::drawLabel(painter, pitch, x, top);
            y = top;
        }
        // A flat step draws a one-space horizontal run, except for the final pair, which draws
        // nothing.
        if (next == pitch) {
            if (i == n - 2) {
                break;
            }
            tdraw_bends_detail::drawStraight(painter, x, y, x + sp, y);
            x += sp;
        } else if (pitch < next) {
            const double x2 = x + sp * kBendCurveWidth;
            const double y2 = top;
            tdraw_bends_detail::drawCurve(painter, x, y, x2, y2);
            tdraw_bends_detail::drawArrow(painter, color, aw, x2, y2, true);
            tdraw_bends_detail::drawLabel(painter, next, x2, y2);
            x = x2;
            y = y2;
        } else {
            const double x2 = x + sp * kBendCurveWidth;
            const double y2 = y + kBendReleaseDrop * sp;
            tdraw_bends_detail::drawCurve(painter, x, y, x2, y2);
            tdraw_bends_detail::drawArrow(painter, color, aw, x2, y2, false);
            x = x2;
            y = y2;
        }
    }
}

// The whole shape is one polyline taken from layout. Round caps and joins smooth its corners.
void TDraw::draw(const TremoloBar* item, Painter* painter, const PaintOptions& opt)
{
    const TremoloBar::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    painter->setPen(Pen(item->curColor(opt), item->lineWidth().val() * item->spatium(), PenStyle::SolidLine,
                        PenCapStyle::RoundCap, PenJoinStyle::RoundJoin));
    painter->drawPolyline(ldata->polygon.data(), ldata->polygon.size());
}
