// Free symbols, font symbols, system dividers, sound flags and indicator and action icons.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/actionicon.h"
#include "engraving/dom/editdata.h"
#include "engraving/dom/fsymbol.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/symbol.h"
#include "engraving/dom/system.h"
#include "engraving/dom/systemdivider.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/systemlockindicator.h"
#include "engraving/dom/vbox.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;
using namespace orva;

namespace {
class MarksIconsTests : public tests::ItemTestScoreFixture
{
};
}

TEST_F(MarksIconsTests, a_new_symbol_is_a_sharp_at_natural_size_and_unknown_fonts_fall_back)
{
    // A newly built symbol is expected to start as accidentalSharp at size 1.0 and angle 0, and
    // its name reads back as that same identifier.
    Symbol s(segment);
    EXPECT_EQ(s.sym(), SymId::accidentalSharp);
    EXPECT_EQ(s.getProperty(Pid::SYMBOLS_SIZE).value<double>(), 1.0);
    EXPECT_EQ(s.getProperty(Pid::SYMBOL_ANGLE).value<double>(), 0.0);
    EXPECT_EQ(std::string(s.symName().ascii()), "accidentalSharp");

    // Setting a font name that no font matches is still accepted (setProperty returns true), but
    // scoreFont() stays null and the property reads back the same String as its default.
    EXPECT_TRUE(s.setProperty(Pid::SCORE_FONT, String(u"No Such Music Font")));
    EXPECT_EQ(s.scoreFont(), nullptr);
    EXPECT_EQ(s.getProperty(Pid::SCORE_FONT).value<String>(), String());
    EXPECT_EQ(s.propertyDefault(Pid::SCORE_FONT).value<String>(), String());

    EXPECT_TRUE(s.setProperty(Pid::SYMBOL, static_cast<int>(SymId::gClef)));
    EXPECT_EQ(s.sym(), SymId::gClef);
    // Accessible text must start with the base item's text followed by ": ", so a symbol adds its
    // own part after the generic item description.
    EXPECT_TRUE(s.accessibleInfo().startsWith(s.EngravingItem::accessibleInfo() + u": "));
}

TEST_F(MarksIconsTests, a_font_symbol_reads_as_its_character_and_never_merges_fonts)
{
    // A font symbol holds a raw character code; toString() and accessibleInfo() both give the one
    // character for that code.
    FSymbol f(segment);
    f.setCode(0xA9);
    EXPECT_EQ(f.toString(), String(u"\u00A9"));
    EXPECT_EQ(f.accessibleInfo(), String(u"\u00A9"));
    draw::Font font(u"Serif", draw::Font::Type::Text);
    // Whatever font is passed in, the stored copy has font merging switched off, so the character
    // is drawn only from that font.
    f.setFont(font);
    EXPECT_TRUE(f.font().noFontMerging());
    std::unique_ptr<FSymbol> copy(f.clone());
    EXPECT_EQ(copy->code(), 0xA9);
}

TEST_F(MarksIconsTests, dividers_follow_the_style_of_their_side_until_the_user_sets_a_size)
{
    // The divider's symbol and size come from the style keys of its side, read when
    // setDividerType() is called, so the style is set before the divider exists.
    System* system = dummy->system();
    score->style().set(Sid::dividerRightSym, String(u"systemDividerExtraLong"));
    score->style().set(Sid::dividerRightSize, 1.5);

    SystemDivider right(system);
    right.setDividerType(SystemDividerType::RIGHT);
    EXPECT_EQ(right.sym(), SymId::systemDividerExtraLong);
    EXPECT_EQ(right.symbolsSize(), 1.5);
    EXPECT_EQ(right.getPropertyStyle(Pid::SYMBOLS_SIZE), Sid::dividerRightSize);

    SystemDivider left(system);
    left.setDividerType(SystemDividerType::LEFT);
    EXPECT_EQ(left.sym(), SymId::systemDivider);
    // Marking the size UNSTYLED after setting it makes styleChanged() leave the 2.0 alone even
    // though dividerLeftSize moves to 3.0.
    left.setProperty(Pid::SYMBOLS_SIZE, 2.0);
    left.setPropertyFlags(Pid::SYMBOLS_SIZE, PropertyFlags::UNSTYLED);
    score->style().set(Sid::dividerLeftSize, 3.0);
    left.styleChanged();
    EXPECT_EQ(left.symbolsSize(), 2.0);

    // The right divider's symbol is still styled, so styleChanged() picks up the new style value.
    score->style().set(Sid::dividerRightSym, String(u"systemDividerLong"));
    right.styleChanged();
    EXPECT_EQ(right.sym(), SymId::systemDividerLong);
}

TEST_F(MarksIconsTests, a_dragged_divider_is_the_users_until_reset)
{
    SystemDivider d(dummy->system());
    d.setDividerType(SystemDividerType::LEFT);
    // Dragging turns a generated divider into a user item; the drag needs startDrag() first so
    // drag() has an EditData that is set up.
    d.setGenerated(true);
    EditData ed;
    d.startDrag(ed);
    d.drag(ed);
    EXPECT_FALSE(d.generated());
    // The reset runs inside an open command; after it the divider counts as generated again.
    score->startCmd();
    d.reset();
    score->endCmd();
    EXPECT_TRUE(d.generated());
}

TEST_F(MarksIconsTests, sound_flags_hide_without_an_icons_font_and_refuse_display_properties)
{
    StaffText* text = Factory::createStaffText(segment);
    // The staff text is owned by the unique_ptr; the flag is declared after it so it is destroyed
    // first and never outlives its parent.
    std::unique_ptr<StaffText> owner(text);
    SoundFlag flag(text);
    flag.setParent(text);
    flag.setSoundPresets({ u"preset" });
    // With no icons font set up, the flag hides even though it has a preset.
    EXPECT_TRUE(flag.shouldHide()) << "no icons font is configured";
    EXPECT_EQ(flag.iconCode(), char16_t(0xEF4E));

    // Display properties such as VISIBLE are refused: setting fails and reading gives an invalid
    // value, and AUTOPLACE has no default either, while APPLY_TO_ALL_STAVES is accepted.
    EXPECT_FALSE(flag.setProperty(Pid::VISIBLE, false));
    EXPECT_FALSE(flag.getProperty(Pid::VISIBLE).isValid());
    EXPECT_FALSE(flag.propertyDefault(Pid::AUTOPLACE).isValid());
    EXPECT_TRUE(flag.setProperty(Pid::APPLY_TO_ALL_STAVES, false));
    EXPECT_FALSE(flag.applyToAllStaves());

    // Selection is passed up: selecting the flag also selects the staff text that owns it.
    flag.setSelected(true);
    EXPECT_TRUE(text->selected()) << "selecting the flag selects its staff text";
}

TEST_F(MarksIconsTests, sound_flag_changes_are_undoable_and_skipped_when_nothing_changes)
{
    StaffText* text = Factory::createStaffText(segment);
    std::unique_ptr<StaffText> owner(text);
    // Allocated on the heap and owned by a unique_ptr declared after the staff text's, so it is
    // deleted before its parent.
    SoundFlag* flag = new SoundFlag(text);
    std::unique_ptr<SoundFlag> flagOwner(flag);
    flag->setSoundPresets({ u"a", u"b" });

    score->startCmd();
    // Same presets in the same order with the same technique count as no change, so no command
    // reaches the undo stack.
    flag->undoChangeSoundFlag({ u"a", u"b" }, String());
    score->endCmd();
    EXPECT_FALSE(score->undoStack()->canUndo()) << "same presets, same order: no command";

    score->startCmd();
    // Swapping the order counts as a change: presets are compared as an ordered list, and the
    // technique changes together with them in one undoable step.
    flag->undoChangeSoundFlag({ u"b", u"a" }, u"pizz");
    score->endCmd();
    EXPECT_EQ(flag->soundPresets(), StringList({ u"b", u"a" }));
    EXPECT_EQ(flag->playingTechnique(), String(u"pizz"));

    // One undo puts back both the old list and the empty technique, so both fields travel in the
    // same command.
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(flag->soundPresets(), StringList({ u"a", u"b" }));
    EXPECT_EQ(flag->playingTechnique(), String());
    score->undoStack()->redo(nullptr);
    EXPECT_EQ(flag->playingTechnique(), String(u"pizz"));

    // clear() runs outside any command and empties the presets directly.
    flag->clear();
    EXPECT_TRUE(flag->soundPresets().empty());
}

TEST_F(MarksIconsTests, action_icons_keep_type_and_code_apart)
{
    // An icon starts with no action type; the type and the action code are two separate fields.
    ActionIcon icon(dummy);
    EXPECT_EQ(icon.actionType(), ActionIconType::UNDEFINED);
    icon.setActionType(ActionIconType::VFRAME);
    // Setting the ACTION property changes only the code string, and the VFRAME type set before it
    // stays.
    EXPECT_TRUE(icon.setProperty(Pid::ACTION, String(u"insert-hbox")));
    EXPECT_EQ(icon.actionCode(), String(u"insert-hbox"));
    EXPECT_EQ(icon.actionType(), ActionIconType::VFRAME);
    // actionCodeForType() maps a type to its command code; UNDEFINED maps to an empty String.
    EXPECT_EQ(ActionIcon::actionCodeForType(ActionIconType::SYSTEM_LOCK), String(u"toggle-system-lock"));
    EXPECT_EQ(ActionIcon::actionCodeForType(ActionIconType::UNDEFINED), String());
}

TEST_F(MarksIconsTests, a_lock_indicator_reads_its_measures_from_one_and_ignores_property_changes)
{
    std::vector<Measure*> ms = tests::appendTestMeasures(score.get(), 6);
    for (size_t i = 0; i < ms.size(); ++i) {
        // Measure numbers are set from zero, so ms[2] is numbered 2.
        ms[i]->setNo(static_cast<int>(i));
    }
    SystemLock lock(ms[2], ms[5]);
    SystemLockIndicator indicator(dummy->system(), &lock);
    // The text is one-based: measures numbered 2 and 5 are shown as 3 and 6.
    EXPECT_EQ(indicator.formatBarsAndBeats(), String(u"Start measure: 3; End measure: 6"));
    EXPECT_EQ(indicator.iconCode(), char16_t(0xF487));
    EXPECT_TRUE(indicator.generated());

    score->startCmd();
    // The indicator does not take property changes, so an undoable change of VISIBLE leaves it
    // visible.
    indicator.undoChangeProperty(Pid::VISIBLE, false, PropertyFlags::NOSTYLE);
    score->endCmd();
    EXPECT_TRUE(indicator.visible());
}
