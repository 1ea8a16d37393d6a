// The gallery's rules for ties.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/tie.h"

using namespace tes::engraving;

namespace gallery {
// Calls visit(page, system, segment, tie, ends) for every laid-out tie segment, with the
// chords its tie starts and ends at (either may be missing).
template<typename Visit>
void forEachTieSegment(Score* score, Visit visit)
{
    for (const Page* p : score->pages()) {
        for (const System* system : p->systems()) {
            for (const SpannerSegment* ss : system->spannerSegments()) {
                if (ss->type() != ElementType::TIE_SEGMENT) {
                    continue;
                }
                const Tie* tie = static_cast<const TieSegment*>(ss)->tie();
                const std::array<const Chord*, 2> ends = { tie->startNote() ? tie->startNote()->chord() : nullptr,
                                                           tie->endNote() ? tie->endNote()->chord() : nullptr };
                visit(size_t(p->no()), system, ss, tie, ends);
            }
        }
    }
}

// No tie runs through a flag: the outline of every painted tie that starts or ends at a flagged
// chord stays clear of every painted flag. The outline is the laid-out one (the recording keeps
// only a path's bounds, which take in its control points); the painted path's bounds find it.
// Returns how many such ties it checked.
int checkTiesClearOfFlags(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachTieSegment(score, [&](size_t page, const System*, const SpannerSegment* ss, const Tie* tie,
                                 const std::array<const Chord*, 2>& ends) {
        const bool flagged = std::any_of(ends.begin(), ends.end(), [](const Chord* c) {
            return c && c->hook() && c->hook()->visible();
        });
        if (!flagged) {
            return;
        }
        const Shape outline = paintedArcOutline(ss, rec, page);
        const RectF laid = outline.bbox();
        if (outline.empty()) {
            ADD_FAILURE() << "every tie is painted: " << where(tie);
            return;
        }
        ++seen;
        const double sp = tie->spatium();
        for (const PaintedGlyph& g : rec.glyphs) {
            if (g.page != page || !symStarts(g.sym, "flag") || !g.box.intersects(laid)) {
                continue;
            }
            EXPECT_FALSE(outlineMeets(outline, g.box, 0.05 * sp, 0.02 * sp))
                << "a tie's ink stays clear of every flag: " << where(tie) << " meets a " << symName(g.sym);
        }
    });
    return seen;
}

// No tie's ink within reach of a dot: the outline of every painted tie keeps 0.15 spaces from
// each painted dot of its start and end chords, so that no dot reads as the tie's end. Returns
// how many ties from or to a dotted chord it checked.
int checkTiesClearOfDots(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachTieSegment(score, [&](size_t page, const System* system, const SpannerSegment* ss, const Tie* tie,
                                 const std::array<const Chord*, 2>& ends) {
        const double sp = tie->spatium();
        std::vector<const PaintedGlyph*> dots;
        for (const Chord* c : ends) {
            if (!c || c->dots() <= 0 || c->measure()->system() != system) {
                continue;
            }
            const RectF heads = headsInk(c, rec, page);
            if (heads.isNull()) {
                continue;
            }
            const RectF area(heads.left(), heads.top() - sp, heads.width() + (c->dots() + 3) * sp, heads.height() + 2 * sp);
            const std::vector<const PaintedGlyph*> own = glyphsIn(rec, page, area, "augmentationDot");
            dots.insert(dots.end(), own.begin(), own.end());
        }
        if (dots.empty()) {
            return;
        }
        const Shape outline = paintedArcOutline(ss, rec, page);
        if (outline.empty()) {
            ADD_FAILURE() << "every tie is painted: " << where(tie);
            return;
        }
        ++seen;
        for (const PaintedGlyph* d : dots) {
            double nearest = 1e300;
            for (const ShapeElement& e : outline.elements()) {
                nearest = std::min(nearest, boxDistance(e, d->box));
            }
            EXPECT_GE(nearest, 0.15 * sp) << "no tie's ink within reach of a dot: " << where(tie) << " comes within "
                                          << nearest / sp << " sp of a dot";
        }
    });
    return seen;
}

// No tie's ink on another voice's head: a tie of one voice passes over or under the heads of the
// other voices on its staff (a unison partner beside its note, a voice that crosses it) without
// touching them, or the head reads as tied. Returns how many ties it checked that pass within a
// space of another voice's head.
int checkTiesClearOfOtherVoices(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachTieSegment(score, [&](size_t page, const System* system, const SpannerSegment* ss, const Tie* tie,
                                 const std::array<const Chord*, 2>&) {
        const Shape outline = paintedArcOutline(ss, rec, page);
        if (outline.empty()) {
            return;
        }
        const double sp = tie->spatium();
        const RectF reach = outline.bbox().adjusted(0.0, -sp, 0.0, sp);
        const staff_idx_t staff = ss->vStaffIdx();
        bool near = false;
        forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
            for (track_idx_t t = staff * kVoices; t < (staff + 1) * kVoices; ++t) {
                const EngravingItem* e = s->element(t);
                if (!e || !e->isChord() || t == tie->track() || !e->visible()) {
                    continue;
                }
                for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                    const PaintedGlyph* head = n->visible() ? glyphAt(rec, page, n->pagePos(), "notehead") : nullptr;
                    if (!head || !head->box.intersects(reach)) {
                        continue;
                    }
                    near = true;
                    EXPECT_FALSE(outlineMeets(outline, head->box, 0.05 * sp, 0.05 * sp))
                        << "a tie's ink stays clear of another voice's head: " << where(tie) << " meets " << where(n);
                }
            }
        });
        seen += near ? 1 : 0;
    });
    return seen;
}
}
