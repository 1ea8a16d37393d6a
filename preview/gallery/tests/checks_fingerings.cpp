// The gallery's rules for fingerings.

#include "gallery.h"

#include <gtest/gtest.h>

#include <utility>

#include "engraving/dom/fingering.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stem.h"

using namespace tes::engraving;

namespace gallery {
// A fingering reads as its own chord's: it stands nearer the heads and stem of its chord than
// any rest of its staff, and it overlaps no rest and no note of another voice. Returns how many
// fingerings it checked.
int checkFingerings(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        // Only chords on staves that onStandardStaff accepts are checked; rests are passed over.
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const Chord* chord = static_cast<const Chord*>(cr);
        const size_t page = pageOf(m);
        const double sp = chord->spatium();
        // The chord's own ink is its heads joined with its stem, taken from the stem's layout line
        // in page coordinates and normalized because that line may run upward.
        RectF own = headsInk(chord, rec, page);
        if (const Stem* stem = chord->stem(); stem && stem->visible()) {
            const PointF a = stem->pagePos() + stem->ldata()->line.p1();
            const PointF b = stem->pagePos() + stem->ldata()->line.p2();
            own = own.united(RectF(a, b).normalized());
        }
        for (const Note* n : chord->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() != ElementType::FINGERING || !e->visible() || e->ldata()->isSkipDraw()) {
                    continue;
                }
                const Fingering* f = static_cast<const Fingering*>(e);
                const RectF box = paintedTextBox(f, rec, page);
                // ASSERT returns from the lambda alone: the remaining fingerings of this chord are
                // skipped, while later chords are still checked.
                ASSERT_FALSE(box.isNull()) << "every fingering is painted: " << where(n);
                ++seen;
                // Distance from the fingering to its own chord, compared below with its distance
                // to every rest.
                const double toOwn = boxDistance(box, own);
                // Everything else on the staff in this system: rests of any voice, notes of the others.
                const System* system = m->system();
                // Every measure of the system is scanned, not only the chord's own, so even a rest
                // bars away must stand farther from the fingering than its chord does.
                for (const MeasureBase* mb : system->measures()) {
                    if (!mb->isMeasure()) {
                        continue;
                    }
                    const Measure* om = static_cast<const Measure*>(mb);
                    for (const Segment* s = om->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                        // The tracks of the chord's staff: kVoices consecutive tracks, starting at
                        // the staff index times kVoices.
                        for (track_idx_t t = chord->staffIdx() * kVoices; t < (chord->staffIdx() + 1) * kVoices; ++t) {
                            const EngravingItem* other = s->element(t);
                            if (!other || !other->visible() || other == chord) {
                                continue;
                            }
                            if (other->isRest()) {
                                // A rest counts only if a rest glyph was painted at its page
                                // position.
                                const PaintedGlyph* rest = glyphAt(rec, page, other->pagePos(), "rest");
                                if (!rest) {
                                    continue;
                                }
                                EXPECT_LT(toOwn, boxDistance(box, rest->box))
                                    << "a fingering stands nearer its own chord than any rest: " << where(n) << " and "
                                    << where(other);
                                const RectF both = box.intersected(rest->box);
                                // An overlap here is an intersection both wider and taller than
                                // 0.05 spaces; with a spatium of 1, an intersection 0.2 wide and
                                // 0.03 tall passes.
                                EXPECT_FALSE(both.width() > 0.05 * sp && both.height() > 0.05 * sp)
                                    << "a fingering overlaps no rest: " << where(n) << " and " << where(other);
                            } else if (other->isChord() && other->voice() != chord->voice()) {
                                for (const Note* on : static_cast<const Chord*>(other)->notes()) {
                                    const PaintedGlyph* head = glyphAt(rec, page, on->pagePos(), "notehead");
                                    // A note with no painted head gives an empty intersection,
                                    // which passes.
                                    const RectF both = head ? box.intersected(head->box) : RectF();
                                    EXPECT_FALSE(both.width() > 0.05 * sp && both.height() > 0.05 * sp)
                                        << "a fingering overlaps no note of another voice: " << where(n) << " and "
                                        << where(on);
                                }
                            }
                        }
                    }
                }
            }
        }
    });
    // Counts painted fingerings, each one counted before its comparisons.
    return seen;
}

// The fingerings of one chord on one side stand one above the other, none painted over
// another. Returns how many fingerings of chords with more than one it saw.
int checkChordFingeringsApart(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const size_t page = pageOf(m);
        // Every visible, drawn fingering of every note of the chord, with its painted box, so
        // fingerings on different notes are compared with one another too.
        std::vector<std::pair<const Fingering*, RectF> > painted;
        for (const Note* n : static_cast<const Chord*>(cr)->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() == ElementType::FINGERING && e->visible() && !e->ldata()->isSkipDraw()) {
                    const Fingering* f = static_cast<const Fingering*>(e);
                    painted.emplace_back(f, paintedTextBox(f, rec, page));
                }
            }
        }
        // With fewer than two fingerings there is nothing to compare, and nothing is counted.
        if (painted.size() < 2) {
            return;
        }
        for (size_t i = 0; i < painted.size(); ++i) {
            // An unpainted fingering fails here but is still counted and still compared with the
            // others.
            EXPECT_FALSE(painted[i].second.isNull()) << "every fingering is painted: " << where(painted[i].first);
            ++seen;
            for (size_t j = i + 1; j < painted.size(); ++j) {
                // Each pair is compared once, with a tolerance of five hundredths of the chord's
                // spatium.
                EXPECT_FALSE(overlaps(painted[i].second, painted[j].second, 0.05 * cr->spatium()))
                    << "fingerings of one chord do not overlap one another: \""
                    << painted[i].first->plainText().toStdString() << "\" and \""
                    << painted[j].first->plainText().toStdString() << "\", " << where(cr);
            }
        }
    });
    // Counts each fingering of a chord that has two or more.
    return seen;
}

// No fingering on a rest: a fingering keeps clear of every painted rest, note head, dot, flag and
// accidental (0.05 spaces of white at least), whichever voice they belong to, its own chord's
// included. Returns how many fingerings it checked.
int checkFingeringsOffRests(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        if (!cr->isChord() || !onStandardStaff(cr)) {
            return;
        }
        const size_t page = pageOf(m);
        const double sp = cr->spatium();
        for (const Note* n : static_cast<const Chord*>(cr)->notes()) {
            for (const EngravingItem* e : n->el()) {
                if (e->type() != ElementType::FINGERING || !e->visible() || e->ldata()->isSkipDraw()) {
                    continue;
                }
                const Fingering* f = static_cast<const Fingering*>(e);
                const RectF box = paintedTextBox(f, rec, page);
                // As in checkFingerings, an unpainted fingering ends the checks of this chord
                // only.
                ASSERT_FALSE(box.isNull()) << "every fingering is painted: " << where(n);
                ++seen;
                // Every recorded glyph on the page is tested, not only those of this staff or
                // system, so the cost grows with fingerings times glyphs.
                for (const PaintedGlyph& g : rec.glyphs) {
                    // Glyphs are picked by the prefix of their symbol name; any glyph without one
                    // of these prefixes is ignored.
                    if (g.page != page
                        || !(symStarts(g.sym, "rest") || symStarts(g.sym, "notehead") || symStarts(g.sym, "augmentationDot")
                             || symStarts(g.sym, "flag") || symStarts(g.sym, "accidental"))) {
                        continue;
                    }
                    // The gap must be at least 0.05 spaces, and the fingering's own chord's heads,
                    // dots, flags and accidentals are held to it as well.
                    EXPECT_GE(boxDistance(box, g.box), 0.05 * sp)
                        << "no fingering on a rest or a note: \"" << f->plainText().toStdString() << "\" of " << where(n)
                        << " meets a " << symName(g.sym);
                }
            }
        }
    });
    // Counts painted fingerings.
    return seen;
}
}
