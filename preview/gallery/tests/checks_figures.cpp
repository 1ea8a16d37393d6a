// The gallery's rule for figured bass: figures stand under their bass notes, clear of them.

#include "gallery.h"

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/figuredbass.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace gallery {
// Figures clear of the notes: every figured bass is painted below the staff it belongs to, and
// its ink keeps a fifth of a space from the heads and stems of every chord of that staff on its
// system (a low note pushes its figures down rather than into them). Returns how many figured
// basses it checked.
int checkFiguresClearOfNotes(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (staff_idx_t staffIdx = 0; staffIdx < score->nstaves(); ++staffIdx) {
            std::vector<RectF> notes;
            std::vector<const FiguredBass*> figures;
            forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
                for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                    const EngravingItem* e = s->element(t);
                    if (e && e->isChord() && e->visible()) {
                        const Chord* c = static_cast<const Chord*>(e);
                        notes.push_back(headsInk(c, rec, page));
                        notes.push_back(stemInk(c, rec, page));
                    }
                }
                for (const EngravingItem* a : s->annotations()) {
                    if (a->type() == ElementType::FIGURED_BASS && a->staffIdx() == staffIdx && a->visible()) {
                        figures.push_back(static_cast<const FiguredBass*>(a));
                    }
                }
            });
            const StaffGeometry staff = staffGeometry(system->firstMeasure(), staffIdx);
            for (const FiguredBass* fb : figures) {
                const RectF ink = inkOf(fb, rec, page);
                EXPECT_FALSE(ink.isNull()) << "every figured bass is painted: " << where(fb);
                if (ink.isNull()) {
                    continue;
                }
                ++seen;
                const double sp = fb->spatium();
                EXPECT_GT(ink.top(), staff.bottom()) << "figures stand below their staff: " << where(fb);
                for (const RectF& n : notes) {
                    if (!n.isNull()) {
                        EXPECT_GE(boxDistance(ink, n), 0.2 * sp) << "figures keep clear of the notes: " << where(fb);
                    }
                }
            }
        }
    });
    return seen;
}

// Figures on one line: the figures under one staff of a system are read as one line, so the
// first figures of every figured bass stand at one height (or, set to stack upwards, the last
// ones), however low a note pushes one of them. Returns how many staves of systems with at
// least two figured basses it checked.
int checkFiguresOnOneLine(Score* score, const Recording& rec)
{
    const bool upwards = score->style().value(Sid::figuredBassAlignment).toInt() != 0;
    int seen = 0;
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (staff_idx_t staffIdx = 0; staffIdx < score->nstaves(); ++staffIdx) {
            std::vector<std::pair<const FiguredBass*, double> > edges;
            forEachSegmentIn(system, SegmentType::ChordRest, [&](const Segment* s) {
                for (const EngravingItem* a : s->annotations()) {
                    if (a->type() != ElementType::FIGURED_BASS || a->staffIdx() != staffIdx || !a->visible()
                        || !a->autoplace()) {
                        continue;
                    }
                    const RectF ink = inkOf(a, rec, page);
                    if (!ink.isNull()) {
                        edges.emplace_back(static_cast<const FiguredBass*>(a), upwards ? ink.bottom() : ink.top());
                    }
                }
            });
            if (edges.size() < 2) {
                continue;
            }
            ++seen;
            const double first = edges.front().second;
            for (const auto& [fb, edge] : edges) {
                EXPECT_NEAR(edge, first, 0.05 * fb->spatium())
                    << "the figures of one staff on a system stand on one line: " << where(fb);
            }
        }
    });
    return seen;
}
}
