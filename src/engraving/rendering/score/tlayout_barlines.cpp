// Layout of bar lines and of the brackets and braces left of a system. After it, a bar line
// holds its vertical span, bounding box and shape, with the marks on it placed; a bracket its
// shape (or the outline of a drawn brace) and the width it takes at the system's left.

#include <algorithm>

#include "tlayout_barlines.h"
#include "bracketgeometry.h"
#include "tlayout_chords.h"
#include "tlayout_marks.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "draw/types/painterpath.h"

#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/image.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/symbol.h"
#include "engraving/iengravingfont.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_barlines_detail {
// The distances of bar lines, in staff spaces (those of brackets are in bracketgeometry.h).
// An articulation on a bar line (a fermata-like mark) stands this far past the line's end.
constexpr double kBarLineArticulationGap = 0.5;

// True for the three repeat types. updateBarlineShape uses it to decide whether the bracket tips
// add to the shape's height.
bool isRepeatType(BarLineType t)
{
    return t == BarLineType::START_REPEAT || t == BarLineType::END_REPEAT || t == BarLineType::END_START_REPEAT;
}

// The drawn width of a bar line of that type at magnification 1 (the dot term already
// carries the glyph scale).
double barLineWidth(const MStyle& style, BarLineType type, double dotWidth)
{
    // Every style distance is read in millimetres once. Only some of them count for a given type.
    const double barWidth = style.valueMM(Sid::barWidth);
    const double doubleBarWidth = style.valueMM(Sid::doubleBarWidth);
    const double endBarWidth = style.valueMM(Sid::endBarWidth);
    const double doubleBarDistance = style.valueMM(Sid::doubleBarDistance);
    const double endBarDistance = style.valueMM(Sid::endBarDistance);
    const double dotSeparation = style.valueMM(Sid::repeatBarlineDotSeparation);
    // Each width is the sum of its strokes and gaps. A repeat adds one dot and one dot separation
    // per side, so END_START_REPEAT counts every repeat term twice.
    switch (type) {
    case BarLineType::NORMAL:
    case BarLineType::DASHED:
    case BarLineType::DOTTED:
        return barWidth;
    case BarLineType::DOUBLE:
        return 2.0 * doubleBarWidth + doubleBarDistance;
    case BarLineType::START_REPEAT:
    case BarLineType::END_REPEAT:
        return dotWidth + endBarWidth + barWidth + endBarDistance + dotSeparation;
    case BarLineType::END:
    case BarLineType::REVERSE_END:
        return endBarWidth + barWidth + endBarDistance;
    case BarLineType::END_START_REPEAT:
        return 2.0 * dotWidth + endBarWidth + 2.0 * barWidth + 2.0 * endBarDistance + 2.0 * dotSeparation;
    case BarLineType::HEAVY:
        return endBarWidth;
    case BarLineType::DOUBLE_HEAVY:
        return 2.0 * endBarWidth + endBarDistance;
    }
    // Reached only for a type not listed above, which then takes no width.
    return 0.0;
}

// The brace outline in design units; x spans 0..700 of the width, y 0..14200 of the height.
struct BraceStep {
    char kind; // 'm' move, 'c' cubic, 'l' line
    double p[6];
};

const BraceStep kBraceOutline[] = {
    { 'm', { 692, 5052 } },
    { 'c', { 692, 3908, 340, 2796, 340, 1700 } },
    { 'c', { 340, 1148, 436, 612, 732, 132 } },
    { 'c', { 736, 126, 738, 116, 738, 110 } },
    { 'c', { 738, 92, 716, 76, 700, 76 } },
    { 'c', { 692, 76, 678, 78, 668, 92 } },
    { 'c', { 284, 708, 156, 1420, 156, 2140 } },
    { 'c', { 156, 3300, 532, 4420, 532, 5532 } },
    { 'c', { 532, 6084, 436, 6604, 140, 7084 } },
    { 'l', { 140, 7100 } },
    { 'l', { 140, 7116 } },
    { 'c', { 436, 7596, 532, 8116, 532, 8668 } },
    { 'c', { 532, 9780, 156, 10900, 156, 12060 } },
    { 'c', { 156, 12780, 284, 13492, 668, 14108 } },
    { 'c', { 678, 14122, 692, 14124, 700, 14124 } },
    { 'c', { 716, 14124, 738, 14108, 738, 14090 } },
    { 'c', { 738, 14084, 736, 14074, 732, 14068 } },
    { 'c', { 436, 13588, 340, 13052, 340, 12500 } },
    { 'c', { 340, 11404, 692, 10292, 692, 9148 } },
    { 'c', { 692, 8420, 564, 7724, 188, 7100 } },
    { 'c', { 564, 6476, 692, 5780, 692, 5052 } },
};

// Builds the brace as one closed path scaled into a w by h box. The pt lambda maps design x by
// w/700 and design y by (h/2)/7100, so design y 14200 lands exactly at h.
orva::draw::PainterPath bracePath(double w, double h)
{
    auto pt = [w, h](double x, double y) { return PointF(w * x / 700.0, (h / 2.0) * y / 7100.0); };
    orva::draw::PainterPath path;
    for (const BraceStep& s : kBraceOutline) {
        switch (s.kind) {
        // Any kind other than m or l is drawn as a cubic through three points.
        case 'm': path.moveTo(pt(s.p[0], s.p[1]));
            break;
        case 'l': path.lineTo(pt(s.p[0], s.p[1]));
            break;
        default: path.cubicTo(pt(s.p[0], s.p[1]), pt(s.p[2], s.p[3]), pt(s.p[4], s.p[5]));
            break;
        }
    }
    // Closing the subpath joins the last point back to the starting move, which the filled outline
    // needs.
    path.closeSubpath();
    return path;
}
}

// Lays out a bar line. It first decides whether the line is hidden, then sets its span and box,
// builds its shape from that box, lays out the marks attached to it and finally any fermata on its
// track.
void TLayout::layoutBarLine(const BarLine* item, BarLine::LayoutData* ldata, LayoutContext& ctx)
{
    const Staff* staff = item->staff();
    const Segment* seg = item->segment();
    if (staff && seg) {
        const StaffType* st = staff->staffTypeForElement(item);
        // End bar lines disappear when the staff type hides bar lines, and begin bar lines when
        // the staff hides its system bar line. A hidden one keeps a cleared box at the origin and
        // skips drawing.
        const bool hideEnd = st && !st->showBarlines() && seg->segmentType() == SegmentType::EndBarLine;
        const bool hideBegin = staff->hideSystemBarLine() && seg->segmentType() == SegmentType::BeginBarLine;
        if (hideEnd || hideBegin) {
            ldata->setPos(PointF());
            ldata->clearBbox();
            ldata->setIsSkipDraw(true);
            return;
        }
    }
    ldata->setIsSkipDraw(false);
    ldata->setPos(PointF());

    // Attached elements are expected to be only articulations, symbols or images; anything else
    // hits UNREACHABLE.
    for (const EngravingItem* e : item->elements()) {
        if (e->type() != ElementType::ARTICULATION && e->type() != ElementType::SYMBOL && e->type() != ElementType::IMAGE) {
            UNREACHABLE;
        }
    }

    const MStyle& style = item->style();
    // The bar line follows the staff's magnification only when scaleBarlines is set and a staff
    // exists; otherwise mag stays at 1.
    const double mag = (style.value(Sid::scaleBarlines).value<bool>() && staff) ? staff->staffMag(item->tick()) : 1.0;
    ldata->setMag(mag);

    const double sp = item->spatium();
    // Spans are in half spaces, and the bottom counts from 8 half spaces down. With sp 1 and both
    // spans 0, y1 is 0 and y2 is 4, the height of a five-line staff.
    ldata->y1 = sp * 0.5 * item->spanFrom();
    ldata->y2 = sp * 0.5 * (8 + item->spanTo());

    // The glyph scale matches the one used for arpeggio glyphs: mag times the style spatium over
    // the default spatium.
    const double glyphScale = mag * (style.spatium() / MStyle::defaultSpatium());
    IEngravingFontPtr font = ctx.engravingFont();
    const double dot = font ? font->width(SymId::repeatDot, glyphScale) : 0.0;
    const BarLineType type = item->barLineType();
    const double w = tlayout_barlines_detail::barLineWidth(style, type, dot);

    // The box starts at x 0 and runs from y1 to y2, and only its width is scaled by mag.
    RectF r(0.0, ldata->y1, w * mag, ldata->y2 - ldata->y1);
    // With repeat tips on, the top tip glyphs are added at y1 so the box covers them.
    if (style.value(Sid::repeatBarTips).value<bool>() && font) {
        auto tip = [&](SymId sym) { r |= font->bbox(sym, glyphScale).translated(0.0, ldata->y1); };
        switch (type) {
        case BarLineType::START_REPEAT: tip(SymId::bracketTop);
            break;
        case BarLineType::END_REPEAT: tip(SymId::reversedBracketTop);
            break;
        case BarLineType::END_START_REPEAT:
            tip(SymId::reversedBracketTop);
            tip(SymId::bracketTop);
            break;
        default:
            break;
        }
    }
    ldata->setBbox(r);
    // The shape is built after setBbox because updateBarlineShape starts from that box.
    updateBarlineShape(item, ldata, ctx);

    for (EngravingItem* e : item->elements()) {
        if (e->type() == ElementType::SYMBOL) {
            Symbol* s = static_cast<Symbol*>(e);
            layoutSymbol(s, s->mutldata(), ctx);
        } else if (e->type() == ElementType::ARTICULATION) {
            Articulation* a = static_cast<Articulation*>(e);
            layoutArticulation(a, a->mutldata());
            // Articulations are centred on the line and stand kBarLineArticulationGap spaces below
            // y2 when pointing down, otherwise above y1.
            const double x = ldata->bbox().width() * 0.5;
            const double gap = sp * tlayout_barlines_detail::kBarLineArticulationGap;
            const double y = a->direction() == DirectionV::DOWN ? ldata->y2 + gap : ldata->y1 - gap;
            a->mutldata()->setPos(x, y);
        } else if (e->type() == ElementType::IMAGE) {
            Image* img = static_cast<Image*>(e);
            layoutImage(img, img->mutldata());
        } else {
            UNREACHABLE;
        }
    }

    if (seg) {
        const track_idx_t t = item->track();
        // Looks for a fermata annotation in the segment between track t and t + 4, and lays out
        // the one it finds.
        EngravingItem* f = seg->findAnnotation(ElementType::FERMATA, t, t + 4);
        if (f) {
            Fermata* fermata = static_cast<Fermata*>(f);
            layoutFermata(fermata, fermata->mutldata(), ctx.conf());
        }
    }
}

// Rebuilds the shape from the current box, replacing its vertical extent with one computed from
// the staff's line count and the spans. Without a staff the box is used unchanged.
void TLayout::updateBarlineShape(const BarLine* item, BarLine::LayoutData* ldata, LayoutContext& ctx)
{
    (void)ctx;
    RectF r = ldata->bbox();
    const Staff* staff = item->staff();
    if (staff) {
        const double sp = item->spatium();
        const int n = staff->lines(item->tick());
        int from = 0;
        int to = 0;
        // A single-line staff with no bottom span gets a line two spaces above and below its line.
        // With spanStaff set, to becomes 0.
        if (n == 1 && item->spanTo() == 0) {
            from = -4;
            to = item->spanStaff() ? 0 : 4;
        } else {
            from = item->spanFrom();
            to = item->spanStaff() ? 0 : item->spanTo();
        }
        // For five lines and both spans 0, h is 4sp and t is 0. For one line with from -4 and to
        // 4, h is 4sp and t is -2sp. With spanStaff set, h is 2sp and the line ends on the staff
        // line.
        double h = sp * ((to - from) * 0.5 + (n - 1));
        double t = sp * from * 0.5;
        // Repeat tips lengthen the shape only at the end of a span group: the top tip on the top
        // bar line also moves t up by its height, and the bottom tip only adds to h.
        if (item->style().value(Sid::repeatBarTips).value<bool>()
            && tlayout_barlines_detail::isRepeatType(item->barLineType())) {
            if (item->isTop()) {
                const double th = item->symBbox(SymId::bracketTop).height();
                h += th;
                t -= th;
            }
            if (item->isBottom()) {
                h += item->symBbox(SymId::bracketBottom).height();
            }
        }
        r.setY(t);
        r.setHeight(h);
    }
    Shape shape;
    shape.setBBox(r, item);
    ldata->setShape(shape);
}

// Second pass over a bar line that is not skipped. After calcY updates y1 and y2, the box is cut
// to that span and widened by the top and bottom tip glyphs of each repeat side that applies.
void TLayout::layoutBarLine2(BarLine* item, LayoutContext& ctx)
{
    (void)ctx;
    BarLine::LayoutData* ldata = item->mutldata();
    if (ldata->isSkipDraw()) {
        return;
    }
    item->calcY();
    RectF r = ldata->bbox();
    r.setY(ldata->y1);
    r.setHeight(ldata->y2 - ldata->y1);
    if (item->style().value(Sid::repeatBarTips).value<bool>()) {
        const BarLineType type = item->barLineType();
        auto tips = [&](SymId top, SymId bottom) {
            r |= item->symBbox(top).translated(0.0, ldata->y1);
            r |= item->symBbox(bottom).translated(0.0, ldata->y2);
        };
        // END_START_REPEAT matches both conditions and so gets both pairs of tips.
        if (type == BarLineType::START_REPEAT || type == BarLineType::END_START_REPEAT) {
            tips(SymId::bracketTop, SymId::bracketBottom);
        }
        if (type == BarLineType::END_REPEAT || type == BarLineType::END_START_REPEAT) {
            tips(SymId::reversedBracketTop, SymId::reversedBracketBottom);
        }
    }
    ldata->setBbox(r);
}

// Sets a bracket's visibility, its shape or outline, and bracketWidth, the space it takes at the
// system's left. bracketHeight must already be set in ldata, because every type's size comes from
// it.
void TLayout::layoutBracket(const Bracket* item, Bracket::LayoutData* ldata, const LayoutConfiguration& conf)
{
    (void)conf;
    const BracketItem* bi = item->bracketItem();
    // A bracket without a bracket item is made visible.
    const_cast<Bracket*>(item)->setVisible(bi ? bi->visible() : true);

    ldata->braceSymbol = item->braceSymbol();
    const MStyle& style = item->style();
    const double sp = item->spatium();
    const double h = ldata->bracketHeight;
    const double bw = style.valueMM(Sid::bracketWidth);
    const orva::String font = style.value(Sid::musicalSymbolFont).value<orva::String>();

    switch (item->bracketType()) {
    case BracketType::NORMAL: {
        // One named music font uses its own tip reach constant. All other fonts use
        // kBracketTipReach, in spaces.
        const double bd = font == u"Corvel" ? sp * kCorvelBracketTipReach : sp * kBracketTipReach;
        Shape shape;
        // The stroke is centred on x 0 and extends bd beyond both ends of h. The top and bottom
        // tip glyphs are placed at those extended ends.
        shape.add(RectF(-bw / 2, -bd, bw, h + 2 * bd));
        shape.add(item->symBbox(SymId::bracketTop).translated(PointF(-bw / 2, -bd)), item);
        shape.add(item->symBbox(SymId::bracketBottom).translated(PointF(-bw / 2, bd + h)), item);
        ldata->setShape(shape);
        // The width counts the stroke plus the bracket distance; the tip glyphs are not included.
        ldata->bracketWidth = bw + style.valueMM(Sid::bracketDistance);
        break;
    }
    case BracketType::BRACE: {
        // Two named fonts get the brace drawn from the outline path. Setting braceSymbol to noSym
        // marks that no glyph is used.
        if (font == u"Dadadezavo" || font == u"Gonville") {
            ldata->braceSymbol = SymId::noSym;
            const double w = style.valueMM(Sid::akkoladeWidth);
            ldata->path = tlayout_barlines_detail::bracePath(w, h);
            ldata->setBbox(ldata->path.boundingRect());
            ldata->bracketShape.reset(ldata->bbox());
            ldata->bracketWidth = w + style.valueMM(Sid::akkoladeBarDistance);
        } else {
            // Other fonts keep the item's brace symbol, falling back to the plain brace glyph when
            // none is set.
            if (ldata->braceSymbol == SymId::noSym) {
                ldata->braceSymbol = SymId::brace;
            }
            // The glyph's width, times the horizontal magnification, gives both the box width and
            // the width counted at the system's left.
            const double w = item->symWidth(ldata->braceSymbol) * item->magx();
            ldata->setBbox(RectF(0.0, 0.0, w, h));
            ldata->bracketShape.reset(ldata->bbox());
            ldata->bracketWidth = w + style.valueMM(Sid::akkoladeBarDistance);
        }
        break;
    }
    case BracketType::SQUARE: {
        const double e = style.valueMM(Sid::staffLineWidth) / 2;
        // Half the staff line width e pads the box on every side, while bracketWidth counts e only
        // once beside the arm.
        ldata->setBbox(RectF(-e, -e, kSquareBracketArm * sp + 4 * e, h + 2 * e));
        ldata->bracketShape.reset(ldata->bbox());
        ldata->bracketWidth = kSquareBracketArm * sp + e;
        break;
    }
    case BracketType::LINE: {
        // The line is kLineBracketThickness times the bracket width thick, centred on x 0, and
        // overhangs both ends by kLineBracketOverhang spaces.
        const double lw = kLineBracketThickness * bw;
        ldata->setBbox(RectF(-lw / 2, -kLineBracketOverhang * sp, lw, h + 2.0 * kLineBracketOverhang * sp));
        ldata->bracketShape.reset(ldata->bbox());
        ldata->bracketWidth = lw + style.valueMM(Sid::bracketDistance);
        break;
    }
    // Any other bracket type leaves shape, box and width as they were.
    default:
        break;
    }
}
