// Lines: text-line segments, hairpins, glissandos, guitar bends, trills, vibratos, lyrics lines.

#include "tdraw.h"
#include "sharedraw.h"
#include "linegeometry.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "draw/painter.h"
#include "draw/types/fontmetrics.h"

#include "engraving/rendering/layoutground.h"

#include "engraving/dom/glissando.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/lyricsline.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/hairpinsegment.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/trill.h"
#include "engraving/dom/vibrato.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tdraw_lines_detail {
// Painted line patterns and distances.
// A pre-dive on tablature is dashed in dashes and gaps of this length (line widths); the gaps
// stretch so that a dash ends the line.
constexpr double kPreDiveDash = 3.0;
// One dash plus one gap, in line widths. The drop divided by this gives the number of gaps in a
// pre-dive's pattern.
constexpr double kPreDiveDashPeriod = 6.0;

// Draws a line's begin or end text at the text's own position. Null and empty texts are skipped.
// Each call sets the text's visible flag before drawing.
void drawText(const Text* text, const TextLineBase* tl, Painter* painter, const PaintOptions& opt)
{
    if (!text || text->xmlText().empty()) {
        return;
    }
    const PointF pos = text->pos();
    painter->translate(pos);
    // The texts show as the line does: hidden with it.
    const_cast<Text*>(text)->setVisible(tl->visible());
    TDraw::drawTextBase(text, painter, opt);
    painter->translate(-pos);
}

void drawLine(Painter* painter, const PointF& a, const PointF& b)
{
    painter->drawLine(LineF(a, b));
}
}

// Forwards with single false, so invisible-line and arrow colour handling follow the normal rules.
void TDraw::drawTextLineBaseSegment(const TextLineBaseSegment* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawTextLineSegment(item, painter, opt, false);
}

// Draws a text-line segment. Its texts come first, so they still show when the line itself is
// hidden. Then comes either a two-line hairpin shape, or a polyline whose begin and end hooks or
// arrows are drawn apart where needed.
void sharedraw::drawTextLineSegment(const TextLineBaseSegment* item, Painter* painter, const PaintOptions& opt,
                                   bool single)
{
    const TextLineBase* tl = item->textLineBase();
    ON_ASSERT_FAILED(tl) {
        return;
    }
    tdraw_lines_detail::drawText(item->text(), tl, painter, opt);
    tdraw_lines_detail::drawText(item->endText(), tl, painter, opt);

    const TextLineBaseSegment::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    // Only as many points are used as both the count and the array allow; npoints 8 with 6 stored
    // points gives 6.
    const int npoints = std::min(ldata->npoints, int(ldata->points.size()));
    if (npoints <= 0) {
        return;
    }
    const Score* score = item->score();
    // When printing, or when invisibles are hidden, a line marked not visible is skipped. Its
    // texts are already drawn by this point.
    if (!single && (opt.forPrint || (score && !score->showInvisible())) && !tl->lineVisible()) {
        return;
    }

    const Color color = item->curColor(tl->visible() && tl->lineVisible(), tl->lineColor(), opt);
    const double width = tl->absoluteLineWidth();
    const Pen solidPen(color, width, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::MiterJoin);
    Pen pen = solidPen;
    double dash = 0.0;
    double gap = 0.0;
    const LineType style = tl->lineStyle();
    // Dotted lines use round caps with a fixed dash and gap. Dashed lines take their lengths from
    // the line. Solid lines keep both at 0.
    if (style == LineType::DOTTED) {
        pen.setCapStyle(PenCapStyle::RoundCap);
        dash = kDottedLineDash;
        gap = kDottedLineGap;
    } else if (style == LineType::DASHED) {
        dash = tl->dashLineLen();
        gap = tl->dashGapLen();
    }
    const bool isDashed = style == LineType::DASHED || style == LineType::DOTTED;
    const std::array<PointF, 6>& pts = ldata->points;

    // Two-line segments use the plain dash pattern, not a spread one. The joined polyline is used
    // only for solid lines. Otherwise points 0–1 and 2–3 are drawn as two lines, which needs at
    // least 4 points.
    if (item->twoLines()) {
        if (isDashed) {
            pen.setDashPattern({ dash, gap });
        }
        pen.setJoinStyle(PenJoinStyle::BevelJoin);
        painter->setPen(pen);
        if (!isDashed && !ldata->joinedHairpin.empty()) {
            painter->drawPolyline(ldata->joinedHairpin.data(), ldata->joinedHairpin.size());
        } else if (npoints >= 4) {
            tdraw_lines_detail::drawLine(painter, pts[0], pts[1]);
            tdraw_lines_detail::drawLine(painter, pts[2], pts[3]);
        }
        return;
    }

    // These indices bound the run of points in the main polyline. Hooks drawn apart narrow it from
    // either end.
    int start = 0;
    int end = npoints;
    const SpannerSegmentType st = item->spannerSegmentType();
    // Only the segment where the spanner begins draws its begin hook, and only the one where it
    // ends draws its end hook; a single segment draws both.
    const bool isStart = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::BEGIN;
    const bool isEnd = st == SpannerSegmentType::SINGLE || st == SpannerSegmentType::END;

    // A hook drawn apart from the line; the solid pen for a hook through the line.
    auto separateHook = [&](const PointF& a, const PointF& b, HookType type) {
        if (type == HookType::HOOK_90T) {
            painter->setPen(solidPen);
        } else {
            Pen hookPen = pen;
            const double len = std::sqrt((b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y()));
            hookPen.setDashPattern(distributedDashPattern(dash, gap, width > 0.0 ? len / width : 0.0));
            painter->setPen(hookPen);
        }
        tdraw_lines_detail::drawLine(painter, a, b);
    };
    // A filled arrow is a pen-less polygon in the line colour, or in the current colour when
    // single. An open arrow is stroked as a polyline with mitred corners.
    auto arrow = [&](const std::vector<PointF>& outline, bool filled) {
        if (outline.empty()) {
            return;
        }
        if (filled) {
            painter->setBrush(Brush(single ? item->curColor(opt) : color));
            painter->setNoPen();
            painter->drawPolygon(outline.data(), outline.size(), FillRule::OddEvenFill);
        } else {
            Pen arrowPen = pen;
            arrowPen.setJoinStyle(PenJoinStyle::MiterJoin);
            painter->setPen(arrowPen);
            painter->drawPolyline(outline.data(), outline.size());
        }
    };

    const HookType bht = tl->beginHookType();
    if (isStart && bht != HookType::NONE) {
        if (bht == HookType::ARROW || bht == HookType::ARROW_FILLED) {
            arrow(ldata->beginArrow, bht == HookType::ARROW_FILLED);
        } else if ((isDashed || bht == HookType::HOOK_90T) && end - start >= 2) {
            separateHook(pts[0], pts[1], bht);
            start = 2;
        }
    }
    const HookType eht = tl->endHookType();
    if (isEnd && eht != HookType::NONE) {
        if (eht == HookType::ARROW || eht == HookType::ARROW_FILLED) {
            arrow(ldata->endArrow, eht == HookType::ARROW_FILLED);
        } else if ((isDashed || eht == HookType::HOOK_90T) && end - start >= 2) {
            // The end hook runs from the last point back to the one before, and those two points
            // are trimmed off the main run.
            separateHook(pts[end - 1], pts[end - 2], eht);
            end -= 2;
        }
    }
    if (isDashed) {
        // The dashes are spread over the whole line length in line widths, not over the trimmed
        // run.
        pen.setDashPattern(distributedDashPattern(dash, gap, width > 0.0 ? ldata->lineLength / width : 0.0));
    }
    painter->setPen(pen);
    // Fewer than 2 points left after trimming, for example when both hooks used up 4 points, means
    // there is no main line.
    if (end - start >= 2) {
        painter->drawPolyline(pts.data() + start, size_t(end - start));
    }
}

// Draws the hairpin as a text line first. When asked to, it then adds an unfilled circle at the
// tip. The circle's pen width is scaled by the staff's magnification at the hairpin's tick; for
// example, 1.5 at a magnification of 0.75 gives 1.125.
void TDraw::draw(const HairpinSegment* item, Painter* painter, const PaintOptions& opt)
{
    drawTextLineBaseSegment(item, painter, opt);
    if (!item->drawCircledTip()) {
        return;
    }
    const Hairpin* hairpin = item->hairpin();
    const Color color = item->curColor(hairpin->visible(), hairpin->color(), opt);
    double width = item->absoluteFromSpatium(hairpin->lineWidth());
    if (const Staff* staff = item->staff()) {
        width *= staff->staffMag(hairpin->tick());
    }
    painter->setPen(Pen(color, width, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    const double r = item->circledTipRadius();
    const PointF c = item->circledTip();
    painter->drawEllipse(RectF(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r));
}

void TDraw::draw(const GlissandoSegment* item, Painter* painter, const PaintOptions& opt)
{
    // A non-finite end is treated as 0. An end at or left of the start then draws nothing, which
    // also keeps L below from being zero.
    const PointF p2(finiteOrZero(item->pos2().x()), finiteOrZero(item->pos2().y()));
    if (p2.x() <= 0.0) {
        return;
    }
    const Glissando* gl = static_cast<const Glissando*>(item->spanner());
    ON_ASSERT_FAILED(gl) {
        return;
    }
    painter->save();
    const double sp = item->spatium();
    const Color color = item->curColor(item->getProperty(Pid::VISIBLE).value<bool>(),
                                       item->getProperty(Pid::COLOR).value<Color>(), opt);
    const double lw = item->absoluteFromSpatium(gl->lineWidth());
    Pen pen(color, lw, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin);
    painter->setPen(pen);

    const double L = std::sqrt(p2.x() * p2.x() + p2.y() * p2.y());
    // The painter is turned so that the glissando runs along the x axis. For example, p2 (30,40)
    // gives L = 50 and asin(0.8), about 53.13°. save and restore undo the turn and the pen
    // afterwards.
    painter->rotate(finiteOrZero(std::asin(p2.y() / L) * 180.0 / M_PI));

    if (gl->glissandoType() == GlissandoType::WAVY) {
        const SymId sym = SymId::wiggleGlissando;
        const double adv = item->symAdvance(sym);
        // Only whole wiggle symbols are drawn, centred along the line. For example, L = 50 with an
        // advance of 12 gives 4 symbols starting at x = 1, centred vertically on the symbol box.
        const int n = adv > 0.0 ? static_cast<int>(L / adv) : 0;
        if (n > 0) {
            const RectF b = item->symBbox(sym);
            const SymIdList syms(size_t(n), sym);
            const PointF at((L - n * adv) * 0.5, -(b.top() + b.height() * 0.5));
            if (const IEngravingFontPtr font = item->score() ? item->score()->engravingFont() : nullptr) {
                font->draw(syms, painter, item->magS(), at, 0.0);
            }
        }
    } else if (gl->glissandoType() == GlissandoType::STRAIGHT) {
        if (gl->lineStyle() != LineType::SOLID) {
            double dash = gl->dashLineLen();
            double gap = gl->dashGapLen();
            if (gl->lineStyle() == LineType::DOTTED) {
                dash = kDottedLineDash;
                gap = kDottedLineGap;
                pen.setCapStyle(PenCapStyle::RoundCap);
            }
            // Non-solid lines fit count+1 dashes and count stretched gaps exactly into the length
            // in line widths. For example, 40 units with dash 3 and gap 2 give count 8 and a
            // stretched gap of (40−27)/8 = 1.625. If the stretched gap would be negative, no
            // pattern is set.
            const double units = L / (gl->lineWidth().val() * gl->spatium());
            const int count = static_cast<int>(std::max(units / (dash + gap), 1.0));
            const double stretched = (units - dash * (count + 1)) / count;
            if (std::isfinite(stretched) && stretched >= 0.0 && dash > 0.0) {
                pen.setDashPattern({ dash, stretched });
            }
            painter->setPen(pen);
        }
        painter->drawLine(LineF(0.0, 0.0, L, 0.0));
    }

    if (gl->showText()) {
        Font f;
        f.setFamily(gl->fontFace(), Font::Type::Text);
        f.setPointSizeF(gl->fontSize() * sp / item->defaultSpatium());
        // The font style is read as bits: 1 bold, 2 italic, 4 underline, 8 strikethrough.
        f.setBold(gl->fontStyle() & 1);
        f.setItalic(gl->fontStyle() & 2);
        f.setUnderline(gl->fontStyle() & 4);
        f.setStrike(gl->fontStyle() & 8);
        const RectF r = FontMetrics(f).boundingRect(gl->text());
        const double w = r.width();
        // Text is drawn only when narrower than the line. It is centred along the line, with its
        // box bottom raised k spatiums above the line.
        if (w < L) {
            const double k = gl->glissandoType() == GlissandoType::WAVY ? kWavyGlissandoTextRaise : kStraightGlissandoTextRaise;
            painter->setFont(f);
            painter->drawText(PointF((L - w) * 0.5, -(r.top() + r.height() + k * sp)), gl->text());
        }
    }
    painter->restore();
}

// Draws a guitar bend. A scoop is a single symbol. Other bends stroke their layout path, mitred
// except for dips. On tablature a pre-dive is dashed, and an arrow is filled.
void TDraw::draw(const GuitarBendSegment* item, Painter* painter, const PaintOptions& opt)
{
    const GuitarBend* bend = item->guitarBend();
    if (!bend) {
        return;
    }
    const Staff* staff = item->staff();
    const bool tab = staff && staff->isTabStaff(item->tick());
    const Color color = bend->curColor(opt);
    Pen pen(color);
    if (bend->bendType() == GuitarBendType::SCOOP) {
        painter->setPen(pen);
        item->drawSymbol(SymId::guitarVibratoBarScoop, painter, PointF(), 1.0);
        return;
    }
    const GuitarBendSegment::LayoutData* ldata = item->ldata();
    pen.setWidthF(bend->lineWidth());
    pen.setCapStyle(PenCapStyle::FlatCap);
    pen.setJoinStyle(bend->bendType() == GuitarBendType::DIP ? PenJoinStyle::BevelJoin : PenJoinStyle::MiterJoin);
    if (tab && bend->bendType() == GuitarBendType::PRE_DIVE) {
        const double w = pen.width();
        if (ldata->path.elementCount() < 2 || !(w > 0.0)) {
            pen.setDashPattern({ tdraw_lines_detail::kPreDiveDash, tdraw_lines_detail::kPreDiveDash });
        } else {
            // d is the vertical drop to the path's second element, in line widths. count+1 dashes
            // and count gaps fill it; d = 30 gives count 5 and gap (30−18)/5 = 2.4. A short path,
            // or a width that is not positive, falls back to equal dashes and gaps.
            const double d = std::abs(ldata->path.elementAt(1).y) / w;
            const int count = std::max(static_cast<int>(d / tdraw_lines_detail::kPreDiveDashPeriod), 1);
            const double gap = (d - tdraw_lines_detail::kPreDiveDash * (count + 1)) / count;
            // A dive too short for its dashes is drawn solid.
            if (gap > 0.0) {
                pen.setDashPattern({ tdraw_lines_detail::kPreDiveDash, gap });
            }
        }
    }
    painter->setPen(pen);
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    painter->drawPath(ldata->path);
    if (tab && !ldata->arrow.empty()) {
        painter->setBrush(Brush(color));
        painter->setNoPen();
        painter->drawPolygon(ldata->arrow.data(), ldata->arrow.size(), FillRule::OddEvenFill);
    }
}

// Draws a bend hold. When the layout prepared symbols it draws those. Otherwise it draws a
// straight line from the origin to pos2, in the chosen line style.
void TDraw::draw(const GuitarBendHoldSegment* item, Painter* painter, const PaintOptions& opt)
{
    const GuitarBendHoldSegment::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    Pen pen(item->curColor(item->visible(), opt), 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap,
            PenJoinStyle::BevelJoin);
    if (!ldata->symbols.empty()) {
        painter->setPen(pen);
        item->drawSymbols(ldata->symbols, painter, PointF(), 1.0);
        return;
    }
    const GuitarBendHold* hold = item->guitarBendHold();
    const double width = hold ? hold->lineWidth() : 0.0;
    pen.setWidthF(width);
    pen.setCapStyle(PenCapStyle::FlatCap);
    const PointF end = item->pos2();
    const LineType style = item->getProperty(Pid::LINE_STYLE).value<LineType>();
    if (style == LineType::DASHED && width > 0.0) {
        // startOffset is used as the dash length. count+1 dashes and count gaps fill the line; 20
        // units with dash 2 give count 5 and gap (20−12)/5 = 1.6.
        const double dash = item->startOffset();
        const double units = finiteOrZero(end.x()) / width;
        if (dash > 0.0) {
            const double count = std::trunc(std::max(units / (2 * dash), 1.0));
            const double gap = (units - dash * (count + 1)) / count;
            // A line too short for two dashes (the gap would go negative) stays solid.
            if (gap > 0.0) {
                pen.setDashPattern({ dash, gap });
            }
        }
    } else if (style == LineType::DOTTED) {
        pen.setCapStyle(PenCapStyle::RoundCap);
        pen.setDashPattern({ kDottedLineDash, kDottedLineGap });
    }
    pen.setJoinStyle(PenJoinStyle::MiterJoin);
    painter->setPen(pen);
    painter->drawLine(LineF(PointF(), end));
}

// The spanner's colour takes precedence over the segment's own, and black stands in for an invalid
// colour. The segment's prepared symbol run is then drawn.
void TDraw::draw(const TrillSegment* item, Painter* painter, const PaintOptions& opt)
{
    const EngravingItem* spanner = item->spanner();
    Color color = spanner ? spanner->curColor(opt) : item->curColor(opt);
    if (!color.isValid()) {
        color = Color::BLACK;
    }
    painter->setPen(color);
    item->drawSymbols(item->symbols(), painter, PointF(), 1.0);
}

// Vibratos colour and draw exactly as trills do: spanner colour first, black if invalid, then the
// segment's symbols.
void TDraw::draw(const VibratoSegment* item, Painter* painter, const PaintOptions& opt)
{
    const EngravingItem* spanner = item->spanner();
    Color color = spanner ? spanner->curColor(opt) : item->curColor(opt);
    if (!color.isValid()) {
        color = Color::BLACK;
    }
    painter->setPen(color);
    item->drawSymbols(item->symbols(), painter, PointF(), 1.0);
}

// Each prepared lyrics line is drawn one at a time, with the segment's own line width and flat
// caps.
void TDraw::draw(const LyricsLineSegment* item, Painter* painter, const PaintOptions& opt)
{
    const LyricsLineSegment::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    Color color = item->curColor(opt);
    if (!color.isValid()) {
        color = Color::BLACK;
    }
    painter->setPen(Pen(color, item->lineWidth(), PenStyle::SolidLine,
                        PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
    for (const orva::LineF& line : ldata->lines) {
        painter->drawLines(&line, 1);
    }
}
