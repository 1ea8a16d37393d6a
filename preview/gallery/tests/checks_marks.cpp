// The gallery's rules for marks: articulations and ornaments, and marks by tremolo notes.

#include "gallery.h"

#include <gtest/gtest.h>

#include "engraving/dom/articulation.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/note.h"
#include "engraving/dom/tremolosinglechord.h"

using namespace tes::engraving;

namespace gallery {
// The side of a chord an articulation belongs on when its anchor is automatic: in two voices
// the stem's side, else a marcato above, an ornament above in the first voice and below in the
// second, and any other mark on the head side, away from the stem.
bool markBelongsAbove(const Articulation* a, const Chord* chord)
{
    const Measure* m = chord->measure();
    if (m->hasVoices(chord->vStaffIdx(), chord->tick(), chord->actualTicks())) {
        return chord->ldata()->up;
    }
    if ((a->type() == ElementType::ORNAMENT)) {
        return chord->track() % 2 == 0;
    }
    if (a->hasCategory(ArticulationCategory::MARCATO)) {
        return true;
    }
    return !chord->ldata()->up;
}

// Articulations and ornaments stand on the side where a player looks for them (see
// markBelongsAbove), clear of the chord's heads and stem; a staccato or tenuto next to the head
// inside the staff stands in a space, and an ornament stands outside the staff, clear of the
// notes. Returns how many marks it saw.
int checkMarks(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        const RectF heads = headsInk(chord, rec, page);
        const RectF stem = stemInk(chord, rec, page);
        const StaffGeometry staff = staffGeometry(m, chord->vStaffIdx());
        for (const Articulation* a : chord->articulations()) {
            if (!a->visible() || a->isTextArticulation() || a->anchor() != ArticulationAnchor::AUTO) {
                continue;
            }
            ++seen;
            const RectF at = a->ldata()->bbox().translated(a->pagePos()).adjusted(-0.2 * sp, -0.2 * sp, 0.2 * sp, 0.2 * sp);
            const PaintedGlyph* g = paintedSym(rec, page, at, a->symId());
            ASSERT_TRUE(g) << "every articulation paints its symbol " << symName(a->symId()) << ": " << where(chord);
            const RectF ink = g->box;
            const bool above = markBelongsAbove(a, chord);
            if (above) {
                EXPECT_LE(ink.bottom(), heads.top() + 0.1 * sp)
                    << symName(a->symId()) << " belongs above the chord: " << where(chord);
            } else {
                EXPECT_GE(ink.top(), heads.bottom() - 0.1 * sp)
                    << symName(a->symId()) << " belongs below the chord: " << where(chord);
            }
            EXPECT_FALSE(overlaps(ink, heads, 0.05 * sp)) << symName(a->symId()) << " covers a note head: " << where(chord);
            EXPECT_FALSE(overlaps(ink, stem, 0.01 * sp)) << symName(a->symId()) << " covers the stem: " << where(chord);
            const double y = ink.center().y();
            if (a->layoutCloseToNote() && y > staff.top && y < staff.bottom()) {
                EXPECT_TRUE(staff.inSpace(y)) << symName(a->symId()) << " inside the staff stands in a space, not on a line: "
                                              << where(chord);
            }
            if ((a->type() == ElementType::ORNAMENT)) {
                if (above) {
                    EXPECT_LE(ink.bottom(), staff.top + 0.05 * sp) << "an ornament stands above the staff: " << where(chord);
                } else {
                    EXPECT_GE(ink.top(), staff.bottom() - 0.05 * sp) << "an ornament stands below the staff: " << where(chord);
                }
                EXPECT_FALSE(overlaps(ink, stem.united(heads), 0.01 * sp)) << "an ornament is clear of the notes: " << where(chord);
            }
        }
    });
    return seen;
}

// A tremolo's strokes are part of their note: no dynamic, fingering, lyric or staff text is
// painted over them. Returns how many marks it saw by stemless tremolo notes.
int checkMarksClearOfTremolos(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const Chord* chord = cr->isChord() ? static_cast<const Chord*>(cr) : nullptr;
        const TremoloSingleChord* trem = chord ? chord->tremoloSingleChord() : nullptr;
        if (!trem || (chord->stem() && !chord->noStem()) || !onStandardStaff(cr)) {
            return;
        }
        const size_t page = pageOf(m);
        const RectF strokes = inkOf(trem, rec, page);
        ASSERT_FALSE(strokes.isNull()) << "a tremolo paints its strokes: " << where(chord);
        std::vector<const EngravingItem*> marks;
        for (const EngravingItem* a : chord->segment()->annotations()) {
            if (a->staffIdx() == chord->staffIdx() && (a->type() == ElementType::DYNAMIC || a->type() == ElementType::STAFF_TEXT)) {
                marks.push_back(a);
            }
        }
        for (const Lyrics* l : chord->lyrics()) {
            marks.push_back(l);
        }
        for (const Note* n : chord->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() == ElementType::FINGERING) {
                    marks.push_back(e);
                }
            }
        }
        for (const EngravingItem* mark : marks) {
            const RectF ink = inkOf(mark, rec, page);
            EXPECT_FALSE(ink.isNull()) << "a mark by a tremolo note is painted: " << where(mark);
            ++seen;
            EXPECT_FALSE(overlap(ink, strokes, 0.05 * chord->spatium()))
                << "no mark is painted over a tremolo's strokes: " << where(mark) << " by " << where(chord);
        }
    });
    return seen;
}
}
