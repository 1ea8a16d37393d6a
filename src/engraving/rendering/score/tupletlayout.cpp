// Tuplet layout: the side a tuplet stands on, its number and its bracket.
//
//   layout(tuplet)       the number created, the side chosen (computeDirection: the user's, else
//                        the stems', else the voice's), the first and last leaf chord-rests found
//   layoutBracket        in stages: the ends at the stems or the outer heads of the end chords,
//                        kept out of the staff where the style asks, the slope limited, pushed
//                        clear of the inner stems and heads, the ends at rests, the whole moved
//                        into the tuplet's frame; then the number (on the rhythmic centre where the
//                        style asks) and the bracket's two halves open around it
//   then the tuplet's shape, and autoplace keeps it clear of what stands on its side
//
// Nested tuplets are laid out first, so an outer tuplet sees the inner ones in place. After it
// p1 and p2, the bracket's points and the number's position are relative to the tuplet's
// parent, and every value is a finite number.

#include "tupletlayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tuplet.h"
#include "engraving/rendering/layoutground.h"
#include "engraving/style/style.h"

#include "autoplace.h"
#include "layoutcontext.h"
#include "tlayout_barlines.h"
#include "tlayout_chords.h"
#include "tlayout_text.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using orva::RealIsEqual;
using orva::RealIsEqualOrLess;
using orva::RealIsNull;

namespace tupletlayout_detail {
// In staff spaces: between the tuplet number and the bracket's open ends on either side.
constexpr double kNumberGap = 0.35;
// A bracket extended to the next segment stops this short of it, of the next tuplet's bracket
// and of the items at its height there.
constexpr double kBracketEndClearance = 0.6;


double toDouble(const Fraction& f)
{
    return f.denominator() != 0 ? double(f.numerator()) / double(f.denominator()) : 0.0;
}

bool isChordRestLike(const EngravingItem* e)
{
    return e && (e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat());
}

//! Page rectangle of an item's own bounding box.
orva::RectF pageRect(const EngravingItem* e)
{
    return e->ldata()->bbox().translated(e->pagePos());
}

//! The side of the notes a bracket stands on, above or below, and what faces it there.
struct BracketSide {
    bool up = true;

    //! Page y grows away from the notes by this sign: -1 above, +1 below.
    double sign() const { return up ? -1.0 : 1.0; }
    //! The edge of a box that faces the bracket.
    double edge(const orva::RectF& r) const { return up ? r.top() : r.bottom(); }
    //! The chord's note nearest the bracket.
    const Note* outerNote(const Chord* c) const { return up ? c->upNote() : c->downNote(); }
    //! Whether the chord's stem points at the bracket.
    bool stemToward(const Chord* c) const { return c->ldata()->up == up; }
    //! Of two heights, the one farther from the notes.
    double outermost(double a, double b) const { return up ? std::min(a, b) : std::max(a, b); }
    //! Whether a line at y runs into an item whose facing edge is at edge, and how far.
    bool inside(double y, double edge) const { return up ? y > edge : y < edge; }
    double overlap(double y, double edge) const { return up ? y - edge : edge - y; }
};

//! The bracket's distances from the style, in points at the tuplet's and the end chords' size.
struct BracketDistances {
    double maxSlope = 0.0;
    double headDist = 0.0;
    double stemDist = 0.0;
    double stemLeft = 0.0;
    double stemRight = 0.0;
    double noteLeft = 0.0;
    double noteRight = 0.0;
    double hook = 0.0;
};

BracketDistances bracketDistances(const MStyle& style, double mag, const ChordRest* startCr, const ChordRest* endCr)
{
    BracketDistances d;
    d.maxSlope = style.value(Sid::tupletMaxSlope).value<double>();
    d.headDist = style.valueMM(Sid::tupletVHeadDistance) * mag;
    d.stemDist = style.valueMM(Sid::tupletVStemDistance) * mag;
    const double bw2 = style.valueMM(Sid::tupletBracketWidth) / 2;
    d.stemLeft = (style.valueMM(Sid::tupletStemLeftDistance) - bw2) * startCr->mag();
    d.stemRight = (style.valueMM(Sid::tupletStemRightDistance) - bw2) * endCr->mag();
    d.noteLeft = (style.valueMM(Sid::tupletNoteLeftDistance) - bw2) * startCr->mag();
    d.noteRight = (style.valueMM(Sid::tupletNoteRightDistance) - bw2) * endCr->mag();
    d.hook = style.valueMM(Sid::tupletBracketHookHeight) * mag;
    return d;
}

//! One end of the bracket on the page, and how far it stands off what it was placed against.
struct BracketEnd {
    orva::PointF p;
    double dist = 0.0;
};

//! An end at a chord: at the stem's tip when the stem points at the bracket, else at the edge of
//! the note nearest it, each kept its horizontal distance outward; headsX is the heads' outer
//! side at this end (left at the start, right at the end).
void placeAtChord(BracketEnd& end, const Chord* chord, bool atStart, double headsX, const BracketSide& side,
                  const BracketDistances& d)
{
    if (side.stemToward(chord) && chord->stem()) {
        const orva::RectF r = pageRect(chord->stem());
        end.p = orva::PointF(atStart ? r.left() - d.stemLeft : r.right() + d.stemRight, side.edge(r));
        end.dist = d.stemDist;
    } else if (const Note* n = side.outerNote(chord)) {
        end.p = orva::PointF(atStart ? headsX - d.noteLeft : headsX + d.noteRight, side.edge(pageRect(n)));
    }
}

//! Out of the staff when the style asks for it: an end inside the staff moves to its edge.
void clampToStaff(BracketEnd& end, const ChordRest* cr, int staffMove, const BracketSide& side, double stemDist)
{
    const Measure* m = cr->measure();
    if (!m) {
        return;
    }
    const double edge = side.edge(m->staffPageBoundingRect(staff_idx_t(int(cr->staffIdx()) + staffMove)));
    if (side.inside(end.p.y(), edge)) {
        end.p.setY(edge);
        end.dist = stemDist;
    }
}

//! The bracket may slant, but no more than the style allows: the end nearer the notes moves out
//! to the steepest slope from the other end.
void limitSlope(orva::PointF& p1, orva::PointF& p2, const BracketSide& side, double maxSlope)
{
    const double dx = p2.x() - p1.x();
    if (RealIsNull(dx)) {
        return;
    }
    const double slope = (p2.y() - p1.y()) / dx;
    if (slope < -maxSlope || slope > maxSlope) {
        const bool startMoves = (slope < -maxSlope) == side.up;
        orva::PointF& inner = startMoves ? p1 : p2;
        const orva::PointF& outer = startMoves ? p2 : p1;
        inner.setY(outer.y() - side.sign() * maxSlope * dx);
    }
}

//! Inner stems and heads that poke through the line push it away, parallel to itself.
void clearInnerChords(const Tuplet* item, orva::PointF& p1, orva::PointF& p2, const BracketSide& side)
{
    const std::vector<DurationElement*>& els = item->elements();
    const double dx = p2.x() - p1.x();
    if (els.size() < 3 || RealIsNull(dx)) {
        return;
    }
    const double slope = (p2.y() - p1.y()) / dx;
    for (size_t i = 1; i + 1 < els.size(); ++i) {
        const DurationElement* e = els[i];
        if (!e->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(e);
        if (!c->stem()) {
            continue;
        }
        const EngravingItem* ref = side.stemToward(c) ? static_cast<const EngravingItem*>(c->stem()) : side.outerNote(c);
        if (!ref) {
            continue;
        }
        const orva::RectF r = pageRect(ref);
        const double y = p1.y() + (r.left() + r.width() / 2 - p1.x()) * slope;
        const double edge = side.edge(r);
        if (side.inside(y, edge)) {
            const double d = side.overlap(y, edge);
            p1.setY(p1.y() + side.sign() * d);
            p2.setY(p2.y() + side.sign() * d);
        }
    }
}

//! The right end after a rest (or another chord-rest without heads): past its own outline.
double endXAfterChordRest(const ChordRest* endCr, double noteRight)
{
    const ShapeElement* shEl = nullptr;
    const Shape shape = endCr->ldata()->shape();
    for (const ShapeElement& el : shape.elements()) {
        if (isChordRestLike(el.item())) {
            shEl = &el;
            break;
        }
    }
    ON_ASSERT_FAILED(shEl) {
        // No chord-rest outline to measure: end at the item's own box.
        return endCr->pagePos().x() + endCr->ldata()->bbox().right() + noteRight;
    }
    return endCr->pagePos().x() + shEl->x() + shEl->width() + noteRight;
}

//! From the page into the tuplet's own frame: its parent's, and in a measure the staff's y in the
//! system. Returns the parent's page position.
orva::PointF intoTupletFrame(const Tuplet* item, orva::PointF& p1, orva::PointF& p2)
{
    const EngravingItem* parent = item->parentItem();
    const orva::PointF parentPos = parent ? parent->pagePos() : orva::PointF();
    p1 -= parentPos;
    p2 -= parentPos;
    if (parent && parent->isMeasure() && item->explicitParent()) {
        const System* system = static_cast<const Measure*>(parent)->system();
        const SysStaff* ss = system ? system->staff(item->staffIdx()) : nullptr;
        if (ss) {
            const double sy = ss->y() + ss->yOffset();
            p1.setY(p1.y() - (sy));
            p2.setY(p2.y() - (sy));
        }
    }
    return parentPos;
}

//! The bracket's lines: two hooked halves open around the number, or one line end to end.
void setBracketLines(Tuplet* item, orva::PointF& p1, orva::PointF& p2, const BracketSide& side, double hook, double sp,
                     double numberX, double numberW)
{
    const double bdx = p2.x() - p1.x();
    const double slope = RealIsNull(bdx) ? 0.0 : rendering::finiteOrZero((p2.y() - p1.y()) / bdx);
    const double gap = kNumberGap * sp;
    const double s = side.sign();
    orva::PointF* l = item->leftBracket();
    orva::PointF* r = item->rightBracket();
    if (item->number()) {
        const double x1 = numberX - numberW / 2 - gap;
        const double x2 = numberX + numberW / 2 + gap;
        p1.setX(std::min(p1.x(), x1 - hook / 2));
        p2.setX(std::max(p2.x(), x2 + hook / 2));
        l[0] = p1;
        l[1] = orva::PointF(p1.x(), p1.y() + s * hook);
        l[2] = orva::PointF(x1, p1.y() + (x1 - p1.x()) * slope + s * hook);
        l[3] = orva::PointF();
        r[0] = orva::PointF(x2, p1.y() + (x2 - p1.x()) * slope + s * hook);
        r[1] = orva::PointF(p2.x(), p2.y() + s * hook);
        r[2] = p2;
    } else {
        l[0] = p1;
        l[1] = orva::PointF(p1.x(), p1.y() + s * hook);
        l[2] = orva::PointF(p2.x(), p2.y() + s * hook);
        l[3] = p2;
    }
}
}

void TupletLayout::layoutTupletAndNestedTuplets(Tuplet* item, LayoutContext& ctx)
{
    const std::vector<DurationElement*> elements = item->elements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if ((*it)->isTuplet() && *it != item) {
            layoutTupletAndNestedTuplets(static_cast<Tuplet*>(*it), ctx);
        }
    }
    layout(item, ctx);
}

void TupletLayout::layout(Tuplet* item, LayoutContext& ctx)
{
    if (item->elements().empty()) {
        LOGD() << "Tuplet::layout(): tuplet is empty";
        return;
    }
    const StaffType* stt = item->staffType();
    if (stt && stt->isTabStaff() && stt->stemless()) {
        return;
    }
    createNumber(item, ctx);
    computeDirection(item);

    const ChordRest* startCr = nullptr;
    const ChordRest* endCr = nullptr;
    computeStartEndCR(item, startCr, endCr);
    if (!startCr || !endCr) {
        return;
    }
    item->setHasBracket(item->calcHasBracket(startCr, endCr));
    Tuplet::LayoutData* ld = item->mutldata();
    ld->setMag((startCr->mag() + endCr->mag()) / 2);
    ld->setPos(0.0, 0.0);

    layoutBracket(item, startCr, endCr, ctx);

    // The bracket's stretches and the number, so that a slanted bracket claims only the room
    // under its slope.
    TLayout::fillTupletShape(item, ld);

    if (item->cross()) {
        return;
    }
    Autoplace::autoplaceMeasureElement(item, ld, item->isUp(), true);
}

orva::String TupletLayout::numberText(int numberType, int actualNotes, int normalNotes, bool useSymbols)
{
    orva::String text = numberType == int(TupletNumberType::SHOW_RELATION)
                        ? orva::String(u"%1:%2").arg(orva::String::number(actualNotes), orva::String::number(normalNotes))
                        : orva::String::number(actualNotes);
    if (!useSymbols) {
        return text;
    }
    orva::String sym;
    for (size_t i = 0; i < text.size(); ++i) {
        sym += u"<sym>tuplet";
        sym.append(text.at(i));
        sym += u"</sym>";
    }
    sym.replace(orva::String(u":"), orva::String(u"Colon"));
    return sym;
}

void TupletLayout::createNumber(Tuplet* item, LayoutContext& ctx)
{
    if (item->numberType() == TupletNumberType::NO_TEXT) {
        if (Text* number = item->number()) {
            if (number->selected()) {
                ctx.deselect(number);
            }
            // The tuplet owns its number: clearing it deletes it.
            item->setNumber(nullptr);
        }
        return;
    }
    if (!item->number()) {
        Text* number = Factory::createText(item, TextStyleType::TUPLET);
        number->setParent(item);
        number->setFlag(ElementFlag(0x8), true);
        number->setTrack(item->track());
        number->setVisible(item->visible());
        number->setColor(item->color());
        item->setNumber(number);
        item->resetNumberProperty();
    }
    Text* number = item->number();
    for (Pid pid : { Pid::FAMILY, Pid::FONT_SIZE, Pid::FONT_STYLE, Pid::ALIGN, Pid::POSITION }) {
        number->setPropertyFlags(pid, item->propertyFlags(pid));
    }
    const bool useSymbols = item->style().value(Sid::tupletUseSymbols).value<bool>();
    const orva::String text = numberText(int(item->numberType()), int(item->ratio().numerator()),
                                         int(item->ratio().denominator()), useSymbols);
    number->setXmlText(text);

    bool isSmall = true;
    for (const DurationElement* e : item->elements()) {
        if (tupletlayout_detail::isChordRestLike(e)) {
            if (!static_cast<const ChordRest*>(e)->isSmall()) {
                isSmall = false;
                break;
            }
        } else if (e->isTuplet() && !static_cast<const Tuplet*>(e)->isSmall()) {
            isSmall = false;
            break;
        }
    }
    item->setIsSmall(isSmall);
    number->mutldata()->setMag(isSmall ? item->style().value(Sid::smallNoteMag).value<double>() : 1.0);
}

void TupletLayout::computeDirection(Tuplet* item)
{
    if (item->direction() != DirectionV::AUTO) {
        item->setIsUp(item->direction() == DirectionV::UP);
        return;
    }
    int sum = 0;
    for (const DurationElement* e : item->elements()) {
        if (!e->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(e);
        if (c->stemDirection() != DirectionV::AUTO) {
            sum += c->stemDirection() == DirectionV::UP ? 1000 : -1000;
        } else {
            sum += c->ldata()->up ? 1 : -1;
        }
    }
    if (sum != 0) {
        item->setIsUp(sum > 0);
        return;
    }
    const Measure* m = item->explicitParent() && item->parentItem()->isMeasure() ? static_cast<const Measure*>(item->parentItem())
                                                                                 : nullptr;
    if (!m || !m->hasVoices(item->staffIdx(), item->tick(), item->ticks())) {
        item->setIsUp(true);
        return;
    }
    item->setIsUp(item->voice() % 2 == 0);
}

void TupletLayout::computeStartEndCR(const Tuplet* item, const ChordRest*& startCr, const ChordRest*& endCr)
{
    startCr = nullptr;
    endCr = nullptr;
    const DurationElement* s = item->elements().empty() ? nullptr : item->elements().front();
    while (s && s->isTuplet() && !static_cast<const Tuplet*>(s)->elements().empty()) {
        s = static_cast<const Tuplet*>(s)->elements().front();
    }
    const DurationElement* e = item->elements().empty() ? nullptr : item->elements().back();
    while (e && e->isTuplet() && !static_cast<const Tuplet*>(e)->elements().empty()) {
        e = static_cast<const Tuplet*>(e)->elements().back();
    }
    if (s && s->isChordRest()) {
        startCr = static_cast<const ChordRest*>(s);
    }
    if (e && e->isChordRest()) {
        endCr = static_cast<const ChordRest*>(e);
    }
}

void TupletLayout::layoutBracket(Tuplet* item, const ChordRest* startCr, const ChordRest* endCr, LayoutContext& ctx)
{
    namespace detail = tupletlayout_detail;
    const MStyle& style = item->style();
    const detail::BracketSide side { item->isUp() };
    const double sp = item->spatium();
    const detail::BracketDistances d = detail::bracketDistances(style, item->ldata()->mag(), startCr, endCr);

    // The ends, first beside the first and last chord-rests' origins...
    detail::BracketEnd start { startCr->pagePos(), d.headDist };
    detail::BracketEnd end { endCr->pagePos(), d.headDist };
    start.p.setX(start.p.x() - (d.noteLeft));
    start.p.setY(start.p.y() + side.sign() * d.headDist);
    end.p.setY(end.p.y() + side.sign() * d.headDist);
    end.p.setX(end.p.x() + (d.noteRight + (item->score() ? item->score()->noteHeadWidth() : 0.0)));

    // ...then at the stems or the outer heads of chords; a bracket with a chord at one end only
    // stays level, at the height farther from the notes.
    const Chord* startChord = startCr->isChord() ? static_cast<const Chord*>(startCr) : nullptr;
    const Chord* endChord = endCr->isChord() ? static_cast<const Chord*>(endCr) : nullptr;
    auto stemSideNote = [](const Chord* c) { return c->ldata()->up ? c->downNote() : c->upNote(); };
    const double stemX = startChord && startChord->stem() ? detail::pageRect(startChord->stem()).left() : start.p.x();
    if (startChord) {
        const Note* n = stemSideNote(startChord);
        detail::placeAtChord(start, startChord, true, n ? detail::pageRect(n).left() : 0.0, side, d);
    }
    if (endChord) {
        const Note* n = stemSideNote(endChord);
        detail::placeAtChord(end, endChord, false, n ? detail::pageRect(n).right() : 0.0, side, d);
    }
    if ((startChord != nullptr) != (endChord != nullptr)) {
        const double y = side.outermost(start.p.y(), end.p.y());
        start.p.setY(y);
        end.p.setY(y);
    }

    if (style.value(Sid::tupletOutOfStaff).value<bool>() && startCr->staffMove() == endCr->staffMove()) {
        detail::clampToStaff(start, startCr, startCr->staffMove(), side, d.stemDist);
        detail::clampToStaff(end, endCr, startCr->staffMove(), side, d.stemDist);
    }

    orva::PointF p1 = start.p;
    orva::PointF p2 = end.p;
    detail::limitSlope(p1, p2, side, d.maxSlope);
    detail::clearInnerChords(item, p1, p2, side);

    // A rest at an end: the bracket reaches its outline.
    if (!startChord) {
        p1.setX(startCr->pagePos().x() + startCr->ldata()->bbox().x() - d.noteLeft);
    }
    if (!endChord) {
        p2.setX(detail::endXAfterChordRest(endCr, d.noteRight));
    }

    // Into the tuplet's own frame, the user's offsets and the distances kept from the notes.
    const orva::PointF parentPos = detail::intoTupletFrame(item, p1, p2);
    p1 += item->userP1();
    p2 += item->userP2();
    p1.setY(p1.y() + side.sign() * start.dist);
    p2.setY(p2.y() + side.sign() * end.dist);
    const double staffOffsetY = item->staffOffset().y();
    p1.setY(p1.y() - (staffOffsetY));
    p2.setY(p2.y() - (staffOffsetY));
    item->setP1(p1);
    item->setP2(p2);

    if (style.value(Sid::tupletExtendToEndOfDuration).value<bool>()) {
        extendToEndOfDuration(item, endCr);
        p2 = item->p2();
    }

    // The number: on the rhythmic centre, over the middle of a beamed group without bracket, or
    // halfway along the bracket.
    double numberX = 0.0;
    double numberW = 0.0;
    if (Text* number = item->number()) {
        TLayout::layoutText(number, number->mutldata());
        numberW = number->ldata()->bbox().width();
        if (placeNumberOnRhythmicCenter(item, startCr, endCr, ctx)) {
            numberX = computeRhythmicCenter(item, endCr);
        } else if (startCr->beam() && startCr->beam() == endCr->beam() && !item->hasBracket()
                   && side.up == startCr->ldata()->up) {
            numberX = stemX - parentPos.x() + (endCr->pagePos().x() - startCr->pagePos().x()) / 2;
        } else {
            numberX = (p1.x() + p2.x()) / 2;
        }
        const double numberY = (p1.y() + p2.y()) / 2 + side.sign() * d.hook;
        number->mutldata()->setPos(orva::PointF(numberX, numberY) - item->ldata()->pos());
    }

    if (!item->hasBracket()) {
        return;
    }
    detail::setBracketLines(item, p1, p2, side, d.hook, sp, numberX, numberW);
    item->setP1(p1);
    item->setP2(p2);
}

namespace tupletlayout_detail {
//! The outermost tuplet of those the chord-rest starts, or null when it starts none.
const Tuplet* outermostStartedBy(const ChordRest* cr)
{
    const Tuplet* t = cr->tuplet();
    if (!t || t->elements().empty() || t->elements().front() != cr) {
        return nullptr;
    }
    while (t->tuplet()) {
        t = t->tuplet();
    }
    return t;
}
}

bool TupletLayout::isTopTuplet(const ChordRest* cr)
{
    const Tuplet* t = tupletlayout_detail::outermostStartedBy(cr);
    return t && !t->cross();
}

bool TupletLayout::notTopTuplet(const ChordRest* cr)
{
    const Tuplet* t = tupletlayout_detail::outermostStartedBy(cr);
    return t && t->cross();
}

// ---------------------------------------------------------------------------------------------
// Rhythmic centre and extension
// ---------------------------------------------------------------------------------------------

namespace tupletlayout_detail {
bool hasValidRatio(const Tuplet* t)
{
    return t->ratio().numerator() > 0 && t->ratio().denominator() > 0;
}

//! The written value one note of the tuplet counts for.
Fraction unit(const Tuplet* t)
{
    return t->baseLen().fraction() * Fraction(int(t->ratio().denominator()), int(t->ratio().numerator()));
}
}

Fraction TupletLayout::centerTick(const Tuplet* item)
{
    if (!tupletlayout_detail::hasValidRatio(item)) {
        return item->tick();
    }
    const Fraction duration = item->baseLen().fraction() * Fraction(int(item->ratio().denominator()), 1);
    return item->tick() + (duration - tupletlayout_detail::unit(item)) / 2;
}

bool TupletLayout::isSymmetric(const Tuplet* item, const ChordRest* startCr, const ChordRest* endCr)
{
    (void)item;
    const Fraction endTick = endCr->tick() + endCr->actualTicks();
    std::vector<Fraction> durations;
    for (const Segment* s = startCr->segment(); s && s->tick() < endTick; s = s->nextActive()) {
        durations.push_back(s->ticks());
    }
    const size_t n = durations.size();
    for (size_t i = 0; i < n / 2; ++i) {
        const Fraction& a = durations[i];
        const Fraction& b = durations[n - 1 - i];
        if (a.numerator() * b.denominator() != b.numerator() * a.denominator()) {
            return false;
        }
    }
    return true;
}

bool TupletLayout::placeNumberOnRhythmicCenter(const Tuplet* item, const ChordRest* startCr, const ChordRest* endCr,
                                               const LayoutContext& ctx)
{
    (void)ctx;
    const MStyle& style = item->style();
    if (!style.value(Sid::tupletNumberRythmicCenter).value<bool>() || !tupletlayout_detail::hasValidRatio(item)) {
        return false;
    }
    if (isSymmetric(item, startCr, endCr)) {
        return false;
    }
    if (centerTick(item) < endCr->tick()) {
        return true;
    }
    return style.value(Sid::tupletExtendToEndOfDuration).value<bool>();
}

double TupletLayout::computeRhythmicCenter(const Tuplet* item, const ChordRest* endCr)
{
    const Fraction c = centerTick(item);
    const track_idx_t track = item->track();
    const Segment* refSeg = endCr->segment();
    const ChordRest* refCr = nullptr;
    while (refSeg) {
        const EngravingItem* e = refSeg->element(track);
        if (e && e->isChordRest() && refSeg->tick() <= c) {
            refCr = static_cast<const ChordRest*>(e);
            break;
        }
        refSeg = refSeg->prev(SegmentType::ChordRest);
    }
    ON_ASSERT_FAILED(refSeg && refCr) {
        return 0.0;
    }
    if (refSeg->tick() == c) {
        double offset = 0.0;
        if (refCr->isChord()) {
            const Chord* chord = static_cast<const Chord*>(refCr);
            const Note* top = chord->upNote();
            const double hw = top ? top->headWidth() : 0.0;
            offset = hw / 2;
            if (chord->ldata()->up == item->isUp()) {
                offset += (item->isUp() ? 1.0 : -1.0) * hw / 4;
            }
        } else {
            offset = refCr->ldata()->bbox().width() / 2;
        }
        return rendering::finiteOrZero(refSeg->x() + offset);
    }
    const Fraction actual = refCr->actualTicks();
    const double fraction
        = actual.numerator() != 0 ? tupletlayout_detail::toDouble(c - refCr->tick()) / tupletlayout_detail::toDouble(actual) : 0.0;
    double left = refSeg->x();
    if (refCr->isChord() && static_cast<const Chord*>(refCr)->upNote()) {
        left += static_cast<const Chord*>(refCr)->upNote()->headWidth();
    } else {
        left += refCr->ldata()->bbox().width();
    }
    const Measure* m = item->explicitParent() && item->parentItem()->isMeasure()
                       ? static_cast<const Measure*>(item->parentItem()) : refCr->measure();
    const Segment* next = m ? m->findSegment(SegmentType::ChordRest, refSeg->tick() + actual) : nullptr;
    const double span = next ? next->x() - left : refSeg->ldata()->bbox().width();
    return rendering::finiteOrZero(left + fraction * span);
}

void TupletLayout::extendToEndOfDuration(Tuplet* item, const ChordRest* endCr)
{
    if (!tupletlayout_detail::hasValidRatio(item) || !(endCr->ticks() > item->baseLen().fraction())) {
        return;
    }
    const Fraction target = endCr->tick() + endCr->actualTicks() - tupletlayout_detail::unit(item);
    const Segment* seg = endCr->segment();
    if (!seg) {
        return;
    }
    for (const Segment* s = seg->next1(SegmentType::ChordRest); s && s->tick() <= target; s = s->next1(SegmentType::ChordRest)) {
        seg = s;
    }
    const double sp = item->spatium();
    const double noteHead = item->score() ? item->score()->noteHeadWidth() : 0.0;
    double x = seg->pagePos().x() + noteHead;
    if (seg->ticks().numerator() != 0) {
        x += seg->ldata()->bbox().width()
             * (tupletlayout_detail::toDouble(target - seg->tick()) / tupletlayout_detail::toDouble(seg->ticks()));
    }
    const staff_idx_t staffIdx = endCr->staffIdx();
    const Segment* nextSeg = seg->next1WithElemsOnStaff(staffIdx, SegmentType(int(SegmentType::All) & ~int(SegmentType::TimeTick)));
    double limit = x;
    if (nextSeg) {
        limit = std::min(nextSeg->pagePos().x() - tupletlayout_detail::kBracketEndClearance * sp, x);
        if (nextSeg->isChordRestType()) {
            for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                const EngravingItem* e = nextSeg->element(t);
                if (!e || !e->isChordRest()) {
                    continue;
                }
                const Tuplet* other = static_cast<const ChordRest*>(e)->tuplet();
                if (other && !other->elements().empty() && other->elements().front() == e && other->isUp() == item->isUp()) {
                    limit = std::min(limit, other->p1().x() + other->pagePos().x() - tupletlayout_detail::kBracketEndClearance * sp);
                }
            }
        }
        const System* system = nextSeg->system();
        const SysStaff* ss = system ? system->staff(staffIdx) : nullptr;
        const double staffY = ss ? ss->y() + ss->yOffset() : 0.0;
        const Shape shape = nextSeg->staffShape(staffIdx).translated(orva::PointF(nextSeg->pagePos().x(), staffY));
        const double y = item->p2().y();
        const double hook = item->style().valueMM(Sid::tupletBracketHookHeight);
        const double y2 = item->isUp() ? y - hook : y + hook;
        const double edge = shape.leftMostEdgeAtHeight(std::min(y, y2), std::max(y, y2));
        limit = std::min(edge - tupletlayout_detail::kBracketEndClearance * sp, limit);
    }
    const EngravingItem* parent = item->parentItem();
    const double parentX = parent ? parent->pagePos().x() : 0.0;
    orva::PointF p2 = item->p2();
    p2.setX(rendering::finiteOrZero(std::max(p2.x(), limit - parentX)));
    item->setP2(p2);
}
