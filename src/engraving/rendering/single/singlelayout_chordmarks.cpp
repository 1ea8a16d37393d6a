// The single-item layout of chord marks (accidentals, articulations and ornaments, arpeggios,
// chord brackets, fermatas, noteheads, tremolos, chords and stems, ambitus, chord lines, action
// icons) and of symbols, images and fret diagrams. After it, the item's layout data holds its
// symbols, lines and bounding box, placed at the origin; chords and stems are laid out by the
// score's own routines in a context of their own.

#include "singlelayout.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"

#include "draw/types/fontmetrics.h"
#include "draw/types/painterpath.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/actionicon.h"
#include "engraving/dom/ambitus.h"
#include "engraving/dom/arpeggio.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/chordline.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/fretdiagram.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/image.h"
#include "engraving/dom/notehead.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/chordmarkgeometry.h"
#include "engraving/rendering/score/diagramgeometry.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rendering/score/tlayout_notes.h"
#include "engraving/style/style.h"
#include "engraving/types/typesconv.h"

using namespace orva;
using namespace orva::draw;
using namespace tes::engraving;
using namespace tes::engraving::rendering::single;

namespace singlelayout_chordmarks_detail {
// An arpeggio drawn alone spans the staff: four spaces.
constexpr double kPaletteArpeggioHeight = 4.0;
// The nut of a fret diagram drawn alone is this thick.
constexpr double kFretNutLineWidth = 0.2;
// A chord bracket drawn alone is this tall; an ambitus drawn alone spans this much.
constexpr double kLoneChordBracketHeight = 2.0;
// The bottom head is placed this many spaces below the top head, which stays at y 0.
constexpr double kLoneAmbitusSpan = 2.0;
}

// ---------------------------------------------------------------------------------------------
// Chord marks

void SingleLayout::layout(Accidental* item, const Context&)
{
    Accidental::LayoutData* ldata = item->mutldata();
    // Already valid layout data is kept as it is, so repeated calls do not add more symbols.
    if (ldata->isValid()) {
        return;
    }
    Accidental::LayoutData::Sym s;
    s.sym = item->symId();
    ldata->syms.push_back(s);
    ldata->setBbox(item->symBbox(s.sym));
}

void SingleLayout::layout(Articulation* item, const Context& ctx)
{
    if (item->isTextArticulation()) {
        // The Text child is created once, with an empty element style, and kept. Its string, track
        // and parent are refreshed on every call.
        if (!item->text()) {
            static const ElementStyle emptyStyle;
            Text* text = Factory::createText(item, TextStyleType::ARTICULATION);
            text->initElementStyle(&emptyStyle);
            item->setText(text);
        }
        Text* text = item->text();
        text->setXmlText(TConv::text(item->textType()));
        text->setTrack(item->track());
        text->setParent(item);
        layoutTextItem(text, ctx);
        item->mutldata()->setBbox(text->ldata()->bbox());
        return;
    }
    const RectF b = item->symBbox(item->symId());
    // Shifted left by half its width so the symbol is centred on x 0. For example, a box at x 0
    // that is 8 wide becomes −4..4.
    item->mutldata()->setBbox(RectF(b.x() - b.width() * 0.5, b.y(), b.width(), b.height()));
}

void SingleLayout::layout(Ornament* item, const Context& ctx)
{
    // An ornament is handled entirely by the articulation path, text case included.
    layout(static_cast<Articulation*>(item), ctx);
}

void SingleLayout::layout(Arpeggio* item, const Context& ctx)
{
    Arpeggio::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double top = 0.0;
    const double bottom = singlelayout_chordmarks_detail::kPaletteArpeggioHeight * sp;
    ldata->top = top;
    ldata->bottom = bottom;
    ldata->arpeggioHeight = bottom;
    const Staff* staff = item->staff();
    // The staff's magnification at the item's tick is used when the item has a staff, otherwise
    // the item's own. magS also scales by the style spatium over the default spatium.
    const double mag = staff ? staff->staffMag(item->tick()) : item->mag();
    ldata->setMag(mag);
    ldata->magS = mag * (ctx.style().spatium() / MStyle::defaultSpatium());
    const IEngravingFontPtr font = ctx.engravingFont();

    switch (item->arpeggioType()) {
    case ArpeggioType::NORMAL:
    case ArpeggioType::UP:
    case ArpeggioType::DOWN: {
        const SymId end = item->arpeggioType() == ArpeggioType::NORMAL ? SymId::wiggleArpeggiatoUp
                          : SymId::wiggleArpeggiatoUpArrow;
        ldata->symbols.clear();
        if (font) {
            const double w = font->width(SymId::wiggleArpeggiatoUp, ldata->magS);
            // The count of wiggles fills the height left after the end symbol, rounded. For
            // example, a height of 40, an end 8 wide and a wiggle 6 wide give lround(32/6) = 5
            // wiggles plus the end. A zero wiggle width gives none, and a negative count is
            // clamped to 0.
            const int n = w > 0.0 ? static_cast<int>(std::lround((bottom - top - font->width(end, ldata->magS)) / w)) : 0;
            ldata->symbols.assign(static_cast<size_t>(std::max(n, 0)), SymId::wiggleArpeggiatoUp);
        }
        ldata->symbols.push_back(end);
        // The box covers the whole symbol row. It is measured lying down, before the axes are
        // swapped below.
        const RectF box = font ? font->bbox(ldata->symbols, ldata->magS) : RectF();
        ldata->symsBBox = box;
        // The wiggle runs upwards: the box's axes swap.
        const double y = item->arpeggioType() == ArpeggioType::DOWN ? top + box.x() : top - box.x();
        ldata->setBbox(RectF(0.0, y, box.height(), box.width()));
        break;
    }
    case ArpeggioType::BRACKET:
        // A bracket is as wide as the style's hook length and runs the full height.
        ldata->setBbox(RectF(0.0, top, ctx.style().value(Sid::arpeggioHookLen).toReal() * sp, bottom));
        break;
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT: {
        const SymId head = item->arpeggioType() == ArpeggioType::UP_STRAIGHT ? SymId::arrowheadBlackUp
                           : SymId::arrowheadBlackDown;
        const RectF box = font ? font->bbox(head, ldata->magS) : RectF();
        ldata->symsBBox = box;
        // The arrowhead is centred on the shared straight-arpeggio axis, so a lone straight
        // arpeggio lines up with one drawn beside a chord.
        ldata->setBbox(RectF(sp * score::kStraightArpeggioAxis - box.width() * 0.5, top, box.width(), bottom));
        break;
    }
    }
}

void SingleLayout::layout(ChordBracket* item, const Context& ctx)
{
    // Writes Arpeggio layout data with a fixed mag of 1, ignoring the staff.
    Arpeggio::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    ldata->top = 0.0;
    ldata->bottom = singlelayout_chordmarks_detail::kLoneChordBracketHeight * sp;
    ldata->arpeggioHeight = singlelayout_chordmarks_detail::kLoneChordBracketHeight * sp;
    ldata->setMag(1.0);
    ldata->magS = 1.0;
    ldata->setBbox(RectF(0.0, 0.0, ctx.style().value(Sid::chordBracketHookLen).toReal() * sp, singlelayout_chordmarks_detail::kLoneChordBracketHeight * sp));
}

void SingleLayout::layout(Fermata* item, const Context&)
{
    // Like a symbol articulation, the box is centred on x 0. Here position and offset are reset as
    // well.
    item->mutldata()->setPos(PointF());
    item->setOffset(PointF());
    const RectF b = item->symBbox(item->symId());
    item->mutldata()->setBbox(RectF(b.x() - b.width() * 0.5, b.y(), b.width(), b.height()));
}

void SingleLayout::layout(NoteHead* item, const Context&)
{
    const IEngravingFontPtr& own = item->scoreFont();
    // The item's own score font is used when it has one; otherwise the box comes from symBbox.
    const RectF box = own ? own->bbox(item->sym(), item->magS()) : item->symBbox(item->sym());
    item->mutldata()->setBbox(box);
    item->setOffset(PointF());
    item->setPos(PointF());
}

void SingleLayout::layout(TremoloSingleChord* item, const Context&)
{
    // Null tremolos are skipped; otherwise the tremolo computes its own shape.
    if (item) {
        item->computeShape();
    }
}

void SingleLayout::layout(TremoloTwoChord* item, const Context&)
{
    if (item) {
        item->computeShape();
    }
}

void SingleLayout::layout(Chord* item, const Context& ctx)
{
    // All four score routines share one LayoutContext built from the score and run in this order.
    // This layout does not reset the chord to the origin.
    score::LayoutContext lctx(ctx.score());
    score::ChordLayout::computeUp(item, lctx);
    score::ChordLayout::layout(item, lctx);
    score::ChordLayout::layoutStem(item, lctx);
    score::ChordLayout::layoutLedgerLines({ item }, lctx);
}

void SingleLayout::layout(Stem* item, const Context& ctx)
{
    score::LayoutContext lctx(ctx.score());
    // Only the context's configuration is passed on to the score's stem layout.
    score::TLayout::layoutStem(item, item->mutldata(), lctx.conf());
}

void SingleLayout::layout(Ambitus* item, const Context& ctx)
{
    Ambitus::LayoutData* ldata = item->mutldata();
    const double sp = item->spatium();
    const double hw = item->headWidth();
    Accidental* topAcc = item->topAccidental();
    Accidental* bottomAcc = item->bottomAccidental();
    for (Accidental* acc : { topAcc, bottomAcc }) {
        if (acc) {
            layout(acc, ctx);
        }
    }
    // Each accidental is placed at −(gap + its width), so its right edge sits one gap left of its
    // head. For example, a gap of 2.5 and a width of 7 put it at x −9.5. A missing accidental
    // still gets the gap in the sum, but nothing is placed.
    const double d = ctx.style().value(Sid::accidentalNoteDistance).toReal() * sp;
    const double aT = d + (topAcc ? topAcc->ldata()->bbox().width() : 0.0);
    const double aB = d + (bottomAcc ? bottomAcc->ldata()->bbox().width() : 0.0);
    auto placeAcc = [](Accidental* acc, double x) {
        if (acc) {
            acc->mutldata()->setPosX(x);
        }
    };

    PointF topPos(0.0, 0.0);
    PointF bottomPos(0.0, singlelayout_chordmarks_detail::kLoneAmbitusSpan * sp);
    // AUTO keeps both heads at x 0. LEFT moves the bottom head one head width right, and RIGHT
    // moves the top one. The accidental of a moved head moves with it.
    switch (item->direction()) {
    case DirectionH::AUTO:
        placeAcc(topAcc, -aT);
        placeAcc(bottomAcc, -aB);
        break;
    case DirectionH::LEFT:
        bottomPos.setX(hw);
        placeAcc(topAcc, -aT);
        placeAcc(bottomAcc, hw - aB);
        break;
    case DirectionH::RIGHT:
        topPos.setX(hw);
        placeAcc(bottomAcc, -aB);
        placeAcc(topAcc, hw - aT);
        break;
    }
    ldata->topPos = topPos;
    ldata->bottomPos = bottomPos;

    const PointF t(topPos.x() + hw * 0.5, topPos.y());
    const PointF b(bottomPos.x() + hw * 0.5, bottomPos.y());
    // Heads at the same y get a line between their centres. Otherwise f is the gap as a fraction
    // of the vertical distance, and each end is pulled in by f. For example, a gap of 5 between
    // heads 20 apart gives f = 0.25, so the line runs from 25% to 75% of the way.
    if (rendering::isNearlyZero(b.y() - t.y())) {
        ldata->line = LineF(t, b);
    } else {
        const double f = score::kAmbitusHeadLineGap * sp / (b.y() - t.y());
        ldata->line = LineF(t + (b - t) * f, t + (b - t) * (1.0 - f));
    }

    // Each head counts as one space tall and one head width wide, centred on its y. The
    // accidentals are added at the positions set above.
    RectF box = RectF(topPos.x(), topPos.y() - sp * 0.5, hw, sp);
    box |= RectF(bottomPos.x(), bottomPos.y() - sp * 0.5, hw, sp);
    for (const Accidental* acc : { topAcc, bottomAcc }) {
        if (acc) {
            box |= acc->ldata()->bbox().translated(acc->ldata()->pos());
        }
    }
    ldata->setBbox(box);
}

void SingleLayout::layout(ChordLine* item, const Context& ctx)
{
    ChordLine::LayoutData* ldata = item->mutldata();
    ldata->setMag(1.0);
    const ChordLineType type = item->chordLineType();
    // A path is built only for an unmodified, typed, non-wavy line. A modified line keeps the path
    // it already has. For example, FALL goes to the right and below and ends at (aspect·sp, sp).
    if (!item->modified() && type != ChordLineType::NOTYPE && !item->isWavy()) {
        const double sp = item->spatium();
        const bool toLeft = type == ChordLineType::PLOP || type == ChordLineType::SCOOP;
        const bool below = type == ChordLineType::FALL || type == ChordLineType::SCOOP;
        const double x2 = toLeft ? -score::kChordLineAspect * sp : score::kChordLineAspect * sp;
        const double y2 = below ? sp : -sp;
        PainterPath path;
        path.moveTo(0.0, 0.0);
        if (item->isStraight()) {
            path.lineTo(x2, y2);
        } else if (!toLeft) {
            // The control points are ordered differently for the two directions, so a curve going
            // right and a curve going left bend differently.
            path.cubicTo(x2 * 0.5, 0.0, x2, y2 * 0.5, x2, y2);
        } else {
            path.cubicTo(0.0, y2 * 0.5, x2 * 0.5, y2, x2, y2);
        }
        ldata->path = path;
    }
    ldata->setPos(PointF());
    if (item->isWavy()) {
        const IEngravingFontPtr font = ctx.engravingFont();
        // A wavy line is boxed by its wave symbol; with no engraving font the box is empty.
        ldata->setBbox(font ? font->bbox(item->waveSym(), item->magS()) : RectF());
    } else {
        const RectF r = ldata->path.boundingRect();
        // Every component of the path's bounding rect is truncated toward zero before it is used
        // as the box.
        ldata->setBbox(RectF(std::trunc(r.x()), std::trunc(r.y()), std::trunc(r.width()), std::trunc(r.height())));
    }
}

void SingleLayout::layout(ActionIcon* item, const Context&)
{
    // The icon code is turned into a one-character string and measured in the icon font.
    item->mutldata()->setBbox(FontMetrics::boundingRect(item->iconFont(), String(Char(item->icon()))));
}

// ---------------------------------------------------------------------------------------------
// Symbols, images and diagrams

void SingleLayout::layout(Symbol* item, const Context&)
{
    const IEngravingFontPtr& own = item->scoreFont();
    // The item's own score font is used when it has one; otherwise the box comes from symBbox.
    const RectF box = own ? own->bbox(item->sym(), item->magS()) : item->symBbox(item->sym());
    item->mutldata()->setBbox(box);
    item->setOffset(PointF());
    item->setPos(PointF());
}

void SingleLayout::layout(FSymbol* item, const Context&)
{
    const FontMetrics fm(item->font());
    // The box comes from the font metrics of the symbol's string in its own font.
    item->mutldata()->setBbox(fm.boundingRect(item->toString()));
    item->setOffset(PointF());
    item->mutldata()->setPos(PointF());
}

void SingleLayout::layout(Image* item, const Context&)
{
    // The image is initialised before its size is read. The size is converted to pixels and the
    // box is set from the origin.
    item->init();
    item->mutldata()->setPos(PointF());
    const SizeF s = item->size2pixel(SizeF(item->imageWidth(), item->imageHeight()));
    item->mutldata()->setBbox(RectF(0.0, 0.0, s.width(), s.height()));
}

void SingleLayout::layout(FretDiagram* item, const Context& ctx)
{
    const MStyle& style = ctx.style();
    const double sp = item->spatium();
    // The string and fret spacings are read in millimetres through valueMM, while the line widths
    // below scale with the item's spatium.
    const double d = style.valueMM(Sid::fretStringSpacing);
    const double f = style.valueMM(Sid::fretFretSpacing);
    const double m = score::kFretMarkerShare * d;
    // The grid the drawing uses, at the diagram's natural size.
    FretDiagram::LayoutData* ldata = static_cast<FretDiagram::LayoutData*>(item->mutldata());
    ldata->stringLineWidth = score::kFretStringLineWidth * sp;
    // The nut is thicker only when the diagram starts at the first fret and the nut is shown.
    // Otherwise it is as thin as a string.
    ldata->nutLineWidth = (item->fretOffset() == 0 && item->showNut()) ? singlelayout_chordmarks_detail::kFretNutLineWidth * sp : score::kFretStringLineWidth * sp;
    ldata->stringDist = d;
    ldata->fretDist = f;
    ldata->markerSize = m;
    double x = -m * 0.5;
    // For example, 6 strings with d = 2 and m = 1 give a width of 11, starting at x = −0.5. The
    // marker size overhangs half a marker at each edge.
    double w = d * (item->strings() - 1) + m;
    if (item->fretOffset() > 0) {
        Font font = item->fretNumFont();
        font.setPointSizeF(font.pointSizeF() * item->userMag());
        // The label shows fretOffset + 1. Its width plus a gap widens the box, and the box also
        // starts further left when the number is on the left side: numPos 0 when vertical, or
        // nonzero when horizontal.
        const double fw = FontMetrics(font).width(String::number(item->fretOffset() + 1));
        const double a = fw + score::kFretNumberGapShare * d;
        w += a;
        const bool vertical = item->orientation() == Orientation::VERTICAL;
        if ((vertical && item->numPos() == 0) || (!vertical && item->numPos() != 0)) {
            x -= a;
        }
    }
    // The grid starts one fret spacing above, plus half a marker, and spans frets + 1 spacings
    // plus a marker.
    const double y = -m * 0.5 - f;
    const double h = (item->frets() + 1) * f + m;
    if (item->orientation() == Orientation::VERTICAL) {
        ldata->setBbox(RectF(x, y, w, h));
    } else {
        // A horizontal diagram swaps the axes of the same box.
        ldata->setBbox(RectF(y, x, h, w));
    }
}
