// The single-item layout of lines (text lines, hairpins, trills, vibratos, voltas, ottavas,
// pedals and the guitar lines), glissandos, slurs, hammer-ons and pull-offs, bends and tremolo
// bars: each drawn alone at a fixed length from the origin. After it, the line's one segment
// holds its points, arrows, texts and shape, and the line its bounding box.

#include "singlelayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "global/log.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/bend.h"
#include "engraving/dom/glissando.h"
#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/letring.h"
#include "engraving/dom/linesegment.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/palmmute.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/system.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/vibrato.h"
#include "engraving/dom/volta.h"
#include "engraving/dom/whammybar.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/rendering/score/bendgeometry.h"
#include "engraving/rendering/score/linegeometry.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rendering/score/tlayout_lines.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

namespace singlelayout_lines_detail {
// A line drawn alone is this long.
constexpr double kPaletteLineLength = 8.0;
// A glissando drawn alone starts this far left of and below the origin and runs this far right
// and up from there.
constexpr double kLoneGlissandoStart = 2.0;
constexpr double kLoneGlissandoRun = 4.0;
// A slur or a hammer-on drawn alone is this long.
constexpr double kLoneSlurLength = 6.0;

// Euclidean length of a vector from the origin, used as the segment's lineLength; for (3, 4) it
// returns 5.
double length(const PointF& p)
{
    return std::sqrt(p.x() * p.x() + p.y() * p.y());
}

// A rotation about the origin by an angle given in radians.
PointF rotated(const PointF& p, double angle)
{
    // Standard 2D rotation matrix: rotating (1, 0) by pi/2 gives (0, 1), and by pi gives (-1, 0).
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return PointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
}

// Smallest axis-aligned box holding every point, found from the running min and max of x and y;
// for (0,0), (2,-1), (1,3) it gives x 0, y -1, width 2, height 4. No points gives a default RectF.
RectF bounds(const std::vector<PointF>& pts)
{
    if (pts.empty()) {
        return RectF();
    }
    double l = pts.front().x();
    double r = l;
    double t = pts.front().y();
    double b = t;
    for (const PointF& p : pts) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return RectF(l, t, r - l, b - t);
}

// The vector is taken by value, so the caller's points stay where they were and only the returned
// copy is shifted; used to place the bend arrowheads at their tips.
std::vector<PointF> moved(std::vector<PointF> pts, const PointF& d)
{
    for (PointF& p : pts) {
        p += d;
    }
    return pts;
}

// Box spanned by two corner points in either order, so a line running right to left or bottom to
// top still gets a non-negative width and height.
RectF normalized(const PointF& a, const PointF& b)
{
    return RectF(a, b).normalized();
}
}

// ---------------------------------------------------------------------------------------------
// Lines

void SingleLayout::layoutLine(SLine* item, const Context& ctx)
{
    // Only a line that has no segments yet gets the fixed length of eight spaces; with a spatium
    // of 25 that is 200. A line that already has segments keeps its length.
    if (item->spannerSegments().empty()) {
        item->setLen(ctx.style().spatium() * singlelayout_lines_detail::kPaletteLineLength);
    }
    // The front segment is cast without a type check, so every line type passed here must hold
    // LineSegment segments.
    LineSegment* seg = static_cast<LineSegment*>(item->frontSegment());
    // With no segment there is nothing to lay out, and the line's bbox is left as it was.
    if (!seg) {
        return;
    }
    layoutLineSegment(seg, ctx);
    // The line's bounding box is copied from its one segment's box, so it is valid only after the
    // segment layout above.
    item->mutldata()->setBbox(seg->ldata()->bbox());
}

void SingleLayout::layoutLineSegment(LineSegment* item, const Context& ctx)
{
    // Dispatches on the runtime element type to the matching typed overload; a segment type not
    // listed here lands on UNREACHABLE and gets no layout.
    switch (item->type()) {
    case ElementType::VOLTA_SEGMENT: layout(static_cast<VoltaSegment*>(item), ctx);
        break;
    case ElementType::HAIRPIN_SEGMENT: layout(static_cast<HairpinSegment*>(item), ctx);
        break;
    case ElementType::TRILL_SEGMENT: layout(static_cast<TrillSegment*>(item), ctx);
        break;
    case ElementType::VIBRATO_SEGMENT: layout(static_cast<VibratoSegment*>(item), ctx);
        break;
    case ElementType::OTTAVA_SEGMENT: layout(static_cast<OttavaSegment*>(item), ctx);
        break;
    case ElementType::WHAMMY_BAR_SEGMENT: layout(static_cast<WhammyBarSegment*>(item), ctx);
        break;
    case ElementType::TEXTLINE_SEGMENT: layout(static_cast<TextLineSegment*>(item), ctx);
        break;
    case ElementType::PEDAL_SEGMENT: layout(static_cast<PedalSegment*>(item), ctx);
        break;
    case ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT: layout(static_cast<GradualTempoChangeSegment*>(item), ctx);
        break;
    case ElementType::LET_RING_SEGMENT: layout(static_cast<LetRingSegment*>(item), ctx);
        break;
    case ElementType::PALM_MUTE_SEGMENT: layout(static_cast<PalmMuteSegment*>(item), ctx);
        break;
    default:
        UNREACHABLE;
        break;
    }
}

void SingleLayout::layout(Hairpin* item, const Context& ctx)
{
    // Unlike the other line types, a hairpin has its own position cleared before its segment is
    // laid out.
    item->mutldata()->setPos(PointF());
    layoutLine(item, ctx);
}

void SingleLayout::layout(GradualTempoChange* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(LetRing* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Ottava* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(PalmMute* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Pedal* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(TextLine* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Trill* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Vibrato* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(Volta* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

void SingleLayout::layout(WhammyBar* item, const Context& ctx)
{
    layoutLine(item, ctx);
}

// A segment placed by the user keeps no offset on its own: it stands at the origin.
void SingleLayout::layout(GradualTempoChangeSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    // The offset is cleared after the text-line layout, so any stored user offset does not move
    // the segment drawn alone.
    item->setOffset(PointF());
}

void SingleLayout::layout(OttavaSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(PedalSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(TextLineSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(WhammyBarSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
}

void SingleLayout::layout(LetRingSegment* item, const Context& ctx)
{
    // Let-ring and palm-mute segments keep whatever offset they already have, unlike the other
    // text-line segments here.
    layoutTextLineBaseSegment(item, ctx);
}

void SingleLayout::layout(PalmMuteSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
}

std::vector<PointF> SingleLayout::createArrow(bool start, bool filled, PointF& startPoint, PointF& endPoint,
                                              const TextLineBase* spanner)
{
    // Width and height come from one of four property pairs, chosen by start versus end and filled
    // versus line arrow. The absolute value keeps a negative setting from mirroring the arrowhead.
    const double w = std::abs(spanner->absoluteFromSpatium(
                                  start ? (filled ? spanner->beginFilledArrowWidth() : spanner->beginLineArrowWidth())
                                  : (filled ? spanner->endFilledArrowWidth() : spanner->endLineArrowWidth())));
    const double h = std::abs(spanner->absoluteFromSpatium(
                                  start ? (filled ? spanner->beginFilledArrowHeight() : spanner->beginLineArrowHeight())
                                  : (filled ? spanner->endFilledArrowHeight() : spanner->endLineArrowHeight())));
    std::vector<PointF> arrow;
    // The head is built lying along the x axis with its tip at the origin. A start arrow has its
    // wings at +w, so it points back toward x decreasing; an end arrow has them at -w, so it
    // points forward.
    if (start) {
        arrow = { PointF(w, -h * 0.5), PointF(0.0, 0.0), PointF(w, h * 0.5) };
    } else {
        arrow = { PointF(-w, -h * 0.5), PointF(0.0, 0.0), PointF(-w, h * 0.5) };
    }
    const double dx = endPoint.x() - startPoint.x();
    const double dy = endPoint.y() - startPoint.y();
    // atan alone covers only -pi/2..pi/2, and a vertical line gives ±inf inside atan, which still
    // yields ±pi/2. A zero-length line gives 0/0, and finiteOrZero turns that NaN into 0.
    double angle = rendering::finiteOrZero(std::atan(dy / dx));
    // Adds pi for a line running leftwards, so the head still faces along the real direction
    // rather than its mirror.
    if (startPoint.x() > endPoint.x()) {
        angle += M_PI;
    }
    const PointF at = start ? startPoint : endPoint;
    for (PointF& p : arrow) {
        p = singlelayout_lines_detail::rotated(p, angle) + at;
    }
    const double len = std::sqrt(dx * dx + dy * dy);
    // When both points coincide the unit vector is zero, so the end points are not moved.
    const PointF unit = len > 0.0 ? PointF(dx / len, dy / len) : PointF();
    // The line end is pulled back inside the head. A filled head takes the full arrow width, so
    // the stroke stops at the head's base; a line head takes half the stroke width, so the
    // stroke's cap does not show past the tip. For p1 (0,0), p2 (10,0) and a filled start arrow of
    // width 1, the start point becomes (1,0).
    const double back = filled ? w : spanner->absoluteLineWidth() * 0.5;
    if (start) {
        startPoint += unit * back;
    } else {
        endPoint -= unit * back;
    }
    return arrow;
}

void SingleLayout::extendLines(const PointF& p1, PointF& p2, PointF& p3, const PointF& p4, double lineWidth,
                               bool sharpCorner)
{
    // Normalises a vector, but returns it unchanged when it is already unit length or nearly zero,
    // which avoids dividing by a near-zero length.
    auto unit = [](const PointF& v) {
        const double sq = v.x() * v.x() + v.y() * v.y();
        if (std::abs(sq - 1.0) < rendering::kLayoutTolerance || std::abs(sq) < rendering::kLayoutTolerance) {
            return v;
        }
        const double l = std::sqrt(sq);
        return PointF(v.x() / l, v.y() / l);
    };
    // u1 runs from p1 into the corner at p2, and u2 from p4 into the corner at p3. Pushing p2 and
    // p3 forward along these directions makes both strokes run on past the shared corner point.
    const PointF u1 = unit(p2 - p1);
    const PointF u2 = unit(p3 - p4);
    // Half the stroke width is how far each end must run on so the two strokes' outer edges meet
    // and leave no notch at the corner.
    double d = lineWidth * 0.5;
    if (sharpCorner) {
        const double dot = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
        // a is the corner's interior angle. At 90 degrees or less, the run-on is scaled by
        // tan(a/2): a right angle keeps the full half width (tan 45° = 1), and a 45 degree corner
        // keeps about 0.41 of it.
        const double a = M_PI - std::acos(dot);
        if (a <= M_PI * 0.5) {
            d *= std::tan(a * 0.5);
        }
    }
    p2 += u1 * d;
    p3 += u2 * d;
}

void SingleLayout::layoutTextLineBaseSegment(TextLineBaseSegment* item, const Context& ctx)
{
    TextLineBase* tl = item->textLineBase();
    TextLineBaseSegment::LayoutData* ldata = item->mutldata();
    // Points and arrows are reset first, so the early returns below never leave data from an
    // earlier layout behind.
    ldata->npoints = 0;
    ldata->beginArrow.clear();
    ldata->endArrow.clear();
    // A line that is not diagonal has the vertical part of its end offset dropped, so its end
    // stays level with its start.
    if (!tl->diagonal()) {
        item->setUserOff2(PointF(item->offset2().x(), 0.0));
    }
    const SpannerSegmentType st = item->spannerSegmentType();
    // A SINGLE segment is both start and end, so it gets the begin text, the end text and both
    // hooks.
    const bool isStart = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN;
    const bool isEnd = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::END;
    const double sp = item->spatium();

    Text* text = item->text();
    Text* endText = item->endText();
    // Fills one text from one of the three property sets (begin, continue, end) and lays it out
    // immediately, so its bbox can be measured below.
    auto prepare = [&](Text* t, const String& s, const String& family, double size, double symScale, double symSize,
                       Align align, AlignH position, int style) {
        t->setXmlText(s);
        t->setFamily(family);
        double fontSize = size;
        if (!tl->textSizeSpatiumDependent()) {
            // When text size does not follow the spatium, the size is divided by the ratio of this
            // spatium to the default; with a segment spatium twice the default, a size of 10
            // becomes 5.
            fontSize = size * MStyle::defaultSpatium() / sp;
        }
        t->setSize(fontSize);
        t->setMusicalSymbolsScale(symScale);
        t->setMusicSymbolSize(symSize);
        t->setAlign(align);
        t->setPosition(position);
        t->setFontStyle(FontStyle(style));
        t->setPlacement(PlacementV::ABOVE);
        t->setTrack(item->track());
        t->setColor(tl->lineColor());
        TextBase::LayoutData* tld = t->mutldata();
        // Flagging the layout as invalid makes layoutTextBase measure the newly set string and
        // style.
        tld->layoutInvalid = true;
        layoutTextBase(t, ctx, tld);
    };
    // Only a start segment uses the begin-text place; a continuation segment uses the
    // continue-text place.
    TextPlace firstPlace = TextPlace::AUTO;
    if (isStart) {
        prepare(text, tl->beginText(), tl->beginFontFamily(), tl->beginFontSize(), tl->beginMusicalSymbolsScale(),
                tl->beginMusicSymbolsSize(), tl->beginTextAlign(), tl->beginTextPosition(), tl->beginFontStyle());
        firstPlace = tl->beginTextPlace();
    } else {
        prepare(text, tl->continueText(), tl->continueFontFamily(), tl->continueFontSize(),
                tl->continueMusicalSymbolsScale(), tl->continueMusicSymbolsSize(), tl->continueTextAlign(),
                tl->continueTextPosition(), tl->continueFontStyle());
        firstPlace = tl->continueTextPlace();
    }
    if (isEnd) {
        prepare(endText, tl->endText(), tl->endFontFamily(), tl->endFontSize(), tl->endMusicalSymbolsScale(),
                tl->endMusicSymbolsSize(), tl->endTextAlign(), tl->endTextPosition(), tl->endFontStyle());
    } else {
        // A segment that is not the end gets an empty, freshly laid out end text, so no earlier
        // end string remains or takes space.
        endText->setXmlText(String());
        endText->mutldata()->layoutInvalid = true;
        layoutTextBase(endText, ctx, endText->mutldata());
    }

    PointF p1;
    PointF p2 = item->pos2();
    const double w = std::abs(tl->absoluteLineWidth());
    const bool dashed = tl->lineStyle() == LineType::DASHED;
    const bool dotted = tl->lineStyle() == LineType::DOTTED;
    const bool textEmpty = text->xmlText().empty();
    const bool endTextEmpty = endText->xmlText().empty();
    // Hooks belong only to the line's true ends, so continuation ends get NONE even when the line
    // has hooks set.
    const HookType bht = isStart ? tl->beginHookType() : HookType::NONE;
    const HookType eht = isEnd ? tl->endHookType() : HookType::NONE;

    // A bare line with no texts and no hooks is just its two points. The bbox is set from the line
    // itself and the shape is left untouched.
    if (textEmpty && endTextEmpty && bht == HookType::NONE && eht == HookType::NONE) {
        ldata->points[0] = p1;
        ldata->points[1] = p2;
        ldata->npoints = 2;
        ldata->lineLength = singlelayout_lines_detail::length(p2 - p1);
        ldata->setBbox(TextLineBaseSegment::boundingBoxOfLine(p1, p2, w * 0.5, dotted));
        return;
    }

    Shape shape;
    const double gap = tl->absoluteFromSpatium(tl->gapBetweenTextAndLine());
    double l1 = 0.0;
    // Text placed AUTO or LEFT sits beside the line's start and pushes it right by l1. For a text
    // width of 3 and a gap of 0.5, a left-aligned text gives 3.5, a centred one 2.0, and any other
    // alignment 0.5.
    const bool firstBeside = firstPlace == TextPlace::AUTO || firstPlace == TextPlace::LEFT;
    if (!textEmpty) {
        // The begin text enters the shape at its own position, whether or not it sits beside the
        // line.
        const RectF tb = text->ldata()->bbox().translated(text->pos());
        shape.add(tb, text);
        if (firstBeside) {
            const double tw = text->ldata()->bbox().width();
            switch (text->position()) {
            case AlignH::LEFT: l1 = gap + tw;
                break;
            case AlignH::HCENTER: l1 = gap + tw * 0.5;
                break;
            default: l1 = gap;
                break;
            }
        }
    }
    double l2 = 0.0;
    // The end-text place always comes from the end property set, since only end segments fill the
    // end text.
    const bool endBeside = tl->endTextPlace() == TextPlace::AUTO || tl->endTextPlace() == TextPlace::LEFT;
    if (!endTextEmpty) {
        const double tw = endText->ldata()->bbox().width();
        if (endBeside) {
            switch (endText->position()) {
            case AlignH::LEFT: l2 = gap;
                break;
            case AlignH::HCENTER: l2 = gap + tw * 0.5;
                break;
            default: l2 = gap + tw;
                break;
            }
        }
        // The end text goes at p2 or just past everything already in the shape, whichever is
        // further right. With p2.x at 8, l2 at 1 and the shape's right edge at 6, x stays 8; with
        // the right edge at 9 it becomes 10.
        const double x = std::max(p2.x(), shape.bbox().right() + l2);
        endText->mutldata()->setPosX(x);
        shape.add(endText->ldata()->bbox().translated(endText->pos()), endText);
    }

    // With the line hidden, the shape holds only the texts and no points are stored, since npoints
    // stays 0.
    if (!tl->lineVisible()) {
        ldata->setShape(shape);
        return;
    }
    // The ends are trimmed only by the amounts found for texts beside the line; texts placed
    // elsewhere leave l1 or l2 at 0.
    p1.setX(p1.x() + (l1));
    p2.setX(p2.x() - (l2));

    // Vertical fit to the text beside the line
    const Text* fitText = nullptr;
    // The begin text decides the vertical fit when it sits beside the line; the end text is used
    // only when it does not.
    if (!textEmpty && firstBeside) {
        fitText = text;
    } else if (isEnd && !endTextEmpty && endBeside) {
        fitText = endText;
    }
    if (fitText) {
        // Both ends move by half the stroke width: by +w/2 for top-aligned text, by -w/2 for
        // bottom- or baseline-aligned text, and not at all otherwise.
        switch (fitText->align().vertical) {
        case AlignV::TOP:
            p1.setY(p1.y() + (w * 0.5));
            p2.setY(p2.y() + (w * 0.5));
            break;
        case AlignV::BOTTOM:
        case AlignV::BASELINE:
            p1.setY(p1.y() - (w * 0.5));
            p2.setY(p2.y() - (w * 0.5));
            break;
        default:
            break;
        }
    }

    double h1 = tl->absoluteFromSpatium(tl->beginHookHeight());
    double h2 = tl->absoluteFromSpatium(tl->endHookHeight());
    // A line placed below gets negated hook heights, so its hooks point the other way.
    if (tl->placeBelow()) {
        h1 = -h1;
        h2 = -h2;
    }
    // A 45 degree hook leans outward by kSlantedHookLean times its height. Pulling the line end in
    // by that lean means the hook's foot lands back at the untrimmed x (see hook below, at p1.x -
    // b45).
    const double b45 = bht == HookType::HOOK_45 ? std::abs(score::kSlantedHookLean * h1) : 0.0;
    const double e45 = eht == HookType::HOOK_45 ? std::abs(score::kSlantedHookLean * h2) : 0.0;
    p1.setX(p1.x() + (b45));
    p2.setX(p2.x() - (e45));

    // When the begin text and the trims leave a level line with negative length, only the texts
    // are kept and no points are stored.
    if (!textEmpty && p1.x() > p2.x() && !tl->diagonal()) {
        ldata->setShape(shape);
        return;
    }

    // createArrow may move p1 or p2 back inside the head, so the hooks and length below are
    // computed from the shortened line.
    if (bht == HookType::ARROW || bht == HookType::ARROW_FILLED) {
        ldata->beginArrow = createArrow(true, bht == HookType::ARROW_FILLED, p1, p2, tl);
        shape.add(singlelayout_lines_detail::bounds(ldata->beginArrow), item);
    }
    if (eht == HookType::ARROW || eht == HookType::ARROW_FILLED) {
        ldata->endArrow = createArrow(false, eht == HookType::ARROW_FILLED, p1, p2, tl);
        shape.add(singlelayout_lines_detail::bounds(ldata->endArrow), item);
    }

    const bool sharp = tl->diagonal();
    int n = 0;
    bool beginSeparate = false;
    bool endSeparate = false;
    // Six slots are the most this can fill: two for a separate start hook, two for the line and
    // two for a separate end hook.
    std::array<PointF, 6>& pts = ldata->points;
    if (bht == HookType::HOOK_90 || bht == HookType::HOOK_45 || bht == HookType::HOOK_90T) {
        PointF hook(p1.x() - b45, p1.y() + h1);
        // A T hook is a stroke through p1 from +h1 to -h1, kept as its own pair instead of joining
        // the line.
        if (bht == HookType::HOOK_90T) {
            pts[n++] = hook;
            pts[n++] = PointF(hook.x(), p1.y() - h1);
            beginSeparate = true;
        } else if (dashed || dotted) {
            PointF copy = p1;
            if (dashed) {
                extendLines(hook, copy, p1, p2, w, bht == HookType::HOOK_45 || sharp);
            }
            pts[n++] = hook;
            pts[n++] = copy;
            beginSeparate = true;
        } else {
            // A solid hook just precedes p1, so the hook and the line are drawn as one connected
            // polyline.
            pts[n++] = hook;
        }
    }
    pts[n++] = p1;
    pts[n++] = p2;
    if (eht == HookType::HOOK_90 || eht == HookType::HOOK_45 || eht == HookType::HOOK_90T) {
        const PointF q(p2.x() + e45, p2.y() + h2);
        if (eht == HookType::HOOK_90T) {
            pts[n++] = PointF(q.x(), p2.y() - h2);
            pts[n++] = q;
            endSeparate = true;
        } else if (dashed || dotted) {
            PointF copy = p2;
            PointF qq = q;
            if (dashed) {
                // pts[n - 1] is the line's end already stored, and it is run on in place. p2 is
                // then updated to match, so lineLength below includes the extension.
                extendLines(p1, pts[n - 1], copy, qq, w, eht == HookType::HOOK_45 || sharp);
                p2 = pts[n - 1];
            }
            pts[n++] = copy;
            pts[n++] = qq;
            endSeparate = true;
        } else {
            pts[n++] = q;
        }
    }
    ldata->npoints = n;
    // The length is taken after trims, arrows and run-ons, between the line's own two ends only;
    // hooks are not counted.
    ldata->lineLength = singlelayout_lines_detail::length(p2 - p1);

    int from = 0;
    int to = n;
    // Each separate hook pair adds one plain box, and the loop then skips those points. With solid
    // 90 degree hooks at both ends, n is 4 and three line boxes are added.
    if (beginSeparate) {
        shape.add(singlelayout_lines_detail::normalized(pts[0], pts[1]), item);
        from = 2;
    }
    if (endSeparate) {
        shape.add(singlelayout_lines_detail::normalized(pts[n - 2], pts[n - 1]), item);
        to = n - 2;
    }
    for (int i = from; i + 1 < to; ++i) {
        shape.add(TextLineBaseSegment::boundingBoxOfLine(pts[i], pts[i + 1], w * 0.5, dotted), item);
    }
    ldata->setShape(shape);
}

void SingleLayout::layout(HairpinSegment* item, const Context& ctx)
{
    Hairpin* h = item->hairpin();
    HairpinSegment::LayoutData* ldata = item->mutldata();
    const HairpinType type = h->hairpinType();
    // Line-style hairpins are laid out as ordinary text lines, with the circled tip turned off and
    // position and offset cleared.
    if (type == HairpinType::CRESC_LINE || type == HairpinType::DIM_LINE) {
        item->setTwoLines(false);
        layoutTextLineBaseSegment(item, ctx);
        item->setDrawCircledTip(false);
        item->setCircledTipRadius(0.0);
        ldata->setPos(PointF());
        item->setOffset(PointF());
        return;
    }
    item->setTwoLines(true);
    // Both text alignments are written into the hairpin's properties before the text layout, so
    // the begin text is always left/centre and the end text right/centre.
    h->setProperty(Pid::BEGIN_TEXT_ALIGN, PropertyValue::fromValue(Align { AlignH::LEFT, AlignV::VCENTER }));
    h->setProperty(Pid::END_TEXT_ALIGN, PropertyValue::fromValue(Align { AlignH::RIGHT, AlignV::VCENTER }));
    layoutTextLineBaseSegment(item, ctx);

    const double sp = item->spatium();
    const bool hasText = item->text() && !item->text()->xmlText().empty();
    const bool hasEndText = item->endText() && !item->endText()->xmlText().empty();
    // The wedge starts after the begin text and the hairpin text gap, and ends before the end text
    // and the same gap. len is held to at least one spatium.
    const double x0 = hasText ? item->text()->ldata()->bbox().width() + sp * score::kHairpinTextGap : 0.0;
    double len = item->pos2().x();
    if (hasEndText) {
        len -= item->endText()->ldata()->bbox().width() + sp * score::kHairpinTextGap;
    }
    const double l = std::max(len, sp);
    const double dy = item->pos2().y();
    // L is the slanted length to pos2, and angle its slope. For l = 4 and dy = 3, L is 5 and the
    // angle is asin(0.6), about 0.64 radians.
    const double L = std::sqrt(l * l + dy * dy);
    const double angle = rendering::finiteOrZero(std::asin(dy / L));

    // The height settings give the full opening in spaces, so each wing stands half of it from the
    // axis; a height of 2 at spatium 1 puts the wings at ±1.
    const double h1 = h->hairpinHeight().val() * sp * 0.5;
    const double h2 = h->hairpinContHeight().val() * sp * 0.5;
    item->setDrawCircledTip(h->hairpinCircledTip());
    const double r = item->drawCircledTip() ? score::kHairpinCircleRadius * sp : 0.0;
    item->setCircledTipRadius(r);

    PointF l1a, l1b, l2a, l2b;
    PointF tip;
    const SpannerSegmentType st = item->spannerSegmentType();
    const bool crescendo = type == HairpinType::CRESC_HAIRPIN;
    // A crescendo start closes at x0 + 2r, leaving room for the circle centred at x0 + r. With x0
    // = 0 and r = 0.5, the wings start at 1 and the circle's centre is at 0.5.
    if (crescendo && (st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN)) {
        l1a = PointF(x0 + 2 * r, 0.0);
        l1b = PointF(L, h1);
        l2a = l1a;
        l2b = PointF(L, -h1);
        tip = PointF(x0 + r, 0.0);
    } else if (crescendo && (st == SpannerSegmentType::MIDDLE || st == SpannerSegmentType::END)) {
        item->setDrawCircledTip(false);
        l1a = PointF(x0, h2);
        l1b = PointF(L, h1);
        l2a = PointF(x0, -h2);
        l2b = PointF(L, -h1);
    } else if (!crescendo && (st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::END)) {
        l1a = PointF(x0, h1);
        l1b = PointF(L - 2 * r, 0.0);
        l2a = PointF(x0, -h1);
        l2b = l1b;
        tip = PointF(L - r, 0.0);
    } else {
        item->setDrawCircledTip(false);
        l1a = PointF(x0, h1);
        l1b = PointF(L, h2);
        l2a = PointF(x0, -h1);
        l2b = PointF(L, -h2);
    }
    // The wedge is built level and then turned about the origin, so it follows the slope to pos2.
    l1a = singlelayout_lines_detail::rotated(l1a, angle);
    l1b = singlelayout_lines_detail::rotated(l1b, angle);
    l2a = singlelayout_lines_detail::rotated(l2a, angle);
    l2b = singlelayout_lines_detail::rotated(l2b, angle);
    if (item->drawCircledTip()) {
        item->setCircledTip(singlelayout_lines_detail::rotated(tip, angle));
    }
    ldata->points[0] = l1a;
    ldata->points[1] = l1b;
    ldata->points[2] = l2a;
    ldata->points[3] = l2b;
    ldata->npoints = 4;

    RectF box = singlelayout_lines_detail::normalized(l1a, l1b) | singlelayout_lines_detail::normalized(l2a, l2b);
    if (hasText) {
        box |= item->text()->ldata()->bbox();
    }
    if (hasEndText) {
        const RectF eb = item->endText()->ldata()->bbox();
        // The end text's box is joined shifted right by l plus its own width.
        box |= eb.translated(l + eb.width(), 0.0);
    }
    const double w = item->absoluteFromSpatium(item->style().value(Sid::hairpinLineWidth).value<Spatium>());
    // The box grows by half the stroke width on the left and top and by a full width on the right
    // and bottom; for w = 0.2, x drops by 0.1 and the width grows by 0.3.
    ldata->setBbox(RectF(box.x() - w * 0.5, box.y() - w * 0.5, box.width() + 1.5 * w, box.height() + 1.5 * w));
    ldata->setPos(PointF());
    item->setOffset(PointF());
}

void SingleLayout::layout(TrillSegment* item, const Context& ctx)
{
    Trill* t = item->trill();
    // A trill placed below has its vertical position reset to 0.
    if (t->placeBelow()) {
        item->mutldata()->setPosY(0.0);
    }
    const SpannerSegmentType st = item->spannerSegmentType();
    const bool first = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN;
    // The ornament is laid out only for the first segment, but its settings are copied into the
    // trill on every call that finds one.
    if (Ornament* ornament = t->ornament()) {
        if (first) {
            layout(static_cast<Articulation*>(ornament), ctx);
        }
        score::TLayout::takeTrillOrnamentSettings(t);
    }
    // Continuation segments show only the trill wiggle. The first segment starts with a sign
    // chosen by trill type and then continues with a wiggle; the zigzag types pass a third symbol
    // for the right end.
    if (!first) {
        item->symbolLine(SymId::wiggleTrill, SymId::wiggleTrill);
    } else {
        switch (t->trillType()) {
        case TrillType::TRILL_LINE:
            item->symbolLine(SymId::ornamentTrill, SymId::wiggleTrill);
            break;
        case TrillType::UPPRALL_LINE:
            item->symbolLine(SymId::ornamentBottomLeftConcaveStroke, SymId::ornamentZigZagLineNoRightEnd,
                             SymId::ornamentZigZagLineWithRightEnd);
            break;
        case TrillType::DOWNPRALL_LINE:
            item->symbolLine(SymId::ornamentLeftVerticalStroke, SymId::ornamentZigZagLineNoRightEnd,
                             SymId::ornamentZigZagLineWithRightEnd);
            break;
        case TrillType::PRALLPRALL_LINE:
            item->symbolLine(SymId::wiggleTrill, SymId::wiggleTrill);
            break;
        }
    }
    Accidental* acc = t->accidental();
    if (first && acc) {
        // The accidental stands centred over (or, for a downward mordent line, under) the first sign.
        const SymId sym = item->symbols().empty() ? SymId::noSym : item->symbols().front();
        // The box of the first symbol in the line, or of noSym when the line holds none.
        const RectF b = item->symBbox(sym);
        const Shape signShape(b);
        const Shape accShape = acc->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED);
        const double sp = item->spatium();
        // The vertical distance between the two shapes plus the accidental gap. Below the sign it
        // is positive; above, it is negated.
        const double y = t->trillType() == TrillType::DOWNPRALL_LINE
                         ? signShape.minVerticalDistance(accShape) + score::kTrillLineAccidentalGap * sp
                         : -accShape.minVerticalDistance(signShape) - score::kTrillLineAccidentalGap * sp;
        const double w = acc->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
        // The horizontal position centres the accidental on the sign: a sign 3 wide and an
        // accidental 1 wide give x = 1. finiteOrZero guards against unset boxes.
        acc->mutldata()->setPos(rendering::finiteOrZero((b.width() - w) * 0.5), rendering::finiteOrZero(y));
        // Reparenting makes the accidental's position relative to this segment.
        acc->setParent(item);
    }
    item->setOffset(PointF());
}

void SingleLayout::layout(VibratoSegment* item, const Context&)
{
    const Vibrato* v = static_cast<const Vibrato*>(item->spanner());
    if (v->placeBelow()) {
        item->mutldata()->setPosY(0.0);
    }
    // Vibrato types not listed leave the segment's symbols as they were.
    switch (v->vibratoType()) {
    case VibratoType::GUITAR_VIBRATO: item->symbolLine(SymId::guitarVibratoStroke, SymId::guitarVibratoStroke);
        break;
    case VibratoType::GUITAR_VIBRATO_WIDE:
        item->symbolLine(SymId::guitarWideVibratoStroke, SymId::guitarWideVibratoStroke);
        break;
    case VibratoType::VIBRATO_SAWTOOTH: item->symbolLine(SymId::wiggleSawtooth, SymId::wiggleSawtooth);
        break;
    case VibratoType::VIBRATO_SAWTOOTH_WIDE: item->symbolLine(SymId::wiggleSawtoothWide, SymId::wiggleSawtoothWide);
        break;
    default:
        break;
    }
    item->setOffset(PointF());
}

void SingleLayout::layout(VoltaSegment* item, const Context& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    item->setOffset(PointF());
    Text* text = item->text();
    if (!text || text->xmlText().empty()) {
        return;
    }
    text->setParent(item);
    // The spatium comes from the context style, not the segment, and the hook height is taken as a
    // raw value in spaces.
    const double s = ctx.style().spatium();
    const double hh = item->volta()->beginHookHeight().val();
    const RectF b = text->ldata()->bbox();
    // bottom is the text's lower edge, including its offset. The new y places that edge at the
    // hook height. With a box y of -2, a height of 2.5, zero position and offset, a hook of 3 and
    // s = 1, bottom is 0.5 and y becomes 2.5.
    const double bottom = b.y() + (text->ldata()->pos().y() + text->offset().y()) + b.height();
    const PointF p = text->ldata()->pos();
    text->mutldata()->setPos(p.x() + s * 0.5, p.y() + s * hh - bottom);
}

void SingleLayout::layout(GlissandoSegment* item, const Context&)
{
    const PointF p2 = item->pos2();
    // A glissando with no rightward run gets an empty box.
    if (p2.x() <= 0.0) {
        item->mutldata()->setBbox(RectF());
        return;
    }
    const double hw = std::abs(item->line()->absoluteLineWidth()) * 0.5;
    // The box runs from the origin to pos2 whichever way pos2 lies vertically, padded by half the
    // stroke. For pos2 (4, -4) it spans x 0..4 and y -4..0 before padding.
    RectF r(0.0, std::min(p2.y(), 0.0), p2.x(), std::abs(p2.y()));
    item->mutldata()->setBbox(r.adjusted(-hw, -hw, hw, hw));
}

void SingleLayout::layout(GuitarBendSegment*, const Context&)
{
    LOGD() << "Not implemented!!";
}

void SingleLayout::layout(HammerOnPullOffSegment* item, const Context& ctx)
{
    // An item on its own has no chords to take letters from: it shows one generic letter pair.
    if (item->hopoText().empty()) {
        // The segment's text list is filled only when empty, so repeated layouts reuse the same
        // text.
        item->addHopoText(new HammerOnPullOffText(item));
    }
    HammerOnPullOffText* text = item->hopoText().front();
    text->setParent(item);
    text->setXmlText(u"H/P");
    text->setAlign(Align { AlignH::HCENTER, AlignV::BASELINE });
    text->setPosition(AlignH::HCENTER);
    layoutTextBase(text, ctx, text->mutldata());
    const RectF box = item->ldata()->bbox();
    // The text is centred over the arc's box and raised by the hopo clearance. The box comes from
    // the Bezier computed before this call, so computeBezier must run first.
    text->mutldata()->setPos(box.center().x(), box.top() - score::kHopoTextClearance * item->spatium());
    Shape shape = item->ldata()->shape();
    // The segment's shape gains the text's shape at the text's position, so the shape covers both
    // the arc and the letters.
    shape.add(text->ldata()->shape().translated(text->pos()));
    item->mutldata()->setShape(shape);
}

void SingleLayout::layout(Slur* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        // A lone slur has no real system, so its new segment is parented to the dummy parent's
        // system.
        SlurSegment* s = new SlurSegment(ctx.dummyParent()->system());
        s->setTrack(item->track());
        item->add(s);
    }
    SlurSegment* s = static_cast<SlurSegment*>(item->frontSegment());
    s->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    s->setPos(PointF());
    s->ups(SlurTieGrip::START).p = PointF();
    // The slur runs from the origin to six spaces right at the same height; with a spatium of 10
    // it ends at (60, 0).
    s->ups(SlurTieGrip::END).p = PointF(item->spatium() * singlelayout_lines_detail::kLoneSlurLength, 0.0);
    score::ScoreRenderer().computeBezier(s, PointF());
    // The slur's box is the segment's box, and it is valid only after computeBezier has filled it.
    item->mutldata()->setBbox(s->ldata()->bbox());
}

void SingleLayout::layout(HammerOnPullOff* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        HammerOnPullOffSegment* s = new HammerOnPullOffSegment(ctx.dummyParent()->system());
        s->setTrack(item->track());
        item->add(s);
    }
    HammerOnPullOffSegment* s = static_cast<HammerOnPullOffSegment*>(item->frontSegment());
    // Both the layout position and the stored position are cleared, so the arc starts exactly at
    // the origin.
    s->mutldata()->setPos(PointF());
    s->setSpannerSegmentType(SpannerSegmentType::SINGLE);
    s->setPos(PointF());
    s->ups(SlurTieGrip::START).p = PointF();
    s->ups(SlurTieGrip::END).p = PointF(item->spatium() * singlelayout_lines_detail::kLoneSlurLength, 0.0);
    score::ScoreRenderer().computeBezier(s, PointF());
    // The segment layout adds the letters above the arc computed just before.
    layout(s, ctx);
    const RectF box = s->ldata()->bbox();
    item->mutldata()->setBbox(box);
    Shape shape;
    // The item's shape is a single box covering the arc and the letters, rather than the segment's
    // detailed shape.
    shape.add(box, item);
    item->mutldata()->setShape(shape);
}

void SingleLayout::layout(Glissando* item, const Context& ctx)
{
    if (item->spannerSegments().empty()) {
        // The new segment is made by the glissando itself and hangs off the dummy system.
        item->add(item->createLineSegment(ctx.dummyParent()->system()));
    }
    GlissandoSegment* s = static_cast<GlissandoSegment*>(item->frontSegment());
    const double sp = item->spatium();
    // With spatium 1, the segment starts at (-2, 2) and runs 4 right and 4 up to end at (2, -2).
    // Its box is then x 0..4 and y -4..0 relative to the start.
    s->setPos(PointF(-singlelayout_lines_detail::kLoneGlissandoStart * sp, singlelayout_lines_detail::kLoneGlissandoStart * sp));
    s->setPos2(PointF(singlelayout_lines_detail::kLoneGlissandoRun * sp, -singlelayout_lines_detail::kLoneGlissandoRun * sp));
    layout(s, ctx);
}

void SingleLayout::layout(GuitarBend*, const Context&)
{
    LOGD() << "Not implemented!!";
}

void SingleLayout::layout(Bend* item, const Context&)
{
    Bend::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double lw = item->lineWidth().val() * sp;
    // A bend drawn alone has no note, so the note anchor and width are zeroed.
    ldata->notePos = PointF();
    ldata->noteWidth = 0.0;
    const FontMetrics fm(item->font(sp));
    const double aw = sp * score::kBendArrowWidth;
    const std::vector<PointF> up { PointF(0.0, 0.0), PointF(aw * 0.5, aw), PointF(-aw * 0.5, aw) };
    const std::vector<PointF> down { PointF(0.0, 0.0), PointF(aw * 0.5, -aw), PointF(-aw * 0.5, -aw) };

    const PitchValues& pts = item->points();
    const size_t n = pts.size();
    RectF box;
    // Fewer than two points draw nothing, and the box stays empty apart from the stroke padding.
    if (n >= 2) {
        double x = 0.0;
        double y = -score::kBendStartHeight * sp;
        for (size_t i = 0; i + 1 < n; ++i) {
            const int pitch = pts[i].pitch;
            const int next = pts[i + 1].pitch;
            // A bend that does not start at pitch 0 first rises straight from the start height to
            // the arrow height, with an up arrow and the starting pitch's label.
            if (i == 0 && pitch != 0) {
                const double y2 = -score::kBendArrowHeight * sp;
                box |= RectF(x, y, 0.0, y2 - y).normalized();
                box |= singlelayout_lines_detail::bounds(singlelayout_lines_detail::moved(up, PointF(x, y2 + score::kBendArrowLabelGap * sp)));
                box |= fm.boundingRect(Bend::label(pitch));
                y = y2;
            }
            double x2 = x;
            double y2 = y;
            // A held pitch draws one spatium of level line. A hold between the last two points is
            // not drawn at all, because the loop stops there.
            if (next == pitch) {
                if (i == n - 2) {
                    break;
                }
                x2 = x + sp;
                box |= RectF(x, y, sp, 0.0);
            } else {
                // A change draws a curve kBendCurveWidth spaces wide. A rise always ends at the
                // arrow height with an up arrow and the new pitch's label; a fall drops by
                // kBendReleaseDrop from the current height with a down arrow and no label.
                const bool rising = next > pitch;
                x2 = x + sp * score::kBendCurveWidth;
                y2 = rising ? -score::kBendArrowHeight * sp : y + score::kBendReleaseDrop * sp;
                PainterPath path;
                path.moveTo(x, y);
                // The first control point stays level with the start and the second sits a quarter
                // of the way toward the end height, so the curve leaves flat and bends late.
                path.cubicTo(x + (x2 - x) * 0.5, y, x2, y + (y2 - y) * 0.25, x2, y2);
                box |= path.boundingRect();
                if (rising) {
                    box |= singlelayout_lines_detail::bounds(singlelayout_lines_detail::moved(up, PointF(x2, y2 + score::kBendArrowLabelGap * sp)));
                    box |= fm.boundingRect(Bend::label(next));
                } else {
                    box |= singlelayout_lines_detail::bounds(singlelayout_lines_detail::moved(down, PointF(x2, y2 - score::kBendArrowLabelGap * sp)));
                }
            }
            x = x2;
            y = y2;
        }
    }
    // The box is widened by the full stroke width on every side.
    ldata->setBbox(box.adjusted(-lw, -lw, lw, lw));
    ldata->setPos(PointF());
}

void SingleLayout::layout(TremoloBar* item, const Context&)
{
    TremoloBar::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    const double sp = item->spatium();
    const double lw = item->lineWidth().val() * sp;
    ldata->polygon.clear();
    for (const PitchValue& v : item->points()) {
        // x is the point's time scaled by the user magnification, and y is the pitch scaled by
        // kTremoloBarPitchUnit spaces and negated, so a pitch of 2 lies at -2 ×
        // kTremoloBarPitchUnit × sp.
        ldata->polygon.emplace_back(v.time * item->userMag(), v.pitch * -score::kTremoloBarPitchUnit * sp);
    }
    RectF box;
    // With no points the box stays a default RectF, and only the stroke padding below applies.
    if (!ldata->polygon.empty()) {
        box = singlelayout_lines_detail::bounds(ldata->polygon);
    }
    ldata->setBbox(box.adjusted(-lw, -lw, lw, lw));
}
