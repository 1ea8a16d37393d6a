/*
 * Checks GuitarBendLayout and GuitarDiveLayout on one-measure scores. The tests cover which side
 * of its notes a bend takes, how bend points clear staff lines, and the geometry of angular and
 * slight bends, dips, scoops, dip hold lines and tablature dives. They also check which target
 * frets get hidden or ghosted, what is logged when a dive cannot be placed, and when a tie is
 * skipped. Each test builds a score, replaces the chords it needs with replaceChord and lays the
 * score out. It then wires bends by hand with addBend and calls a single layout routine directly.
 * addBend only links a bend into its two notes, so each test releases it with unhook, calling
 * removeSpanner first where the bend was laid out.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/guitarbendtext.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/part.h"
#include "engraving/dom/stringdata.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/style/style.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/score/guitarbendlayout.h"
#include "engraving/rendering/score/guitardivelayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/slurtielayout.h"
#include "engraving/rendering/score/tlayout_lines.h"
#include "engraving/rendering/score/tlayout_notes.h"

#include "global/tests/log_testsupport.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace guitarbendlayout_tests_detail {
// Replaces the element on track 0 of the chord-rest segment at beat quarters into the measure with
// a new quarter-note chord of the given pitches. The old element is removed and deleted. beat
// counts quarter notes, so beat 2 lies at 1/2 of a whole note.
Chord* replaceChord(Measure* m, int beat, const std::vector<int>& pitches)
{
    Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
    if (EngravingItem* old = s->element(0)) {
        s->remove(old);
        delete old;
    }
    return PianoScoreBuilder::addChord(s, 0, pitches, Fraction(1, 4));
}

// Builds a bend of the given type from note a to note b. Tracks and ticks come from the two notes,
// and the bend is appended to a's spannerFor and b's spannerBack so code looking at either note
// finds it. Nothing here adds it to the score; the caller owns it and releases it with unhook.
GuitarBend* addBend(Note* a, Note* b, GuitarBendType type = GuitarBendType::BEND)
{
    GuitarBend* bend = Factory::createGuitarBend(a);
    bend->setBendType(type);
    bend->setTrack(a->track());
    bend->setTrack2(b->track());
    bend->setStartElement(a);
    bend->setEndElement(b);
    bend->setTick(a->tick());
    bend->setTick2(b->tick());
    a->spannerFor().push_back(bend);
    b->spannerBack().push_back(bend);
    return bend;
}

// Removes every occurrence of the bend from its start note's spannerFor and its end note's
// spannerBack, then deletes it. Both ends must still be Notes, because they are cast back without
// a check.
void unhook(GuitarBend* bend)
{
    auto drop = [bend](std::vector<Spanner*>& v) { v.erase(std::remove(v.begin(), v.end(), bend), v.end()); };
    drop(static_cast<Note*>(bend->startElement())->spannerFor());
    drop(static_cast<Note*>(bend->endElement())->spannerBack());
    delete bend;
}

class GuitarBendLayoutTests : public LayoutTestScore
{
protected:
    std::unique_ptr<MasterScore> makeOneMeasure() const
    {
        // Designated fields set measures, title frame and eighths; every other option keeps its
        // default.
        return makeScore({ .measures = 1, .titleFrame = false, .eighths = false });
    }
};

TEST_F(GuitarBendLayoutTests, bends_of_a_chord_split_below_and_above)
{
    struct Case {
        std::vector<int> pitches;
        std::vector<bool> expectUp;    // per note, lowest first
    };
    // Lowest note first: in a two-note chord the lower bend goes below and the upper above; in
    // three notes only the lowest goes below.
    const Case cases[] = {
        { { 64, 67 }, { false, true } },
        { { 60, 64, 67 }, { false, true, true } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        Measure* m = score->firstMeasure();
        Chord* a = replaceChord(m, 0, c.pitches);
        Chord* b = replaceChord(m, 1, c.pitches);
        // Layout runs before the bends exist, so computeUp works on notes that already have
        // positions.
        layoutScore(score.get());
        std::vector<GuitarBend*> bends;
        for (size_t i = 0; i < c.pitches.size(); ++i) {
            bends.push_back(addBend(a->notes()[i], b->notes()[i]));
        }
        for (size_t i = 0; i < bends.size(); ++i) {
            GuitarBendLayout::computeUp(bends[i]);
            EXPECT_EQ(bends[i]->ldata()->up, c.expectUp[i]) << c.pitches.size() << " notes, bend " << i;
        }
        // A user direction wins.
        bends.front()->setDirection(DirectionV::UP);
        GuitarBendLayout::computeUp(bends.front());
        EXPECT_TRUE(bends.front()->ldata()->up);
        for (GuitarBend* bend : bends) {
            unhook(bend);
        }
    }
}

TEST_F(GuitarBendLayoutTests, bend_points_on_a_staff_line_move_clear_of_it_on_the_bend_side)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, 0, { 64 });
    Chord* b = replaceChord(m, 1, { 66 });
    layoutScore(score.get());
    GuitarBend* bend = addBend(a->notes().front(), b->notes().front());
    // A segment is created on the measure's system and linked to the bend by hand. This lets
    // avoidBadStaffLineIntersection run without a full bend layout, taking its side from the
    // bend's ldata()->up, which each case sets.
    GuitarBendSegment* seg = static_cast<GuitarBendSegment*>(bend->createLineSegment(m->system()));
    seg->setSpanner(bend);
    seg->setTrack(0);
    const double sp = seg->spatium();
    // Clearance from a line: half the staff line width plus 0.15 spaces. E.g. with sp = 5 and a
    // line width of 0.5, t = 0.25 + 0.75 = 1.0.
    const double t = 0.5 * seg->styleP(Sid::staffLineWidth) + 0.15 * sp;
    struct Case {
        bool up;
        double y;
        double expect;
    };
    // A point within 0.05 spaces of the line at 2 spaces moves to t from that line on the bend's
    // side, even if it started on the other side. Points in a space, or at −1 and 5 spaces outside
    // the staff, stay put.
    const Case cases[] = {
        { true, 2 * sp + 0.05 * sp, 2 * sp - t },
        { false, 2 * sp - 0.05 * sp, 2 * sp + t },
        { true, 2.5 * sp, 2.5 * sp },       // in a space: unchanged
        { true, -1.0 * sp, -1.0 * sp },     // a ledger line's place: unchanged
        { false, 5.0 * sp, 5.0 * sp },
    };
    for (const Case& c : cases) {
        bend->mutldata()->up = c.up;
        PointF p(0.0, c.y);
        GuitarBendLayout::avoidBadStaffLineIntersection(seg, p);
        EXPECT_NEAR(p.y(), c.expect, 1e-9) << c.y / sp;
    }
    // With autoplace off, a point exactly on a line is left where it is.
    seg->setAutoplace(false);
    PointF p(0.0, 2 * sp);
    GuitarBendLayout::avoidBadStaffLineIntersection(seg, p);
    EXPECT_DOUBLE_EQ(p.y(), 2 * sp);
    // The hand-made segment is deleted here, before unhook deletes the bend.
    delete seg;
    unhook(bend);
}

TEST_F(GuitarBendLayoutTests, angular_bend_runs_between_the_heads_through_a_vertex_on_its_side)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, 0, { 62 });
    Chord* b = replaceChord(m, 2, { 64 });
    layoutScore(score.get());
    GuitarBend* bend = addBend(a->notes().front(), b->notes().front());
    LayoutContext ctx(score.get());
    // Full layout: creates the bend's spanner segments and places them on the system.
    TLayout::layoutGuitarBend(bend, ctx, nullptr);
    ASSERT_EQ(bend->spannerSegments().size(), 1u);
    auto* seg = static_cast<GuitarBendSegment*>(bend->spannerSegments().front());
    EXPECT_TRUE(seg->isSingleType());
    EXPECT_EQ(seg->system(), m->system());
    const double sp = seg->spatium();
    // Low notes with stems up: the bend goes below.
    EXPECT_FALSE(bend->ldata()->up);
    const Note* n1 = a->notes().front();
    // The note's x summed through chord, segment and measure, which is the frame the test compares
    // seg->pos() against.
    const double x1 = n1->pos().x() + a->pos().x() + a->segment()->pos().x() + m->pos().x();
    EXPECT_GT(seg->pos().x(), x1);
    EXPECT_GT(seg->pos().y(), n1->pos().y());      // below the start head
    EXPECT_GT(seg->pos2().x(), 0.0);
    // vertexPoint, like pos2, is relative to the segment's start point, so its x must lie between
    // 0 and the end's x.
    const PointF v = seg->ldata()->vertexPoint;
    EXPECT_GT(v.x(), 0.0);
    EXPECT_LT(v.x(), seg->pos2().x());
    // The vertex bulges downwards from the chord line, by at most two spaces (plus the
    // staff-line clearance that may move it).
    const PointF d = seg->pos2();
    // chordY is the y of the straight start-to-end line at the vertex's x; a larger y means the
    // vertex lies below that line.
    const double chordY = d.y() * v.x() / d.x();
    EXPECT_GT(v.y(), chordY);
    // Signed distance from the vertex to the start-to-end line: the cross product divided by the
    // line's length. E.g. d = (20, 0) and v = (10, 8) give (20·8 − 0)/20 = 8.
    const double perpendicular = (d.x() * v.y() - d.y() * v.x()) / std::hypot(d.x(), d.y());
    EXPECT_LE(perpendicular, 2 * sp + 0.5 * sp);
    EXPECT_GE(perpendicular, 0.5 * sp);
    EXPECT_TRUE(seg->ldata()->bbox().isValid());
    EXPECT_FALSE(seg->ldata()->shape().empty());
    // More than two path elements, so the drawn path is more than a single straight line.
    EXPECT_GT(seg->ldata()->path.elementCount(), 2u);
    score->removeSpanner(bend);
    unhook(bend);
}

TEST_F(GuitarBendLayoutTests, slight_bend_is_a_one_space_curl_after_its_note)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, 0, { 67 });
    Chord* b = replaceChord(m, 1, { 67 });
    layoutScore(score.get());
    GuitarBend* bend = addBend(a->notes().front(), b->notes().front(), GuitarBendType::SLIGHT_BEND);
    LayoutContext ctx(score.get());
    TLayout::layoutGuitarBend(bend, ctx, nullptr);
    ASSERT_EQ(bend->spannerSegments().size(), 1u);
    auto* seg = static_cast<GuitarBendSegment*>(bend->spannerSegments().front());
    const double sp = seg->spatium();
    const Note* n = a->notes().front();
    const double noteX = n->pos().x() + a->pos().x() + a->segment()->pos().x() + m->pos().x();
    // The curl starts a quarter space past the right edge of its start note's box, whatever the
    // end note.
    EXPECT_NEAR(seg->pos().x(), noteX + n->ldata()->bbox().width() + 0.25 * sp, 1e-6);
    // It runs 1.25 spaces right and one space up from there, and its box is exactly one space
    // tall.
    EXPECT_NEAR(seg->pos2().x(), 1.25 * sp, 1e-9);
    EXPECT_NEAR(seg->pos2().y(), -sp, 1e-9);
    EXPECT_NEAR(seg->ldata()->bbox().height(), sp, 1e-9);
    score->removeSpanner(bend);
    unhook(bend);
}

// On a fretted instrument the slight bend's curl belongs to its note's outline, a quarter space
// right of the head and a quarter space up; on an instrument without strings it does not.
TEST_F(GuitarBendLayoutTests, slight_bend_joins_its_notes_outline_on_a_fretted_instrument)
{
    for (bool fretted : { true, false }) {
        SCOPED_TRACE(fretted ? "fretted" : "no strings");
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        Measure* m = score->firstMeasure();
        Chord* a = replaceChord(m, 0, { 67 });
        Chord* b = replaceChord(m, 1, { 67 });
        if (fretted) {
            const int strings[] = { 40, 45, 50, 55, 59, 64 };
            // Six strings and 19 frets give the part string data; without this call the instrument
            // has no strings.
            a->part()->instrument(a->tick())->setStringData(StringData(19, 6, strings));
        }
        layoutScore(score.get());
        GuitarBend* bend = addBend(a->notes().front(), b->notes().front(), GuitarBendType::SLIGHT_BEND);
        LayoutContext ctx(score.get());
        TLayout::layoutGuitarBend(bend, ctx, nullptr);
        ASSERT_EQ(bend->spannerSegments().size(), 1u);
        const SpannerSegment* seg = bend->spannerSegments().front();
        Note* n = a->notes().front();
        // The note's shape is rebuilt after the bend layout, so any curl joined to it shows up in
        // the checks below.
        TLayout::fillNoteShape(n, n->mutldata());
        const double sp = n->spatium();
        // The curl's shape is moved right by the note width plus a quarter space and up a quarter
        // space into the note's frame. It must then lie inside the note's outline only in the
        // fretted case.
        const orva::RectF curl = seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).bbox()
                                 .translated(n->ldata()->bbox().width() + sp / 4.0, -sp / 4.0);
        const orva::RectF outline = n->ldata()->shape().bbox();
        EXPECT_EQ(outline.contains(curl), fretted);
        // Fretted: the note's own single shape element plus each element of the curl's shape;
        // otherwise just its own.
        EXPECT_EQ(n->ldata()->shape().size(), fretted ? 1u + seg->ldata()->shape(LD_ACCESS::MAYBE_NOTINITED).size() : 1u);
        score->removeSpanner(bend);
        unhook(bend);
    }
}

TEST_F(GuitarBendLayoutTests, dip_sits_a_space_above_its_note_and_never_below_a_space_above_the_staff)
{
    struct Case {
        int pitch;
        int amount;
        bool expectClampedToStaff;
    };
    const Case cases[] = {
        { 62, -2, true },     // a low note: one space above the top line
        { 91, -2, false },    // high above the staff: one space above the note
        { 62, 2, true },      // an inverted dip points up from the same height
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        Measure* m = score->firstMeasure();
        Chord* a = replaceChord(m, 0, { c.pitch });
        Chord* b = replaceChord(m, 1, { c.pitch });
        layoutScore(score.get());
        GuitarBend* bend = addBend(a->notes().front(), b->notes().front(), GuitarBendType::DIP);
        bend->setBendAmountInQuarterTones(c.amount);
        LayoutContext ctx(score.get());
        TLayout::layoutGuitarBend(bend, ctx, nullptr);
        ASSERT_EQ(bend->spannerSegments().size(), 1u);
        auto* seg = static_cast<GuitarBendSegment*>(bend->spannerSegments().front());
        const double sp = seg->spatium();
        const Note* n = a->notes().front();
        // Clamped cases expect the lowest point one space above the top line (y = −sp). Others
        // expect it one space above the top of the note's box: the note's y, minus half the box
        // height, minus a space.
        const double expectY = c.expectClampedToStaff ? -sp : n->pos().y() - 0.5 * n->ldata()->bbox().height() - sp;
        // The V's lowest point is at that height.
        const double lowest = seg->pos().y() + seg->ldata()->bbox().bottom();
        EXPECT_NEAR(lowest, expectY, 1e-6) << c.pitch << " " << c.amount;
        // The V is always 2 by 2 spaces. Its vertex lies 2 spaces down for amounts up to 0 and 2
        // spaces up for positive ones.
        EXPECT_NEAR(seg->ldata()->bbox().width(), 2 * sp, 1e-9);
        EXPECT_NEAR(seg->ldata()->bbox().height(), 2 * sp, 1e-9);
        EXPECT_NEAR(seg->ldata()->vertexPoint.y(), c.amount <= 0 ? 2 * sp : -2 * sp, 1e-9);
        score->removeSpanner(bend);
        unhook(bend);
    }
}

TEST_F(GuitarBendLayoutTests, scoop_stands_before_its_note_lower_before_a_note_on_a_line)
{
    struct Case {
        int pitch;
        bool onLine;
    };
    // E4 sits on the bottom line, F4 in the space above it.
    const Case cases[] = { { 64, true }, { 65, false } };
    double drop[2] = { 0.0, 0.0 };
    double sp = 0.0;
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        Measure* m = score->firstMeasure();
        // The scoop's note is placed at beat 1, leaving the chord at beat 0 in front of it.
        Chord* a = replaceChord(m, 1, { c.pitch });
        layoutScore(score.get());
        Note* n = a->notes().front();
        // An even line() means the note sits on a staff line; this confirms each case's pitch
        // lands where the case says.
        ASSERT_EQ(n->line() % 2 == 0, c.onLine);
        // A scoop starts and ends on the same note.
        GuitarBend* scoop = addBend(n, n, GuitarBendType::SCOOP);
        LayoutContext ctx(score.get());
        TLayout::layoutGuitarBend(scoop, ctx, nullptr);
        ASSERT_EQ(scoop->spannerSegments().size(), 1u);
        const auto* seg = static_cast<const GuitarBendSegment*>(scoop->spannerSegments().front());
        const PointF noteAt = n->pos() + a->pos() + a->segment()->pos() + m->pos();
        sp = seg->spatium();
        const double h = seg->symBbox(SymId::guitarVibratoBarScoop).height();
        // Left of the chord by a quarter space at least, below the note by the symbol's height.
        EXPECT_LT(seg->pos().x() + seg->ldata()->bbox().right(), noteAt.x() - 0.2 * seg->spatium());
        // How far the scoop lies below the note's y plus the symbol height. It must be 0 for the
        // note in a space and 0.35 spaces for the note on a line, e.g. 1.75 with sp = 5.
        drop[i] = seg->pos().y() - noteAt.y() - h;
        // A scoop has no end offset.
        EXPECT_TRUE(seg->pos2().isNull());
        score->removeSpanner(scoop);
        unhook(scoop);
    }
    EXPECT_NEAR(drop[1], 0.0, 1e-6);
    EXPECT_NEAR(drop[0], 0.35 * sp, 1e-6);
}

TEST_F(GuitarBendLayoutTests, dip_with_vibrato_holds_on_as_a_row_of_strokes_at_least_a_space_long)
{
    struct Case {
        VibratoType look;
        SymId stroke;
    };
    const Case cases[] = { { VibratoType::GUITAR_VIBRATO, SymId::guitarVibratoStroke },
                           { VibratoType::GUITAR_VIBRATO_WIDE, SymId::guitarWideVibratoStroke } };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        Measure* m = score->firstMeasure();
        Chord* a = replaceChord(m, 0, { 67 });
        Chord* b = replaceChord(m, 1, { 67 });
        layoutScore(score.get());
        GuitarBend* bend = addBend(a->notes().front(), b->notes().front(), GuitarBendType::DIP);
        // Setting the dip's tremolo-line property makes layoutGuitarBend produce a hold line as
        // well, drawn with the chosen stroke.
        bend->setProperty(Pid::GUITAR_DIP_TREMOLO_LINE, PropertyValue::fromValue(c.look));
        LayoutContext ctx(score.get());
        TLayout::layoutGuitarBend(bend, ctx, nullptr);
        GuitarBendHold* hold = bend->holdLine();
        ASSERT_TRUE(hold);
        ASSERT_EQ(hold->spannerSegments().size(), 1u);
        auto* seg = static_cast<GuitarBendHoldSegment*>(hold->spannerSegments().front());
        const auto* bendSeg = static_cast<const GuitarBendSegment*>(bend->spannerSegments().front());
        EXPECT_EQ(seg->bendSegment(), bendSeg);
        const double sp = seg->spatium();
        // A dip's hold line starts where the dip ends, lowered by half a stroke.
        EXPECT_NEAR(seg->pos().x(), bendSeg->pos().x() + bendSeg->pos2().x(), 1e-9);
        EXPECT_NEAR(seg->pos().y(), bendSeg->pos().y() + bendSeg->pos2().y() + seg->symHeight(c.stroke) / 2, 1e-9);
        // At least a space long, and pos2 has no y part, so the row of strokes is level.
        EXPECT_GE(seg->pos2().x(), sp - 1e-9);
        EXPECT_DOUBLE_EQ(seg->pos2().y(), 0.0);
        const SymIdList& syms = seg->ldata()->symbols;
        ASSERT_FALSE(syms.empty());
        EXPECT_EQ(syms.front(), c.stroke);
        const double advance = seg->symAdvance(c.stroke);
        // The stroke count is the hold length divided by one stroke's advance, rounded down but
        // never below one. E.g. a length of 2.6 advances gives 2 strokes, and 0.4 gives 1.
        EXPECT_EQ(syms.size(), static_cast<size_t>(std::max(1.0, std::floor(seg->pos2().x() / advance))));
        // Width: one full stroke box plus one advance for each further stroke.
        EXPECT_NEAR(seg->ldata()->bbox().width(), seg->symBbox(c.stroke).width() + (syms.size() - 1) * advance, 1e-9);
        score->removeSpanner(bend);
        unhook(bend);
    }
}

TEST_F(GuitarBendLayoutTests, tablature_bend_rises_to_an_arrow_above_the_staff_and_hides_its_target_fret)
{
    struct Case {
        int amount;
        bool up;
    };
    const Case cases[] = { { 4, true }, { -4, false } };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        // Switches the whole staff to the six-string tablature preset from tick 0.
        score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
        Measure* m = score->firstMeasure();
        Chord* a = replaceChord(m, 0, { 67 });
        Chord* b = replaceChord(m, 1, { 69 });
        a->notes().front()->setString(2);
        a->notes().front()->setFret(5);
        b->notes().front()->setString(2);
        b->notes().front()->setFret(7);
        layoutScore(score.get());
        GuitarBend* bend = addBend(a->notes().front(), b->notes().front());
        LayoutContext ctx(score.get());
        // computeBendAmount derives the amount from the two notes. It is then overridden with the
        // case's value, so rise and release are both tested on the same frets.
        bend->computeBendAmount();
        bend->setBendAmountInQuarterTones(c.amount);
        // Only the segment update and layout run here, not the full layoutGuitarBend.
        GuitarBendLayout::updateSegmentsAndLayout(bend, ctx, nullptr);
        ASSERT_EQ(bend->spannerSegments().size(), 1u);
        auto* seg = static_cast<GuitarBendSegment*>(bend->spannerSegments().front());
        const std::vector<PointF>& arrow = seg->ldata()->arrow;
        // Three points: the tip first, then the two base corners, which lie one arrow width apart
        // in x.
        ASSERT_EQ(arrow.size(), 3u);
        const double ah = score->style().valueMM(Sid::guitarBendArrowHeight);
        // The tip points up for a bend and down for a release, from the end point.
        EXPECT_NEAR(arrow[0].y(), seg->pos2().y() + (c.up ? -ah : ah), 1e-9) << c.amount;
        EXPECT_NEAR(arrow[1].x() - arrow[2].x(), score->style().valueMM(Sid::guitarBendArrowWidth), 1e-9);
        if (c.up) {
            // The height above the staff is the style value scaled by spatium and the staff's line
            // distance. The end point's absolute y must lie that far above the top line at y = 0.
            const double h = seg->spatium() * score->style().value(Sid::guitarBendHeightAboveTABStaff).toReal()
                             * score->staff(0)->lineDistance(Fraction(0, 1));
            EXPECT_NEAR(seg->pos().y() + seg->pos2().y(), -h, 1e-9);
            // A rising bend hides its target fret, while a release turns the target into a ghost
            // note instead.
            EXPECT_FALSE(b->notes().front()->visible());
        } else {
            EXPECT_TRUE(b->notes().front()->ghost());
        }
        EXPECT_TRUE(std::isfinite(seg->ldata()->bbox().width()));
        score->removeSpanner(bend);
        unhook(bend);
    }
}

TEST_F(GuitarBendLayoutTests, tablature_bends_of_one_chord_with_different_labels_step_apart)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
    Measure* m = score->firstMeasure();
    // Whole-tone bends on two neighbouring strings.
    Chord* a = replaceChord(m, 0, { 64, 69 });
    Chord* b = replaceChord(m, 1, { 66, 71 });
    layoutScore(score.get());
    // Strings are assigned after layout: the upper note on string 1 and the lower on string 2, so
    // the two bends lie on neighbouring strings.
    for (Chord* ch : { a, b }) {
        ch->notes()[0]->setString(2);
        ch->notes()[1]->setString(1);
    }
    GuitarBend* top = addBend(a->notes()[1], b->notes()[1]);
    GuitarBend* lower = addBend(a->notes()[0], b->notes()[0]);
    LayoutContext ctx(score.get());
    // Both bends are a whole tone, so they get the same non-empty label.
    top->computeBendAmount();
    lower->computeBendAmount();
    ASSERT_FALSE(lower->ldata()->bendText.empty());
    ASSERT_EQ(top->ldata()->bendText, lower->ldata()->bendText);

    struct Placed {
        PointF end;
        PointF tip;
        PointF label;
        double vertexX = 0.0;
    };
    // Lays out the top bend and then the lower one, and reads the lower bend's end, arrow tip,
    // label position and vertex x.
    auto place = [&]() {
        GuitarBendLayout::updateSegmentsAndLayout(top, ctx, nullptr);
        GuitarBendLayout::updateSegmentsAndLayout(lower, ctx, nullptr);
        const auto* seg = static_cast<const GuitarBendSegment*>(lower->spannerSegments().front());
        return Placed { seg->pos2(), seg->ldata()->arrow.front(), seg->text()->ldata()->pos(), seg->ldata()->vertexPoint.x() };
    };
    // Equal labels share one arrow height: nothing moves.
    const Placed same = place();
    // Another label on the higher string: the lower string's bend steps one space right and down.
    top->mutldata()->bendText = u"1/2";
    // Only the top bend's label changed. Every part of the lower bend moves one space right and
    // one down, and the label moves a further 0.35 of its width right. E.g. with sp = 5 and a
    // label 10 wide, it moves 8.5 right.
    const Placed apart = place();
    const auto* seg = static_cast<const GuitarBendSegment*>(lower->spannerSegments().front());
    const double sp = seg->spatium();
    const double labelWidth = seg->text()->ldata()->bbox().width();
    EXPECT_NEAR(apart.end.x() - same.end.x(), sp, 1e-9);
    EXPECT_NEAR(apart.end.y() - same.end.y(), sp, 1e-9);
    EXPECT_NEAR(apart.tip.x() - same.tip.x(), sp, 1e-9);
    EXPECT_NEAR(apart.tip.y() - same.tip.y(), sp, 1e-9);
    EXPECT_NEAR(apart.vertexX - same.vertexX, sp, 1e-9);
    EXPECT_NEAR(apart.label.x() - same.label.x(), sp + 0.35 * labelWidth, 1e-9);
    EXPECT_NEAR(apart.label.y() - same.label.y(), sp, 1e-9);
    for (GuitarBend* bend : { lower, top }) {
        score->removeSpanner(bend);
        unhook(bend);
    }
}

TEST_F(GuitarBendLayoutTests, tablature_dives_in_a_row_share_levels_a_space_apart_above_the_staff)
{
    struct Case {
        bool aboveByStyle;
        DirectionV secondTabPos;
        bool expectAbove;
    };
    // A dive set to go up takes its whole sequence above the staff whatever the style says.
    const Case cases[] = {
        { true, DirectionV::AUTO, true },
        { false, DirectionV::AUTO, false },
        { false, DirectionV::UP, true },
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
        // The style default for the side; a dive's own tab position can still override it.
        score->style().set(Sid::guitarDivesAboveStaff, c.aboveByStyle);
        Measure* m = score->firstMeasure();
        // Two dives of a whole tone each: 67 -> 65 -> 63 on one string.
        Chord* a = replaceChord(m, 0, { 67 });
        Chord* b = replaceChord(m, 1, { 65 });
        Chord* d = replaceChord(m, 2, { 63 });
        const int frets[] = { 7, 5, 3 };
        int i = 0;
        for (Chord* ch : { a, b, d }) {
            ch->notes().front()->setString(1);
            ch->notes().front()->setFret(frets[i++]);
        }
        layoutScore(score.get());
        GuitarBend* first = addBend(a->notes().front(), b->notes().front(), GuitarBendType::DIVE);
        GuitarBend* second = addBend(b->notes().front(), d->notes().front(), GuitarBendType::DIVE);
        // Only the second dive carries a tab position; the expected side applies to the whole
        // sequence.
        second->setProperty(Pid::GUITAR_DIVE_TAB_POS, PropertyValue::fromValue(c.secondTabPos));
        LayoutContext ctx(score.get());
        // Treats the two dives as one sequence, setting their amounts, the set of levels the
        // sequence reaches and whether all of it goes above the staff.
        GuitarDiveLayout::updateDiveSequences({ first, second }, ctx);
        // 67 to 65 is two semitones, or −4 quarter tones; the second dive's total including the
        // first is −8.
        EXPECT_EQ(first->bendAmountInQuarterTones(), -4);
        EXPECT_EQ(second->totBendAmountIncludingPrecedingBends(), -8);
        for (const GuitarBend* bend : { first, second }) {
            // Every dive in the sequence carries the same level set, here −8 and −4.
            EXPECT_EQ(bend->ldata()->diveLevels, (std::set<int> { -8, -4 }));
            EXPECT_EQ(bend->ldata()->diveAboveStaff, c.expectAbove);
        }
        GuitarBendLayout::updateSegmentsAndLayout(first, ctx, nullptr);
        GuitarBendLayout::updateSegmentsAndLayout(second, ctx, nullptr);
        ASSERT_EQ(first->spannerSegments().size(), 1u);
        ASSERT_EQ(second->spannerSegments().size(), 1u);
        const SpannerSegment* s1 = first->spannerSegments().front();
        const SpannerSegment* s2 = second->spannerSegments().front();
        const double sp = s1->spatium();
        // Line distance in score units; the levels are measured in these and in spaces.
        const double ld = sp * score->staff(0)->lineDistance(Fraction(0, 1));
        const int lines = score->staff(0)->lines(Fraction(0, 1));
        if (c.expectAbove) {
            // Level 0 lies two levels above the lowest one, which is 1.5 line distances over the top line.
            EXPECT_NEAR(s1->pos().y(), -1.5 * ld - 2 * sp, 1e-9);
            EXPECT_NEAR(s1->pos().y() + s1->pos2().y(), -1.5 * ld - sp, 1e-9);
            EXPECT_NEAR(s2->pos().y(), -1.5 * ld - sp, 1e-9);
            EXPECT_NEAR(s2->pos().y() + s2->pos2().y(), -1.5 * ld, 1e-9);
        } else {
            // On the staff the levels go down from 1.5 line distances below the bottom line.
            EXPECT_NEAR(s1->pos().y() + s1->pos2().y(), (lines + 0.5) * ld, 1e-9);
            EXPECT_NEAR(s2->pos().y() + s2->pos2().y(), (lines + 0.5) * ld + sp, 1e-9);
        }
        // The target fret of a dive that goes on is hidden.
        EXPECT_FALSE(b->notes().front()->visible());
        EXPECT_GT(s1->ldata()->bbox().width(), 0.0);
        // Removed in the reverse order of creation.
        for (GuitarBend* bend : { second, first }) {
            score->removeSpanner(bend);
            unhook(bend);
        }
    }
}

TEST_F(GuitarBendLayoutTests, a_tablature_dive_off_the_top_notes_draws_nothing_and_a_slack_dive_ends_flat)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
    score->style().set(Sid::guitarDivesAboveStaff, true);
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, 0, { 60, 67 });
    Chord* b = replaceChord(m, 1, { 58, 65 });
    layoutScore(score.get());
    LayoutContext ctx(score.get());
    // Lower notes on string 3, upper notes on string 1 (the top string of each chord).
    for (Chord* ch : { a, b }) {
        ch->notes()[0]->setString(3);
        ch->notes()[1]->setString(1);
    }
    // String 1 is the top string of both chords, so only the upper notes lie on a chord's top
    // string.
    ASSERT_EQ(a->upString(), 1);
    ASSERT_EQ(b->upString(), 1);

    // A dive on the lower note, which is not on its chord's top string, gets an empty path and
    // leaves its target fret visible.
    GuitarBend* low = addBend(a->notes()[0], b->notes()[0], GuitarBendType::DIVE);
    GuitarDiveLayout::updateDiveSequences({ low }, ctx);
    GuitarBendLayout::updateSegmentsAndLayout(low, ctx, nullptr);
    ASSERT_EQ(low->spannerSegments().size(), 1u);
    const auto* lowSeg = static_cast<const GuitarBendSegment*>(low->spannerSegments().front());
    EXPECT_TRUE(lowSeg->ldata()->path.isEmpty());
    EXPECT_TRUE(b->notes()[0]->visible());
    score->removeSpanner(low);
    unhook(low);

    GuitarBend* top = addBend(a->notes()[1], b->notes()[1], GuitarBendType::DIVE);
    // A slack dive, whose end is checked below.
    top->setIsSlack(true);
    GuitarDiveLayout::updateDiveSequences({ top }, ctx);
    GuitarBendLayout::updateSegmentsAndLayout(top, ctx, nullptr);
    ASSERT_EQ(top->spannerSegments().size(), 1u);
    const auto* seg = static_cast<const GuitarBendSegment*>(top->spannerSegments().front());
    const double sp = seg->spatium();
    const Note* end = b->notes()[1];
    // The end note's x relative to the system, plus half the width of its shape including any
    // parentheses.
    const double endX = end->pagePos().x() - m->system()->pagePos().x()
                        + 0.5 * GuitarDiveLayout::getNoteAndParenthesesShape(end).width();
    // The line reaches its computed end one space early and runs on flat for another space.
    EXPECT_NEAR(seg->pos().x() + seg->pos2().x(), endX + sp, 1e-6);
    EXPECT_FALSE(seg->ldata()->path.isEmpty());
    EXPECT_FALSE(end->visible());
    score->removeSpanner(top);
    unhook(top);
}

TEST_F(GuitarBendLayoutTests, a_dive_that_cannot_be_placed_names_what_is_missing_in_the_log)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, 0, { 62 });
    Chord* b = replaceChord(m, 1, { 62 });
    layoutScore(score.get());
    LayoutContext ctx(score.get());

    struct Case {
        const char* name;
        GuitarBendType type;
        const char* message;
    };
    const Case cases[] = {
        { "dip without its note", GuitarBendType::DIP, "ASSERT FAILED:    startNote    " },
        { "scoop without its note", GuitarBendType::SCOOP, "ASSERT FAILED:    startNote    " },
        // Between two equal pitches the dive has no amount: its two levels are one.
        { "dive of no amount above the staff", GuitarBendType::DIVE,
          "ASSERT FAILED:    endingIdx != orva::nidx && startingIdx != orva::nidx && endingIdx != startingIdx    " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuitarBend* bend = addBend(a->notes().front(), b->notes().front(), c.type);
        TLayout::layoutGuitarBend(bend, ctx, nullptr);
        ASSERT_EQ(bend->spannerSegments().size(), 1u);
        auto* seg = static_cast<GuitarBendSegment*>(bend->spannerSegments().front());
        // The sandbox captures the log only from here on, so the layout above does not count
        // towards the single expected line.
        ivra::logger::testing::LoggerSandbox log;
        if (c.type == GuitarBendType::DIVE) {
            ASSERT_EQ(bend->bendAmountInQuarterTones(), 0);
            // A zero-amount dive above the staff gets an end y of 0, and the failed level check is
            // logged once.
            EXPECT_EQ(GuitarDiveLayout::computeEndPosAboveStaff(seg, ctx).y(), 0.0);
        } else {
            EngravingItem* start = bend->startElement();
            // Clearing the start element makes layoutDip and layoutScoop find no start note. It is
            // restored before unhook, which casts it back to a Note.
            bend->setStartElement(nullptr);
            if (c.type == GuitarBendType::DIP) {
                GuitarDiveLayout::layoutDip(seg, ctx);
            } else {
                GuitarDiveLayout::layoutScoop(seg);
            }
            bend->setStartElement(start);
        }
        ASSERT_EQ(log.recorder.lines.size(), 1u);
        EXPECT_NE(log.recorder.lines.front().find(c.message), std::string::npos) << log.recorder.lines.front();
        score->removeSpanner(bend);
        unhook(bend);
    }
}

TEST_F(GuitarBendLayoutTests, a_note_set_to_override_the_bend_rules_keeps_its_fret_shown)
{
    struct Case {
        const char* name;
        GuitarBendType type;
        bool override;
        bool targetVisible;
    };
    const Case cases[] = {
        { "a bend hides its target fret", GuitarBendType::BEND, false, false },
        { "unless the target overrides the rules", GuitarBendType::BEND, true, true },
        { "a dive that goes on hides its target fret", GuitarBendType::DIVE, false, false },
        { "unless the target overrides the rules", GuitarBendType::DIVE, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterScore> score = makeOneMeasure();
        score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
        Measure* m = score->firstMeasure();
        const bool dive = c.type == GuitarBendType::DIVE;
        // For dives, the pitch falls a whole tone at each step on string 1; for the bend, the
        // second and third notes share pitch and fret.
        const std::vector<int> pitches = dive ? std::vector<int> { 67, 65, 63 } : std::vector<int> { 67, 69, 69 };
        const int frets[] = { 7, dive ? 5 : 9, dive ? 3 : 9 };
        std::vector<Chord*> chords;
        for (int i = 0; i < 3; ++i) {
            Chord* ch = replaceChord(m, i, { pitches[size_t(i)] });
            ch->notes().front()->setString(1);
            ch->notes().front()->setFret(frets[i]);
            chords.push_back(ch);
        }
        layoutScore(score.get());
        Note* target = chords[1]->notes().front();
        target->setOverrideBendVisibilityRules(c.override);
        // The target is visible before the bends are laid out, so any change comes from their
        // layout.
        ASSERT_TRUE(target->visible());
        LayoutContext ctx(score.get());
        std::vector<GuitarBend*> bends;
        if (dive) {
            bends.push_back(addBend(chords[0]->notes().front(), target, GuitarBendType::DIVE));
            bends.push_back(addBend(target, chords[2]->notes().front(), GuitarBendType::DIVE));
            GuitarDiveLayout::updateDiveSequences({ bends[0], bends[1] }, ctx);
        } else {
            bends.push_back(addBend(chords[0]->notes().front(), target));
            bends.front()->computeBendAmount();
            // Whatever amount was computed, a rise of 4 quarter tones is forced.
            bends.front()->setBendAmountInQuarterTones(4);
        }
        for (GuitarBend* b : bends) {
            GuitarBendLayout::updateSegmentsAndLayout(b, ctx, nullptr);
        }
        EXPECT_EQ(target->visible(), c.targetVisible);
        // Removed in the reverse order of creation, the continuing dive first.
        for (auto it = bends.rbegin(); it != bends.rend(); ++it) {
            score->removeSpanner(*it);
            unhook(*it);
        }
    }
}

TEST_F(GuitarBendLayoutTests, a_tie_from_a_bent_note_on_tablature_is_not_drawn_and_plain_ties_are)
{
    std::unique_ptr<MasterScore> score = makeOneMeasure();
    score->staff(0)->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, 0, { 67 });
    Chord* b = replaceChord(m, 1, { 69 });
    Chord* c = replaceChord(m, 2, { 69 });
    Note* na = a->notes().front();
    Note* nb = b->notes().front();
    Note* nc = c->notes().front();
    na->setString(2);
    na->setFret(5);
    for (Note* n : { nb, nc }) {
        n->setString(2);
        n->setFret(7);
    }
    // A tie built by hand between the two equal notes, linked into both notes so layout finds it
    // from either side.
    Tie* tie = Factory::createTie(nb);
    tie->setTrack(nb->track());
    tie->setStartNote(nb);
    tie->setEndNote(nc);
    nb->setTieFor(tie);
    nc->setTieBack(tie);
    // A plain tie on tablature is drawn as long as the style shows tied frets with it.
    EXPECT_FALSE(SlurTieLayout::tieSegmentShouldBeSkipped(tie));
    // Once the note is reached by a bend, the bend carries the note on and the tie is dropped.
    GuitarBend* bend = addBend(na, nb);
    EXPECT_TRUE(SlurTieLayout::tieSegmentShouldBeSkipped(tie));
    // The bend is unhooked first, then the tie's links are cleared before it is deleted, so
    // neither note keeps a pointer to it.
    unhook(bend);
    nb->setTieFor(nullptr);
    nc->setTieBack(nullptr);
    delete tie;
}

} // namespace guitarbendlayout_tests_detail
