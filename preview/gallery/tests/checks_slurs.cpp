// The gallery's rules for slurs: a slur starts and ends at the outer note on its side, and so
// never runs in among the heads of the double stops and chords it joins; it keeps clear of the
// flags of its end notes, of tuplet numbers and of accidentals, and, as a hammer-on or pull-off
// arc, of stems and beams; a hammer-on's letter stands by its own arc, clear of stems and beams.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engraving/dom/accidental.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/text.h"
#include "engraving/dom/tuplet.h"

using namespace tes::engraving;

namespace gallery {
namespace {
// The painted curve of a slur segment: a filled shape whose box is the segment's laid-out box
// within a fifth of a space on every side. Empty when none was painted there.
RectF paintedCurve(const SlurSegment* seg, const Recording& rec, size_t page)
{
    const double tol = 0.2 * seg->spatium();
    const RectF laid = seg->ldata()->bbox().translated(seg->pagePos());
    for (const PaintedShape& s : rec.shapes) {
        if (s.page == page && s.text.empty() && std::fabs(s.box.left() - laid.left()) < tol
            && std::fabs(s.box.right() - laid.right()) < tol && std::fabs(s.box.top() - laid.top()) < tol
            && std::fabs(s.box.bottom() - laid.bottom()) < tol) {
            return s.box;
        }
    }
    return RectF();
}

// The painted curve of an arc alone: a hammer-on's outline also holds its letters.
Shape paintedCurveOutline(const SpannerSegment* ss, const Recording& rec, size_t page)
{
    Shape outline = paintedArcOutline(ss, rec, page);
    std::vector<ShapeElement>& els = outline.elements();
    els.erase(std::remove_if(els.begin(), els.end(), [&](const ShapeElement& e) { return e.item() != ss; }), els.end());
    outline.invalidateBBox();
    return outline;
}

bool isArcSegment(const SpannerSegment* ss)
{
    return ss->type() == ElementType::SLUR_SEGMENT || ss->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT;
}

// Calls f(system, page, segment) for each shown slur or hammer-on segment of the placed systems.
template<typename F>
void forEachShownArc(Score* score, F f)
{
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (const SpannerSegment* ss : system->spannerSegments()) {
            if (isArcSegment(ss) && ss->visible()) {
                f(system, page, static_cast<const SlurSegment*>(ss));
            }
        }
    });
}

// The chords a slur segment starts and ends at on its system: none where it runs on from the
// system before or to the system after.
std::array<const Chord*, 2> arcEnds(const SlurSegment* seg)
{
    const Slur* slur = seg->slur();
    const EngravingItem* a = slur->startElement();
    const EngravingItem* b = slur->endElement();
    return { seg->isSingleBeginType() && a && a->isChord() ? static_cast<const Chord*>(a) : nullptr,
             seg->isSingleEndType() && b && b->isChord() ? static_cast<const Chord*>(b) : nullptr };
}
}

// Slurs at the outer notes: a slur from one chord to another on one system is painted, and
// stays outside the heads of both: above, its curve comes no lower than the top of the higher
// of the two top heads; below, no higher than the bottom of the lower of the two bottom heads
// (a tenth of a space of tolerance). A slur drawn from or to the inner note of a double stop
// breaks it. Returns how many slurs between chords it checked.
int checkSlursAtOuterNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const auto& entry : score->spannerMap().map()) {
        const Spanner* sp = entry.second;
        if (sp->type() != ElementType::SLUR || !sp->startElement() || !sp->endElement() || !sp->startElement()->isChord()
            || !sp->endElement()->isChord() || !sp->visible()) {
            continue;
        }
        const Slur* slur = static_cast<const Slur*>(sp);
        if (slur->spannerSegments().size() != 1) {
            continue;
        }
        const SlurSegment* seg = static_cast<const SlurSegment*>(slur->spannerSegments().front());
        const Chord* a = static_cast<const Chord*>(slur->startElement());
        const Chord* b = static_cast<const Chord*>(slur->endElement());
        if (!seg->system() || !seg->system()->page() || !onStandardStaff(a) || !onStandardStaff(b)) {
            continue;
        }
        const size_t page = pageOf(a);
        const RectF curve = paintedCurve(seg, rec, page);
        EXPECT_FALSE(curve.isNull()) << "a slur between chords is painted: " << where(slur);
        const RectF headsA = headsInk(a, rec, page);
        const RectF headsB = headsInk(b, rec, page);
        if (curve.isNull() || headsA.isNull() || headsB.isNull()) {
            continue;
        }
        ++seen;
        const double tol = 0.1 * slur->spatium();
        if (slur->up()) {
            EXPECT_LE(curve.bottom(), std::max(headsA.top(), headsB.top()) + tol)
                << "a slur above starts and ends above the top heads: " << where(slur);
        } else {
            EXPECT_GE(curve.top(), std::min(headsA.bottom(), headsB.bottom()) - tol)
                << "a slur below starts and ends below the bottom heads: " << where(slur);
        }
    }
    return seen;
}

// No slur through a flag: a slur that starts or ends at a flagged note keeps its ink off the
// flag (it starts beyond the flag's end when it leaves from the stem's side). Returns how many
// slur ends at flagged notes it checked.
int checkSlursClearOfFlags(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownArc(score, [&](const System*, size_t page, const SlurSegment* seg) {
        const double sp = seg->spatium();
        for (const Chord* c : arcEnds(seg)) {
            const Hook* hook = c ? c->hook() : nullptr;
            if (!hook || !hook->visible() || !onStandardStaff(c)) {
                continue;
            }
            const RectF at = hook->ldata()->bbox().translated(hook->pagePos());
            const PaintedGlyph* flag = nullptr;
            for (const PaintedGlyph* g : glyphsIn(rec, page, at.adjusted(-sp, -sp, sp, sp), "flag")) {
                flag = g;
            }
            const Shape outline = paintedCurveOutline(seg, rec, page);
            if (!flag || outline.empty()) {
                continue;
            }
            ++seen;
            EXPECT_FALSE(outlineMeets(outline, flag->box, 0.02 * sp, 0.02 * sp))
                << "a slur's ink stays clear of the flag of its end note: " << where(seg->slur()) << " at " << where(c);
        }
    });
    return seen;
}

// No tuplet number on a slur: a tuplet number on the same side of the notes as a slur that
// passes over it stands clear of the slur's ink (outside it). Returns how many tuplet numbers
// under or over a slur it checked.
int checkTupletNumbersClearOfSlurs(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        std::vector<const Tuplet*> tuplets;
        forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
            for (const EngravingItem* e : s->elist()) {
                for (const Tuplet* t = e && e->isChordRest() ? static_cast<const ChordRest*>(e)->tuplet() : nullptr; t;
                     t = t->tuplet()) {
                    if (std::find(tuplets.begin(), tuplets.end(), t) == tuplets.end()) {
                        tuplets.push_back(t);
                    }
                }
            }
        });
        for (const Tuplet* t : tuplets) {
            const Text* number = t->number();
            const RectF box = number && number->visible() ? paintedTextBox(number, rec, page) : RectF();
            if (box.isNull()) {
                continue;
            }
            bool under = false;
            for (const SpannerSegment* ss : system->spannerSegments()) {
                if (!isArcSegment(ss) || !ss->visible() || ss->vStaffIdx() != t->staffIdx()) {
                    continue;
                }
                const SlurSegment* seg = static_cast<const SlurSegment*>(ss);
                const Shape outline = paintedCurveOutline(seg, rec, page);
                const RectF laid = outline.bbox();
                if (outline.empty() || seg->slur()->up() != t->isUp() || laid.right() < box.left() || laid.left() > box.right()) {
                    continue;
                }
                under = true;
                EXPECT_FALSE(outlineMeets(outline, box, 0.0, 0.0))
                    << "a tuplet number stands clear of the slur over its notes: " << where(t) << " meets " << where(seg->slur());
            }
            seen += under ? 1 : 0;
        }
    });
    return seen;
}

// No arc on a stem or beam: a hammer-on or pull-off arc, and any slur of a tablature staff,
// keeps its ink off the stems and beams of the chords it passes, on tablature as on the
// standard staff. Returns how many arcs with stems under their span it checked.
int checkArcsClearOfStems(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownArc(score, [&](const System* system, size_t page, const SlurSegment* seg) {
        const bool hopo = seg->type() == ElementType::HAMMER_ON_PULL_OFF_SEGMENT;
        const Staff* staff = seg->staff();
        const bool tab = staff && staff->isTabStaff(seg->tick());
        if (!(hopo || tab)) {
            return;
        }
        const Shape outline = paintedCurveOutline(seg, rec, page);
        if (outline.empty()) {
            return;
        }
        const RectF laid = outline.bbox();
        const double sp = seg->spatium();
        bool stems = false;
        std::vector<const Beam*> beams;
        forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
            for (track_idx_t t = seg->vStaffIdx() * kVoices; t < (seg->vStaffIdx() + 1) * kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (!e || !e->isChord()) {
                    continue;
                }
                const Chord* c = static_cast<const Chord*>(e);
                const RectF stem = stemInk(c, rec, page);
                if (stem.isNull() || stem.right() < laid.left() || stem.left() > laid.right()) {
                    continue;
                }
                stems = true;
                EXPECT_FALSE(outlineMeets(outline, stem, 0.0, 0.02 * sp))
                    << "an arc's ink stays off the stems it passes: " << where(seg->slur()) << " meets the stem of " << where(c);
                if (c->beam() && std::find(beams.begin(), beams.end(), c->beam()) == beams.end()) {
                    beams.push_back(c->beam());
                }
            }
        });
        for (const Beam* b : beams) {
            for (const BeamSegment* bs : b->beamSegments()) {
                const Shape stripe = bs->shape().translated(b->pagePos());
                for (const ShapeElement& e : stripe.elements()) {
                    EXPECT_FALSE(outlineMeets(outline, e, 0.02 * sp, 0.02 * sp))
                        << "an arc's ink stays off the beams it passes: " << where(seg->slur());
                }
            }
        }
        seen += stems ? 1 : 0;
    });
    return seen;
}

namespace {
// The chords of a staff whose segments lie on a system, with their page.
template<typename F>
void forEachChordOfStaff(const System* system, staff_idx_t staffIdx, F f)
{
    forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
        for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (e && e->isChord() && e->visible()) {
                f(static_cast<const Chord*>(e));
            }
        }
    });
}

// True when the box, grown by the clearance, reaches into a painted beam stroke (a stroke's top
// and bottom are straight, so their ends over the box's width bound it).
bool strokeMeets(const BeamStroke& k, const RectF& box, double clearance)
{
    const double l = std::max(box.left() - clearance, k.left());
    const double r = std::min(box.right() + clearance, k.right());
    if (l >= r) {
        return false;
    }
    const double top = std::min(k.top(l), k.top(r));
    const double bottom = std::max(k.bottom(l), k.bottom(r));
    return box.top() - clearance < bottom && box.bottom() + clearance > top;
}
}

// A hammer-on or pull-off letter stands by its own arc: over the arc's span, on the arc's side of
// the notes and outside its curve (a twentieth of a space of tolerance), and no more than two
// spaces beyond the arc or the staff, stems and beams it clears; it keeps a quarter of a space from the
// stems and beams of its staff. Returns how many painted letters it checked.
int checkHopoLettersByTheirArcs(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (const SpannerSegment* ss : system->spannerSegments()) {
            if (ss->type() != ElementType::HAMMER_ON_PULL_OFF_SEGMENT || !ss->visible()) {
                continue;
            }
            const HammerOnPullOffSegment* seg = static_cast<const HammerOnPullOffSegment*>(ss);
            const Shape curve = paintedCurveOutline(seg, rec, page);
            if (curve.empty()) {
                continue;
            }
            const double sp = seg->spatium();
            const bool up = seg->slur()->up();
            std::vector<RectF> stems;
            std::vector<BeamStroke> strokes;
            std::vector<const Beam*> beams;
            forEachChordOfStaff(system, seg->vStaffIdx(), [&](const Chord* c) {
                const RectF stem = stemInk(c, rec, page);
                if (!stem.isNull()) {
                    stems.push_back(stem);
                }
                if (c->beam() && std::find(beams.begin(), beams.end(), c->beam()) == beams.end()) {
                    beams.push_back(c->beam());
                    const std::vector<BeamStroke> k = paintedBeamStrokes(c->beam(), rec, page);
                    strokes.insert(strokes.end(), k.begin(), k.end());
                }
            });
            for (const HammerOnPullOffText* letter : seg->hopoText()) {
                const RectF box = letter->visible() ? paintedTextBox(letter, rec, page) : RectF();
                if (box.isNull()) {
                    continue;
                }
                ++seen;
                // The nearest ink under (or over) the letter on its side: the arc, then what it clears.
                double arc = up ? 1e300 : -1e300;
                const auto take = [&](double& v, double top, double bottom) {
                    v = up ? std::min(v, top) : std::max(v, bottom);
                };
                for (const ShapeElement& e : curve.elements()) {
                    if (e.right() > box.left() && e.left() < box.right()) {
                        take(arc, e.top(), e.bottom());
                    }
                }
                if (std::fabs(arc) > 1e299) {
                    ADD_FAILURE() << "a hammer-on letter stands over its arc's span: " << where(seg->slur());
                    continue;
                }
                const double gap = up ? arc - box.bottom() : box.top() - arc;
                EXPECT_GE(gap, -0.05 * sp) << "a hammer-on letter stands on its arc's side, outside the curve: "
                                           << where(seg->slur()) << " (" << gap / sp << " sp)";
                // Letters stand outside the staff, on tablature too, however low the arc.
                const StaffGeometry staff = staffGeometry(system->firstMeasure(), seg->vStaffIdx());
                double near = arc;
                take(near, staff.top, staff.bottom());
                const double c = 0.25 * sp;
                for (const RectF& stem : stems) {
                    EXPECT_GE(boxDistance(stem, box), c) << "a hammer-on letter keeps clear of stems: " << where(seg->slur());
                    if (stem.right() > box.left() - c && stem.left() < box.right() + c) {
                        take(near, stem.top(), stem.bottom());
                    }
                }
                for (const BeamStroke& k : strokes) {
                    EXPECT_FALSE(strokeMeets(k, box, c)) << "a hammer-on letter keeps clear of beams: " << where(seg->slur());
                    const double l = std::max(box.left() - c, k.left());
                    const double r = std::min(box.right() + c, k.right());
                    if (l < r) {
                        take(near, std::min(k.top(l), k.top(r)), std::max(k.bottom(l), k.bottom(r)));
                    }
                }
                const double reach = up ? near - box.bottom() : box.top() - near;
                EXPECT_LE(std::min(gap, std::max(reach, 0.0)), 2.0 * sp)
                    << "a hammer-on letter stands near its own arc: " << where(seg->slur()) << " (" << gap / sp << " sp away)";
            }
        }
    });
    return seen;
}

// No arc on an accidental: a slur's or a hammer-on's ink keeps a tenth of a space from the
// accidentals of the notes under its span, as it keeps from their heads. Returns how many arcs
// with accidentals under them it checked.
int checkArcsClearOfAccidentals(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownArc(score, [&](const System* system, size_t page, const SlurSegment* seg) {
        const Shape curve = paintedCurveOutline(seg, rec, page);
        if (curve.empty()) {
            return;
        }
        const RectF span = curve.bbox();
        const double sp = seg->spatium();
        bool under = false;
        forEachChordOfStaff(system, seg->vStaffIdx(), [&](const Chord* c) {
            for (const Note* n : c->notes()) {
                const Accidental* acc = n->accidental();
                if (!acc || !acc->visible() || !n->visible()) {
                    continue;
                }
                const RectF at = acc->ldata()->bbox().translated(acc->pagePos());
                const PaintedGlyph* g = paintedSym(rec, page, at, acc->symId());
                if (!g || g->box.right() < span.left() || g->box.left() > span.right()) {
                    continue;
                }
                under = true;
                const double c = 0.1 * sp;
                EXPECT_FALSE(outlineMeets(curve, g->box.adjusted(-c, -c, c, c), 0.0, 0.0))
                    << "an arc's ink is clear of accidentals: " << where(seg->slur()) << " by the " << symName(g->sym)
                    << " of " << where(n);
            }
        });
        seen += under ? 1 : 0;
    });
    return seen;
}
}
