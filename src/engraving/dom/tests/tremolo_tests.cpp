// Tremolos between two chords and tremolo bars.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engraving/style/style.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/tremolobar.h"
#include "engraving/dom/tremolosinglechord.h"
#include "engraving/dom/tremolotwochord.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
// Tests two-chord tremolos, tremolo bars and single-chord tremolos. For two-chord tremolos they
// cover stroke counts per type, the stroke style and when it takes, grips and drags that make the
// stroke position the user's, and clearing of stroke segments. For tremolo bars they cover curves
// and their preset types; for single-chord tremolos, the buzz roll. Elements that need style or
// spatium are attached to the fixture's `dummy` or `segment`; the others stay without a parent.
class TremolosTests : public tests::ItemTestScoreFixture
{
};
}

TEST_F(TremolosTests, two_chord_types_set_strokes_and_single_chord_types_are_refused)
{
    TremoloTwoChord t(nullptr);
    struct Case {
        TremoloType type;
        int lines;
        Fraction len;
    };
    // Each chord-tremolo type pairs n strokes with a note value of 1/2^(n+2): C8 gives 1 stroke of
    // 1/8, C64 gives 4 strokes of 1/64.
    const Case cases[] = {
        { TremoloType::C8, 1, Fraction(1, 8) }, { TremoloType::C16, 2, Fraction(1, 16) },
        { TremoloType::C32, 3, Fraction(1, 32) }, { TremoloType::C64, 4, Fraction(1, 64) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        t.setTremoloType(c.type);
        EXPECT_EQ(t.lines(), c.lines);
        EXPECT_EQ(t.tremoloLen(), c.len);
    }
    // R16 is a single-chord type: the two-chord tremolo refuses it and keeps its previous type,
    // C64 from the last pass of the loop.
    t.setTremoloType(TremoloType::R16);
    EXPECT_EQ(t.tremoloType(), TremoloType::C64);

    // The clone keeps the four strokes and reports playTremolo true without any play setting
    // having been made.
    std::unique_ptr<TremoloTwoChord> copy(t.clone());
    EXPECT_EQ(copy->lines(), 4);
    EXPECT_TRUE(copy->playTremolo());
}

TEST_F(TremolosTests, stroke_style_applies_only_to_half_note_tremolos)
{
    TremoloTwoChord t(nullptr);
    t.setParent(dummy);
    t.setTremoloType(TremoloType::C16);
    t.setDurationType(TDuration(DurationType::V_QUARTER));
    // setProperty reports success even when the value does not take: on a quarter-note tremolo the
    // style stays DEFAULT.
    EXPECT_TRUE(t.setProperty(Pid::STROKE_STYLE, 2));
    EXPECT_EQ(t.tremoloStyle(), TremoloStyle::DEFAULT);
    t.setDurationType(TDuration(DurationType::V_HALF));
    // The same value 2 now reads as TRADITIONAL_ALTERNATE, because the tremolo is on half notes.
    EXPECT_TRUE(t.setProperty(Pid::STROKE_STYLE, 2));
    EXPECT_EQ(t.tremoloStyle(), TremoloStyle::TRADITIONAL_ALTERNATE);
    // Alternate strokes without a stretch draw nothing on their own.
    EXPECT_TRUE(t.basePath(0).isEmpty());
    // The shape follows the empty path, so the bounding box is empty as well.
    t.computeShape();
    EXPECT_TRUE(t.ldata()->bbox().isEmpty());
}

TEST_F(TremolosTests, default_strokes_are_full_width_and_spaced_by_the_style)
{
    TremoloTwoChord t(nullptr);
    t.setParent(segment); // on a chord's place: strokes drawn level
    t.setTremoloType(TremoloType::C32);
    // The strokes are measured without a stretch; the bounding box of all three is compared
    // against the style values.
    const orva::RectF r = t.basePath(0).boundingRect();
    const double sp = t.spatium();
    // Style values are in spaces; multiplying by the spatium gives the units of the path.
    const double width = score->style().value(Sid::tremoloWidth).value<Spatium>().val() * sp;
    const double dist = score->style().value(Sid::tremoloDistance).value<Spatium>().val() * sp;
    const double lw = score->style().value(Sid::tremoloLineWidth).value<Spatium>().val() * sp;
    EXPECT_NEAR(r.width(), width, 1e-9);
    // C32 has three strokes whose centres lie 2 distances apart from first to last, and each
    // stroke adds half a line width above and below, so the height is 2 * dist + lw.
    EXPECT_NEAR(r.height(), 2 * dist + lw, 1e-9);
}

// The user places the strokes of a two-chord tremolo by their grips or by dragging the whole:
// the position becomes the user's, and reset gives it back to layout.
TEST_F(TremolosTests, dragging_the_strokes_makes_their_position_the_users_until_reset)
{
    TremoloTwoChord t(nullptr);
    t.setParent(segment);
    t.setTremoloType(TremoloType::C16);
    // Marked generated so that the loop below can see each drag clear the flag.
    t.setGenerated(true);
    const double sp = t.spatium();
    ASSERT_GT(sp, 0.0);
    // Three grips, START, MIDDLE and END: the default is the middle one, and edit mode begins on
    // the end.
    EXPECT_EQ(t.gripsCount(), 3);
    EXPECT_EQ(t.defaultGrip(), Grip::MIDDLE);
    EXPECT_EQ(t.initialEditModeGrip(), Grip::END);

    using Pos = std::pair<double, double>;
    // A position layout computed is not taken from outside.
    EXPECT_TRUE(t.setProperty(Pid::BEAM_POSITION, PropertyValue::fromValue(Pos(1.0, 2.0))));
    EXPECT_EQ(t.beamPos(), Pos(0.0, 0.0));

    struct Case {
        const char* label;
        Grip grip;
        double spaces;
        Pos after;
    };
    // Positions are in spaces and build on each other: START +1 gives (1, 0), END +2 gives (1, 2),
    // MIDDLE -1 moves both ends to give (0, 1).
    const Case cases[] = {
        { "start grip down one space", Grip::START, 1.0, Pos(1.0, 0.0) },
        { "end grip down two spaces", Grip::END, 2.0, Pos(1.0, 2.0) },
        { "middle grip up one space", Grip::MIDDLE, -1.0, Pos(0.0, 1.0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EditData ed;
        ed.curGrip = c.grip;
        // The horizontal 5.0 has no effect: only the vertical delta, divided by the spatium, moves
        // an end.
        ed.delta = orva::PointF(5.0, c.spaces * sp);
        t.dragGrip(ed);
        EXPECT_EQ(t.beamPos(), c.after);
        // Every grip drag marks the position user-modified and clears the generated flag.
        EXPECT_TRUE(t.userModified());
        EXPECT_FALSE(t.generated());
        EXPECT_EQ(t.getProperty(Pid::BEAM_POSITION).value<Pos>(), c.after);
    }

    // Dragging the whole tremolo moves both ends by the pointer's vertical movement.
    EditData ed;
    // The pointer moves 4 across and one spatium down, so (0, 1) becomes (1, 2).
    ed.prevPos = orva::PointF(0.0, 10.0);
    ed.pos = orva::PointF(4.0, 10.0 + sp);
    t.drag(ed);
    EXPECT_EQ(t.beamPos(), Pos(1.0, 2.0));

    // A stem direction set here is taken back by reset, along with the user position.
    t.setProperty(Pid::STEM_DIRECTION, PropertyValue::fromValue(DirectionV::DOWN));
    t.reset();
    EXPECT_FALSE(t.userModified());
    EXPECT_EQ(t.direction(), DirectionV::AUTO);
}

TEST_F(TremolosTests, clearing_the_stroke_segments_leaves_no_chord_pointing_at_one)
{
    std::unique_ptr<Chord> c1(Factory::createChord(segment));
    std::unique_ptr<Chord> c2(Factory::createChord(segment));
    auto t = std::make_unique<TremoloTwoChord>(c1.get());
    t->setChord1(c1.get());
    t->setChord2(c2.get());
    // The segment goes into the tremolo's list, and both chords point at it; clearBeamSegments is
    // expected to empty the list and null each chord's beamlet.
    BeamSegment* seg = new BeamSegment(t.get());
    t->beamSegments().push_back(seg);
    c1->setBeamlet(seg);
    c2->setBeamlet(seg);
    t->clearBeamSegments();
    EXPECT_TRUE(t->beamSegments().empty());
    EXPECT_EQ(c1->beamlet(), nullptr);
    EXPECT_EQ(c2->beamlet(), nullptr);
    t.reset();
}

TEST_F(TremolosTests, a_tremolo_bar_curve_names_its_preset)
{
    TremoloBar bar(dummy);
    // Two points falling to -150 at 60 match the DIVE preset; the same points with a third
    // argument of true match no preset and read as CUSTOM.
    bar.setPoints({ PitchValue(0, 0), PitchValue(60, -150) });
    EXPECT_EQ(bar.getProperty(Pid::TREMOLO_BAR_TYPE).toInt(), static_cast<int>(TremoloBarType::DIVE));
    bar.setPoints({ PitchValue(0, 0), PitchValue(60, -150, true) });
    EXPECT_EQ(bar.getProperty(Pid::TREMOLO_BAR_TYPE).toInt(), static_cast<int>(TremoloBarType::CUSTOM));

    // Starting from no points, choosing RETURN fills in its preset curve, a rise from 0 to 150 at
    // 60.
    bar.setPoints({});
    EXPECT_TRUE(bar.setProperty(Pid::TREMOLO_BAR_TYPE, static_cast<int>(TremoloBarType::RETURN)));
    EXPECT_EQ(bar.points(), (PitchValues { PitchValue(0, 0), PitchValue(60, 150) }));
    // Type values outside the presets are accepted and leave the two RETURN points in place.
    for (int outside : { 6, 7, -1 }) {
        EXPECT_TRUE(bar.setProperty(Pid::TREMOLO_BAR_TYPE, outside));
        EXPECT_EQ(bar.points().size(), 2u);
    }
    // The default curve is the DIP preset's.
    EXPECT_EQ(bar.propertyDefault(Pid::TREMOLO_BAR_CURVE).value<PitchValues>(),
              TremoloBar::presetCurve(TremoloBarType::DIP));

    // The dirty flag is cleared first, so that the change made by PLAY is what sets it.
    score->clearPlaylistDirty();
    EXPECT_TRUE(bar.setProperty(Pid::PLAY, true));
    EXPECT_TRUE(score->playlistDirty());
    // MAG takes the number of a Millimetre value; a string that is not a number reads as 0.
    EXPECT_TRUE(bar.setProperty(Pid::MAG, orva::Millimetre(2.0)));
    EXPECT_DOUBLE_EQ(bar.userMag(), 2.0);
    EXPECT_TRUE(bar.setProperty(Pid::MAG, orva::String(u"x")));
    EXPECT_DOUBLE_EQ(bar.userMag(), 0.0);
}

TEST_F(TremolosTests, single_chord_strokes_follow_the_type_and_a_buzz_roll_draws_a_symbol)
{
    TremoloSingleChord t(nullptr);
    t.setParent(segment);
    // R32 gives three strokes of a 1/32, and the drawn path has as many elements as the base path.
    t.setTremoloType(TremoloType::R32);
    EXPECT_EQ(t.lines(), 3);
    EXPECT_EQ(t.tremoloLen(), Fraction(1, 32));
    EXPECT_EQ(t.path().elementCount(), t.basePath().elementCount());
    EXPECT_FALSE(t.path().isEmpty());

    // A buzz roll has one line but no stroke path, because it draws a symbol.
    t.setTremoloType(TremoloType::BUZZ_ROLL);
    EXPECT_EQ(t.lines(), 1);
    EXPECT_TRUE(t.basePath().isEmpty());
    EXPECT_TRUE(t.ldata()->bbox(LD_ACCESS::MAYBE_NOTINITED).isEmpty()); // no music font in this score

    // A single-chord tremolo has no stroke style: the property reads -1.
    EXPECT_EQ(t.getProperty(Pid::STROKE_STYLE).toInt(), -1);
    EXPECT_TRUE(t.setProperty(Pid::PLAY, false));
    std::unique_ptr<TremoloSingleChord> copy(t.clone());
    EXPECT_TRUE(copy->playTremolo());
    EXPECT_EQ(copy->tremoloType(), TremoloType::BUZZ_ROLL);
}
