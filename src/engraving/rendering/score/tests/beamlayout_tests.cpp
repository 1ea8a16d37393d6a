// Beam grouping of a measure and the strokes a beam gets level by level.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/rendering/score/beamlayout.h"
#include "engraving/rendering/score/beamtremololayout.h"
#include "engraving/rendering/score/horizontalspacing.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using tes::engraving::layouttests::PianoScoreBuilder;
using tes::engraving::layouttests::PianoScoreSpec;

namespace {
//! One value of the upper staff: its length, whether it is a rest, and its beam mode.
struct Value {
    Fraction len;
    bool rest = false;
    BeamMode mode = BeamMode::AUTO;
};

//! A one-measure piano score in 4/4 whose upper staff holds the values from the start of the
//! measure (the rest of the measure stays empty); returns the chord-rests in order.
std::vector<ChordRest*> fillUpperStaff(MasterScore* score, const std::vector<Value>& values)
{
    Measure* m = score->firstMeasure();
    for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        if (EngravingItem* e = s->element(0)) {
            s->remove(e);
            delete e;
        }
    }
    std::vector<ChordRest*> crs;
    Fraction tick(0, 1);
    for (const Value& v : values) {
        Segment* s = m->getSegmentR(SegmentType::ChordRest, tick);
        ChordRest* cr = v.rest ? static_cast<ChordRest*>(PianoScoreBuilder::addRest(s, 0, v.len))
                        : PianoScoreBuilder::addChord(s, 0, { 72 }, v.len);
        cr->setBeamMode(v.mode);
        crs.push_back(cr);
        tick += v.len;
    }
    return crs;
}

//! The sizes of the beams in order of their first chord-rest; 0 for an unbeamed one.
std::vector<size_t> beamShape(const std::vector<ChordRest*>& crs)
{
    std::vector<size_t> out;
    for (const ChordRest* cr : crs) {
        const Beam* b = cr->beam();
        if (!b) {
            out.push_back(0);
        } else if (b->elements().front() == cr) {
            out.push_back(b->elements().size());
        }
    }
    return out;
}

std::unique_ptr<MasterScore> oneMeasure()
{
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.chords = false;
    return PianoScoreBuilder::build(spec);
}

//! Groups the score's one measure into beams; the beam of its first chord-rest, or null.
Beam* beamOfTheFirst(LayoutContext& ctx, MasterScore* score)
{
    BeamLayout::createBeams(ctx, score->firstMeasure());
    const Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
    const EngravingItem* e = s ? s->element(0) : nullptr;
    return e && e->isChordRest() ? static_cast<const ChordRest*>(e)->beam() : nullptr;
}

const Fraction E(1, 8);
const Fraction S(1, 16);
const Fraction Q(1, 4);
const Fraction T(1, 32);
}

TEST(BeamCreationTests, groups_follow_the_beat_and_the_beam_modes)
{
    struct Case {
        std::vector<Value> values;
        std::vector<size_t> expected;
        const char* label;
    };
    const Case cases[] = {
        { { { E }, { E }, { E }, { E } }, { 2, 2 }, "auto: one beam per beat" },
        { { { E }, { E }, { E, false, BeamMode::MID }, { E } }, { 4 }, "mid joins the next beat" },
        { { { E }, { Q }, { E } }, { 0, 0, 0 }, "a quarter between eighths leaves them alone" },
        { { { E, false, BeamMode::NONE }, { E }, { E }, { E } }, { 0, 0, 2 }, "no beam leaves a single eighth" },
        { { { S }, { S, false, BeamMode::BEGIN }, { S }, { S } }, { 0, 3 }, "begin starts a new beam" },
        { { { S }, { S }, { S }, { S } }, { 4 }, "sixteenths of one beat" },
        { { { E, true, BeamMode::AUTO }, { E } }, { 0, 0 }, "an auto rest is not beamed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = oneMeasure();
        const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), c.values);
        LayoutContext ctx(score.get());
        BeamLayout::createBeams(ctx, score->firstMeasure());
        EXPECT_EQ(beamShape(crs), c.expected);
    }
}

TEST(BeamCreationTests, second_layout_keeps_the_same_beams)
{
    std::unique_ptr<MasterScore> score = oneMeasure();
    const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), { { E }, { E }, { E }, { E } });
    LayoutContext ctx(score.get());
    BeamLayout::createBeams(ctx, score->firstMeasure());
    const Beam* first = crs[0]->beam();
    ASSERT_TRUE(first);
    BeamLayout::createBeams(ctx, score->firstMeasure());
    EXPECT_EQ(crs[0]->beam(), first);
    EXPECT_EQ(beamShape(crs), (std::vector<size_t> { 2, 2 }));
}

namespace {
//! Two measures of 4/4 whose upper staff holds a quarter, a half and an eighth in the first
//! (the eighth last) and eighths from the start of the second, the first of them in the mode
//! given; other beats of the second measure stay empty.
struct AcrossBarLine {
    std::unique_ptr<MasterScore> score;
    ChordRest* last = nullptr;
    std::vector<ChordRest*> next;
};

AcrossBarLine eighthsAcrossTheBarLine(BeamMode firstMode, size_t nextEighths)
{
    PianoScoreSpec spec;
    spec.measures = 2;
    spec.titleFrame = false;
    spec.chords = false;
    AcrossBarLine a;
    a.score = PianoScoreBuilder::build(spec);
    Measure* m1 = a.score->firstMeasure();
    Measure* m2 = m1->nextMeasure();
    for (Measure* m : { m1, m2 }) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            if (EngravingItem* e = s->element(0)) {
                s->remove(e);
                delete e;
            }
        }
    }
    PianoScoreBuilder::addChord(m1->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, { 72 }, Q);
    PianoScoreBuilder::addChord(m1->getSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 0, { 72 }, Fraction(1, 2));
    PianoScoreBuilder::addChord(m1->getSegmentR(SegmentType::ChordRest, Fraction(3, 4)), 0, { 72 }, E);
    a.last = PianoScoreBuilder::addChord(m1->getSegmentR(SegmentType::ChordRest, Fraction(7, 8)), 0, { 72 }, E);
    for (size_t i = 0; i < nextEighths; ++i) {
        ChordRest* cr = PianoScoreBuilder::addChord(m2->getSegmentR(SegmentType::ChordRest, E * int(i)), 0, { 72 }, E);
        cr->setBeamMode(i == 0 ? firstMode : BeamMode::MID);
        a.next.push_back(cr);
    }
    return a;
}
}

// A beam continued over the bar line joins the last eighth of one measure to the first of the
// next, unless a line break ends the measure; at a system break the beam is split again, and
// a side left with one chord is unbeamed.
TEST(BeamCreationTests, beams_continue_over_a_bar_line_only_without_a_break)
{
    struct Case {
        BeamMode firstMode;
        bool lineBreak;
        bool split;
        size_t nextEighths;
        bool joined;
        size_t beamedAfterSplit;
        const char* label;
    };
    const Case cases[] = {
        { BeamMode::MID, false, false, 2, true, 0, "mid continues the beam" },
        { BeamMode::AUTO, false, false, 2, false, 0, "auto starts afresh" },
        { BeamMode::MID, true, false, 2, false, 0, "a line break stops the continuation" },
        { BeamMode::MID, false, true, 3, true, 3, "a system break splits off the three after it" },
        { BeamMode::MID, false, true, 1, true, 0, "a system break leaves single chords unbeamed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AcrossBarLine a = eighthsAcrossTheBarLine(c.firstMode, c.nextEighths);
        Measure* m1 = a.score->firstMeasure();
        Measure* m2 = m1->nextMeasure();
        m1->setLineBreak(c.lineBreak);
        LayoutContext ctx(a.score.get());
        BeamLayout::createBeams(ctx, m1);
        ctx.mutState().prevMeasure = m1;
        BeamLayout::createBeams(ctx, m2);

        const Beam* b = a.next.front()->beam();
        EXPECT_EQ(b != nullptr && b == a.last->beam(), c.joined);
        if (c.joined) {
            EXPECT_EQ(b->elements().size(), 2 + c.nextEighths);
        }
        if (!c.split) {
            continue;
        }
        BeamLayout::breakCrossMeasureBeams(m1, ctx);
        // The two eighths before the break keep a beam of their own.
        ASSERT_TRUE(a.last->beam());
        EXPECT_EQ(a.last->beam()->elements().size(), 2u);
        for (const ChordRest* cr : a.next) {
            const Beam* nb = cr->beam();
            EXPECT_NE(nb, a.last->beam());
            EXPECT_EQ(nb ? nb->elements().size() : 0u, c.beamedAfterSplit);
        }
    }
}

TEST(BeamSegmentTests, levels_and_beamlets_follow_the_durations)
{
    struct Seg {
        int level;
        bool beamlet;
        bool before;
    };
    struct Case {
        std::vector<Value> values;
        std::vector<Seg> expected;
        const char* label;
    };
    const Fraction dottedE(3, 16);
    const Case cases[] = {
        { { { E }, { E } }, { { 0, false, false } }, "two eighths: one primary stroke" },
        { { { S }, { S }, { S }, { S } }, { { 0, false, false }, { 1, false, false } }, "sixteenths: two full strokes" },
        { { { dottedE }, { S } }, { { 0, false, false }, { 1, true, true } }, "dotted rhythm: beamlet points back" },
        { { { S }, { dottedE } }, { { 0, false, false }, { 1, true, false } }, "first sixteenth: beamlet points forward" },
        { { { E, false, BeamMode::AUTO }, { E, true, BeamMode::MID }, { E, false, BeamMode::MID } },
          { { 0, false, false } }, "a rest inside the beam is bridged" },
        // The rest breaks the third stroke; the thirty-second after it opens a sixteenth's
        // group with the sixteenth that follows, so its beamlet points forward, not at the rest.
        { { { T }, { T, true, BeamMode::BEGIN32 }, { T }, { S } },
          { { 0, false, false }, { 1, false, false }, { 2, true, false }, { 2, true, false } },
          "a beamlet after a rest that broke its level points forward" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = oneMeasure();
        const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), c.values);
        LayoutContext ctx(score.get());
        BeamLayout::createBeams(ctx, score->firstMeasure());
        Beam* beam = crs[0]->beam();
        ASSERT_TRUE(beam);
        BeamLayout::createBeamSegments(beam, ctx, beam->elements());
        const std::vector<BeamSegment*>& segs = beam->beamSegments();
        ASSERT_EQ(segs.size(), c.expected.size());
        for (size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i]->level, c.expected[i].level) << i;
            EXPECT_EQ(segs[i]->isBeamlet, c.expected[i].beamlet) << i;
            EXPECT_EQ(segs[i]->isBefore, c.expected[i].before) << i;
        }
    }
}

// A beamlet is the style's least length at its chord's size: on a small or enlarged staff it
// scales once with the staff, as the heads and stems do.
TEST(BeamSegmentTests, beamlet_length_follows_the_staff_size_once)
{
    const double scales[] = { 1.0, 0.7, 1.5 };
    for (double userMag : scales) {
        SCOPED_TRACE(userMag);
        std::unique_ptr<MasterScore> score = oneMeasure();
        StaffType* type = score->staff(0)->staffType(Fraction(0, 1));
        ASSERT_TRUE(type);
        type->setUserMag(userMag);
        const Fraction dottedE(3, 16);
        const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), { { dottedE }, { S } });
        LayoutContext ctx(score.get());
        BeamLayout::createBeams(ctx, score->firstMeasure());
        Beam* beam = crs[0]->beam();
        ASSERT_TRUE(beam);
        BeamLayout::createBeamSegments(beam, ctx, beam->elements());
        const BeamSegment* beamlet = crs[1]->beamlet();
        ASSERT_TRUE(beamlet);
        const double expected = score->style().value(Sid::beamMinLen).value<Spatium>().val() * score->style().spatium()
                                * userMag;
        EXPECT_NEAR(std::abs(beamlet->line.x2() - beamlet->line.x1()), expected, 1e-6);
    }
}

TEST(BeamSegmentTests, beamlet_of_a_zero_length_chord_points_forward)
{
    std::unique_ptr<MasterScore> score = oneMeasure();
    const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), { { E }, { S }, { E } });
    LayoutContext ctx(score.get());
    BeamLayout::createBeams(ctx, score->firstMeasure());
    Beam* beam = crs[0]->beam();
    ASSERT_TRUE(beam);
    ASSERT_EQ(beam->elements().size(), 3u);
    // A chord whose length reads as nothing cannot be measured against the beat.
    crs[1]->setTicks(Fraction(0, 1));
    EXPECT_FALSE(BeamLayout::calcIsBeamletBefore(beam, static_cast<Chord*>(crs[1]), 1, 1, false, false));
}

// A chord moved by an edit after it joined its beam leaves the members out of time order;
// laying the beam out puts them back, so strokes and fragments run from left to right.
TEST(BeamGeometryTests, layout_puts_the_members_back_in_time_order)
{
    std::unique_ptr<MasterScore> score = oneMeasure();
    const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), { { E }, { E } });
    LayoutContext ctx(score.get());
    Beam* beam = beamOfTheFirst(ctx, score.get());
    ASSERT_TRUE(beam);
    ASSERT_EQ(beam->elements(), (std::vector<ChordRest*> { crs[0], crs[1] }));

    // The first chord's segment now lies after the second's.
    crs[0]->segment()->setRtick(Fraction(3, 8));
    ASSERT_GT(crs[0]->tick(), crs[1]->tick());
    BeamLayout::layout(beam, ctx);
    EXPECT_EQ(beam->elements(), (std::vector<ChordRest*> { crs[1], crs[0] }));
    ASSERT_FALSE(beam->beamSegments().empty());
    EXPECT_EQ(beam->beamSegments().front()->startTick, crs[1]->tick());
    EXPECT_EQ(beam->beamSegments().front()->endTick, crs[0]->tick());
}

TEST(BeamTremoloAnchorTests, anchors_one_above_the_other_give_the_start_height)
{
    std::unique_ptr<MasterScore> score = oneMeasure();
    const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), { { E }, { E } });
    LayoutContext ctx(score.get());
    Beam* beam = beamOfTheFirst(ctx, score.get());
    ASSERT_TRUE(beam);
    Chord* c1 = static_cast<Chord*>(crs[0]);
    Chord* c2 = static_cast<Chord*>(crs[1]);
    TremoloTwoChord* trem = Factory::createTremoloTwoChord(c1, false);
    trem->setTremoloType(TremoloType::C8);
    trem->setChord1(c1);
    trem->setChord2(c2);
    c1->setTremoloTwoChord(trem, false);
    c2->setTremoloTwoChord(trem, false);
    trem->setUp(true);

    // No horizontal extent to interpolate over: no division by zero, the start's height.
    BeamBase::LayoutData* ld = beam->mutldata();
    ld->startAnchor = orva::PointF(5.0, 100.0);
    ld->endAnchor = orva::PointF(5.0, 200.0);
    BeamLayout::setTremAnchors(beam, ctx);
    ASSERT_EQ(beam->tremAnchors().size(), 1u);
    const double offset = trem->spatium() * trem->mag() * 0.75;
    EXPECT_DOUBLE_EQ(beam->tremAnchors()[0].y1, 100.0 + offset);
    EXPECT_DOUBLE_EQ(beam->tremAnchors()[0].y2, 100.0 + offset);
    delete trem;
}

TEST(BeamGeometryTests, laying_out_a_beam_gives_finite_anchors_and_its_strokes)
{
    std::unique_ptr<MasterScore> score = oneMeasure();
    const std::vector<ChordRest*> crs = fillUpperStaff(score.get(), { { E }, { E }, { S }, { S }, { E } });
    LayoutContext ctx(score.get());
    BeamLayout::createBeams(ctx, score->firstMeasure());
    for (ChordRest* cr : crs) {
        Beam* beam = cr->beam();
        if (!beam || beam->elements().front() != cr) {
            continue;
        }
        BeamLayout::layout(beam, ctx);
        const BeamBase::LayoutData* ld = beam->ldata();
        EXPECT_TRUE(std::isfinite(ld->startAnchor.y()) && std::isfinite(ld->endAnchor.y()));
        EXPECT_TRUE(std::isfinite(beam->slope()));
        EXPECT_FALSE(beam->beamSegments().empty());
        EXPECT_EQ(beam->beamFragments().size(), 1u);
    }
}

namespace {
class BeamedRestTests : public tes::engraving::layouttests::LayoutTestScore
{
protected:
    std::unique_ptr<MasterScore> laidOut(const std::vector<Value>& values, std::vector<ChordRest*>& crs)
    {
        std::unique_ptr<MasterScore> score = makeScore({ .measures = 1, .titleFrame = false, .chords = false });
        crs = fillUpperStaff(score.get(), values);
        layoutScore(score.get());
        return score;
    }
};
}

TEST_F(BeamedRestTests, rest_inside_a_beam_records_its_room_and_moves_only_when_no_collision_locked_it)
{
    for (bool locked : { false, true }) {
        SCOPED_TRACE(locked);
        std::vector<ChordRest*> crs;
        std::unique_ptr<MasterScore> score = laidOut({ { E }, { E, true, BeamMode::MID }, { E, false, BeamMode::MID } }, crs);
        Rest* rest = static_cast<Rest*>(crs[1]);
        Beam* beam = rest->beam();
        ASSERT_NE(beam, nullptr);
        ASSERT_EQ(beam->elements().size(), 3u);

        // Put the rest right on the beam.
        const orva::RectF beamBox = beam->ldata()->shape().translated(beam->pagePos()).bbox();
        const orva::RectF restBox = rest->ldata()->shape().translated(rest->pagePos()).bbox();
        rest->mutldata()->move(orva::PointF(0.0, beamBox.center().y() - restBox.center().y()));
        const double y = rest->ldata()->pos().y();
        const bool beamAbove = beam->up();
        rest->setVerticalClearance(true, 1000);
        rest->setVerticalClearance(false, 1000);
        rest->setVerticallyAdjusted(locked);

        LayoutContext ctx(score.get());
        BeamLayout::verticalAdjustBeamedRests(rest, beam, ctx);
        // No room left towards the beam, whether the rest may move or not.
        EXPECT_EQ(rest->verticalClearance(beamAbove), 0);
        EXPECT_EQ(rest->verticalClearance(!beamAbove), 1000);
        if (locked) {
            EXPECT_DOUBLE_EQ(rest->ldata()->pos().y(), y);
        } else if (beamAbove) {
            EXPECT_GT(rest->ldata()->pos().y(), y);
        } else {
            EXPECT_LT(rest->ldata()->pos().y(), y);
        }
    }
}

TEST_F(BeamedRestTests, beamlets_of_a_stem_up_stem_down_pair_face_each_other)
{
    std::vector<ChordRest*> crs;
    std::unique_ptr<MasterScore> score = laidOut({ { S }, { S }, { S }, { S } }, crs);
    Beam* beam = crs[0]->beam();
    ASSERT_NE(beam, nullptr);
    ASSERT_EQ(beam->elements().size(), 4u);
    ASSERT_FALSE(beam->beamSegments().empty());
    // The first chord up, the second down in the same beam, both with a beamlet.
    crs[0]->mutldata()->up = true;
    crs[1]->mutldata()->up = false;
    BeamSegment* anySegment = beam->beamSegments().front();
    crs[0]->setBeamlet(anySegment);
    crs[1]->setBeamlet(anySegment);
    HorizontalSpacing::CrossBeamFlags flags = HorizontalSpacing::computeCrossBeamSpacing(crs[0]->segment(), crs[1]->segment());
    EXPECT_TRUE(flags.upDown);
    EXPECT_TRUE(flags.opposingBeamlets);

    crs[1]->setBeamlet(nullptr);
    flags = HorizontalSpacing::computeCrossBeamSpacing(crs[0]->segment(), crs[1]->segment());
    EXPECT_TRUE(flags.upDown);
    EXPECT_FALSE(flags.opposingBeamlets);
    crs[0]->setBeamlet(nullptr);
}

namespace {
class CrossStaffBeamTests : public tes::engraving::layouttests::LayoutTestScore
{
};
}

TEST_F(CrossStaffBeamTests, beam_between_the_staves_follows_a_line_that_falls_on_both_sides)
{
    // Four eighths that fall from the upper staff into the lower one: two on the upper staff,
    // stems down to the beam, two moved to the lower staff, stems up. Both pairs fall, so the
    // beam between the staves falls with them; it stays flat when the line turns.
    struct Case {
        std::vector<int> pitches;
        bool slants;
        const char* label;
    };
    const Case cases[] = {
        { { 72, 67, 52, 48 }, true, "falling on both sides" },
        { { 67, 72, 48, 52 }, false, "rising on both sides against the step down between the staves" },
        { { 72, 67, 48, 52 }, false, "falling above, rising below" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = makeScore({ .measures = 1, .titleFrame = false, .chords = false });
        std::vector<ChordRest*> crs = fillUpperStaff(score.get(), {});
        Measure* m = score->firstMeasure();
        for (size_t i = 0; i < c.pitches.size(); ++i) {
            Segment* s = m->getSegmentR(SegmentType::ChordRest, E * int(i));
            Chord* chord = PianoScoreBuilder::addChord(s, 0, { c.pitches[i] }, E);
            chord->setBeamMode(i == 0 ? BeamMode::BEGIN : BeamMode::MID);
            if (i >= 2) {
                chord->setStaffMove(1);
                chord->notes().front()->updateLine();
            }
            crs.push_back(chord);
        }
        layoutScore(score.get());
        Beam* beam = crs[0]->beam();
        ASSERT_NE(beam, nullptr);
        ASSERT_EQ(beam->elements().size(), 4u);
        ASSERT_TRUE(beam->cross());
        ASSERT_FALSE(crs[0]->ldata()->up);
        ASSERT_TRUE(crs[3]->ldata()->up);
        const BeamBase::LayoutData* ld = beam->ldata();
        if (c.slants) {
            // Falling: the end lies lower on the page than the start.
            EXPECT_GT(ld->endAnchor.y() - ld->startAnchor.y(), 0.1 * beam->spatium());
        } else {
            EXPECT_NEAR(ld->endAnchor.y(), ld->startAnchor.y(), 1e-9);
        }
    }
}

// A beamlet stacks past the strokes of lower levels on its side of the beam that run the whole
// way under it; a stroke that only starts at the beamlet's stem, going the other way, leaves
// the beamlet's room free.
TEST_F(BeamedRestTests, beamlet_pointing_back_counts_only_strokes_that_run_under_it)
{
    struct Case {
        int from;   // the stroke of level 1 runs from this member to the next
        bool counted;
        const char* label;
    };
    const Case cases[] = {
        { 0, true, "a stroke from the member before ends at the beamlet's stem" },
        { 1, false, "a stroke from the beamlet's own stem goes forward" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<ChordRest*> crs;
        std::unique_ptr<MasterScore> score = laidOut({ { S }, { S }, { S }, { S } }, crs);
        Beam* beam = crs[0]->beam();
        ASSERT_NE(beam, nullptr);
        ASSERT_EQ(beam->elements().size(), 4u);
        LayoutContext ctx(score.get());
        const BeamBase::LayoutData* ld = beam->ldata();
        ChordRest* cr = crs[1];
        const bool up = cr->ldata()->up;

        beam->clearBeamSegments();
        BeamLayout::createBeamletSegment(beam, ctx, cr, true, 2);
        const double alone = cr->beamlet()->line.y1();

        beam->clearBeamSegments();
        BeamSegment* stroke = new BeamSegment(beam);
        stroke->level = 1;
        stroke->above = up;
        const double x1 = BeamTremoloLayout::chordBeamAnchorX(ld, crs[size_t(c.from)], BeamBase::ChordBeamAnchorType::Start);
        const double x2 = BeamTremoloLayout::chordBeamAnchorX(ld, crs[size_t(c.from) + 1], BeamBase::ChordBeamAnchorType::End);
        stroke->line = orva::LineF(x1, 0.0, x2, 0.0);
        beam->beamSegments().push_back(stroke);
        BeamLayout::createBeamletSegment(beam, ctx, cr, true, 2);
        const double withStroke = cr->beamlet()->line.y1();

        // One level nearer the primary beam when the stroke is counted.
        const double expected = c.counted ? ld->beamDist * (up ? -1.0 : 1.0) : 0.0;
        EXPECT_NEAR(withStroke - alone, expected, 1e-6);
        cr->setBeamlet(nullptr);
    }
}

// The anchors of two beamed eighths, as the whole layout leaves them: the beam lies on the side
// of the stems (above notes under the middle line, below the others), slants the way the notes
// go (flat over repeated notes), by at most a space and a quarter between neighbours, and no
// stem under it is shorter than two and a half spaces.
TEST_F(BeamedRestTests, two_beamed_eighths_slant_with_their_notes_on_the_side_of_their_stems)
{
    struct Case {
        int first;
        int second;
        bool up;
        int direction; // of the beam on the page: -1 rising, 0 flat, 1 falling
    };
    const Case cases[] = {
        { 64, 67, true, -1 },  // a third up, below the middle line
        { 64, 62, true, 1 },   // a step down
        { 67, 67, true, 0 },   // repeated
        { 60, 72, true, -1 },  // an octave up
        { 81, 77, false, 1 },  // a third down, above the middle line
        { 79, 84, false, -1 }, // a fourth up
        { 71, 71, false, 0 },  // on the middle line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        std::unique_ptr<MasterScore> score = makeScore({ .measures = 1, .titleFrame = false, .chords = false });
        fillUpperStaff(score.get(), {});
        Measure* m = score->firstMeasure();
        Chord* a = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, { c.first }, E);
        Chord* b = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, E), 0, { c.second }, E);
        layoutScore(score.get());

        const Beam* beam = a->beam();
        ASSERT_TRUE(beam && beam == b->beam());
        EXPECT_EQ(beam->up(), c.up);
        const double sp = score->style().spatium();
        const BeamBase::LayoutData* ld = beam->ldata();
        const double y1 = beam->pagePos().y() + ld->startAnchor.y();
        const double y2 = beam->pagePos().y() + ld->endAnchor.y();
        const double dy = y2 - y1;
        EXPECT_EQ(std::abs(dy) < 1e-6 ? 0 : (dy < 0 ? -1 : 1), c.direction) << dy / sp;
        EXPECT_LE(std::abs(dy), 1.25 * sp + 1e-6);
        const double stem1 = std::abs(a->upNote()->pagePos().y() - y1);
        const double stem2 = std::abs(b->upNote()->pagePos().y() - y2);
        EXPECT_GE(std::min(stem1, stem2), 2.5 * sp) << stem1 / sp << " " << stem2 / sp;
        EXPECT_EQ(y1 < a->upNote()->pagePos().y(), c.up);
    }
}
