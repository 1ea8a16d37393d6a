// The single-item layout of clefs, key and time signatures, bar lines, brackets, breath marks,
// spacers, staff type changes, measure repeats and layout breaks: each stands on a five-line
// staff of its own whose top line is at the origin. After it, the item's layout data holds its
// symbols, their places and its bounding box; a bracket also its provisional height and shape.

#include "singlelayout.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/key.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measurerepeat.h"
#include "engraving/dom/score.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stafftypechange.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/utils.h"
#include "engraving/iengravingconfiguration.h"
#include "engraving/rendering/score/bracketgeometry.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/signaturegeometry.h"
#include "engraving/rendering/score/staffmarkgeometry.h"
#include "engraving/rendering/score/tlayout_measure.h"
#include "engraving/style/style.h"
#include "engraving/types/symnames.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

namespace singlelayout_signatures_detail {
// Point size of the layout break icons at scale 1.
constexpr double kLayoutBreakIconPointSize = 12.0;
// A normal bracket drawn alone reaches this far past its ends with its tips: the reach of the
// Corvel font's tips whatever the font, further than a bracket in a score reaches with others.
constexpr double kLoneBracketTipReach = 0.5;

// The treble-clef lines of key signature accidentals: sharps 0..6, flats 7..13.
const signed char* trebleLines()
{
    return ClefInfo::lines(ClefType::G);
}

// Standard key accidental x positions (in spaces), placed after one another.
double nextKeySymX(const KeySig* item, const std::vector<KeySig::KeySym>& syms, double sp, double gap)
{
    // The first accidental always starts at x 0, whatever the gap.
    if (syms.empty()) {
        return 0.0;
    }
    const KeySig::KeySym& prev = syms.back();
    // x is kept in spaces, so the previous symbol's width is divided by sp before the gap is
    // added. For example, a previous x of 0, a width of 10 at sp 10 and a gap of 0.3 put the next
    // accidental at 1.3.
    return prev.x + item->symWidth(prev.sym) / sp + gap;
}

void addKeySym(std::vector<KeySig::KeySym>& syms, SymId sym, int line, double x, double sp)
{
    KeySig::KeySym ks;
    ks.sym = sym;
    ks.line = line;
    ks.x = x;
    ks.spos = PointF(x, line * 0.5);
    ks.pos = PointF(x * sp, line * 0.5 * sp);
    syms.push_back(ks);
}
}

// ---------------------------------------------------------------------------------------------
// Signatures, clefs, bar lines, brackets

void SingleLayout::layout(KeySig* item, const Context& ctx)
{
    KeySig::LayoutData* ldata = item->mutldata();
    ldata->clearBbox();
    std::vector<KeySig::KeySym>& syms = ldata->keySymbols;
    syms.clear();

    // A zero or negative spatium falls back to 1, so the later divisions by sp stay finite.
    const double sp = item->spatium() > 0.0 ? item->spatium() : 1.0;
    const KeySigEvent& ev = item->keySigEvent();
    // A positive key counts sharps and a negative one flats; n is how many accidentals the
    // standard signature has.
    const int key = static_cast<int>(ev.key());
    const int n = std::abs(key);
    const SymId basic = key > 0 ? SymId::accidentalSharp : SymId::accidentalFlat;
    const signed char* lines = singlelayout_signatures_detail::trebleLines();
    const double gap = ctx.style().value(Sid::keysigAccidentalDistance).toReal();

    // A custom key first draws the standard accidentals that no custom definition replaces, then
    // one or two symbols for each definition, each placed after the one before.
    if (ev.custom() && !ev.isAtonal()) {
        // n must be at most 7 here, because a larger n would index past the seven sharp or seven
        // flat entries of the line table.
        if (key != 0 && n <= 7) {
            for (int i = 1; i <= n; ++i) {
                bool found = false;
                for (const CustDef& cd : ev.customKeyDefs()) {
                    const int d = ev.degInKey(cd.degree);
                    // target is the degree of the i-th standard accidental. Flats count down from
                    // 8, so for i = 1 a flat key gives 0 and a sharp key gives 1.
                    const int target = (key < 0 ? 8 - i : i) % 7;
                    // The double modulo keeps the degree in 0..6 even when d is negative. For
                    // example, d = -2 gives -2 % 7 = -2, then +7 and % 7 give 5.
                    if ((((2 * d + 2) % 7) + 7) % 7 == target) {
                        found = true;
                        break;
                    }
                }
                // No definition claims this accidental, so it stays at its standard treble line;
                // flats read entries 7..13 of the table.
                if (!found) {
                    const int line = lines[key < 0 ? 7 + i - 1 : i - 1];
                    singlelayout_signatures_detail::addKeySym(syms, basic, line, singlelayout_signatures_detail::nextKeySymX(item, syms, sp, gap), sp);
                }
            }
        }
        for (const CustDef& cd : ev.customKeyDefs()) {
            SymId sym = ev.symInKey(cd.sym, cd.degree);
            const int d = ev.degInKey(cd.degree);
            // A definition counts as a flat only when its symbol's name contains "Flat". That
            // choice decides which half of the line table it reads.
            const bool flat = String::fromAscii(SymNames::nameForSymId(cd.sym).ascii()).contains(String(u"Flat"));
            // A degree below the tonic must not index outside the line table.
            const int k = (((2 * d + 1) % 7) + 7) % 7;
            // Flats read the table backwards from 13, so k = 0 reads entry 13. Each octave of
            // octAlt moves the symbol 7 half-space lines.
            const int line = lines[flat ? 13 - k : k] + 7 * cd.octAlt;
            // xAlt is an offset. The first symbol sits at xAlt itself, and later ones sit at xAlt
            // past the end of the previous symbol.
            double x = cd.xAlt;
            if (!syms.empty()) {
                x += singlelayout_signatures_detail::nextKeySymX(item, syms, sp, gap);
            }
            // When symInKey yields noSym, the degree is drawn as two symbols. The first is the
            // key's basic accidental, or a double sharp for a triple sharp. The second follows
            // after a fixed advance that depends on whether the key is flat or sharp.
            if (sym == SymId::noSym) {
                const SymId first = cd.sym == SymId::accidentalTripleSharp ? SymId::accidentalDoubleSharp : basic;
                singlelayout_signatures_detail::addKeySym(syms, first, line, x, sp);
                sym = cd.sym == SymId::accidentalTripleSharp ? SymId::accidentalDoubleSharp : cd.sym;
                x += key < 0 ? score::kCustomKeyAfterFlatAdvance : score::kCustomKeyAfterSharpAdvance;
            }
            // A natural that symInKey produced for a non-natural definition is not drawn; only a
            // natural the user defined is drawn.
            if (!(sym == SymId::accidentalNatural && cd.sym != SymId::accidentalNatural)) {
                singlelayout_signatures_detail::addKeySym(syms, sym, line, x, sp);
            }
        }
    } else if (n > 7) {
        // An out-of-range key is only logged, so syms stays empty and the box below stays empty.
        LOGD() << "illegal key: " << key;
    } else if (key != 0) {
        for (int i = 1; i <= n; ++i) {
            const int line = lines[key < 0 ? 7 + i - 1 : i - 1];
            if (syms.empty()) {
                singlelayout_signatures_detail::addKeySym(syms, basic, line, 0.0, sp);
                continue;
            }
            const KeySig::KeySym& prev = syms.back();
            double x = prev.x + item->symWidth(basic) / sp + gap;
            // A smaller line number lies higher on the staff, because y grows downward as line ×
            // 0.5 × sp.
            const bool higher = line < prev.line;
            // A new accidental placed higher is compared through its lower-left cut-out with the
            // previous one's upper-right cut-out. One placed lower is compared through its
            // upper-left cut-out with the previous one's lower-right cut-out.
            const PointF a = item->symSmuflAnchor(basic, higher ? SmuflAnchorId::cutOutSW : SmuflAnchorId::cutOutNW);
            const PointF b = item->symSmuflAnchor(prev.sym, higher ? SmuflAnchorId::cutOutNE : SmuflAnchorId::cutOutSE);
            const double yNew = line * sp * 0.5 + a.y();
            const double yPrev = prev.line * sp * 0.5 + b.y();
            // When those cut-out corners overlap vertically, the new accidental moves left by its
            // anchor's x, so the two symbols nest into each other.
            if ((higher && yNew < yPrev) || (!higher && yNew > yPrev)) {
                x -= a.x() / sp;
            }
            singlelayout_signatures_detail::addKeySym(syms, basic, line, x, sp);
        }
    }

    // The box is the union of each symbol's bbox at its raster position; no symbols gives an empty
    // box.
    RectF box;
    for (const KeySig::KeySym& ks : syms) {
        box |= item->symBbox(ks.sym).translated(ks.x * sp, ks.line * sp * 0.5);
    }
    ldata->setBbox(box);
}

void SingleLayout::layout(TimeSig* item, const Context& ctx)
{
    TimeSig::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    ldata->clearBbox();

    const double sp = item->spatium();
    const SizeF scale(item->scale().width() * item->magS(), item->scale().height() * item->magS());
    const double yMid = score::kLoneStaffMiddleLineY * sp;
    const IEngravingFontPtr font = ctx.engravingFont();
    // Without an engraving font every box is empty, so offsets, paren places and the bbox all
    // collapse to zero sizes.
    auto boxOf = [&](const SymIdList& syms) { return font ? font->bbox(syms, scale) : RectF(); };

    const TimeSigType type = item->timeSigType();
    if (type == TimeSigType::FOUR_FOUR || type == TimeSigType::ALLA_BREVE || type == TimeSigType::CUT_BACH
        || type == TimeSigType::CUT_TRIPLE) {
        static const SymId symbolic[] = { SymId::timeSigCommon, SymId::timeSigCutCommon, SymId::timeSigCut2,
                                          SymId::timeSigCut3 };
        // The lookup assumes these four types have the values 1 to 4 in the array's order; any
        // other value would index outside it.
        ldata->ns = { symbolic[static_cast<int>(type) - 1] };
        ldata->ds.clear();
        ldata->pz = PointF(0.0, yMid);
        ldata->setBbox(boxOf(ldata->ns).translated(ldata->pz));
        return;
    }

    // An explicit numerator string is used together with the denominator string as stored.
    // Otherwise the numbers come from the fraction, though a stored denominator string still wins.
    if (!item->numeratorString().empty()) {
        ldata->ns = timeSigSymIdsFromString(item->numeratorString(), TimeSigStyle::NORMAL);
        ldata->ds = timeSigSymIdsFromString(item->denominatorString(), TimeSigStyle::NORMAL);
    } else {
        ldata->ns = timeSigSymIdsFromString(String::number(static_cast<int>(item->sig().numerator())), TimeSigStyle::NORMAL);
        ldata->ds = timeSigSymIdsFromString(item->denominatorString().empty()
                                            ? String::number(static_cast<int>(item->sig().denominator())) : item->denominatorString(), TimeSigStyle::NORMAL);
    }
    const RectF num = boxOf(ldata->ns);
    const RectF den = boxOf(ldata->ds);
    // The numerator is raised by half its height only when the denominator is at least the given
    // minimum width; otherwise it stays on the middle line.
    const double yn = den.width() >= score::kTimeSigEmptyDenominatorWidth ? yMid - num.height() * 0.5 : yMid;
    const double yd = yMid + den.height() * 0.5;
    double xn = 0.0;
    double xd = 0.0;
    // The narrower part is centred over the wider one. For example, a numerator 20 wide and a
    // denominator 10 wide give xd = 5.
    if (num.width() >= den.width()) {
        xd = (num.width() - den.width()) * 0.5;
    } else {
        xn = (den.width() - num.width()) * 0.5;
    }
    ldata->pz = PointF(xn, yn);
    ldata->pn = PointF(xd, yd);
    // Both parentheses share one truncated y; the right one sits one space past the wider part.
    const double p = std::trunc(sp + yMid * 0.5);
    ldata->pointLargeLeftParen = PointF(-sp, p);
    ldata->pointLargeRightParen = PointF(sp + std::trunc(std::max(num.width(), den.width())), p);

    RectF box = num.translated(ldata->pz) | den.translated(ldata->pn);
    if (item->largeParentheses()) {
        const double h = num.height() + den.height();
        // Each parenthesis box hangs from its point raised by the denominator's height, and is as
        // tall as both parts together.
        box |= RectF(ldata->pointLargeLeftParen.x(), ldata->pointLargeLeftParen.y() - den.height(), sp * score::kTimeSigParenWidth, h);
        box |= RectF(ldata->pointLargeRightParen.x(), ldata->pointLargeRightParen.y() - den.height(), sp * score::kTimeSigParenWidth, h);
    }
    ldata->setBbox(box);
}

void SingleLayout::layout(Clef* item, const Context& ctx)
{
    Clef::LayoutData* ldata = item->mutldata();
    // This uses the style's spatium, not the item's own one as the other layouts do.
    const double s = ctx.style().spatium();
    const ClefType type = item->clefType();
    double f = 0.0;
    if (!ClefInfo::isValidType(type)) {
        ldata->symId = SymId::noSym;
    } else {
        ldata->symId = ClefInfo::symId(type);
        f = 5 - ClefInfo::line(type);
    }
    // Every type in this enum range, invalid or not, is set on the middle line, which overrides
    // the value computed above.
    if (type >= ClefType::PERC && type <= ClefType::TAB4_SERIF) {
        f = score::kLoneStaffMiddleLineY;
    } else if (type == ClefType::C_19C) {
        f = score::kClefC19LineOffset;
    }
    ldata->setPos(0.0, s * f);
    ldata->setBbox(item->symBbox(ldata->symId));
}

void SingleLayout::layout(BarLine* item, const Context& ctx)
{
    BarLine::LayoutData* ldata = item->mutldata();
    ldata->setPos(PointF());
    ldata->setMag(1.0);
    const double sp = item->spatium();
    ldata->y1 = sp * 0.5 * item->spanFrom();
    // A nonzero y2 already set is kept; only a zero y2 is recomputed.
    if (RealIsNull(ldata->y2)) {
        // The 8 half-spaces reach the bottom line of the lone staff, so spanTo 0 gives y2 = 4
        // spaces.
        ldata->y2 = sp * 0.5 * (item->spanTo() + 8);
    }

    const MStyle& style = ctx.style();
    const double bw = style.valueMM(Sid::barWidth);
    const double dbw = style.valueMM(Sid::doubleBarWidth);
    const double dbd = style.valueMM(Sid::doubleBarDistance);
    const double ebw = style.valueMM(Sid::endBarWidth);
    const double ebd = style.valueMM(Sid::endBarDistance);
    const double rds = style.valueMM(Sid::repeatBarlineDotSeparation);
    const double dot = item->symWidth(SymId::repeatDot);
    // A type that no case lists keeps width 0.
    double w = 0.0;
    switch (item->barLineType()) {
    case BarLineType::NORMAL:
    case BarLineType::DASHED:
    case BarLineType::DOTTED:
        w = bw;
        break;
    case BarLineType::DOUBLE:
        w = 2.0 * dbw + dbd;
        break;
    case BarLineType::START_REPEAT:
    case BarLineType::END_REPEAT:
        // A single repeat adds up one dot, both line widths, the thick-to-thin distance and the
        // dot separation.
        w = dot + ebw + bw + ebd + rds;
        break;
    case BarLineType::END:
    case BarLineType::REVERSE_END:
        w = ebw + bw + ebd;
        break;
    case BarLineType::END_START_REPEAT:
        w = 2.0 * dot + ebw + 2.0 * bw + 2.0 * ebd + 2.0 * rds;
        break;
    case BarLineType::HEAVY:
        w = ebw;
        break;
    case BarLineType::DOUBLE_HEAVY:
        w = 2.0 * ebw + ebd;
        break;
    }
    // mag was set to 1 above, so the width is the unscaled style sum.
    ldata->setBbox(RectF(0.0, ldata->y1, w * ldata->mag(), ldata->y2 - ldata->y1));
}

void SingleLayout::layout(Bracket* item, const Context& ctx)
{
    Bracket::LayoutData* ldata = item->mutldata();
    const MStyle& style = ctx.style();
    const double sp = item->spatium();
    // The height is fixed from the sizing constant rather than from any staves.
    ldata->bracketHeight = score::kBracketSizingHalfHeight * sp * 2.0;
    ldata->braceSymbol = item->braceSymbol();
    const double h = ldata->bracketHeight;
    Shape shape;

    switch (item->bracketType()) {
    case BracketType::NORMAL: {
        const double w = style.valueMM(Sid::bracketWidth);
        const RectF top = item->symBbox(SymId::bracketTop);
        // The bar is centred on x 0 and runs past both ends by the tip reach. The top and bottom
        // tip symbols sit at those ends.
        shape.add(RectF(-w * 0.5, -sp * singlelayout_signatures_detail::kLoneBracketTipReach, w, h + 2.0 * singlelayout_signatures_detail::kLoneBracketTipReach * sp), item);
        shape.add(top.translated(-w * 0.5, -sp * singlelayout_signatures_detail::kLoneBracketTipReach), item);
        shape.add(item->symBbox(SymId::bracketBottom).translated(-w * 0.5, sp * singlelayout_signatures_detail::kLoneBracketTipReach + h), item);
        // The bbox reaches one top-symbol height beyond each end. It runs from -w/2 to the right
        // edge of the top symbol.
        ldata->setBbox(RectF(-w * 0.5, -top.height() - sp * singlelayout_signatures_detail::kLoneBracketTipReach, w * 0.5 + top.width(),
                             h + 2.0 * top.height() + 2.0 * singlelayout_signatures_detail::kLoneBracketTipReach * sp));
        ldata->bracketWidth = style.valueMM(Sid::bracketWidth) + style.valueMM(Sid::bracketDistance);
        break;
    }
    case BracketType::BRACE: {
        // Only a brace falls back to the standard brace symbol when none is chosen.
        if (ldata->braceSymbol == SymId::noSym) {
            ldata->braceSymbol = SymId::brace;
        }
        // magx scales the brace width, and the brace's box starts at x 0 instead of being centred.
        const double w = item->symWidth(ldata->braceSymbol) * item->magx();
        ldata->setBbox(RectF(0.0, 0.0, w, h));
        shape.add(ldata->bbox(), item);
        ldata->bracketWidth = w + style.valueMM(Sid::akkoladeBarDistance);
        break;
    }
    case BracketType::SQUARE: {
        const double lw = style.valueMM(Sid::staffLineWidth);
        // The box starts half a line width above and left of the origin, so the stroke fits inside
        // it.
        ldata->setBbox(RectF(-lw * 0.5, -lw * 0.5, 2.0 * lw + sp * score::kSquareBracketArm, lw + h));
        shape.add(ldata->bbox(), item);
        ldata->bracketWidth = lw * 0.5 + sp * score::kSquareBracketArm;
        break;
    }
    case BracketType::LINE: {
        const double w = score::kLineBracketThickness * style.valueMM(Sid::bracketWidth);
        ldata->setBbox(RectF(-w * 0.5, -sp * score::kLineBracketOverhang, w * 0.5, h + sp * (2.0 * score::kLineBracketOverhang)));
        shape.add(ldata->bbox(), item);
        ldata->bracketWidth = w + style.valueMM(Sid::bracketDistance);
        break;
    }
    default:
        // Any other type leaves an empty shape and keeps the earlier bbox and bracketWidth.
        break;
    }
    ldata->bracketShape = shape;
}

void SingleLayout::layout(Breath* item, const Context&)
{
    // Only the bbox comes from the symbol; the position is left unchanged.
    item->mutldata()->setBbox(item->symBbox(item->symId()));
}

void SingleLayout::layout(Spacer* item, const Context& ctx)
{
    // Drawn as in a score, a spacer without a measure at most the height of a detached one.
    score::LayoutContext lctx(ctx.score());
    // A fresh score layout context for the item's score is built on each call.
    score::TLayout::layoutSpacer(item, lctx);
}

void SingleLayout::layout(StaffTypeChange* item, const Context& ctx)
{
    const double s = ctx.style().spatium();
    const double lw = item->lineWidth();
    // The square is widened by one line width and shifted by half of it, so the whole stroke lies
    // inside the box.
    item->mutldata()->setBbox(RectF(-lw * 0.5, -lw * 0.5, score::kStaffTypeChangeSize * s + lw,
                                        score::kStaffTypeChangeSize * s + lw));
    item->mutldata()->setPos(PointF());
}

void SingleLayout::layout(MeasureRepeat* item, const Context& ctx)
{
    MeasureRepeat::LayoutData* ldata = item->mutldata();
    // The number is cleared first, so other counts, or 1 with the style off, show no number.
    ldata->numberSym.clear();
    switch (item->numMeasures()) {
    case 4:
        ldata->symId = SymId::repeat4Bars;
        ldata->setNumberSym(4);
        break;
    case 2:
        ldata->symId = SymId::repeat2Bars;
        ldata->setNumberSym(2);
        break;
    case 1:
        ldata->symId = SymId::repeat1Bar;
        if (ctx.style().value(Sid::oneMeasureRepeatShow1).value<bool>()) {
            ldata->setNumberSym(1);
        }
        break;
    default:
        // Any count other than 1, 2 or 4 gets no symbol.
        ldata->symId = SymId::noSym;
        break;
    }
    ldata->setBbox(item->symBbox(ldata->symId));
}

void SingleLayout::layout(LayoutBreak* item, const Context&)
{
    const IEngravingConfiguration* conf = item->configuration();
    // Without a configuration the font has an empty family name.
    Font font(conf ? conf->iconsFontFamily() : String(), Font::Type::Unspecified);
    font.setPointSizeF(singlelayout_signatures_detail::kLayoutBreakIconPointSize * item->magS());
    Shape shape;
    // The shape is the font bounding box of one character, the icon code, scaled with magS.
    shape.add(FontMetrics::boundingRect(font, String(Char(item->iconCode()))), item);
    item->mutldata()->setShape(shape);
}
