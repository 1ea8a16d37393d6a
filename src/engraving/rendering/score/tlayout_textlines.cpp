// Layout of the segments of lines with texts, hooks and arrows (text lines, pedals, voltas,
// ottavas, hairpins, tempo changes and the guitar lines), of hairpin wedges, and the snapping of
// hairpins and tempo changes to the items at their ends. After it, each such segment holds its
// texts, its line's points, hooks and arrows and its shape, placed clear of the staff's other
// marks; a hairpin or tempo change that snaps ends at the item it snaps to.

#include "tlayout_lines.h"
#include "linegeometry.h"
#include "layoutcontext.h"

#include <cmath>
#include <numbers>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/rendering/layoutground.h"

#include "engraving/dom/gradualtempochange.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textline.h"
#include "engraving/style/style.h"

#include "autoplace.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tlayout_textlines_detail {
// A hairpin ends short of the item after it only when the gap is wider than this (in staff
// spaces): nearer, it snaps to it.
constexpr double kHairpinSnapDistance = 3.0;
// A tempo change line stops one space before tempo text of this point size; before larger
// text, further in proportion.
constexpr double kTempoLineGapReferencePointSize = 10.0;


double length(const orva::PointF& p)
{
    return std::sqrt(p.x() * p.x() + p.y() * p.y());
}

orva::PointF unit(const orva::PointF& p)
{
    const double len = length(p);
    // Returns the zero vector for a length within kLayoutTolerance, so callers that step a point
    // along the result leave it in place instead of dividing by zero; (3, 4) gives (0.6, 0.8).
    return len > rendering::kLayoutTolerance ? p / len : orva::PointF();
}

bool textEmpty(const Text* t)
{
    // A missing text counts as empty, so callers can pass text() or endText() unchecked.
    return !t || t->xmlText().empty();
}

orva::RectF textRect(const Text* t)
{
    // The text's box in the segment's coordinates: its own box shifted by the position the text
    // was given.
    return t->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(t->pos());
}

double itemWidth(const EngravingItem* e)
{
    return e->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
}

// What one text item of a segment shows, taken from the begin, continue or end properties.
struct TextProps {
    // These point into the line's own properties, so a TextProps is only valid while that line
    // lives; layoutText dereferences both, so neither may be null there.
    const orva::String* text = nullptr;
    const orva::String* family = nullptr;
    double size = 0.0;
    double symbolsScale = 1.0;
    double symbolsSize = 12.0;
    orva::PointF offset;
    Align align;
    AlignH position = AlignH::LEFT;
    // Converted to FontStyle in layoutText.
    int fontStyle = 0;
};

TextProps beginProps(const TextLineBase* tl)
{
    // The values follow the field order of TextProps, as aggregate initialisation requires;
    // beginProps, continueProps and endProps must keep that order.
    return { &tl->beginText(), &tl->beginFontFamily(), tl->beginFontSize(), tl->beginMusicalSymbolsScale(),
             tl->beginMusicSymbolsSize(), tl->beginTextOffset(), tl->beginTextAlign(), tl->beginTextPosition(),
             tl->beginFontStyle() };
}

TextProps continueProps(const TextLineBase* tl)
{
    return { &tl->continueText(), &tl->continueFontFamily(), tl->continueFontSize(),
             tl->continueMusicalSymbolsScale(), tl->continueMusicSymbolsSize(), tl->continueTextOffset(),
             tl->continueTextAlign(), tl->continueTextPosition(), tl->continueFontStyle() };
}

TextProps endProps(const TextLineBase* tl)
{
    return { &tl->endText(), &tl->endFontFamily(), tl->endFontSize(), tl->endMusicalSymbolsScale(),
             tl->endMusicSymbolsSize(), tl->endTextOffset(), tl->endTextAlign(), tl->endTextPosition(),
             tl->endFontStyle() };
}

// The texts stand relative to their segment: laid out from the origin, never moved to the
// bottom of the staff a second time (the segment is already there when placed below).
void layoutText(Text* t, const TextProps& p, const TextLineBaseSegment* seg, const TextLineBase* tl)
{
    // Compared first so an unchanged text is not set again.
    if (t->xmlText() != *p.text) {
        t->setXmlText(*p.text);
    }
    t->setFamily(*p.family);
    t->setSize(p.size);
    t->setMusicalSymbolsScale(p.symbolsScale);
    t->setMusicSymbolSize(p.symbolsSize);
    // The line's offset is scaled by the segment's mag, so a segment with mag 0.5 halves it.
    t->setOffset(p.offset * seg->mag());
    t->setAlign(p.align);
    t->setPosition(p.position);
    t->setFontStyle(FontStyle(p.fontStyle));
    // Placement, track and colour follow the line and segment, so the text matches them whatever
    // it held before.
    t->setPlacement(tl->placeAbove() ? PlacementV::ABOVE : PlacementV::BELOW);
    t->setTrack(seg->track());
    t->setColor(tl->color());
    TextBase::LayoutData* ld = t->mutldata();
    ld->setPos(orva::PointF());
    TextLayout::layoutBaseTextBase1(t, ld);
}

// Moves the two points that meet at a joint of a dashed line past it, so that the dashes
// of the two pieces close the corner.
void extendJoint(orva::PointF& firstEnd, const orva::PointF& firstStart, orva::PointF& secondEnd,
                    const orva::PointF& secondFar, double lw, bool angled)
{
    // u1 points along the first piece into the joint and u2 along the second piece into the joint
    // from its far end, so adding each moves its point beyond the corner.
    const orva::PointF u1 = unit(firstEnd - firstStart);
    const orva::PointF u2 = unit(secondEnd - secondFar);
    // Half the line width by default. For angled joints, a measures how sharply the pieces bend: a
    // straight continuation (dot = -1) gives a = 0 and tan 0 = 0, so no extension. A right angle
    // gives tan 45° = 1, keeping lw / 2, and bends sharper than 90° keep lw / 2 as well.
    double d = lw / 2.0;
    if (angled) {
        const double dot = std::clamp(u1.x() * u2.x() + u1.y() * u2.y(), -1.0, 1.0);
        const double a = std::numbers::pi - std::acos(dot);
        if (a <= std::numbers::pi / 2.0) {
            d *= std::tan(a / 2.0);
        }
    }
    firstEnd += u1 * d;
    secondEnd += u2 * d;
}

// The arrow polygon at one end of the line; the line is shortened under it.
std::vector<orva::PointF> createArrow(bool start, bool filled, orva::PointF& p1, orva::PointF& p2,
                                        const TextLineBase* tl)
{
    // The size is chosen by which end the arrow is on and by whether it is filled, each given in
    // spaces and converted to absolute units.
    const Spatium w = start ? (filled ? tl->beginFilledArrowWidth() : tl->beginLineArrowWidth())
                      : (filled ? tl->endFilledArrowWidth() : tl->endLineArrowWidth());
    const Spatium h = start ? (filled ? tl->beginFilledArrowHeight() : tl->beginLineArrowHeight())
                      : (filled ? tl->endFilledArrowHeight() : tl->endLineArrowHeight());
    const double width = tl->absoluteFromSpatium(w);
    const double height = tl->absoluteFromSpatium(h);

    std::vector<orva::PointF> poly;
    if (start) {
        // Built with its tip at the origin and its wings one width behind along +x; the end
        // arrow's wings lie along -x instead.
        poly = { { width, -height / 2.0 }, { 0.0, 0.0 }, { width, height / 2.0 } };
    } else {
        poly = { { -width, -height / 2.0 }, { 0.0, 0.0 }, { -width, height / 2.0 } };
    }
    const double dx = p2.x() - p1.x();
    // atan only covers -90° to 90°, so a line running right to left gets pi added, and a vertical
    // line (dx near 0) takes angle 0. For p1 = (0, 0) and p2 = (10, 0) the angle is 0, and the
    // start arrow's wings sit at x = width.
    double angle = std::abs(dx) > 1e-12 ? std::atan((p2.y() - p1.y()) / dx) : 0.0;
    if (p1.x() > p2.x()) {
        angle += std::numbers::pi;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const orva::PointF at = start ? p1 : p2;
    for (orva::PointF& p : poly) {
        // Each point is rotated about the tip, then moved onto the line's end.
        p = orva::PointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c) + at;
    }
    const orva::PointF u = unit(p2 - p1);
    // The line end is pulled back along the line by the whole arrow width under a filled arrow, or
    // by half the line width under an open one. p1 and p2 are changed through the references, so
    // the caller's line is shortened too.
    const double d = filled ? width : tl->absoluteLineWidth() / 2.0;
    if (start) {
        p1 += u * d;
    } else {
        p2 -= u * d;
    }
    return poly;
}

orva::RectF polygonRect(const std::vector<orva::PointF>& poly)
{
    // An empty polygon gives an empty rect rather than reading front().
    if (poly.empty()) {
        return orva::RectF();
    }
    double l = poly.front().x();
    double r = l;
    double t = poly.front().y();
    double b = t;
    for (const orva::PointF& p : poly) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return orva::RectF(l, t, r - l, b - t);
}

bool isHook(HookType t)
{
    // Only these three are drawn as line pieces; arrow types go through createArrow instead.
    return t == HookType::HOOK_90 || t == HookType::HOOK_45 || t == HookType::HOOK_90T;
}

bool isArrow(HookType t)
{
    return t == HookType::ARROW || t == HookType::ARROW_FILLED;
}

double verticalMove(AlignV v, double lw)
{
    // Half the line width, positive for TOP and negative for BOTTOM and BASELINE: with lw = 0.2,
    // TOP gives 0.1 and BASELINE -0.1. Any other alignment leaves the line where it is.
    switch (v) {
    case AlignV::TOP: return lw / 2.0;
    case AlignV::BOTTOM:
    case AlignV::BASELINE: return -lw / 2.0;
    default: return 0.0;
    }
}

void autoplace(SpannerSegment* item, LayoutContext& ctx)
{
    // Passes the style's spatium rather than the segment's own.
    Autoplace::autoplaceSpannerSegment(item, item->mutldata(), ctx.conf().styleD(Sid::spatium));
}

void resetStyledOffset(SpannerSegment* item)
{
    // Only a styled offset is reset to the spanner's default, so an offset the user set is kept;
    // without a spanner nothing changes.
    if (item->isStyled(Pid::OFFSET) && item->spanner()) {
        item->setOffset(item->spanner()->propertyDefault(Pid::OFFSET).value<orva::PointF>());
    }
}

double systemX(const EngravingItem* e, const System* system)
{
    // Both positions are page positions, so the result is the item's x measured from the system's
    // left.
    return e->pagePos().x() - system->pagePos().x();
}

const System* systemOf(const EngravingItem* e)
{
    if (!e) {
        return nullptr;
    }
    // Spanner segments carry their system directly; other items are looked up through their
    // ancestors.
    if (e->isSpannerSegment()) {
        return static_cast<const SpannerSegment*>(e)->system();
    }
    return static_cast<const System*>(e->findAncestor(ElementType::SYSTEM));
}
}

// ---------------------------------------------------------------------------
// Text-line segments
// ---------------------------------------------------------------------------

void TLayout::layoutTextLineBaseSegment(TextLineBaseSegment* item, LayoutContext& ctx)
{
    // Clears the points and arrows first, so every early return below leaves no stale line from a
    // previous layout.
    TextLineBaseSegment::LayoutData* ld = item->mutldata();
    ld->npoints = 0;
    ld->beginArrow.clear();
    ld->endArrow.clear();
    TextLineBase* tl = item->textLineBase();
    if (!tl) {
        // Without a line nothing is drawn, and npoints stays 0.
        return;
    }
    const double sp = item->spatium();
    const double lw = tl->absoluteLineWidth();
    const bool dotted = tl->lineStyle() == LineType::DOTTED;
    const bool singleBegin = item->isSingleBeginType();
    const bool singleEnd = item->isSingleEndType();

    // Below the staff, the segment starts at the staff's height at its tick; finiteOrZero turns a
    // non-finite value into 0.
    if (tl->placeBelow()) {
        const Staff* st = item->staff();
        ld->setPosY(st ? finiteOrZero(st->staffHeight(item->tick())) : 0.0);
    }
    ld->setPosY(finiteOrZero(ld->pos().y() + item->staffOffset().y()));
    // A non-diagonal line keeps both ends level, so any user y offset on the end is dropped.
    if (!tl->diagonal()) {
        item->setUserOff2(orva::PointF(item->offset2().x(), 0.0));
    }

    Text* first = item->text();
    Text* end = item->endText();
    // Only a segment that begins the line shows the begin text; later segments show the continue
    // text.
    if (first) {
        tlayout_textlines_detail::layoutText(first, singleBegin ? tlayout_textlines_detail::beginProps(tl)
                                                                : tlayout_textlines_detail::continueProps(tl),
                                             item, tl);
    }
    if (end) {
        // End text belongs only to the segment that ends the line. On other segments a leftover
        // end text is emptied and laid out again, so its old box does not stay.
        if (singleEnd) {
            tlayout_textlines_detail::layoutText(end, tlayout_textlines_detail::endProps(tl), item, tl);
        } else if (!end->xmlText().empty()) {
            end->setXmlText(orva::String());
            end->mutldata()->setPos(orva::PointF());
            TextLayout::layoutBaseTextBase1(end, end->mutldata());
        }
    }
    // Text that should not follow the staff's spatium is resized by default over actual spatium: a
    // spatium twice the default gives ratio 0.5 and halves the point size.
    if (!tl->textSizeSpatiumDependent() && sp > 0.0) {
        const double ratio = item->defaultSpatium() / sp;
        for (Text* t : { first, end }) {
            if (t) {
                t->setSize(t->size() * ratio);
            }
        }
    }

    orva::PointF p1;
    // The line runs from the segment's origin to pos2, in segment coordinates.
    orva::PointF p2 = item->pos2();
    const bool firstEmpty = tlayout_textlines_detail::textEmpty(first);
    const bool endEmpty = tlayout_textlines_detail::textEmpty(end);
    const HookType beginHook = singleBegin ? tl->beginHookType() : HookType::NONE;
    const HookType endHook = singleEnd ? tl->endHookType() : HookType::NONE;

    // With no texts and no hooks or arrows, the line is one piece from p1 to p2, and its box is
    // the whole shape.
    if (firstEmpty && endEmpty && beginHook == HookType::NONE && endHook == HookType::NONE) {
        ld->points[0] = p1;
        ld->points[1] = p2;
        ld->npoints = 2;
        ld->lineLength = tlayout_textlines_detail::length(p2 - p1);
        ld->setShape(Shape(TextLineBaseSegment::boundingBoxOfLine(p1, p2, lw / 2.0, dotted), item));
        return;
    }

    // The gap is stored in spaces and converted here.
    const double gap = sp * tl->gapBetweenTextAndLine().val();
    double l = 0.0;
    double r = 0.0;
    Shape shape;
    const TextPlace firstPlace = singleBegin ? tl->beginTextPlace() : tl->continueTextPlace();
    // Only AUTO and LEFT put the first text in line, so only they push the line's start. Any other
    // place leaves the start where it is, but the text still joins the shape.
    const bool firstInLine = firstPlace == TextPlace::AUTO || firstPlace == TextPlace::LEFT;
    if (!firstEmpty) {
        if (firstInLine) {
            const double w = tlayout_textlines_detail::itemWidth(first);
            // How far the line starts from the origin depends on where the text sits on it: with w
            // = 4 and gap = 0.5, LEFT gives l = 4.5, HCENTER 2.5 and any other position 0.5.
            switch (first->position()) {
            case AlignH::LEFT: l = gap + w;
                break;
            case AlignH::HCENTER: l = gap + w / 2.0;
                break;
            default: l = gap;
                break;
            }
        }
        shape.add(tlayout_textlines_detail::textRect(first), first);
    }
    const bool endInLine = tl->endTextPlace() == TextPlace::AUTO || tl->endTextPlace() == TextPlace::LEFT;
    if (!endEmpty) {
        if (endInLine) {
            const double w = tlayout_textlines_detail::itemWidth(end);
            // Mirrors the first text: a RIGHT end text reserves its whole width before the line's
            // end, and HCENTER reserves half of it.
            switch (end->position()) {
            case AlignH::RIGHT: r = gap + w;
                break;
            case AlignH::HCENTER: r = gap + w / 2.0;
                break;
            default: r = gap;
                break;
            }
        }
        // The end text sits at the line's end but never left of the first text's right edge plus
        // r. With p2.x = 3, the first text ending at 6 and r = 1, it goes to 7, so the texts do
        // not overlap on a short segment.
        const double right = shape.empty() ? 0.0 : shape.bbox().right();
        end->mutldata()->setPosX(finiteOrZero(std::max(p2.x(), right + r)));
        shape.add(tlayout_textlines_detail::textRect(end), end);
    }

    // In printing mode an invisible line contributes only its texts; npoints stays 0, so no line
    // is drawn or boxed.
    if (!tl->lineVisible() && ctx.conf().isPrintingMode()) {
        ld->setShape(shape);
        return;
    }

    p1.setX(p1.x() + l);
    p2.setX(p2.x() - r);

    // A text standing in line with the line aligns the line with its own vertical alignment.
    const Text* inLine = nullptr;
    // The first text wins; the end text counts only on a segment that ends the line.
    if (!firstEmpty && firstInLine) {
        inLine = first;
    } else if (singleEnd && !endEmpty && endInLine) {
        inLine = end;
    }
    if (inLine) {
        const double dy = tlayout_textlines_detail::verticalMove(inLine->align().vertical, lw);
        p1.setY(p1.y() + dy);
        p2.setY(p2.y() + dy);
    }

    // Hook heights are given in spaces; below the staff they are negated, so the hooks point the
    // other way.
    double h1 = sp * tl->beginHookHeight().val();
    double h2 = sp * tl->endHookHeight().val();
    if (tl->placeBelow()) {
        h1 = -h1;
        h2 = -h2;
    }
    // A 45° hook leans outward, so the line's own end is moved in by the lean. The hook's tip
    // below is set back out by the same amount, landing at the x the line had before.
    if (beginHook == HookType::HOOK_45) {
        p1.setX(p1.x() + std::abs(kSlantedHookLean * h1));
    }
    if (endHook == HookType::HOOK_45) {
        p2.setX(p2.x() - std::abs(kSlantedHookLean * h2));
    }

    // Applies only when there is a first text and the line is not diagonal; a diagonal line is
    // kept even with p1 past p2.
    if (!firstEmpty && p1.x() > p2.x() && !tl->diagonal()) {
        // No room for the line: the texts alone.
        ld->setShape(shape);
        return;
    }

    // Arrows come before the points because createArrow shortens p1 or p2, and the line pieces
    // below use the shortened ends. The end arrow's angle is therefore taken after the begin
    // arrow's shortening.
    if (tlayout_textlines_detail::isArrow(beginHook)) {
        ld->beginArrow = tlayout_textlines_detail::createArrow(true, beginHook == HookType::ARROW_FILLED, p1, p2, tl);
        shape.add(tlayout_textlines_detail::polygonRect(ld->beginArrow), item);
    }
    if (tlayout_textlines_detail::isArrow(endHook)) {
        ld->endArrow = tlayout_textlines_detail::createArrow(false, endHook == HookType::ARROW_FILLED, p1, p2, tl);
        shape.add(tlayout_textlines_detail::polygonRect(ld->endArrow), item);
    }

    const bool dashed = tl->lineStyle() == LineType::DASHED;
    const bool plainSolid = tl->lineStyle() == LineType::SOLID;
    // At most six points: two for a begin hook, two for the main line and two for an end hook.
    std::array<orva::PointF, 6>& pts = ld->points;
    int n = 0;
    bool separateBegin = false;
    bool separateEnd = false;
    // A solid 90° or 45° hook adds only its tip, so the tip, p1 and p2 form one polyline with the
    // main line. A 90T hook is a separate piece crossing the line from p1.y + h1 to p1.y - h1. A
    // hook in any other line style is a separate piece ending at p1.
    if (tlayout_textlines_detail::isHook(beginHook)) {
        const double x = beginHook == HookType::HOOK_45 ? p1.x() - std::abs(kSlantedHookLean * h1) : p1.x();
        pts[size_t(n++)] = orva::PointF(x, p1.y() + h1);
        if (beginHook == HookType::HOOK_90T) {
            pts[size_t(n++)] = orva::PointF(x, p1.y() - h1);
            separateBegin = true;
        } else if (!plainSolid) {
            pts[size_t(n++)] = p1;
            separateBegin = true;
            if (dashed) {
                // pts[1] and p1 are both moved past the joint, so the main line stored next starts
                // at the extended p1.
                tlayout_textlines_detail::extendJoint(pts[1], pts[0], p1, p2, lw,
                                                      beginHook == HookType::HOOK_45 || tl->diagonal());
            }
        }
    }
    // mainStart and mainEnd mark the main line's two points, used for its length and for the end
    // joint.
    const int mainStart = n;
    pts[size_t(n++)] = p1;
    pts[size_t(n++)] = p2;
    const int mainEnd = n - 1;
    if (tlayout_textlines_detail::isHook(endHook)) {
        // The end hook's tip lies at p2.y + h2, leaning outward for a 45° hook.
        const orva::PointF t2(endHook == HookType::HOOK_45 ? p2.x() + std::abs(kSlantedHookLean * h2) : p2.x(), p2.y() + h2);
        if (endHook == HookType::HOOK_90T) {
            // The 90T end piece runs from the far side of the line to the tip.
            pts[size_t(n++)] = orva::PointF(t2.x(), p2.y() - h2);
            pts[size_t(n++)] = t2;
            separateEnd = true;
        } else if (!plainSolid) {
            // The hook piece starts at a copy of p2; for dashes, extendJoint pushes both it and
            // the main line's stored end past the corner.
            orva::PointF copy = p2;
            if (dashed) {
                tlayout_textlines_detail::extendJoint(pts[size_t(mainEnd)], pts[size_t(mainStart)], copy, t2, lw,
                               endHook == HookType::HOOK_45 || tl->diagonal());
            }
            pts[size_t(n++)] = copy;
            pts[size_t(n++)] = t2;
            separateEnd = true;
        } else {
            // A solid hook continues the polyline from p2.
            pts[size_t(n++)] = t2;
        }
    }
    ld->npoints = n;
    // lineLength covers only the main piece, after arrow shortening and joint extension.
    ld->lineLength = tlayout_textlines_detail::length(pts[size_t(mainEnd)] - pts[size_t(mainStart)]);

    // One box per drawn piece. The main line of an invisible line stays out of the skylines;
    // its separate hook pieces keep their room.
    const bool exclude = !tl->lineVisible();
    int from = 0;
    int to = n;
    // Separate pieces get their own box and are skipped by the loop, which boxes each remaining
    // consecutive pair. With a solid line and a 90T begin hook, pts holds tip, opposite tip, p1,
    // p2, so from = 2 and the loop boxes only p1 to p2.
    if (separateBegin) {
        shape.add(TextLineBaseSegment::boundingBoxOfLine(pts[0], pts[1], lw / 2.0, dotted), item);
        from = 2;
    }
    if (separateEnd) {
        shape.add(TextLineBaseSegment::boundingBoxOfLine(pts[size_t(n - 2)], pts[size_t(n - 1)], lw / 2.0, dotted),
                  item);
        to = n - 2;
    }
    for (int i = from; i + 1 < to; ++i) {
        shape.add(ShapeElement(TextLineBaseSegment::boundingBoxOfLine(pts[size_t(i)], pts[size_t(i + 1)], lw / 2.0,
                                                                      dotted), item, exclude));
    }
    ld->setShape(shape);
}

// Rebuilds the shape from the texts and the points already stored, without laying anything out
// again.
Shape TLayout::recalculateTextLineBaseSegmentShape(const TextLineBaseSegment* item)
{
    Shape shape;
    for (const Text* t : { item->text(), item->endText() }) {
        if (!tlayout_textlines_detail::textEmpty(t)) {
            shape.add(tlayout_textlines_detail::textRect(t), t);
        }
    }
    const TextLineBase* tl = item->textLineBase();
    // Half the line width, taken from the segment's lineWidth in spaces times its spatium.
    const double lw2 = item->lineWidth() * item->spatium() / 2.0;
    const bool dotted = tl && tl->lineStyle() == LineType::DOTTED;
    const bool exclude = tl && !tl->lineVisible();
    const TextLineBaseSegment::LayoutData* ld = item->ldata();
    const auto& pts = ld->points;
    // Two-line segments hold two unconnected lines, 0 to 1 and 2 to 3, so 1 to 2 is not boxed;
    // with fewer than four points only the texts remain.
    if (item->twoLines()) {
        if (ld->npoints >= 4) {
            shape.add(TextLineBaseSegment::boundingBoxOfLine(pts[0], pts[1], lw2, dotted), item);
            shape.add(TextLineBaseSegment::boundingBoxOfLine(pts[2], pts[3], lw2, dotted), item);
        }
        return shape;
    }
    // Otherwise each consecutive pair of points gets one box, kept out of the skylines when the
    // line is invisible.
    for (int i = 0; i + 1 < ld->npoints; ++i) {
        shape.add(ShapeElement(TextLineBaseSegment::boundingBoxOfLine(pts[size_t(i)], pts[size_t(i + 1)], lw2, dotted),
                               item, exclude));
    }
    return shape;
}

void TLayout::layoutTextLineSegment(TextLineSegment* item, LayoutContext& ctx)
{
    layoutTextLineBaseSegment(item, ctx);
    // Autoplacement needs the shape that the layout just built, so it comes second.
    tlayout_textlines_detail::autoplace(item, ctx);
}

// ---------------------------------------------------------------------------
// Hairpins
// ---------------------------------------------------------------------------

void TLayout::layoutHairpin(Hairpin* item, LayoutContext& ctx)
{
    item->mutldata()->setPos(0.0, 0.0);
    layoutLine(item, ctx);
}

void TLayout::manageHairpinSnapping(HairpinSegment* item, LayoutContext& ctx)
{
    Hairpin* hairpin = item->hairpin();
    System* system = item->system();
    if (!hairpin) {
        return;
    }
    // Only a segment that begins the hairpin looks for an item before it, and only one that ends a
    // hairpin of non-zero length looks for one after it.
    EngravingItem* before = item->isSingleBeginType() ? item->findElementToSnapBefore(true) : nullptr;
    EngravingItem* after = item->isSingleEndType() && hairpin->ticks().numerator() != 0
                           ? item->findElementToSnapAfter(true, false) : nullptr;

    EngravingItem::LayoutData* ld = item->mutldata();
    bool linkedBefore = false;
    if (before && hairpin->snapToItemBefore()) {
        // Another hairpin is linked only if it also snaps toward this one and its own item before
        // is not this segment, so two segments are never each other's item before; the after case
        // mirrors this.
        const bool ok = before->type() != ElementType::HAIRPIN_SEGMENT
                        || (static_cast<HairpinSegment*>(before)->hairpin()->snapToItemAfter()
                            && before->ldata()->itemSnappedBefore() != item);
        if (ok) {
            ld->connectItemSnappedBefore(before);
            linkedBefore = true;
        }
    }
    bool linkedAfter = false;
    if (after && hairpin->snapToItemAfter()) {
        const bool ok = after->type() != ElementType::HAIRPIN_SEGMENT
                        || (static_cast<HairpinSegment*>(after)->hairpin()->snapToItemBefore()
                            && after->ldata()->itemSnappedAfter() != item);
        if (ok) {
            ld->connectItemSnappedAfter(after);
            linkedAfter = true;
        }
    }
    // Links are made even without a system; positions change only inside one.
    if (!system) {
        return;
    }
    const Staff* staff = item->staff();
    const double mag = staff ? staff->staffMag(item->tick()) : 1.0;
    // The distance from the style is scaled by the staff's mag at the segment's tick.
    const double d = mag * ctx.conf().style().valueMM(Sid::autoplaceHairpinDynamicsDistance);

    // A dynamic before counts even if no link was made, while other text needs the link, and both
    // must be in the same system. The start moves to the item's right edge plus d, and pos2
    // shrinks by the same shift so the end stays. For an item at x 10 whose box ends at 3, with d
    // = 0.5 and the segment at 12: x = 13.5, shift 1.5. A shift that is not positive is ignored.
    if (before && ((linkedBefore && before->isTextBase()) || (before->type() == ElementType::DYNAMIC))
        && tlayout_textlines_detail::systemOf(before) == system) {
        const double x = tlayout_textlines_detail::systemX(before, system) + before->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).right()
                         + d;
        const double shift = x - ld->pos().x();
        if (shift > 0.0 && std::isfinite(shift)) {
            ld->setPosX(x);
            item->movePos2(orva::PointF(-shift, 0.0));
        }
    }
    if (after && ((linkedAfter && after->isTextBase()) || (after->type() == ElementType::DYNAMIC))
        && tlayout_textlines_detail::systemOf(after) == system) {
        const double target = tlayout_textlines_detail::systemX(after, system) + after->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).left()
                              - d;
        // g is the room between the segment's current end (position, offset and pos2) and d before
        // the item's left edge. A negative g pulls the end back to the target. A positive g
        // extends the end only when it exceeds kHairpinSnapDistance spaces and snapping after is
        // on: g = 4 spaces extends it by 4, while g = 2 leaves it.
        const double g = target - (ld->pos().x() + item->offset().x() + item->pos2().x());
        if (!std::isfinite(g)) {
            return;
        }
        if (g < 0.0) {
            item->movePos2(orva::PointF(g, 0.0));
        } else if (g > tlayout_textlines_detail::kHairpinSnapDistance * item->spatium() && hairpin->snapToItemAfter()) {
            item->movePos2(orva::PointF(g, 0.0));
        }
    }
}

void TLayout::layoutHairpinSegment(HairpinSegment* item, LayoutContext& ctx)
{
    Hairpin* hairpin = item->hairpin();
    if (!hairpin) {
        return;
    }
    HairpinSegment::LayoutData* ld = item->mutldata();
    const StaffType* st = item->staffType();
    // On a tablature staff type that hides hairpins, the segment is marked not to draw and nothing
    // else is laid out.
    if (st && st->isHiddenElementOnTab(Sid::hairpinShowTabCommon, Sid::hairpinShowTabSimple)) {
        ld->setIsSkipDraw(true);
        return;
    }
    ld->setIsSkipDraw(false);
    // Old snap links are dropped before they are found again, so links from an earlier layout do
    // not survive.
    ld->disconnectSnappedItems();
    manageHairpinSnapping(item, ctx);

    const HairpinType type = hairpin->hairpinType();
    // A line-type hairpin is laid out as a plain text line, with no circle at its tip.
    if (hairpin->isLineType()) {
        item->setTwoLines(false);
        layoutTextLineBaseSegment(item, ctx);
        item->setDrawCircledTip(false);
        item->setCircledTipRadius(0.0);
    } else {
        item->setTwoLines(true);
        // A wedge's texts always stand at its two ends, vertically centred on it.
        hairpin->setProperty(Pid::BEGIN_TEXT_ALIGN, Align { AlignH::LEFT, AlignV::VCENTER });
        hairpin->setProperty(Pid::END_TEXT_ALIGN, Align { AlignH::RIGHT, AlignV::VCENTER });
        hairpin->setProperty(Pid::BEGIN_TEXT_POSITION, AlignH::LEFT);
        hairpin->setProperty(Pid::END_TEXT_POSITION, AlignH::RIGHT);
        // These properties are set on the hairpin, not the segment. The text line layout then
        // places the texts, and the wedge's four points below replace its points.
        layoutTextLineBaseSegment(item, ctx);

        const double sp = item->spatium();
        const Text* first = item->text();
        const Text* end = item->endText();
        // The wedge starts after the first text and a gap, stops before the end text and its gap,
        // and is at least one space long.
        const double x1 = tlayout_textlines_detail::textEmpty(first)
                          ? 0.0 : tlayout_textlines_detail::itemWidth(first) + kHairpinTextGap * sp;
        double len = item->pos2().x();
        if (!tlayout_textlines_detail::textEmpty(end)) {
            len -= tlayout_textlines_detail::itemWidth(end) + kHairpinTextGap * sp;
        }
        len = std::max(len, sp);
        // h1 is half the opening height, and h2 half the height at a continued end.
        const double h1 = hairpin->hairpinHeight().val() * sp / 2.0;
        const double h2 = hairpin->hairpinContHeight().val() * sp / 2.0;
        const double dy = item->pos2().y();
        // The wedge is built along x up to its slanted length and then rotated, so its far end
        // lands at (len, dy): len = 8 and dy = 6 give wedgeLen = 10 and angle = asin(0.6), and
        // (10, 0) turns into (8, 6).
        const double wedgeLen = std::sqrt(len * len + dy * dy);
        const double angle = wedgeLen > 0.0 ? std::asin(dy / wedgeLen) : 0.0;

        bool circled = hairpin->hairpinCircledTip();
        const double radius = circled ? kHairpinCircleRadius * sp : 0.0;
        orva::PointF a1;
        orva::PointF a2;
        orva::PointF b1;
        orva::PointF b2;
        orva::PointF centre;
        const bool singleBegin = item->isSingleBeginType();
        const bool singleEnd = item->isSingleEndType();
        // A crescendo closes at its start. On the segment that begins it, the two lines meet at x1
        // + 2 * radius, leaving room for the circle centred at x1 + radius. On a continuation the
        // start opens to h2, and no circle is drawn.
        if (type == HairpinType::CRESC_HAIRPIN) {
            if (singleBegin) {
                a1 = b1 = orva::PointF(x1 + 2.0 * radius, 0.0);
                a2 = orva::PointF(wedgeLen, h1);
                b2 = orva::PointF(wedgeLen, -h1);
                centre = orva::PointF(x1 + radius, 0.0);
            } else {
                circled = false;
                a1 = orva::PointF(x1, h2);
                b1 = orva::PointF(x1, -h2);
                a2 = orva::PointF(wedgeLen, h1);
                b2 = orva::PointF(wedgeLen, -h1);
            }
        } else if (type == HairpinType::DIM_HAIRPIN) {
            // A diminuendo mirrors this at its end, closing at wedgeLen - 2 * radius on the
            // segment that ends it.
            if (singleEnd) {
                a1 = orva::PointF(x1, h1);
                b1 = orva::PointF(x1, -h1);
                a2 = b2 = orva::PointF(wedgeLen - 2.0 * radius, 0.0);
                centre = orva::PointF(wedgeLen - radius, 0.0);
            } else {
                circled = false;
                a1 = orva::PointF(x1, h1);
                b1 = orva::PointF(x1, -h1);
                a2 = orva::PointF(wedgeLen, h2);
                b2 = orva::PointF(wedgeLen, -h2);
            }
        }
        // The rotation is about the origin, which keeps the segment's origin fixed.
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        auto rot = [c, s](const orva::PointF& p) {
            return orva::PointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
        };
        a1 = rot(a1);
        a2 = rot(a2);
        b1 = rot(b1);
        b2 = rot(b2);
        item->setDrawCircledTip(circled);
        item->setCircledTipRadius(circled ? radius : 0.0);
        if (circled) {
            item->setCircledTip(rot(centre));
        }
        ld->points[0] = a1;
        ld->points[1] = a2;
        ld->points[2] = b1;
        ld->points[3] = b2;
        ld->npoints = 4;
        // The closed end of the wedge, drawn with joined corners.
        ld->joinedHairpin.clear();
        // The three points run from one open end through the closed tip to the other, set only on
        // the segment that holds the closed end.
        if (type == HairpinType::DIM_HAIRPIN && singleEnd) {
            ld->joinedHairpin = { a1, a2, b1 };
        } else if (type == HairpinType::CRESC_HAIRPIN && singleBegin) {
            ld->joinedHairpin = { a2, a1, b2 };
        }

        // The box joins both lines and the texts, with the end text shifted to len plus its width,
        // and then grows for the hairpin line width.
        orva::RectF box = orva::RectF(a1, a2).normalized().united(orva::RectF(b1, b2).normalized());
        if (!tlayout_textlines_detail::textEmpty(first)) {
            box = box.united(first->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED));
        }
        if (!tlayout_textlines_detail::textEmpty(end)) {
            const double endX = len + tlayout_textlines_detail::itemWidth(end);
            box = box.united(end->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).translated(endX, 0.0));
        }
        const double w = item->absoluteFromSpatium(ctx.conf().styleS(Sid::hairpinLineWidth));
        box.adjust(-w / 2.0, -w / 2.0, w, w);
        ld->setBbox(box);
    }

    // Inside a system, a styled offset is reset and the offset is rebased only if it changed since
    // the flag was last cleared at the end of this block; then the segment is autoplaced. Outside
    // a system, position and offset are zeroed.
    if (item->system()) {
        tlayout_textlines_detail::resetStyledOffset(item);
        if (ld->offsetChanged() != 0) {
            Autoplace::rebaseOffset(item, ld, true);
        }
        if (item->autoplace()) {
            Autoplace::autoplaceSpannerSegment(item, ld, item->spatium());
        }
        Autoplace::setOffsetChanged(item, ld, false, true, orva::PointF());
    } else {
        ld->setPos(orva::PointF());
        item->setOffset(orva::PointF());
    }
}

// ---------------------------------------------------------------------------
// Gradual tempo changes
// ---------------------------------------------------------------------------

void TLayout::layoutGradualTempoChangeSegment(GradualTempoChangeSegment* item, LayoutContext& ctx)
{
    // Snapping runs first because the layout reads the item snapped after this segment.
    manageTempoChangeSnapping(item, ctx);
    doLayoutGradualTempoChangeSegment(item, ctx);
}

void TLayout::manageTempoChangeSnapping(GradualTempoChangeSegment* item, LayoutContext& ctx)
{
    EngravingItem::LayoutData* ld = item->mutldata();
    ld->disconnectSnappedItems();
    // Only an earlier tempo-change segment can be found as the item before, and only tempo text as
    // the item after.
    if (GradualTempoChangeSegment* before = item->findElementToSnapBefore()) {
        ld->connectItemSnappedBefore(before);
        // The earlier line now ends at this one.
        doLayoutGradualTempoChangeSegment(before, ctx);
    }
    if (TempoText* after = item->findElementToSnapAfter()) {
        ld->connectItemSnappedAfter(after);
    }
}

void TLayout::doLayoutGradualTempoChangeSegment(GradualTempoChangeSegment* item, LayoutContext& ctx)
{
    EngravingItem* target = item->ldata()->itemSnappedAfter();
    const GradualTempoChange* gtc = item->tempoChange();
    if (target && gtc && (target->type() == ElementType::GRADUAL_TEMPO_CHANGE_SEGMENT
                          || target->type() == ElementType::TEMPO_TEXT)) {
        const System* system = item->system();
        if (!gtc->adjustForRehearsalMark(false) && system && tlayout_textlines_detail::systemOf(target) == system) {
            const double x = tlayout_textlines_detail::systemX(target, system)
                             + target->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).left();
            const double sp = item->spatium();
            // With a target text of 15 points the gap is 1.5 spaces; a target segment without text
            // keeps 1 space.
            double gap = sp;
            if (target->type() == ElementType::TEMPO_TEXT) {
                gap = static_cast<const TempoText*>(target)->size() / tlayout_textlines_detail::kTempoLineGapReferencePointSize
                      * sp;
            } else if (const Text* t = static_cast<const GradualTempoChangeSegment*>(target)->text()) {
                gap = t->size() / tlayout_textlines_detail::kTempoLineGapReferencePointSize * sp;
            }
            // e is the segment's current end in system coordinates; a negative grow shortens the
            // line. A target edge at 40, a gap of 1.2 and e = 35 give grow = 3.8.
            const double e = item->ldata()->pos().x() + item->offset().x() + item->pos2().x();
            const double grow = x - gap - e;
            if (std::isfinite(grow)) {
                item->movePos2(orva::PointF(grow, 0.0));
            }
        }
    }
    // The full text-line layout then runs on the adjusted pos2, followed by autoplacement on the
    // resulting shape.
    layoutTextLineBaseSegment(item, ctx);
    tlayout_textlines_detail::autoplace(item, ctx);
}
