// Layout of arpeggios and chord brackets: their extent from the chord's notes, the run
// of wiggle glyphs, and for a chord bracket its place beside the chord.

#include <algorithm>
#include <cmath>

#include "tlayout_chords.h"
#include "chordmarkgeometry.h"
#include "layoutcontext.h"

#include "global/log.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordbracket.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/iengravingfont.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "arpeggiolayout.h"
#include "horizontalspacing.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::PointF;
using orva::RectF;

namespace tlayout_arpeggio_detail {
// A chord bracket reaches this far above the chord's top and below its bottom, and is never
// shorter than this (staff spaces).
constexpr double kChordBracketTopOverhang = 0.25;
constexpr double kChordBracketBottomOverhang = 0.5;
constexpr double kChordBracketMinHeight = 2.0;

// Uses the staff's magnification at the arpeggio's tick when there is a staff, and otherwise the
// item's own mag. magS also scales by the score spatium relative to the default, so font metrics
// come out at score size: mag 1 at twice the default spatium gives magS 2.
void setMag(const Arpeggio* item, Arpeggio::LayoutData* ldata)
{
    const Staff* staff = item->staff();
    const double mag = staff ? staff->staffMag(item->tick()) : item->mag();
    ldata->setMag(mag);
    ldata->magS = mag * (item->style().spatium() / MStyle::defaultSpatium());
}

// Rebuilds the segment's shape on each staff the item spans, so that the segment sees the item's
// new extent.
void recreateShapes(const Arpeggio* item)
{
    const EngravingObject* p = item->explicitParent();
    const Chord* chord = (p && p->isChord()) ? static_cast<const Chord*>(p) : nullptr;
    Segment* seg = chord ? chord->segment() : nullptr;
    if (!seg || item->staffIdx() == orva::nidx) {
        return;
    }
    const staff_idx_t first = item->staffIdx();
    // The last staff comes from the last track covered, and a span below 1 counts as 1. If kVoices
    // is 4, track 4 with span 5 gives (4 + 5 - 1) / 4 = 2, so staves 1 and 2 are rebuilt.
    const staff_idx_t last = (item->track() + std::max(item->span(), 1) - 1) / kVoices;
    const size_t n = item->score() ? item->score()->nstaves() : 0;
    // The loop stops at the score's staff count. With no score, n is 0 and nothing is rebuilt.
    for (staff_idx_t s = first; s <= last && s < n; ++s) {
        seg->createShape(s);
    }
}
}

void TLayout::layoutArpeggio(const Arpeggio* item, Arpeggio::LayoutData* ldata, const LayoutConfiguration& conf)
{
    const Staff* staff = item->staff();
    bool hidden = false;
    // When the style option is set, an arpeggio on a pitched staff is hidden if a linked staff in
    // the same score shows tablature at this tick. Layout still continues after this, so the
    // extent stays current.
    if (staff && item->style().value(Sid::arpeggioHiddenInStdIfTab).value<bool>() && staff->isPitchedStaff(item->tick())) {
        for (const Staff* linked : staff->staffList()) {
            if (linked->score() == staff->score() && linked->isTabStaff(item->tick()) && linked->show()) {
                hidden = true;
                break;
            }
        }
    }
    ldata->setIsSkipDraw(hidden);
    // Without a parent only skip-draw is set, and nothing is measured.
    ON_ASSERT_FAILED(item->explicitParent()) {
        return;
    }
    ldata->arpeggioHeight = ArpeggioLayout::computeHeight(item);
    ldata->top = ArpeggioLayout::calcTop(item, conf);
    // bottom is derived from arpeggioHeight, so computeHeight must run before it.
    ldata->bottom = ArpeggioLayout::calcBottom(item, ldata->arpeggioHeight, conf);
    tlayout_arpeggio_detail::setMag(item, ldata);
    const double sp = item->spatium();
    IEngravingFontPtr font = conf.engravingFont();

    switch (item->arpeggioType()) {
    case ArpeggioType::NORMAL:
    case ArpeggioType::UP:
    case ArpeggioType::DOWN: {
        const SymId end = item->arpeggioType() == ArpeggioType::NORMAL ? SymId::wiggleArpeggiatoUp
                          : SymId::wiggleArpeggiatoUpArrow;
        ldata->symbols.clear();
        int n = 0;
        if (font) {
            const double wiggle = font->advance(SymId::wiggleArpeggiatoUp, ldata->magS);
            // A glyph that does not advance repeats nothing.
            if (wiggle > 0.0) {
                // n counts the plain wiggles that fill the span left after the end glyph. A span
                // of 6.0 with an end advance of 1.0 and a wiggle advance of 0.5 gives rint(10) =
                // 10. A span shorter than the end glyph gives a negative count, which is clamped
                // to 0, and the upper bound of 1000 caps the vector on huge spans.
                n = static_cast<int>(std::rint((ldata->bottom - ldata->top - font->advance(end, ldata->magS)) / wiggle));
                n = std::clamp(n, 0, 1000);
            }
        }
        ldata->symbols.assign(static_cast<size_t>(n), SymId::wiggleArpeggiatoUp);
        // The end glyph is always appended, so even with no font the run holds one symbol.
        ldata->symbols.push_back(end);
        ldata->symsBBox = font ? font->bbox(ldata->symbols, ldata->magS) : RectF();
        const RectF& b = ldata->symsBBox;
        const double y = item->arpeggioType() == ArpeggioType::DOWN ? ldata->top + b.x() : ldata->top - b.x();
        // The box swaps the run's extents: the run's height becomes the box width and its length
        // becomes the box height. The y offset adds the run's left edge for DOWN and subtracts it
        // otherwise, and a non-finite result becomes 0.
        ldata->setBbox(RectF(0.0, rendering::finiteOrZero(y), b.height(), b.width()));
        break;
    }
    case ArpeggioType::BRACKET:
        // The width is the hook-length style value in spatium units.
        ldata->setBbox(RectF(0.0, ldata->top, item->style().value(Sid::arpeggioHookLen).toReal() * sp, ldata->bottom));
        break;
    case ArpeggioType::UP_STRAIGHT:
    case ArpeggioType::DOWN_STRAIGHT: {
        const SymId head = item->arpeggioType() == ArpeggioType::UP_STRAIGHT ? SymId::arrowheadBlackUp
                           : SymId::arrowheadBlackDown;
        const double w = font ? font->width(head, ldata->magS) : 0.0;
        // The box is centred horizontally on kStraightArpeggioAxis, starting half the arrowhead
        // width to its left.
        ldata->setBbox(RectF(kStraightArpeggioAxis * sp - w / 2.0, ldata->top, w, ldata->bottom));
        break;
    }
    }
    // Runs last, so the segment shapes use the final bbox.
    tlayout_arpeggio_detail::recreateShapes(item);
}

// Takes the arpeggio's extent, widens it by the overhangs, then places the bracket beside the
// chord's own shape on the side given by rightSide.
void TLayout::layoutChordBracket(const ChordBracket* item, ChordBracket::LayoutData* ldata, const LayoutConfiguration& conf)
{
    const double sp = item->spatium();
    ldata->arpeggioHeight = ArpeggioLayout::computeHeight(item);
    ldata->top = ArpeggioLayout::calcTop(item, conf) - tlayout_arpeggio_detail::kChordBracketTopOverhang * sp;
    ldata->bottom
        = ArpeggioLayout::calcBottom(item, ldata->arpeggioHeight, conf) + tlayout_arpeggio_detail::kChordBracketBottomOverhang * sp;
    // Pads a short bracket up to the minimum height, measured against |bottom|. At sp 1 with
    // bottom 1.5, e = 0.5 and bottom becomes 2.0. AUTO then raises top by 0.25 and DOWN raises it
    // by 0.5, while any other hook position leaves all the growth at the bottom.
    const double e = tlayout_arpeggio_detail::kChordBracketMinHeight * sp - std::abs(ldata->bottom);
    if (e > 0.0) {
        ldata->bottom += e;
        switch (item->hookPos()) {
        case DirectionV::AUTO: ldata->top -= e / 2.0;
            break;
        case DirectionV::DOWN: ldata->top -= e;
            break;
        default: break;
        }
    }
    tlayout_arpeggio_detail::setMag(item, ldata);
    // The shape is set before placement because the spacing below measures it.
    const RectF box(0.0, ldata->top, item->hookLength().val() * sp, ldata->bottom);
    ldata->setShape(Shape(box, item));

    const EngravingObject* p = item->explicitParent();
    const Chord* chord = (p && p->isChord()) ? static_cast<const Chord*>(p) : nullptr;
    if (!chord) {
        return;
    }
    const Note* up = chord->upNote();
    // The vertical anchor is the top of the up note's bbox, including the note's position and user
    // offset; without an up note it is 0.
    const double y = up ? up->ldata()->pos().y() + up->offset().y() + up->ldata()->bbox().top() : 0.0;
    Shape chordShape = chord->ldata()->shape();
    // Arpeggios and brackets are removed from the chord's shape so the bracket is not spaced
    // against itself.
    chordShape.removeTypes({ ElementType::ARPEGGIO, ElementType::CHORD_BRACKET });
    const Shape mine = ldata->shape().translated(PointF(0.0, y));
    double x = 0.0;
    if (item->rightSide()) {
        // On the right side, x is the distance needed to clear the chord; on the left it is that
        // distance negated. Negative or non-finite distances become 0, so the bracket is never
        // pulled inward past the chord origin.
        x = std::max(0.0, rendering::finiteOrZero(HorizontalSpacing::minHorizontalDistance(chordShape, mine, sp, 1.0)));
    } else {
        x = -std::max(0.0, rendering::finiteOrZero(HorizontalSpacing::minHorizontalDistance(mine, chordShape, sp, 1.0)));
    }
    ldata->setPos(x, rendering::finiteOrZero(y));
    tlayout_arpeggio_detail::recreateShapes(item);
}
