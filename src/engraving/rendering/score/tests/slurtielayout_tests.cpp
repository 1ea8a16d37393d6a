/*
 * Tests the slur and tie layout routines: curve and thickness computation, the outline built from
 * the curve, the collision helpers, and where slurs, ties, partial ties and laissez vibrer land in
 * laid-out piano scores. The helpers build a score, replace upper-staff chords, tie notes or
 * register slurs, and each test then runs layoutScore before it reads grips, shapes or directions
 * from the resulting segments. Segments made directly from a system need a prior layout, because
 * they are built on the first music system. The test owns them and must release the segment before
 * deleting its slur or tie. Queries such as isOverBeams or slurPos are preceded by computeUp, so
 * the slur's direction is settled before they run.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/beam.h"
#include "engraving/dom/breath.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/partialtie.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/slurtielayout.h"
#include "engraving/rendering/score/stemlayout.h"
#include "engraving/rendering/score/tlayout_lines.h"
#include "engraving/rendering/score/tlayout_notes.h"
#include "engraving/style/style.h"

#include "global/tests/log_testsupport.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace slurtielayout_tests_detail {
// Returns the systems of music in score order, skipping frame systems (those with a vbox) and
// systems without measures, so index 0 is the first system that holds notes. Tests fetch it again
// after each layout instead of reusing an older vector.
std::vector<System*> musicSystems(const Score* score)
{
    std::vector<System*> out;
    for (System* s : score->systems()) {
        // A system is kept only when both checks pass. An empty score therefore yields an empty
        // vector, and calling front() on it would be undefined.
        if (!s->vbox() && !s->measures().empty()) {
            out.push_back(s);
        }
    }
    return out;
}

// Looks a chord up without creating anything. It returns null when there is no chord-rest segment
// at the tick, when the track is empty, or when the element there is a rest. The default track 0
// is the first voice of the upper staff.
Chord* chordAt(Measure* m, const Fraction& rtick, track_idx_t track = 0)
{
    Segment* s = m->findSegmentR(SegmentType::ChordRest, rtick);
    EngravingItem* e = s ? s->element(track) : nullptr;
    // The isChord check makes a rest at the tick come back as null rather than as a wrongly cast
    // pointer.
    return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
}

//! Replaces the chord-rest at the tick of the upper staff by a chord of the pitches.
Chord* replaceChord(Measure* m, const Fraction& rtick, const std::vector<int>& pitches, const Fraction& len)
{
    // The segment is fetched with getSegmentR, unlike the findSegmentR lookup in chordAt. Callers
    // pass ticks where the piano score already has chord-rests or where they build new ones.
    Segment* s = m->getSegmentR(SegmentType::ChordRest, rtick);
    // The old element is taken out of the segment before it is deleted, so the segment never
    // points at freed memory. An empty track is simply filled.
    if (EngravingItem* old = s->element(0)) {
        s->remove(old);
        delete old;
    }
    // The caller must keep the measure consistent. For example, replacing beats 0 and 1/2 with
    // halves leaves the quarters at 1/4 and 3/4 in place, which the tremolo test removes by hand.
    return PianoScoreBuilder::addChord(s, 0, pitches, len);
}

//! The second half of the upper staff's measure as four D eighths, which layout beams together.
std::vector<Chord*> beamedEighths(Measure* m)
{
    // Builds the chords at rticks 4/8, 5/8, 6/8 and 7/8, the last two beats of a 4/4 measure, each
    // a single pitch 62 lasting an eighth. Beaming is left to layout, and tests assert beam()
    // afterwards.
    std::vector<Chord*> eighths;
    for (int i = 4; i < 8; ++i) {
        eighths.push_back(replaceChord(m, Fraction(i, 8), { 62 }, Fraction(1, 8)));
    }
    return eighths;
}

Tie* tieNotes(Note* a, Note* b)
{
    // The tie is created with the start note as its parent and gets that note's track. Both notes
    // are then linked to it (tieFor and tieBack), so layout reaches the tie from either end.
    Tie* tie = Factory::createTie(a);
    tie->setTrack(a->track());
    tie->setStartNote(a);
    tie->setEndNote(b);
    a->setTieFor(tie);
    b->setTieBack(tie);
    return tie;
}

//! A slur segment on the first system of a laid-out score, owned by the test and attached to
//! no chord: the curve and collision queries are asked of it directly.
struct LooseSlurSegment {
    // Raw pointer deleted by the destructor. The slur is never registered with the score, so no
    // score layout builds or moves segments for it.
    Slur* slur = nullptr;
    // The segment the curve and collision queries run on. It is held by unique_ptr so that it is
    // destroyed before its slur.
    std::unique_ptr<SlurSegment> seg;

    explicit LooseSlurSegment(Score* score)
    {
        // Parented to the root item's dummy rather than to a chord: the slur has no start or end
        // element, and only the grips set by a test define its curve.
        slur = Factory::createSlur(score->rootItem()->dummy());
        slur->setTrack(0);
        // Precondition: the score has been laid out, otherwise musicSystems is empty and front()
        // is undefined. The new segment belongs to the first music system.
        seg.reset(static_cast<SlurSegment*>(slur->newSlurTieSegment(musicSystems(score).front())));
        // Links the segment back to its slur, so queries on the segment can read the slur's
        // direction and track.
        seg->setSpanner(slur);
    }

    // Destruction order matters: the segment still points at the slur through setSpanner, so it is
    // reset first and the slur deleted after.
    ~LooseSlurSegment()
    {
        seg.reset();
        delete slur;
    }
};

// Registers a real slur between two chord-rests: both tracks, both ticks and both end elements are
// taken from the arguments before the score learns of it. A following layoutScore then builds its
// segments, as the tests check through spannerSegments().
Slur* addSlur(Score* score, ChordRest* a, ChordRest* b)
{
    Slur* slur = Factory::createSlur(score->rootItem()->dummy());
    slur->setTrack(a->track());
    slur->setTrack2(b->track());
    slur->setTick(a->tick());
    slur->setTick2(b->tick());
    slur->setStartElement(a);
    slur->setEndElement(b);
    // Only after this call is the slur part of the score. Without it, layout would leave
    // spannerSegments() empty.
    score->addSpanner(slur, false);
    return slur;
}

// Every expected distance below is a number of spaces multiplied by this value, so the tests hold
// at any staff size.
double spatiumOf(const EngravingItem* e)
{
    return e->spatium();
}

// Fixture over the shared layout test score. makeScore and layoutScore come from the base class,
// and makeQuarterScore adds a quarter-note variant.
class SlurTieLayoutTests : public LayoutTestScore
{
protected:
    //! A score of upper-staff quarter chords only (one pitch per chord unless replaced).
    std::unique_ptr<MasterScore> makeQuarterScore(int measures) const
    {
        // One quarter chord per beat on the upper staff in 4/4. With no title frame, the first
        // system is already a system of music.
        PianoScoreSpec spec;
        spec.measures = measures;
        spec.titleFrame = false;
        spec.eighths = false;
        return makeScore(spec);
    }
};

// ---------------------------------------------------------------------------------------------
// Curves and thickness
// ---------------------------------------------------------------------------------------------

TEST_F(SlurTieLayoutTests, slur_shoulder_width_and_height_follow_the_length_table)
{
    // Layout first, because the loose segment is built on the first music system.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    LooseSlurSegment loose(score.get());
    Slur* slur = loose.slur;
    std::unique_ptr<SlurSegment>& seg = loose.seg;
    // Autoplace is switched off for this segment before any curve is computed.
    seg->setAutoplace(false);
    const double s = spatiumOf(seg.get());

    // width is the fraction of the chord length between the two control points. height is how far
    // they sit off the chord, in spaces.
    struct Case {
        double lengthSp;
        double width;
        double height;     // in spaces
        bool up;
    };
    // Example for 5 spaces: the control points are 0.5 × 5 = 2.5 spaces apart, centred 2.5 spaces
    // after the start, sqrt(1.25) ≈ 1.118 spaces above the ends. For 16 spaces down: 9.6 spaces
    // apart, 2 spaces below.
    const Case cases[] = {
        { 1.0, 0.6, 0.5, true },
        { 5.0, 0.5, std::sqrt(1.25), true },
        { 16.0, 0.6, 2.0, false },
        { 20.0, 0.7, std::sqrt(5.0), true },
    };
    for (const Case& c : cases) {
        slur->setUp(c.up);
        // Both ends at y = 40, so the expected control-point height is 40 minus or plus the table
        // height.
        seg->ups(SlurTieGrip::START).p = PointF(10.0, 40.0);
        seg->ups(SlurTieGrip::END).p = PointF(10.0 + c.lengthSp * s, 40.0);
        SlurTieLayout::computeBezier(seg.get());
        const PointF c1 = seg->ups(SlurTieGrip::BEZIER1).p;
        const PointF c2 = seg->ups(SlurTieGrip::BEZIER2).p;
        // Page y grows downward, so an up slur's control points have smaller y than its ends.
        const double expectY = 40.0 + (c.up ? -1 : 1) * c.height * s;
        EXPECT_NEAR(c1.y(), expectY, 1e-6) << c.lengthSp;
        EXPECT_NEAR(c2.y(), expectY, 1e-6) << c.lengthSp;
        // The horizontal distance between the control points is the width factor times the length:
        // for 20 spaces, 0.7 × 20 = 14 spaces.
        EXPECT_NEAR(c2.x() - c1.x(), c.width * c.lengthSp * s, 1e-6) << c.lengthSp;
        // The control points lie symmetrically about the chord's midpoint: 10 plus half the
        // length.
        EXPECT_NEAR((c1.x() + c2.x()) / 2, 10.0 + c.lengthSp * s / 2, 1e-6) << c.lengthSp;
    }
    // An end left of the start computes nothing: the curve stays as it was.
    const PointF before = seg->ups(SlurTieGrip::BEZIER1).p;
    // The end now lies left of the start (0 against 10), so the length is negative.
    seg->ups(SlurTieGrip::END).p = PointF(0.0, 40.0);
    SlurTieLayout::computeBezier(seg.get());
    // The control point still holds its value from the last table case (length 20). Nothing was
    // recomputed.
    EXPECT_EQ(seg->ups(SlurTieGrip::BEZIER1).p, before);
}

TEST_F(SlurTieLayoutTests, a_slur_is_flattened_over_beamed_stems_only_while_nothing_else_stands_between_them)
{
    // breathInside puts a breath mark inside the beamed run. overBeams is the expected answer of
    // isOverBeams after computeUp.
    struct Case {
        const char* name;
        DirectionV direction;
        bool breathInside;
        bool overBeams;
    };
    const Case cases[] = {
        { "over the beam", DirectionV::UP, false, true },
        { "under the heads", DirectionV::DOWN, false, false },
        // A breath mark between the beamed notes stands under the slur: it keeps its full arc.
        { "a breath mark inside the run", DirectionV::UP, true, false },
    };
    // Each case builds a fresh one-measure score with eighths on, so the last two beats become the
    // four beamed D eighths.
    for (const Case& c : cases) {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        std::unique_ptr<MasterScore> score = makeScore(spec);
        Measure* m = score->firstMeasure();
        std::vector<Chord*> eighths = beamedEighths(m);
        if (c.breathInside) {
            // Rtick 6/8 is the third of the four eighths (4/8 to 7/8), strictly between the slur's
            // ends, on the upper-staff track.
            Segment* bs = m->getSegmentR(SegmentType::Breath, Fraction(6, 8));
            Breath* breath = Factory::createBreath(bs);
            breath->setTrack(0);
            bs->add(breath);
        }
        // The slur runs from the first to the last beamed eighth. Its direction is the case's user
        // setting.
        Slur* slur = addSlur(score.get(), eighths.front(), eighths.back());
        slur->setSlurDirection(c.direction);
        layoutScore(score.get());
        // Preconditions for the check to mean anything: layout beamed the run and set the first
        // eighth's stem up, so an up slur lies over the beam.
        ASSERT_TRUE(eighths.back()->beam()) << c.name;
        ASSERT_TRUE(static_cast<const ChordRest::LayoutData*>(eighths.front()->ldata())->up) << c.name;
        // A fresh context for the direct calls. computeUp runs before isOverBeams, which reads the
        // direction it settles.
        LayoutContext ctx(score.get());
        SlurTieLayout::computeUp(slur, ctx);
        EXPECT_EQ(SlurTieLayout::isOverBeams(slur), c.overBeams) << c.name;
    }
}

TEST_F(SlurTieLayoutTests, tie_shoulder_height_is_clamped_between_the_style_limits)
{
    // Layout gives the tie a chord to parent on and a first system for its segment.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    Chord* c = chordAt(score->firstMeasure(), Fraction(0, 1));
    // This tie is linked to no note. It exists only to own the segment under test and is deleted
    // by hand at the end.
    Tie* tie = Factory::createTie(c->notes().front());
    tie->setTrack(0);
    // The segment is test-owned. It is reset before the tie is deleted.
    std::unique_ptr<TieSegment> seg(static_cast<TieSegment*>(tie->newSlurTieSegment(system)));
    seg->setSpanner(tie);
    const double s = spatiumOf(seg.get());
    // The shoulder height limits are read from the segment, so the expected values follow its
    // style.
    const double minH = seg->minShoulderHeight();
    const double maxH = seg->maxShoulderHeight();
    // The cases only tell the lower and upper clamps apart when min is below max.
    ASSERT_LT(minH, maxH);

    struct Case {
        double lengthSp;
        double expectHeight;
    };
    // Example for 5 spaces: min + 0.3 space × sqrt(|5 − 1|) = min + 0.6 space, unless that passes
    // max. For 200 spaces, sqrt(199) × 0.3 ≈ 4.2 spaces added, which the cases expect to be
    // clamped to max.
    const Case cases[] = {
        { 1.0, minH },                                        // sqrt(|d - 1|) is 0
        { 5.0, std::min(minH + 0.3 * s * 2.0, maxH) },
        { 200.0, maxH },
    };
    for (const bool up : { true, false }) {
        tie->setUp(up);
        for (const Case& cs : cases) {
            // The start is at the origin, so the control-point y equals the signed height
            // directly, and the x values are fractions of the length.
            seg->ups(SlurTieGrip::START).p = PointF(0.0, 0.0);
            seg->ups(SlurTieGrip::END).p = PointF(cs.lengthSp * s, 0.0);
            SlurTieLayout::computeBezier(seg.get());
            // The sign flips with direction, as for slurs. The height itself does not depend on up
            // or down.
            EXPECT_NEAR(seg->ups(SlurTieGrip::BEZIER1).p.y(), (up ? -1 : 1) * cs.expectHeight, 1e-6) << cs.lengthSp;
            // Ties put the control points at 20% and 80% of the length: for 5 spaces, at 1 and 4
            // spaces.
            EXPECT_NEAR(seg->ups(SlurTieGrip::BEZIER1).p.x(), 0.2 * cs.lengthSp * s, 1e-6) << cs.lengthSp;
            EXPECT_NEAR(seg->ups(SlurTieGrip::BEZIER2).p.x(), 0.8 * cs.lengthSp * s, 1e-6) << cs.lengthSp;
        }
    }
    // Release order: the segment first, then the tie it points at.
    seg.reset();
    delete tie;
}

TEST_F(SlurTieLayoutTests, mid_thickness_grows_linearly_for_short_curves_and_dashed_curves_have_one_edge)
{
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    Chord* c = chordAt(score->firstMeasure(), Fraction(0, 1));
    // The tie gets a start note here, unlike in the previous test. The shown thickness code reads
    // only the segment's widths and the style.
    Tie* tie = Factory::createTie(c->notes().front());
    tie->setTrack(0);
    tie->setStartNote(c->notes().front());
    std::unique_ptr<TieSegment> seg(static_cast<TieSegment*>(tie->newSlurTieSegment(system)));
    seg->setSpanner(tie);
    // s converts between spaces and the segment's units. The lengths passed to computeMidThickness
    // below are in spaces.
    const double s = spatiumOf(seg.get());
    // e is the thickness at the tips.
    const double e = seg->endWidth();
    // n is the extra thickness at the middle of a full-length tie, over the tip thickness.
    const double n = seg->midWidth() - e;
    // t is the minimum tie length in spaces, where the ramp starts.
    const double t = score->style().value(Sid::minTieLength).value<Spatium>().val();
    // m0 is the extra mid thickness expected at the minimum length: 0.15 space in absolute units,
    // less the tip width.
    const double m0 = 0.15 * s - e;
    // These two assertions make the ramp from (t, m0) up to (4, n) rising and non-empty, so the
    // interpolation cases below distinguish its ends.
    ASSERT_LT(t, 4.0);
    ASSERT_LT(m0, n);

    // Computes the mid thickness for a length d in spaces and reads it back from the segment's
    // layout data.
    auto mid = [&](double d) {
        SlurTieLayout::computeMidThickness(seg.get(), d);
        return static_cast<const SlurTieSegment::LayoutData*>(seg->ldata())->midThickness;
    };
    // Both ends of the ramp: exactly m0 at the minimum length and exactly n at 4 spaces.
    EXPECT_NEAR(mid(t), m0, 1e-9);
    EXPECT_NEAR(mid(4.0), n, 1e-9);
    // Linear in between: halfway along the lengths gives the mean thickness.
    EXPECT_NEAR(mid((t + 4.0) / 2), (m0 + n) / 2, 1e-9);
    // Past 4 spaces the thickness stays at n.
    EXPECT_NEAR(mid(12.0), n, 1e-9);
    // Below the minimum length the line continues downwards: no lower clamp.
    EXPECT_LT(mid(t / 2), m0);

    // A solid tie closes its crescent with a second curve; a dashed one has the outer curve only.
    auto pathElements = [&](SlurStyleType style) {
        // Rebuilds a 4-space horizontal curve in the given style and counts the elements of the
        // drawn path.
        tie->setStyleType(style);
        seg->ups(SlurTieGrip::START).p = PointF(0.0, 0.0);
        seg->ups(SlurTieGrip::END).p = PointF(4 * s, 0.0);
        SlurTieLayout::computeBezier(seg.get());
        return static_cast<const SlurTieSegment::LayoutData*>(seg->ldata())->path.elementCount();
    };
    // The solid style's path holds more elements than the dashed one's, which the comment above
    // attributes to the closing second curve.
    EXPECT_GT(pathElements(SlurStyleType::Solid), pathElements(SlurStyleType::Dashed));
    // Release order: the segment first, then the tie it points at.
    seg.reset();
    delete tie;
}

TEST_F(SlurTieLayoutTests, outline_has_between_twenty_and_fifty_elements_of_the_segment)
{
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    System* system = musicSystems(score.get()).front();
    Chord* c = chordAt(score->firstMeasure(), Fraction(0, 1));
    // As before, a test-owned tie that no note refers to, used only to own the segment.
    Tie* tie = Factory::createTie(c->notes().front());
    tie->setTrack(0);
    std::unique_ptr<TieSegment> seg(static_cast<TieSegment*>(tie->newSlurTieSegment(system)));
    seg->setSpanner(tie);
    const double s = spatiumOf(seg.get());
    // Three lengths in spaces paired with the expected number of outline rectangles: 20 for 1
    // space, 30 for 6, 50 for 40.
    for (const auto& [lengthSp, count] : std::vector<std::pair<double, size_t> > { { 1.0, 20 }, { 6.0, 30 }, { 40.0, 50 } }) {
        seg->ups(SlurTieGrip::START).p = PointF();
        seg->ups(SlurTieGrip::END).p = PointF(lengthSp * s, 0.0);
        SlurTieLayout::computeBezier(seg.get());
        const Shape& shape = seg->ldata()->shape();
        EXPECT_EQ(shape.size(), count) << lengthSp;
        for (const ShapeElement& el : shape.elements()) {
            // Every outline rectangle names this segment as its item, so collision code can tell
            // which element the ink belongs to.
            EXPECT_EQ(el.item(), seg.get());
        }
        // The outline's horizontal extent matches the end points exactly: from 0 to the length,
        // with nothing added on either side.
        EXPECT_NEAR(shape.bbox().left(), 0.0, 1e-6);
        EXPECT_NEAR(shape.bbox().right(), lengthSp * s, 1e-6);
    }
    seg.reset();
    delete tie;
}

// ---------------------------------------------------------------------------------------------
// Collision avoidance helpers
// ---------------------------------------------------------------------------------------------

TEST_F(SlurTieLayoutTests, adjustment_step_and_arc_clearance_follow_their_tables)
{
    // An arbitrary spatium of 10: both helpers are pure functions of the sign, spatium and length
    // (or angle), so no score is needed.
    const double s = 10.0;
    struct StepCase {
        int sign;
        double length;
        double expectSp;
    };
    // The lengths here are absolute. With s = 10, 160 is 16 spaces. The cases fit a step of 0.1875
    // space per space of length, at least 0.3 space (8 gives 0.15, raised to 0.3). Downward steps
    // are capped at 1.5 (100 would give 1.875).
    const StepCase steps[] = {
        { -1, 8.0, -0.3 },
        { 1, 16.0, 0.3 },
        { -1, 32.0, -0.6 },      // up slurs are only scaled
        { -1, 160.0, -3.0 },
        { 1, 40.0, 0.75 },
        { 1, 100.0, 1.5 },       // down slurs are capped at 1.5 spaces
    };
    // The sign carries the direction, so up steps come back negative and down steps positive.
    for (const StepCase& c : steps) {
        EXPECT_NEAR(SlurTieLayout::computeAdjustmentStep(c.sign, s, c.length), c.expectSp * s, 1e-9) << c.length;
    }
    // Clearance grows with length: 1 space gives 0.1 space, 5 give 0.2, and 50 give 0.5.
    EXPECT_NEAR(SlurTieLayout::computeArcClearance(s, 1.0, 0.0), 0.1 * s, 1e-9);
    EXPECT_NEAR(SlurTieLayout::computeArcClearance(s, 5.0, 0.0), 0.2 * s, 1e-9);
    EXPECT_NEAR(SlurTieLayout::computeArcClearance(s, 50.0, 0.0), 0.5 * s, 1e-9);
    // The angle lies between the slur and the horizontal. At 45 degrees (acos of sqrt(0.5)) a
    // length of 10 spaces is expected to give 0.2 space.
    EXPECT_NEAR(SlurTieLayout::computeArcClearance(s, 10.0, std::acos(std::sqrt(0.5))), 0.2 * s, 1e-9);
}

TEST_F(SlurTieLayoutTests, slur_end_points_near_a_staff_line_move_clear_of_it_on_the_slur_side)
{
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    LooseSlurSegment loose(score.get());
    Slur* slur = loose.slur;
    // Gives the loose slur tick 0, and below its segment track 0, before the end points are
    // adjusted against the staff lines.
    slur->setTick(Fraction(0, 1));
    std::unique_ptr<SlurSegment>& seg = loose.seg;
    seg->setTrack(0);
    const double s = spatiumOf(seg.get());
    // Staff line width in spaces. Half of it lies on each side of a line's centre.
    const double lw = score->style().value(Sid::staffLineWidth).value<Spatium>().val();
    const double t = 0.175 + lw / 2;
    struct Case {
        bool up;
        double ySp;
        double expectSp;
    };
    const Case cases[] = {
        { true, 2.05, 2.0 - t },          // just below line 2: above it
        { true, 1.95, 2.0 - t },          // just above: further above
        { false, 2.05, 2.0 + t },
        { false, 1.95, 2.0 + t },
        { true, 2.5, 2.5 },               // mid-space: unchanged
        { true, -3.0, -3.0 },             // far above the staff: unchanged
    };
    // Both grips are placed at the same height 5 spaces apart, so each expectation applies to both
    // ends.
    for (const Case& c : cases) {
        slur->setUp(c.up);
        seg->ups(SlurTieGrip::START).p = PointF(0.0, c.ySp * s);
        seg->ups(SlurTieGrip::END).p = PointF(5 * s, c.ySp * s);
        // Adjusts the end points in place on the segment. The grips set above are inputs and
        // outputs.
        SlurTieLayout::adjustEndPoints(seg.get());
        EXPECT_NEAR(seg->ups(SlurTieGrip::START).p.y(), c.expectSp * s, 1e-6) << c.up << " " << c.ySp;
        EXPECT_NEAR(seg->ups(SlurTieGrip::END).p.y(), c.expectSp * s, 1e-6) << c.up << " " << c.ySp;
    }
}

TEST_F(SlurTieLayoutTests, hanging_end_of_a_slur_segment_lies_a_space_beyond_the_anchored_end)
{
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    LooseSlurSegment loose(score.get());
    Slur* slur = loose.slur;
    std::unique_ptr<SlurSegment>& seg = loose.seg;
    const double s = spatiumOf(seg.get());

    // A begin segment's end hangs at the system's end. For an up slur it is expected one space
    // above the anchored start, whatever y it had (30).
    slur->setUp(true);
    seg->setSpannerSegmentType(SpannerSegmentType::BEGIN);
    PointF p1(0.0, 10.0);
    PointF p2(50.0, 30.0);
    // The two false flags leave both ends free to adjust. The last test passes true for the second
    // one.
    SlurTieLayout::adjustSlurFloatingEndPointAngles(seg.get(), p1, p2, false, false);
    // 10 − s: the hanging end copies the anchored end's height and moves one space in the slur's
    // direction.
    EXPECT_DOUBLE_EQ(p2.y(), 10.0 - s);
    EXPECT_DOUBLE_EQ(p1.y(), 10.0);

    slur->setUp(false);
    // On an end segment the start hangs instead. For a down slur it lands one space below the
    // anchored end: 30 + s.
    seg->setSpannerSegmentType(SpannerSegmentType::END);
    p1 = PointF(0.0, 10.0);
    p2 = PointF(50.0, 30.0);
    SlurTieLayout::adjustSlurFloatingEndPointAngles(seg.get(), p1, p2, false, false);
    // Only the hanging end moves. p2 keeps 30.
    EXPECT_DOUBLE_EQ(p1.y(), 30.0 + s);

    // Both ends hanging is refused and changes nothing.
    p1 = PointF(0.0, 10.0);
    // p2 keeps its value from the previous call. Here only p1 is reset and checked, and it stays
    // at 10.
    SlurTieLayout::adjustSlurFloatingEndPointAngles(seg.get(), p1, p2, false, true);
    EXPECT_DOUBLE_EQ(p1.y(), 10.0);
}

// ---------------------------------------------------------------------------------------------
// Slurs in a laid-out score
// ---------------------------------------------------------------------------------------------

TEST_F(SlurTieLayoutTests, slur_goes_against_the_stems_and_clears_the_heads)
{
    // pitch sets all four chords, with the second raised by two semitones. expectUp is the
    // direction layout should choose.
    struct Case {
        const char* name;
        int pitch;        // all four chords of the measure
        bool expectUp;
    };
    // Layout sets the stems from pitch, so the slur direction follows from them.
    const Case cases[] = {
        { "low notes have stems up, the slur goes below", 62, false },
        { "high notes have stems down, the slur goes above", 79, true },
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        Measure* m = score->firstMeasure();
        std::vector<Chord*> chords;
        for (int beat = 0; beat < 4; ++beat) {
            // The second chord is two semitones higher than the others, so the heads under the
            // slur are not all at one height.
            chords.push_back(replaceChord(m, Fraction(beat, 4), { c.pitch + (beat == 1 ? 2 : 0) }, Fraction(1, 4)));
        }
        // Registered before layout, so the full layout already makes its segment. The explicit
        // layoutSystem below returns the segment for this system.
        Slur* slur = addSlur(score.get(), chords.front(), chords.back());
        layoutScore(score.get());
        // A fresh context, because the calls below run outside the layout run.
        LayoutContext ctx(score.get());
        System* system = m->system();
        ASSERT_TRUE(system) << c.name;
        // Lays the slur out on the system that holds its measure and returns the segment there.
        SlurSegment* seg = SlurTieLayout::layoutSystem(slur, system, ctx);
        ASSERT_TRUE(seg) << c.name;
        // A slur within one measure stays on one system, so its segment is of single type.
        EXPECT_EQ(slur->up(), c.expectUp) << c.name;
        EXPECT_TRUE(seg->isSingleType()) << c.name;

        const PointF start = seg->ups(SlurTieGrip::START).p;
        const PointF end = seg->ups(SlurTieGrip::END).p;
        EXPECT_LT(start.x(), end.x()) << c.name;
        const double s = spatiumOf(seg);
        // The ends sit beyond the outer heads, on the slur's side.
        const Note* first = chords.front()->notes().front();
        // The head's y relative to its chord. The start must lie at least 0.4 space beyond it on
        // the slur's side.
        const double headY = first->pos().y();
        // Up means smaller y: the start must be above the head by more than 0.4 space. Down means
        // below by more than 0.4 space.
        if (c.expectUp) {
            EXPECT_LT(start.y(), headY - 0.4 * s) << c.name;
        } else {
            EXPECT_GT(start.y(), headY + 0.4 * s) << c.name;
        }
        // Every head under the slur lies clear of the curve's outline.
        const Shape& shape = seg->ldata()->shape();
        ASSERT_FALSE(shape.empty()) << c.name;
        // Only the inner chords (indices 1 and 2) are checked. The end chords carry the slur's
        // ends.
        for (size_t i = 1; i + 1 < chords.size(); ++i) {
            const Note* n = chords[i]->notes().front();
            // The head's position in system coordinates: segment, measure, chord and note offsets
            // added together, matching the frame of the slur's shape.
            const PointF np = chords[i]->segment()->pos() + m->pos() + chords[i]->pos() + n->pos();
            // The head's bounding box moved to that position, as a shape that can be tested
            // against the slur's outline.
            const Shape head(n->ldata()->bbox().translated(np));
            // clearsVertically takes the upper shape first: for an up slur the slur must clear the
            // head, for a down slur the head must clear the slur.
            if (c.expectUp) {
                EXPECT_TRUE(shape.clearsVertically(head)) << c.name << " chord " << i;
            } else {
                EXPECT_TRUE(head.clearsVertically(shape)) << c.name << " chord " << i;
            }
        }
    }
}

TEST_F(SlurTieLayoutTests, slur_over_three_systems_gets_begin_middle_and_end_segments)
{
    // Thirty measures of quarters give at least three systems, which the assertion below checks
    // before the slur is placed.
    std::unique_ptr<MasterScore> score = makeQuarterScore(30);
    layoutScore(score.get());
    std::vector<System*> systems = musicSystems(score.get());
    ASSERT_GE(systems.size(), 3u);
    // The slur starts on beat 2 of the first system's first measure and ends on beat 3 of the
    // third system's first measure, so it spans the whole middle system.
    Chord* a = chordAt(systems[0]->firstMeasure(), Fraction(1, 4));
    Chord* b = chordAt(systems[2]->firstMeasure(), Fraction(2, 4));
    ASSERT_TRUE(a && b);
    Slur* slur = addSlur(score.get(), a, b);
    // A second full layout gives the new slur its pieces. The system list is then fetched again
    // for the comparisons.
    layoutScore(score.get());
    systems = musicSystems(score.get());
    // The full layout already gave every system its piece.
    ASSERT_EQ(slur->spannerSegments().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(slur->spannerSegments()[i]->system(), systems[i]);
    }
    // Released as at the start of a new run, the pieces are handed out again, none made anew.
    for (SpannerSegment* ss : slur->spannerSegments()) {
        // Detaching every piece from its system mimics a new run. layoutSystem must then hand the
        // existing pieces out again instead of appending new ones.
        ss->setSystem(nullptr);
    }
    // One context serves all three calls, so the pieces are assigned in order.
    LayoutContext ctx(score.get());
    std::vector<SlurSegment*> segs;
    for (size_t i = 0; i < 3; ++i) {
        // Each call returns the piece for that system. A null return ends the test there.
        segs.push_back(SlurTieLayout::layoutSystem(slur, systems[i], ctx));
        ASSERT_TRUE(segs.back());
    }
    // The piece types follow the position: begin on the first system, middle between, end on the
    // last.
    EXPECT_TRUE(segs[0]->isBeginType());
    EXPECT_TRUE(segs[1]->isMiddleType());
    EXPECT_TRUE(segs[2]->isEndType());
    EXPECT_EQ(slur->spannerSegments().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(segs[i]->system(), systems[i]);
    }
    // A middle segment runs from the first note or rest to the end of the system's lines.
    EXPECT_NEAR(segs[1]->ups(SlurTieGrip::START).p.x(), systems[1]->firstNoteRestSegmentX(true), 1e-6);
    EXPECT_NEAR(segs[1]->ups(SlurTieGrip::END).p.x(), systems[1]->endingXForOpenEndedLines(), 1e-6);
    EXPECT_NEAR(segs[0]->ups(SlurTieGrip::END).p.x(), systems[0]->endingXForOpenEndedLines(), 1e-6);

    // Segment creation by the dispatch gives the same assignment, without a frame system.
    SlurTieLayout::createSlurSegments(slur, ctx);
    ASSERT_EQ(slur->spannerSegments().size(), 3u);
    EXPECT_EQ(slur->spannerSegments()[1]->system(), systems[1]);
    EXPECT_TRUE(slur->spannerSegments()[1]->isMiddleType());
}

TEST_F(SlurTieLayoutTests, a_slur_over_a_tie_on_its_side_starts_clear_of_the_tie)
{
    // Where a tie touches the slur's start chord (chord 1): none, a tie leaving it, or a tie
    // arriving at it.
    enum class TieAt {
        None,
        Outgoing,
        Incoming,
    };
    // Measurements from one layout: the slur start relative to its chord, the tie's end height at
    // that chord, and the spatium used to scale them.
    struct Placed {
        double startX = 0.0; // from the chord
        double startY = 0.0;
        double tieY = 0.0;   // the tie's end at the slur's start chord
        double sp = 0.0;
    };
    // Stems down: the up slur and the up tie both lie over the heads.
    auto place = [this](TieAt tieAt) {
        // Each call builds and lays out its own score, so the three layouts differ only in the
        // tie.
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        Measure* m = score->firstMeasure();
        std::vector<Chord*> chords;
        for (int beat = 0; beat < 4; ++beat) {
            // Four chords of pitch 77. The assertion below expects their stems down, so up ties
            // and slurs lie on the heads' side.
            chords.push_back(replaceChord(m, Fraction(beat, 4), { 77 }, Fraction(1, 4)));
        }
        // Outgoing ties chord 1 to chord 2, starting at the slur's start chord. Incoming ties
        // chord 0 to chord 1, ending there.
        Tie* tie = nullptr;
        if (tieAt == TieAt::Outgoing) {
            tie = tieNotes(chords[1]->notes().front(), chords[2]->notes().front());
        } else if (tieAt == TieAt::Incoming) {
            tie = tieNotes(chords[0]->notes().front(), chords[1]->notes().front());
        }
        // The tie is forced up, to the same side as the slur.
        if (tie) {
            tie->setSlurDirection(DirectionV::UP);
        }
        // The slur runs from chord 1 to chord 3, forced up.
        Slur* slur = addSlur(score.get(), chords[1], chords[3]);
        slur->setSlurDirection(DirectionV::UP);
        // One full layout places the tie and the slur.
        layoutScore(score.get());
        Placed p;
        // Stem-down precondition for every variant.
        EXPECT_FALSE(static_cast<const ChordRest::LayoutData*>(chords[1]->ldata())->up);
        const SlurSegment* seg = static_cast<const SlurSegment*>(slur->spannerSegments().front());
        // The start grip's position plus its offset.
        const PointF start = seg->ups(SlurTieGrip::START).p + seg->ups(SlurTieGrip::START).off;
        // Subtracting the chord's x in system coordinates makes the start comparable between the
        // three scores.
        p.startX = start.x() - (chords[1]->pos().x() + chords[1]->segment()->pos().x() + m->pos().x());
        p.startY = start.y();
        p.sp = spatiumOf(slur);
        if (tie) {
            EXPECT_TRUE(tie->up());
            const TieSegment* ts = static_cast<const TieSegment*>(tie->spannerSegments().front());
            // For an outgoing tie its start grip lies at chord 1. For an incoming one its end grip
            // lies there.
            p.tieY = tieAt == TieAt::Outgoing ? ts->ups(SlurTieGrip::START).p.y() : ts->ups(SlurTieGrip::END).p.y();
        }
        return p;
    };
    // The untied layout is the baseline for both comparisons.
    const Placed plain = place(TieAt::None);
    const Placed over = place(TieAt::Outgoing);
    const Placed after = place(TieAt::Incoming);
    const double s = plain.sp;
    // Over the start of a tie: at least 0.65 spaces above it, and no higher than that needs.
    EXPECT_LE(over.startY, over.tieY - 0.65 * s + 1e-6);
    EXPECT_LT(over.startY, plain.startY);
    // Beside the end of a tie at its height: 0.35 spaces farther right.
    ASSERT_LT(std::abs(after.tieY - plain.startY), 0.65 * s);
    // Comparing chord-relative x values keeps this independent of where the chord sits in the
    // measure.
    EXPECT_NEAR(after.startX - plain.startX, 0.35 * s, 1e-6);
}

TEST_F(SlurTieLayoutTests, slurs_meeting_at_one_chord_at_the_same_height_are_pulled_apart)
{
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    Measure* m = score->firstMeasure();
    std::vector<Chord*> chords;
    for (int beat = 0; beat < 4; ++beat) {
        chords.push_back(replaceChord(m, Fraction(beat, 4), { 62 }, Fraction(1, 4)));
    }
    // The first slur ends at chord 1 and the second starts there.
    Slur* first = addSlur(score.get(), chords[0], chords[1]);
    // Both slurs keep their automatic direction over the pitch-62 chords.
    Slur* second = addSlur(score.get(), chords[1], chords[3]);
    layoutScore(score.get());
    LayoutContext ctx(score.get());
    // The segments of both slurs on the shared system, taken from direct layoutSystem calls.
    SlurSegment* a = SlurTieLayout::layoutSystem(first, m->system(), ctx);
    SlurSegment* b = SlurTieLayout::layoutSystem(second, m->system(), ctx);
    ASSERT_TRUE(a && b);
    // Put both ends exactly at the same height, as a symmetric layout does.
    b->ups(SlurTieGrip::START).p.setY(a->ups(SlurTieGrip::END).p.y());
    // The x positions before the adjustment, to measure each end's move.
    const double aEnd = a->ups(SlurTieGrip::END).p.x();
    const double bStart = b->ups(SlurTieGrip::START).p.x();
    // Both segments are passed together, so the adjustment sees the touching ends.
    SlurTieLayout::adjustOverlappingSlurs({ a, b });
    const double s = spatiumOf(a);
    // The first slur's end is expected near 0.2 space left, within a 0.2-space tolerance, and
    // strictly left of where it was.
    EXPECT_NEAR(a->ups(SlurTieGrip::END).p.x(), aEnd - 0.2 * s, 0.2 * s);
    EXPECT_LT(a->ups(SlurTieGrip::END).p.x(), aEnd);
    EXPECT_GT(b->ups(SlurTieGrip::START).p.x(), bStart);
}

TEST_F(SlurTieLayoutTests, nested_slurs_sharing_an_end_chord_lift_the_outer_one_there)
{
    struct Case {
        const char* name;
        // Chord indices of the two slurs. The outer slur spans all four chords in both cases.
        int outerFrom, outerTo, innerFrom, innerTo;
        bool atStart; // the shared chord is where both start (else where both end)
    };
    // One case shares chord 0, where both start. The other shares chord 3, where both end.
    const Case cases[] = {
        { "one start", 0, 3, 0, 2, true },
        { "one end", 0, 3, 1, 3, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        Measure* m = score->firstMeasure();
        std::vector<Chord*> chords;
        for (int beat = 0; beat < 4; ++beat) {
            chords.push_back(replaceChord(m, Fraction(beat, 4), { 77 }, Fraction(1, 4)));
        }
        // The outer slur is registered first, so its segment comes first in the list passed to the
        // adjustment.
        Slur* outer = addSlur(score.get(), chords[size_t(c.outerFrom)], chords[size_t(c.outerTo)]);
        Slur* inner = addSlur(score.get(), chords[size_t(c.innerFrom)], chords[size_t(c.innerTo)]);
        // Both slurs are forced up, so they lie on the same side over the stem-down chords.
        for (Slur* slur : { outer, inner }) {
            slur->setSlurDirection(DirectionV::UP);
        }
        layoutScore(score.get());
        LayoutContext ctx(score.get());
        // The segments on the measure's system, taken after the full layout.
        SlurSegment* a = SlurTieLayout::layoutSystem(outer, m->system(), ctx);
        SlurSegment* b = SlurTieLayout::layoutSystem(inner, m->system(), ctx);
        ASSERT_TRUE(a && b);
        // The grip at the shared chord: the start for a shared start, otherwise the end.
        const SlurTieGrip grip = c.atStart ? SlurTieGrip::START : SlurTieGrip::END;
        // Both ends at the shared chord start from one point.
        b->ups(grip).p = a->ups(grip).p;
        // The shared height before the adjustment. The inner end must keep it exactly.
        const double before = a->ups(grip).p.y();
        // The outer segment comes first in the list passed to the adjustment.
        SlurTieLayout::adjustOverlappingSlurs({ a, b });
        const double s = spatiumOf(a);
        // The outer slur's end there is lifted by 0.65 spaces (and only further by its own curve
        // fitting, which never lowers an up slur's end); the inner one stays.
        EXPECT_LE(a->ups(grip).p.y(), before - 0.65 * s + 1e-6);
        // Lower bound: the lift stays below 0.65 + 0.5 = 1.15 spaces.
        EXPECT_GT(a->ups(grip).p.y(), before - 0.65 * s - 0.5 * s);
        // The inner slur's end is expected unchanged, to within 1e-9.
        EXPECT_NEAR(b->ups(grip).p.y(), before, 1e-9);
    }
}

// ---------------------------------------------------------------------------------------------
// Ties
// ---------------------------------------------------------------------------------------------

TEST_F(SlurTieLayoutTests, tie_direction_follows_stem_pitch_and_voices)
{
    struct Case {
        const char* name;
        std::vector<int> pitches;
        // Index of the note whose tie is checked. The test asserts only this tie's direction.
        size_t tiedIndex;          // the note whose tie is checked
        std::vector<size_t> tied;  // all tied notes of the chord
        bool expectUp;
    };
    // Single notes follow the stem. In a second both ties are listed and the lower one goes down.
    // In a triad the bottom goes down and the top goes up.
    const Case cases[] = {
        { "single low note, stem up: tie below", { 62 }, 0, { 0 }, false },
        { "single high note, stem down: tie above", { 79 }, 0, { 0 }, true },
        { "tied second: the lower goes down", { 64, 65 }, 0, { 0, 1 }, false },
        { "tied second: the upper goes up", { 64, 65 }, 1, { 0, 1 }, true },
        { "outer note of a triad goes down", { 60, 64, 67 }, 0, { 0, 1, 2 }, false },
        { "top note of a triad goes up", { 60, 64, 67 }, 2, { 0, 1, 2 }, true },
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        Measure* m = score->firstMeasure();
        // The same pitches on beats 0 and 1, so each tie joins notes of equal pitch.
        Chord* a = replaceChord(m, Fraction(0, 1), c.pitches, Fraction(1, 4));
        Chord* b = replaceChord(m, Fraction(1, 4), c.pitches, Fraction(1, 4));
        // Every listed note is tied, because the direction of one tie depends on the other tied
        // notes in the chord.
        for (size_t i : c.tied) {
            tieNotes(a->notes()[i], b->notes()[i]);
        }
        layoutScore(score.get());
        // The checked tie is reached through the start note's tieFor.
        Tie* tie = a->notes()[c.tiedIndex]->tieFor();
        EXPECT_EQ(tie->up(), c.expectUp) << c.name;
        // Both chords lie in one measure, so exactly one segment is expected, of single type.
        ASSERT_EQ(tie->spannerSegments().size(), 1u) << c.name;
        EXPECT_TRUE(tie->spannerSegments().front()->isSingleType()) << c.name;
    }

    // A single note in a measure with a second voice follows its own stem.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    // A fresh score for the second-voice case.
    Measure* m = score->firstMeasure();
    // Pitch 72 on beats 0 and 1 in the first voice.
    Chord* a = replaceChord(m, Fraction(0, 1), { 72 }, Fraction(1, 4));
    Chord* b = replaceChord(m, Fraction(1, 4), { 72 }, Fraction(1, 4));
    // A second-voice chord (track 1) on every beat. Its presence is what decides the first voice's
    // tie direction.
    for (int beat = 0; beat < 4; ++beat) {
        PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 1, { 60 }, Fraction(1, 4));
    }
    // Stems are forced up on the tied chords. The tie is expected to follow its own stem upward.
    a->setStemDirection(DirectionV::UP);
    b->setStemDirection(DirectionV::UP);
    Tie* tie = tieNotes(a->notes().front(), b->notes().front());
    layoutScore(score.get());
    // Up although a single note's tie normally lies opposite its stem: the second voice overrides
    // that.
    EXPECT_TRUE(tie->up());
}

TEST_F(SlurTieLayoutTests, tie_ends_sit_beside_the_heads_and_avoid_staff_lines)
{
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    Measure* m = score->firstMeasure();
    // Beats 0 and 2 with a quarter rest's distance between them, pitch 62 (stem up, so the tie
    // goes down).
    Chord* a = replaceChord(m, Fraction(0, 1), { 62 }, Fraction(1, 4));
    // The second note is two beats on, so there is room between the heads for the tie.
    Chord* b = replaceChord(m, Fraction(2, 4), { 62 }, Fraction(1, 4));
    Tie* tie = tieNotes(a->notes().front(), b->notes().front());
    layoutScore(score.get());
    ASSERT_EQ(tie->spannerSegments().size(), 1u);
    const TieSegment* seg = static_cast<const TieSegment*>(tie->spannerSegments().front());
    const double s = spatiumOf(seg);
    const PointF start = seg->ups(SlurTieGrip::START).p;
    const PointF end = seg->ups(SlurTieGrip::END).p;
    const Note* n1 = a->notes().front();
    const Note* n2 = b->notes().front();
    // The head's left x in system coordinates, the same frame as the tie's grips.
    const double x1 = a->segment()->pos().x() + m->pos().x() + a->pos().x() + n1->pos().x();
    const double x2 = b->segment()->pos().x() + m->pos().x() + b->pos().x() + n2->pos().x();
    // Outside ties start and end over the heads, between them.
    EXPECT_GT(start.x(), x1);
    // The start lies past the first head's left edge and before its right edge plus 0.2 space.
    EXPECT_LT(start.x(), x1 + n1->ldata()->bbox().width() + 0.2 * s);
    EXPECT_GT(end.x(), x2 - 0.2 * s);
    EXPECT_LT(end.x(), x2 + n2->ldata()->bbox().width());
    // Tie direction for a single stem-up note is below the heads.
    EXPECT_FALSE(tie->up());
    // Below the head means a greater y than the note's position.
    EXPECT_GT(start.y(), n1->pos().y());
    // No end within 0.15 spaces of a staff line.
    const double line = std::round(start.y() / s) * s;
    // The distance to the nearest whole-space y stands for the distance to the nearest staff line.
    // The end must keep at least 0.15 space from it.
    EXPECT_GE(std::abs(start.y() - line), 0.15 * s - 1e-6);
    // The ends of a tie between equal pitches lie at one height.
    EXPECT_DOUBLE_EQ(start.y(), end.y());
}

TEST_F(SlurTieLayoutTests, a_tie_on_the_stem_side_of_a_flagged_note_keeps_clear_of_its_flag)
{
    // Two voices: each tie goes to its stem side, where the flag of an unbeamed eighth hangs
    // beside the head.
    struct Case {
        // Track 0 is the upper voice and track 1 the lower. up is the expected stem and tie
        // direction.
        const char* name;
        track_idx_t track;
        int pitch;
        bool up;
    };
    // Pitch 72 up with stem up, pitch 60 down with stem down: each tie is on the stem side, where
    // the flag hangs.
    const Case cases[] = {
        { "upper voice, stem and tie up", 0, 72, true },
        { "lower voice, stem and tie down", 1, 60, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        Measure* m = score->firstMeasure();
        // Replaces beat 0's upper chord with pitch 76. For the track-0 case it is removed again
        // below.
        replaceChord(m, Fraction(0, 1), { 76 }, Fraction(1, 4));
        for (int beat = 0; beat < 4; ++beat) {
            // Second-voice quarters (pitch 57) on every beat, so the measure holds two voices.
            PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 1, { 57 }, Fraction(1, 4));
        }
        // Beat 0 and the eighth after it, where the two tied eighths go.
        Segment* s0 = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        Segment* s1 = m->getSegmentR(SegmentType::ChordRest, Fraction(1, 8));
        // Clears the case's track at both ticks. A track already empty there is skipped.
        for (Segment* s : { s0, s1 }) {
            if (EngravingItem* old = s->element(c.track)) {
                s->remove(old);
                delete old;
            }
        }
        // Two eighths of the case's pitch on the case's track, tied below.
        Chord* a = PianoScoreBuilder::addChord(s0, c.track, { c.pitch }, Fraction(1, 8));
        Chord* b = PianoScoreBuilder::addChord(s1, c.track, { c.pitch }, Fraction(1, 8));
        // No beam, so each eighth keeps a flag (hook), which the tie must avoid.
        a->setBeamMode(BeamMode::NONE);
        b->setBeamMode(BeamMode::NONE);
        Tie* tie = tieNotes(a->notes().front(), b->notes().front());
        layoutScore(score.get());
        // Preconditions: stem and tie on the expected side, and a flag present.
        ASSERT_EQ(a->ldata()->up, c.up);
        ASSERT_EQ(tie->up(), c.up);
        ASSERT_TRUE(a->hook());
        ASSERT_EQ(tie->spannerSegments().size(), 1u);
        const TieSegment* seg = static_cast<const TieSegment*>(tie->spannerSegments().front());
        // The chord's position in system coordinates, the frame of the segment's position.
        const PointF chordPos = a->pos() + a->segment()->pos() + m->pos();
        // The flag's box in system coordinates: its bounding box shifted by its own and the
        // chord's position.
        const RectF hook = a->hook()->ldata()->bbox().translated(a->hook()->pos() + chordPos);
        // The tie's outline moved to system coordinates by the segment's position.
        const Shape outline = seg->ldata()->shape().translated(seg->pos());
        // No outline rectangle may touch the flag's box.
        for (const ShapeElement& e : outline.elements()) {
            EXPECT_FALSE(e.intersects(hook)) << "tie outline " << e.x() << "," << e.y() << " meets the flag";
        }
        // The tie starts right of the flag.
        EXPECT_GT(seg->ups(SlurTieGrip::START).p.x(), hook.right());
    }
}

TEST_F(SlurTieLayoutTests, a_tie_keeps_its_ink_clear_of_the_dots_of_its_chord)
{
    // A dot that a tie's tip touches reads as the tie's end. A flag pushes a stem-side tie over
    // the dot of a flagged note on a line; an inside tie of a second starts where the lower
    // note's dot stands; a tie over a note in a space passes above its dot and stays put.
    struct Case {
        // len is the first chord's length. inside selects the chord tie placement style.
        // startsAfterDots says whether the tie must begin right of all dots or left of the first
        // one.
        const char* name;
        std::vector<int> pitches;
        Fraction len;
        bool twoVoices;
        bool inside;
        bool startsAfterDots;
    };
    // The first case uses a second voice so the upper stem stays up with its flag.
    const Case cases[] = {
        { "dotted eighth on a line, stem and tie up past the flag", { 74 }, Fraction(3, 16), true, false, true },
        { "dotted second, inside ties", { 64, 65 }, Fraction(3, 4), false, true, true },
        { "dotted quarter in a space, tie over the head", { 72 }, Fraction(3, 8), false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        // The placement style is set before any chords are built.
        score->style().set(Sid::tiePlacementChord, c.inside ? TiePlacement::INSIDE : TiePlacement::OUTSIDE);
        Measure* m = score->firstMeasure();
        // Empties every first-voice chord-rest of the measure, so the two chords below fill it
        // alone.
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (EngravingItem* old = s->element(0)) {
                s->remove(old);
                delete old;
            }
        }
        // A lower voice on every beat keeps the upper stem up.
        if (c.twoVoices) {
            for (int beat = 0; beat < 4; ++beat) {
                PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 1, { 57 }, Fraction(1, 4));
            }
        }
        // The first chord lasts len and carries the dots, as its name and the assertion below
        // require.
        Chord* a = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, c.pitches, c.len);
        // The second chord starts at len and fills the rest of the 4/4 measure: for 3/8, a length
        // of 1 − 3/8 = 5/8.
        Chord* b = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, c.len), 0, c.pitches, Fraction(1, 1) - c.len);
        // No beam on the first chord, so a flagged value keeps its flag.
        a->setBeamMode(BeamMode::NONE);
        std::vector<Tie*> ties;
        for (size_t i = 0; i < c.pitches.size(); ++i) {
            ties.push_back(tieNotes(a->notes()[i], b->notes()[i]));
        }
        layoutScore(score.get());
        const double sp = spatiumOf(a);
        // The chord's position in system coordinates, used to place the dots in the tie's frame.
        const PointF chordPos = a->pos() + a->segment()->pos() + m->pos();
        // Starts far left so the first dot's right edge replaces it.
        double dotsRight = -1e9;
        std::vector<RectF> dots;
        for (const Note* n : a->notes()) {
            ASSERT_FALSE(n->dots().empty());
            // The first dot of each note, placed in system coordinates.
            const RectF d = n->dots().front()->ldata()->bbox().translated(n->dots().front()->pos() + n->pos() + chordPos);
            dots.push_back(d);
            dotsRight = std::max(dotsRight, d.right());
        }
        // Every tie of the chord is checked against every dot, not only the dot of its own note.
        for (const Tie* tie : ties) {
            ASSERT_EQ(tie->spannerSegments().size(), 1u);
            const TieSegment* seg = static_cast<const TieSegment*>(tie->spannerSegments().front());
            const Shape outline = seg->ldata()->shape().translated(seg->pos());
            for (const ShapeElement& e : outline.elements()) {
                for (const RectF& d : dots) {
                    // Distance between two boxes: dx and dy are the gaps on each axis, zero where
                    // the boxes overlap on it. Their hypot is the corner-to-corner distance.
                    const double dx = std::max({ 0.0, e.left() - d.right(), d.left() - e.right() });
                    const double dy = std::max({ 0.0, e.top() - d.bottom(), d.top() - e.bottom() });
                    // At least 0.15 space between the tie's ink and any dot.
                    EXPECT_GE(std::hypot(dx, dy), 0.15 * sp) << "tie outline " << e.x() << "," << e.y() << " near a dot";
                }
            }
            // The start grip's x, compared with the dots.
            const double startX = seg->ups(SlurTieGrip::START).p.x();
            // Inside ties and the flagged-note tie begin right of all dots. The tie over the head
            // in a space begins left of the first dot.
            if (c.startsAfterDots) {
                EXPECT_GT(startX, dotsRight);
            } else {
                EXPECT_LT(startX, dots.front().left());
            }
        }
    }
}

TEST_F(SlurTieLayoutTests, tie_across_a_system_break_gives_two_segments)
{
    // Thirty measures to get at least two systems.
    std::unique_ptr<MasterScore> score = makeQuarterScore(30);
    layoutScore(score.get());
    std::vector<System*> systems = musicSystems(score.get());
    ASSERT_GE(systems.size(), 2u);
    Measure* last = systems[0]->lastMeasure();
    Measure* next = systems[1]->firstMeasure();
    // The last beat of the first system's last measure, tied to the first beat of the next system.
    // Both are pitch 67.
    Chord* a = replaceChord(last, Fraction(3, 4), { 67 }, Fraction(1, 4));
    Chord* b = replaceChord(next, Fraction(0, 1), { 67 }, Fraction(1, 4));
    Tie* tie = tieNotes(a->notes().front(), b->notes().front());
    // Relayout after the change. The tied chords are asserted to stay on different systems.
    layoutScore(score.get());
    systems = musicSystems(score.get());
    // Preconditions: the tie still crosses a system break after relayout.
    ASSERT_EQ(a->measure()->system(), systems[0]);
    ASSERT_EQ(b->measure()->system(), systems[1]);

    // One segment per system: begin then end.
    ASSERT_EQ(tie->spannerSegments().size(), 2u);
    const SpannerSegment* first = tie->spannerSegments()[0];
    const SpannerSegment* second = tie->spannerSegments()[1];
    EXPECT_TRUE(first->isBeginType());
    EXPECT_TRUE(second->isEndType());
    EXPECT_EQ(first->system(), systems[0]);
    EXPECT_EQ(second->system(), systems[1]);
    const auto* s1 = static_cast<const TieSegment*>(first);
    const auto* s2 = static_cast<const TieSegment*>(second);
    // The begin segment's open end reaches the system's ending x for open lines.
    EXPECT_NEAR(s1->ups(SlurTieGrip::END).p.x(), systems[0]->endingXForOpenEndedLines(), 1e-6);
    // The end segment starts where the second system's first note or rest segment begins.
    EXPECT_NEAR(s2->ups(SlurTieGrip::START).p.x(), systems[1]->firstNoteRestSegmentX(true), 1e-6);
    EXPECT_LT(s2->ups(SlurTieGrip::START).p.x(), s2->ups(SlurTieGrip::END).p.x());
    // Both segments got a valid bounding box from layout.
    for (const SpannerSegment* s : { first, second }) {
        EXPECT_TRUE(s->ldata()->bbox().isValid());
    }

    // A second layout reuses the two segments.
    layoutScore(score.get());
    // Another layout keeps the count at two and the same first segment object.
    EXPECT_EQ(tie->spannerSegments().size(), 2u);
    // Pointer equality: the begin segment is reused, not rebuilt.
    EXPECT_EQ(tie->spannerSegments()[0], first);
}

TEST_F(SlurTieLayoutTests, tied_notes_register_their_ends_and_are_spaced_for_the_minimum_tie_length)
{
    // A quarter score with pitch-62 notes on beats 0 and 1, tied.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    Measure* m = score->firstMeasure();
    Chord* a = replaceChord(m, Fraction(0, 1), { 62 }, Fraction(1, 4));
    Chord* b = replaceChord(m, Fraction(1, 4), { 62 }, Fraction(1, 4));
    Note* n1 = a->notes().front();
    Note* n2 = b->notes().front();
    Tie* tie = tieNotes(n1, n2);

    // The tie's length between its two ends on the page, from the notes' attach points.
    auto tieLength = [&]() {
        // Finds the tie's start point on the first note and its end point on the second. If a note
        // holds more than one, the last match wins.
        const Note::LineAttachPoint* start = nullptr;
        const Note::LineAttachPoint* end = nullptr;
        // Only points that belong to this tie count. start marks the start side.
        for (const Note::LineAttachPoint& p : n1->lineAttachPoints()) {
            if (p.line == tie && p.start) {
                start = &p;
            }
        }
        for (const Note::LineAttachPoint& p : n2->lineAttachPoints()) {
            if (p.line == tie && !p.start) {
                end = &p;
            }
        }
        // A missing point fails the test here, and the lambda returns 0 instead of dereferencing
        // null.
        EXPECT_TRUE(start && end);
        if (!start || !end) {
            return 0.0;
        }
        // The tie's length on the page: the end's page x minus the start's page x, each the note's
        // page x plus the attach point's offset.
        return (n2->pagePos().x() + end->pos.x()) - (n1->pagePos().x() + start->pos.x());
    };

    // First layout. The attach points are checked after it and after two more.
    layoutScore(score.get());
    ASSERT_EQ(tie->spannerSegments().size(), 1u);
    // Each note holds its own end of the tie, once, after every layout.
    for (int pass = 0; pass < 2; ++pass) {
        // Counts of this tie's attach points on each note, start side and end side.
        size_t starts = 0;
        size_t ends = 0;
        for (const Note::LineAttachPoint& p : n1->lineAttachPoints()) {
            starts += (p.line == tie && p.start) ? 1 : 0;
        }
        for (const Note::LineAttachPoint& p : n2->lineAttachPoints()) {
            ends += (p.line == tie && !p.start) ? 1 : 0;
        }
        // Each note still holds at least one point for the tie after every layout.
        EXPECT_GE(starts, 1u) << pass;
        EXPECT_GE(ends, 1u) << pass;
        // Lays out again before the next pass, so the second pass checks the points after a
        // relayout.
        layoutScore(score.get());
    }
    // The spatium, used to convert the tie's length into spaces for the style value.
    const double sp = spatiumOf(n1);
    const double natural = tieLength();
    EXPECT_GT(natural, 0.0);

    // A minimum longer than the natural tie pushes the second note away until the tie has it.
    const double wanted = natural + 4.0 * sp;
    // The minimum tie length goes 4 spaces past the natural length. The style stores it in spaces,
    // so it is divided by sp.
    score->style().set(Sid::minTieLength, Spatium(wanted / sp));
    layoutScore(score.get());
    // The tie now reaches the minimum, within 1e-3.
    EXPECT_GE(tieLength(), wanted - 1e-3);

    // An invisible tie does not hold the notes apart.
    tie->setVisible(false);
    // The tie is hidden and the score laid out again.
    layoutScore(score.get());
    // The chords move back closer than the minimum: only a visible tie spaces its notes.
    EXPECT_LT(b->pagePos().x() - a->pagePos().x(), wanted);
}

TEST_F(SlurTieLayoutTests, a_tie_hanging_over_a_system_break_gets_the_hanging_tie_length)
{
    // Thirty measures so the tie can cross a system break.
    std::unique_ptr<MasterScore> score = makeQuarterScore(30);
    layoutScore(score.get());
    std::vector<System*> systems = musicSystems(score.get());
    ASSERT_GE(systems.size(), 2u);
    Measure* last = systems[0]->lastMeasure();
    Measure* next = systems[1]->firstMeasure();
    // The tie joins the last beat of the first system to the first beat of the next.
    Chord* a = replaceChord(last, Fraction(3, 4), { 67 }, Fraction(1, 4));
    Chord* b = replaceChord(next, Fraction(0, 1), { 67 }, Fraction(1, 4));
    Tie* tie = tieNotes(a->notes().front(), b->notes().front());
    const double sp = spatiumOf(a);
    // Checks that the tie still crosses the break and has two segments, then returns the length of
    // the first segment, the one hanging at the system's end.
    auto hangingLength = [&]() {
        EXPECT_NE(a->measure()->system(), b->measure()->system());
        EXPECT_EQ(tie->spannerSegments().size(), 2u);
        const auto* first = static_cast<const TieSegment*>(tie->spannerSegments().front());
        // The length from start grip to end grip.
        return first->ups(SlurTieGrip::END).p.x() - first->ups(SlurTieGrip::START).p.x();
    };
    layoutScore(score.get());
    // With the default style the hanging part is under 5 spaces.
    EXPECT_LT(hangingLength(), 5.0 * sp);
    // The minimum hanging tie length is set to 6 spaces and the score laid out again.
    score->style().set(Sid::minHangingTieLength, Spatium(6.0));
    layoutScore(score.get());
    // At least 6 spaces, with half a space of tolerance.
    EXPECT_GE(hangingLength(), 6.0 * sp - 0.5 * sp);
}

TEST_F(SlurTieLayoutTests, stacked_ties_of_a_chord_are_kept_apart)
{
    // A three-note chord tied note for note to a copy on the next beat.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    Measure* m = score->firstMeasure();
    // Pitches 60, 62 and 64, tied pairwise.
    Chord* a = replaceChord(m, Fraction(0, 1), { 60, 62, 64 }, Fraction(1, 4));
    Chord* b = replaceChord(m, Fraction(1, 4), { 60, 62, 64 }, Fraction(1, 4));
    for (size_t i = 0; i < 3; ++i) {
        tieNotes(a->notes()[i], b->notes()[i]);
    }
    layoutScore(score.get());
    // Collects the down ties in the order of a's notes.
    std::vector<const TieSegment*> down;
    for (const Note* n : a->notes()) {
        ASSERT_EQ(n->tieFor()->spannerSegments().size(), 1u);
        // Each note's tie has one segment. Up ties are skipped.
        if (!n->tieFor()->up()) {
            down.push_back(static_cast<const TieSegment*>(n->tieFor()->spannerSegments().front()));
        }
    }
    // Two of the three ties are expected to go down.
    ASSERT_EQ(down.size(), 2u);
    // The upper down tie's arc stays above the inner edge of the lower one.
    const TieSegment* lower = down[0];
    // down[0] is taken as the lower tie and down[1] as the upper, following the order of the
    // chord's notes.
    const TieSegment* upper = down[1];
    // The lower tie's inner edge: its bottom raised by twice its mid thickness.
    const double lowerInner = lower->ldata()->bbox().bottom()
                              - 2 * static_cast<const SlurTieSegment::LayoutData*>(lower->ldata())->midThickness;
    // The upper down tie's lowest point stays at or above that edge.
    EXPECT_LE(upper->ldata()->bbox().bottom(), lowerInner + 1e-6);
}

TEST_F(SlurTieLayoutTests, laissez_vibrer_of_a_chord_end_at_one_x)
{
    // Runs once with the curve drawing and once with the symbol.
    for (const bool useSymbol : { false, true }) {
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        // Chooses between the symbol and the curve for laissez vibrer.
        score->style().set(Sid::laissezVibUseSmuflSym, useSymbol);
        Measure* m = score->firstMeasure();
        Chord* a = replaceChord(m, Fraction(0, 1), { 60, 64, 69 }, Fraction(1, 4));
        std::vector<LaissezVib*> lvs;
        for (Note* n : a->notes()) {
            // One laissez vibrer per note, tied from its note and parented to it.
            LaissezVib* lv = Factory::createLaissezVib(n);
            lv->setTrack(n->track());
            lv->setStartNote(n);
            // Stored as the note's tieFor, like an ordinary tie without an end note.
            n->setTieFor(lv);
            lvs.push_back(lv);
        }
        layoutScore(score.get());
        // The right end of each mark, compared across the chord's notes.
        std::vector<double> ends;
        for (LaissezVib* lv : lvs) {
            ASSERT_EQ(lv->spannerSegments().size(), 1u) << useSymbol;
            const auto* seg = static_cast<const LaissezVibSegment*>(lv->spannerSegments().front());
            const auto* ld = static_cast<const LaissezVibSegment::LayoutData*>(seg->ldata());
            // With the symbol the layout data must name one. Its right end is its position plus
            // its width.
            if (useSymbol) {
                EXPECT_NE(ld->symbol, SymId::noSym);
                // Symbols of both directions differ in their side bearings: aligned by width.
                ends.push_back(ld->pos().x() + ld->bbox().width());
            } else {
                // Without the symbol the curve's end grip marks the right end.
                ends.push_back(seg->ups(SlurTieGrip::END).p.x());
                // Without the symbol the curve is the minimum length.
                const double len = seg->ups(SlurTieGrip::END).p.x() - seg->ups(SlurTieGrip::START).p.x();
                // The curve spans at least its minimum length, converted from spaces.
                EXPECT_GE(len, lv->absoluteFromSpatium(lv->minLength()) - 1e-6);
            }
        }
        // All marks end at the first one's x.
        for (double e : ends) {
            EXPECT_NEAR(e, ends.front(), 1e-6) << useSymbol;
        }
        // Each note's outline takes in its laissez vibrer, out to the mark's right end; a
        // hidden one adds nothing.
        for (LaissezVib* lv : lvs) {
            // The mark's start note and its only segment.
            const Note* n = lv->startNote();
            const SpannerSegment* seg = lv->spannerSegments().front();
            // The right edge of the note's full shape.
            const double right = n->ldata()->shape().bbox().right();
            // The shape must reach past the head's box by more than half the mark's width, so the
            // mark is part of the note's outline.
            EXPECT_GT(right, n->ldata()->bbox().right() + seg->ldata()->shape().bbox().width() * 0.5) << useSymbol;
        }
        // Hides the first mark's segment and rebuilds its note's shape directly.
        Note* n = lvs.front()->startNote();
        // Hiding happens on the segment, not on the laissez vibrer itself.
        lvs.front()->frontSegment()->setVisible(false);
        // Refills the note's shape with the mark hidden.
        TLayout::fillNoteShape(n, n->mutldata());
        EXPECT_NEAR(n->ldata()->shape().bbox().right(), n->ldata()->bbox().right(), 1e-6) << useSymbol;
    }
}

TEST_F(SlurTieLayoutTests, partial_ties_end_before_the_bar_line_and_start_at_the_system_start)
{
    // Two measures, so there is a bar line between the partial ties.
    std::unique_ptr<MasterScore> score = makeQuarterScore(2);
    Measure* m1 = score->firstMeasure();
    Measure* m2 = m1->nextMeasure();
    // The last beat of m1 (pitch 67) and the first beat of m2 (pitch 72).
    Chord* last = replaceChord(m1, Fraction(3, 4), { 67 }, Fraction(1, 4));
    Chord* first = replaceChord(m2, Fraction(0, 1), { 72 }, Fraction(1, 4));
    // Outgoing partial tie: a start note only, set as that note's tieFor.
    PartialTie* out = Factory::createPartialTie(last->notes().front());
    out->setTrack(0);
    out->setStartNote(last->notes().front());
    last->notes().front()->setTieFor(out);
    // Incoming partial tie: an end note only, set as that note's tieBack.
    PartialTie* in = Factory::createPartialTie(first->notes().front());
    in->setTrack(0);
    in->setEndNote(first->notes().front());
    first->notes().front()->setTieBack(in);
    layoutScore(score.get());

    ASSERT_EQ(out->spannerSegments().size(), 1u);
    ASSERT_EQ(in->spannerSegments().size(), 1u);
    const auto* outSeg = static_cast<const TieSegment*>(out->spannerSegments().front());
    const auto* inSeg = static_cast<const TieSegment*>(in->spannerSegments().front());
    // Outgoing: it ends the line-end distance before the bar line's left edge.
    Segment* bar = m1->findSegmentR(SegmentType::EndBarLine, Fraction(1, 1));
    // The bar line must exist, since its edges define the expected ends.
    ASSERT_TRUE(bar && bar->element(0));
    const EngravingItem* bl = bar->element(0);
    // The bar line's left edge in system coordinates: segment x, bar line position and its shape's
    // left side.
    const double barLeft = bar->xPosInSystemCoords() + bl->pos().x() + bl->ldata()->shape().bbox().left();
    // The outgoing tie ends the line-end-to-bar-line distance before that edge. styleP gives the
    // distance in absolute units.
    EXPECT_NEAR(outSeg->ups(SlurTieGrip::END).p.x(), barLeft - out->styleP(Sid::lineEndToBarlineDistance), 1e-6);
    EXPECT_LT(outSeg->ups(SlurTieGrip::START).p.x(), outSeg->ups(SlurTieGrip::END).p.x());
    // Incoming after a plain bar line: it starts the line-start distance after it.
    const double barRight = barLeft + bl->ldata()->shape().bbox().width();
    // The incoming start is checked only when m2 shares m1's system. After a break there would be
    // no bar line before it on that system.
    if (m2->system() == m1->system()) {
        EXPECT_NEAR(inSeg->ups(SlurTieGrip::START).p.x(), barRight + in->styleP(Sid::barlineToLineStartDistance), 1e-6);
    }
    // Both ties keep a positive span.
    EXPECT_LT(inSeg->ups(SlurTieGrip::START).p.x(), inSeg->ups(SlurTieGrip::END).p.x());
}

TEST_F(SlurTieLayoutTests, slur_over_a_beam_ends_beyond_the_stem_tip_by_the_clearance_and_half_the_beam)
{
    // Eighths on, so beamedEighths gets a beam.
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    Measure* m = score->firstMeasure();
    // The four eighths on beats 3 and 4, beamed by layout.
    std::vector<Chord*> eighths = beamedEighths(m);
    Slur* slur = addSlur(score.get(), eighths.front(), eighths.back());
    slur->setSlurDirection(DirectionV::UP);
    layoutScore(score.get());
    // The end chord is the last eighth: inside the beam, not its first chord, with a stem up.
    Chord* end = eighths.back();
    ASSERT_TRUE(end->beam());
    // The end chord is not the beam's first element.
    ASSERT_NE(end->beam()->elements().front(), end);
    ASSERT_TRUE(end->stem());
    ASSERT_TRUE(static_cast<const ChordRest::LayoutData*>(end->ldata())->up);

    // A fresh context for computeUp and slurPos.
    LayoutContext ctx(score.get());
    SlurTiePos pos;
    // The direction is settled first, then slurPos fills the end positions.
    SlurTieLayout::computeUp(slur, ctx);
    SlurTieLayout::slurPos(slur, &pos, ctx);
    const double s = spatiumOf(slur);
    // Clearance past the beam: 0.35 space times the chord's size factor, at least 0.2 space.
    // Example: at factor 1 it is 0.35 space, at 0.5 it is the floor 0.2 (0.175 is less).
    const double clear = s * std::max(0.35 * end->intrinsicMag(), 0.2);
    // Half the beam's thickness, converted from spaces with the beam's own spatium and size
    // factor.
    const double halfBeam = score->style().value(Sid::beamWidth).value<Spatium>().val() / 2 * end->beam()->spatium()
                            * end->beam()->mag();
    const Stem* stem = end->stem();
    // The stem's length: base plus user length, in spaces, times the stem's spatium.
    const double stemLen = (stem->baseLength().val() + stem->userLength().val()) * stem->spatium();
    // The chord's y in system coordinates.
    const double chordY = end->pos().y() + end->segment()->pos().y() + m->pos().y();
    // The stem's root relative to the chord's page position.
    const double stemY = StemLayout::stemPos(end).y() - end->pagePos().y();
    // The slur end lies above the stem root by the stem length, half the beam and the clearance.
    EXPECT_NEAR(pos.p2.y(), chordY + stemY - (stemLen + halfBeam + clear), 1e-6);
    // Horizontally just inside the stem.
    const double chordX = end->pos().x() + end->segment()->pos().x() + m->pos().x() + end->notes().front()->pos().x();
    // Horizontally: the chord's x plus the stem's x, minus half the stem's line width and 0.15
    // space times the size factor.
    EXPECT_NEAR(pos.p2.x(), chordX + StemLayout::stemPosX(end) - stem->lineWidthMag() / 2 - 0.15 * s * end->intrinsicMag(), 1e-6);
}

TEST_F(SlurTieLayoutTests, slur_from_a_stemless_tremolo_chord_starts_over_the_centre_of_its_head)
{
    // A quarter score whose beats 0 and 2 are replaced below.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    Measure* m = score->firstMeasure();
    // Two whole notes alternating over a half-measure each: a tremolo without stems.
    Chord* c1 = replaceChord(m, Fraction(0, 1), { 62 }, Fraction(1, 2));
    // The two chords of the tremolo: beats 0 and 1/2, a half each.
    Chord* c2 = replaceChord(m, Fraction(1, 2), { 65 }, Fraction(1, 2));
    // The quarters left at 1/4 and 3/4 are removed, so the two halves fill the measure.
    for (int q = 1; q < 4; q += 2) {
        if (Segment* s = m->findSegmentR(SegmentType::ChordRest, Fraction(q, 4)); s && s->element(0)) {
            EngravingItem* old = s->element(0);
            s->remove(old);
            delete old;
        }
    }
    // A two-chord tremolo of type C8, parented to the first chord, linking both chords.
    TremoloTwoChord* trem = Factory::createTremoloTwoChord(c1);
    trem->setParent(c1);
    trem->setTremoloType(TremoloType::C8);
    trem->setChord1(c1);
    trem->setChord2(c2);
    // Both chords point back to the tremolo.
    c1->setTremoloTwoChord(trem);
    c2->setTremoloTwoChord(trem);
    // The slur runs between the two tremolo chords.
    Slur* slur = addSlur(score.get(), c1, c2);
    layoutScore(score.get());
    // Preconditions: no stem on the first chord, and a whole-note duration type.
    ASSERT_FALSE(c1->stem());
    ASSERT_EQ(c1->durationType().type(), DurationType::V_WHOLE);
    LayoutContext ctx(score.get());
    SlurTieLayout::computeUp(slur, ctx);
    // After computeUp the slur's direction is overwritten with the chord's up flag, so the
    // expected side follows the chord.
    slur->setUp(static_cast<const ChordRest::LayoutData*>(c1->ldata())->up);
    SlurTiePos pos;
    SlurTieLayout::slurPos(slur, &pos, ctx);
    // The head the slur starts from: the top note for an up slur, the bottom note otherwise.
    const Note* n = slur->up() ? c1->upNote() : c1->downNote();
    // The chord's x in system coordinates. The note's own x is skipped when its head is mirrored.
    const double chordX = c1->pos().x() + c1->segment()->pos().x() + m->pos().x() + (n->ldata()->mirror ? 0.0 : n->pos().x());
    // The start lies over the head's centre.
    EXPECT_NEAR(pos.p1.x(), chordX + n->noteheadCenterX(), 1e-9);
    // Past the end of the stem the chord would have, lengthened for the tremolo's strokes.
    const double len = SlurTieLayout::defaultStemLengthStart(trem);
    // A positive length for the stem the tremolo chord would have.
    EXPECT_GT(len, 0.0);
    const double s = spatiumOf(slur);
    // The reach is that stem length plus the usual clearance: 0.35 space times the size factor, at
    // least 0.2 space.
    const double reach = len + s * std::max(0.35 * c1->intrinsicMag(), 0.2);
    const double stemY = StemLayout::stemPos(c1).y() - c1->pagePos().y();
    const double chordY = c1->pos().y() + c1->segment()->pos().y() + m->pos().y();
    // The start lies from the stem root by the reach, upward for an up slur and downward
    // otherwise.
    EXPECT_NEAR(pos.p1.y(), chordY + stemY + (slur->up() ? -reach : reach), 1e-9);
}

TEST_F(SlurTieLayoutTests, articulation_check_without_a_chord_rest_answers_no_and_names_it_in_the_log)
{
    // Layout before the loose segment, which is built on the first music system.
    std::unique_ptr<MasterScore> score = makeQuarterScore(1);
    layoutScore(score.get());
    // The loose segment belongs to no chord-rest, and the call below passes null.
    LooseSlurSegment loose(score.get());
    std::unique_ptr<SlurSegment>& seg = loose.seg;
    {
        // The sandbox collects the log lines written within this block.
        ivra::logger::testing::LoggerSandbox log;
        // With a null chord-rest the answer is false.
        EXPECT_FALSE(SlurTieLayout::hasArticulationAbove(seg.get(), nullptr));
        // Exactly one log line, containing the failed-assert text for chordRest.
        ASSERT_EQ(log.recorder.lines.size(), 1u);
        EXPECT_NE(log.recorder.lines.front().find("ASSERT FAILED:    chordRest    "), std::string::npos)
            << log.recorder.lines.front();
    }
}

TEST_F(SlurTieLayoutTests, slur_direction_follows_the_user_then_voices_then_mixed_stems)
{
    // user is the requested direction. secondVoice adds a lower voice. middlePitch sets the chord
    // between the ends. expectUp is the chosen direction.
    struct Case {
        const char* name;
        DirectionV user;
        bool secondVoice;
        int middlePitch;     // the chord between the slur's ends
        bool expectUp;
    };
    // A user direction wins over the stems. A second voice sends the first voice's slur up. Mixed
    // stems under the slur send it up, and all stems up send it below.
    const Case cases[] = {
        { "user up over stems-down notes", DirectionV::UP, false, 79, true },
        { "user down over stems-up notes", DirectionV::DOWN, false, 62, false },
        { "first voice with a second voice goes up", DirectionV::AUTO, true, 79, true },
        { "stems changing direction under the slur: up", DirectionV::AUTO, false, 79, true },
        { "all stems up: below", DirectionV::AUTO, false, 62, false },
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeQuarterScore(1);
        Measure* m = score->firstMeasure();
        // Both ends are pitch 62, so their stems point up. Only the middle chord changes.
        Chord* a = replaceChord(m, Fraction(0, 1), { 62 }, Fraction(1, 4));
        // Pitch 79 points the middle stem down, mixing the directions; 62 keeps all stems up.
        replaceChord(m, Fraction(1, 4), { c.middlePitch }, Fraction(1, 4));
        Chord* b = replaceChord(m, Fraction(2, 4), { 62 }, Fraction(1, 4));
        // A lower voice on every beat (pitch 55) on track 1.
        if (c.secondVoice) {
            for (int beat = 0; beat < 4; ++beat) {
                PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4)), 1, { 55 }, Fraction(1, 4));
            }
        }
        // The slur goes from the first to the third beat, over the middle chord.
        Slur* slur = addSlur(score.get(), a, b);
        slur->setSlurDirection(c.user);
        layoutScore(score.get());
        LayoutContext ctx(score.get());
        // computeUp runs on a fresh context after layout, and the slur's up flag is read after it.
        SlurTieLayout::computeUp(slur, ctx);
        EXPECT_EQ(slur->up(), c.expectUp) << c.name;
    }
}

// Gonville's flags are drawn wider than their stems need: a slur starting on the stem side of a
// hooked chord under that font (picked by its registered name, not its family "Gootville") counts
// only two thirds of the hook's width. The same font file under another name counts all of it.
TEST_F(SlurTieLayoutTests, a_slur_from_a_hooked_chord_counts_two_thirds_of_a_gonville_hook)
{
    // Unknown names fall back to another font: register each once per fonts context.
    for (const char* name : { "Gonville", "Gootville Under Another Name" }) {
        // Registers each name only when the lookup answers with a font of another name, so a
        // second run in the same fonts context adds nothing.
        if (s_fonts->provider->fontByName(name)->name() != name) {
            // Both names point at the same font file, so their hooks are identical.
            s_fonts->addBuiltIn(name, "Gootville", "gootville/Gootville.otf");
        }
    }

    // The slur start x, the first chord's hook width and the spatium from one layout.
    struct Layout {
        double x = 0.0;
        double hookWidth = 0.0;
        double sp = 0.0;
    };
    // Builds and prepares the score itself, then sets the engraving font by name before any
    // layout.
    auto layoutWith = [](const std::string& fontName) {
        Layout out;
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        spec.eighths = false;
        // The same spec as makeQuarterScore, built directly.
        std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
        prepare(score.get());
        // The font is chosen by registered name, and the check below confirms it took effect.
        score->setEngravingFont(s_fonts->provider->fontByName(fontName));
        // A fallback font would carry another name and fail here.
        EXPECT_EQ(score->engravingFont()->name(), fontName);
        Measure* m = score->firstMeasure();
        // Two unbeamed eighths on beat 1 (pitch 67).
        Chord* first = replaceChord(m, Fraction(0, 8), { 67 }, Fraction(1, 8));
        Chord* second = replaceChord(m, Fraction(1, 8), { 67 }, Fraction(1, 8));
        // No beam, so each eighth gets a hook.
        first->setBeamMode(BeamMode::NONE);
        second->setBeamMode(BeamMode::NONE);
        // Unbeamed eighths carry their flags; layout shapes and places them.
        first->createHook();
        second->createHook();
        // The quarter on beat 2, where the slur ends.
        Chord* end = chordAt(m, Fraction(1, 4));
        EXPECT_TRUE(end);
        if (!end) {
            return out;
        }
        // An up slur, on the stem side of the stem-up eighths.
        Slur* slur = addSlur(score.get(), first, end);
        slur->setSlurDirection(DirectionV::UP);
        layoutScore(score.get());
        EXPECT_TRUE(first->hook());
        EXPECT_FALSE(first->beam());
        // Without a hook there is nothing to measure, so zeros are returned.
        if (!first->hook()) {
            return out;
        }
        // computeUp and then slurPos on a fresh context.
        LayoutContext ctx(score.get());
        SlurTiePos pos;
        SlurTieLayout::computeUp(slur, ctx);
        SlurTieLayout::slurPos(slur, &pos, ctx);
        // The slur start's x, which the two fonts are compared on.
        out.x = pos.p1.x();
        // The hook's width from its bounding box.
        out.hookWidth = first->hook()->ldata()->bbox().width();
        out.sp = spatiumOf(slur);
        return out;
    };

    // The same layout under both names. Only the name differs.
    const Layout gonville = layoutWith("Gonville");
    const Layout other = layoutWith("Gootville Under Another Name");
    ASSERT_GT(gonville.hookWidth, 0.0);
    EXPECT_NEAR(gonville.hookWidth, other.hookWidth, 1e-9);
    // Everything else is equal, so the start moves by the difference of the hook allowances.
    const double w = gonville.hookWidth;
    // Half a space, subtracted from each hook allowance before the clamp at zero.
    const double halfSp = 0.5 * gonville.sp;
    // Counting less of the hook moves the start left.
    EXPECT_LT(gonville.x, other.x);
    // Example: a hook 1.2 spaces wide gives max(0.8 − 0.5, 0) = 0.3 against max(1.2 − 0.5, 0) =
    // 0.7, so the start moves 0.4 space left.
    EXPECT_NEAR(gonville.x - other.x, std::max(w / 1.5 - halfSp, 0.0) - std::max(w - halfSp, 0.0), 1e-6);
}

// Files do not store generated flags: layout gives an unbeamed eighth its flag and takes it
// away again once the eighth joins a beam.
TEST_F(SlurTieLayoutTests, unbeamed_eighths_get_their_flags_from_layout_and_lose_them_in_a_beam)
{
    // A quarter score, built and prepared without layout so the hooks can be checked before it.
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.eighths = false;
    // Built directly so no layout runs before the first check.
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
    prepare(score.get());
    Measure* m = score->firstMeasure();
    Chord* first = replaceChord(m, Fraction(0, 8), { 67 }, Fraction(1, 8));
    Chord* second = replaceChord(m, Fraction(1, 8), { 67 }, Fraction(1, 8));
    // Unbeamed eighths, which need flags.
    first->setBeamMode(BeamMode::NONE);
    second->setBeamMode(BeamMode::NONE);
    // No hook before layout.
    ASSERT_FALSE(first->hook());
    // Layout creates the hooks and gives them a non-zero width.
    layoutScore(score.get());
    for (Chord* c : { first, second }) {
        ASSERT_TRUE(c->hook());
        EXPECT_FALSE(c->beam());
        EXPECT_GT(c->hook()->ldata()->bbox().width(), 0.0);
    }

    // Auto beaming groups the two eighths together.
    first->setBeamMode(BeamMode::AUTO);
    second->setBeamMode(BeamMode::AUTO);
    // Layout beams them.
    layoutScore(score.get());
    ASSERT_TRUE(first->beam());
    // Beamed, both eighths lose their hooks.
    EXPECT_FALSE(first->hook());
    EXPECT_FALSE(second->hook());
}

} // namespace slurtielayout_tests_detail
