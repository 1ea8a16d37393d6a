// Preparing the model for layout: which side of a bar line clef, key and time
// changes stand on, stems and grace-note tracks.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/style/style.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rendering/score/measurelayout.h"
#include "engraving/rendering/score/modifydom.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
// Fixture with one part and one staff in three 4/4 measures, each filled by a measure rest in
// track 0, so a test only adds the clef, key or chord it checks.
class ModifyDomTests : public layouttests::LayoutTestScore
{
protected:
    // Clears the measure list and replaces the score first, because one test calls SetUp again
    // inside its loop; without the clear, stale pointers to the freed measures would stay in front
    // of the new ones.
    void SetUp() override
    {
        measures.clear();
        score = std::make_unique<MasterScore>();
        prepare(score.get());
        Part* part = new Part(score.get());
        score->appendPart(part);
        Staff* staff = Factory::createStaff(part);
        staff->setPart(part);
        part->appendStaff(staff);
        score->appendStaff(staff);
        System* dummySystem = score->rootItem()->dummy()->system();
        // Measure i starts at tick i/1, so measure 1 covers whole-note ticks 1 to 2 and a change
        // at its relative tick 0 meets the bar line after measure 0.
        for (int i = 0; i < 3; ++i) {
            Measure* m = Factory::createMeasure(dummySystem);
            m->setTick(Fraction(i, 1));
            m->setTicks(Fraction(4, 4));
            m->setTimesig(Fraction(4, 4));
            m->createStaves(0);
            // getSegmentR finds or creates the ChordRest segment at relative tick 0, so the rest
            // lands in that segment.
            Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
            Rest* rest = Factory::createRest(s);
            rest->setTrack(0);
            rest->setDurationType(DurationType::V_MEASURE);
            rest->setTicks(Fraction(4, 4));
            s->add(rest);
            score->measures()->append(m);
            measures.push_back(m);
        }
    }

    // Puts an F clef in track 0 at the given relative tick of m, with the requested side of the
    // bar line; the Clef segment is created when missing, and the returned clef lets a test follow
    // where sorting moved it.
    Clef* addClef(Measure* m, const Fraction& rtick, ClefToBarlinePosition pos)
    {
        Segment* s = m->getSegmentR(SegmentType::Clef, rtick);
        Clef* clef = Factory::createClef(s);
        clef->setTrack(0);
        clef->setClefType(ClefType::F);
        clef->setClefToBarlinePos(pos);
        s->add(clef);
        return clef;
    }

    // A clef's parent is its segment, so this tells which measure and relative tick the clef sits
    // at after sorting; the cast takes for granted that the parent is a Segment.
    static Segment* segmentOf(const EngravingItem* e) { return static_cast<Segment*>(e->explicitParent()); }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

// An AUTO clef at the start of measure 1 must end in measure 0 at relative tick 4/4, its end,
// marked as an end-of-measure change, leaving no clef segment at the start of measure 1.
TEST_F(ModifyDomTests, clef_at_the_start_of_a_measure_moves_before_the_bar_line)
{
    Clef* clef = addClef(measures[1], Fraction(0, 1), ClefToBarlinePosition::AUTO);
    LayoutContext ctx(score.get());
    ModifyDom::sortMeasureSegments(measures[0], ctx);
    Segment* s = segmentOf(clef);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->measure(), measures[0]);
    EXPECT_EQ(s->rtick(), Fraction(4, 4));
    EXPECT_TRUE(s->endOfMeasureChange());
    EXPECT_EQ(measures[1]->findSegmentR(SegmentType::Clef, Fraction(0, 1)), nullptr);

    // Sorting again leaves it where it is.
    ModifyDom::sortMeasureSegments(measures[0], ctx);
    // The second sort finds the clef already at the end of measure 0 and keeps it there.
    EXPECT_EQ(segmentOf(clef)->measure(), measures[0]);
}

// The reverse case: a clef placed at the end of measure 0 but asked to stand after the bar line
// lands at relative tick 0 of measure 1, without the end-of-measure mark.
TEST_F(ModifyDomTests, clef_placed_after_the_bar_line_moves_to_the_next_measure)
{
    Clef* clef = addClef(measures[0], Fraction(4, 4), ClefToBarlinePosition::AFTER);
    LayoutContext ctx(score.get());
    ModifyDom::sortMeasureSegments(measures[0], ctx);
    ASSERT_NE(segmentOf(clef), nullptr);
    EXPECT_EQ(segmentOf(clef)->measure(), measures[1]);
    EXPECT_EQ(segmentOf(clef)->rtick(), Fraction(0, 1));
    EXPECT_FALSE(segmentOf(clef)->endOfMeasureChange());
}

TEST_F(ModifyDomTests, clef_at_a_repeat_end_stays_after_the_bar_line_unless_placed_before_repeats)
{
    for (bool beforeRepeats : { false, true }) {
        SCOPED_TRACE(beforeRepeats);
        // Rebuilds the score for each case, so the style value and the repeat mark of one pass
        // cannot reach the next.
        SetUp();
        score->style().set(Sid::placeClefsBeforeRepeats, beforeRepeats);
        measures[0]->setRepeatEnd(true);
        Clef* clef = addClef(measures[1], Fraction(0, 1), ClefToBarlinePosition::AUTO);
        LayoutContext ctx(score.get());
        ModifyDom::sortMeasureSegments(measures[0], ctx);
        // With a repeat end on measure 0, the clef crosses the bar line only when the style asks
        // for clefs before repeats; otherwise it stays at the start of measure 1.
        EXPECT_EQ(segmentOf(clef)->measure(), beforeRepeats ? measures[0] : measures[1]);
    }
}

TEST_F(ModifyDomTests, clef_moved_onto_a_multimeasure_rest_also_reaches_its_last_covered_measure)
{
    // Measures 0 and 1 become one rest; the clef at the start of measure 2 goes before the
    // bar line, which is the end of the rest. The rest is not in the measure list: without
    // a copy in measure 1 the clef change would live in the rest alone.
    score->style().set(Sid::createMultiMeasureRests, true);
    // Two empty measures are enough for a rest, and the break on measure 2 keeps that measure out
    // of it, so the rest covers measures 0 and 1 only.
    score->style().set(Sid::minEmptyMeasures, 2);
    measures[2]->setBreakMultiMeasureRest(true);
    Clef* clef = addClef(measures[2], Fraction(0, 1), ClefToBarlinePosition::AUTO);
    LayoutContext ctx(score.get());
    // Points the layout state at measure 0 before the rest is built from it.
    ctx.mutState().curMeasure = measures[0];
    MeasureLayout::createMultiMeasureRestsIfNeed(measures[0], ctx);
    Measure* mmRest = measures[0]->mmRest();
    ASSERT_NE(mmRest, nullptr);
    ASSERT_EQ(mmRest->mmRestCount(), 2);

    ModifyDom::sortMeasureSegments(measures[0], ctx);
    EXPECT_EQ(segmentOf(clef)->measure(), mmRest);
    // The copy is looked for at measure 1's own length, 4/4, which is its end tick, beside the bar
    // line the rest ends at.
    const Segment* covered = measures[1]->findSegmentR(SegmentType::Clef, measures[1]->ticks());
    ASSERT_NE(covered, nullptr);
    EXPECT_TRUE(covered->endOfMeasureChange());
    const EngravingItem* copy = covered->element(0);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isClef());
    EXPECT_EQ(static_cast<const Clef*>(copy)->clefType(), ClefType::F);
    // The copy is linked to the clef, so the two stay one change in the score.
    EXPECT_TRUE(copy->isLinked(clef));

    // Sorting again adds nothing.
    ModifyDom::sortMeasureSegments(measures[0], ctx);
    // The same element pointer shows the second sort found the copy and added no other.
    EXPECT_EQ(measures[1]->findSegmentR(SegmentType::Clef, measures[1]->ticks())->element(0), copy);
}

// A key change at the end of measure 0 followed by one at the start of measure 1 is redundant:
// sorting drops the end segment and keeps the start segment itself, the same pointer.
TEST_F(ModifyDomTests, key_change_before_a_measure_that_starts_with_one_is_removed)
{
    Segment* atEnd = measures[0]->getSegmentR(SegmentType::KeySig, Fraction(4, 4));
    KeySig* k1 = Factory::createKeySig(atEnd);
    k1->setTrack(0);
    atEnd->add(k1);
    Segment* atStart = measures[1]->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
    KeySig* k2 = Factory::createKeySig(atStart);
    k2->setTrack(0);
    atStart->add(k2);

    LayoutContext ctx(score.get());
    ModifyDom::sortMeasureSegments(measures[0], ctx);
    EXPECT_EQ(measures[0]->findSegmentR(SegmentType::KeySig, Fraction(4, 4)), nullptr);
    EXPECT_EQ(measures[1]->findSegmentR(SegmentType::KeySig, Fraction(0, 1)), atStart);
}

// The grace chord gets track 3 after it is added, so only setTrackForChordGraceNotes can bring it
// back to its chord's track 0; then stems are made for the quarter and the eighth grace, and
// removed once the chord becomes a whole note.
TEST_F(ModifyDomTests, grace_chords_take_the_track_of_their_chord_and_stems_follow_the_duration)
{
    Segment* s = measures[0]->findSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    EngravingItem* rest = s->element(0);
    // The measure rest is removed and freed so track 0 of the segment is free for the chord.
    s->remove(rest);
    delete rest;
    Chord* chord = Factory::createChord(s);
    chord->setTrack(0);
    chord->setDurationType(DurationType::V_QUARTER);
    chord->setTicks(Fraction(1, 4));
    chord->add(Factory::createNote(chord));
    s->add(chord);
    Chord* grace = Factory::createChord(s);
    grace->setNoteType(NoteType::APPOGGIATURA);
    grace->setDurationType(DurationType::V_EIGHTH);
    grace->add(Factory::createNote(grace));
    chord->add(grace);
    grace->setTrack(3);

    LayoutContext ctx(score.get());
    ModifyDom::setTrackForChordGraceNotes(measures[0], ctx.dom());
    EXPECT_EQ(grace->track(), 0u);

    ModifyDom::createStems(measures[0], ctx);
    EXPECT_NE(chord->stem(), nullptr);
    EXPECT_NE(grace->stem(), nullptr);
    // Running createStems again after the change shows it also takes away a stem the duration no
    // longer allows.
    chord->setDurationType(DurationType::V_WHOLE);
    ModifyDom::createStems(measures[0], ctx);
    EXPECT_EQ(chord->stem(), nullptr);
}
