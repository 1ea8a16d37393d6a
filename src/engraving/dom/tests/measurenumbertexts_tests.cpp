/*
 * Tests the text items that label measures and systems: the range text of multi-measure rests,
 * measure numbers, play-count texts at repeat bar lines, and instrument names. Each test gets a
 * fresh score from the fixture, with one part of two staves and two measures. It creates the item
 * by hand and checks its stored text, its style-driven defaults and property flags, its undo
 * behaviour or its font sizing. The play-count tests go through the score's command and undo
 * stack, so their changes must sit inside startCmd/endCmd or a macro.
 */
#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrumentname.h"
#include "engraving/dom/measurenumber.h"
#include "engraving/dom/mmrestrange.h"
#include "engraving/dom/playcounttext.h"
#include "engraving/dom/system.h"
#include "engraving/dom/textfragment.h"
#include "engraving/editing/textedit.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "debuglog_testsupport.h"
#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
class MeasureNumberTextsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override { build({ 2 }, 2); }

    // Returns a new range owned by the caller, which is why the tests wrap it in unique_ptr. It is
    // parented to measure 0 so that style lookups reach the fixture's score, but it is never added
    // to the measure.
    MMRestRange* range()
    {
        MMRestRange* r = new MMRestRange(measure(0));
        r->setParent(measure(0));
        return r;
    }

    // Builds a play-count text on the end-bar-line segment at 4/4 of measure 0, on track 0. The
    // caller owns it, and it is only parented, not added to the segment, so it sees no bar line
    // there.
    PlayCountText* playCount()
    {
        Segment* s = measure(0)->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
        PlayCountText* t = Factory::createPlayCountText(s);
        t->setParent(s);
        t->setTrack(0);
        return t;
    }
};
}

TEST_F(MeasureNumberTextsTests, range_text_is_stored_within_the_brackets_of_its_type)
{
    std::unique_ptr<MMRestRange> r(range());
    struct Case {
        int bracketType;
        const char16_t* stored;
    };
    // Bracket type 0 stores square brackets, 1 parentheses and 2 bare text. The out-of-range -1 is
    // also stored bare.
    const Case cases[] = { { 0, u"[3–7]" }, { 1, u"(3–7)" }, { 2, u"3–7" }, { -1, u"3–7" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bracketType);
        // setProperty reports success even for -1, so only the stored text tells the cases apart.
        EXPECT_TRUE(r->setProperty(Pid::MMREST_RANGE_BRACKET_TYPE, PropertyValue(c.bracketType)));
        // The text is set after the type because the brackets are applied when the text is stored.
        r->setXmlText(String(u"3–7"));
        EXPECT_EQ(r->xmlText(), String(c.stored));
    }
}

TEST_F(MeasureNumberTextsTests, a_copied_range_takes_the_styled_brackets_not_a_hand_set_type)
{
    score->style().set(Sid::mmRestRangeBracketType, PropertyValue(0));
    std::unique_ptr<MMRestRange> r(range());
    r->setProperty(Pid::MMREST_RANGE_BRACKET_TYPE, PropertyValue(1));
    // Marking the hand-set parentheses UNSTYLED is what the clone drops, so the copy reads the
    // style's 0 instead of the 1.
    r->setPropertyFlags(Pid::MMREST_RANGE_BRACKET_TYPE, PropertyFlags::UNSTYLED);
    std::unique_ptr<MMRestRange> copy(r->clone());
    EXPECT_EQ(copy->bracketType(), 0);

    // A styled type follows the style of the copy's score.
    score->style().set(Sid::mmRestRangeBracketType, PropertyValue(1));
    std::unique_ptr<MMRestRange> styled(range());
    EXPECT_EQ(styled->bracketType(), 1);
    std::unique_ptr<MMRestRange> styledCopy(styled->clone());
    EXPECT_EQ(styledCopy->bracketType(), 1);
    EXPECT_FALSE(styledCopy->isEditable());

    // A hand-set "no brackets" under a parenthesis style comes out as parentheses.
    std::unique_ptr<MMRestRange> bare(range());
    bare->setProperty(Pid::MMREST_RANGE_BRACKET_TYPE, PropertyValue(2));
    bare->setPropertyFlags(Pid::MMREST_RANGE_BRACKET_TYPE, PropertyFlags::UNSTYLED);
    std::unique_ptr<MMRestRange> bareCopy(bare->clone());
    // The hand-set 2 is discarded even though it differs from the style. The copy takes the
    // style's current value 1 and its flag returns to STYLED.
    EXPECT_EQ(bareCopy->bracketType(), 1);
    EXPECT_EQ(bareCopy->propertyFlags(Pid::MMREST_RANGE_BRACKET_TYPE), PropertyFlags::STYLED);
}

TEST_F(MeasureNumberTextsTests, measure_numbers_below_the_system_count_as_below_the_bottom_staff)
{
    std::unique_ptr<MeasureNumber> mn(new MeasureNumber(measure(0)));
    // The style is changed after construction, so the placement is read from the style at query
    // time.
    score->style().set(Sid::measureNumberPlacementMode, PropertyValue(MeasureNumberPlacement::BELOW_SYSTEM));
    EXPECT_TRUE(mn->isSystemObjectBelowBottomStaff());
    EXPECT_FALSE(mn->isEditable());
    EXPECT_TRUE(mn->flag(ElementFlag::ON_STAFF));
}

TEST_F(MeasureNumberTextsTests, switching_a_play_count_to_custom_fills_in_the_preset_in_the_same_step)
{
    // The repeat count of 3 fills the PLAY_N_TIMES preset, which gives the default custom text
    // "Play 3 times".
    measure(0)->setRepeatCount(3);
    score->style().set(Sid::repeatPlayCountPreset, PropertyValue(RepeatPlayCountPreset::PLAY_N_TIMES));
    std::unique_ptr<PlayCountText> t(playCount());
    EXPECT_EQ(t->propertyDefault(Pid::PLAY_COUNT_CUSTOM_TEXT).value<String>(), String(u"Play 3 times"));

    // One command holds both the switch to CUSTOM and the filled-in preset text, so the single
    // undo below reverts both.
    score->startCmd();
    t->undoChangeProperty(Pid::PLAY_COUNT_TEXT_SETTING, PropertyValue(AutoCustomHide::CUSTOM));
    score->endCmd();
    EXPECT_EQ(t->playCountTextSetting(), AutoCustomHide::CUSTOM);
    EXPECT_EQ(t->playCountCustomText(), String(u"Play 3 times"));

    score->undoStack()->undo(nullptr);
    EXPECT_EQ(t->playCountTextSetting(), AutoCustomHide::AUTO);
    EXPECT_TRUE(t->playCountCustomText().empty());
}

TEST_F(MeasureNumberTextsTests, a_play_count_without_a_measure_counts_two_and_odd_settings_fall_back_to_auto)
{
    // Without a score the default style's preset ("%1x") is used.
    std::unique_ptr<PlayCountText> t(new PlayCountText(nullptr));
    // With no parent there is no measure to give a repeat count, so 2 is used and "%1x" becomes
    // "2x".
    EXPECT_EQ(t->defaultCustomText(), String(u"2x"));
    EXPECT_EQ(t->barline(), nullptr);
    // A string is not taken as a setting value, so the setting stays AUTO.
    t->setProperty(Pid::PLAY_COUNT_TEXT_SETTING, PropertyValue(String(u"hide")));
    EXPECT_EQ(t->playCountTextSetting(), AutoCustomHide::AUTO);
}

TEST_F(MeasureNumberTextsTests, ending_a_play_count_edit_that_changed_nothing_opens_no_command)
{
    std::unique_ptr<PlayCountText> t(playCount());
    // The text is set directly, not through undo, so nothing is on the stack before the edit
    // starts.
    t->setXmlText(u"x2");
    EditData ed;
    t->startEdit(ed);
    t->endEdit(ed);
    EXPECT_FALSE(score->undoStack()->canUndo());
}

TEST_F(MeasureNumberTextsTests, an_edit_that_left_commands_gives_the_bar_line_the_text_as_custom)
{
    // Unlike the playCount helper, both the bar line and the text are added to the segment, so the
    // text can reach the bar line.
    Segment* s = measure(0)->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
    BarLine* bl = Factory::createBarLine(s);
    bl->setTrack(0);
    s->add(bl);
    PlayCountText* t = Factory::createPlayCountText(s);
    t->setTrack(0);
    s->add(t);
    t->setXmlText(u"x2");
    // Precondition: the bar line's own setting is still AUTO before the edit.
    ASSERT_EQ(bl->getProperty(Pid::PLAY_COUNT_TEXT_SETTING).value<AutoCustomHide>(), AutoCustomHide::AUTO);

    EditData ed;
    t->startEdit(ed);
    UndoStack* stack = score->undoStack();
    // The macro leaves a command on the stack while the edit is open. That is what makes endEdit
    // switch the setting to CUSTOM and copy the edited text "x3" into the custom text.
    stack->beginMacro(score.get(), orva::TranslatableString());
    t->undoChangeProperty(Pid::TEXT, PropertyValue(String(u"x3")));
    stack->endMacro();
    t->endEdit(ed);

    EXPECT_EQ(t->playCountTextSetting(), AutoCustomHide::CUSTOM);
    EXPECT_EQ(t->playCountCustomText(), String(u"x3"));
    EXPECT_TRUE(stack->canUndo());
}

TEST_F(MeasureNumberTextsTests, instrument_name_kinds_are_matched_exactly)
{
    // The root item's dummy system gives the name a System parent without any layout.
    System* sys = score->rootItem()->dummy()->system();
    std::unique_ptr<InstrumentName> name(new InstrumentName(sys));
    EXPECT_FALSE(name->isMovable());

    name->setInstrumentNameType(String(u"short"));
    EXPECT_EQ(name->instrumentNameType(), InstrumentNameType::SHORT);
    EXPECT_EQ(name->textStyleType(), TextStyleType::INSTRUMENT_SHORT);
    EXPECT_EQ(name->instrumentNameTypeName(), String(u"short"));

    tes::engraving::testing::DebugLogRecorder log;
    // Matching is case-sensitive, so "Long" is rejected with a debug line and the previous SHORT
    // type is kept.
    name->setInstrumentNameType(String(u"Long"));
    EXPECT_TRUE(log.contains("InstrumentName::setSubtype: unknown <Long>"));
    EXPECT_EQ(name->instrumentNameType(), InstrumentNameType::SHORT);

    // The call reports success, yet the name stays visible.
    EXPECT_TRUE(name->setProperty(Pid::VISIBLE, PropertyValue(false)));
    EXPECT_TRUE(name->visible());
    EXPECT_TRUE(name->setProperty(Pid::LAYOUT_POSITION, PropertyValue(2)));
    EXPECT_EQ(name->layoutPos(), 2);
}

TEST_F(MeasureNumberTextsTests, a_new_instrument_name_takes_the_long_name_style)
{
    System* sys = score->rootItem()->dummy()->system();
    std::unique_ptr<InstrumentName> name(new InstrumentName(sys));
    // A name that has never been given a type uses the long-name style, with its alignment and
    // size taken from the long-name style values.
    EXPECT_EQ(name->textStyleType(), TextStyleType::INSTRUMENT_LONG);
    EXPECT_EQ(name->align(), score->style().value(Sid::longInstrumentAlign).value<Align>());
    EXPECT_EQ(name->propertyFlags(Pid::ALIGN), PropertyFlags::STYLED);
    EXPECT_DOUBLE_EQ(name->size(), score->style().value(Sid::longInstrumentFontSize).value<double>());
}

TEST_F(MeasureNumberTextsTests, instrument_names_are_sized_by_the_largest_staff_of_the_part)
{
    System* sys = score->rootItem()->dummy()->system();
    std::unique_ptr<InstrumentName> name(new InstrumentName(sys));
    name->setTrack(0);
    // A user magnification of 1.5 on the staff type of staff 1 at tick 0 makes that staff's
    // spatium the larger one.
    score->staff(1)->staffType(Fraction(0, 1))->setUserMag(1.5);
    const double largest = std::max(score->staff(0)->spatium(Fraction(0, 1)), score->staff(1)->spatium(Fraction(0, 1)));
    EXPECT_GT(score->staff(1)->spatium(Fraction(0, 1)), score->staff(0)->spatium(Fraction(0, 1)));
    EXPECT_DOUBLE_EQ(name->largestStaffSpatium(), largest);

    // Its text is sized by that staff space too, not by the staff it is on.
    name->setProperty(Pid::SIZE_IS_SPATIUM_DEPENDENT, PropertyValue(true));
    TextFragment f(String(u"Vl."));
    f.format.setFontSize(10.0);
    // The size is 10 scaled by largest / defaultSpatium and by mag. For example, with largest 1.5
    // times the default spatium and mag 1, a 10-point fragment comes out at 15 points.
    EXPECT_DOUBLE_EQ(f.font(name.get()).pointSizeF(), 10.0 * largest / name->defaultSpatium() * name->mag());

    // As a system item the name no longer follows the part's staves and falls back to the style's
    // spatium.
    name->setSystemFlag(true);
    EXPECT_DOUBLE_EQ(name->largestStaffSpatium(), score->style().spatium());
}

TEST_F(MeasureNumberTextsTests, a_number_placed_as_a_system_item_is_visited_only_where_it_shows)
{
    Measure* m = measure(0);
    // This number is added to the measure, so the measure owns it and it is not wrapped in
    // unique_ptr.
    MeasureNumber* mn = new MeasureNumber(m);
    mn->setTrack(0);
    mn->setSystemFlag(true);
    m->add(mn);
    auto visited = [m, mn]() {
        bool found = false;
        m->scanElements([&](EngravingItem* e) { found = found || e == mn; });
        return found;
    };
    // HIDE keeps the number out of the measure's scan even though it is a system item.
    m->setMeasureNumberMode(MeasureNumberMode::HIDE);
    EXPECT_FALSE(visited());
    m->setMeasureNumberMode(MeasureNumberMode::SHOW);
    // Under SHOW it is visited exactly when the measure shows numbers on staff 0, so the test
    // compares against that answer rather than a fixed value.
    EXPECT_EQ(visited(), m->showMeasureNumberOnStaff(0));
}
