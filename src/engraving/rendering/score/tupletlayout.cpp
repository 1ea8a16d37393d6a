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

namespace {
// In staff spaces: between the tuplet number and the bracket's open ends on either side.
constexpr double kTupletNumberGap = 0.35;
// A bracket extended to the next segment stops this short of it, of the next tuplet's bracket
// and of the items at its height there.
constexpr double kTupletBracketEndClearance = 0.6;

double tplFinite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

orva::PointF tplFinitePoint(const orva::PointF& p)
{
    return orva::PointF(tplFinite(p.x()), tplFinite(p.y()));
}

double tplToDouble(const Fraction& f)
{
    return f.denominator() != 0 ? double(f.numerator()) / double(f.denominator()) : 0.0;
}

bool tplIsChordRestLike(const EngravingItem* e)
{
    return e && (e->isChord() || e->isRest() || e->isMMRest() || e->isMeasureRepeat());
}

//! Page rectangle of an item's own bounding box.
orva::RectF tplPageRect(const EngravingItem* e)
{
    return e->ldata()->bbox().translated(e->pagePos());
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
        if (tplIsChordRestLike(e)) {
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
    const MStyle& style = item->style();
    const bool up = item->isUp();
    const double mag = item->ldata()->mag();
    const double sp = item->spatium();
    const double maxSlope = style.value(Sid::tupletMaxSlope).value<double>();
    const bool outOfStaff = style.value(Sid::tupletOutOfStaff).value<bool>();
    const double headDist = style.valueMM(Sid::tupletVHeadDistance) * mag;
    const double stemDist = style.valueMM(Sid::tupletVStemDistance) * mag;
    const double bw2 = style.valueMM(Sid::tupletBracketWidth) / 2;
    const double stemLeft = (style.valueMM(Sid::tupletStemLeftDistance) - bw2) * startCr->mag();
    const double stemRight = (style.valueMM(Sid::tupletStemRightDistance) - bw2) * endCr->mag();
    const double noteLeft = (style.valueMM(Sid::tupletNoteLeftDistance) - bw2) * startCr->mag();
    const double noteRight = (style.valueMM(Sid::tupletNoteRightDistance) - bw2) * endCr->mag();
    const double hook = style.valueMM(Sid::tupletBracketHookHeight) * mag;

    const bool clamp = outOfStaff && startCr->staffMove() == endCr->staffMove();
    const int clampMove = startCr->staffMove();

    orva::PointF p1 = startCr->pagePos();
    orva::PointF p2 = endCr->pagePos();
    p1.setX(p1.x() - (noteLeft));
    p1.setY(p1.y() + (up ? -headDist : headDist));
    p2.setY(p2.y() + (up ? -headDist : headDist));
    p2.setX(p2.x() + (noteRight + (item->score() ? item->score()->noteHeadWidth() : 0.0)));

    const Chord* startChord = startCr->isChord() ? static_cast<const Chord*>(startCr) : nullptr;
    const Chord* endChord = endCr->isChord() ? static_cast<const Chord*>(endCr) : nullptr;
    auto stemSideNote = [](const Chord* c) { return c->ldata()->up ? c->downNote() : c->upNote(); };
    double baseX = 0.0;
    if (startChord && stemSideNote(startChord)) {
        baseX = tplPageRect(stemSideNote(startChord)).left();
    }
    double baseRight = 0.0;
    if (endChord && stemSideNote(endChord)) {
        baseRight = tplPageRect(stemSideNote(endChord)).right();
    }
    double stemX = p1.x();
    if (startChord && startChord->stem()) {
        stemX = tplPageRect(startChord->stem()).left();
    }

    double startDist = headDist;
    double endDist = headDist;
    if (up) {
        if (startChord) {
            if (startChord->ldata()->up && startChord->stem()) {
                const orva::RectF r = tplPageRect(startChord->stem());
                p1 = orva::PointF(r.left() - stemLeft, r.top());
                startDist = stemDist;
            } else if (const Note* n = startChord->upNote()) {
                p1 = orva::PointF(baseX - noteLeft, tplPageRect(n).top());
            }
        }
        if (endChord) {
            if (endChord->ldata()->up && endChord->stem()) {
                const orva::RectF r = tplPageRect(endChord->stem());
                p2 = orva::PointF(r.right() + stemRight, r.top());
                endDist = stemDist;
            } else if (const Note* n = endChord->upNote()) {
                p2 = orva::PointF(baseRight + noteRight, tplPageRect(n).top());
            }
        }
        if ((startChord != nullptr) != (endChord != nullptr)) {
            const double y = std::min(p1.y(), p2.y());
            p1.setY(y);
            p2.setY(y);
        }
    } else {
        if (startChord) {
            if (!startChord->ldata()->up && startChord->stem()) {
                const orva::RectF r = tplPageRect(startChord->stem());
                p1 = orva::PointF(r.left() - stemLeft, r.bottom());
                startDist = stemDist;
            } else if (const Note* n = startChord->downNote()) {
                p1 = orva::PointF(baseX - noteLeft, tplPageRect(n).bottom());
            }
        }
        if (endChord) {
            if (!endChord->ldata()->up && endChord->stem()) {
                const orva::RectF r = tplPageRect(endChord->stem());
                p2 = orva::PointF(r.right() + stemRight, r.bottom());
                endDist = stemDist;
            } else if (const Note* n = endChord->downNote()) {
                p2 = orva::PointF(baseRight + noteRight, tplPageRect(n).bottom());
            }
        }
        if ((startChord != nullptr) != (endChord != nullptr)) {
            const double y = std::max(p1.y(), p2.y());
            p1.setY(y);
            p2.setY(y);
        }
    }

    if (clamp) {
        auto clampEnd = [&](const ChordRest* cr, orva::PointF& p, double& dist) {
            const Measure* m = cr->measure();
            if (!m) {
                return;
            }
            const orva::RectF r = m->staffPageBoundingRect(staff_idx_t(int(cr->staffIdx()) + clampMove));
            if (up && p.y() > r.top()) {
                p.setY(r.top());
                dist = stemDist;
            } else if (!up && p.y() < r.bottom()) {
                p.setY(r.bottom());
                dist = stemDist;
            }
        };
        clampEnd(startCr, p1, startDist);
        clampEnd(endCr, p2, endDist);
    }

    // The bracket may slant, but no more than the style allows.
    double dx = p2.x() - p1.x();
    if (!RealIsNull(dx)) {
        const double slope = (p2.y() - p1.y()) / dx;
        if (up) {
            if (slope < -maxSlope) {
                p1.setY(p2.y() + maxSlope * dx);
            } else if (slope > maxSlope) {
                p2.setY(p1.y() + maxSlope * dx);
            }
        } else {
            if (slope < -maxSlope) {
                p2.setY(p1.y() - maxSlope * dx);
            } else if (slope > maxSlope) {
                p1.setY(p2.y() - maxSlope * dx);
            }
        }
    }

    // Inner stems and heads that poke through the line push it away, parallel to itself.
    const std::vector<DurationElement*>& els = item->elements();
    if (els.size() >= 3 && !RealIsNull(dx)) {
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
            const EngravingItem* ref = nullptr;
            if (up) {
                ref = c->ldata()->up ? static_cast<const EngravingItem*>(c->stem()) : c->upNote();
            } else {
                ref = c->ldata()->up ? static_cast<const EngravingItem*>(c->downNote()) : c->stem();
            }
            if (!ref) {
                continue;
            }
            const orva::RectF r = tplPageRect(ref);
            const double y = p1.y() + (r.left() + r.width() / 2 - p1.x()) * slope;
            if (up && y > r.top()) {
                const double d = y - r.top();
                p1.setY(p1.y() - (d));
                p2.setY(p2.y() - (d));
            } else if (!up && y < r.bottom()) {
                const double d = r.bottom() - y;
                p1.setY(p1.y() + (d));
                p2.setY(p2.y() + (d));
            }
        }
    }

    if (!startChord) {
        p1.setX(startCr->pagePos().x() + startCr->ldata()->bbox().x() - noteLeft);
    }
    if (!endChord) {
        const ShapeElement* shEl = nullptr;
        const Shape shape = endCr->ldata()->shape();
        for (const ShapeElement& el : shape.elements()) {
            if (tplIsChordRestLike(el.item())) {
                shEl = &el;
                break;
            }
        }
        if (shEl) {
            p2.setX(endCr->pagePos().x() + shEl->x() + shEl->width() + noteRight);
        }
        ON_ASSERT_FAILED(shEl) {
            // No chord-rest outline to measure: end at the item's own box.
            p2.setX(endCr->pagePos().x() + endCr->ldata()->bbox().right() + noteRight);
        }
    }

    // Into the tuplet's own frame.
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
    p1 += item->userP1();
    p2 += item->userP2();
    p1.setY(p1.y() + (up ? -startDist : startDist));
    p2.setY(p2.y() + (up ? -endDist : endDist));
    const double staffOffsetY = item->staffOffset().y();
    p1.setY(p1.y() - (staffOffsetY));
    p2.setY(p2.y() - (staffOffsetY));
    p1 = tplFinitePoint(p1);
    p2 = tplFinitePoint(p2);
    item->setP1(p1);
    item->setP2(p2);

    if (style.value(Sid::tupletExtendToEndOfDuration).value<bool>()) {
        extendToEndOfDuration(item, endCr);
        p2 = item->p2();
    }

    double numberX = 0.0;
    double numberW = 0.0;
    if (Text* number = item->number()) {
        TLayout::layoutText(number, number->mutldata());
        numberW = number->ldata()->bbox().width();
        if (placeNumberOnRhythmicCenter(item, startCr, endCr, ctx)) {
            numberX = computeRhythmicCenter(item, endCr);
        } else if (startCr->beam() && startCr->beam() == endCr->beam() && !item->hasBracket()
                   && up == startCr->ldata()->up) {
            numberX = stemX - parentPos.x() + (endCr->pagePos().x() - startCr->pagePos().x()) / 2;
        } else {
            numberX = (p1.x() + p2.x()) / 2;
        }
        const double numberY = (p1.y() + p2.y()) / 2 + (up ? -hook : hook);
        number->mutldata()->setPos(tplFinitePoint(orva::PointF(numberX, numberY) - item->ldata()->pos()));
    }

    if (!item->hasBracket()) {
        return;
    }
    const double bdx = p2.x() - p1.x();
    const double slope = RealIsNull(bdx) ? 0.0 : tplFinite((p2.y() - p1.y()) / bdx);
    const double gap = kTupletNumberGap * sp;
    const double s = up ? -1.0 : 1.0;
    orva::PointF* l = item->leftBracket();
    orva::PointF* r = item->rightBracket();
    if (item->number()) {
        const double x1 = numberX - numberW / 2 - gap;
        const double x2 = numberX + numberW / 2 + gap;
        p1.setX(std::min(p1.x(), x1 - hook / 2));
        p2.setX(std::max(p2.x(), x2 + hook / 2));
        l[0] = p1;
        l[1] = orva::PointF(p1.x(), p1.y() + s * hook);
        l[2] = tplFinitePoint(orva::PointF(x1, p1.y() + (x1 - p1.x()) * slope + s * hook));
        l[3] = orva::PointF();
        r[0] = tplFinitePoint(orva::PointF(x2, p1.y() + (x2 - p1.x()) * slope + s * hook));
        r[1] = orva::PointF(p2.x(), p2.y() + s * hook);
        r[2] = p2;
    } else {
        l[0] = p1;
        l[1] = orva::PointF(p1.x(), p1.y() + s * hook);
        l[2] = orva::PointF(p2.x(), p2.y() + s * hook);
        l[3] = p2;
    }
    item->setP1(p1);
    item->setP2(p2);
}

bool TupletLayout::isTopTuplet(const ChordRest* cr)
{
    const Tuplet* t = cr->tuplet();
    if (!t || t->elements().empty() || t->elements().front() != cr) {
        return false;
    }
    while (t->tuplet()) {
        t = t->tuplet();
    }
    return !t->cross();
}

bool TupletLayout::notTopTuplet(const ChordRest* cr)
{
    const Tuplet* t = cr->tuplet();
    if (!t || t->elements().empty() || t->elements().front() != cr) {
        return false;
    }
    while (t->tuplet()) {
        t = t->tuplet();
    }
    return t->cross();
}

// ---------------------------------------------------------------------------------------------
// Rhythmic centre and extension
// ---------------------------------------------------------------------------------------------

namespace {
bool tplHasValidRatio(const Tuplet* t)
{
    return t->ratio().numerator() > 0 && t->ratio().denominator() > 0;
}

Fraction tplUnit(const Tuplet* t)
{
    return t->baseLen().fraction() * Fraction(int(t->ratio().denominator()), int(t->ratio().numerator()));
}
}

Fraction TupletLayout::centerTick(const Tuplet* item)
{
    if (!tplHasValidRatio(item)) {
        return item->tick();
    }
    const Fraction duration = item->baseLen().fraction() * Fraction(int(item->ratio().denominator()), 1);
    return item->tick() + (duration - tplUnit(item)) / 2;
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
    if (!style.value(Sid::tupletNumberRythmicCenter).value<bool>() || !tplHasValidRatio(item)) {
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
        return tplFinite(refSeg->x() + offset);
    }
    const Fraction actual = refCr->actualTicks();
    const double fraction = actual.numerator() != 0 ? tplToDouble(c - refCr->tick()) / tplToDouble(actual) : 0.0;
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
    return tplFinite(left + fraction * span);
}

void TupletLayout::extendToEndOfDuration(Tuplet* item, const ChordRest* endCr)
{
    if (!tplHasValidRatio(item) || !(endCr->ticks() > item->baseLen().fraction())) {
        return;
    }
    const Fraction target = endCr->tick() + endCr->actualTicks() - tplUnit(item);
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
        x += seg->ldata()->bbox().width() * (tplToDouble(target - seg->tick()) / tplToDouble(seg->ticks()));
    }
    const staff_idx_t staffIdx = endCr->staffIdx();
    const Segment* nextSeg = seg->next1WithElemsOnStaff(staffIdx, SegmentType(int(SegmentType::All) & ~int(SegmentType::TimeTick)));
    double limit = x;
    if (nextSeg) {
        limit = std::min(nextSeg->pagePos().x() - kTupletBracketEndClearance * sp, x);
        if (nextSeg->isChordRestType()) {
            for (track_idx_t t = staffIdx * VOICES; t < (staffIdx + 1) * VOICES; ++t) {
                const EngravingItem* e = nextSeg->element(t);
                if (!e || !e->isChordRest()) {
                    continue;
                }
                const Tuplet* other = static_cast<const ChordRest*>(e)->tuplet();
                if (other && !other->elements().empty() && other->elements().front() == e && other->isUp() == item->isUp()) {
                    limit = std::min(limit, other->p1().x() + other->pagePos().x() - kTupletBracketEndClearance * sp);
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
        limit = std::min(edge - kTupletBracketEndClearance * sp, limit);
    }
    const EngravingItem* parent = item->parentItem();
    const double parentX = parent ? parent->pagePos().x() : 0.0;
    orva::PointF p2 = item->p2();
    p2.setX(tplFinite(std::max(p2.x(), limit - parentX)));
    item->setP2(p2);
}
