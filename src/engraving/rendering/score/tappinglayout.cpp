// Layout of tapping marks: the symbol or the "T" above or below the chord and, for the left
// hand, the half slurs into the chord. After it the mark and its half slurs have their shapes.

#include "tappinglayout.h"

#include "global/log.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tappinghalfslur.h"
#include "engraving/dom/tappingtext.h"
#include "engraving/style/style.h"
#include "engraving/types/symid.h"

#include "slurtielayout.h"
#include "textlayout.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RectF;

namespace tappinglayout_detail {
// In staff spaces: a tapping's half slur takes the first half of the slur as its box, widened by
// this margin; its shape keeps the pieces that start right of that box, less this overlap.
constexpr double kTappingHalfSlurMargin = 0.25;
// Lays out a tapping mark as a symbol, a "T" text or nothing, and for left-hand tapping also one
// or two half slurs that start and end on the mark's chord. layoutTapping chooses the right-hand
// or left-hand path from hand(). Each path sets ldata->symId and either makes the tapping's text
// on demand or drops it; the left-hand path first refreshes the half slurs. After the path
// returns, the shape comes from the symbol if there is one, otherwise from the text, and on
// tablature the minimum distance is set. Half slurs are made lazily and laid out as a full slur on
// the chord, then their box and shape are trimmed and added to the skyline.
constexpr double kTappingHalfSlurOverlap = 0.05;
// The circle around a circled "T" sits this share of the letter's height higher than the letter.
constexpr double kTappingCircleLift = 0.02;

// The tapping's "T": kept across layouts, made on first use.
TextBase* ensureText(Tapping* item)
{
    TextBase* text = item->tappingText();
    if (!text) {
        text = new TappingText(item);
        item->setTappingText(text);
    }
    // These are set on every call, so a text kept from an earlier layout follows the tapping's
    // current track and reads "T" with left-baseline alignment.
    text->setParent(item);
    text->setTrack(item->track());
    text->setXmlText(u"T");
    text->setAlign(Align { AlignH::LEFT, AlignV::BASELINE });
    return text;
}

// A half slur's segments hang in a system: they leave it before the slur goes.
void detachHalfSlur(TappingHalfSlur* slur)
{
    // A missing half slur needs no detaching.
    if (!slur) {
        return;
    }
    for (SpannerSegment* seg : slur->spannerSegments()) {
        // Only segments that are in a system are detached.
        if (seg && seg->system()) {
            seg->setSystem(nullptr);
        }
    }
}

void dropAbove(Tapping* item)
{
    detachHalfSlur(item->halfSlurAbove());
    item->setHalfSlurAbove(nullptr);
}

void dropBelow(Tapping* item)
{
    detachHalfSlur(item->halfSlurBelow());
    item->setHalfSlurBelow(nullptr);
}

// Both ends sit on the same chord and tick, so the slur layout sees a slur that starts and ends at
// the tapping's chord; above marks which of the two half slurs this is.
void prepareHalfSlur(Tapping* item, TappingHalfSlur* slur, Chord* chord, bool above)
{
    slur->setParent(item);
    slur->setIsHalfSlurAbove(above);
    slur->setTrack(item->track());
    slur->setTrack2(item->track());
    slur->setTick(chord->tick());
    slur->setTick2(chord->tick());
    slur->setStartElement(chord);
    slur->setEndElement(chord);
}
}

void TappingLayout::layoutTapping(Tapping* item, Tapping::LayoutData* ldata, LayoutContext& ctx)
{
    // A tapping with no valid hand is reported and keeps its previous layout data.
    ON_ASSERT_FAILED(item->hand() != TappingHand::INVALID) {
        return;
    }
    const Staff* staff = item->staff();
    const StaffType* st = staff ? staff->staffType(item->tick()) : nullptr;
    // Tablature is judged by the staff type at the tapping's tick; no staff or staff type counts
    // as a normal staff.
    const bool tab = st && st->group() == StaffGroup::TAB;
    const MStyle& style = item->style();
    if (item->hand() == TappingHand::RIGHT) {
        layoutRightHandTapping(item, ldata, style, tab, ctx);
    } else {
        layoutLeftHandTapping(item, ldata, style, tab, ctx);
    }

    // A symbol wins over a text; with neither, the shape is left as it was.
    if (ldata->symId != SymId::noSym) {
        ldata->setShape(Shape(item->symBbox(ldata->symId), item));
    } else if (TextBase* text = item->tappingText()) {
        // Shifts the text so its bounding box starts at x 0. A box with a left edge of -0.3 gets x
        // 0.3, so the shape runs from the tapping's origin.
        text->mutldata()->setPos(-text->ldata()->bbox().left(), 0.0);
        ldata->setShape(Shape(text->ldata()->bbox().translated(text->pos()), item));
    }

    if (tab && staff) {
        // The style factor is scaled by the staff's line distance: a line distance of 1.5 and a
        // factor of 0.5 give 0.75.
        const double minDist = staff->lineDistance(item->tick()) * style.value(Sid::articulationMinDistance).toReal();
        item->setProperty(Pid::MIN_DISTANCE, Spatium(minDist));
    }
}

void TappingLayout::layoutLeftHandTapping(Tapping* item, Tapping::LayoutData* ldata, const MStyle& style, bool tabStaff,
                                          LayoutContext& ctx)
{
    // Half slurs are refreshed before the symbol is chosen, also when only the symbol is shown, in
    // which case they are dropped.
    updateHalfSlurs(item, style, tabStaff, ctx);
    const LHTappingSymbol sym = style.value(tabStaff ? Sid::lhTappingSymbolTab : Sid::lhTappingSymbolNormalStave)
                                .value<LHTappingSymbol>();
    const LHTappingShowItems show = item->lhShowItems();
    // Every show setting except HALF_SLUR shows a symbol.
    const bool symbolShown = show != LHTappingShowItems::HALF_SLUR;

    // Circled T: a text with frame type 2 at full size, and no symbol.
    if (sym == LHTappingSymbol::CIRCLED_T && symbolShown) {
        ldata->symId = SymId::noSym;
        ldata->setMag(1.0);
        TextBase* text = tappinglayout_detail::ensureText(item);
        text->setFrameType(2);
        TextLayout::layoutBaseTextBase(text, text->mutldata());
        // The circle sits a little higher than the letter it rings.
        TextBase::LayoutData* tld = text->mutldata();
        // Example: a letter box 2.0 high moves the frame up by 0.04 while the letter stays in
        // place.
        tld->frame.translate(0.0, -tappinglayout_detail::kTappingCircleLift * tld->bbox().height());
        return;
    }
    // Every other case drops the text; the symbol stays noSym unless the style asks for the dot.
    item->setTappingText(nullptr);
    ldata->symId = SymId::noSym;
    // Half slurs only: no symbol and no text.
    if (!symbolShown) {
        return;
    }
    if (sym == LHTappingSymbol::DOT) {
        ldata->symId = SymId::windClosedHole;
        // The dot is drawn at half size; any other symbol setting leaves no symbol.
        ldata->setMag(0.5);
    }
}

void TappingLayout::layoutRightHandTapping(Tapping* item, Tapping::LayoutData* ldata, const MStyle& style, bool tabStaff,
                                           LayoutContext&)
{
    const RHTappingSymbol sym = style.value(tabStaff ? Sid::rhTappingSymbolTab : Sid::rhTappingSymbolNormalStave)
                                .value<RHTappingSymbol>();
    // Starts with no symbol, so only the PLUS case ends with one.
    ldata->symId = SymId::noSym;
    switch (sym) {
    case RHTappingSymbol::T: {
        TextBase* text = tappinglayout_detail::ensureText(item);
        // The T case keeps or makes the text and uses frame type 0.
        text->setFrameType(0);
        TextLayout::layoutBaseTextBase(text, text->mutldata());
        break;
    }
    case RHTappingSymbol::PLUS:
        item->setTappingText(nullptr);
        ldata->symId = SymId::pluckedLeftHandPizzicato;
        break;
    // Any other style value shows neither a text nor a symbol.
    default:
        item->setTappingText(nullptr);
        break;
    }
}

void TappingLayout::updateHalfSlurs(Tapping* item, const MStyle& style, bool tabStaff, LayoutContext& ctx)
{
    using namespace tappinglayout_detail;
    EngravingObject* parent = item->explicitParent();
    // Half slurs are only handled for a tapping whose parent is a chord; otherwise any existing
    // ones are left untouched.
    if (!parent || !parent->isChord()) {
        return;
    }
    Chord* chord = static_cast<Chord*>(parent);
    // Symbol only: both half slurs are dropped.
    if (item->lhShowItems() == LHTappingShowItems::SYMBOL) {
        dropAbove(item);
        dropBelow(item);
        return;
    }
    TappingHalfSlur* above = item->halfSlurAbove();
    // Made on first need; a new slur copies the tapping's selection state.
    if (!above) {
        above = new TappingHalfSlur(item);
        above->setSelected(item->selected());
        item->setHalfSlurAbove(above);
    }
    prepareHalfSlur(item, above, chord, true);
    // On a normal staff there is one half slur, its direction left to the slur layout, and no
    // lower one.
    if (!tabStaff) {
        layoutHalfSlur(item, above, ctx);
        dropBelow(item);
        return;
    }
    // On tablature the upper half slur is forced upward.
    above->setSlurDirection(DirectionV::UP);
    layoutHalfSlur(item, above, ctx);
    // The lower half slur is only made when the style asks for it and the chord has more than one
    // note; otherwise it is dropped.
    if (style.value(Sid::lhTappingSlurTopAndBottomNoteOnTab).value<bool>() && chord->notes().size() > 1) {
        TappingHalfSlur* below = item->halfSlurBelow();
        if (!below) {
            below = new TappingHalfSlur(item);
            below->setSelected(item->selected());
            item->setHalfSlurBelow(below);
        }
        prepareHalfSlur(item, below, chord, false);
        below->setSlurDirection(DirectionV::DOWN);
        layoutHalfSlur(item, below, ctx);
    } else {
        dropBelow(item);
    }
}

void TappingLayout::layoutHalfSlur(Tapping* item, TappingHalfSlur* slur, LayoutContext& ctx)
{
    // The slur is laid out in the system that holds the tapping; without one, the assert reports
    // it and nothing is done.
    System* system = static_cast<System*>(item->findAncestor(ElementType::SYSTEM));
    ON_ASSERT_FAILED(system) {
        return;
    }
    SlurSegment* seg = SlurTieLayout::layoutSystem(slur, system, ctx);
    if (!seg) {
        // With no segment in this system, the half slur gets no box, shape or skyline entry.
        return;
    }
    const double sp = item->spatium();
    const Shape old = seg->ldata()->shape();
    RectF r = old.bbox();
    r.setWidth(r.width() / 2);
    const double d = tappinglayout_detail::kTappingHalfSlurMargin * sp;
    // Example with spatium 1: a slur box at x 0, y -2, 8 wide and 2 high becomes x -0.25, y -2.25,
    // 4.25 wide and 2.5 high. Its right edge stays at 4, the middle of the slur.
    r = RectF(r.x() - d, r.y() - d, r.width() + d, r.height() + 2 * d);
    seg->mutldata()->setBbox(r);
    Shape kept;
    for (const ShapeElement& e : old.elements()) {
        // With that box, pieces whose left edge lies past 3.95 are kept, so the shape holds the
        // second half of the slur.
        if (e.left() > r.right() - tappinglayout_detail::kTappingHalfSlurOverlap * sp) {
            kept.add(e);
        }
    }
    seg->mutldata()->setShape(kept);
    // Only the trimmed shape enters the skyline, and a missing system staff skips this step.
    if (SysStaff* ss = system->staff(item->staffIdx())) {
        ss->skyline().add(kept.translated(seg->pos()));
    }
}
