// The gallery's rules for beams: strokes that read as separate beams, beams clear of ink that is
// not theirs, and beams between the staves that go there and back.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engraving/dom/beam.h"
#include "engraving/dom/beambase.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stem.h"

using namespace tes::engraving;

namespace gallery {
namespace {
// Calls f(beam, page) for every beam the pages show, grace beams too.
template<typename F>
void forEachBeam(Score* score, F f)
{
    forEachChordRest(score, [&](Measure* m, ChordRest* cr) {
        const Beam* beam = cr->beam();
        if (beam && beam->elements().front() == cr && onStandardStaff(cr)) {
            f(beam, pageOf(m));
        }
    });
}
}

// Two beams of one group read as two: at every column they share, the white between their
// strokes is at least a third of a stroke's thickness, grace beams as full-size ones. Returns how
// many beams of two strokes or more it saw.
int checkBeamsApart(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachBeam(score, [&](const Beam* beam, size_t page) {
        const std::vector<BeamStroke> strokes = paintedBeamStrokes(beam, rec, page);
        const double sp = beam->spatium();
        bool pair = false;
        for (size_t i = 0; i < strokes.size(); ++i) {
            for (size_t j = i + 1; j < strokes.size(); ++j) {
                const double x1 = std::max(strokes[i].left(), strokes[j].left());
                const double x2 = std::min(strokes[i].right(), strokes[j].right());
                if (x2 - x1 < 0.3 * sp) {
                    continue;
                }
                pair = true;
                const double x = (x1 + x2) / 2;
                const bool iAbove = strokes[i].top(x) < strokes[j].top(x);
                const BeamStroke& upper = iAbove ? strokes[i] : strokes[j];
                const BeamStroke& lower = iAbove ? strokes[j] : strokes[i];
                const double thickness = upper.bottom(x) - upper.top(x);
                const double white = lower.top(x) - upper.bottom(x);
                EXPECT_GE(white, thickness / 3) << "two beams keep white between them: " << where(beam->elements().front())
                                                << " has " << white / sp << " sp of white between strokes "
                                                << thickness / sp << " sp thick";
            }
        }
        seen += pair ? 1 : 0;
    });
    return seen;
}

namespace {
// Ink under a beam that is not its own: the heads of the other voices of its staff between its
// first and last chord-rest, and the grace notes standing between its chords (heads, stems,
// flags, their own beams).
std::vector<RectF> foreignInk(const Beam* beam, const Recording& rec, size_t page)
{
    std::vector<RectF> ink;
    const std::vector<ChordRest*>& els = beam->elements();
    const ChordRest* first = els.front();
    const ChordRest* last = els.back();
    const track_idx_t track0 = first->staffIdx() * kVoices;
    for (const Segment* s = first->segment(); s; s = s->next1(SegmentType::ChordRest)) {
        for (track_idx_t t = track0; t < track0 + kVoices; ++t) {
            const EngravingItem* e = s->element(t);
            if (!e || !e->isChord() || static_cast<const Chord*>(e)->beam() == beam || e->vStaffIdx() != first->vStaffIdx()) {
                continue;
            }
            for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                if (const PaintedGlyph* head = n->visible() ? glyphAt(rec, page, n->pagePos(), "notehead") : nullptr) {
                    ink.push_back(head->box);
                }
            }
        }
        if (s == last->segment()) {
            break;
        }
    }
    for (size_t i = 0; i < els.size(); ++i) {
        if (!els[i]->isChord()) {
            continue;
        }
        const Chord* c = static_cast<const Chord*>(els[i]);
        std::vector<Chord*> graces;
        if (i > 0) {
            graces = c->graceNotesBefore();
        }
        if (i + 1 < els.size()) {
            const std::vector<Chord*> after = c->graceNotesAfter();
            graces.insert(graces.end(), after.begin(), after.end());
        }
        for (const Chord* g : graces) {
            for (const Note* n : g->notes()) {
                if (const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead")) {
                    ink.push_back(head->box);
                }
            }
            if (const RectF stem = stemInk(g, rec, page); !stem.isNull()) {
                ink.push_back(stem);
            }
            if (const Hook* hook = g->hook()) {
                const RectF area = hook->ldata()->bbox().translated(hook->pagePos());
                for (const PaintedGlyph* flag : glyphsIn(rec, page, area, "flag")) {
                    ink.push_back(flag->box);
                }
            }
            if (const Beam* gb = g->beam(); gb && gb->elements().front() == g) {
                for (const BeamStroke& k : paintedBeamStrokes(gb, rec, page)) {
                    ink.push_back(RectF(PointF(k.left(), std::min(k.tl.y(), k.tr.y())), PointF(k.right(), std::max(k.bl.y(), k.br.y()))));
                }
            }
        }
    }
    return ink;
}
}

// A beam's ink keeps clear of ink that is not its own: it never covers a head of another voice
// of its staff (an open head under a beam reads as a filled one), nor the grace notes inside its
// group; a tenth of a space of white stands between them. Returns how many beams it saw with such
// ink beneath their span.
int checkBeamsClearOfOtherInk(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachBeam(score, [&](const Beam* beam, size_t page) {
        if (beam->cross() || beam->isGrace()) {
            return;
        }
        const std::vector<BeamStroke> strokes = paintedBeamStrokes(beam, rec, page);
        if (strokes.empty()) {
            return;
        }
        const double sp = beam->spatium();
        double left = strokes.front().left();
        double right = strokes.front().right();
        for (const BeamStroke& k : strokes) {
            left = std::min(left, k.left());
            right = std::max(right, k.right());
        }
        bool any = false;
        for (const RectF& box : foreignInk(beam, rec, page)) {
            if (box.right() < left || box.left() > right) {
                continue;
            }
            any = true;
            for (const BeamStroke& k : strokes) {
                const double x1 = std::max(box.left(), k.left());
                const double x2 = std::min(box.right(), k.right());
                if (x2 - x1 < 0.05 * sp) {
                    continue;
                }
                const double top = std::min(k.top(x1), k.top(x2));
                const double bottom = std::max(k.bottom(x1), k.bottom(x2));
                const double white = std::max(box.top() - bottom, top - box.bottom());
                EXPECT_GE(white, 0.1 * sp) << "a beam keeps clear of ink that is not its own: " << where(beam->elements().front())
                                           << " comes " << white / sp << " sp near ink at x " << (box.left() - left) / sp
                                           << " sp into the beam";
            }
        }
        seen += any ? 1 : 0;
    });
    return seen;
}

// A beam whose notes go between the staves and back again slants with them when they rise on
// both staves or fall on both: neither crossing alone decides it. A rest that starts the beam
// counts on the side of the staff it stands on. The stem ends of each staff's notes show the
// slant. Returns how many such beams it saw.
int checkCrossStaffBeamsThereAndBack(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachBeam(score, [&](const Beam* beam, size_t page) {
        if (!beam->cross()) {
            return;
        }
        // The chords of each side of the beam, in order, and how often the music crosses.
        std::vector<const Chord*> sides[2];
        int crossings = 0;
        int prevSide = -1;
        for (const ChordRest* e : beam->elements()) {
            const int side = e->isBelowCrossBeam(beam) ? 1 : 0;
            if (!e->isChord() && e != beam->elements().front()) {
                continue;
            }
            crossings += (prevSide >= 0 && side != prevSide) ? 1 : 0;
            prevSide = side;
            if (e->isChord()) {
                sides[side].push_back(static_cast<const Chord*>(e));
            }
        }
        if (crossings < 2 || sides[0].size() < 2 || sides[1].size() < 2) {
            return;
        }
        // The notes nearest the beam rise on both sides, or fall on both.
        int way = 0;
        for (const std::vector<const Chord*>& side : sides) {
            for (size_t i = 1; i < side.size(); ++i) {
                const double y0 = (side[i - 1]->ldata()->up ? side[i - 1]->upNote() : side[i - 1]->downNote())->pagePos().y();
                const double y1 = (side[i]->ldata()->up ? side[i]->upNote() : side[i]->downNote())->pagePos().y();
                const int w = y1 < y0 ? -1 : (y1 > y0 ? 1 : 0);
                if (w == 0 || (way != 0 && w != way)) {
                    return;
                }
                way = w;
            }
        }
        ++seen;
        const double sp = beam->spatium();
        for (const std::vector<const Chord*>& side : sides) {
            const RectF first = stemInk(side.front(), rec, page);
            const RectF last = stemInk(side.back(), rec, page);
            ASSERT_FALSE(first.isNull() || last.isNull()) << "the stems of a beam between the staves are painted: "
                                                          << where(side.front());
            const bool up = side.front()->ldata()->up;
            const double drop = up ? last.top() - first.top() : last.bottom() - first.bottom();
            EXPECT_GT(drop * way, 0.05 * sp) << "a beam between the staves and back slants with notes that "
                                             << (way < 0 ? "rise" : "fall") << " on both staves: " << where(beam->elements().front());
        }
    });
    return seen;
}
}
