// Stems, hooks, beams, tremolos and tuplets.

#include "tdraw.h"
#include "sharedraw.h"

#include <cmath>

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/stemslash.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_stems_detail {
// The slashes through a minim's stem on tablature, in staff spaces: where the first one
// starts from the stem's tip (an up stem) or from its foot (a down stem), the step to the second,
// and each slash's half width, thickness and fall (its top edge's, and its bottom edge's: the
// fall plus the thickness).
constexpr double kMinimSlashFromUpTip = 0.5;
constexpr double kMinimSlashFromDownFoot = 2.5;
constexpr double kMinimSlashStep = 0.8;
constexpr double kMinimSlashHalfWidth = 0.6;
constexpr double kMinimSlashThickness = 0.4;
constexpr double kMinimSlashFall = 0.8;
constexpr double kMinimSlashFallBottom = 1.2;
// On tablature with stems beside the staff, a duration's dots stand this far off the stem's end,
// towards the staff.
constexpr double kTabStemDotOffset = 0.6000000000000001;
// A tremolo drawn alone stands on a stem reaching this far above it (a buzz roll's a full space)
// and a space below it.
constexpr double kLoneTremoloStemOverhang = 0.5;
// The steepest slope at which several beam segments keep their drawn thickness.
constexpr double kMaxBeamSlope = 0.5235987755982988;

Pen flatPen(const orva::Color& color, double width)
{
    return Pen(color, width, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin);
}

// Each segment is a parallelogram of the beam's width measured vertically, so that its
// thickness across the slope stays the width.
void drawBeamSegments(const std::vector<BeamSegment*>& segments, double width, const orva::Color& color, Painter* painter)
{
    if (segments.empty()) {
        return;
    }
    painter->setBrush(Brush(color));
    painter->setNoPen();

    const orva::LineF& first = segments.front()->line;
    const double dx = first.x2() - first.x1();
    double slope = dx != 0.0 ? std::fabs(first.y2() - first.y1()) / dx : 0.0;
    if (!std::isfinite(slope)) {
        slope = 0.0;
    }
    if (segments.size() > 1 && slope > kMaxBeamSlope) {
        slope = kMaxBeamSlope;
    }
    const double f = std::sin(M_PI / 2 - std::atan(slope));
    const double h = width * 0.5 / f;

    for (const BeamSegment* seg : segments) {
        const orva::LineF& l = seg->line;
        const orva::PointF pts[4] = {
            orva::PointF(l.x1(), l.y1() - h), orva::PointF(l.x2(), l.y2() - h),
            orva::PointF(l.x2(), l.y2() + h), orva::PointF(l.x1(), l.y1() + h),
        };
        painter->drawPolygon(pts, 4, orva::draw::FillRule::OddEvenFill);
    }
}

const Chord* parentChordOf(const EngravingItem* item)
{
    const EngravingItem* parent = item->parentItem();
    return (parent && parent->isChord()) ? static_cast<const Chord*>(parent) : nullptr;
}
}

void TDraw::draw(const Stem* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_stems_detail;
    const Chord* chord = parentChordOf(item);
    if (!chord || chord->crossMeasure() == CrossMeasure::SECOND) {
        return;
    }
    const Staff* staff = item->staff();
    const StaffType* st = staff ? staff->staffTypeForElement(chord) : nullptr;
    const bool tab = st && st->isTabStaff();

    const orva::Color color = item->curColor(opt);
    painter->setPen(flatPen(color, item->lineWidthMag()));
    painter->drawLine(item->ldata()->line);

    if (!tab) {
        return;
    }

    const double sp = item->spatium();
    const bool crossFirst = chord->crossMeasure() == CrossMeasure::FIRST;
    const TDuration duration = crossFirst ? chord->crossMeasureDurationType() : chord->durationType();
    const int dots = crossFirst ? chord->crossMeasureDurationType().dots() : chord->dots();

    if (duration.type() == DurationType::V_HALF && st->minimStyle() == TablatureMinimStyle::SLASHED) {
        const double len = (item->baseLength().val() + item->userLength().val()) * sp;
        double y = item->up() ? kMinimSlashFromUpTip * sp - len : len - kMinimSlashFromDownFoot * sp;
        if (st->stemThrough()) {
            const double h = sp * st->lineDistance().val() * 0.5;
            y = std::nearbyint((y + sp) / h) * h - sp;
        }
        orva::draw::PainterPath path;
        for (int k = 0; k < 2; ++k) {
            const double yy = y + k * kMinimSlashStep * sp;
            path.moveTo(kMinimSlashHalfWidth * sp, yy);
            path.lineTo(kMinimSlashHalfWidth * sp, yy + kMinimSlashThickness * sp);
            path.lineTo(-kMinimSlashHalfWidth * sp, yy + kMinimSlashFallBottom * sp);
            path.lineTo(-kMinimSlashHalfWidth * sp, yy + kMinimSlashFall * sp);
            path.closeSubpath();
        }
        painter->setBrush(Brush(color));
        painter->setNoPen();
        painter->drawPath(path);
    }

    if (dots > 0 && !st->stemThrough()) {
        double x = chord->dotPosX();
        const double y = (item->up() ? -kTabStemDotOffset : kTabStemDotOffset) * sp;
        const double step = sp * item->style().value(Sid::dotDotDistance).toReal();
        // The dots take whichever pen is current, as the stem left it.
        for (int i = 0; i < dots; ++i) {
            item->drawSymbol(SymId::augmentationDot, painter, orva::PointF(x, y));
            x += step;
        }
    }
}

void TDraw::draw(const StemSlash* item, Painter* painter, const PaintOptions& opt)
{
    const StemSlash::LayoutData* ldata = item->ldata();
    painter->setPen(tdraw_stems_detail::flatPen(item->curColor(opt), ldata->stemWidth));
    painter->drawLine(ldata->line);
}

void TDraw::draw(const Hook* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawHook(item, painter, opt, false);
}

void sharedraw::drawHook(const Hook* item, Painter* painter, const PaintOptions& opt, bool single)
{
    // On its own a hook shows whatever its chord is.
    const Chord* chord = tdraw_stems_detail::parentChordOf(item);
    if (!single && chord && chord->crossMeasure() == CrossMeasure::SECOND) {
        return;
    }
    painter->setPen(item->curColor(opt));
    item->drawSymbol(item->sym(), painter, orva::PointF());
}

void TDraw::draw(const Beam* item, Painter* painter, const PaintOptions& opt)
{
    tdraw_stems_detail::drawBeamSegments(item->beamSegments(), item->beamWidth(), item->curColor(opt), painter);
}

void TDraw::draw(const TremoloSingleChord* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawTremoloSingleChord(item, painter, opt, false);
}

void sharedraw::drawTremoloSingleChord(const TremoloSingleChord* item, Painter* painter, const PaintOptions& opt,
                                       bool single)
{
    const orva::Color color = item->curColor(opt);
    const bool buzzRoll = item->tremoloType() == TremoloType::BUZZ_ROLL;
    if (buzzRoll) {
        painter->setPen(color);
        item->drawSymbol(SymId::buzzRoll, painter, orva::PointF());
    } else {
        painter->setBrush(Brush(color));
        painter->setNoPen();
        painter->drawPath(item->path());
    }
    if (!single) {
        return;
    }
    // On its own the tremolo stands on a stem of its own.
    const double sp = item->spatium();
    painter->setPen(Pen(color, item->style().value(Sid::stemWidth).toReal() * sp, PenStyle::SolidLine,
                        PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    if (buzzRoll) {
        painter->drawLine(orva::LineF(0.0, -sp, 0.0, item->ldata()->bbox().bottom() + sp));
    } else {
        painter->drawLine(orva::LineF(0.0, -tdraw_stems_detail::kLoneTremoloStemOverhang * sp, 0.0, sp + item->path().boundingRect().height()));
    }
}

void TDraw::draw(const TremoloTwoChord* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawTremoloTwoChord(item, painter, opt, false);
}

void sharedraw::drawTremoloTwoChord(const TremoloTwoChord* item, Painter* painter, const PaintOptions& opt, bool single)
{
    if (!single) {
        tdraw_stems_detail::drawBeamSegments(item->beamSegments(), item->ldata()->beamWidth, item->curColor(opt), painter);
        return;
    }
    // On its own there are no chords to beam between: the tremolo's own strokes.
    painter->setBrush(Brush(item->curColor(opt)));
    painter->setNoPen();
    painter->drawPath(item->path());
}

void TDraw::draw(const Tuplet* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawTuplet(item, painter, opt, false);
}

void sharedraw::drawTuplet(const Tuplet* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const StaffType* st = item->staffType();
    if (st && st->isTabStaff() && st->stemless()) {
        return;
    }
    const orva::Color color = item->curColor(opt);
    const Text* number = item->number();
    if (number) {
        painter->setPen(color);
        const orva::PointF pos = number->pos();
        painter->translate(pos);
        TDraw::drawTextBase(number, painter, opt);
        painter->translate(-pos);
    }
    if (item->hasBracket()) {
        // On its own the bracket follows the tuplet's size.
        const double width = item->bracketWidth().val() * item->spatium() * (single ? item->mag() : 1.0);
        painter->setPen(Pen(color, width, PenStyle::SolidLine, single ? PenCapStyle::SquareCap : PenCapStyle::FlatCap,
                            single ? PenJoinStyle::BevelJoin : PenJoinStyle::MiterJoin));
        if (number) {
            painter->drawPolyline(item->leftBracket(), 3);
            painter->drawPolyline(item->rightBracket(), 3);
        } else {
            painter->drawPolyline(item->leftBracket(), 4);
        }
    }
}
