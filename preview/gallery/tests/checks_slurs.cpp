// The gallery's rule for slurs between chords: a slur starts and ends at the outer note on its
// side, and so never runs in among the heads of the double stops and chords it joins.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engraving/dom/note.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spannermap.h"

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
}
