/*
 * Tests the horizontal spacing engine, covering spring stretching, duration-based column widths,
 * placement of measures within a system, fitting a system to a target width by justifying or
 * squeezing, minimum distances between shapes, kerning between item pairs, and padding. Each test
 * builds its own SpacingScore: one part with the requested number of staves, plus a system that
 * addMeasure fills with measures of rests. The tests then call the static HorizontalSpacing
 * functions directly and check the resulting segment widths, measure positions and returned
 * widths. Segment widths are stored in and read from each segment's layout bbox through
 * setSegWidth and segWidth.
 */
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/notedot.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/infrastructure/shape.h"
#include "engraving/rendering/score/horizontalspacing.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/paddingtable.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
//! One part of `nstaves` staves and one system; measures are made by the tests.
class SpacingScore
{
public:
    // Each staff is appended both to the part and to the score, so the score's staff count matches
    // nstaves. The system is then sized to the same number of staves.
    explicit SpacingScore(size_t nstaves = 1)
    {
        score = std::make_unique<MasterScore>();
        Part* part = new Part(score.get());
        score->appendPart(part);
        for (size_t i = 0; i < nstaves; ++i) {
            Staff* staff = new Staff(part);
            staff->setPart(part);
            part->appendStaff(staff);
            score->appendStaff(staff);
        }
        // The system hangs off the dummy root item's page rather than a real page. This is why the
        // destructor deletes it by hand.
        system = Factory::createSystem(score->rootItem()->dummy()->page());
        system->adjustStavesNumber(nstaves);
    }

    // The body runs before the member `score` is destroyed, so the system is cleared and deleted
    // while the score still exists.
    ~SpacingScore()
    {
        system->clear();
        delete system;
    }

    // Tests express expected widths as multiples of this value. For example, the default
    // quarter-note width is checked as 3.5 * sp.
    double sp() const { return score->style().spatium(); }

    //! A measure of chord-rest columns with one rest each on track 0, appended to the system.
    Measure* addMeasure(const std::vector<Fraction>& durations, const Fraction& timesig = Fraction(4, 4))
    {
        // The measure length is the sum of the durations, so {1/4, 1/2} gives 3/4. The length does
        // not depend on timesig, so a measure may be shorter than its time signature.
        Fraction len(0, 1);
        for (const Fraction& d : durations) {
            len += d;
        }
        // Measures are laid end to end. The first starts at tick 0, and each later one starts at
        // the previous measure's end tick.
        Fraction tick = score->lastMeasure() ? score->lastMeasure()->endTick() : Fraction(0, 1);
        Measure* m = Factory::createMeasure(system);
        m->setTick(tick);
        m->setTicks(len.reduced());
        m->setTimesig(timesig);
        score->measures()->append(m);
        // The argument is one less than the score's staff count.
        m->createStaves(score->nstaves() - 1);
        Fraction rt(0, 1);
        for (const Fraction& d : durations) {
            // Each duration gets one chord-rest column at the running measure-relative tick. For
            // {1/4, 1/2}, the columns sit at 0 and 1/4, and the end bar line sits at 3/4.
            Segment* s = m->getSegmentR(SegmentType::ChordRest, rt);
            Rest* r = Factory::createRest(s);
            // Every rest goes on track 0, so any further staves hold no chord-rests.
            r->setTrack(0);
            r->setTicks(d);
            r->setDurationType(d);
            s->add(r);
            rt += d;
        }
        // After the loop, rt equals the measure length, so the end bar line segment closes the
        // measure.
        m->getSegmentR(SegmentType::EndBarLine, rt);
        // This runs after all segments exist. The asserts elsewhere show that a column's ticks
        // then last until the next column, so a half note followed by a column 1/8 later gives its
        // column 1/8.
        m->computeTicks();
        // The measure is appended to the system last, so the system's measure order follows the
        // order of addMeasure calls.
        system->appendMeasure(m);
        return m;
    }

    // Collects only chord-rest columns, in time order; the end bar line segment is not included.
    std::vector<Segment*> chordRestSegments(const Measure* m) const
    {
        std::vector<Segment*> out;
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            out.push_back(s);
        }
        return out;
    }

    // Owns the score. `system` is a raw pointer, freed in the destructor.
    std::unique_ptr<MasterScore> score;
    System* system = nullptr;
};

// Reads back the width that setSegWidth or the spacing functions stored in the segment's layout
// bbox.
double segWidth(const Segment* s)
{
    return s->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
}

// Only the width matters here; the box sits at the origin with zero height.
void setSegWidth(Segment* s, double w)
{
    s->mutldata()->setBbox(orva::RectF(0.0, 0.0, w, 0.0));
}
}

// ---------------------------------------------------------------------------
// Springs
// ---------------------------------------------------------------------------

TEST(HorizontalSpacingTests, springs_share_added_width_in_proportion_to_duration_stretch)
{
    // Each spring's values are stiffness, current width, and stiffness times width, followed by
    // the segment. Adding 1.75 yields a common force F with F/1 + F*1.5 = 3.5 + 5.25 + 1.75. That
    // gives F = 4.2, so the widths become 4.2 and 6.3.
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(1, 2) });
    std::vector<Segment*> segs = t.chordRestSegments(m);
    ASSERT_EQ(segs.size(), 2u);
    for (Segment* s : segs) {
        s->setSpacing(0.0);
    }
    setSegWidth(segs[0], 3.5);
    setSegWidth(segs[1], 5.25);
    std::vector<HorizontalSpacing::Spring> springs {
        { 1.0, 3.5, 3.5, segs[0] },
        { 1.0 / 1.5, 5.25, 3.5, segs[1] },
    };
    // Adding 1.75 splits as 0.7 and 1.05: the eighth-like stiffer spring grows less.
    HorizontalSpacing::stretchSegmentsToWidth(springs, 1.75);
    EXPECT_NEAR(segWidth(segs[0]), 4.2, 1e-9);
    EXPECT_NEAR(segWidth(segs[1]), 6.3, 1e-9);
}

TEST(HorizontalSpacingTests, springs_preloaded_beyond_the_final_force_keep_their_width)
{
    // With equal stiffness 1, adding 2.0 reaches a force of 5.5. The second spring's starting
    // force of 20 already exceeds 5.5, so it keeps its width, and all of the 2.0 goes to the first
    // spring (3.5 to 5.5).
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(1, 4) });
    std::vector<Segment*> segs = t.chordRestSegments(m);
    setSegWidth(segs[0], 3.5);
    setSegWidth(segs[1], 20.0); // widened by a collision
    std::vector<HorizontalSpacing::Spring> springs {
        { 1.0, 3.5, 3.5, segs[0] },
        { 1.0, 20.0, 20.0, segs[1] },
    };
    HorizontalSpacing::stretchSegmentsToWidth(springs, 2.0);
    EXPECT_NEAR(segWidth(segs[0]), 5.5, 1e-9);
    EXPECT_DOUBLE_EQ(segWidth(segs[1]), 20.0);
}

TEST(HorizontalSpacingTests, springs_ignore_non_positive_additions_and_unusable_stiffness)
{
    // For each case, the second spring's third value is stiffness * 3.5, which is infinite or NaN
    // in the last two cases.
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(1, 4) });
    std::vector<Segment*> segs = t.chordRestSegments(m);
    setSegWidth(segs[0], 3.5);
    setSegWidth(segs[1], 3.5);

    struct Case {
        double add;
        double stiffness;
        double expected0;
        const char* label;
    };
    const Case cases[] = {
        { 0.0, 1.0, 3.5, "nothing to add" },
        { -1.0, 1.0, 3.5, "negative addition" },
        { 2.0, std::numeric_limits<double>::infinity(), 5.5, "infinite stiffness is skipped" },
        { 2.0, std::nan(""), 5.5, "NaN stiffness is skipped" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Widths are reset in every iteration so that each case starts from 3.5 and 3.5.
        setSegWidth(segs[0], 3.5);
        setSegWidth(segs[1], 3.5);
        std::vector<HorizontalSpacing::Spring> springs {
            { 1.0, 3.5, 3.5, segs[0] },
            { c.stiffness, 3.5, c.stiffness * 3.5, segs[1] },
        };
        // The asserts show that a zero or negative addition changes nothing. A spring with
        // non-finite stiffness keeps its width of 3.5 and stays finite, while the whole 2.0 goes
        // to the first spring.
        HorizontalSpacing::stretchSegmentsToWidth(springs, c.add);
        EXPECT_NEAR(segWidth(segs[0]), c.expected0, 1e-9);
        EXPECT_TRUE(std::isfinite(segWidth(segs[1])));
        EXPECT_DOUBLE_EQ(segWidth(segs[1]), 3.5);
    }
}

// ---------------------------------------------------------------------------
// Duration widths
// ---------------------------------------------------------------------------

TEST(HorizontalSpacingTests, duration_stretch_follows_the_logarithmic_law)
{
    // The expected values fit stretch = 1.5 ^ log2(d / (1/4)). For a half note, d / (1/4) = 2 and
    // log2 gives 1, so the stretch is 1.5. For a whole note, the ratio is 4, giving 1.5^2 = 2.25.
    // For an eighth, the ratio is 1/2, giving 1.5^-1. Zero and negative durations give 0.
    struct Case {
        Fraction d;
        double expected;
        const char* label;
    };
    const Case cases[] = {
        { Fraction(1, 4), 1.0, "quarter" },
        { Fraction(1, 2), 1.5, "half" },
        { Fraction(1, 1), 2.25, "whole" },
        { Fraction(1, 8), 1.0 / 1.5, "eighth" },
        { Fraction(3, 8), std::pow(1.5, std::log2(1.5)), "dotted quarter" },
        { Fraction(0, 1), 0.0, "no duration gives no width, not NaN" },
        { Fraction(-1, 4), 0.0, "negative duration" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first argument is the base of the power law; every case uses 1.5.
        EXPECT_NEAR(HorizontalSpacing::durationStretchForTicks(1.5, c.d), c.expected, 1e-12);
    }
}

TEST(HorizontalSpacingTests, default_style_widths_of_quarter_half_and_eighth)
{
    // The fourth column, a second eighth, is built but not checked.
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(1, 2), Fraction(1, 8), Fraction(1, 8) });
    HorizontalSpacingContext ctx;
    ctx.spatium = t.sp();
    std::vector<Segment*> segs = t.chordRestSegments(m);
    const double sp = m->spatium();
    // With the default style, a quarter spans 3.5 spaces. Every other duration scales this by its
    // stretch: a half gives 3.5 * 1.5 = 5.25, and an eighth gives 3.5 / 1.5.
    EXPECT_NEAR(HorizontalSpacing::chordRestSegmentNaturalWidth(segs[0], ctx), 3.5 * sp, 1e-9);
    EXPECT_NEAR(HorizontalSpacing::chordRestSegmentNaturalWidth(segs[1], ctx), 5.25 * sp, 1e-9);
    EXPECT_NEAR(HorizontalSpacing::chordRestSegmentNaturalWidth(segs[2], ctx), 3.5 / 1.5 * sp, 1e-9);
    // Computing the natural width also stores the column's duration stretch on the segment, which
    // reads 1.5 for the half.
    EXPECT_NEAR(segs[1]->stretch(), 1.5, 1e-12);
}

TEST(HorizontalSpacingTests, user_stretch_and_density_scale_the_duration_width)
{
    // Only the first column, a quarter, is measured.
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(3, 4) });
    Segment* s = t.chordRestSegments(m).front();
    const double sp = m->spatium();
    HorizontalSpacingContext ctx;
    ctx.spacingDensity = 2.0;
    // The expected width scales by the clamped user stretch and divides by the density: 3.5 * sp *
    // 10 / 2 = 17.5 spaces.
    m->setUserStretch(50.0); // clamped to 10
    EXPECT_NEAR(HorizontalSpacing::chordRestSegmentNaturalWidth(s, ctx), 3.5 * sp * 10.0 / 2.0, 1e-9);
    // Here the width becomes 3.5 * sp * 0.1 = 0.35 spaces, since the density is back at 1.
    m->setUserStretch(0.01); // clamped to 0.1
    ctx.spacingDensity = 1.0;
    EXPECT_NEAR(HorizontalSpacing::chordRestSegmentNaturalWidth(s, ctx), 3.5 * sp * 0.1, 1e-9);
}

TEST(HorizontalSpacingTests, segment_shorter_than_its_shortest_note_takes_a_share_of_that_note)
{
    // A half note in voice 1 while voice 2 enters an eighth later: the half's column lasts an eighth.
    SpacingScore t;
    // Two half rests on track 0; a second voice is added below.
    Measure* m = t.addMeasure({ Fraction(1, 2), Fraction(1, 2) });
    // A new column at 1/8 splits the first half note's column, since the second voice enters
    // there.
    Segment* second = m->getSegmentR(SegmentType::ChordRest, Fraction(1, 8));
    Rest* r = Factory::createRest(second);
    r->setTrack(1);
    r->setTicks(Fraction(3, 8));
    r->setDurationType(Fraction(3, 8));
    second->add(r);
    // Segment ticks must be recomputed after the new column is added, or the first column would
    // still last a half.
    m->computeTicks();
    Segment* first = m->first(SegmentType::ChordRest);
    ASSERT_EQ(first->ticks(), Fraction(1, 8));
    // The half note's stretch of 1.5 is scaled by the column's share of the note, (1/8) / (1/2) =
    // 0.25, giving 0.375.
    EXPECT_NEAR(HorizontalSpacing::computeSegmentDurationStretch(first, nullptr), 1.5 * 0.25, 1e-12);
}

TEST(HorizontalSpacingTests, small_notes_only_get_the_small_note_share)
{
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(3, 4) });
    Segment* s = t.chordRestSegments(m).front();
    // Element 0 is the quarter rest that addMeasure put on track 0.
    static_cast<ChordRest*>(s->element(0))->setSmall(true);
    EXPECT_TRUE(HorizontalSpacing::needsCueSizeSpacing(s));
    // A quarter's full stretch of 1.0 shrinks to 0.7 for small notes.
    EXPECT_NEAR(HorizontalSpacing::computeSegmentDurationStretch(s, nullptr), 0.7, 1e-12);

    // With this style off, small notes get the full stretch again.
    t.score->style().set(Sid::scaleRythmicSpacingForSmallNotes, false);
    EXPECT_NEAR(HorizontalSpacing::computeSegmentDurationStretch(s, nullptr), 1.0, 1e-12);
}

TEST(HorizontalSpacingTests, multi_measure_rests_widen_with_their_count_up_to_a_limit)
{
    // For a 4/4 measure, the expected spacing duration adds one quarter per bar beyond two, capped
    // at eight quarters. For example, ten bars give 4 + min(8, 8) = 12 quarters, while three bars
    // give 4 + 1 = 5.
    struct Case {
        int count;
        Fraction duration;
        const char* label;
    };
    const Case cases[] = {
        { 2, Fraction(4, 4), "two bars: no increase" },
        { 3, Fraction(5, 4), "three bars: one beat more" },
        { 10, Fraction(12, 4), "ten bars: the eight-beat limit" },
    };
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 1) });
    Segment* s = t.chordRestSegments(m).front();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m->setMMRestCount(c.count);
        // The multi-measure rest's stretch is checked against the same power law as plain
        // durations.
        EXPECT_NEAR(HorizontalSpacing::durationStretchForMMRests(s),
                    HorizontalSpacing::durationStretchForTicks(1.5, c.duration), 1e-12);
    }
    // Restores the count so the measure is left as an ordinary measure.
    m->setMMRestCount(0);
}

// ---------------------------------------------------------------------------
// Spacing a measure
// ---------------------------------------------------------------------------

TEST(HorizontalSpacingTests, measure_group_places_columns_by_duration_and_advances_current_x)
{
    // m1 holds quarter, half and quarter; m2 holds a single whole rest.
    SpacingScore t;
    Measure* m1 = t.addMeasure({ Fraction(1, 4), Fraction(1, 2), Fraction(1, 4) });
    Measure* m2 = t.addMeasure({ Fraction(1, 1) });
    HorizontalSpacingContext ctx;
    ctx.system = t.system;
    ctx.spatium = t.sp();
    // The group is laid out starting at x = 100, which becomes m1's position.
    ctx.currentX = 100.0;
    HorizontalSpacing::spaceMeasureGroup({ m1, m2 }, ctx);

    const double sp = m1->spatium();
    std::vector<Segment*> segs = t.chordRestSegments(m1);
    EXPECT_DOUBLE_EQ(m1->ldata()->pos().x(), 100.0);
    // Column gaps equal each column's natural width: 3.5 spaces after the quarter and 5.25 after
    // the half.
    EXPECT_NEAR(segs[1]->x() - segs[0]->x(), 3.5 * sp, 1e-9);
    EXPECT_NEAR(segs[2]->x() - segs[1]->x(), 5.25 * sp, 1e-9);
    // Measures are placed without gaps, so m2 starts at m1's right edge.
    EXPECT_NEAR(m2->ldata()->pos().x(), m1->ldata()->pos().x() + m1->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(),
                1e-9);
    // After the call, currentX holds the right edge of the last measure in the group, ready for
    // the next group.
    EXPECT_NEAR(ctx.currentX, m2->ldata()->pos().x() + m2->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), 1e-9);
}

TEST(HorizontalSpacingTests, extra_leading_space_moves_its_column_but_not_the_following_ones)
{
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(1, 4), Fraction(1, 4), Fraction(1, 4) });
    HorizontalSpacingContext ctx;
    ctx.system = t.system;
    ctx.spatium = t.sp();
    HorizontalSpacing::spaceMeasureGroup({ m }, ctx);
    std::vector<Segment*> segs = t.chordRestSegments(m);
    const double x1 = segs[1]->x();
    const double x2 = segs[2]->x();

    // One space of extra leading space is added to the second column before respacing.
    segs[1]->setExtraLeadingSpace(Spatium(1.0));
    // The first call advanced currentX, so it is reset to lay the measure out at the same origin
    // again.
    ctx.currentX = 0.0;
    HorizontalSpacing::spaceMeasureGroup({ m }, ctx);
    // The second column moves right by exactly one space. The third column stays put, so the gap
    // between them shrinks by that space.
    EXPECT_NEAR(segs[1]->x(), x1 + t.sp(), 1e-9);
    EXPECT_NEAR(segs[2]->x(), x2, 1e-9);
}

TEST(HorizontalSpacingTests, narrow_measure_is_widened_to_the_minimum_and_later_measures_follow)
{
    SpacingScore t;
    // The system is given a bbox 10000 wide before spacing.
    t.system->mutldata()->setBbox(orva::RectF(0, 0, 10000.0, 0));
    // Each measure holds two eighths in 2/8, which is narrower than the style's minimum measure
    // width.
    Measure* m1 = t.addMeasure({ Fraction(1, 8), Fraction(1, 8) }, Fraction(2, 8));
    Measure* m2 = t.addMeasure({ Fraction(1, 8), Fraction(1, 8) }, Fraction(2, 8));
    HorizontalSpacingContext ctx;
    ctx.system = t.system;
    ctx.spatium = t.sp();
    HorizontalSpacing::spaceMeasureGroup({ m1, m2 }, ctx);
    const double minWidth = t.score->style().valueMM(Sid::minMeasureWidth);
    // m1 is widened to exactly the minimum width, and m2 starts right after it at that same x.
    EXPECT_NEAR(m1->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), minWidth, 1e-6);
    EXPECT_NEAR(m2->ldata()->pos().x(), minWidth, 1e-6);
}

TEST(HorizontalSpacingTests, empty_group_is_reported_and_leaves_current_x)
{
    SpacingScore t;
    // The measure is never appended to the score or the system and has no segments, so it must be
    // deleted here.
    Measure* m = Factory::createMeasure(t.system);
    HorizontalSpacingContext ctx;
    ctx.currentX = 42.0;
    HorizontalSpacing::spaceMeasureGroup({ m }, ctx);
    // Spacing nothing leaves currentX where it was.
    EXPECT_DOUBLE_EQ(ctx.currentX, 42.0);
    delete m;
}

// ---------------------------------------------------------------------------
// System width fitting
// ---------------------------------------------------------------------------

TEST(HorizontalSpacingTests, justification_stretches_whole_measure_rests_equally_and_replaces_measures)
{
    SpacingScore t;
    // Two measures, each holding a single whole rest.
    Measure* m1 = t.addMeasure({ Fraction(1, 1) });
    Measure* m2 = t.addMeasure({ Fraction(1, 1) });
    // The left margin becomes the x of the first measure.
    t.system->setLeftMargin(50.0);
    // Natural spacing gives the system's right edge, which already includes the margin and so
    // exceeds 50.
    const double w = HorizontalSpacing::computeSpacingForFullSystem(t.system);
    ASSERT_GT(w, 50.0);
    const double target = w + 300.0;
    // Justifying to a target 300 wider spreads the extra width over the columns.
    HorizontalSpacing::justifySystem(t.system, w, target);

    Segment* s1 = m1->first(SegmentType::ChordRest);
    Segment* s2 = m2->first(SegmentType::ChordRest);
    // Both whole rests have equal duration, so they receive equal shares and end up with the same
    // width.
    EXPECT_NEAR(segWidth(s1), segWidth(s2), 1e-9);
    EXPECT_DOUBLE_EQ(m1->ldata()->pos().x(), 50.0);
    EXPECT_NEAR(m2->ldata()->pos().x(), 50.0 + m1->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), 1e-9);
    // After justification, the measures are laid out again from the margin: m2 follows m1, and its
    // right edge lands on the target.
    EXPECT_NEAR(m2->ldata()->pos().x() + m2->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), target, 1e-6);
}

TEST(HorizontalSpacingTests, justification_never_shrinks_a_system)
{
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 1) });
    const double w = HorizontalSpacing::computeSpacingForFullSystem(t.system);
    const double before = m->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width();
    // A target 100 narrower than the current width leaves the measure untouched.
    HorizontalSpacing::justifySystem(t.system, w, w - 100.0);
    EXPECT_DOUBLE_EQ(m->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), before);
}

TEST(HorizontalSpacingTests, squeezing_narrows_a_system_that_is_too_wide)
{
    SpacingScore t;
    // Four measures of four quarters each give sixteen columns.
    for (int i = 0; i < 4; ++i) {
        t.addMeasure({ Fraction(1, 4), Fraction(1, 4), Fraction(1, 4), Fraction(1, 4) });
    }
    double w = HorizontalSpacing::computeSpacingForFullSystem(t.system);
    const double target = w * 0.8;
    // w is passed in as the current width and is updated by the call, so afterward it can be
    // compared with the target.
    HorizontalSpacing::squeezeSystemToFit(t.system, w, target);
    EXPECT_LE(w, target);
}

// Once the tightest spacing is too wide, squeezing narrows the chord-rest columns themselves;
// the measures close up behind them, whether or not the line then fits and whether or not
// the system is justified afterwards: no gap opens between two measures.
TEST(HorizontalSpacingTests, squeezing_the_columns_closes_the_measures_up)
{
    struct Case {
        double belowTightest;   // in spaces
        const char* label;
    };
    const Case cases[] = {
        { 2.0, "fits after narrowing the columns" },
        { 1000.0, "never fits" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SpacingScore t;
        for (int i = 0; i < 4; ++i) {
            Measure* m = t.addMeasure({ Fraction(1, 4), Fraction(1, 4), Fraction(1, 4), Fraction(1, 4) });
            // Every column holds something one space wide, so its least width is a space.
            for (Segment* s : t.chordRestSegments(m)) {
                s->shapes().resize(1);
                s->shapes()[0] = Shape(orva::RectF(0.0, 0.0, t.sp(), t.sp()));
            }
        }
        // The tightest width is measured before squeezing, and both targets lie below it.
        const double tightest = HorizontalSpacing::computeTightestSystemWidth(t.system);
        double w = HorizontalSpacing::computeSpacingForFullSystem(t.system);
        const double target = tightest - c.belowTightest * t.sp();
        HorizontalSpacing::squeezeSystemToFit(t.system, w, target);

        // The check runs for both cases: each measure must start exactly where the previous one
        // ends.
        const std::vector<MeasureBase*>& mbs = t.system->measures();
        for (size_t i = 1; i < mbs.size(); ++i) {
            const MeasureBase* prev = mbs[i - 1];
            EXPECT_NEAR(mbs[i]->ldata()->pos().x(), prev->ldata()->pos().x() + prev->ldata()->bbox().width(), 1e-6)
                << "measure " << i;
        }
        const MeasureBase* last = mbs.back();
        // The returned width equals the last measure's right edge and ends below the tightest
        // width, even when the target is 1000 spaces away.
        EXPECT_NEAR(w, last->ldata()->pos().x() + last->ldata()->bbox().width(), 1e-6);
        EXPECT_LT(w, tightest);
    }
}

TEST(HorizontalSpacingTests, last_added_measure_extends_the_running_width)
{
    SpacingScore t;
    // The first measure starts at the 30-unit margin, so the width after one measure exceeds 30.
    t.system->setLeftMargin(30.0);
    t.addMeasure({ Fraction(1, 2), Fraction(1, 2) });
    const double w1 = HorizontalSpacing::updateSpacingForLastAddedMeasure(t.system);
    Measure* m2 = t.addMeasure({ Fraction(1, 2), Fraction(1, 2) });
    // Each call places only the newest measure at the running width and returns the width extended
    // by that measure.
    const double w2 = HorizontalSpacing::updateSpacingForLastAddedMeasure(t.system);
    EXPECT_GT(w1, 30.0);
    EXPECT_NEAR(m2->ldata()->pos().x(), w1, 1e-9);
    EXPECT_NEAR(w2, w1 + m2->ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).width(), 1e-9);
    // Spacing incrementally, measure by measure, agrees with spacing the whole system at once.
    EXPECT_NEAR(HorizontalSpacing::computeSpacingForFullSystem(t.system), w2, 1e-6);
}

// ---------------------------------------------------------------------------
// Minimum distances
// ---------------------------------------------------------------------------

TEST(HorizontalSpacingTests, shapes_without_items_give_plain_geometric_distance)
{
    // The left box spans x 0 to 10. The right box spans x 2 to 7 but lies lower, with y from 20 to
    // 30.
    Shape left(orva::RectF(0.0, 0.0, 10.0, 10.0));
    Shape right(orva::RectF(2.0, 20.0, 5.0, 10.0)); // below the left one: no vertical contact
    // Even without vertical overlap, shapes with no items are kept apart by plain geometry: 10 - 2
    // = 8 places the right box's left edge at the left box's right edge.
    EXPECT_DOUBLE_EQ(HorizontalSpacing::minHorizontalDistance(left, right, 1.0), 8.0);
    Shape empty;
    // Any distance against an empty shape is the lowest finite double.
    EXPECT_EQ(HorizontalSpacing::minHorizontalDistance(left, empty, 1.0), -std::numeric_limits<double>::max());
}

TEST(HorizontalSpacingTests, accidentals_and_parentheses_have_the_smaller_vertical_clearance)
{
    SpacingScore t;
    // The items are created under the dummy root item's segment and note, so they are not part of
    // any measure and are deleted by hand.
    Segment* seg = t.score->rootItem()->dummy()->segment();
    Rest* rest = Factory::createRest(seg);
    Accidental* acc = Factory::createAccidental(t.score->rootItem()->dummy()->note());
    // With the same third argument of 10.0, an accidental gets a clearance of 1.0 against a rest,
    // while two rests get 2.0.
    EXPECT_DOUBLE_EQ(HorizontalSpacing::computeVerticalClearance(rest, acc, 10.0), 1.0);
    EXPECT_DOUBLE_EQ(HorizontalSpacing::computeVerticalClearance(rest, rest, 10.0), 2.0);
    delete rest;
    delete acc;
}

// ---------------------------------------------------------------------------
// Kerning and padding
// ---------------------------------------------------------------------------

TEST(HorizontalSpacingTests, kerning_follows_the_item_types_of_the_pair)
{
    SpacingScore t;
    Measure* m = t.addMeasure({ Fraction(1, 1) });
    Segment* crSeg = m->first(SegmentType::ChordRest);
    // A clef column halfway through the measure makes the clef a mid-measure clef.
    Segment* midSeg = m->getSegmentR(SegmentType::Clef, Fraction(1, 2));
    Segment* barSeg = m->findSegmentR(SegmentType::EndBarLine, Fraction(1, 1));

    Chord* chord = Factory::createChord(crSeg);
    chord->setTrack(1);
    Note* note = Factory::createNote(chord);
    note->setTrack(1);
    chord->add(note);
    Note* other = Factory::createNote(chord);
    other->setTrack(1);
    BarLine* bar = Factory::createBarLine(barSeg);
    Clef* midClef = Factory::createClef(midSeg);
    midClef->setParent(midSeg);
    Lyrics* verse1 = Factory::createLyrics(chord);
    // verse1 and verse1b keep the default verse, while verse2 is moved to verse 1, so the pairs
    // differ only in verse.
    Lyrics* verse1b = Factory::createLyrics(chord);
    Lyrics* verse2 = Factory::createLyrics(chord);
    verse2->setVerse(1);
    Articulation* above = Factory::createArticulation(chord);
    Articulation* above2 = Factory::createArticulation(chord);
    Articulation* below = Factory::createArticulation(chord);
    // above and above2 sit on the same side, and below sits on the opposite side.
    above->mutldata()->up = true;
    above2->mutldata()->up = true;
    below->mutldata()->up = false;
    // The measure's own rest is turned into a full-measure rest.
    Rest* measureRest = static_cast<Rest*>(crSeg->element(0));
    measureRest->setDurationType(TDuration(DurationType::V_MEASURE));
    // A second score with two staves supplies an item on track 4.
    SpacingScore t2(2);
    Rest* otherStaffItem = Factory::createRest(t2.score->rootItem()->dummy()->segment());
    otherStaffItem->setTrack(4);

    struct Case {
        const EngravingItem* left;
        const EngravingItem* right;
        KerningType expected;
        const char* label;
    };
    const Case cases[] = {
        { bar, verse1, KerningType::AllowCollision, "lyrics may overlap a bar line" },
        { bar, note, KerningType::NoKerning, "a note never kerns under a bar line" },
        { midClef, note, KerningType::KernToRightEdge, "a mid-measure clef lets a note reach its right edge" },
        { note, other, KerningType::NoKerning, "notes of one voice" },
        { verse1, verse1b, KerningType::NoKerning, "lyrics of one verse" },
        { verse1, verse2, KerningType::AllowCollision, "lyrics of different verses" },
        { above, above2, KerningType::NoKerning, "articulations on one side" },
        { above, below, KerningType::FreeKerning, "articulations on opposite sides" },
        { measureRest, otherStaffItem, KerningType::AllowCollision, "a measure rest ignores other staves" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the two item types and their relation decide the kerning, as each labelled case
        // shows.
        EXPECT_EQ(HorizontalSpacing::computeKerning(c.left, c.right), c.expected);
    }
    for (EngravingItem* e : std::initializer_list<EngravingItem*> { other, bar, verse1, verse1b, verse2, above, above2, below,
                                                                    otherStaffItem, midClef, chord }) {
        delete e;
    }
}

TEST(HorizontalSpacingTests, padding_rows_of_notes_graces_and_lyrics)
{
    SpacingScore t;
    Segment* seg = t.score->rootItem()->dummy()->segment();
    Chord* mainChord = Factory::createChord(seg);
    Note* mainNote = Factory::createNote(mainChord);
    mainChord->add(mainNote);
    Chord* graceChord = Factory::createChord(seg);
    // An appoggiatura makes this a grace chord. Its first note is moved to track 1.
    graceChord->setNoteType(NoteType::APPOGGIATURA);
    Note* grace1 = Factory::createNote(graceChord);
    Note* grace2 = Factory::createNote(graceChord);
    graceChord->add(grace1);
    graceChord->add(grace2);
    grace1->setTrack(1);
    Rest* rest = Factory::createRest(seg);
    Lyrics* dash = Factory::createLyrics(mainChord);
    // A syllable that begins a word needs room for a hyphen before the next syllable.
    dash->setSyllabic(LyricsSyllabic::BEGIN);
    Lyrics* next = Factory::createLyrics(mainChord);

    const MStyle& st = t.score->style();
    const PaddingTable& table = t.score->paddingTable();
    struct Case {
        const EngravingItem* left;
        const EngravingItem* right;
        double atLeast;
        const char* label;
    };
    const Case cases[] = {
        { grace1, grace2, st.valueMM(Sid::graceToGraceNoteDist), "grace to grace" },
        { grace1, mainNote, st.valueMM(Sid::graceToMainNoteDist), "grace to main note" },
        { grace1, rest, st.valueMM(Sid::graceToMainNoteDist), "grace to rest" },
        { dash, next, st.valueMM(Sid::lyricsDashMinLength) + 2 * std::max(st.valueMM(Sid::lyricsDashPad), st.valueMM(Sid::lyricsMinDistance)),
          "room for a forced dash and its white" },
        { mainNote, rest, table.padding(ElementType::NOTE, ElementType::REST), "the table's note to rest" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case checks a lower bound, since computePadding may add more than the style value.
        EXPECT_GE(HorizontalSpacing::computePadding(c.left, c.right), c.atLeast - 1e-9);
    }
    delete rest;
    delete dash;
    delete next;
    delete graceChord;
    delete mainChord;
}

TEST(HorizontalSpacingTests, squeezing_keeps_a_dot_clear_of_the_next_head_and_a_syllable_its_room)
{
    // Squeezing a system scales paddings down. What the page needs to read stays: a dot keeps
    // half its padding before the next note, a syllable its whole padding before the next
    // syllable of its verse (a word space, or the room of a hyphen), a chord symbol its whole
    // padding before the next chord symbol; anything else keeps a tenth of a space, so two heads
    // never touch however far the system is squeezed.
    SpacingScore t;
    // The padding table is built before any padding is read in this test.
    t.score->createPaddingTable();
    Segment* seg = t.score->rootItem()->dummy()->segment();
    Chord* chord = Factory::createChord(seg);
    Note* note = Factory::createNote(chord);
    chord->add(note);
    Note* next = Factory::createNote(chord);
    NoteDot* dot = Factory::createNoteDot(note);
    Lyrics* word = Factory::createLyrics(chord);
    Lyrics* syllable = Factory::createLyrics(chord);
    syllable->setSyllabic(LyricsSyllabic::BEGIN);
    Lyrics* after = Factory::createLyrics(chord);
    Harmony* chordSymbol = Factory::createHarmony(seg);
    Harmony* nextChordSymbol = Factory::createHarmony(seg);

    const double sp = t.sp();
    struct Case {
        const EngravingItem* left;
        const EngravingItem* right;
        double squeeze;
        double share;  // of the unsqueezed padding that remains
        double leastSp; // the white kept in any case, in spaces (the padding when that is less)
        const char* label;
    };
    const Case cases[] = {
        { dot, next, 1.0, 1.0, 0.0, "a dot, not squeezed" },
        { dot, next, 0.2, 0.5, 0.1, "a dot, squeezed to a fifth" },
        { dot, next, 0.0, 0.5, 0.1, "a dot, squeezed to nothing" },
        { word, after, 0.0, 1.0, 0.0, "the end of a word before the next word" },
        { syllable, after, 0.0, 1.0, 0.0, "a syllable before the next one of its word" },
        { chordSymbol, nextChordSymbol, 0.0, 1.0, 0.0, "a chord symbol before the next one" },
        { note, next, 0.4, 0.4, 0.1, "two heads" },
        { note, next, 0.0, 0.0, 0.1, "two heads, squeezed to nothing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const double full = HorizontalSpacing::computePadding(c.left, c.right);
        ASSERT_GT(full, 0.0);
        // Both shapes are one space square at the same spot, so the returned distance is one space
        // plus whatever white remains after squeezing.
        const Shape left(orva::RectF(0.0, 0.0, sp, sp), c.left);
        const Shape right(orva::RectF(0.0, 0.0, sp, sp), c.right);
        // For example, a dot squeezed to 0.2 keeps max(0.5 * full, min(full, 0.1 * sp)). Two heads
        // at 0.4 keep max(0.4 * full, min(full, 0.1 * sp)).
        const double kept = std::max(c.share * full, std::min(full, c.leastSp * sp));
        EXPECT_NEAR(HorizontalSpacing::minHorizontalDistance(left, right, sp, c.squeeze), sp + kept, 1e-9);
    }

    // A mark that may slide over the next note where they do not meet, standing a twentieth of a
    // space above it, still meets it however far the system is squeezed: the squeeze leaves a
    // tenth of a space of clearance, so the two are padded instead of drawn into each other.
    Articulation* mark = Factory::createArticulation(chord);
    const Shape high(orva::RectF(0.0, 0.0, sp, sp), mark);
    // The lower box starts 1.05 spaces down, leaving a gap of 0.05 spaces below the mark's box.
    const Shape low(orva::RectF(0.0, 1.05 * sp, sp, sp), next);
    // A result of at least one space shows that the two shapes are still treated as meeting and
    // padded, even at a squeeze of zero.
    EXPECT_GE(HorizontalSpacing::minHorizontalDistance(high, low, sp, 0.0), sp);
    delete mark;

    delete chordSymbol;
    delete nextChordSymbol;
    delete dot;
    delete next;
    delete word;
    delete syllable;
    delete after;
    delete chord;
}
