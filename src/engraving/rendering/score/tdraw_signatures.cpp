// Brackets, clefs, key and time signatures.

#include "tdraw.h"
#include "sharedraw.h"
#include "bracketgeometry.h"
#include "signaturegeometry.h"

#include "global/log.h"

#include "draw/painter.h"

#include "engraving/dom/bracket.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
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

namespace tdraw_signatures_detail {
// Paints brackets, clefs, key signatures and time signatures. Each TDraw entry calls a shared
// drawer with single set to false; when single is true the item is drawn on its own, apart from
// any staff. This function builds the solid, flat-capped, bevel-joined pen that the bracket and
// ledger strokes use. The drawers read symbols and geometry from layout data. A clef skips its
// staff-type check when single, while a time signature always checks whether its staff type
// generates it.
Pen linePen(const orva::Color& color, double width)
{
    return Pen(color, width, PenStyle::SolidLine, PenCapStyle::FlatCap, PenJoinStyle::BevelJoin);
}
}

void TDraw::draw(const Bracket* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawBracket(item, painter, opt, false);
}

void sharedraw::drawBracket(const Bracket* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const Bracket::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    const MStyle& style = item->style();
    const double sp = item->spatium();
    const double h = ldata->bracketHeight;
    const orva::Color color = item->curColor(opt);

    switch (item->bracketType()) {
    case BracketType::NORMAL: {
        const double w = style.valueMM(Sid::bracketWidth);
        // How far the stroke reaches past the bracket's ends depends on whether style names one
        // particular music font.
        const double o = style.value(Sid::musicalSymbolFont).value<orva::String>() == u"Corvel" ? kCorvelBracketTipReach * sp
                                                                                                 : kBracketTipReach * sp;
        painter->setPen(tdraw_signatures_detail::linePen(color, w));
        // The stroke runs past each end by the reach plus half the pen width, so it sits under the
        // top and bottom glyphs: with w 0.5, o 1 and h 20 it spans -1.25 to 21.25.
        painter->drawLine(orva::LineF(0.0, -w / 2 - o, 0.0, h + o + w / 2));
        item->drawSymbol(SymId::bracketTop, painter, orva::PointF(-w / 2, -o));
        item->drawSymbol(SymId::bracketBottom, painter, orva::PointF(-w / 2, h + o));
        break;
    }
    case BracketType::BRACE:
        // On its own a brace is always the glyph (none when it has none): the drawn outline
        // belongs to a system.
        if (single || ldata->braceSymbol != SymId::noSym) {
            painter->setPen(color);
            const double symHeight = item->symHeight(ldata->braceSymbol);
            // A glyph with no height is not drawn, which also keeps the division in the scale
            // below from dividing by zero.
            if (symHeight <= 0.0) {
                break;
            }
            // The brace is stretched to span the bracket's height exactly, and widened by the
            // bracket's horizontal magnification so that it fills the width layout gave it.
            painter->save();
            painter->scale(item->magx(), h / symHeight);
            // The glyph is placed at y = symHeight in scaled units, which the y scale of
            // h/symHeight maps to h, the bracket's bottom.
            item->drawSymbol(ldata->braceSymbol, painter, orva::PointF(0.0, symHeight));
            painter->restore();
        } else {
            // The outline path that layout built is filled, with no stroke.
            painter->setNoPen();
            painter->setBrush(Brush(color));
            painter->drawPath(ldata->path);
        }
        break;
    case BracketType::SQUARE: {
        const double lw = style.valueMM(Sid::staffLineWidth);
        const double bw = ldata->bracketWidth;
        painter->setPen(tdraw_signatures_detail::linePen(color, lw));
        painter->drawLine(orva::LineF(0.0, 0.0, 0.0, h));
        // Each arm runs from -lw/2 to bw, covering the vertical stroke's width: with lw 0.1 and bw
        // 1, from -0.05 to 1.0.
        painter->drawLine(orva::LineF(-lw / 2, 0.0, lw / 2 + (bw - lw / 2), 0.0));
        painter->drawLine(orva::LineF(-lw / 2, h, lw / 2 + (bw - lw / 2), h));
        break;
    }
    case BracketType::LINE: {
        // The line bracket is a multiple of the bracket width thick, and it runs half a staff line
        // past each end to cover the outer lines.
        const double w = kLineBracketThickness * style.valueMM(Sid::bracketWidth);
        const double lw = style.valueMM(Sid::staffLineWidth);
        painter->setPen(tdraw_signatures_detail::linePen(color, w));
        painter->drawLine(orva::LineF(0.0, -lw / 2, 0.0, h + lw / 2));
        break;
    }
    case BracketType::NO_BRACKET:
        break;
    }
}

void TDraw::draw(const Clef* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawClef(item, painter, opt, false);
}

void sharedraw::drawClef(const Clef* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const Clef::LayoutData* ldata = item->ldata();
    ON_ASSERT_FAILED(ldata) {
        return;
    }
    if (ldata->symId == SymId::noSym) {
        return;
    }
    // A clef drawn on its own ignores its staff type; otherwise a staff type that does not
    // generate clefs suppresses it.
    if (const Staff* staff = single ? nullptr : item->staff()) {
        const StaffType* st = staff->staffType(item->tick());
        if (st && !st->genClef()) {
            return;
        }
    }
    painter->setPen(item->curColor(opt));
    item->drawSymbol(ldata->symId, painter, orva::PointF());
}

void TDraw::draw(const KeySig* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawKeySig(item, painter, opt, false);
}

void sharedraw::drawKeySig(const KeySig* item, Painter* painter, const PaintOptions& opt, bool single)
{
    const KeySig::LayoutData* ldata = item->ldata();
    const orva::Color color = item->curColor(opt);
    painter->setPen(color);

    // On its own a key signature stands on a five-line staff whatever its own staff is.
    const double sp = item->spatium();
    double d = 0.5 * sp;
    // last is the first ledger position below the bottom line, twice the line count: 10 for five
    // lines.
    int last = 10;
    if (const Staff* staff = single ? nullptr : item->staff()) {
        if (const StaffType* st = staff->staffTypeForElement(item)) {
            d = sp * (st->lineDistance().val() * 0.5);
            last = 2 * st->lines();
        }
    }

    const MStyle& style = item->style();
    const double lw = style.valueMM(Sid::ledgerLineWidth) * item->mag();
    const PropertyValue extValue = style.value(Sid::ledgerLineLength);
    // An invalid style value gives ledger lines no extension past the symbol.
    const double ext = sp * (extValue.isValid() ? extValue.toReal() : 0.0);

    for (const KeySig::KeySym& ks : ldata->keySymbols) {
        // ks.x counts in spaces and ks.line in half-line steps of d.
        const orva::PointF p(ks.x * sp, ks.line * d);
        item->drawSymbol(ks.sym, painter, p);
        // The ledger strokes use the ledger width, set after each symbol is drawn.
        painter->setPen(tdraw_signatures_detail::linePen(color, lw));
        const double xa = p.x() - ext;
        const double xb = ext + (p.x() + item->symWidth(ks.sym));
        if (ks.line <= -2) {
            for (int i = -2; i >= ks.line; i -= 2) {
                painter->drawLine(orva::LineF(xa, i * d, xb, i * d));
            }
        }
        if (ks.line >= last) {
            for (int i = last; i <= ks.line; i += 2) {
                painter->drawLine(orva::LineF(xa, i * d, xb, i * d));
            }
        }
    }

    // An open or custom key without accidentals, on its own, shows as a grey cross.
    const KeySigEvent& ev = item->keySigEvent();
    // The cross appears only for a lone item with no parent and no accidentals, in an atonal or
    // custom key.
    if (single && !item->explicitParent() && ldata->keySymbols.empty() && (ev.isAtonal() || ev.custom())) {
        const IEngravingConfiguration* conf = item->configuration();
        painter->setPen(conf ? conf->scoreGreyColor() : orva::Color::BLACK);
        const double w = item->symWidth(SymId::timeSigX);
        // The cross is centred horizontally on the origin, at the middle line's height.
        item->drawSymbol(SymId::timeSigX, painter, orva::PointF(-w / 2, kLoneStaffMiddleLineY * sp));
    }
}

void TDraw::draw(const TimeSig* item, Painter* painter, const PaintOptions& opt)
{
    sharedraw::drawTimeSig(item, painter, opt, false);
}

void sharedraw::drawTimeSig(const TimeSig* item, Painter* painter, const PaintOptions& opt, bool single)
{
    // This staff-type check applies even when the signature is drawn on its own.
    if (const Staff* staff = item->staff()) {
        const StaffType* st = staff->staffType(item->tick());
        if (st && !st->genTimesig()) {
            return;
        }
    }
    // Whether another staff shows it is a question of a page.
    if (!single && !item->showOnThisStaff()) {
        return;
    }
    const TimeSig::LayoutData* ldata = item->ldata();
    painter->setPen(item->curColor(opt));

    const orva::SizeF scale(item->scale().width(), item->scale().height());
    // The numerator symbols go at pz and the denominator symbols at pn, both with the item's
    // two-axis scale.
    item->drawSymbols(ldata->ns, painter, ldata->pz, scale);
    item->drawSymbols(ldata->ds, painter, ldata->pn, scale);

    if (item->largeParentheses()) {
        // The large parentheses take the horizontal scale only.
        item->drawSymbol(SymId::timeSigParensLeft, painter, ldata->pointLargeLeftParen, item->scale().width());
        item->drawSymbol(SymId::timeSigParensRight, painter, ldata->pointLargeRightParen, item->scale().width());
    }
}
