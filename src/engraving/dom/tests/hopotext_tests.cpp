// The letter of a hammer-on or pull-off: generated, not editable, above by default, and drawn
// in the warning colour on screen when the technique cannot be played.

#include <gtest/gtest.h>

#include "engraving/dom/editdata.h"
#include "engraving/dom/hammeronpulloff.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/tappingtext.h"
#include "engraving/style/style.h"
#include "engraving/style/textstyle.h"
#include "engraving/dom/property.h"
#include "engraving/rendering/paintoptions.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
class HopoTextTests : public tests::ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        // Each test gets its own letter, built on the fixture's dummy element and owned here.
        text = std::make_unique<HammerOnPullOffText>(dummy);
    }

    // Tests change the process-wide warnGuitarBends flag, so it is put back to true for whatever
    // runs next.
    void TearDown() override { Quenor::warnGuitarBends = true; }

    std::unique_ptr<HammerOnPullOffText> text;
};
}

TEST_F(HopoTextTests, a_letter_is_generated_above_and_refuses_keys)
{
    EXPECT_TRUE(text->flag(ElementFlag::GENERATED));
    EXPECT_TRUE(text->flag(ElementFlag::MOVABLE));
    EXPECT_TRUE(text->flag(ElementFlag::ON_STAFF));
    EXPECT_EQ(text->placement(), PlacementV::ABOVE);
    EXPECT_EQ(text->propertyDefault(Pid::PLACEMENT).value<PlacementV>(), PlacementV::ABOVE);
    EditData ed;
    // The letter refuses editing and is not placed relative to noteheads or rests.
    EXPECT_FALSE(text->isEditAllowed(ed));
    EXPECT_FALSE(text->positionRelativeToNoteheadRest());
    // What the owning segment sets on its letters is no user change.
    text->setTrack(0);
    text->setIsValid(false);
    text->setIsHammerOn(false);
    text->setXmlText(u"P");
    EXPECT_FALSE(text->isUserModified());
    // Changing the size, unlike the setters above, does count as a user change.
    text->setSize(text->size() + 3.0);
    EXPECT_TRUE(text->isUserModified());
}

TEST_F(HopoTextTests, an_unplayable_letter_warns_on_screen_only)
{
    // own is the letter's normal colour, and each case says whether curColor swaps it for red.
    const orva::Color own = text->color();
    rendering::PaintOptions screen;
    rendering::PaintOptions print;
    print.forPrint = true;
    struct Case {
        const char* what;
        bool valid;
        bool warn;
        const rendering::PaintOptions* opt;
        bool critical;
    };
    // Red appears only when the letter is invalid, drawn for screen and with the warning flag on.
    // Printing, or clearing the flag, keeps the normal colour.
    const Case cases[] = {
        { "valid", true, true, &screen, false },
        { "invalid on screen", false, true, &screen, true },
        { "invalid in print", false, true, &print, false },
        { "invalid with the warning off", false, false, &screen, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text->setIsValid(c.valid);
        Quenor::warnGuitarBends = c.warn;
        const orva::Color got = text->curColor(true, own, *c.opt);
        EXPECT_EQ(got == orva::Color::RED, c.critical);
    }
}

TEST_F(HopoTextTests, a_copy_starts_from_the_defaults)
{
    text->setIsValid(false);
    text->setIsHammerOn(false);
    // The clone does not carry over validity, the hammer-on kind or the start chord, so the copy
    // reports the constructor defaults.
    std::unique_ptr<HammerOnPullOffText> copy(text->clone());
    EXPECT_TRUE(copy->isValid());
    EXPECT_TRUE(copy->isHammerOn());
    EXPECT_EQ(copy->startChord(), nullptr);
}

// Generated technique letters carry their text style's font and size from the start, so a
// fresh one is not user-modified.
TEST_F(HopoTextTests, generated_letters_take_their_text_style_and_are_not_user_modified)
{
    std::unique_ptr<TappingText> tapping = std::make_unique<TappingText>(dummy);
    // Both letter kinds are checked through TextBase against the shared hammer-on, pull-off and
    // tapping style values.
    for (TextBase* t : { static_cast<TextBase*>(text.get()), static_cast<TextBase*>(tapping.get()) }) {
        SCOPED_TRACE(t->typeName());
        EXPECT_EQ(t->family(), score->style().value(Sid::hammerOnPullOffTappingFontFace).value<orva::String>());
        EXPECT_DOUBLE_EQ(t->size(), score->style().value(Sid::hammerOnPullOffTappingFontSize).value<double>());
        // Each non-empty entry of the HAMMER_ON_PULL_OFF style must sit at its default, and a
        // failure names the property.
        for (const TextStyleProperty& p : *textStyle(TextStyleType::HAMMER_ON_PULL_OFF)) {
            if (!p.isEmpty()) {
                EXPECT_EQ(t->getProperty(p.pid), t->propertyDefault(p.pid)) << propertyName(p.pid);
            }
        }
        EXPECT_FALSE(t->isUserModified());
    }
}
