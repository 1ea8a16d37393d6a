// The gallery's rules for ties.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/tie.h"

using namespace tes::engraving;

namespace gallery {
// No tie runs through a flag: the outline of every painted tie that starts or ends at a flagged
// chord stays clear of every painted flag. The outline is the laid-out one (the recording keeps
// only a path's bounds, which take in its control points); the painted path's bounds find it.
// Returns how many such ties it checked.
int checkTiesClearOfFlags(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* p : score->pages()) {
        for (const System* system : p->systems()) {
            for (const SpannerSegment* ss : system->spannerSegments()) {
                if (ss->type() != ElementType::TIE_SEGMENT) {
                    continue;
                }
                const Tie* tie = static_cast<const TieSegment*>(ss)->tie();
                const Chord* ends[] = { tie->startNote() ? tie->startNote()->chord() : nullptr,
                                        tie->endNote() ? tie->endNote()->chord() : nullptr };
                const bool flagged = std::any_of(std::begin(ends), std::end(ends), [](const Chord* c) {
                    return c && c->hook() && c->hook()->visible();
                });
                if (!flagged) {
                    continue;
                }
                const size_t page = size_t(p->no());
                const Shape outline = ss->ldata()->shape().translated(ss->pagePos());
                const RectF laid = outline.bbox();
                const bool painted = std::any_of(rec.shapes.begin(), rec.shapes.end(), [&](const PaintedShape& s) {
                    return s.page == page && s.text.empty() && std::fabs(s.box.left() - laid.left()) < 1.0
                           && std::fabs(s.box.right() - laid.right()) < 1.0 && s.box.intersects(laid);
                });
                if (!painted) {
                    ADD_FAILURE() << "every tie is painted: " << where(tie);
                    continue;
                }
                ++seen;
                const double sp = tie->spatium();
                for (const PaintedGlyph& g : rec.glyphs) {
                    if (g.page != page || !symStarts(g.sym, "flag") || !g.box.intersects(laid)) {
                        continue;
                    }
                    const bool meets = std::any_of(outline.elements().begin(), outline.elements().end(), [&](const ShapeElement& e) {
                        const RectF both = g.box.intersected(e);
                        return both.width() > 0.05 * sp && both.height() > 0.02 * sp;
                    });
                    EXPECT_FALSE(meets) << "a tie's ink stays clear of every flag: " << where(tie) << " meets a "
                                        << symName(g.sym);
                }
            }
        }
    }
    return seen;
}
}
