// The gallery's rules for dots: every dotted chord and rest paints its dots where a reader looks
// for them, clear of the note that follows.

#include "gallery.h"

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/accidental.h"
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

// A dot clear of the next head: every painted dot of a dotted chord or rest keeps 0.15 spaces of
// white before the ink of the heads, accidentals and rests of the next chord-rests of its staff
// that stand beside it (less than half a space above or below), however tight the system. Returns how many
// dotted chord-rests followed by another on their system it checked.
int checkDotsClearOfNextNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (cr->dots() <= 0 || !onStandardStaff(cr) || cr->isMMRest() || cr->isGrace()) {
            return;
        }
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        const staff_idx_t staffIdx = cr->staffIdx();
        // The next segment holding anything on the staff, on the same system.
        const Segment* next = cr->segment()->next1(SegmentType::ChordRest);
        auto holds = [&](const Segment* s) {
            for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                if (s->element(t)) {
                    return true;
                }
            }
            return false;
        };
        while (next && next->measure()->system() == m->system() && !holds(next)) {
            next = next->next1(SegmentType::ChordRest);
        }
        if (!next || next->measure()->system() != m->system()) {
            return;
        }
        std::vector<RectF> after;
        auto addHeads = [&](const Chord* c) {
            for (const Note* n : c->notes()) {
                if (const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead")) {
                    after.push_back(head->box);
                }
                const Accidental* acc = n->accidental();
                if (acc && acc->visible()) {
                    const RectF at = acc->ldata()->bbox().translated(acc->pagePos());
                    for (const PaintedGlyph& g : rec.glyphs) {
                        if (g.page != page || !symStarts(g.sym, "accidental") || !g.box.intersects(at)) {
                            continue;
                        }
                        // A sharp's or flat's ink leaves its corners free: a dot may stand in one.
                        const Shape ink = g.font ? g.font->shapeWithCutouts(g.sym, g.mag).translated(g.pos) : Shape(g.box);
                        for (const ShapeElement& e : ink.elements()) {
                            after.push_back(e);
                        }
                    }
                }
            }
        };
        for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
            const EngravingItem* e = next->element(t);
            if (!e || !e->visible()) {
                continue;
            }
            if (e->isChord()) {
                const Chord* c = static_cast<const Chord*>(e);
                for (const Chord* g : c->graceNotesBefore()) {
                    addHeads(g);
                }
                addHeads(c);
            } else if (e->isRest()) {
                if (const PaintedGlyph* rest = glyphAt(rec, page, e->pagePos(), "rest")) {
                    after.push_back(rest->box);
                }
            }
        }
        RectF own = cr->isChord() ? headsInk(static_cast<const Chord*>(cr), rec, page) : RectF();
        if (cr->isRest()) {
            if (const PaintedGlyph* rest = glyphAt(rec, page, cr->pagePos(), "rest")) {
                own = rest->box;
            }
        }
        if (own.isNull() || after.empty()) {
            return;
        }
        ++seen;
        const RectF area(own.left(), own.top() - sp, own.width() + (cr->dots() + 3) * sp, own.height() + 2 * sp);
        for (const PaintedGlyph* d : glyphsIn(rec, page, area, "augmentationDot")) {
            for (const RectF& g : after) {
                const bool beside = g.bottom() > d->box.top() - 0.5 * sp && g.top() < d->box.bottom() + 0.5 * sp;
                if (!beside || g.left() < d->box.left()) {
                    continue;
                }
                EXPECT_GE(g.left() - d->box.right(), 0.15 * sp)
                    << "a dot stands clear of the next note: " << where(cr) << ", " << (g.left() - d->box.right()) / sp
                    << " sp before the next head";
            }
        }
    });
    return seen;
}
}
