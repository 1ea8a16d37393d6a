// The gallery's rule for horizontal spacing: however tight a system is set, its heads, flags and
// bar lines stand apart.

#include "gallery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engraving/dom/barline.h"
#include "engraving/dom/note.h"
#include "engraving/dom/stem.h"

using namespace tes::engraving;

namespace gallery {
namespace {
struct ColumnInk {
    RectF box;
    const Segment* segment = nullptr;
    std::string what;
};

// The painted strokes of a bar line, as one box; empty when none were painted.
RectF barLineInk(const BarLine* bl, const Recording& rec, size_t page)
{
    const RectF area = bl->ldata()->bbox().translated(bl->pagePos()).adjusted(-1.0, -1.0, 1.0, 1.0);
    RectF ink;
    for (const PaintedLine& l : rec.lines) {
        if (l.page != page || std::fabs(l.p1.x() - l.p2.x()) > 0.01 || l.p1.x() < area.left() || l.p1.x() > area.right()) {
            continue;
        }
        const double top = std::min(l.p1.y(), l.p2.y());
        const double bottom = std::max(l.p1.y(), l.p2.y());
        if (bottom <= area.top() || top >= area.bottom()) {
            continue;
        }
        const RectF stroke(l.p1.x() - l.width / 2, top, l.width, bottom - top);
        ink = ink.isNull() ? stroke : ink.united(stroke);
    }
    return ink;
}
}

// Heads, flags and bar lines apart: on every system, no note head, flag or bar line of a staff
// overlaps or touches one of another column of that staff; their inks keep 0.05 spaces of white
// between them, on a squeezed system as on any other. Items of one column (the heads of a chord,
// two voices' heads, a double bar line's strokes) are the column's own business, and so are bar lines
// meeting bar lines (an end repeat runs into the start repeat after it). Returns how many
// staves of systems it checked.
int checkHeadsFlagsBarLinesApart(Score* score, const Recording& rec)
{
    int seen = 0;
    forEachPlacedSystem(score, [&](const System* system, size_t page) {
        for (staff_idx_t staffIdx = 0; staffIdx < score->nstaves(); ++staffIdx) {
            if (!score->staff(staffIdx)->show() || !system->staff(staffIdx) || !system->staff(staffIdx)->show()) {
                continue;
            }
            std::vector<ColumnInk> inks;
            forEachSegmentIn(system, SegmentType::BarLineType | SegmentType::ChordRest, [&](const Segment* s) {
                if (!s->enabled()) {
                    return;
                }
                if (s->isType(SegmentType::BarLineType)) {
                    const EngravingItem* e = s->element(staffIdx * kVoices);
                    if (e && e->isBarLine() && e->visible()) {
                        const RectF ink = barLineInk(static_cast<const BarLine*>(e), rec, page);
                        if (!ink.isNull()) {
                            inks.push_back({ ink, s, "the bar line of " + where(e) });
                        }
                    }
                    return;
                }
                for (track_idx_t t = staffIdx * kVoices; t < (staffIdx + 1) * kVoices; ++t) {
                    const EngravingItem* e = s->element(t);
                    if (!e || !e->isChord() || !e->visible() || !onStandardStaff(static_cast<const ChordRest*>(e))) {
                        continue;
                    }
                    const Chord* c = static_cast<const Chord*>(e);
                    if (c->staffMove() != 0) {
                        continue;
                    }
                    for (const Note* n : c->notes()) {
                        if (const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead")) {
                            inks.push_back({ head->box, s, "the head of " + where(n) });
                        }
                    }
                    if (c->hook() && c->stem()) {
                        const PointF end = c->stem()->pagePos() + c->stem()->ldata()->line.p2();
                        const double sp = c->spatium();
                        for (const PaintedGlyph* g : glyphsIn(rec, page, RectF(end.x() - sp, end.y() - 4 * sp, 3 * sp, 8 * sp), "flag")) {
                            inks.push_back({ g->box, s, "the flag of " + where(c) });
                        }
                    }
                }
            });
            if (inks.empty()) {
                continue;
            }
            ++seen;
            const double least = 0.05 * score->staff(staffIdx)->spatium(system->firstMeasure()->tick());
            for (size_t i = 0; i < inks.size(); ++i) {
                for (size_t j = i + 1; j < inks.size(); ++j) {
                    if (inks[i].segment == inks[j].segment
                        || (inks[i].segment->isType(SegmentType::BarLineType) && inks[j].segment->isType(SegmentType::BarLineType))) {
                        continue;
                    }
                    const double gap = boxDistance(inks[i].box, inks[j].box);
                    EXPECT_GE(gap, least) << "heads, flags and bar lines of a staff stand apart: " << inks[i].what << " and "
                                          << inks[j].what << " are " << gap / (least / 0.05) << " sp apart";
                }
            }
        }
    });
    return seen;
}
}
