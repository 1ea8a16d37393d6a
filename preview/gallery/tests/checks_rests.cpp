// The gallery's rule for rests beside beams.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engraving/dom/beam.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/textbase.h"

using namespace tes::engraving;

namespace gallery {
namespace {
using Quad = std::array<PointF, 4>;

double pointToSegment(const PointF& p, const PointF& a, const PointF& b)
{
    const PointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = len2 > 0.0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const PointF q = a + ab * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// Whether two convex quadrilaterals (corners in order) overlap: no edge of either separates them.
bool quadsMeet(const Quad& a, const Quad& b)
{
    for (const Quad* q : { &a, &b }) {
        for (size_t i = 0; i < 4; ++i) {
            const PointF e = (*q)[(i + 1) % 4] - (*q)[i];
            const PointF n(-e.y(), e.x());
            auto project = [&n](const Quad& r, double& lo, double& hi) {
                lo = std::numeric_limits<double>::max();
                hi = -lo;
                for (const PointF& p : r) {
                    const double v = p.x() * n.x() + p.y() * n.y();
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            };
            double alo = 0.0;
            double ahi = 0.0;
            double blo = 0.0;
            double bhi = 0.0;
            project(a, alo, ahi);
            project(b, blo, bhi);
            if (ahi < blo || bhi < alo) {
                return false;
            }
        }
    }
    return true;
}

// The white between two convex quadrilaterals, 0 when they meet.
double quadDistance(const Quad& a, const Quad& b)
{
    if (quadsMeet(a, b)) {
        return 0.0;
    }
    double d = std::numeric_limits<double>::max();
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 0; j < 4; ++j) {
            d = std::min(d, pointToSegment(a[i], b[j], b[(j + 1) % 4]));
            d = std::min(d, pointToSegment(b[j], a[i], a[(i + 1) % 4]));
        }
    }
    return d;
}

Quad quadOf(const RectF& r)
{
    return { r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft() };
}

Quad quadOf(const BeamStroke& k)
{
    return { k.tl, k.tr, k.br, k.bl };
}

RectF boxOf(const Quad& q)
{
    double l = q[0].x();
    double r = l;
    double t = q[0].y();
    double b = t;
    for (const PointF& p : q) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return RectF(l, t, r - l, b - t);
}
}

// Rests clear of beams: however tight the system, a rest of a standard staff keeps 0.15 space of
// white from every beam of its staff, the beam that passes over it and the beams that end or
// start beside it, so that the two never read as touching. Returns how many rests it found
// within reach of a beam.
int checkRestsClearOfBeams(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachShownMeasure(score, [&](Measure* m) {
        const size_t page = pageOf(m);
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            for (EngravingItem* e : s->elist()) {
                if (!e || !e->isRest() || !e->visible() || !onStandardStaff(static_cast<ChordRest*>(e))) {
                    continue;
                }
                const Rest* rest = static_cast<Rest*>(e);
                const double sp = rest->spatium();
                const PaintedGlyph* glyph = paintedSym(rec, page, rest->ldata()->bbox().translated(rest->pagePos()),
                                                       rest->ldata()->sym);
                if (!glyph) {
                    continue;
                }
                const RectF reach = glyph->box.adjusted(-3 * sp, -3 * sp, 3 * sp, 3 * sp);
                bool near = false;
                // The beams of the chord-rests of this staff in this measure and its neighbours.
                for (Measure* bm : { m->prevMeasureMM(), m, m->nextMeasureMM() }) {
                    if (!bm || bm->system() != m->system()) {
                        continue;
                    }
                    for (Segment* bs = bm->first(SegmentType::ChordRest); bs; bs = bs->next(SegmentType::ChordRest)) {
                        for (track_idx_t t = rest->staffIdx() * kVoices; t < (rest->staffIdx() + 1) * kVoices; ++t) {
                            const EngravingItem* be = bs->element(t);
                            const Beam* beam = be ? static_cast<const ChordRest*>(be)->beam() : nullptr;
                            if (!beam || beam->elements().front() != be || !beam->visible()) {
                                continue;
                            }
                            for (const BeamStroke& k : paintedBeamStrokes(beam, rec, page)) {
                                const Quad stripe = quadOf(k);
                                const RectF box = boxOf(stripe);
                                if (!reach.intersects(box.adjusted(0, -beam->beamWidth(), 0, beam->beamWidth()))) {
                                    continue;
                                }
                                near = true;
                                const double gap = quadDistance(quadOf(glyph->box), stripe);
                                EXPECT_GE(gap, 0.15 * sp) << "a rest keeps clear of the beams of its staff: " << where(rest)
                                                         << " is " << gap / sp << " sp from the beam of " << where(be);
                            }
                        }
                    }
                }
                seen += near ? 1 : 0;
            }
        }
    });
    return seen;
}
}

namespace gallery {
// A multi-measure rest's number stands clear of the texts over its bars (a tempo, a staff text,
// a rehearsal mark): the number is read as the count of bars, and a text on it hides it.
// Returns how many texts it found over a number.
int checkMMRestNumbersClearOfTexts(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isMMRest() || !cr->visible()) {
            return;
        }
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        const StaffGeometry staff = staffGeometry(m, cr->staffIdx());
        const RectF above(m->pagePos().x(), staff.top - 8 * sp, m->width(), 8 * sp);
        RectF number;
        for (const PaintedGlyph* d : glyphsIn(rec, page, above, "timeSig")) {
            number = number.isNull() ? d->box : number.united(d->box);
        }
        if (number.isNull()) {
            return;
        }
        // The texts of its bars' segments, and those of the bars themselves (markers, jumps).
        std::vector<const EngravingItem*> texts(m->el().begin(), m->el().end());
        for (const Segment* s = m->first(); s; s = s->next()) {
            texts.insert(texts.end(), s->annotations().begin(), s->annotations().end());
        }
        for (const EngravingItem* a : texts) {
            if (!a || !a->isTextBase() || !a->visible() || a->staffIdx() != cr->staffIdx() || a->placeBelow()) {
                continue;
            }
            const RectF ink = inkOf(a, rec, page);
            if (ink.isNull() || ink.right() < number.left() - 2 * sp || ink.left() > number.right() + 2 * sp) {
                continue;
            }
            ++seen;
            EXPECT_FALSE(overlaps(ink, number, 0.05 * sp))
                << "a multi-measure rest's number stands clear of the text over it: \""
                << static_cast<const TextBase*>(a)->plainText().toStdString() << "\" on " << where(cr);
        }
    });
    return seen;
}
}
