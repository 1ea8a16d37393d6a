// Accidentals, articulations, fermatas, breaths, arpeggios, chord brackets, chord lines and
// parentheses.

#include "tdraw.h"
#include "chordmarkgeometry.h"
#include "sharedraw.h"

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/parenthesis.h"
#include "engraving/dom/text.h"
#include "engraving/dom/timesig.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::draw::Brush;
using orva::draw::BrushStyle;
using orva::draw::Painter;
using orva::draw::Pen;
using orva::draw::PenCapStyle;
using orva::draw::PenJoinStyle;
using orva::draw::PenStyle;

namespace tdraw_accidentals_detail {
// A straight arpeggio's line and arrow are centred this far (staff spaces) right of its origin,
// as its layout placed them.
constexpr double kDrawnStraightArpeggioAxis = kStraightArpeggioAxis;
}

// Draws the symbols that layout stored, each at its own position, with one pen set before the
// loop. Nothing is drawn when the layout data is missing.
void TDraw::draw(const Accidental* item, Painter* painter, const PaintOptions& opt)
{
    const Accidental::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(item->ldata()) {
        return;
    }
    painter->setPen(item->curColor(opt));
    for (const Accidental::LayoutData::Sym& s : ldata->syms) {
        item->drawSymbol(s.sym, painter, s.pos);
    }
}

// Page drawing: the articulation sits where layout put it, not centred on the origin.
void TDraw::draw(const Articulation* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawArticulation(item, painter, opt, false);
}

// Shared by page drawing (single false) and drawing of one item on its own (single true). A text
// articulation draws its Text through drawTextBase; any other kind draws its one symbol.
void sharedraw::drawArticulation(const Articulation* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const orva::Color color = item->curColor(opt);
    painter->setPen(color);
    if (item->isTextArticulation()) {
        if (const Text* text = item->text()) {
            // On its own the text shows in the articulation's colour (a selection, a drop target).
            if (single) {
                const_cast<Text*>(text)->setColor(color);
            }
            TDraw::drawTextBase(text, painter, opt);
        }
        return;
    }
    // On its own the symbol is centred on the origin.
    const double x = single ? -item->ldata()->bbox().width() / 2 : 0.0;
    // For example, a symbol whose box is 2 units wide starts at x = -1, so it spans -1 to 1.
    item->drawSymbol(item->symId(), painter, orva::PointF(x, 0.0));
}

void TDraw::draw(const Fermata* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawFermata(item, painter, opt, false);
}

// Works like the symbol branch of drawArticulation: on its own the symbol is centred by half its
// box width, on a page it is drawn at the origin.
void sharedraw::drawFermata(const Fermata* item, Painter* painter, const PaintOptions& opt, bool single)
{
    painter->setPen(item->curColor(opt));
    const double x = single ? -item->ldata()->bbox().width() / 2 : 0.0;
    item->drawSymbol(item->symId(), painter, orva::PointF(x, 0.0));
}

// There is no on-its-own variant: the breath symbol is always drawn at the origin.
void TDraw::draw(const Breath* item, Painter* painter, const PaintOptions& opt)
{
    painter->setPen(item->curColor(opt));
    item->drawSymbol(item->symId(), painter, orva::PointF());
}

// Arrow kinds draw the stored symbol run turned upright; the other kinds draw lines against the
// layout box. All rotation is undone by the restore at the end, but the pen set here stays.
void TDraw::draw(const Arpeggio* item, Painter* painter, const PaintOptions& opt)
{
    using namespace tdraw_accidentals_detail;
    const Arpeggio::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    const orva::RectF box = ldata->bbox();
    const double top = box.y();
    const double bottom = box.y() + box.height();
    const orva::RectF& sb = ldata->symsBBox;
    const double x = sb.x();
    const double y = sb.y();
    const double w = sb.width();
    const double h = sb.height();
    const double sp = item->spatium();
    const double lw = item->style().valueMM(Sid::arpeggioLineWidth);

    painter->setPen(Pen(item->curColor(opt), lw, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
    painter->save();
    switch (item->arpeggioType()) {
    case ArpeggioType::NORMAL:
    case ArpeggioType::UP:
        // The run is turned to read upward. With the offset, the glyphs cover item y from top to
        // top + w and item x from 0 to h; the DOWN case reaches the same area turned the other
        // way.
        painter->rotate(-90.0);
        item->drawSymbols(ldata->symbols, painter, orva::PointF(-(x + w) - top, -y));
        break;
    case ArpeggioType::DOWN:
        painter->rotate(90.0);
        item->drawSymbols(ldata->symbols, painter, orva::PointF(top - x, -y - h));
        break;
    case ArpeggioType::BRACKET: {
        const double k = item->style().value(Sid::arpeggioHookLen).toReal() * sp;
        // Hooks of arpeggioHookLen staff spaces go right from the top and bottom ends. The upright
        // line runs half a line width past each end so its flat caps cover the corners.
        painter->drawLine(orva::LineF(0.0, top, k, top));
        painter->drawLine(orva::LineF(0.0, bottom, k, bottom));
        painter->drawLine(orva::LineF(0.0, top - lw / 2, 0.0, bottom + lw / 2));
        break;
    }
    case ArpeggioType::UP_STRAIGHT:
        // The arrowhead is centred on the axis by half the width of the symbols' box.
        item->drawSymbol(SymId::arrowheadBlackUp, painter, orva::PointF(kDrawnStraightArpeggioAxis * sp - w / 2, top - y));
        painter->drawLine(orva::LineF(kDrawnStraightArpeggioAxis * sp, top - y / 2, kDrawnStraightArpeggioAxis * sp, bottom));
        break;
    case ArpeggioType::DOWN_STRAIGHT:
        item->drawSymbol(SymId::arrowheadBlackDown, painter, orva::PointF(kDrawnStraightArpeggioAxis * sp - w / 2, bottom - (y + h)));
        painter->drawLine(orva::LineF(kDrawnStraightArpeggioAxis * sp, top, kDrawnStraightArpeggioAxis * sp, bottom + y / 2));
        break;
    }
    painter->restore();
}

void TDraw::draw(const ChordBracket* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawChordBracket(item, painter, opt, false);
}

// y1 and y2 are inset by half the line width so the stroke stays inside the box: a box from 0 to
// 20 with lw 1 gives 0.5 and 19.5. hookPos DOWN draws only the bottom hook, UP only the top one,
// and any other value draws both.
void sharedraw::drawChordBracket(const ChordBracket* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const double lw = item->style().valueMM(Sid::chordBracketLineWidth);
    painter->setPen(Pen(item->curColor(opt), lw, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin));
    const orva::RectF box = item->ldata()->bbox();
    const double y1 = box.y() + lw / 2;
    const double y2 = box.y() + box.height() - lw / 2;
    const double k = item->hookLength().val() * item->spatium();
    if (item->hookPos() != DirectionV::DOWN) {
        painter->drawLine(orva::LineF(0.0, y1, k, y1));
    }
    if (item->hookPos() != DirectionV::UP) {
        painter->drawLine(orva::LineF(0.0, y2, k, y2));
    }
    // On its own there is no chord to stand right of: the line is always on the left.
    const double x = (item->rightSide() && !single) ? k - lw / 2 : lw / 2;
    painter->drawLine(orva::LineF(x, y1, x, y2));
}

void TDraw::draw(const ChordLine* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawChordLine(item, painter, opt, false);
}

void sharedraw::drawChordLine(const ChordLine* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const ChordLine::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    // On its own a wavy line is drawn before any pen is chosen: it takes the painter's pen.
    if (!single || !item->isWavy()) {
        // The empty brush keeps the straight path from being filled.
        painter->setPen(Pen(item->curColor(opt), item->style().valueMM(Sid::chordlineThickness) * item->mag(),
                            PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));
        painter->setBrush(Brush(orva::Color::BLACK, BrushStyle::NoBrush));
    }
    // Straight kinds draw the path that layout built; wavy kinds draw one symbol.
    if (!item->isWavy()) {
        painter->drawPath(ldata->path);
        return;
    }
    const bool fall = item->chordLineType() == ChordLineType::FALL;
    const bool roughFall = fall || item->chordLineType() == ChordLineType::PLOP;
    painter->save();
    // The symbol is tilted by one degree: clockwise for a fall, anticlockwise for every other wavy
    // kind. FALL and PLOP take the rough-fall symbol, and the rest take the lift.
    painter->rotate(fall ? 1.0 : -1.0);
    item->drawSymbol(roughFall ? SymId::brassFallRoughShort : SymId::brassLiftShort, painter, orva::PointF());
    painter->restore();
}

void TDraw::draw(const Parenthesis* item, Painter* painter, const PaintOptions& opt)
{
    const EngravingItem* parent = item->parentItem();
    // A parenthesis on a time signature that is not shown on this staff is not drawn either.
    if (parent && parent->isTimeSig() && !static_cast<const TimeSig*>(parent)->showOnThisStaff()) {
        return;
    }
    const Parenthesis::LayoutData* ldata = item->ldata();
    Pen pen(item->curColor(opt), 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin);
    // When layout chose a symbol, it is drawn at the stored scale. Otherwise the stored path is
    // filled and stroked in the item's colour.
    if (ldata->symbol != SymId::noSym) {
        painter->setPen(pen);
        item->drawSymbol(ldata->symbol, painter, orva::PointF(), ldata->symbolScale);
        return;
    }
    // A stored magnification of zero or less counts as 1.
    const double scale = ldata->intrinsicMag > 0.0 ? ldata->intrinsicMag : 1.0;
    painter->setBrush(Brush(pen.color()));
    pen.setCapStyle(PenCapStyle::RoundCap);
    pen.setJoinStyle(PenJoinStyle::RoundJoin);
    // The round-capped stroke sets the thickness of the ends: an endPointThickness of 0.1 with
    // spatium 1.75 and scale 1 gives a width of 0.175.
    pen.setWidthF(ldata->endPointThickness * item->spatium() * scale);
    painter->setPen(pen);
    painter->drawPath(ldata->path);
}
