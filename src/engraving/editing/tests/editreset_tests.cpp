// The reset commands: measure stretch, spacers and breaks, beam modes, item positions, text-style
// overrides and styles, and the resets that range layout runs on the score's request.

#include <gtest/gtest.h>

#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spacer.h"
#include "engraving/dom/stafftext.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/editing/undo.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class EditResetTests : public PianoPartsFixture
{
protected:
    void run(const std::function<void()>& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    LayoutBreak* addBreak(MeasureBase* mb, LayoutBreakType type)
    {
        LayoutBreak* lb = Factory::createLayoutBreak(mb);
        lb->setLayoutBreakType(type);
        lb->setParent(mb);
        lb->setTrack(0);
        run([&] { score->undoAddElement(lb); });
        return lb;
    }

    StaffText* addStaffText(int measureIdx)
    {
        Segment* s = crSegment(measureIdx, 0);
        StaffText* t = Factory::createStaffText(s);
        t->setParent(s);
        t->setTrack(0);
        t->setXmlText(u"text");
        s->add(t);
        return t;
    }
};
}

// Adding stretch works on the measures of a range only and never goes below zero; the reset
// brings the selected measures back to 1.
TEST_F(EditResetTests, stretch_is_added_within_the_range_and_reset)
{
    buildPiano(3, false);
    score->selection().setRange(crSegment(1, 0), crSegment(2, 0), 0, 1);
    run([&] { score->cmdAddStretch(0.5); });
    EXPECT_DOUBLE_EQ(measure(0)->userStretch(), 1.0);
    EXPECT_DOUBLE_EQ(measure(1)->userStretch(), 1.5);
    EXPECT_DOUBLE_EQ(measure(2)->userStretch(), 1.0);
    run([&] { score->cmdAddStretch(-5.0); });
    EXPECT_DOUBLE_EQ(measure(1)->userStretch(), 0.0);
    run([&] { score->resetUserStretch(); });
    EXPECT_DOUBLE_EQ(measure(1)->userStretch(), 1.0);

    score->select(cr(0, 0, 0), SelectType::SINGLE, 0);
    run([&] { score->cmdAddStretch(2.0); });
    EXPECT_DOUBLE_EQ(measure(0)->userStretch(), 1.0);
}

// Line and page breaks and spacers go, section breaks stay; undo brings them back.
TEST_F(EditResetTests, measures_layout_reset_keeps_section_breaks)
{
    buildPiano(3, false);
    measure(0)->setUserStretch(2.0);
    LayoutBreak* line = addBreak(measure(0), LayoutBreakType::LINE);
    LayoutBreak* section = addBreak(measure(1), LayoutBreakType::SECTION);
    Spacer* sp = Factory::createSpacer(measure(2));
    sp->setSpacerType(SpacerType::DOWN);
    sp->setParent(measure(2));
    sp->setTrack(0);
    run([&] { score->undoAddElement(sp); });
    ASSERT_EQ(measure(2)->vspacerDown(0), sp);

    run([&] { score->cmdResetMeasuresLayout(); });
    EXPECT_DOUBLE_EQ(measure(0)->userStretch(), 1.0);
    EXPECT_FALSE(measure(0)->lineBreak());
    EXPECT_TRUE(measure(1)->sectionBreak());
    EXPECT_EQ(section->parent(), measure(1));
    EXPECT_EQ(measure(2)->vspacerDown(0), nullptr);
    undo();
    EXPECT_TRUE(measure(0)->lineBreak());
    EXPECT_EQ(line->parent(), measure(0));
    EXPECT_EQ(measure(2)->vspacerDown(0), sp);
    EXPECT_DOUBLE_EQ(measure(0)->userStretch(), 2.0);
}

// Without a selection every chord of the score gets automatic beaming and every rest none,
// and the selection is empty again afterwards.
TEST_F(EditResetTests, beam_mode_reset_over_the_whole_score)
{
    buildPiano(2);
    ChordRest* chord = cr(0, 0, 0);
    ChordRest* rest = cr(1, 2, 4);
    // a chord without flags takes no beam mode: an eighth does
    for (EngravingObject* o : chord->linkList()) {
        static_cast<ChordRest*>(o)->setDurationType(TDuration(DurationType::V_EIGHTH));
        static_cast<ChordRest*>(o)->setBeamMode(BeamMode::NONE);
    }
    rest->setBeamMode(BeamMode::AUTO);
    score->selection().deselectAll();
    run([&] { score->cmdResetBeamMode(); });
    EXPECT_EQ(chord->beamMode(), BeamMode::AUTO);
    EXPECT_EQ(rest->beamMode(), BeamMode::NONE);
    EXPECT_TRUE(score->selection().isNone());
    const ChordRest* partChord = part->firstMeasure()->first(SegmentType::ChordRest)->cr(0);
    EXPECT_EQ(partChord->beamMode(), BeamMode::AUTO);
    undo();
    EXPECT_EQ(chord->beamMode(), BeamMode::NONE);
}

// Text-style overrides are reset through undo: the command can be undone and the score is
// changed; a generated text keeps its properties.
TEST_F(EditResetTests, text_style_overrides_reset_with_undo)
{
    buildPiano(1, false);
    StaffText* text = addStaffText(0);
    StaffText* generated = addStaffText(0);
    const PropertyValue styled = text->getProperty(Pid::FRAME_WIDTH);
    const PropertyValue wide(Spatium(0.9));
    ASSERT_NE(styled, wide);
    for (StaffText* t : { text, generated }) {
        t->setProperty(Pid::FRAME_WIDTH, wide);
        t->setPropertyFlags(Pid::FRAME_WIDTH, PropertyFlags::UNSTYLED);
    }
    generated->setGenerated(true);
    const size_t depth = score->undoStack()->size();

    run([&] { score->cmdResetTextStyleOverrides(); });
    EXPECT_EQ(text->getProperty(Pid::FRAME_WIDTH), styled);
    EXPECT_EQ(generated->getProperty(Pid::FRAME_WIDTH), wide);
    EXPECT_EQ(score->undoStack()->size(), depth + 1);
    undo();
    EXPECT_EQ(text->getProperty(Pid::FRAME_WIDTH), wide);
}

// Positions: offsets and autoplace of every item come back, as one command of its own; items
// the score generates are not touched.
TEST_F(EditResetTests, all_positions_reset_as_one_command)
{
    buildPiano(1, false);
    ChordRest* moved = cr(0, 1, 4);
    moved->setOffset(orva::PointF(3.0, 4.0));
    StaffText* text = addStaffText(0);
    text->setAutoplace(false);
    text->setOffset(orva::PointF(1.0, 1.0));
    StaffText* generated = addStaffText(0);
    generated->setGenerated(true);
    generated->setOffset(orva::PointF(2.0, 2.0));
    const size_t depth = score->undoStack()->size();

    score->cmdResetAllPositions();
    EXPECT_EQ(moved->offset(), orva::PointF());
    EXPECT_TRUE(text->autoplace());
    EXPECT_EQ(generated->offset(), orva::PointF(2.0, 2.0));
    EXPECT_EQ(score->undoStack()->size(), depth + 1);
    undo();
    EXPECT_EQ(moved->offset(), orva::PointF(3.0, 4.0));
    EXPECT_FALSE(text->autoplace());
}

// The request of file reading: the next range layout runs the reset once, directly (no undo
// step), and clears the request.
TEST_F(EditResetTests, range_layout_runs_the_requested_reset_once)
{
    buildPiano(1, false);
    ChordRest* moved = cr(0, 1, 4);
    moved->setOffset(orva::PointF(3.0, 4.0));
    score->setResetAutoplace(true);
    score->setResetCrossBeams(true);
    const size_t depth = score->undoStack()->size();
    score->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    EXPECT_EQ(moved->offset(), orva::PointF());
    EXPECT_FALSE(score->resetAutoplaceRequested());
    EXPECT_FALSE(score->resetCrossBeamsRequested());
    EXPECT_EQ(score->undoStack()->size(), depth);
}

// The default layout keeps the page, spatium and concert pitch and resets other styles.
TEST_F(EditResetTests, default_layout_keeps_the_kept_styles)
{
    buildPiano(1, false);
    const MStyle& defaults = DefaultStyle::defaultStyle();
    const double spatium = defaults.value(Sid::spatium).value<double>() * 1.5;
    const double width = defaults.value(Sid::pageWidth).value<double>() + 1.0;
    const PropertyValue slurWidth(Spatium(0.77));
    score->style().set(Sid::spatium, spatium);
    score->style().set(Sid::pageWidth, width);
    score->style().set(Sid::concertPitch, true);
    score->style().set(Sid::slurEndWidth, slurWidth);
    measure(0)->setUserStretch(3.0);

    run([&] { score->cmdResetToDefaultLayout(); });
    EXPECT_DOUBLE_EQ(score->style().value(Sid::spatium).value<double>(), spatium);
    EXPECT_DOUBLE_EQ(score->style().value(Sid::pageWidth).value<double>(), width);
    EXPECT_TRUE(score->style().value(Sid::concertPitch).value<bool>());
    EXPECT_EQ(score->style().value(Sid::slurEndWidth), defaults.value(Sid::slurEndWidth));
    EXPECT_DOUBLE_EQ(measure(0)->userStretch(), 1.0);
    undo();
    EXPECT_EQ(score->style().value(Sid::slurEndWidth), slurWidth);
}
