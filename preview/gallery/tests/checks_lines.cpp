// The gallery's rules for lines: trills, octave lines, pedals, glissandos, text lines and
// hairpins.

#include "gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "engraving/dom/glissando.h"
#include "engraving/dom/note.h"
#include "engraving/dom/ottava.h"
#include "engraving/dom/pedal.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textlinebase.h"
#include "engraving/dom/trill.h"
#include "engraving/types/symnames.h"

using namespace tes::engraving;

namespace gallery {
// What a line paints, read from the recording within its laid-out box: glyphs, strokes (the
// sides of polylines as strokes too) and the origins of texts; each piece's box apart.
struct LineInk {
    // Union of every piece; it stays null when nothing was read in the area, which callers take to
    // mean the line is not painted.
    RectF box;
    // Separate boxes of each glyph and each widened stroke, used for the clearance and overlap
    // tests.
    std::vector<RectF> pieces;
    // Glyphs inside the area, sorted by left edge once they are collected.
    std::vector<const PaintedGlyph*> glyphs;
    // End points of each stroke in page coordinates.
    std::vector<std::pair<PointF, PointF> > strokes;
    // Runs parallel to strokes: entry i tells whether stroke i was dashed, and strokes taken from
    // shapes are never dashed.
    std::vector<bool> dashed;
};

// Strokes count as pieces of the given thickness.
LineInk lineInk(const Recording& rec, size_t page, const RectF& area, double thickness)
{
    LineInk ink;
    auto add = [&](const RectF& r) {
        ink.pieces.push_back(r);
        // The first piece starts the box, and each later piece widens it.
        ink.box = ink.box.isNull() ? r : ink.box.united(r);
    };
    auto stroke = [&](const PointF& p, const PointF& q, bool dashed) {
        ink.strokes.emplace_back(p, q);
        ink.dashed.push_back(dashed);
        // A stroke's box is widened by half the thickness on every side: from (10,5) to (20,5)
        // with thickness 0.2 it runs from x 9.9 to 20.1 and from y 4.9 to 5.1.
        add(RectF(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::fabs(p.x() - q.x()), std::fabs(p.y() - q.y()))
                .adjusted(-thickness / 2, -thickness / 2, thickness / 2, thickness / 2));
    };
    // The notes a line's box takes in are not the line's: heads, their dots, stems and ledger lines.
    for (const PaintedGlyph& g : rec.glyphs) {
        // A glyph is kept only when its whole box lies inside the area; noteheads, matched by name
        // prefix, and augmentation dots are left out.
        if (g.page == page && area.contains(g.box) && !symStarts(g.sym, "notehead") && g.sym != SymId::augmentationDot) {
            ink.glyphs.push_back(&g);
            add(g.box);
        }
    }
    for (const PaintedLine& l : rec.lines) {
        const double dx = std::fabs(l.p1.x() - l.p2.x());
        const double dy = std::fabs(l.p1.y() - l.p2.y());
        // A solid stroke counts as a stem when nearly upright and longer than 20 thicknesses, and
        // as a ledger line when nearly level and shorter than 25; with a thickness of 0.1 spaces,
        // upright strokes over 2 spaces and level ones under 2.5 spaces are dropped.
        const bool stemOrLedger = !l.dashed && ((dx < 0.01 * thickness && dy > 20 * thickness) || (dy < 0.01 * thickness && dx < 25 * thickness));
        // Both ends must lie in the area, so a line that crosses its edge is ignored.
        if (l.page == page && area.contains(l.p1) && area.contains(l.p2) && !stemOrLedger) {
            stroke(l.p1, l.p2, l.dashed);
        }
    }
    for (const PaintedShape& s : rec.shapes) {
        if (s.page != page || s.points.empty()
            || !std::all_of(s.points.begin(), s.points.end(), [&](const PointF& q) { return area.contains(q); })) {
            continue;
        }
        for (size_t i = 0; i + 1 < s.points.size(); ++i) {
            stroke(s.points[i], s.points[i + 1], false);
        }
    }
    // Sorting by left edge lets callers find a line's leading sign, text or mark at front().
    std::sort(ink.glyphs.begin(), ink.glyphs.end(), [](const PaintedGlyph* a, const PaintedGlyph* b) {
        return a->box.left() < b->box.left();
    });
    return ink;
}

// A vertical stroke of the ink whose x lies within tol of x: its top and bottom, or none.
std::optional<std::pair<double, double> > verticalStrokeNear(const LineInk& ink, double x, double tol)
{
    // Returns the first stroke, in recorded order, that is upright (x spread under a tenth of
    // tol), lies within tol of x and is taller than tol; with tol 0.3 that means an x spread under
    // 0.03 and a height over 0.3. The pair holds the smaller y first.
    for (const auto& [a, b] : ink.strokes) {
        if (std::fabs(a.x() - b.x()) < 0.1 * tol && std::fabs(a.x() - x) < tol && std::fabs(a.y() - b.y()) > tol) {
            return std::make_pair(std::min(a.y(), b.y()), std::max(a.y(), b.y()));
        }
    }
    return std::nullopt;
}

// True when the first segment ends a pedal that the second's pedal continues with a notch of
// two 45° hooks.
bool notched(const SpannerSegment* a, const SpannerSegment* b)
{
    // Only two pedal segments can form a notch.
    if (a->type() != ElementType::PEDAL_SEGMENT || b->type() != ElementType::PEDAL_SEGMENT) {
        return false;
    }
    const Pedal* p = static_cast<const Pedal*>(a->spanner());
    const Pedal* q = static_cast<const Pedal*>(b->spanner());
    // The first pedal must be set to join the next with a 45° hook, and the second must begin on
    // the first's end tick with a 45° hook.
    return p->connect45HookToNext() && q->tick() == p->tick2() && q->beginHookType() == HookType::HOOK_45;
}

// Names a line in failure messages by its type, its 1-based staff number and its tick range.
std::string lineName(const SpannerSegment* ss)
{
    const Spanner* sp = ss->spanner();
    return std::string(sp->typeName()) + " on staff " + std::to_string(sp->staffIdx() + 1) + " from tick "
           + std::to_string(sp->tick().ticks()) + " to " + std::to_string(sp->tick2().ticks());
}

// Lines as a player reads them. A trill line starts with the trill sign over its note and its
// wavy line runs on past the last note it governs, stopping short of the next one; an octave
// line's "8va" (or "8vb") stands at its first note, above (below) the notes it governs, with a
// dashed line on to a hook toward the notes at its last one; pedal marks stand below the staff
// and below the notes, "Ped." at the first note and a hook up at the end; a glissando runs from
// head to head; a text line's text stands at its first note with the line after it. No line
// other than a glissando touches a note head of its staff, and no two lines of a staff
// overlap. Returns how many line segments it checked.
int checkLines(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* pg : score->pages()) {
        // Page number used to pick this page's items out of the recording.
        const size_t page = size_t(pg->no());
        for (const System* system : pg->systems()) {
            struct Head {
                const Note* note;
                RectF box;
            };
            // Painted noteheads of the system, grouped by the staff each chord is drawn on
            // (vStaffIdx), so cross-staff notes count where they appear; notes whose head glyph is
            // not found at their position are left out.
            std::map<staff_idx_t, std::vector<Head> > heads;
            for (const MeasureBase* mb : system->measures()) {
                if (!mb->isMeasure()) {
                    continue;
                }
                const Measure* m = static_cast<const Measure*>(mb);
                for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                    // elist holds one entry per track, and empty tracks are null.
                    for (const EngravingItem* e : s->elist()) {
                        if (!e || !e->isChord() || !e->visible()) {
                            continue;
                        }
                        for (const Note* n : static_cast<const Chord*>(e)->notes()) {
                            if (const PaintedGlyph* head = glyphAt(rec, page, n->pagePos(), "notehead")) {
                                heads[n->chord()->vStaffIdx()].push_back({ n, head->box });
                            }
                        }
                    }
                }
            }
            // The heads of the chords a line governs, in time order.
            auto governed = [&](const Spanner* sp) {
                std::vector<Head> list;
                for (const Head& h : heads[sp->staffIdx()]) {
                    const Fraction t = h.note->chord()->tick();
                    // The range is half-open, [tick, tick2): with ticks 0 and 1920, a chord at
                    // 1920 is not governed.
                    if (t >= sp->tick() && t < sp->tick2()) {
                        list.push_back(h);
                    }
                }
                // Sorted by left edge, so front and back are the leftmost and rightmost governed
                // heads on this system.
                std::sort(list.begin(), list.end(), [](const Head& a, const Head& b) { return a.box.left() < b.box.left(); });
                return list;
            };
            // For each staff, the segments already checked with their pieces; a new segment is
            // tested only against earlier ones, so each pair is tested once.
            std::map<staff_idx_t, std::vector<std::pair<const SpannerSegment*, std::vector<RectF> > > > staffLines;
            // One line segment; a lambda so that a missing part stops its checks alone.
            auto checkSegment = [&](const SpannerSegment* ss) {
                const ElementType type = ss->type();
                // Only these six line types are checked; any other spanner segment, and any
                // invisible one, is neither checked nor counted.
                if (!ss->visible() || (type != ElementType::TRILL_SEGMENT && type != ElementType::OTTAVA_SEGMENT
                                       && type != ElementType::PEDAL_SEGMENT && type != ElementType::GLISSANDO_SEGMENT
                                       && type != ElementType::TEXTLINE_SEGMENT && type != ElementType::HAIRPIN_SEGMENT)) {
                    return;
                }
                const Spanner* spanner = ss->spanner();
                const double sp = ss->spatium();
                // The segment's layout box, moved into page coordinates and grown by a tenth of a
                // space each way, so ink on its border is still read.
                const RectF area = ss->ldata()->bbox().translated(ss->pagePos()).adjusted(-0.1 * sp, -0.1 * sp, 0.1 * sp, 0.1 * sp);
                const LineInk ink = lineInk(rec, page, area, 0.1 * sp);
                EXPECT_FALSE(ink.box.isNull()) << "every line is painted: " << lineName(ss);
                if (ink.box.isNull()) {
                    return;
                }
                ++seen;
                const staff_idx_t staffIdx = spanner->staffIdx();
                const double staffTop = system->staffYpage(staffIdx);
                // The staff height is taken at the spanner's start tick.
                const double staffBottom = staffTop + score->staff(staffIdx)->staffHeight(spanner->tick());
                const std::vector<Head> notes = governed(spanner);
                // Boxes of all heads of the first and last governed chords; both stay null when
                // the line governs no painted note on this system, and that turns off the checks
                // tied to them.
                RectF first;
                RectF last;
                for (const Head& h : notes) {
                    if (h.note->chord() == notes.front().note->chord()) {
                        first = first.isNull() ? h.box : first.united(h.box);
                    }
                    if (h.note->chord() == notes.back().note->chord()) {
                        last = last.isNull() ? h.box : last.united(h.box);
                    }
                }
                // With no governed heads the extremes stay at ±1e300, so the above and below tests
                // fall back on the staff alone: min(staffTop, 1e300) is staffTop.
                double notesTop = 1e300;
                double notesBottom = -1e300;
                for (const Head& h : notes) {
                    notesTop = std::min(notesTop, h.box.top());
                    notesBottom = std::max(notesBottom, h.box.bottom());
                }
                // True for a segment that begins (or ends) its whole line, so the start and end
                // checks skip the middle segments of a line broken across systems.
                const bool starts = ss->isSingleBeginType();
                const bool ends = ss->isSingleEndType();

                if (type == ElementType::TRILL_SEGMENT) {
                    const Trill* trill = static_cast<const Trill*>(spanner);
                    if (trill->placeBelow()) {
                        // Page y grows downward, so standing below means a larger top; the
                        // tolerance is five hundredths of a space.
                        EXPECT_GE(ink.box.top(), std::max(staffBottom, notesBottom) - 0.05 * sp)
                            << "a trill line placed below stands below the staff and its notes: " << lineName(ss);
                    } else {
                        EXPECT_LE(ink.box.bottom(), std::min(staffTop, notesTop) + 0.05 * sp)
                            << "a trill line stands above the staff and its notes: " << lineName(ss);
                    }
                    // The wavy line of a trill, the zig-zag of a mordent line.
                    std::vector<const PaintedGlyph*> wiggles;
                    for (const PaintedGlyph* g : ink.glyphs) {
                        if (g->sym == SymId::wiggleTrill || symStarts(g->sym, "ornamentZigZagLine")) {
                            wiggles.push_back(g);
                        }
                    }
                    // Without a wavy line, ASSERT ends this segment's checks, and the segment is
                    // then not entered in staffLines, so later lines are not compared with it.
                    ASSERT_FALSE(wiggles.empty()) << "a trill line paints its wavy line: " << lineName(ss);
                    // Only a trill of type TRILL_LINE is required to open with the trill sign.
                    if (starts && trill->trillType() == TrillType::TRILL_LINE && !first.isNull()) {
                        ASSERT_FALSE(ink.glyphs.empty());
                        const PaintedGlyph* sign = ink.glyphs.front();
                        EXPECT_EQ(symName(sign->sym), symName(SymId::ornamentTrill))
                            << "a trill line starts with the trill sign: " << lineName(ss);
                        // The sign's left edge must be within 0.75 spaces of the heads of the
                        // first governed chord.
                        EXPECT_NEAR(sign->box.left(), first.left(), 0.75 * sp)
                            << "the trill sign stands over the first note of its line: " << lineName(ss);
                        // The wavy line must begin between 0.3 spaces before and 0.8 spaces after
                        // the sign's right edge.
                        EXPECT_GE(wiggles.front()->box.left(), sign->box.right() - 0.3 * sp)
                            << "the wavy line follows the trill sign: " << lineName(ss);
                        EXPECT_LE(wiggles.front()->box.left(), sign->box.right() + 0.8 * sp)
                            << "the wavy line follows the trill sign: " << lineName(ss);
                    }
                    if (ends && !last.isNull()) {
                        EXPECT_GE(wiggles.back()->box.right(), last.right())
                            << "a trill's wavy line runs on past the last note it governs: " << lineName(ss);
                        // heads keeps the order it was gathered in (system measures, then
                        // segments, tracks and notes), and the loop stops at the first head at or
                        // after tick2.
                        for (const Head& h : heads[staffIdx]) {
                            if (h.note->chord()->tick() >= spanner->tick2()) {
                                EXPECT_LE(wiggles.back()->box.right(), h.box.left())
                                    << "a trill's wavy line stops short of the next note: " << lineName(ss);
                                break;
                            }
                        }
                    }
                } else if (type == ElementType::OTTAVA_SEGMENT) {
                    const Ottava* ottava = static_cast<const Ottava*>(spanner);
                    // 8va, 15ma and 22ma go above; every other octave type is treated as going
                    // below.
                    const bool above = ottava->ottavaType() == OttavaType::OTTAVA_8VA || ottava->ottavaType() == OttavaType::OTTAVA_15MA
                                       || ottava->ottavaType() == OttavaType::OTTAVA_22MA;
                    for (const RectF& piece : ink.pieces) {
                        for (const Head& h : notes) {
                            // Only a piece that overlaps a head horizontally has to clear it
                            // vertically.
                            if (piece.right() <= h.box.left() || piece.left() >= h.box.right()) {
                                continue;
                            }
                            EXPECT_TRUE(above ? piece.bottom() <= h.box.top() : piece.top() >= h.box.bottom())
                                << (above ? "an octave line up stands above the notes it governs: "
                                          : "an octave line down stands below the notes it governs: ")
                                << lineName(ss) << " and " << where(h.note);
                        }
                    }
                    // At least one stroke of the segment must be dashed.
                    EXPECT_TRUE(std::any_of(ink.dashed.begin(), ink.dashed.end(), [](bool d) { return d; }))
                        << "an octave line is dashed: " << lineName(ss);
                    if (starts && !first.isNull()) {
                        ASSERT_FALSE(ink.glyphs.empty()) << "an octave line paints its text: " << lineName(ss);
                        EXPECT_NEAR(ink.glyphs.front()->box.left(), first.left(), 0.75 * sp)
                            << "an octave line's text stands at its first note: " << lineName(ss);
                    }
                    if (ends && !last.isNull()) {
                        // The hook is an upright stroke within 0.3 spaces of the ink's right edge.
                        const auto hook = verticalStrokeNear(ink, ink.box.right(), 0.3 * sp);
                        ASSERT_TRUE(hook) << "an octave line ends with a hook: " << lineName(ss);
                        EXPECT_GE(ink.box.right(), last.right() - 0.3 * sp) << "an octave line reaches its last note: " << lineName(ss);
                        // The dashed line runs along the ink's top edge when above and its bottom
                        // edge when below; the hook's top (above) or bottom (below) must reach
                        // that edge within 0.2 spaces.
                        const double lineY = above ? ink.box.top() : ink.box.bottom();
                        EXPECT_TRUE(above ? hook->first <= lineY + 0.2 * sp : hook->second >= lineY - 0.2 * sp)
                            << "an octave line's hook turns toward the notes: " << lineName(ss);
                    }
                } else if (type == ElementType::PEDAL_SEGMENT) {
                    const Pedal* pedal = static_cast<const Pedal*>(spanner);
                    // Pedal marks are always required below the staff and its notes, whatever
                    // their placement.
                    EXPECT_GE(ink.box.top(), std::max(staffBottom, notesBottom) - 0.05 * sp)
                        << "pedal marks stand below the staff and its notes: " << lineName(ss);
                    // A pedal changed with a notch starts with its hook, without a mark.
                    if (starts && !first.isNull() && !pedal->beginText().empty()) {
                        // An empty beginText means no opening mark is expected; otherwise the
                        // leftmost glyph must be the Ped. symbol.
                        ASSERT_FALSE(ink.glyphs.empty()) << "a pedal line starts with its mark: " << lineName(ss);
                        EXPECT_EQ(symName(ink.glyphs.front()->sym), symName(SymId::keyboardPedalPed))
                            << "a pedal line starts with \"Ped.\": " << lineName(ss);
                        EXPECT_NEAR(ink.glyphs.front()->box.left(), first.left(), 0.75 * sp)
                            << "\"Ped.\" stands at the first note of its line: " << lineName(ss);
                    }
                    // A pedal marked without a line ends with its release sign (checked with the
                    // pedal releases); a notch ends in a slanted hook.
                    if (ends && !last.isNull()) {
                        // The hook test applies only to a visible line ending in a HOOK_90 or
                        // HOOK_90T hook; the hook's lower end must lie within 0.2 spaces of the
                        // ink's bottom, where the line runs.
                        if (pedal->lineVisible() && (pedal->endHookType() == HookType::HOOK_90 || pedal->endHookType() == HookType::HOOK_90T)) {
                            const auto hook = verticalStrokeNear(ink, ink.box.right(), 0.3 * sp);
                            ASSERT_TRUE(hook) << "a pedal line ends with a hook: " << lineName(ss);
                            EXPECT_NEAR(hook->second, ink.box.bottom(), 0.2 * sp) << "a pedal line's hook goes up from the line: "
                                                                                  << lineName(ss);
                        }
                        // The ink must reach at least the right edge of the heads of the last
                        // governed chord.
                        EXPECT_GE(ink.box.right(), last.right()) << "a pedal line is held past its last note: " << lineName(ss);
                    }
                } else if (type == ElementType::GLISSANDO_SEGMENT) {
                    const EngravingItem* from = spanner->startElement();
                    const EngravingItem* to = spanner->endElement();
                    // On tablature the notes are fret numbers: the slide between them is its
                    // staff's business.
                    if (!from || !to || !from->isNote() || !to->isNote()
                        || !onStandardStaff(static_cast<const Note*>(from)->chord())) {
                        // Such a glissando stays counted but is otherwise left unchecked and is
                        // not entered in staffLines.
                        return;
                    }
                    const PaintedGlyph* h1 = glyphAt(rec, page, from->pagePos(), "notehead");
                    const PaintedGlyph* h2 = glyphAt(rec, page, to->pagePos(), "notehead");
                    // Each head is found by a glyph lookup at its note's page position.
                    ASSERT_TRUE(h1 && h2) << "a glissando's notes are painted: " << lineName(ss);
                    // The glissando's own stroke is the slanted one: stems, ledger and staff lines are
                    // upright or level.
                    const std::pair<PointF, PointF>* stroke = nullptr;
                    // The last stroke at least half a space wide and more than a tenth of a space
                    // tall is the one kept.
                    for (const auto& st : ink.strokes) {
                        if (std::fabs(st.second.x() - st.first.x()) > 0.5 * sp && std::fabs(st.second.y() - st.first.y()) > 0.1 * sp) {
                            stroke = &st;
                        }
                    }
                    ASSERT_TRUE(stroke) << "a glissando paints its line: " << lineName(ss);
                    // a is the stroke's left end and b its right end, whatever order they were
                    // recorded in.
                    const PointF a = stroke->first.x() < stroke->second.x() ? stroke->first : stroke->second;
                    const PointF b = stroke->first.x() < stroke->second.x() ? stroke->second : stroke->first;
                    // With a spatium of 1 and the first head's right edge at 100, the start must
                    // lie between 99.95 and 101.5; the end is held the same way to within 1.5
                    // spaces before the last head's left edge.
                    EXPECT_GE(a.x(), h1->box.right() - 0.05 * sp) << "a glissando starts right of its first head: " << lineName(ss);
                    EXPECT_LE(a.x(), h1->box.right() + 1.5 * sp) << "a glissando starts at its first head: " << lineName(ss);
                    EXPECT_LE(b.x(), h2->box.left() + 0.05 * sp) << "a glissando ends left of its last head: " << lineName(ss);
                    EXPECT_GE(b.x(), h2->box.left() - 1.5 * sp) << "a glissando ends at its last head: " << lineName(ss);
                    // Each end must lie within one space of its head's vertical centre.
                    EXPECT_NEAR(a.y(), h1->box.center().y(), sp) << "a glissando leaves its first head at its height: " << lineName(ss);
                    EXPECT_NEAR(b.y(), h2->box.center().y(), sp) << "a glissando reaches its last head at its height: " << lineName(ss);
                    // Returning here also skips the clearance tests and staffLines, so no other
                    // line is tested against a glissando.
                    return; // a glissando meets its heads by design
                } else if (type == ElementType::TEXTLINE_SEGMENT) {
                    const TextLineBaseSegment* tls = static_cast<const TextLineBaseSegment*>(ss);
                    // The text is checked only on the segment that starts the line, when its text
                    // is not empty and the line governs a painted note on this system.
                    if (starts && tls->text() && !tls->text()->plainText().empty() && !first.isNull()) {
                        const RectF textBox = paintedTextBox(tls->text(), rec, page);
                        ASSERT_FALSE(textBox.isNull()) << "a text line paints its text: " << lineName(ss);
                        EXPECT_NEAR(textBox.left(), first.left(), 0.75 * sp) << "a text line's text stands at its first note: "
                                                                             << lineName(ss);
                        // Every stroke, not only the first, must begin at or right of the text's
                        // right edge, less 0.05 spaces.
                        for (const auto& [a, b] : ink.strokes) {
                            EXPECT_GE(std::min(a.x(), b.x()), textBox.right() - 0.05 * sp)
                                << "a text line's line starts after its text: " << lineName(ss);
                        }
                    }
                }
                const bool placedAbove = ss->placeAbove();
                if (type == ElementType::HAIRPIN_SEGMENT || type == ElementType::TEXTLINE_SEGMENT) {
                    // Hairpins and text lines must lie wholly outside the staff on the side they
                    // are placed, within 0.05 spaces.
                    EXPECT_TRUE(placedAbove ? ink.box.bottom() <= staffTop + 0.05 * sp : ink.box.top() >= staffBottom - 0.05 * sp)
                        << "a line stands outside the staff on its side: " << lineName(ss);
                }
                for (const RectF& piece : ink.pieces) {
                    // Every painted head of the staff is tested, whether the line governs it or
                    // not.
                    for (const Head& h : heads[staffIdx]) {
                        EXPECT_FALSE(overlaps(piece, h.box, 0.05 * sp)) << "a line stays clear of the notes: " << lineName(ss)
                                                                        << " and " << where(h.note);
                    }
                    for (const auto& [other, otherInk] : staffLines[staffIdx]) {
                        // Pedal segments joined by a notch, in either order, may touch.
                        if (notched(ss, other) || notched(other, ss)) {
                            continue; // the hooks of a pedal change meet at the notch
                        }
                        for (const RectF& otherPiece : otherInk) {
                            EXPECT_FALSE(overlaps(piece, otherPiece, 0.05 * sp))
                                << "lines of one staff do not overlap: " << lineName(ss) << " and " << lineName(other);
                        }
                    }
                }
                // Reached unless an ASSERT or an early return ended the segment; later segments of
                // the staff are then compared with these pieces.
                staffLines[staffIdx].emplace_back(ss, ink.pieces);
            };
            // Segments are checked in the system's order, each against those checked before it on
            // its staff.
            for (const SpannerSegment* ss : system->spannerSegments()) {
                checkSegment(ss);
            }
        }
    }
    // Counts segments whose ink was found, glissandos skipped for their notes included.
    return seen;
}

// A pedal is let go where the music lets go of it: the end of its line, or the release sign of a
// pedal marked without a line, stands at or after the last chord it holds, never a bar early.
// Returns how many pedal releases it checked.
int checkPedalReleases(Score* score, const Recording& rec)
{
    int seen = 0;
    for (const Page* pg : score->pages()) {
        const size_t page = size_t(pg->no());
        for (const System* system : pg->systems()) {
            for (const SpannerSegment* ss : system->spannerSegments()) {
                // Only visible segments that end their pedal carry its release.
                if (ss->type() != ElementType::PEDAL_SEGMENT || !ss->visible() || !ss->isSingleEndType()) {
                    continue;
                }
                const Pedal* pedal = static_cast<const Pedal*>(ss->spanner());
                // The last chord of the pedal's staff that starts under it on this system.
                const Chord* held = nullptr;
                for (const MeasureBase* mb : system->measures()) {
                    if (!mb->isMeasure()) {
                        continue;
                    }
                    const Measure* m = static_cast<const Measure*>(mb);
                    for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                        // The range is half-open, [tick, tick2); held ends up as the chord on the
                        // highest visible track of the latest chord-rest segment in range on this
                        // system.
                        if (s->tick() < pedal->tick() || s->tick() >= pedal->tick2()) {
                            continue;
                        }
                        for (track_idx_t t = pedal->staffIdx() * kVoices; t < (pedal->staffIdx() + 1) * kVoices; ++t) {
                            const EngravingItem* e = s->element(t);
                            if (e && e->isChord() && e->visible()) {
                                held = static_cast<const Chord*>(e);
                            }
                        }
                    }
                }
                // With no chord under the pedal on this system there is nothing to measure
                // against, and nothing is counted.
                if (!held) {
                    continue;
                }
                const RectF heads = headsInk(held, rec, page);
                if (heads.isNull()) {
                    continue;
                }
                const double sp = ss->spatium();
                // The same reading area that checkLines uses: the layout box in page coordinates,
                // widened by a tenth of a space.
                const RectF area = ss->ldata()->bbox().translated(ss->pagePos()).adjusted(-0.1 * sp, -0.1 * sp, 0.1 * sp, 0.1 * sp);
                double release = 0.0;
                if (pedal->lineVisible()) {
                    const LineInk ink = lineInk(rec, page, area, 0.1 * sp);
                    // With no stroke, a failure is recorded and the pedal is not counted.
                    if (ink.strokes.empty()) {
                        ADD_FAILURE() << "a pedal line is painted: " << lineName(ss);
                        continue;
                    }
                    // The release is the rightmost x of any stroke in the area.
                    release = -1e300;
                    for (const auto& [a, b] : ink.strokes) {
                        release = std::max({ release, a.x(), b.x() });
                    }
                } else {
                    // A pedal without a line is released at the pedal-up symbol painted in the
                    // area, measured at its horizontal centre.
                    const PaintedGlyph* sign = paintedSym(rec, page, area, SymId::keyboardPedalUp);
                    if (!sign) {
                        ADD_FAILURE() << "a pedal marked without a line ends with its release sign: " << lineName(ss);
                        continue;
                    }
                    release = sign->box.center().x();
                }
                ++seen;
                // A release at or right of the held chord's left head edge passes: with heads from
                // 200 to 210, a release at 205 passes and one at 195 fails.
                EXPECT_GE(release, heads.left()) << "a pedal is released at or after the last chord it holds: " << lineName(ss)
                                                 << " and " << where(held);
            }
        }
    }
    // Counts pedal ends whose release was found and measured.
    return seen;
}
}
