// Bar lines, beams and fermatas: type tables, attached items, spans, beam positions and
// breaks, fermata kinds.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/articulation.h"
#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/fermata.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/groups.h"
#include "engraving/dom/ornament.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tremolotwochord.h"
#include "engraving/dom/tuplet.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using tes::engraving::tests::ItemTestScoreFixture;

namespace {
// Tests that use the shared item test score and its segment, mostly for bar lines and beam breaks.
class BarLineItemsTests : public ItemTestScoreFixture
{
};
}

TEST_F(BarLineItemsTests, bar_line_without_parent_spans_from_its_offsets)
{
    BarLine bl(nullptr);
    // A bar line with no parent cannot reach a score through its parents, so it is given one
    // directly to have a spatium.
    bl.setScore(score.get());
    bl.setSpanFrom(-4);
    bl.setSpanTo(-6);
    bl.calcY();
    // Offsets count in half spaces: spanFrom -4 puts y1 at -2 spatium. y2 is computed from spanTo
    // relative to a different origin, which here gives +1 spatium.
    EXPECT_DOUBLE_EQ(bl.ldata()->y1, -2 * bl.spatium());
    EXPECT_DOUBLE_EQ(bl.ldata()->y2, 1 * bl.spatium());
}

TEST_F(BarLineItemsTests, bar_line_keeps_dropped_marks_and_refuses_other_items)
{
    // Records log output so the test can check that refused items and missing removals are
    // reported.
    tes::engraving::testing::DebugLogRecorder log;
    Chord* chord = Factory::createChord(segment);
    auto* bl = new BarLine(nullptr);
    bl->setScore(score.get());
    // Adding marks clears the generated flag, as the check below shows, so a bar line that carries
    // user marks counts as user-made.
    bl->setGenerated(true);

    // Ornaments and tapping marks, which a drop attaches, stay like symbols and articulations.
    EngravingItem* kept[] = { Factory::createSymbol(bl), Factory::createArticulation(chord),
                              Factory::createOrnament(chord), Factory::createTapping(chord) };
    for (EngravingItem* e : kept) {
        bl->add(e);
        EXPECT_EQ(e->explicitParent(), bl);
    }
    EXPECT_EQ(bl->elements().size(), 4u);
    EXPECT_FALSE(bl->generated());

    // A new track is passed on to every attached mark.
    bl->setTrack(4);
    for (EngravingItem* e : bl->elements()) {
        EXPECT_EQ(e->track(), 4u);
    }

    // A copy owns copies of the marks.
    std::unique_ptr<BarLine> copy(bl->clone());
    ASSERT_EQ(copy->elements().size(), 4u);
    EXPECT_NE(copy->elements().front(), bl->elements().front());
    EXPECT_EQ(copy->elements().front()->explicitParent(), copy.get());

    // A rest is not one of the accepted kinds: the add is logged as not implemented and the list
    // keeps four entries.
    bl->add(Factory::createRest(segment));
    EXPECT_TRUE(log.contains("BarLine::add() not impl."));
    EXPECT_EQ(bl->elements().size(), 4u);

    // Index 2 is the ornament, following the order of the kept array.
    EngravingItem* orn = bl->elements()[2];
    bl->remove(orn);
    EXPECT_EQ(bl->elements().size(), 3u);
    // A second removal of the same item is logged and changes nothing.
    bl->remove(orn);
    EXPECT_TRUE(log.contains("BarLine::remove(): cannot find"));
    // After removal the bar line no longer owns the ornament, so it is deleted here by hand.
    delete orn;
    delete bl; // deletes the remaining marks; the sanitizer checks none leaks
    delete chord;
}

TEST_F(BarLineItemsTests, bar_line_types_name_and_round_trip_as_properties)
{
    // The table has 11 entries. A type value with no table row, such as 3, gives an empty user
    // name.
    EXPECT_EQ(BarLine::barLineTable.size(), 11u);
    EXPECT_EQ(BarLine::translatedUserTypeName(BarLineType::END), u"Final barline");
    EXPECT_TRUE(BarLine::translatedUserTypeName(static_cast<BarLineType>(3)).empty());

    BarLine bl(segment);
    // An int is read as the type value, and 8 gives END_REPEAT.
    EXPECT_TRUE(bl.setProperty(Pid::BARLINE_TYPE, 8));
    EXPECT_EQ(bl.barLineType(), BarLineType::END_REPEAT);
    // A string is still accepted (the call returns true), but it sets the type to value 0, which
    // has no user name.
    EXPECT_TRUE(bl.setProperty(Pid::BARLINE_TYPE, orva::String(u"x")));
    EXPECT_EQ(static_cast<int>(bl.barLineType()), 0);
    EXPECT_TRUE(bl.subtypeUserName().isEmpty());
    EXPECT_EQ(bl.gripsCount(), 1);
}

// The key toggles the span to the next staff only in one direction: down is allowed and up is not.
// Once the bar line already spans the staff, down is refused as well.
TEST_F(BarLineItemsTests, bar_line_keys_toggle_the_span_only_in_their_direction)
{
    BarLine bl(segment);
    EditData ed;
    ed.key = 0x01000013; // up
    EXPECT_FALSE(bl.isEditAllowed(ed));
    ed.key = 0x01000015; // down
    EXPECT_TRUE(bl.isEditAllowed(ed));
    bl.setSpanStaff(true);
    EXPECT_FALSE(bl.isEditAllowed(ed));
}

TEST_F(BarLineItemsTests, bar_line_grip_other_than_start_changes_nothing)
{
    tes::engraving::testing::DebugLogRecorder log;
    BarLine bl(nullptr);
    bl.setScore(score.get());
    EditData ed;
    // startEdit creates the BarLineEditData that is read back below with getData.
    bl.startEdit(ed);
    ed.curGrip = Grip::END;
    ed.delta = orva::PointF(0, 50);
    bl.dragGrip(ed);
    // Dragging the END grip trips the check that only START is dragged, and the stored offset
    // stays 0.
    EXPECT_TRUE(log.contains("ed.curGrip == Grip::START"));
    auto d = std::static_pointer_cast<BarLineEditData>(ed.getData(&bl));
    EXPECT_DOUBLE_EQ(d->yoff2, 0.0);

    // Dragging the grip upwards stops one line distance below the top.
    ed.curGrip = Grip::START;
    ed.delta = orva::PointF(0, -1000);
    bl.dragGrip(ed);
    // A large upward drag is clamped, so the bar line is left with one spatium between its ends.
    EXPECT_DOUBLE_EQ(d->yoff2 + bl.ldata()->y2 - bl.ldata()->y1, bl.spatium());
}

namespace {
// Owns one beam made on the dummy system. It is deleted in TearDown, so tests that add chords must
// remove them before the beam goes away.
class BeamFixtureTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        beam = Factory::createBeam(dummy->system());
        // The beam is given the score directly, and the beam's spatium below is read through it.
        beam->setScore(score.get());
    }
    void TearDown() override { delete beam; }

    Beam* beam = nullptr;
};
}

TEST_F(BeamFixtureTests, empty_beam_has_no_length_grips_or_position)
{
    EXPECT_EQ(beam->tick(), Fraction(0, 1));
    EXPECT_EQ(beam->ticks(), Fraction(0, 1));
    // With no elements the beam counts as all rests. It has no grips and a zero position.
    EXPECT_TRUE(beam->hasAllRests());
    EditData ed;
    EXPECT_TRUE(beam->gripsPositions(ed).empty());
    EXPECT_EQ(beam->beamPos(), (std::pair<double, double>(0.0, 0.0)));
    // A layout request on an empty beam must simply return.
    beam->triggerLayout();
    // The END beam mode has no action icon and returns -1.
    EXPECT_EQ(Beam::actionIconTypeForBeamMode(BeamMode::END), -1);
    EXPECT_EQ(Beam::actionIconTypeForBeamMode(BeamMode::MID), 13);
}

TEST_F(BeamFixtureTests, adding_a_chord_rest_twice_keeps_one_entry)
{
    tes::engraving::testing::DebugLogRecorder log;
    Chord* c = Factory::createChord(segment);
    beam->add(c);
    // Adding the same chord a second time is ignored, so the list keeps a single entry.
    beam->add(c);
    EXPECT_EQ(beam->elements().size(), 1u);
    EXPECT_EQ(c->beam(), beam);
    // Removing a chord clears its beam pointer. A second remove only logs.
    beam->remove(c);
    EXPECT_EQ(c->beam(), nullptr);
    beam->remove(c);
    EXPECT_TRUE(log.contains("Beam::remove(): cannot find ChordRest"));
    delete c;
}

TEST_F(BeamFixtureTests, cross_staff_moves_within_the_chord_rests_range)
{
    // The chord rests span staff moves -1 to 0. The accepted moves run one step further on the
    // upper side, -1 to 1, and ±2 is refused.
    beam->setMinCRMove(-1);
    beam->setMaxCRMove(0);
    EXPECT_EQ(beam->defaultCrossStaffIdx(), 0);
    for (int m : { -1, 0, 1 }) {
        EXPECT_TRUE(beam->acceptCrossStaffMove(m)) << m;
    }
    for (int m : { -2, 2 }) {
        EXPECT_FALSE(beam->acceptCrossStaffMove(m)) << m;
    }
}

TEST_F(BeamFixtureTests, beam_position_needs_the_user_flag_and_flattens_without_slope)
{
    const double sp = beam->spatium();
    // The property set reports success, but no fragment is created while the beam is not
    // user-modified.
    EXPECT_TRUE(beam->setProperty(Pid::BEAM_POSITION, PropertyValue::fromValue(std::pair<double, double>(1, 3))));
    EXPECT_TRUE(beam->beamFragments().empty());

    beam->setNoSlope(true);
    // With noSlope both ends take the mean of the given ends: (1 + 3) / 2 = 2 spatium. setBeamPos
    // also marks the beam user-modified.
    beam->setBeamPos({ 1.0, 3.0 });
    ASSERT_EQ(beam->beamFragments().size(), 1u);
    EXPECT_DOUBLE_EQ(beam->beamFragments().back()->py1[0], 2 * sp);
    EXPECT_DOUBLE_EQ(beam->beamFragments().back()->py2[0], 2 * sp);
    EXPECT_TRUE(beam->userModified());

    // A copy keeps the no-slope setting and owns its fragments.
    std::unique_ptr<Beam> copy(beam->clone());
    EXPECT_TRUE(copy->noSlope());
    ASSERT_EQ(copy->beamFragments().size(), 1u);
    EXPECT_NE(copy->beamFragments().front(), beam->beamFragments().front());

    // Rescaling the spatium rescales the user's positions.
    beam->spatiumChanged(sp, 2 * sp);
    EXPECT_DOUBLE_EQ(beam->beamFragments().back()->py1[0], 4 * sp);
}

TEST_F(BeamFixtureTests, drag_and_grips_without_a_fragment_do_nothing_and_a_far_fragment_is_clamped)
{
    EditData ed;
    // No fragment exists yet, so dragging a grip and dragging the beam both leave it unchanged,
    // and the drag returns an empty rect.
    beam->startDrag(ed);
    ed.curGrip = Grip::END;
    ed.delta = orva::PointF(0, 10);
    beam->dragGrip(ed);
    EXPECT_TRUE(beam->beamFragments().empty());
    EXPECT_TRUE(beam->drag(ed).isEmpty());

    beam->setBeamPos({ 1.0, 2.0 });
    // The fragment index 7 is past the single fragment, and the grip positions are still produced
    // (three of them), so the index is clamped.
    std::static_pointer_cast<BeamEditData>(ed.getData(beam))->editFragment = 7;
    Chord* c = Factory::createChord(segment);
    beam->add(c);
    EXPECT_EQ(beam->gripsPositions(ed).size(), 3u);
    // The chord is taken off before the fixture deletes the beam.
    beam->remove(c);
    delete c;
}

TEST_F(BeamFixtureTests, beam_segment_shape_steps_along_a_slant)
{
    beam->setBeamWidth(5.0);
    const double sp = beam->spatium();
    BeamSegment flat(beam);
    // A flat segment is drawn as one rectangle whose height is the beam width, 5.0.
    flat.line = orva::LineF(10 * sp, 0, 0, 0);
    EXPECT_EQ(flat.shape().elements().size(), 1u);

    BeamSegment slant(beam);
    slant.line = orva::LineF(0, 0, 40 * sp, 10 * sp);
    // By these counts a slanted segment is split into one step per spatium of width: 40 spatium
    // gives 40 steps, while 1.5 spatium gives 1.
    EXPECT_EQ(slant.shape().elements().size(), 40u);
    slant.line = orva::LineF(0, 0, 1.5 * sp, 10);
    EXPECT_EQ(slant.shape().elements().size(), 1u);
    EXPECT_DOUBLE_EQ(flat.shape().bbox().height(), 5.0);

    // The strokes of a two-chord tremolo are as thick as the tremolo's layout made them.
    std::unique_ptr<TremoloTwoChord> trem(Factory::createTremoloTwoChord(dummy->chord()));
    trem->mutldata()->beamWidth = 7.0;
    BeamSegment stroke(trem.get());
    stroke.line = orva::LineF(0, 0, 3 * sp, 0);
    EXPECT_DOUBLE_EQ(stroke.shape().bbox().height(), 7.0);
    stroke.line = orva::LineF(0, 0, 4 * sp, sp);
    const Shape slanted = stroke.shape();
    // A 4-spatium slant gives 4 steps, each of them with the full tremolo thickness.
    EXPECT_EQ(slanted.elements().size(), 4u);
    for (const ShapeElement& r : slanted.elements()) {
        EXPECT_DOUBLE_EQ(r.height(), 7.0);
    }
}

TEST_F(BarLineItemsTests, sixteenth_rest_begin16_breaks_only_the_second_beam)
{
    Rest* r = Factory::createRest(segment);
    r->setBeamMode(BeamMode::BEGIN16);
    bool b32 = true;
    bool b64 = true;
    // calcBeamBreaks overwrites both flags instead of only setting them, so both start true here
    // and come back false at level 0.
    Beam::calcBeamBreaks(r, nullptr, 0, b32, b64);
    EXPECT_FALSE(b32);
    EXPECT_FALSE(b64);
    // At level 1 a BEGIN16 rest breaks the 32nd flag only, and b64 is left false.
    Beam::calcBeamBreaks(r, nullptr, 1, b32, b64);
    EXPECT_TRUE(b32);
    EXPECT_FALSE(b64);
    delete r;
}

TEST_F(BarLineItemsTests, triplet_boundary_breaks_secondary_beams)
{
    Chord* prev = Factory::createChord(segment);
    Chord* cr = Factory::createChord(segment);
    Tuplet triplet(nullptr);
    triplet.setRatio(Fraction(3, 2));
    triplet.setTicks(Fraction(1, 4)); // an eighth-note triplet: no hooks, so one level
    // Only prev is in the triplet, so cr starts on a tuplet boundary.
    prev->setTuplet(&triplet);
    struct Case {
        int level;
        bool b32;
        bool b64;
    };
    // Each level breaks only the flag for its own beam: level 1 sets b32, level 2 sets b64, and
    // level 0 sets neither.
    for (const Case& c : { Case { 0, false, false }, Case { 1, true, false }, Case { 2, false, true } }) {
        bool b32 = false;
        bool b64 = false;
        Beam::calcBeamBreaks(cr, prev, c.level, b32, b64);
        EXPECT_EQ(b32, c.b32) << c.level;
        EXPECT_EQ(b64, c.b64) << c.level;
    }
    // Detaches the stack-allocated tuplet before the chords are deleted.
    prev->setTuplet(nullptr);
    delete prev;
    delete cr;
}

TEST(BeamBreaksTests, a_pickup_measure_reads_the_beam_rules_at_its_place_in_a_full_measure)
{
    // A 3/8 pickup in 4/4 whose rules break the sixteenth beam at the last beat (6/8).
    auto score = tes::engraving::tests::makeTestScore(1);
    Measure* m = tes::engraving::tests::appendTestMeasures(score.get(), 1, Fraction(3, 8)).front();
    // The measure is 3/8 long while its nominal signature is 4/4, which makes it a pickup that
    // stands for the last 3/8 of a full bar.
    m->setTimesig(Fraction(4, 4));
    Segment* tsSeg = m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(tsSeg);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    Groups rules;
    // The groups carry a single stop, at the position named in the comment above.
    rules.addStop(1440, DurationType::V_16TH, BeamMode::BEGIN16);
    ts->setGroups(rules);
    tsSeg->add(ts);
    score->staff(0)->addTimeSig(ts);

    auto sixteenth = [&](const Fraction& rtick) {
        Segment* s = m->getSegmentR(SegmentType::ChordRest, rtick);
        Chord* c = Factory::createChord(s);
        c->setTrack(0);
        c->setDurationType(DurationType::V_16TH);
        c->setTicks(Fraction(1, 16));
        s->add(c);
        return c;
    };
    Chord* prev = sixteenth(Fraction(1, 16));
    // In the pickup, rtick 1/8 lies at 5/8 + 1/8 = 6/8 of a full bar, which is where the stop is,
    // so the 32nd beam breaks there.
    Chord* atBeat = sixteenth(Fraction(1, 8));
    bool b32 = false;
    bool b64 = false;
    Beam::calcBeamBreaks(atBeat, prev, 1, b32, b64);
    EXPECT_TRUE(b32);
    // prev at 1/16 lies at 11/16, away from the stop, and the call sets b32 back to false.
    Beam::calcBeamBreaks(prev, nullptr, 1, b32, b64);
    EXPECT_FALSE(b32);
    // Takes the time signature off the staff's list again after the test.
    score->staff(0)->removeTimeSig(ts);
}

TEST_F(BarLineItemsTests, fermata_symbols_decide_type_stretch_and_placement)
{
    Fermata f(segment);
    // A very long fermata stretches time by 4.0.
    f.setSymIdAndTimeStretch(SymId::fermataVeryLongAbove);
    EXPECT_DOUBLE_EQ(f.timeStretch(), 4.0);
    f.setSymIdAndTimeStretch(SymId::fermataShortAbove);
    EXPECT_DOUBLE_EQ(f.timeStretch(), -1.0);
    f.setSymIdAndTimeStretch(SymId::fermataShortAbove);
    EXPECT_DOUBLE_EQ(f.timeStretch(), 1.5);

    // Setting placement BELOW changes the symbol to its below form. The subtype stays the above
    // form, as for articulations.
    EXPECT_TRUE(f.setProperty(Pid::PLACEMENT, PropertyValue::fromValue(PlacementV::BELOW)));
    EXPECT_EQ(f.symId(), SymId::fermataShortBelow);
    EXPECT_FALSE(f.placeAbove());
    EXPECT_EQ(f.subtype(), static_cast<int>(SymId::fermataShortAbove));
    // Setting the same placement again leaves the below symbol as it is.
    EXPECT_TRUE(f.setProperty(Pid::PLACEMENT, PropertyValue::fromValue(PlacementV::BELOW)));
    EXPECT_EQ(f.symId(), SymId::fermataShortBelow);

    f.setSymId(SymId::fermataLongHenzeBelow);
    f.setTimeStretch(7.0);
    // A reset brings back the default for this symbol's kind, 3.0, in place of the user value 7.0.
    f.resetProperty(Pid::TIME_STRETCH);
    EXPECT_DOUBLE_EQ(f.timeStretch(), 3.0);
    // A symbol that is not a fermata has kind Undefined, and that kind's default stretch is 2.0.
    EXPECT_EQ(Fermata::fermataTypeOf(SymId::gClef), FermataType::Undefined);
    EXPECT_DOUBLE_EQ(Fermata::defaultTimeStretch(FermataType::Undefined), 2.0);

    f.setTrack(5);
    // The default placement depends on the track: track 5 defaults below and track 4 above.
    EXPECT_EQ(f.propertyDefault(Pid::PLACEMENT).value<PlacementV>(), PlacementV::BELOW);
    f.setTrack(4);
    EXPECT_EQ(f.propertyDefault(Pid::PLACEMENT).value<PlacementV>(), PlacementV::ABOVE);
    // With no valid track there is no staff to take a size from, so mag is 1.0.
    f.setTrack(orva::nidx);
    EXPECT_DOUBLE_EQ(f.mag(), 1.0);
}

namespace {
//! Three staves, one measure whose end bar lines are plain single bar lines.
class BarLineDropScoreTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three staves, one measure. Each staff's end bar line is set on its first track, i *
        // kVoices.
        score = tes::engraving::tests::makeTestScore(3);
        measure = tes::engraving::tests::appendTestMeasures(score.get(), 1).front();
        for (staff_idx_t i = 0; i < 3; ++i) {
            measure->setEndBarLineType(BarLineType::NORMAL, i * kVoices);
        }
    }

    BarLine* endBarLine(staff_idx_t staff) const { return measure->endBarLine(staff, false); }

    // Builds a parentless bar line of the given type and span and hands it to the end bar line of
    // staff 0 as a drop. The drop runs inside startCmd/endCmd so it is recorded for undo. The
    // return value is whatever drop returns.
    EngravingItem* dropBarLine(BarLineType t, int modifiers, int spanFrom = 0, int spanTo = 0)
    {
        auto* dropped = new BarLine(nullptr);
        dropped->setScore(score.get());
        dropped->setBarLineType(t);
        dropped->setSpanFrom(spanFrom);
        dropped->setSpanTo(spanTo);
        EditData ed;
        ed.dropElement = dropped;
        ed.modifiers = modifiers;
        // Asserts that the target accepts the drop before dropping, so a refusal shows up as its
        // own failure.
        EXPECT_TRUE(endBarLine(0)->acceptDrop(ed));
        score->startCmd();
        EngravingItem* r = endBarLine(0)->drop(ed);
        score->endCmd();
        return r;
    }

    std::unique_ptr<MasterScore> score;
    Measure* measure = nullptr;
};
}

TEST_F(BarLineDropScoreTests, control_drop_changes_one_staff_unless_the_type_repeats)
{
    // A control drop of a non-repeat type returns null and changes staff 0 only, while staff 1
    // stays NORMAL.
    EXPECT_EQ(dropBarLine(BarLineType::DOUBLE, EditData::ControlModifier), nullptr);
    EXPECT_EQ(endBarLine(0)->barLineType(), BarLineType::DOUBLE);
    EXPECT_EQ(endBarLine(1)->barLineType(), BarLineType::NORMAL);

    // A repeat is the measure's flag, for every staff: layout draws it from there.
    dropBarLine(BarLineType::END_REPEAT, EditData::ControlModifier);
    EXPECT_TRUE(measure->repeatEnd());
}

TEST_F(BarLineDropScoreTests, type_change_at_a_measure_boundary_goes_through_the_repeat_flags)
{
    score->startCmd();
    // On a measure's end bar line an END_REPEAT goes to the measure's repeat flag, and the bar
    // line itself stays NORMAL.
    endBarLine(1)->undoChangeProperty(Pid::BARLINE_TYPE, PropertyValue::fromValue(BarLineType::END_REPEAT), PropertyFlags::NOSTYLE);
    score->endCmd();
    EXPECT_TRUE(measure->repeatEnd());
    EXPECT_EQ(endBarLine(1)->barLineType(), BarLineType::NORMAL);

    score->startCmd();
    // A non-repeat type clears the repeat flag and is applied to the end bar lines of all three
    // staves.
    endBarLine(1)->undoChangeProperty(Pid::BARLINE_TYPE, PropertyValue::fromValue(BarLineType::DOUBLE), PropertyFlags::NOSTYLE);
    score->endCmd();
    EXPECT_FALSE(measure->repeatEnd());
    for (staff_idx_t i = 0; i < 3; ++i) {
        EXPECT_EQ(endBarLine(i)->barLineType(), BarLineType::DOUBLE) << i;
    }
    // One undo takes back the whole command, so both the flag and the old bar line type come back.
    score->undoStack()->undo(nullptr);
    EXPECT_TRUE(measure->repeatEnd());
    EXPECT_EQ(endBarLine(0)->barLineType(), BarLineType::NORMAL);

    // A mid-measure bar line is only itself.
    Segment* mid = measure->getSegmentR(SegmentType::BarLine, Fraction(1, 2));
    BarLine* bl = Factory::createBarLine(mid);
    bl->setTrack(0);
    mid->add(bl);
    score->startCmd();
    bl->undoChangeProperty(Pid::BARLINE_TYPE, PropertyValue::fromValue(BarLineType::END_REPEAT), PropertyFlags::NOSTYLE);
    score->endCmd();
    EXPECT_EQ(bl->barLineType(), BarLineType::END_REPEAT);
    EXPECT_TRUE(measure->repeatEnd());
}

// Repeat tips are one setting of the score: turning them on at one bar line is a style change
// that every bar line reads and that undo takes back, whether set directly or as a property.
TEST_F(BarLineDropScoreTests, repeat_tips_are_an_undoable_score_wide_setting)
{
    // Reads the score style value that every bar line's tips come from.
    auto tips = [&]() { return score->style().value(Sid::repeatBarTips).value<bool>(); };
    ASSERT_FALSE(tips());

    score->startCmd();
    // Setting tips on one bar line changes the style, so staff 2's bar line reports it too.
    endBarLine(0)->setShowTips(true);
    score->endCmd();
    EXPECT_TRUE(tips());
    EXPECT_TRUE(endBarLine(2)->showTips());
    score->undoStack()->undo(nullptr);
    EXPECT_FALSE(tips());
    EXPECT_FALSE(endBarLine(0)->getProperty(Pid::SHOW_TIPS).value<bool>());

    score->startCmd();
    // Changing the tips property goes through the same style value and is undone and redone as one
    // step.
    endBarLine(1)->undoChangeProperty(Pid::SHOW_TIPS, true, PropertyFlags::NOSTYLE);
    score->endCmd();
    EXPECT_TRUE(tips());
    score->undoStack()->undo(nullptr);
    EXPECT_FALSE(tips());
    score->undoStack()->redo(nullptr);
    EXPECT_TRUE(tips());
    score->undoStack()->undo(nullptr);
    EXPECT_FALSE(tips());
}

TEST_F(BarLineDropScoreTests, tick_bar_line_drop_changes_only_the_span_of_this_bar_line)
{
    // The bar line spans to the next staff before the drop, so the check below shows that the drop
    // clears that span.
    endBarLine(0)->setSpanStaff(true);
    // A dropped bar line with span offsets -1 and -7 and no modifiers changes only staff 0's span
    // and leaves its type NORMAL.
    dropBarLine(BarLineType::DOUBLE, 0, -1, -7);
    EXPECT_EQ(endBarLine(0)->barLineType(), BarLineType::NORMAL);
    EXPECT_FALSE(endBarLine(0)->spanStaff());
    EXPECT_EQ(endBarLine(0)->spanFrom(), -1);
    EXPECT_EQ(endBarLine(0)->spanTo(), -7);
    EXPECT_EQ(endBarLine(1)->spanFrom(), 0);
}

TEST_F(BarLineDropScoreTests, dropping_the_same_fermata_again_returns_the_existing_one)
{
    // Drops a new fermata with the given symbol onto staff 0's end bar line inside one command and
    // returns the drop result.
    auto dropFermata = [&](SymId sym) {
        Fermata* f = Factory::createFermata(endBarLine(0)->segment());
        f->setSymId(sym);
        EditData ed;
        ed.dropElement = f;
        score->startCmd();
        EngravingItem* r = endBarLine(0)->drop(ed);
        score->endCmd();
        return r;
    };
    EngravingItem* first = dropFermata(SymId::fermataAbove);
    ASSERT_NE(first, nullptr);
    // The dropped fermata is placed on the bar line's segment and not on the bar line.
    EXPECT_EQ(first->explicitParent(), endBarLine(0)->segment());
    EXPECT_TRUE(first->placeAbove());
    // Dropping the same symbol again returns the first fermata, and the segment still holds one
    // annotation.
    EXPECT_EQ(dropFermata(SymId::fermataAbove), first);
    EXPECT_EQ(endBarLine(0)->segment()->annotations().size(), 1u);
}

TEST_F(BeamFixtureTests, feathering_then_reset_gives_an_ordinary_beam)
{
    score->startCmd();
    // Feathering sets the grow factors to 1.0 on the left and 0.0 on the right.
    beam->setAsFeathered(true);
    score->endCmd();
    EXPECT_DOUBLE_EQ(beam->growLeft(), 1.0);
    EXPECT_DOUBLE_EQ(beam->growRight(), 0.0);
    score->startCmd();
    // Turning feathering off gives 0.0 and 1.0, not equal factors. Only reset below sets both back
    // to 1.0.
    beam->setAsFeathered(false);
    score->endCmd();
    EXPECT_DOUBLE_EQ(beam->growLeft(), 0.0);
    EXPECT_DOUBLE_EQ(beam->growRight(), 1.0);

    beam->setUserModified(true);
    beam->setBeamPos({ 1.0, 2.0 });
    score->startCmd();
    // reset also puts the direction back to AUTO, clears the user-modified flag and marks the beam
    // as generated.
    beam->reset();
    score->endCmd();
    EXPECT_DOUBLE_EQ(beam->growLeft(), 1.0);
    EXPECT_DOUBLE_EQ(beam->growRight(), 1.0);
    EXPECT_EQ(beam->direction(), DirectionV::AUTO);
    EXPECT_FALSE(beam->userModified());
    EXPECT_TRUE(beam->generated());
}
