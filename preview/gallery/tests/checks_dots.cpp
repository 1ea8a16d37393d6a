// The gallery's rule for dots: every dotted chord and rest paints its dots where a reader looks
// for them.

#include "gallery.h"

#include <gtest/gtest.h>

#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"

using namespace tes::engraving;

namespace gallery {
// Every dotted chord and rest paints its dots: as many as its duration has, right of its
// heads (or its rest symbol) and each in a space. Returns how many dotted chord-rests it saw.
int checkDots(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (cr->dots() <= 0 || !onStandardStaff(cr) || cr->isMMRest()) {
            return;
        }
        ++seen;
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        RectF heads;
        int dottedHeads = 0;
        staff_idx_t vstaff = cr->vStaffIdx();
        if (cr->isChord()) {
            for (const Note* n : static_cast<Chord*>(cr)->notes()) {
                const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead");
                ASSERT_TRUE(head) << "every note paints its head: " << where(n);
                heads = heads.isNull() ? head->box : heads.united(head->box);
                dottedHeads += (n->visible() && !n->dotsHidden()) ? 1 : 0;
            }
        } else {
            const PaintedGlyph* rest = glyphAt(rec, page, cr->pagePos(), "rest");
            ASSERT_TRUE(rest) << "every rest paints its symbol: " << where(cr);
            heads = rest->box;
            dottedHeads = 1;
        }
        const StaffGeometry staff = staffGeometry(m, vstaff);
        const RectF area(heads.left(), heads.top() - sp, heads.width() + (cr->dots() + 3) * sp, heads.height() + 2 * sp);
        const std::vector<const PaintedGlyph*> dots = glyphsIn(rec, page, area, "augmentationDot");
        EXPECT_GE(int(dots.size()), dottedHeads * cr->dots())
            << "every dotted chord-rest paints its dots, one row of them per head: " << where(cr);
        for (const PaintedGlyph* d : dots) {
            EXPECT_GT(d->box.left(), heads.right()) << "a dot stands right of the heads: " << where(cr);
            // A rest that leaves the staff moves by half spaces and takes its dots along; out
            // there no line is drawn for a dot to sit on.
            const double y = d->box.center().y();
            if (cr->isChord() || (y > staff.top - 0.1 * staff.lineDistance && y < staff.bottom() + 0.1 * staff.lineDistance)) {
                EXPECT_TRUE(staff.inSpace(y)) << "a dot stands in a space, not on a line: " << where(cr);
            }
        }
    });
    return seen;
}
}
