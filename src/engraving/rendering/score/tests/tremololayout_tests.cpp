// Tremolo layout: the strokes of a two-chord tremolo (inset from the stems, step between them),
// the direction of a pair, and where single-chord strokes stand on their stem.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/hook.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tremololayout.h"
#include "engraving/style/style.h"

#include "layout_pianoscore.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
// Builds two-chord tremolos by hand on the fixture's score, with m_items owning every item it
// creates.
class TremoloStrokeTests : public tes::engraving::tests::ItemTestScoreFixture
{
protected:
    //! Two half notes with a three-stroke tremolo whose anchors lie `distance` spaces apart, flat.
    TremoloTwoChord* makeTremolo(double distance, int strokeStyle, bool up)
    {
        // Both chords sit on the same segment. The anchors below are set directly, so the stroke
        // layout never uses the chords' positions.
        Chord* c1 = Factory::createChord(segment, false);
        Chord* c2 = Factory::createChord(segment, false);
        c1->setDurationType(DurationType::V_HALF);
        c2->setDurationType(DurationType::V_HALF);
        m_items.emplace_back(c1);
        m_items.emplace_back(c2);
        // Pushed after its chords, so the reverse teardown destroys the tremolo before either
        // chord.
        TremoloTwoChord* t = Factory::createTremoloTwoChord(c1, false);
        m_items.emplace_back(t);
        t->setTremoloType(TremoloType::C32);
        t->setChord1(c1);
        t->setChord2(c2);
        t->setDurationType(TDuration(DurationType::V_HALF));
        t->setProperty(Pid::STROKE_STYLE, strokeStyle);
        t->setUp(up);
        BeamBase::LayoutData* ld = t->mutldata();
        // Both anchors share the tremolo's page y, which keeps the strokes level. Their x values
        // lie `distance` spaces apart.
        const double y = t->pagePos().y();
        ld->startAnchor = orva::PointF(0.0, y);
        ld->endAnchor = orva::PointF(distance * t->spatium(), y);
        return t;
    }

    // Last made, first gone: the tremolo lets go of its chords before they go.
    void TearDown() override
    {
        // Popping one at a time fixes the last-in-first-out order, which clear() does not promise.
        while (!m_items.empty()) {
            m_items.pop_back();
        }
    }

    std::vector<std::unique_ptr<EngravingItem>> m_items;
};
}

TEST_F(TremoloStrokeTests, stroke_inset_and_step_by_distance_and_style)
{
    struct Case {
        double distance;
        int style;
        bool up;
        double firstInset;
        double innerInset;
        double step;
        const char* label;
    };
    // The expected insets fit 0.5 × distance − 0.3 spaces, kept between 0.4 and 1.0. For example,
    // 2.3 gives 0.85, 2.0 gives 0.7, 1.0 gives 0.2 raised to 0.4, and 4.0 gives 1.7 capped at 1.0.
    // Style 1 starts every stroke at the stems; style 2 does so only for the first.
    const Case cases[] = {
        { 4.0, 0, true, 1.0, 1.0, 0.75, "far apart: one space in from each stem" },
        { 2.3, 0, true, 0.85, 0.85, 0.75, "close together: the inset shrinks" },
        { 2.0, 0, true, 0.7, 0.7, 0.75, "closer still" },
        { 1.0, 0, true, 0.4, 0.4, 0.75, "the inset never goes below 0.4" },
        { 4.0, 1, true, 0.0, 0.0, 0.75, "traditional style reaches the stems" },
        { 4.0, 2, true, 0.0, 1.0, 0.75, "alternate style: only the first stroke reaches the stems" },
        { 4.0, 0, false, 1.0, 1.0, -0.75, "a tremolo below its notes stacks upwards" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TremoloTwoChord* t = makeTremolo(c.distance, c.style, c.up);
        // A fresh context for each case, over the fixture's score.
        LayoutContext ctx(score.get());
        TremoloLayout::createBeamSegments(t, ctx);
        const double sp = t->spatium();
        const std::vector<BeamSegment*>& segs = t->beamSegments();
        // A C32 tremolo between half notes has three strokes.
        ASSERT_EQ(segs.size(), 3u);
        EXPECT_NEAR(segs[0]->line.x1(), c.firstInset * sp, 1e-9);
        // The first stroke is inset equally at both ends: from the inset to the distance less the
        // inset.
        EXPECT_NEAR(segs[0]->line.x2(), (c.distance - c.firstInset) * sp, 1e-9);
        EXPECT_NEAR(segs[1]->line.x1(), c.innerInset * sp, 1e-9);
        // Each stroke lies 0.75 spaces from the previous one. The step is negative for a tremolo
        // below its notes, so there each later stroke stands above the one before.
        EXPECT_NEAR(segs[2]->line.y1() - segs[1]->line.y1(), c.step * sp, 1e-9);
        EXPECT_NEAR(segs[1]->line.y1() - segs[0]->line.y1(), c.step * sp, 1e-9);
        // The tremolo's box must have been filled from its strokes.
        EXPECT_GT(t->ldata()->bbox().height(), 0.0);
    }
}

namespace {
//! A one-measure piano score; its measure holds whatever the test puts into it.
std::unique_ptr<MasterScore> tremoloScore()
{
    PianoScoreSpec spec;
    spec.measures = 1;
    spec.titleFrame = false;
    spec.chords = false;
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build(spec);
    // Empties the one measure on tracks 0 and 4, the first voice of each piano staff, so the tests
    // can put their own chords there.
    for (Segment* s = score->firstMeasure()->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
        for (track_idx_t t : { track_idx_t(0), track_idx_t(4) }) {
            if (EngravingItem* e = s->element(t)) {
                // Each element is removed from its segment before it is deleted.
                s->remove(e);
                delete e;
            }
        }
    }
    return score;
}
}

TEST(TremoloLayoutTests, pair_direction_and_the_stems_of_moved_chords)
{
    // The strokes go where the notes ask; a chord moved to another staff turns its stem the
    // other way, so that both stems meet the strokes between the staves.
    struct Case {
        track_idx_t track;
        int pitch1;
        int pitch2;
        int move1;
        int move2;
        DirectionV ownDirection;
        bool up;
        bool up1;
        bool up2;
        const char* label;
    };
    const Case cases[] = {
        { 0, 64, 67, 0, 0, DirectionV::AUTO, true, true, true, "low notes: strokes and stems up" },
        { 0, 76, 79, 0, 0, DirectionV::AUTO, false, false, false, "high notes: down" },
        { 0, 76, 79, 0, 0, DirectionV::UP, true, true, true, "the first chord's own direction wins" },
        { 0, 72, 60, 0, 1, DirectionV::AUTO, false, false, true, "second chord on the staff below: strokes down, its stem up" },
        { 4, 60, 48, -1, 0, DirectionV::AUTO, true, false, true, "first chord on the staff above: strokes up, its stem down" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = tremoloScore();
        Measure* m = score->firstMeasure();
        // Two half notes on one track at ticks 0 and 1/2, filling the bar between them.
        Chord* c1 = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1)), c.track, { c.pitch1 },
                                                Fraction(1, 2));
        Chord* c2 = PianoScoreBuilder::addChord(m->getSegmentR(SegmentType::ChordRest, Fraction(1, 2)), c.track, { c.pitch2 },
                                                Fraction(1, 2));
        // A move of 1 puts the chord on the staff below; a move of -1 puts it on the staff above.
        c1->setStaffMove(c.move1);
        c2->setStaffMove(c.move2);
        // Only the first chord gets its own direction. In the third case it says UP over notes
        // that would otherwise go down.
        c1->setStemDirection(c.ownDirection);
        TremoloTwoChord* t = Factory::createTremoloTwoChord(c1, false);
        t->setTremoloType(TremoloType::C16);
        t->setChord1(c1);
        t->setChord2(c2);
        // Both chords point at the tremolo, as calcIsUp reads it from either side.
        c1->setTremoloTwoChord(t, false);
        c2->setTremoloTwoChord(t, false);
        // Confirms the moves were kept, so each case really tests the staff arrangement its label
        // names.
        ASSERT_EQ(c1->staffMove(), c.move1);
        ASSERT_EQ(c2->staffMove(), c.move2);

        // Sets the tremolo's direction and the up flag in each chord's layout data.
        TremoloLayout::calcIsUp(t);
        EXPECT_EQ(t->up(), c.up);
        EXPECT_EQ(c1->ldata()->up, c.up1);
        EXPECT_EQ(c2->ldata()->up, c.up2);
    }
}

TEST(TremoloLayoutTests, single_chord_strokes_keep_clear_of_flags_and_beams)
{
    // Strokes across an up stem whose end is at y 0 (stem reaching down to h): they stand the
    // outside padding in from the stem's end, and further in past a flag or the beams.
    struct Case {
        Fraction len;
        bool beamed;
        bool straightFlags;
        TremoloType type;
        double flagRoom;   // in spaces, beyond the padding
        const char* label;
    };
    const Case cases[] = {
        { Fraction(1, 4), false, false, TremoloType::R16, 0.0, "quarter: the padding only" },
        { Fraction(1, 8), false, false, TremoloType::R16, 1.5, "eighth with a curved flag on an up stem" },
        { Fraction(1, 16), false, false, TremoloType::R16, 2.0, "sixteenth: half a space more for the second flag" },
        { Fraction(1, 16), false, true, TremoloType::R16, 1.5, "straight flags: three quarters of a space each" },
        { Fraction(1, 8), true, false, TremoloType::R16, 0.5, "beamed eighth: the beam less a quarter space" },
        { Fraction(1, 4), false, false, TremoloType::BUZZ_ROLL, 0.5, "buzz roll on an up stem: half a space more" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<MasterScore> score = tremoloScore();
        // Flag shape comes from the style, so the straight-flag case differs only in this setting.
        score->style().set(Sid::useStraightNoteFlags, c.straightFlags);
        Measure* m = score->firstMeasure();
        Chord* chord = PianoScoreBuilder::addChord(m->first(SegmentType::ChordRest), 0, { 64 }, c.len);
        // The stem direction is forced in the layout data, not left for the layout to decide.
        chord->mutldata()->up = true;
        // Only unbeamed values with a flag get a hook; beamed rows leave the eighth without one.
        if (!c.beamed && TDuration(c.len).hooks() > 0) {
            chord->createHook();
            ASSERT_TRUE(chord->hook());
        }
        TremoloSingleChord* t = Factory::createTremoloSingleChord(chord);
        t->setTremoloType(c.type);
        t->setParent(chord);
        chord->setTremoloSingleChord(t);
        ASSERT_EQ(t->parentItem(), chord);

        const double sp = t->spatium();
        // A stem 3.5 spaces long.
        const double h = 3.5 * sp;
        LayoutContext ctx(score.get());
        TremoloLayout::layoutOneNoteTremolo(t, ctx, 0.0, 0.0, h, sp);
        const double padding = score->style().valueMM(Sid::tremoloOutSidePadding);
        // For the quarter the strokes stand at −(3.5 spaces − padding). The curved eighth flag
        // brings them 1.5 spaces nearer y 0, giving −(2 spaces − padding).
        EXPECT_NEAR(t->ldata()->pos().y(), -(h - padding - c.flagRoom * sp), 1e-9);
    }
}
