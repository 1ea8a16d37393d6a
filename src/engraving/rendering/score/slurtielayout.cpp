// Slur layout (ties, whose end points follow other rules, are in slurtielayout_ties.cpp and share
// the curve code at the end of this file).
//
// A slur is laid out per system it crosses, one segment each (layoutSystem):
//   computeUp            above or below: the stems, voices and direction mixture of its chords
//   slurPos              the end points: on the heads or the stems' side, past articulations,
//                        clear of beams and pre-bends on tablature, hanging where the slur
//                        leaves or enters the system
//   layoutSegment        the segment placed on its staff, then computeBezier: the end points
//                        kept off staff lines (adjustEndPoints), the shoulder height from the
//                        length, and avoidCollisions raising the shoulders and moving the end
//                        points step by step until the curve clears the chords, accidentals,
//                        articulations and beams under it (getSegmentShapes); finally the mid
//                        thickness and the segment's shape from the final curve (fillShape)
// Afterwards the system pass separates overlapping slurs (adjustOverlappingSlurs). Points are in
// system coordinates until the segment's own position is set; the curve is relative to it.

#include "slurtielayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "global/log.h"
#include "global/realfn.h"

#include "engraving/rendering/layoutground.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/style/style.h"

#include "chordlayout.h"
#include "slurtielayout_detail.h"
#include "stemlayout.h"
#include "tlayout_chords.h"
#include "tlayout_lines.h"
#include "layoutcontext.h"
#include "tremololayout.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace slurtielayout_detail {
constexpr double kFiveDegrees = 0.08726646259971647;
constexpr int kMaxCollisionPasses = 30;
constexpr int kCollisionSamples = 20;

// The distances of a slur's segments and curve, in staff spaces.
// How far a slur segment that leaves or enters its system keeps off the chords it hangs over.
constexpr double kSlurHangingClearance = 0.65;
// A hanging end above (or below) a chord without a stem on its side clears the heads by this.
constexpr double kSlurHangingHeadClearance = 0.4;
// How far a hanging end may rise (or fall) from its start chord to the system's edge, and the
// small step it takes when the edge has no chord of its own.
constexpr double kSlurHangingMaxRise = 2.5;
constexpr double kSlurHangingStep = 0.25;
// A hanging end starts at least this far in from its note.
constexpr double kSlurHangingInset = 0.35;
// Two slurs meeting at one chord: when their ends lie this close, each moves this far back
// so they do not join into one line.
constexpr double kSlurMeetingEndsNear = 0.25;
constexpr double kSlurMeetingEndsGap = 0.2;
// A slur nested in another that starts or ends at the same place: the outer one's end moves
// out by this much.
constexpr double kSlurNestedEndShift = 0.65;
// The air between a slur's end and an articulation it is moved past.
constexpr double kSlurArticulationGap = 0.1;
// How far a slur's end keeps from a pre-bend on tablature.
constexpr double kSlurPreBendClearance = 0.33;
// The least air between a slur's curve and the ink under it: a plain item, an articulation or
// ornament, and a note head.
constexpr double kSlurItemClearance = 0.1;
constexpr double kSlurArticulationClearance = 0.2;
constexpr double kSlurNoteClearance = 0.4;
// The air a slur's arc keeps grows with its length (per staff space of length, times cos² of
// its angle), within these bounds.
constexpr double kSlurArcClearancePerSp = 0.04;
constexpr double kSlurArcMinClearance = 0.1;
constexpr double kSlurArcMaxClearance = 0.5;
// How a collision is shared between moving the end points and raising the shoulders: the side
// that may move freely (a hanging end or one on the stem side), one that should stay
// (the system's edge, an articulation above, a cross-staff slur), and the usual share.
constexpr double kSlurBalanceFree = 0.9;
constexpr double kSlurBalanceFixed = 0.1;
constexpr double kSlurBalanceUsual = 0.4;
// The step a slur moves by per pass of collision avoidance, growing for slurs longer than
// kSlurLongLength up to kSlurMaxStep.
constexpr double kSlurStep = 0.3;
constexpr double kSlurLongLength = 16.0;
constexpr double kSlurMaxStep = 1.5;
// The least air between a slur's end and a staff line, besides half the line's thickness.
constexpr double kSlurEndStaffLineClearance = 0.175;
// A tapping half slur's shoulder height on the staff (on tablature it is one line distance), and
// how far it reaches back from its end note.
constexpr double kTappingHalfSlurHeight = 0.6;
constexpr double kTappingHalfSlurLength = 2.5;
// A slur over beams is flatter by this share, so that it does not tower above the beam.
constexpr double kSlurOverBeamsFlattening = 0.75;
// The share of a slur's length its shoulders span: a little wider for very short and very long
// slurs (below 2, from 10, from 18 spaces), so the curve stays round rather than pointed.
constexpr double kSlurShoulderSpanShort = 0.6;
constexpr double kSlurShoulderSpanUsual = 0.5;
constexpr double kSlurShoulderSpanLong = 0.6;
constexpr double kSlurShoulderSpanVeryLong = 0.7;
// A tie's shoulder height grows from its least height with the root of its length (in spaces
// past one) by this factor; its shoulders sit at this share of its length from each end.
constexpr double kTieShoulderGrowth = 0.3;
constexpr double kTieShoulderInset = 0.2;
constexpr double kTieShoulderSpan = 0.6;
// The middle thickness a short slur or tie starts from, in spaces (before the staff's size).
constexpr double kSlurTieShortMidWidth = 0.15;
// A slur or tie at least this long (spaces, before the staff's size) has its full middle
// thickness; shorter ones thin towards the short middle width at the shortest tie length.
constexpr double kSlurTieFullThicknessLength = 4.0;
// A slur's or tie's outline is cut into this many rectangles per space of its length, at least
// and at most these many.
constexpr double kSlurTieShapeRectsPerSpace = 5.0;
constexpr double kSlurTieShapeMinRects = 20.0;
constexpr double kSlurTieShapeMaxRects = 50.0;

PointF gripPos(const SlurTieSegment* s, SlurTieGrip g)
{
    const SlurTieEditPoint& up = s->ups(g);
    return up.p + up.off;
}

SlurTieSegment::LayoutData* layoutData(SlurTieSegment* s)
{
    return static_cast<SlurTieSegment::LayoutData*>(s->mutldata());
}

PointF bezierPoint(double t, const PointF& p0, const PointF& c1, const PointF& c2, const PointF& p3)
{
    const double u = 1.0 - t;
    return p0 * (u * u * u) + c1 * (3.0 * u * u * t) + c2 * (3.0 * u * t * t) + p3 * (t * t * t);
}

//! The vector rotated by the angle (radians).
PointF rotated(const PointF& p, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return PointF(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
}

draw::Transform chordFrame(const PointF& origin, double angle)
{
    draw::Transform t;
    t.translate(origin.x(), origin.y());
    t.rotateRadians(angle);
    return t;
}

//! atan(dy/dx) as the curves use it: the end left of the start keeps a negative chord length.
double chordAngle(double dx, double dy)
{
    if (dx == 0.0) {
        return dy == 0.0 ? 0.0 : (dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    }
    const double a = std::atan(dy / dx);
    return rendering::finiteOrZero(a);
}

const StaffType* staffTypeAt(const EngravingItem* item, const Fraction& tick)
{
    const Staff* staff = item ? item->staff() : nullptr;
    return staff ? staff->staffType(tick) : nullptr;
}

bool isSlurKind(const EngravingItem* e)
{
    return e && (e->type() == ElementType::SLUR_SEGMENT || e->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT
                 || e->type() == ElementType::TAPPING_HALF_SLUR_SEGMENT);
}

Chord* asChord(EngravingItem* e)
{
    return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
}

bool chordRestUp(const ChordRest* cr)
{
    return cr && cr->ldata() ? static_cast<const ChordRest::LayoutData*>(cr->ldata())->up : true;
}

//! A chord-rest's position in its system, relative to its staff's top line.
PointF chordRestSystemPos(const ChordRest* cr)
{
    PointF p = cr->pos();
    if (cr->isGrace() && cr->explicitParent() && cr->explicitParent()->isChord()) {
        p += static_cast<const Chord*>(cr->explicitParent())->pos();
    }
    if (const Segment* s = cr->segment()) {
        p += s->pos();
        if (const Measure* m = s->measure()) {
            p += m->pos();
        }
    }
    return p;
}

double staffY(const System* system, staff_idx_t idx)
{
    const SysStaff* sysStaff = system ? system->staff(idx) : nullptr;
    return sysStaff ? sysStaff->y() : 0.0;
}

//! An item's position in the system, relative to the top line of the system's staff idx.
PointF itemPosInStaff(const EngravingItem* item, const System* system, staff_idx_t idx)
{
    PointF p = item->pagePos() - system->pagePos();
    if (const SysStaff* ss = system->staff(idx)) {
        p.setY(p.y() - (ss->y()));
    }
    return p;
}

double stemPageLength(const Stem* stem)
{
    return (stem->baseLength().val() + stem->userLength().val()) * stem->spatium();
}

bool isFirstInBeam(const Beam* b, const ChordRest* cr)
{
    return b && !b->elements().empty() && b->elements().front() == cr;
}

bool isLastInBeam(const Beam* b, const ChordRest* cr)
{
    return b && !b->elements().empty() && b->elements().back() == cr;
}
}

// ---------------------------------------------------------------------------------------------
// Slurs across systems
// ---------------------------------------------------------------------------------------------

void SlurTieLayout::createSlurSegments(Slur* item, LayoutContext& ctx)
{
    ChordRest* scr = item->startCR();
    ChordRest* ecr = item->endCR();
    System* s1 = scr && scr->measure() ? scr->measure()->system() : nullptr;
    System* s2 = ecr && ecr->measure() ? ecr->measure()->system() : nullptr;
    const std::vector<System*>& systems = ctx.dom().systems();
    auto i1 = std::find(systems.begin(), systems.end(), s1);
    auto i2 = std::find(systems.begin(), systems.end(), s2);
    if (!s1 || !s2 || i1 == systems.end() || i2 == systems.end()) {
        return;
    }
    size_t n = 0;
    if (i1 <= i2) {
        for (auto it = i1; it <= i2; ++it) {
            if (!(*it)->vbox()) {
                ++n;
            }
        }
    }
    if (n != item->spannerSegments().size()) {
        item->fixupSegments(n);
    }
    if (i2 < i1 || item->spannerSegments().empty()) {
        return;
    }
    std::vector<SpannerSegment*>& segs = item->spannerSegments();
    if (s1 == s2) {
        segs.front()->setSystem(s1);
        segs.front()->setSpannerSegmentType(SpannerSegmentType::SINGLE);
        return;
    }
    size_t i = 0;
    for (auto it = i1; it <= i2 && i < segs.size(); ++it) {
        if ((*it)->vbox()) {
            continue;
        }
        SpannerSegment* seg = segs[i++];
        seg->setSystem(*it);
        seg->setSpannerSegmentType(*it == s1 ? SpannerSegmentType::BEGIN
                                   : (*it == s2 ? SpannerSegmentType::END : SpannerSegmentType::MIDDLE));
    }
}

void SlurTieLayout::computeUp(Slur* slur, LayoutContext& ctx)
{
    switch (slur->slurDirection()) {
    case DirectionV::UP:
        slur->setUp(true);
        return;
    case DirectionV::DOWN:
        slur->setUp(false);
        return;
    case DirectionV::AUTO:
        break;
    default:
        return;
    }
    ChordRest* scr = slur->startCR();
    ChordRest* ecr = slur->endCR();
    if (!scr || !ecr) {
        slur->setUp(true);
        return;
    }
    Chord* c1 = slurtielayout_detail::asChord(scr);
    Chord* c2 = slurtielayout_detail::asChord(ecr);
    if (c2 && c2->staff() && !c2->staff()->isDrumStaff(c2->tick()) && scr->measure() && ecr->measure()
        && scr->measure()->system() != ecr->measure()->system()) {
        // The end chord may not be laid out yet.
        for (Note* n : c2->notes()) {
            n->updateLine();
        }
        ChordLayout::computeUp(c2, ctx);
    }
    if (c1 && c1->beam() && c1->beam()->cross()) {
        slur->setUp(true);
        return;
    }
    slur->setUp(!slurtielayout_detail::chordRestUp(scr));
    const Fraction endTick = ecr->tick();
    for (Measure* m = scr->measure(); m && m->tick() <= endTick; m = m->nextMeasure()) {
        if (m->hasVoices(scr->staffIdx(), slur->tick(), slur->ticks() + ecr->ticks())) {
            if (c1) {
                slur->setUp(scr->voice() == 0 && ecr->voice() == 0);
            }
            break;
        }
    }
    if (!c1 || !c2) {
        return;
    }
    if (!c1->isGrace()) {
        if (isDirectionMixture(c1, c2, ctx)) {
            slur->setUp(true);
        }
    } else if (c2 != c1->explicitParent() && isDirectionMixture(c1, c2, ctx)) {
        slur->setUp(true);
    }
}

bool SlurTieLayout::isDirectionMixture(const Chord* c1, const Chord* c2, LayoutContext& ctx)
{
    if (!c1 || !c2 || c1->track() != c2->track()) {
        return false;
    }
    const bool up = slurtielayout_detail::chordRestUp(c1);
    if (c2->isGrace() && slurtielayout_detail::chordRestUp(c2) != up) {
        return true;
    }
    if (c1->isGraceBefore() && c2->isGraceAfter() && c1->explicitParent() == c2->explicitParent()) {
        const Chord* parent = static_cast<const Chord*>(c1->explicitParent());
        if (parent && parent->isChord() && parent->stem() && slurtielayout_detail::chordRestUp(parent) != up) {
            return true;
        }
    }
    const Segment* start = c1->segment();
    const System* sys1 = c1->measure() ? c1->measure()->system() : nullptr;
    const track_idx_t track = c1->track();
    const Fraction endTick = c2->tick();
    const bool stopAtEnd = c1->isGrace() || c2->isGraceBefore();
    for (const Segment* s = start; s && s->tick() <= endTick; s = s->next1(SegmentType::ChordRest)) {
        if (stopAtEnd && s->tick() == endTick) {
            break;
        }
        EngravingItem* e = s->element(track);
        if (!e || !e->isChord()) {
            continue;
        }
        Chord* c = static_cast<Chord*>(e);
        const System* sys = c->measure() ? c->measure()->system() : nullptr;
        if (c->staff() && !c->staff()->isDrumStaff(c->tick()) && sys && sys1 && sys != sys1) {
            for (Note* n : c->notes()) {
                n->updateLine();
            }
            ChordLayout::computeUp(c, ctx);
        }
        if (slurtielayout_detail::chordRestUp(c) != up) {
            return true;
        }
    }
    return false;
}

SlurSegment* SlurTieLayout::layoutSystem(Slur* item, System* system, LayoutContext& ctx)
{
    if (!item || !system) {
        return nullptr;
    }
    const double sp = item->spatium();
    const Measure* fm = system->firstMeasure();
    const Measure* lm = system->lastMeasure();
    if (!fm || !lm) {
        return nullptr;
    }
    const Fraction stick = fm->tick();
    const Fraction etick = lm->endTick();

    // The same free / pooled / new segment choice as every other line.
    SlurSegment* slurSegment = static_cast<SlurSegment*>(TLayout::getNextLayoutSystemSegment(
                                                             item, system, [item](System* parent) -> SpannerSegment* {
        return item->newSlurTieSegment(parent);
    }));
    if (!slurSegment) {
        return nullptr;
    }

    SpannerSegmentType sst;
    if (item->tick() >= stick) {
        if (item->track2() == orva::nidx) {
            item->setTrack2(item->track());
        }
        if (!item->startCR() || !item->startCR()->measure()) {
            LOGD("Slur::layout(): track %zu-%zu  %p - %p tick %d-%d null start anchor", item->track(), item->track2(),
                 static_cast<void*>(item->startCR()), static_cast<void*>(item->endCR()), item->tick().ticks(), item->tick2().ticks());
            return slurSegment;
        }
        if (!item->endCR()) {
            item->setEndElement(item->startCR());
            item->setTick2(item->tick());
        }
        computeUp(item, ctx);
        sst = item->tick2() >= etick ? SpannerSegmentType::BEGIN : SpannerSegmentType::SINGLE;
    } else {
        sst = item->tick2() < etick ? SpannerSegmentType::END : SpannerSegmentType::MIDDLE;
    }
    slurSegment->setSpannerSegmentType(sst);

    SlurTiePos sPos;
    slurPos(item, &sPos, ctx);
    PointF p1 = sPos.p1;
    PointF p2 = sPos.p2;
    const bool up = item->up();
    const bool incoming = item->isIncoming();
    const bool outgoing = item->isOutgoing();
    const double clearance = slurtielayout_detail::kSlurHangingClearance * sp;
    ChordRest* scr = item->startCR();
    ChordRest* ecr = item->endCR();
    const staff_idx_t slurStaff = item->staffIdx();

    auto usableTie = [&](const Tie* t, bool allowPartialAlways) {
        return t && (allowPartialAlways ? (t->type() == ElementType::PARTIAL_TIE || !t->isInside()) : !t->isInside())
               && t->up() == up && !tieSegmentShouldBeSkipped(t);
    };
    auto firstTieSeg = [](const Tie* t) -> const TieSegment* {
        return t->spannerSegments().empty() ? nullptr : static_cast<const TieSegment*>(t->spannerSegments().front());
    };
    auto lastTieSeg = [](const Tie* t) -> const TieSegment* {
        return t->spannerSegments().empty() ? nullptr : static_cast<const TieSegment*>(t->spannerSegments().back());
    };
    auto clearOf = [&](PointF& p, double t) {
        if (up && t - p.y() < clearance) {
            p.setY(t - clearance);
            return true;
        }
        if (!up && p.y() - t < clearance) {
            p.setY(t + clearance);
            return true;
        }
        return false;
    };
    auto crEdgeY = [&](const ChordRest* cr, double fallback) {
        double y = fallback;
        if (!cr || !cr->isChord() || cr->vStaffIdx() != slurSegment->vStaffIdx()) {
            return y;
        }
        Shape s = cr->ldata()->shape();
        s.removeTypes({ ElementType::ACCIDENTAL });
        y = up ? s.top() : s.bottom();
        const Chord* c = static_cast<const Chord*>(cr);
        if (!c->stem() || slurtielayout_detail::chordRestUp(c) != up) {
            y += up ? -slurtielayout_detail::kSlurHangingHeadClearance * sp : slurtielayout_detail::kSlurHangingHeadClearance * sp;
        }
        return y;
    };

    bool startsAtEndChord = false;
    if ((sst == SpannerSegmentType::SINGLE || sst == SpannerSegmentType::BEGIN) && !incoming) {
        if (Chord* sc = slurtielayout_detail::asChord(scr)) {
            Note* note = up ? sc->upNote() : sc->downNote();
            const Tie* t = note ? note->tieFor() : nullptr;
            bool cleared = false;
            if (usableTie(t, false)) {
                const TieSegment* ts = firstTieSeg(t);
                const double ty = ts ? slurtielayout_detail::gripPos(ts, SlurTieGrip::START).y() : 0.0;
                cleared = clearOf(p1, ty);
            }
            if (!cleared) {
                const Note* top = sc->upNote();
                const Tie* u = top ? top->tieBack() : nullptr;
                if (usableTie(u, true) && lastTieSeg(u)
                    && std::abs(slurtielayout_detail::gripPos(lastTieSeg(u), SlurTieGrip::END).y() - p1.y()) < clearance) {
                    p1.setX(p1.x() + (slurtielayout_detail::kSlurHangingInset * sp));
                }
            }
        }
    } else {
        Measure* m = scr ? scr->measure() : nullptr;
        ChordRest* cr = incoming && m ? m->firstChordRest(item->track()) : system->firstChordRest(item->track2());
        double y = p1.y();
        if (cr) {
            startsAtEndChord = cr == ecr;
            y = crEdgeY(cr, y);
        }
        const double x = incoming && m ? m->firstNoteRestSegmentX(true) : system->firstNoteRestSegmentX(true);
        p1 = PointF(x, y);
        ChordRest* cr2 = incoming && m ? m->firstChordRest(item->track()) : system->firstChordRest(item->track());
        Chord* c2 = slurtielayout_detail::asChord(cr2);
        if (c2 && c2->tick() >= stick && c2->tick() <= etick && c2->vStaffIdx() == slurStaff && c2->upNote()) {
            const Tie* u = c2->upNote()->tieBack();
            if (usableTie(u, true) && lastTieSeg(u)) {
                const PointF e = slurtielayout_detail::gripPos(lastTieSeg(u), SlurTieGrip::END);
                if (u->type() == ElementType::PARTIAL_TIE) {
                    p1.setX(e.x());
                }
                clearOf(p1, e.y());
            }
        }
    }

    if (sst == SpannerSegmentType::BEGIN || sst == SpannerSegmentType::MIDDLE || outgoing) {
        Measure* m2 = ecr ? ecr->measure() : nullptr;
        ChordRest* cr = outgoing && m2 ? m2->lastChordRest(item->track()) : system->lastChordRest(item->track());
        double y = p1.y();
        if (cr == scr) {
            y += up ? -slurtielayout_detail::kSlurHangingStep * sp : slurtielayout_detail::kSlurHangingStep * sp;
        } else if (cr && cr->isChord() && cr->vStaffIdx() == slurSegment->vStaffIdx()) {
            const double ys = crEdgeY(cr, y);
            if (up && ys - y > slurtielayout_detail::kSlurHangingMaxRise * sp) {
                y += slurtielayout_detail::kSlurHangingMaxRise * sp;
            } else if (!up && y - ys > slurtielayout_detail::kSlurHangingMaxRise * sp) {
                y -= slurtielayout_detail::kSlurHangingMaxRise * sp;
            } else {
                y = ys;
            }
        }
        const double x = outgoing && m2 ? m2->endingXForOpenEndedLines() : system->endingXForOpenEndedLines();
        p2 = PointF(x, y);
        Chord* c3 = slurtielayout_detail::asChord(cr);
        if (c3 && c3->tick() >= stick && c3->tick() <= etick && c3->vStaffIdx() == slurStaff && c3->upNote()) {
            const Tie* t = c3->upNote()->tieFor();
            if (usableTie(t, true) && firstTieSeg(t)) {
                const TieSegment* ts = firstTieSeg(t);
                double ty = slurtielayout_detail::gripPos(ts, SlurTieGrip::END).y();
                if (outgoing && t->type() == ElementType::TIE && t->spannerSegments().size() == 1) {
                    const Shape shape = ts->ldata()->shape().translated(ts->pos());
                    ty = up ? p2.y() + shape.topDistance(p2) : p2.y() - shape.bottomDistance(p2);
                }
                clearOf(p2, ty);
            }
        }
    } else if (Chord* ec = slurtielayout_detail::asChord(ecr)) {
        Note* note = up ? ec->upNote() : ec->downNote();
        const Tie* t = note ? note->tieBack() : nullptr;
        bool cleared = false;
        if (usableTie(t, false) && firstTieSeg(t)) {
            cleared = clearOf(p2, slurtielayout_detail::gripPos(firstTieSeg(t), SlurTieGrip::END).y());
        }
        if (!cleared) {
            const Note* top = ec->upNote();
            const Tie* u = top ? top->tieFor() : nullptr;
            if (usableTie(u, true) && firstTieSeg(u)
                && std::abs(slurtielayout_detail::gripPos(firstTieSeg(u), SlurTieGrip::START).y() - p2.y()) < clearance) {
                p2.setX(p2.x() - (slurtielayout_detail::kSlurHangingInset * sp));
            }
        }
    }

    if (startsAtEndChord) {
        p1.setY(p2.y() + (up ? -slurtielayout_detail::kSlurHangingStep * sp : slurtielayout_detail::kSlurHangingStep * sp));
    }
    if (item->type() == ElementType::TAPPING_HALF_SLUR) {
        p1 = PointF(p2.x() - slurtielayout_detail::kTappingHalfSlurLength * sp, p2.y());
    }
    if ((sst == SpannerSegmentType::BEGIN || sst == SpannerSegmentType::END || incoming || outgoing)
        && item->style().value(Sid::angleHangingSlursAwayFromStaff).value<bool>()) {
        adjustSlurFloatingEndPointAngles(slurSegment, p1, p2, incoming, outgoing);
    }
    layoutSegment(slurSegment, p1, p2);
    return slurSegment;
}

void SlurTieLayout::adjustSlurFloatingEndPointAngles(SlurSegment* segment, PointF& p1, PointF& p2, bool startIsHanging,
                                                     bool endIsHanging)
{
    startIsHanging = startIsHanging || segment->isEndType();
    endIsHanging = endIsHanging || segment->isBeginType();
    ON_ASSERT_FAILED(startIsHanging != endIsHanging) {
        return;
    }
    const double sp = segment->spatium();
    const bool up = segment->slurTie()->up();
    PointF& h = startIsHanging ? p1 : p2;
    const PointF& a = startIsHanging ? p2 : p1;
    if (up && h.y() > a.y() - sp) {
        h.setY(a.y() - sp);
    } else if (!up && h.y() < a.y() + sp) {
        h.setY(a.y() + sp);
    }
}

bool SlurTieLayout::shouldHideSlurSegment(const SlurSegment* segment)
{
    if (segment->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT) {
        return false;
    }
    const StaffType* st = slurtielayout_detail::staffTypeAt(segment, segment->tick());
    return st && st->isHiddenElementOnTab(Sid::slurShowTabCommon, Sid::slurShowTabSimple);
}

void SlurTieLayout::layoutSegment(SlurSegment* segment, const PointF& p1, const PointF& p2)
{
    SlurTieSegment::LayoutData* ldata = slurtielayout_detail::layoutData(segment);
    if (shouldHideSlurSegment(segment)) {
        ldata->setIsSkipDraw(true);
        return;
    }
    ldata->setIsSkipDraw(false);
    ldata->setPos(PointF());
    segment->ups(SlurTieGrip::START).p = p1;
    segment->ups(SlurTieGrip::END).p = p2;
    ldata->setPos(0.0, segment->staffOffset().y());
    computeBezier(segment);
}

void SlurTieLayout::adjustOverlappingSlurs(const std::vector<SpannerSegment*>& spannerSegments)
{
    using slurtielayout_detail::asChord;
    using slurtielayout_detail::isSlurKind;
    using slurtielayout_detail::kSlurMeetingEndsGap;
    using slurtielayout_detail::kSlurMeetingEndsNear;
    using slurtielayout_detail::kSlurNestedEndShift;
    std::vector<SlurSegment*> slurs;
    for (SpannerSegment* s : spannerSegments) {
        if (isSlurKind(s)) {
            slurs.push_back(static_cast<SlurSegment*>(s));
        }
    }
    if (slurs.size() < 2) {
        return;
    }
    const double sp = slurs.front()->spatium();
    auto endChord = [](SlurSegment* s) { return asChord(s->slur()->endElement()); };
    auto startChord = [](SlurSegment* s) { return asChord(s->slur()->startElement()); };
    for (SlurSegment* a : slurs) {
        for (SlurSegment* b : slurs) {
            if (a == b) {
                continue;
            }
            SlurTieEditPoint& aStart = a->ups(SlurTieGrip::START);
            SlurTieEditPoint& aEnd = a->ups(SlurTieGrip::END);
            SlurTieEditPoint& bStart = b->ups(SlurTieGrip::START);
            const SlurTieEditPoint& bEnd = b->ups(SlurTieGrip::END);
            Chord* aEndChord = endChord(a);
            if (aEndChord && aEndChord == startChord(b) && std::abs(aEnd.p.y() - bStart.p.y()) < kSlurMeetingEndsNear * sp) {
                aEnd.p.setX(aEnd.p.x() - (kSlurMeetingEndsGap * sp));
                bStart.p.setX(bStart.p.x() + (kSlurMeetingEndsGap * sp));
                computeBezier(a);
                computeBezier(b);
                continue;
            }
            const bool aUp = a->slur()->up();
            if (a->vStaffIdx() != b->vStaffIdx() || aEnd.p.x() < bStart.p.x() || bEnd.p.x() < aStart.p.x()
                || aUp != b->slur()->up()) {
                continue;
            }
            const double away = aUp ? -kSlurNestedEndShift * sp : kSlurNestedEndShift * sp;
            if (std::abs(aStart.p.x() - bStart.p.x()) < kSlurMeetingEndsNear * sp && aEnd.p.x() > bEnd.p.x()) {
                aStart.p.setY(aStart.p.y() + (away));
                computeBezier(a);
            }
            if (std::abs(aEnd.p.x() - bEnd.p.x()) < kSlurMeetingEndsNear * sp && aStart.p.x() < bStart.p.x()) {
                aEnd.p.setY(aEnd.p.y() + (away));
                computeBezier(a);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Slur end points at chords
// ---------------------------------------------------------------------------------------------

void SlurTieLayout::fixArticulations(const Slur* slur, PointF& pt, const Chord* c, double up, bool stemSide)
{
    if (!c) {
        return;
    }
    const double gap = slurtielayout_detail::kSlurArticulationGap * slur->spatium();
    const bool start = c == slur->startElement();
    const bool end = c == slur->endElement();
    const bool chordUp = slurtielayout_detail::chordRestUp(c);
    for (const Articulation* a : c->articulations()) {
        if (!a->layoutCloseToNote() || !a->visible() || !a->autoplace() || (a->ldata() && a->ldata()->isSkipDraw())) {
            continue;
        }
        if ((a->up() != chordUp) == stemSide) {
            continue;
        }
        const Note* b = chordUp ? c->downNote() : c->upNote();
        const RectF box = a->ldata()->bbox();
        pt.setX(a->pos().x() + box.width() / 2 - (b ? b->pos().x() : 0.0));
        if (start) {
            pt.setX(pt.x() + (gap));
        } else if (end) {
            pt.setX(pt.x() - (gap));
        }
        const double u = a->pos().y() + (box.height() / 2) * up + (c->spatium() / 2) * up;
        pt.setY(a->up() ? std::min(pt.y(), u) : std::max(pt.y(), u));
    }
}

bool SlurTieLayout::stemSideForBeam(Slur* slur, bool start)
{
    using slurtielayout_detail::asChord;
    using slurtielayout_detail::chordRestUp;
    using slurtielayout_detail::isFirstInBeam;
    using slurtielayout_detail::isLastInBeam;
    if (!slur) {
        return false;
    }
    ChordRest* cr = start ? slur->startCR() : slur->endCR();
    if (!cr) {
        return false;
    }
    const Beam* beam = cr->beam();
    if (beam && chordRestUp(cr) == slur->up() && (start ? !isLastInBeam(beam, cr) : !isFirstInBeam(beam, cr))) {
        return true;
    }
    if (const Chord* c = asChord(cr)) {
        const TremoloTwoChord* t = c->tremoloTwoChord();
        if (t && chordRestUp(c) == slur->up() && (start ? t->chord2() != c : t->chord1() != c)) {
            return true;
        }
    }
    return false;
}

void SlurTieLayout::avoidPreBendsOnTab(const Chord* sc, const Chord* ec, SlurTiePos* sp)
{
    auto preBendX = [](const Chord* c, double& x) {
        if (!c) {
            return false;
        }
        for (const Note* n : c->notes()) {
            GuitarBend* b = n->bendFor();
            if (!b) {
                b = n->bendBack();
            }
            if (b && !b->spannerSegments().empty() && b->bendType() == GuitarBendType::PRE_BEND && !b->angledPreBend()) {
                x = b->spannerSegments().front()->pos().x();
                return true;
            }
        }
        return false;
    };
    double x = 0.0;
    if (preBendX(sc, x)) {
        sp->p1.setX(std::max(sp->p1.x(), x + slurtielayout_detail::kSlurPreBendClearance * sc->spatium()));
    }
    if (preBendX(ec, x)) {
        sp->p2.setX(std::min(sp->p2.x(), x - slurtielayout_detail::kSlurPreBendClearance * ec->spatium()));
    }
}

double SlurTieLayout::defaultStemLengthStart(TremoloTwoChord* tremolo)
{
    if (!tremolo || !tremolo->chord1() || !tremolo->chord2()) {
        return 0.0;
    }
    return TremoloLayout::extendedStemLenWithTwoNoteTremolo(tremolo, tremolo->chord1()->defaultStemLength(),
                                                            tremolo->chord2()->defaultStemLength()).first;
}

double SlurTieLayout::defaultStemLengthEnd(TremoloTwoChord* tremolo)
{
    if (!tremolo || !tremolo->chord1() || !tremolo->chord2()) {
        return 0.0;
    }
    return TremoloLayout::extendedStemLenWithTwoNoteTremolo(tremolo, tremolo->chord1()->defaultStemLength(),
                                                            tremolo->chord2()->defaultStemLength()).second;
}

namespace slurtielayout_detail {
// The distances a slur's end keeps, in staff spaces (scaled by the staff's line distance and,
// where said, by the chord's size).
// How far a slur without an end chord runs on from its start.
constexpr double kSlurUnfinishedLength = 5.0;
// Air between a slur's end and the stem it starts or ends at, per unit of chord size, and the
// least of it for small chords.
constexpr double kSlurStemClearance = 0.35;
constexpr double kSlurMinStemClearance = 0.2;
// How far inside the stem's tip a slur on the stem side starts (per unit of chord size), so
// that it meets the stem rather than continuing it.
constexpr double kSlurStemTipInset = 0.5;
// How far beyond the stem's tip a slur ends at a stem under a beam it does not start, or at the
// second chord of a two-chord tremolo: past the beam's thickness.
constexpr double kSlurBeyondBeamedStemTip = 0.75;
// Air between a flag and a slur moved beyond its end (above an up flag, below a down one).
constexpr double kSlurStraightFlagClearance = 0.245;
// Fonts whose flags stand out wider than their boxes say: the slur keeps clear of the flag's
// width divided by this.
constexpr double kSlurWideFlagFontFactor = 1.5;
// Air between a head and a slur on its side, on tablature and on the staff.
constexpr double kSlurHeadClearanceTab = 0.75;
constexpr double kSlurHeadClearance = 0.9;
// How far in from the stem a slur starting or ending beside a beamed stem lies (per unit of
// chord size).
constexpr double kSlurBesideStemInset = 0.15;
// How far a tapping half slur's end comes off a head in a space, so it meets the tapping sign.
constexpr double kTappingHalfSlurSpaceShift = 0.2;

//! What the stages of a slur's end points share: its ends, their chords, notes and stems,
//! and the measures every stage uses.
struct SlurEnds {
    Slur* slur = nullptr;
    SlurTiePos* sp = nullptr;
    const StaffType* stt = nullptr;
    double spStaff = 0.0;
    double fontFactor = 1.0;
    ChordRest* scr = nullptr;
    ChordRest* ecr = nullptr;
    bool tab = false;
    bool stemsThrough = true;
    bool up = false;
    double sign = 1.0;
    Chord* c1 = nullptr;
    Chord* c2 = nullptr;
    Note* n1 = nullptr;
    Note* n2 = nullptr;
    Stem* s1 = nullptr;
    Stem* s2 = nullptr;
    double mag1 = 1.0;
    double mag2 = 1.0;
    bool startAtStem = false;
    bool endAtStem = false;
    double hw1 = 0.0;
    double hw2 = 0.0;

    //! The air between a slur's end and a stem, for a chord of size mag.
    double clear(double m) const { return spStaff * std::max(kSlurStemClearance * m, kSlurMinStemClearance); }
};

//! The staff-space size and the flag-width factor of the engraving font.
//! After this: spStaff, stt and fontFactor are set; the slur is on neither stem side.
void slurMeasures(SlurEnds& ends, Slur* slur, SlurTiePos* sp, LayoutContext& ctx)
{
    ends.slur = slur;
    ends.sp = sp;
    slur->setStartOnStemSide(false);
    slur->setEndOnStemSide(false);
    const double spatium = slur->spatium();
    ends.stt = staffTypeAt(slur, slur->tick());
    ends.spStaff = spatium * (ends.stt ? ends.stt->lineDistance().val() : 1.0);
    if (const IEngravingFontPtr font = ctx.conf().engravingFont()) {
        // The registered name: Gonville's family is spelled otherwise.
        const std::string& name = font->name();
        if (name == "Gonville" || name == "OrvaJazz") {
            ends.fontFactor = kSlurWideFlagFontFactor;
        }
    }
}

//! A slur without an end chord: a stub running on from the start chord's right edge.
void slurUnfinished(const SlurEnds& ends)
{
    ChordRest* scr = ends.scr;
    SlurTiePos* sp = ends.sp;
    sp->p1 = scr->pagePos() + PointF(scr->ldata()->bbox().width(), 0.0);
    sp->p2 = sp->p1 + PointF(kSlurUnfinishedLength * ends.spStaff, 0.0);
    sp->system1 = scr->measure() ? scr->measure()->system() : nullptr;
    sp->system2 = sp->system1;
}

//! The end chords, their outer notes and systems, and the end points at the chords' origins
//! (moved to the slur's staff and to the note where it is not mirrored).
//! After this: false when the start has no system (nothing more to do); else p1 and p2 hold the
//! base points and the chords, notes, stems and sizes are known.
bool slurBasePoints(SlurEnds& ends)
{
    Slur* slur = ends.slur;
    SlurTiePos* sp = ends.sp;
    ChordRest* scr = ends.scr;
    ChordRest* ecr = ends.ecr;
    if (slur->staff() && slur->staff()->isTabStaff(ecr->tick())) {
        ends.tab = true;
        ends.stemsThrough = ends.stt ? ends.stt->stemThrough() : true;
    }
    ends.up = slur->up();
    ends.sign = ends.up ? -1.0 : 1.0;
    ends.c1 = asChord(scr);
    ends.c2 = asChord(ecr);
    ends.n1 = ends.c1 ? (ends.up ? ends.c1->upNote() : ends.c1->downNote()) : nullptr;
    ends.n2 = ends.c2 ? (ends.up ? ends.c2->upNote() : ends.c2->downNote()) : nullptr;
    sp->system1 = scr->measure() ? scr->measure()->system() : nullptr;
    sp->system2 = ecr->measure() ? ecr->measure()->system() : nullptr;
    if (!sp->system1) {
        LOGD("no system1");
        return false;
    }
    sp->p1 = chordRestSystemPos(scr);
    sp->p2 = chordRestSystemPos(ecr);
    const staff_idx_t slurStaff = slur->staffIdx();
    if (scr->vStaffIdx() != slurStaff) {
        sp->p1.setY(sp->p1.y() + (staffY(sp->system1, scr->vStaffIdx()) - staffY(sp->system1, slurStaff)));
    }
    if (ecr->vStaffIdx() != slurStaff && sp->system2) {
        sp->p2.setY(sp->p2.y() + (staffY(sp->system2, ecr->vStaffIdx()) - staffY(sp->system2, slurStaff)));
    }
    if (ends.n1 && !ends.n1->ldata()->mirror) {
        sp->p1.setX(sp->p1.x() + (ends.n1->pos().x()));
    }
    if (ends.n2 && !ends.n2->ldata()->mirror) {
        sp->p2.setX(sp->p2.x() + (ends.n2->pos().x()));
    }
    ends.s1 = ends.c1 && ends.stemsThrough ? ends.c1->stem() : nullptr;
    ends.s2 = ends.c2 && ends.stemsThrough ? ends.c2->stem() : nullptr;
    ends.mag1 = ends.c1 ? ends.c1->intrinsicMag() : 1.0;
    ends.mag2 = ends.c2 ? ends.c2->intrinsicMag() : 1.0;
    return true;
}

//! Which ends sit at their stems' tips: both when both chords point the slur's way (unless a
//! beam runs on), else each end whose stem points its way and carries no beam.
//! After this: startAtStem, endAtStem and the head widths hw1 and hw2 are set.
void slurChooseStemEnds(SlurEnds& ends)
{
    Slur* slur = ends.slur;
    ChordRest* scr = ends.scr;
    ChordRest* ecr = ends.ecr;
    const bool up = ends.up;
    if (ends.stemsThrough && ends.c1 && ends.c1->hook() && chordRestUp(ends.c1) == up) {
        ends.startAtStem = true;
    }
    if (chordRestUp(scr) == chordRestUp(ecr) && chordRestUp(scr) == up) {
        if (ends.s1 && !SlurTieLayout::stemSideForBeam(slur, true)) {
            ends.startAtStem = true;
        }
        ends.endAtStem = ends.s2 && !SlurTieLayout::stemSideForBeam(slur, false);
    } else if (ecr->segment() && scr->segment() && ecr->measure()->system() == scr->measure()->system()) {
        ends.endAtStem = false;
    } else {
        if (chordRestUp(scr) == up && ends.s1 && !scr->beam()) {
            ends.startAtStem = true;
        }
        ends.endAtStem = chordRestUp(ecr) == up && ends.s2 && !ecr->beam();
    }
    const StaffType* tabType = ends.tab ? ends.stt : nullptr;
    ends.hw1 = ends.n1 ? ends.n1->tabHeadWidth(tabType) : scr->ldata()->bbox().width() * scr->mag();
    ends.hw2 = ends.n2 ? ends.n2->tabHeadWidth(tabType) : ecr->ldata()->bbox().width() * ecr->mag();
}

//! True when the chord's stem stands beside a tablature staff on the slur's side and reaches
//! down (or up) to the height of the end point p (chord coordinates): its foot lies at the fret
//! mark's column, just beyond the staff, where an end over an outer string would touch it.
bool tabStemBesideAtEnd(const SlurEnds& ends, const Chord* c, const PointF& p, double clearance)
{
    const Stem* stem = c ? c->stem() : nullptr;
    if (!ends.tab || ends.stemsThrough || !stem || !stem->visible() || chordRestUp(c) != ends.up) {
        return false;
    }
    const RectF box = stem->ldata()->bbox().translated(stem->pos());
    return ends.up ? p.y() < box.bottom() + clearance : p.y() > box.top() - clearance;
}

PointF stemTip(const Chord* c, const Stem* s)
{
    return StemLayout::stemPos(c) - c->pagePos() + s->ldata()->line.p2();
}

//! The start at the stem's tip, past articulations, and off a flag that the point falls in.
//! After this: p1 holds the start when startAtStem.
void slurStartAtStem(const SlurEnds& ends)
{
    if (!ends.startAtStem || !ends.s1) {
        return;
    }
    Slur* slur = ends.slur;
    Chord* c1 = ends.c1;
    Stem* s1 = ends.s1;
    const double spStaff = ends.spStaff;
    const double mag1 = ends.mag1;
    const PointF t = stemTip(c1, s1);
    const double x = ends.tab ? (ends.n1 ? ends.n1->bboxXShift() : 0.0) + ends.hw1 / 2 : t.x();
    PointF p(x + ends.clear(mag1), t.y() - kSlurStemTipInset * mag1 * spStaff * ends.sign);
    SlurTieLayout::fixArticulations(slur, p, c1, ends.sign, true);
    if (const Hook* hook = c1->hook()) {
        const RectF hr = hook->ldata()->bbox().translated(hook->pos());
        if (hr.width() > 1e-7 * std::max(1.0, std::abs(hr.x())) && hr.height() > 1e-7 && hr.contains(p)) {
            if (slur->style().value(Sid::useStraightNoteFlags).value<bool>()) {
                const double parentMag = hook->explicitParent() ? static_cast<EngravingItem*>(hook->explicitParent())->mag() : 1.0;
                p.setX(c1->pos().x() + hook->pos().x() + hook->ldata()->bbox().width() / 2 * parentMag);
                p.setY(ends.up ? c1->downNote()->pos().y() - s1->ldata()->bbox().height() - kSlurStraightFlagClearance * spStaff
                       : c1->upNote()->pos().y() + s1->ldata()->bbox().height() + kSlurStraightFlagClearance * spStaff);
            } else {
                p.setX(StemLayout::stemPosX(c1)
                       + std::max(hook->ldata()->bbox().width() / ends.fontFactor - kSlurStemTipInset * mag1 * spStaff, 0.0));
                // Moved along the flag the start still lies on it: it starts beyond the flag's
                // end at the stem's tip, as it does over a straight flag.
                const double clear = kSlurStraightFlagClearance * spStaff;
                p.setY(ends.up ? std::min(p.y(), hr.top() - clear) : std::max(p.y(), hr.bottom() + clear));
            }
        }
    }
    ends.sp->p1 += p;
}

//! The end at the stem's tip (beyond it under a beam or tremolo the slur does not start),
//! past articulations.
//! After this: p2 holds the end when endAtStem.
void slurEndAtStem(const SlurEnds& ends)
{
    if (!ends.endAtStem || !ends.s2) {
        return;
    }
    Chord* c2 = ends.c2;
    const PointF t = stemTip(c2, ends.s2);
    const double x = ends.tab ? ends.hw2 / 2 : t.x();
    const Beam* b2 = c2->beam();
    const TremoloTwoChord* tr2 = c2->tremoloTwoChord();
    const double k = ((b2 && !isFirstInBeam(b2, c2)) || (tr2 && tr2->chord2() == c2)) ? kSlurBeyondBeamedStemTip : -kSlurStemTipInset;
    PointF p(x - ends.clear(ends.mag2), t.y() + k * ends.spStaff * ends.sign);
    SlurTieLayout::fixArticulations(ends.slur, p, c2, ends.sign, true);
    ends.sp->p2 += p;
}

//! The start on the head side: over (or under) the head, beside a beamed or tremolo stem that
//! runs on, or moved towards the stem side when the chords point apart.
//! After this: p1 holds the start unless startAtStem; returns whether the start was placed at
//! its stem's side (the end's stage follows it there).
bool slurStartOnHeadSide(const SlurEnds& ends, double headClearance, double beamHalf, LayoutContext& ctx)
{
    Slur* slur = ends.slur;
    SlurTiePos* sp = ends.sp;
    ChordRest* scr = ends.scr;
    ChordRest* ecr = ends.ecr;
    Chord* c1 = ends.c1;
    Chord* c2 = ends.c2;
    Note* n1 = ends.n1;
    Stem* s1 = ends.s1;
    const bool up = ends.up;
    const double sign = ends.sign;
    const double spStaff = ends.spStaff;
    const double mag1 = ends.mag1;
    PointF p((n1 ? n1->bboxXShift() : 0.0) + ends.hw1 / 2,
             n1 ? n1->pos().y() : (up ? scr->ldata()->bbox().top() : scr->ldata()->bbox().bottom()));
    p.setY(p.y() + (sign * headClearance * spStaff * scr->intrinsicMag()));
    bool placedAtStem = false;
    bool done = false;
    if (!c1 || (!s1 && !c1->tremoloTwoChord())) {
        if (tabStemBesideAtEnd(ends, c1, p, ends.clear(mag1))) {
            // Off the stem's foot, as beside a stem through the staff.
            p.setX(p.x() + kSlurStemClearance * mag1 * spStaff);
        }
        if (c1) {
            SlurTieLayout::fixArticulations(slur, p, c1, sign, chordRestUp(c1) == up);
        }
    } else if (s1 && c1->beam() && !isLastInBeam(c1->beam(), c1) && chordRestUp(c1) == up) {
        TLayout::layoutBeam(c1->beam(), ctx);
        const double b = beamHalf * c1->beam()->spatium() * c1->beam()->mag();
        const double d = ends.clear(mag1) + b + stemPageLength(s1);
        const double stemY = StemLayout::stemPos(c1).y() - c1->pagePos().y();
        p.setY(up ? stemY - d : stemY + d);
        p.setX(StemLayout::stemPosX(c1) + kSlurBesideStemInset * spStaff * mag1 + sign * s1->lineWidthMag() / 2);
        SlurTieLayout::fixArticulations(slur, p, c1, sign, true);
        placedAtStem = true;
    } else if (TremoloTwoChord* tr = c1->tremoloTwoChord(); tr && tr->chord1() == c1 && chordRestUp(c1) == up) {
        TremoloLayout::layout(tr, ctx);
        double len = 0.0;
        if (s1) {
            len = stemPageLength(s1);
        } else {
            len = SlurTieLayout::defaultStemLengthStart(tr);
        }
        const double stemY = StemLayout::stemPos(c1).y() - c1->pagePos().y();
        p.setY(up ? stemY - (len + ends.clear(mag1)) : stemY + (len + ends.clear(mag1)));
        if (s1) {
            p.setX(StemLayout::stemPosX(c1) + kSlurBesideStemInset * spStaff * mag1 + sign * s1->lineWidthMag() / 2);
        } else if (const Note* n = up ? c1->upNote() : c1->downNote()) {
            // The head's centre seen from the note: the base point already holds the note's x.
            p.setX(n->noteheadCenterX());
        }
        SlurTieLayout::fixArticulations(slur, p, c1, sign, true);
        placedAtStem = true;
    } else {
        if (chordRestUp(c1) && up) {
            p.setX(ends.tab ? p.x() + kSlurStemClearance * mag1 * spStaff : ends.hw1 + kSlurStemClearance * mag1 * spStaff);
        }
        if (chordRestUp(c1) != chordRestUp(ecr) && chordRestUp(c1) == up) {
            slur->setStartOnStemSide(true);
            const Note* f1 = chordRestUp(c1) ? c1->upNote() : c1->downNote();
            const Note* e2 = c2 ? (chordRestUp(c2) ? c2->upNote() : c2->downNote()) : nullptr;
            const double yEnd = e2 ? e2->pos().y() : ecr->pos().y();
            const double h = s1 ? s1->ldata()->bbox().height() : 0.0;
            const double d = (yEnd - f1->pos().y()) / 2;
            if (up && d < 0) {
                p.setY(std::max(p.y() + d, c1->downNote()->pos().y() - h - spStaff));
            } else if (!up && d > 0) {
                p.setY(std::min(p.y() + d, c1->upNote()->pos().y() + h + spStaff));
            }
            SlurTieLayout::fixArticulations(slur, p, c1, sign, true);
            if (!ends.startAtStem) {
                sp->p1 += p;
            }
            placedAtStem = true;
            done = true;
        } else {
            SlurTieLayout::fixArticulations(slur, p, c1, sign, chordRestUp(c1) == up);
        }
    }
    if (!done && !ends.startAtStem) {
        sp->p1 += p;
    }
    return placedAtStem;
}

//! The end on the head side, mirroring the start: beside a stem under a beam or tremolo, or
//! moved towards the stem side when the chords point apart.
//! After this: p2 holds the end unless endAtStem.
void slurEndOnHeadSide(const SlurEnds& ends, double headClearance, double beamHalf, bool startPlacedAtStem, LayoutContext& ctx)
{
    if (ends.endAtStem) {
        return;
    }
    Slur* slur = ends.slur;
    ChordRest* scr = ends.scr;
    ChordRest* ecr = ends.ecr;
    Chord* c1 = ends.c1;
    Chord* c2 = ends.c2;
    Note* n2 = ends.n2;
    Stem* s2 = ends.s2;
    const bool up = ends.up;
    const double sign = ends.sign;
    const double spStaff = ends.spStaff;
    const double mag2 = ends.mag2;
    PointF q((n2 ? n2->bboxXShift() : 0.0) + ends.hw2 / 2,
             n2 ? n2->pos().y() : (up ? ecr->ldata()->bbox().top() : ecr->ldata()->bbox().bottom()));
    q.setY(q.y() + (sign * headClearance * spStaff * ecr->intrinsicMag()));
    if (!c2 || (!s2 && !c2->tremoloTwoChord())) {
        if (tabStemBesideAtEnd(ends, c2, q, ends.clear(mag2))) {
            q.setX(q.x() - kSlurStemClearance * mag2 * spStaff);
        }
        if (c2) {
            SlurTieLayout::fixArticulations(slur, q, c2, sign, chordRestUp(c2) == up);
        }
    } else {
        const Beam* b2 = c2->beam();
        const bool caseA = startPlacedAtStem && chordRestUp(scr) == chordRestUp(c2);
        const bool caseB = b2 && !b2->elements().empty() && !isFirstInBeam(b2, c2) && chordRestUp(c2) == up && c1 && !c1->isGrace();
        TremoloTwoChord* tr2 = c2->tremoloTwoChord();
        const bool caseC = tr2 && chordRestUp(c2) == up;
        if (caseA || caseB || caseC) {
            bool beamLaid = false;
            if (c2->beam()) {
                TLayout::layoutBeam(c2->beam(), ctx);
                beamLaid = true;
            }
            if (tr2) {
                TremoloLayout::layout(tr2, ctx);
            }
            // The same half width as at the start: scaled by the beam's own size.
            double h = beamLaid ? beamHalf * c2->beam()->spatium() * c2->beam()->mag() : 0.0;
            if (s2) {
                h += stemPageLength(s2);
            } else if (tr2) {
                h += SlurTieLayout::defaultStemLengthEnd(tr2);
            }
            const double stemY = StemLayout::stemPos(c2).y() - c2->pagePos().y();
            q.setY(up ? stemY - (h + ends.clear(mag2)) : stemY + (h + ends.clear(mag2)));
            if (s2) {
                q.setX(StemLayout::stemPosX(c2) + sign * s2->lineWidthMag() / 2 - kSlurBesideStemInset * spStaff * mag2);
            } else if (const Note* n = up ? c2->upNote() : c2->downNote()) {
                q.setX(n->noteheadCenterX());
            }
            SlurTieLayout::fixArticulations(slur, q, c2, sign, true);
        } else {
            const double w = kSlurStemClearance * mag2;
            const bool c2Up = chordRestUp(c2);
            if (c2Up && up) {
                if (ends.tab) {
                    q.setX(q.x() - (w * spStaff));
                }
            } else if (!c2Up && !up) {
                if (ends.tab) {
                    q.setX(q.x() - (w * spStaff));
                } else if (n2) {
                    q.setX(n2->pos().x() - w * spStaff);
                }
            }
            if (chordRestUp(scr) != c2Up && c2Up == up) {
                slur->setEndOnStemSide(true);
                const Note* f2 = c2Up ? c2->upNote() : c2->downNote();
                const Note* e1 = c1 ? (chordRestUp(c1) ? c1->upNote() : c1->downNote()) : nullptr;
                const double yStart = e1 ? e1->pos().y() : scr->pos().y();
                const double h = s2 ? s2->ldata()->bbox().height() : 0.0;
                const double d = (f2->pos().y() - yStart) / 2;
                if (up && d > 0) {
                    q.setY(std::max(q.y() - d, c2->downNote()->pos().y() - h - spStaff));
                } else if (!up && d < 0) {
                    q.setY(std::min(q.y() - d, c2->upNote()->pos().y() + h + spStaff));
                }
                SlurTieLayout::fixArticulations(slur, q, c2, sign, true);
            } else {
                SlurTieLayout::fixArticulations(slur, q, c2, sign, c2Up == up);
            }
        }
    }
    ends.sp->p2 += q;
}
}

void SlurTieLayout::adjustForTappingHalfSlurs(const Slur* slur, SlurTiePos* sp, const Note* endNote)
{
    using slurtielayout_detail::kTappingHalfSlurSpaceShift;
    using slurtielayout_detail::staffTypeAt;
    if (!endNote) {
        return;
    }
    const StaffType* st = staffTypeAt(slur, slur->tick());
    if (st && st->isTabStaff()) {
        return;
    }
    const Staff* staff = endNote->staff();
    const int lines = staff ? staff->lines(endNote->tick()) : 5;
    const int line = endNote->line();
    if (line >= 2 && line < 2 * lines - 3 && (line % 2) != 0) {
        sp->p2.setY(sp->p2.y() + ((slur->up() ? kTappingHalfSlurSpaceShift : -kTappingHalfSlurSpaceShift) * slur->spatium()));
    }
}

void SlurTieLayout::slurPos(Slur* slur, SlurTiePos* sp, LayoutContext& ctx)
{
    slurtielayout_detail::SlurEnds ends;
    slurtielayout_detail::slurMeasures(ends, slur, sp, ctx);
    ends.scr = slur->startCR();
    ends.ecr = slur->endCR();
    if (!ends.scr) {
        return;
    }
    if (!ends.ecr) {
        slurtielayout_detail::slurUnfinished(ends);
        return;
    }
    if (!slurtielayout_detail::slurBasePoints(ends)) {
        return;
    }
    slurtielayout_detail::slurChooseStemEnds(ends);
    slurtielayout_detail::slurStartAtStem(ends);
    slurtielayout_detail::slurEndAtStem(ends);
    const double headClearance = ends.tab ? slurtielayout_detail::kSlurHeadClearanceTab : slurtielayout_detail::kSlurHeadClearance;
    const double beamHalf = slur->style().value(Sid::beamWidth).value<Spatium>().val() / 2;
    // Both ends at their stems have nothing to do on the head side, but still keep clear of
    // pre-bends and tapping below.
    if (!ends.startAtStem || !ends.endAtStem) {
        const bool startPlacedAtStem = slurtielayout_detail::slurStartOnHeadSide(ends, headClearance, beamHalf, ctx);
        slurtielayout_detail::slurEndOnHeadSide(ends, headClearance, beamHalf, startPlacedAtStem, ctx);
    }
    if (ends.stt && ends.stt->isTabStaff()) {
        avoidPreBendsOnTab(ends.c1, ends.c2, sp);
    }
    if (slur->type() == ElementType::TAPPING_HALF_SLUR) {
        adjustForTappingHalfSlurs(slur, sp, ends.n2);
    }
}

// ---------------------------------------------------------------------------------------------
// Slur collision avoidance
// ---------------------------------------------------------------------------------------------

Shape SlurTieLayout::getSegmentShapes(SlurSegment* segment, ChordRest* startCR, ChordRest* endCR)
{
    Shape result;
    const System* system = segment->system();
    if (!system || !startCR || !endCR) {
        return result;
    }
    auto graceAfterSegment = [](ChordRest* cr) -> Segment* {
        EngravingObject* p = cr->explicitParent();
        if (!p || !p->isChord()) {
            return nullptr;
        }
        return static_cast<Chord*>(p)->graceNotesAfter().appendedSegment();
    };
    Segment* first = nullptr;
    if (segment->isMiddleType() || segment->isEndType()) {
        const Measure* fm = system->firstMeasure();
        first = fm ? fm->findFirstR(SegmentType::ChordRest, Fraction(0, 1)) : nullptr;
    } else {
        first = startCR->isGraceAfter() ? graceAfterSegment(startCR) : startCR->segment();
    }
    Segment* last = nullptr;
    if (segment->isBeginType() || segment->isMiddleType()) {
        const Measure* lm = system->lastMeasure();
        last = lm ? lm->last() : nullptr;
    } else {
        last = endCR->isGraceAfter() ? graceAfterSegment(endCR) : endCR->segment();
    }
    if (!first || !last) {
        return result;
    }
    constexpr SegmentType skipped = SegmentType::Breath | SegmentType::BeginBarLine | SegmentType::StartRepeatBarLine
                                    | SegmentType::BarLine | SegmentType::EndBarLine | SegmentType::TimeTick;
    for (Segment* s = first; s && (s == last || s->isBefore(last)); s = s->next1enabled()) {
        if (!s->isType(skipped) && !s->hasTimeSigAboveStaves()) {
            result.add(getSegmentShape(segment, s, startCR, endCR));
        }
        if (s == last) {
            break;
        }
    }
    return result;
}

Shape SlurTieLayout::getSegmentShape(SlurSegment* segment, Segment* seg, ChordRest* startCR, ChordRest* endCR)
{
    Slur* slur = segment->slur();
    const System* system = segment->system();
    const staff_idx_t si = startCR->staffIdx();
    const PointF segPos = seg->pos() + (seg->measure() ? seg->measure()->pos() : PointF());
    Shape shape = seg->staffShape(si).translated(segPos);
    const bool up = slur->up();
    const track_idx_t fromTrack = si * kVoices;
    track_idx_t toTrack;
    bool anyStaff = false;
    if (slur->isCrossStaff() && seg != startCR->segment()) {
        const staff_idx_t o = endCR->staffIdx() == si ? endCR->vStaffIdx() : endCR->staffIdx();
        const double dy = (system->staff(o) ? system->staff(o)->y() : 0.0) - (system->staff(si) ? system->staff(si)->y() : 0.0);
        shape.add(seg->staffShape(o).translated(segPos + PointF(0.0, dy)));
        toTrack = o * kVoices + kVoices - 1;
        anyStaff = true;
    } else {
        toTrack = endCR->staffIdx() * kVoices + kVoices - 1;
    }
    // Tracks run downwards from the start staff: a slur ending on a staff above looks at no
    // chords' ties here (the staff shapes above already hold the chords themselves).
    for (track_idx_t t = fromTrack; t <= toTrack; ++t) {
        EngravingItem* e = seg->element(t);
        if (!e || !e->isChord() || (!anyStaff && e->vStaffIdx() != segment->vStaffIdx())) {
            continue;
        }
        Chord* c = static_cast<Chord*>(e);
        if (TremoloTwoChord* tr = c->tremoloTwoChord()) {
            shape.add(tr->ldata()->shape().translated(slurtielayout_detail::itemPosInStaff(tr, system, si)));
        }
        for (Note* n : c->notes()) {
            const Tie* tf = n->tieFor();
            if (tf && tf->up() == up && !tf->spannerSegments().empty() && tf->spannerSegments().front()->isSingleBeginType()) {
                const SpannerSegment* ts = tf->spannerSegments().front();
                shape.add(ts->ldata()->shape().translated(ts->pos()));
            }
            const Tie* tb = n->tieBack();
            if (tb && tb->up() == up && !tb->spannerSegments().empty() && tb->spannerSegments().back()->isEndType()) {
                const SpannerSegment* ts = tb->spannerSegments().back();
                shape.add(ts->ldata()->shape().translated(ts->pos()));
            }
        }
    }

    const Fraction sTick = startCR->tick();
    const Fraction eTick = endCR->tick();
    auto parentIs = [](const EngravingItem* item, const EngravingItem* p) { return item->explicitParent() == p; };
    auto remove = [&](const ShapeElement& el) {
        const EngravingItem* item = el.item();
        if (!item || !item->explicitParent() || !item->visible()) {
            return true;
        }
        const ElementType type = item->type();
        const bool arpLike = type == ElementType::ARPEGGIO || type == ElementType::CHORD_BRACKET;
        int span = 1;
        if (arpLike) {
            span = item->getProperty(Pid::ARPEGGIO_SPAN).toInt();
            if (span <= 0) {
                span = 1;
            }
        }
        if (arpLike && item->track() + span == endCR->track() + 1 && item->tick() == eTick && span > 1 && !up) {
            return false;
        }
        if (item == startCR || parentIs(item, startCR) || item->isTextBase()) {
            return true;
        }
        if (type == ElementType::ACCIDENTAL && item->explicitParent()->type() == ElementType::ORNAMENT
            && (parentIs(static_cast<const EngravingItem*>(item->explicitParent()), startCR)
                || parentIs(static_cast<const EngravingItem*>(item->explicitParent()), endCR))) {
            return true;
        }
        if (type == ElementType::LEDGER_LINE || type == ElementType::BEND || type == ElementType::TAPPING_HALF_SLUR_SEGMENT) {
            return true;
        }
        if ((type == ElementType::ARTICULATION || type == ElementType::ORNAMENT || type == ElementType::TAPPING)
            && parentIs(item, endCR)) {
            return true;
        }
        if ((item->tick() == sTick && item->track() != startCR->track())
            || (item->tick() == eTick && item->track() != endCR->track())) {
            return true;
        }
        if (item->vStaffIdx() == startCR->staffIdx()) {
            if (!up && item->track() > startCR->track()) {
                return true;
            }
            if (up && item->track() < startCR->track()) {
                return true;
            }
        }
        if (arpLike && (item->track() != endCR->track() || (span > 1 && !up))) {
            return true;
        }
        if (type == ElementType::TIMESIG && static_cast<const TimeSig*>(item)->timeSigPlacement() != TimeSigPlacement::NORMAL) {
            return true;
        }
        if (type == ElementType::NOTE && static_cast<const Note*>(item)->shouldHideFret()) {
            return true;
        }
        return type == ElementType::FERMATA || type == ElementType::FRET_DIAGRAM;
    };
    std::vector<ShapeElement>& els = shape.elements();
    els.erase(std::remove_if(els.begin(), els.end(), remove), els.end());
    shape.invalidateBBox();
    return shape;
}

void SlurTieLayout::addMinClearanceToShapes(Shape& shape, double spatium, bool up, const ChordRest* startCR, const ChordRest* endCR)
{
    for (ShapeElement& el : shape.elements()) {
        const EngravingItem* item = el.item();
        if (!item) {
            continue;
        }
        const EngravingObject* parent = item->explicitParent();
        if (parent == startCR || parent == endCR) {
            continue;
        }
        double c = slurtielayout_detail::kSlurItemClearance * spatium;
        switch (item->type()) {
        case ElementType::ARTICULATION:
        case ElementType::ORNAMENT:
        case ElementType::TAPPING:
            c = slurtielayout_detail::kSlurArticulationClearance * spatium;
            break;
        case ElementType::NOTE:
            c = slurtielayout_detail::kSlurNoteClearance * spatium;
            break;
        default:
            break;
        }
        if (up) {
            el.adjust(0.0, -c, 0.0, 0.0);
        } else {
            el.adjust(0.0, 0.0, 0.0, c);
        }
    }
    shape.invalidateBBox();
}

double SlurTieLayout::computeArcClearance(double spatium, double slurLengthInSp, double angle)
{
    using slurtielayout_detail::kSlurArcClearancePerSp;
    using slurtielayout_detail::kSlurArcMaxClearance;
    using slurtielayout_detail::kSlurArcMinClearance;
    const double c = std::cos(angle);
    return spatium * std::clamp(kSlurArcClearancePerSp * slurLengthInSp * c * c, kSlurArcMinClearance, kSlurArcMaxClearance);
}

bool SlurTieLayout::hasArticulationAbove(const SlurSegment* segment, const ChordRest* chordRest)
{
    ON_ASSERT_FAILED(chordRest) {
        return false;
    }
    if (!chordRest->isChord()) {
        return false;
    }
    const bool up = segment->slurTie()->up();
    for (const Articulation* a : static_cast<const Chord*>(chordRest)->articulations()) {
        if (a->type() == ElementType::ORNAMENT ? a->up() == up : (!a->layoutCloseToNote() && a->up() == up)) {
            return true;
        }
    }
    return false;
}

void SlurTieLayout::computeAdjustmentBalance(const SlurSegment* segment, const ChordRest* startCR, const ChordRest* endCR,
                                             double& leftBalance, double& rightBalance)
{
    const Slur* slur = segment->slur();
    const bool cross = slur->isCrossStaff();
    if (segment->isMiddleType() || segment->isEndType() || slur->isStartOnStemSide()) {
        leftBalance = slurtielayout_detail::kSlurBalanceFree;
    } else if (segment->isBeginType() || hasArticulationAbove(segment, startCR) || cross) {
        leftBalance = slurtielayout_detail::kSlurBalanceFixed;
    } else {
        leftBalance = slurtielayout_detail::kSlurBalanceUsual;
    }
    if (segment->isBeginType() || segment->isMiddleType() || slur->isEndOnStemSide()) {
        rightBalance = slurtielayout_detail::kSlurBalanceFree;
    } else if (segment->isEndType() || hasArticulationAbove(segment, endCR) || cross) {
        rightBalance = slurtielayout_detail::kSlurBalanceFixed;
    } else {
        rightBalance = slurtielayout_detail::kSlurBalanceUsual;
    }
}

double SlurTieLayout::computeAdjustmentStep(int upSign, double spatium, double slurLengthInSp)
{
    double step = slurtielayout_detail::kSlurStep * upSign * spatium;
    if (slurLengthInSp > slurtielayout_detail::kSlurLongLength) {
        step *= slurLengthInSp / slurtielayout_detail::kSlurLongLength;
        step = std::min(step, slurtielayout_detail::kSlurMaxStep * spatium);
    }
    return step;
}

void SlurTieLayout::avoidCollisions(SlurSegment* segment, PointF& pp1, PointF& p2, PointF& p3, PointF& p4, draw::Transform& toSystemCoordinates,
                                    double slurAngle)
{
    using slurtielayout_detail::bezierPoint;
    using slurtielayout_detail::chordFrame;
    using slurtielayout_detail::kCollisionSamples;
    using slurtielayout_detail::kFiveDegrees;
    using slurtielayout_detail::kMaxCollisionPasses;
    using slurtielayout_detail::kSlurBalanceUsual;
    using slurtielayout_detail::layoutData;
    Slur* slur = segment->slur();
    ChordRest* startCR = slur->startCR();
    ChordRest* endCR = slur->endCR();
    if (!startCR || !endCR) {
        return;
    }
    const double sp = segment->spatium();
    const bool up = slur->up();
    Shape obstacles = getSegmentShapes(segment, startCR, endCR);
    addMinClearanceToShapes(obstacles, sp, up, startCR, endCR);
    if (obstacles.empty()) {
        return;
    }
    const double length = std::abs(p2.x() / sp);
    const double clearance = computeArcClearance(sp, length, slurAngle);
    // The test curve is the ink's inner edge, the mid thickness nearer the notes than the
    // control points' curve; the clearance is kept from that edge.
    const double mt = layoutData(segment)->midThickness;
    const PointF testOffset(0.0, up ? clearance + mt : -(clearance + mt));
    double bl = kSlurBalanceUsual;
    double br = kSlurBalanceUsual;
    computeAdjustmentBalance(segment, startCR, endCR, bl, br);
    const double step = computeAdjustmentStep(up ? -1 : 1, sp, length);
    const double o = (1 - bl) * step / 2;
    const double u = (1 - br) * step / 2;
    const double m = ((1 - bl) * step + (1 - br) * step) / 2;
    const bool endPointsEdited = segment->isEndPointsEdited();

    constexpr int n = kCollisionSamples - 1;
    bool collides[3] = { false, false, false };
    int pass = 0;
    do {
        toSystemCoordinates = chordFrame(pp1, slurAngle);
        collides[0] = collides[1] = collides[2] = false;
        const PointF c1 = p3 + testOffset;
        const PointF c2 = p4 + testOffset;
        PointF prev = toSystemCoordinates.map(PointF());
        for (int k = 1; k <= n; ++k) {
            const PointF cur = toSystemCoordinates.map(bezierPoint(double(k) / kCollisionSamples, PointF(), c1, c2, p2));
            const int j = k - 1;
            const int third = j < n / 3 ? 0 : (j < 2 * n / 3 ? 1 : 2);
            if (!collides[third]) {
                const Shape r(RectF(prev, cur).normalized());
                collides[third] = up ? !r.clearsVertically(obstacles) : !obstacles.clearsVertically(r);
            }
            prev = cur;
        }
        if (pass % 2 == 0) {
            if (collides[0]) {
                p3 += PointF(-std::abs(o), o);
                p4 += PointF(std::abs(o) / 2, o / 2);
            }
            if (collides[1]) {
                p3 += PointF(0.0, m);
                p4 += PointF(0.0, m);
            }
            if (collides[2]) {
                p4 += PointF(std::abs(u), u);
                p3 += PointF(-std::abs(u) / 2, u / 2);
            }
        } else if (!endPointsEdited && p2.x() != 0.0) {
            const PointF end = toSystemCoordinates.map(p2);
            const double dx = end.x() - pp1.x();
            const double s = dx != 0.0 ? (end.y() - pp1.y()) / dx : 0.0;
            const bool scaleByMiddle = collides[1] && length > 8 && std::abs(s) > kFiveDegrees;
            const double v = std::abs(s) / kFiveDegrees;
            const PointF dir(std::sin(slurAngle), std::cos(slurAngle));
            if (collides[0] || collides[1] || slurAngle < -std::numbers::pi / 4) {
                double a = bl * step;
                if (!collides[0] && scaleByMiddle) {
                    const bool startFarther = up ? s > 0 : s < 0;
                    a = startFarther ? a / v : a * v;
                }
                pp1.setY(pp1.y() + (a));
                const PointF P = dir * a;
                p3 += P * ((p2.x() - p3.x()) / p2.x());
                p4 += P * ((p2.x() - p4.x()) / p2.x());
                p2 -= P;
                p3 -= P;
                p4 -= P;
            }
            if ((collides[2] || collides[1] || slurAngle > std::numbers::pi / 4) && p2.x() != 0.0) {
                double a = br * step;
                if (!collides[2] && scaleByMiddle) {
                    const bool endFarther = up ? s < 0 : s > 0;
                    a = endFarther ? a / v : a * v;
                }
                const PointF P = dir * a;
                p2 += P;
                if (p2.x() != 0.0) {
                    p3 += P * (p3.x() / p2.x());
                    p4 += P * (p4.x() / p2.x());
                }
            }
            toSystemCoordinates = chordFrame(pp1, slurAngle);
        }
        // Keep the shoulders within reach of the chord and between the end points.
        const double limit = std::abs(p2.x());
        const draw::Transform back = toSystemCoordinates.inverted();
        const double xMin = pp1.x();
        const double xMax = toSystemCoordinates.map(p2).x();
        for (PointF* q : { &p3, &p4 }) {
            q->setY(up ? std::max(q->y(), -limit) : std::min(q->y(), limit));
            PointF sys = toSystemCoordinates.map(*q);
            sys.setX(std::clamp(sys.x(), std::min(xMin, xMax), std::max(xMin, xMax)));
            *q = back.map(sys);
        }
        ++pass;
    } while (pass < kMaxCollisionPasses && (collides[0] || collides[1] || collides[2]));
}

void SlurTieLayout::adjustEndPoints(SlurSegment* segment)
{
    using slurtielayout_detail::kSlurEndStaffLineClearance;
    using slurtielayout_detail::staffTypeAt;
    const double sp = segment->spatium();
    const Slur* slur = segment->slur();
    const StaffType* st = staffTypeAt(segment, slur->tick());
    const double lw = sp * (st ? st->lineDistance().val() : 1.0);
    if (lw <= 0.0) {
        return;
    }
    const double t = kSlurEndStaffLineClearance + (segment->style().value(Sid::staffLineWidth).value<Spatium>().val() / 2) * sp / lw;
    const Staff* staff = segment->staff();
    const int lines = staff ? staff->lines(slur->tick()) : 0;
    const bool up = slur->up();
    for (SlurTieGrip g : { SlurTieGrip::START, SlurTieGrip::END }) {
        PointF& point = segment->ups(g).p;
        const double y = point.y();
        const double yl = y / lw;
        if (!(yl > -t && yl < t + lines - 1)) {
            continue;
        }
        const double f = yl - std::floor(yl);
        double move = 0.0;
        if (up) {
            if (f < t) {
                move = -(t + f);
            } else if (f > 1 - t) {
                move = -(f - (1 - t));
            }
        } else {
            if (f > 1 - t) {
                move = t + 1 - f;
            } else if (f < t) {
                move = t - f;
            }
        }
        point.setY(y + move * lw);
    }
}

// ---------------------------------------------------------------------------------------------
// Curves and thickness
// ---------------------------------------------------------------------------------------------

bool SlurTieLayout::isOverBeams(Slur* slur)
{
    ChordRest* scr = slur->startCR();
    ChordRest* ecr = slur->endCR();
    if (!scr || !ecr || scr->track() != ecr->track() || scr->tick() >= ecr->tick()) {
        return false;
    }
    const track_idx_t track = scr->track();
    const bool up = slur->up();
    const Fraction endTick = ecr->tick();
    Segment* s = scr->segment();
    while (s && s->tick() <= endTick) {
        if (!s->isChordRestType()) {
            return false;
        }
        EngravingItem* e = s->element(track);
        if (!e || !e->isChordRest()) {
            return false;
        }
        const ChordRest* cr = static_cast<const ChordRest*>(e);
        const bool stemOnSide = slurtielayout_detail::chordRestUp(cr) == up;
        const bool beamed = cr->beam() && stemOnSide;
        const bool trem = cr->isChord() && static_cast<const Chord*>(cr)->tremoloTwoChord() && stemOnSide;
        if (!beamed && !trem) {
            return false;
        }
        Segment* next = s->next();
        if (!next || next->segmentType() == SegmentType::EndBarLine) {
            const Measure* nm = s->measure() ? s->measure()->nextMeasure() : nullptr;
            next = nm ? nm->first() : nullptr;
        }
        s = next;
    }
    return true;
}

double SlurTieLayout::computeShoulderHeight(const SlurSegment* segment, double slurLengthInSp, const PointF& shoulderOffset)
{
    const double sp = segment->spatium();
    Slur* slur = segment->slur();
    double h;
    if (segment->type() == ElementType::TAPPING_HALF_SLUR_SEGMENT) {
        const StaffType* st = slurtielayout_detail::staffTypeAt(segment, slur->tick());
        h = st && st->isTabStaff() ? sp : slurtielayout_detail::kTappingHalfSlurHeight * sp;
    } else {
        h = std::sqrt(std::max(slurLengthInSp, 0.0) / 4) * sp;
        if (isOverBeams(slur)) {
            h *= slurtielayout_detail::kSlurOverBeamsFlattening;
        }
        h -= shoulderOffset.y();
    }
    return slur->up() ? h : -h;
}

void SlurTieLayout::computeBezier(SlurSegment* segment, PointF shoulderOffset)
{
    using slurtielayout_detail::chordAngle;
    using slurtielayout_detail::chordFrame;
    using slurtielayout_detail::gripPos;
    using slurtielayout_detail::kSlurShoulderSpanLong;
    using slurtielayout_detail::kSlurShoulderSpanShort;
    using slurtielayout_detail::kSlurShoulderSpanUsual;
    using slurtielayout_detail::kSlurShoulderSpanVeryLong;
    using slurtielayout_detail::layoutData;
    using slurtielayout_detail::rotated;
    Slur* slur = segment->slur();
    if (!slur) {
        return;
    }
    const double sp = segment->spatium();
    if (segment->autoplace()) {
        adjustEndPoints(segment);
    }
    const bool endPointsEdited = segment->isEndPointsEdited();
    if (endPointsEdited) {
        segment->ups(SlurTieGrip::START).off += segment->endPointOff1();
        segment->ups(SlurTieGrip::END).off += segment->endPointOff2();
    }
    PointF pp1 = gripPos(segment, SlurTieGrip::START);
    const PointF oldStart = pp1;
    const PointF oldEnd = gripPos(segment, SlurTieGrip::END);
    const double angle = chordAngle(oldEnd.x() - pp1.x(), oldEnd.y() - pp1.y());
    PointF e = rotated(oldEnd - pp1, -angle);
    e.setY(0.0);
    const double length = e.x();
    const PointF so = rotated(shoulderOffset, -angle);
    const double d = length / sp;
    if (!(d >= 0.0)) {
        return;
    }
    const double w = d < 2 ? kSlurShoulderSpanShort
                           : (d < 10 ? kSlurShoulderSpanUsual : (d < 18 ? kSlurShoulderSpanLong : kSlurShoulderSpanVeryLong));
    const double y = -computeShoulderHeight(segment, d, so);
    PointF c1(so.x() + (length - w * length) / 2, y);
    PointF c2(so.x() + c1.x() + w * length, y);
    c1 += rotated(segment->ups(SlurTieGrip::BEZIER1).off, -angle) + so;
    c2 += rotated(segment->ups(SlurTieGrip::BEZIER2).off, -angle) + so;
    segment->ups(SlurTieGrip::BEZIER1).off += shoulderOffset;
    segment->ups(SlurTieGrip::BEZIER2).off += shoulderOffset;

    draw::Transform frame = chordFrame(pp1, angle);
    if (segment->autoplace() && segment->type() != ElementType::TAPPING_HALF_SLUR_SEGMENT) {
        computeMidThickness(segment, d);
        avoidCollisions(segment, pp1, e, c1, c2, frame, angle);
    }
    const PointF endSys = frame.map(e);
    const PointF origin = frame.map(PointF());
    segment->ups(SlurTieGrip::START).p = pp1 - segment->ups(SlurTieGrip::START).off;
    segment->ups(SlurTieGrip::END).p = endSys - segment->ups(SlurTieGrip::END).off;
    adjustEndPoints(segment);
    const PointF newStart = gripPos(segment, SlurTieGrip::START);
    const PointF newEnd = gripPos(segment, SlurTieGrip::END);
    const PointF shift = rotated(newStart - origin, -angle);
    c1 -= shift;
    c2 -= shift;
    if (!endPointsEdited) {
        segment->setEndPointOff1(newStart - oldStart);
        segment->setEndPointOff2(newEnd - oldEnd);
    } else {
        segment->setEndPointOff1(PointF());
        segment->setEndPointOff2(PointF());
    }
    frame = chordFrame(newStart, angle);
    e = rotated(newEnd - newStart, -angle);
    segment->ups(SlurTieGrip::DRAG).p = frame.map(e / 2);
    segment->ups(SlurTieGrip::SHOULDER).p = frame.map((c1 + c2) / 2);
    segment->ups(SlurTieGrip::BEZIER1).p = frame.map(c1) - segment->ups(SlurTieGrip::BEZIER1).off;
    segment->ups(SlurTieGrip::BEZIER2).p = frame.map(c2) - segment->ups(SlurTieGrip::BEZIER2).off;

    computeMidThickness(segment, e.x() / sp);
    SlurTieSegment::LayoutData* ldata = layoutData(segment);
    const double mt = ldata->midThickness;
    draw::PainterPath path;
    path.moveTo(PointF());
    path.cubicTo(c1.x(), c1.y() - mt, c2.x(), c2.y() - mt, e.x(), e.y());
    if (slur->styleType() == SlurStyleType::Solid) {
        path.cubicTo(c2.x(), c2.y() + mt, c1.x(), c1.y() + mt, 0.0, 0.0);
    }
    ldata->path = frame.map(path);
    fillShape(segment, e.x() / sp);
}

void SlurTieLayout::computeBezier(TieSegment* segment, PointF shoulderOffset)
{
    const Tie* tie = segment->tie();
    if (!tie) {
        return;
    }
    const PointF p1 = slurtielayout_detail::gripPos(segment, SlurTieGrip::START);
    const PointF p2 = slurtielayout_detail::gripPos(segment, SlurTieGrip::END);
    if (!(p2.x() > p1.x()) || RealIsEqual(p2.x(), p1.x()) || RealIsNull(p2.x() - p1.x())) {
        return;
    }
    const double sp = segment->spatium();
    const bool up = tie->up();
    const double angle = slurtielayout_detail::chordAngle(p2.x() - p1.x(), p2.y() - p1.y());
    const PointF e = slurtielayout_detail::rotated(p2 - p1, -angle);
    const PointF so = slurtielayout_detail::rotated(shoulderOffset, -angle);
    const double length = e.x();
    const double d = length / sp;
    const double minH = segment->minShoulderHeight();
    const double maxH = segment->maxShoulderHeight();
    const PointF adj(0.0, up ? so.y() : -so.y());
    segment->addAdjustmentOffset(adj, SlurTieGrip::BEZIER1);
    segment->addAdjustmentOffset(adj, SlurTieGrip::BEZIER2);
    const double h = std::max(minH, std::min(minH + slurtielayout_detail::kTieShoulderGrowth * sp * std::sqrt(std::abs(d - 1)), maxH));
    const double y = up ? so.y() - h : h - so.y();
    const PointF c1(slurtielayout_detail::kTieShoulderInset * length + so.x(), y);
    const PointF c2(c1.x() + slurtielayout_detail::kTieShoulderSpan * length + so.x(), y);
    const PointF middle(length / 2, 0.0);
    computeMidThickness(segment, d);
    SlurTieSegment::LayoutData* ldata = slurtielayout_detail::layoutData(segment);
    const double mt = ldata->midThickness;
    const PointF c1u = c1 + slurtielayout_detail::rotated(segment->ups(SlurTieGrip::BEZIER1).off, -angle);
    const PointF c2u = c2 + slurtielayout_detail::rotated(segment->ups(SlurTieGrip::BEZIER2).off, -angle);
    const PointF shoulder = (c1u + c2u) / 2;
    draw::PainterPath path;
    path.moveTo(PointF());
    path.cubicTo(c1u.x(), c1u.y() - mt, c2u.x(), c2u.y() - mt, e.x(), e.y());
    if (tie->styleType() == SlurStyleType::Solid) {
        path.cubicTo(c2u.x(), c2u.y() + mt, c1u.x(), c1u.y() + mt, 0.0, 0.0);
    }
    const draw::Transform frame = slurtielayout_detail::chordFrame(p1, angle);
    ldata->path = frame.map(path);
    segment->ups(SlurTieGrip::BEZIER1).p = frame.map(c1);
    segment->ups(SlurTieGrip::BEZIER2).p = frame.map(c2);
    segment->ups(SlurTieGrip::END).p = frame.map(e) - segment->ups(SlurTieGrip::END).off;
    segment->ups(SlurTieGrip::DRAG).p = frame.map(middle);
    segment->ups(SlurTieGrip::SHOULDER).p = frame.map(shoulder);
    fillShape(segment, d);
}

void SlurTieLayout::computeMidThickness(SlurTieSegment* segment, double slurTieLengthInSp)
{
    const SlurTie* st = segment->slurTie();
    const double sp = segment->spatium();
    const Staff* staff = segment->staff();
    const double g = (staff && segment->score() && st) ? staff->staffMag(st->tick()) : 1.0;
    const double e = segment->endWidth();
    const double n = (segment->midWidth() - e) * g;
    const double t = segment->style().value(Sid::minTieLength).value<Spatium>().val() * g;
    const double f = slurtielayout_detail::kSlurTieFullThicknessLength * g;
    double r;
    if (t > f || slurTieLengthInSp > f || RealIsEqual(t, f)) {
        r = n;
    } else {
        const double m0 = g * (slurtielayout_detail::kSlurTieShortMidWidth * sp - e);
        r = ((n - m0) * slurTieLengthInSp + f * m0 - t * n) / (f - t);
    }
    const double scale = st ? st->scalingFactor() : 1.0;
    slurtielayout_detail::layoutData(segment)->midThickness = rendering::finiteOrZero(std::min(n * scale, r));
}

void SlurTieLayout::fillShape(SlurTieSegment* segment, double slurTieLengthInSp)
{
    using slurtielayout_detail::bezierPoint;
    using slurtielayout_detail::gripPos;
    using slurtielayout_detail::kSlurTieShapeMaxRects;
    using slurtielayout_detail::kSlurTieShapeMinRects;
    using slurtielayout_detail::kSlurTieShapeRectsPerSpace;
    using slurtielayout_detail::layoutData;
    const PointF p0 = gripPos(segment, SlurTieGrip::START);
    const PointF c1 = gripPos(segment, SlurTieGrip::BEZIER1);
    const PointF c2 = gripPos(segment, SlurTieGrip::BEZIER2);
    const PointF p3 = gripPos(segment, SlurTieGrip::END);
    const double rounded = std::isfinite(slurTieLengthInSp) ? std::round(kSlurTieShapeRectsPerSpace * slurTieLengthInSp) : 0.0;
    const int k = static_cast<int>(std::clamp(rounded, kSlurTieShapeMinRects, kSlurTieShapeMaxRects));
    SlurTieSegment::LayoutData* ldata = layoutData(segment);
    const double m = ldata->midThickness;
    Shape shape;
    PointF prev = p0;
    for (int i = 1; i <= k; ++i) {
        const double q = std::sin(double(i) / k * std::numbers::pi / 2);
        const double s = q * q;
        const PointF p = bezierPoint(s, p0, c1, c2, p3);
        RectF r = RectF(prev, p).normalized();
        const double goal = 2 * m * (1 - 2 * std::abs(0.5 - s));
        if (r.height() < goal) {
            const double grow = (goal - r.height()) / 2;
            r.adjust(0.0, -grow, 0.0, grow);
        }
        shape.add(r, segment);
        prev = p;
    }
    ldata->setShape(shape);
}
