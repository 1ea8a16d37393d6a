// Chord symbols, figured bass, tapping and sound flags.

#include "tdraw.h"
#include "sharedraw.h"

#include <cmath>

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/figuredbass.h"
#include "engraving/dom/figuredbassitem.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/score.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/tapping.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"
#include "engraving/rendering/layoutground.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace tdraw_harmony_detail {
// Painted figured bass and icon distances, in staff spaces unless said.
// A figure's continuation line: its width, its gap after the figure, how far it reaches into
// the next figured bass it runs on to, and its height as a share of the figure's box.
constexpr double kFiguredBassLineWidth = 0.09375;
constexpr double kFiguredBassLineGap = 0.1875;
constexpr double kFiguredBassLineNextReach = 0.125;
constexpr double kFiguredBassLineHeightShare = 0.875;
// A continuation line shorter than this (points) is not drawn.
constexpr double kFiguredBassMinLineLength = 1.0;
// On screen, a figured bass's duration shows as a line this wide, this far above it (points).
constexpr double kFiguredBassDurationMarkWidth = 3.0;
constexpr double kFiguredBassDurationMarkRaise = 2.0;
// A sound flag's icon disc reaches this far (points) past the icon on every side.
constexpr double kSoundFlagDiscMargin = 4.0;

// Returns the given colour, or black when that colour is not valid. This lets painting go ahead
// when an item has no usable colour.
Color orBlack(const Color& c)
{
    return c.isValid() ? c : Color::BLACK;
}

// Paints one figure at the painter's current origin; the caller translates to the item first. The
// figure's text goes in its layout box. Then an optional continuation line is drawn, and last any
// closing parenthesis, placed at the line's end or else just after the text.
void drawFigure(const FiguredBassItem* item, const FiguredBass* parent, Painter* painter, const PaintOptions& opt)
{
    const std::vector<FiguredBassFont>& fonts = FiguredBass::FBFonts();
    const FiguredBassItem::LayoutData* ldata = item->ldata();
    // Without a figured-bass font there is no family and no parenthesis table to draw with.
    if (fonts.empty() || !ldata) {
        return;
    }
    const double sp = item->spatium();
    // The font type the figure layout measured with, so that a missing family falls back alike.
    Font f;
    f.setFamily(fonts.front().family, Font::Type::Tablature);
    // The size is scaled by the ratio of the item's spatium to the default. For example, a spatium
    // twice the default doubles the styled point size.
    f.setPointSizeF(item->style().value(Sid::figuredBassFontSize).toReal() * sp / MStyle::defaultSpatium());
    painter->setFont(f);
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    // This pen only strokes the continuation line, at 0.09375 sp wide; with sp = 16 that is 1.5.
    // The text is drawn with the font.
    painter->setPen(Pen(parent->curColor(opt), sp * kFiguredBassLineWidth, PenStyle::SolidLine, PenCapStyle::RoundCap,
                        PenJoinStyle::BevelJoin));
    const RectF box = ldata->bbox();
    painter->drawText(box, AlignLeft | AlignTop | TextDontClip, ldata->displayText);

    const double textWidth = ldata->textWidth;
    double e = 0.0;
    bool lineDrawn = false;
    if (item->contLine() != FiguredBassItem::ContLine::NONE) {
        // The line starts one gap past the text. Example: textWidth 20 and sp 16 give x1 = 20 + 3
        // = 23. With no text width, the line starts at the text edge itself, with no gap.
        const double x1 = textWidth > 0.0 ? textWidth + kFiguredBassLineGap * sp : textWidth;
        const FiguredBass::LayoutData* pld = parent->ldata();
        const double contLength = pld ? pld->printedLineLength : 0.0;
        // The printed length is dropped when less than 1 point of it would be left after the
        // start. Example: contLength 23.5 with x1 23 leaves 0.5, so e becomes 0.
        e = contLength - x1 < kFiguredBassMinLineLength ? 0.0 : contLength;
        bool hasLine = true;
        // An extended line runs on only if there is no closing parenthesis. It first tries to
        // reach into the next figured bass at this item's page height, then falls back to the
        // parent's first duration length. With neither, nothing is drawn.
        if (item->contLine() >= FiguredBassItem::ContLine::EXTENDED
            && item->parenth(4) == FiguredBassItem::Parenthesis::NONE) {
            const FiguredBass* next = parent->nextFiguredBass();
            const double l = next ? next->additionalContLineX(item->pagePos().y()) : 0.0;
            if (l > 0.0) {
                // l is a page x, so the item's page x is subtracted to make it local. The line
                // then overshoots by 0.125 sp, for example 2 at sp 16.
                e = l - item->pagePos().x() + kFiguredBassLineNextReach * sp;
            } else if (pld && !pld->lineLengths.empty()) {
                e = pld->lineLengths.front();
            } else {
                hasLine = false;
            }
        }
        if (hasLine && e > 0.0) {
            // The line sits at 87.5% of the figure box's height; a box 20 high puts it at y =
            // 17.5.
            const double y = kFiguredBassLineHeightShare * box.height();
            // The item's layout x is taken off e, so that the far end is measured in the item's
            // translated frame and not the parent's.
            painter->drawLine(LineF(x1, y, e - item->ldata()->pos().x(), y));
            lineDrawn = true;
        }
    }
    // The same parenthesis slot that blocks extended lines above is the closing one drawn here.
    const FiguredBassItem::Parenthesis closing = item->parenth(4);
    if (closing != FiguredBassItem::Parenthesis::NONE) {
        // The enum value indexes the font's parenthesis character table directly.
        const size_t slot = static_cast<size_t>(closing);
        // A parenthesis value from the file outside the font's table draws nothing.
        if (slot < fonts.front().displayParenthesis.size()) {
            // After a drawn line, the parenthesis goes at the line's end e; otherwise it goes
            // right after the text. Either x is truncated to a whole unit.
            const double x = lineDrawn ? std::trunc(e) : std::trunc(textWidth);
            painter->drawText(RectF(x, 0.0, box.width(), box.height()), AlignLeft | AlignTop,
                              String(Char(fonts.front().displayParenthesis[slot])));
        }
    }
}
}

// Paints a chord symbol from its prepared render items. With none, it falls back to plain text
// drawing. The optional frame is painted first, then the text segments and parentheses, and last
// the polychord dividers. With single set, parentheses and dividers are left out.
void sharedraw::drawHarmony(const Harmony* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const Harmony::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    if (ldata->renderItemList.empty()) {
        TDraw::drawTextBase(item, painter, opt);
        return;
    }
    if (item->hasFrame()) {
        const double fw = item->frameWidth().val();
        // A zero frame width leaves the frame unstroked, so only its background fill, if any,
        // shows.
        if (isNearlyZero(fw)) {
            painter->setNoPen();
        } else {
            painter->setPen(Pen(item->frameColor(), fw * item->spatium(), PenStyle::SolidLine, PenCapStyle::SquareCap,
                                PenJoinStyle::MiterJoin));
        }
        const Color bg = item->bgColor();
        // A fully transparent background gets no brush at all instead of an invisible fill.
        painter->setBrush(bg.alpha() != 0 ? Brush(bg) : Brush(Color::BLACK, BrushStyle::NoBrush));
        // Circled symbols draw an arc in the frame rectangle instead of a rounded rectangle.
        if (item->circle()) {
            painter->drawArc(ldata->frame, 0, 5760);
        } else {
            // The corner radius comes from the default spatium for a fixed-size symbol (kept as is).
            const double s = item->sizeIsSpatiumDependent() ? item->spatium() : MStyle::defaultSpatium();
            // Example: frameRound 0.5 with s = 16 gives corner radii of 8.
            const double r = item->frameRound().val() * s;
            painter->drawRoundedRect(ldata->frame, r, r);
        }
    }
    painter->setBrush(Brush(Color::BLACK, BrushStyle::NoBrush));
    // Text is stroked with an invalid colour replaced by black. The width of 1 is not scaled by
    // the spatium.
    painter->setPen(Pen(tdraw_harmony_detail::orBlack(item->textColor(opt)), 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap,
                        PenJoinStyle::BevelJoin));
    // Render items are drawn in list order. Each text segment brings its own font and lands at pos
    // plus offset. Item types other than these two are skipped.
    for (const HarmonyRenderItem* ri : ldata->renderItemList) {
        if (const TextSegment* ts = dynamic_cast<const TextSegment*>(ri)) {
            painter->setFont(ts->font());
            painter->drawText(ts->pos + ts->offset, ts->text());
        } else if (const ChordSymbolParen* paren = dynamic_cast<const ChordSymbolParen*>(ri)) {
            if (single || !paren->parenItem) {
                continue;
            }
            const PointF at = paren->pos + paren->offset;
            // The parenthesis is drawn at a translated origin, and the translation is undone right
            // after, so that later items keep the symbol's origin.
            painter->translate(at);
            TDraw::draw(static_cast<const Parenthesis*>(paren->parenItem), painter, opt);
            painter->translate(-at);
        }
    }
    if (!single && item->chords().size() > 1) {
        // The text pen is copied so its cap and join styles carry over; only the width and colour
        // change.
        Pen pen = painter->pen();
        pen.setWidthF(item->style().value(Sid::polychordDividerThickness).toReal() * item->spatium());
        pen.setColor(tdraw_harmony_detail::orBlack(item->textColor(opt)));
        painter->setPen(pen);
        // Each stored divider is shifted down by renderOffsetY before it is drawn.
        const PointF down(0.0, ldata->renderOffsetY);
        for (const LineF& line : ldata->polychordDividerLines) {
            painter->drawLine(LineF(line.p1() + down, line.p2() + down));
        }
    }
}

// Paints a figured bass. On screen, when unprintable elements are shown, duration marks are drawn
// first. Then each figure is drawn at its own position, or the whole is drawn as plain text when
// it has no figures. With single set, the duration marks are never drawn.
void sharedraw::drawFiguredBass(const FiguredBass* item, Painter* painter, const PaintOptions& opt, bool single)
{
    using namespace tdraw_harmony_detail;
    const FiguredBass::LayoutData* ldata = item->ldata();
    const Score* score = item->score();
    if (!single && !opt.forPrint && score && score->showUnprintable() && ldata) {
        const IEngravingConfiguration* conf = item->configuration();
        // Without a configuration, the marks fall back to black.
        const Color c = conf ? conf->invisibleColor() : Color::BLACK;
        for (double v : ldata->lineLengths) {
            // Only positive lengths get a mark. A NaN length fails this test; an infinite one
            // passes but is drawn with zero length through finiteOrZero.
            if (v > 0.0) {
                painter->setPen(Pen(c, kFiguredBassDurationMarkWidth, PenStyle::SolidLine, PenCapStyle::SquareCap,
                                    PenJoinStyle::BevelJoin));
                painter->drawLine(LineF(0.0, -kFiguredBassDurationMarkRaise, finiteOrZero(v),
                                        -kFiguredBassDurationMarkRaise));
            }
        }
    }
    if (item->items().empty()) {
        TDraw::drawTextBase(item, painter, opt);
        return;
    }
    // Each figure is painted in its own translated frame, and the translation is undone so the
    // next figure starts from the parent's origin.
    for (const FiguredBassItem* fi : item->items()) {
        const PointF pos = fi->pos();
        painter->translate(pos);
        drawFigure(fi, item, painter, opt);
        painter->translate(-pos);
    }
}

// Plain drawing passes single as false, so parentheses and dividers are included.
void TDraw::draw(const Harmony* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawHarmony(item, painter, opt, false);
}

// With single false, the on-screen duration marks can also appear.
void TDraw::draw(const FiguredBass* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawFiguredBass(item, painter, opt, false);
}

// A tapping draws its layout symbol when one was chosen. Otherwise it draws its text at that
// text's position. It reads its layout data as articulation layout data.
void TDraw::draw(const Tapping* item, Painter* painter, const PaintOptions& opt)
{
    painter->setPen(tdraw_harmony_detail::orBlack(item->curColor(opt)));
    const Articulation::LayoutData* ldata = static_cast<const Articulation::LayoutData*>(item->ldata());
    if (ldata && ldata->symId != SymId::noSym) {
        item->drawSymbol(ldata->symId, painter, PointF(), 1.0);
        return;
    }
    if (const TextBase* text = item->tappingText()) {
        const PointF pos = text->pos();
        painter->translate(pos);
        drawTextBase(text, painter, opt);
        painter->translate(-pos);
    }
}

// Paints a sound flag as a filled disc with a centred icon character. Hidden flags draw nothing.
void TDraw::draw(const SoundFlag* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_harmony_detail;
    if (item->shouldHide()) {
        return;
    }
    const RectF box = item->ldata()->bbox();
    painter->setNoPen();
    painter->setBrush(Brush(item->iconBackgroundColor()));
    // The disc is the icon box grown by 4 points on each side; a 10×10 box at (0,0) gives an
    // ellipse at (-4,-4) sized 18×18.
    painter->drawEllipse(RectF(box.x() - kSoundFlagDiscMargin, box.y() - kSoundFlagDiscMargin,
                               box.width() + 2.0 * kSoundFlagDiscMargin, box.height() + 2.0 * kSoundFlagDiscMargin));
    painter->setFont(item->iconFont());
    // A selected flag draws its icon in white, presumably to stand out on the disc; otherwise it
    // uses its current colour, or black.
    const Color c = item->selected() ? Color::WHITE : orBlack(item->curColor(true, opt));
    painter->setPen(Pen(c, 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
    painter->drawText(box, AlignHCenter | AlignVCenter, String(Char(item->iconCode())));
}
