// Bends, capos and tapping marks: their settings, wording and owned parts.

#include <gtest/gtest.h>

#include <memory>

#include "engraving/dom/bend.h"
#include "engraving/dom/capo.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/tapping.h"
#include "engraving/dom/tappinghalfslur.h"
#include "engraving/dom/text.h"

#include "item_testscore.h"

using namespace tes::engraving;

class MarkItemTests : public tests::ItemTestScoreFixture
{
};

TEST_F(MarkItemTests, bend_curve_is_recognised_among_the_presets)
{
    // A bend with no points matches no preset and so reads as CUSTOM, while its default curve is
    // the BEND preset.
    Bend bend(dummy->note());
    EXPECT_TRUE(bend.points().empty());
    EXPECT_EQ(bend.parseBendTypeFromCurve(), BendType::CUSTOM);
    EXPECT_EQ(bend.propertyDefault(Pid::BEND_CURVE).value<PitchValues>(), Bend::presetPoints(BendType::BEND));

    // Setting BEND_TYPE loads that preset's points into the curve, and the type reads back as set.
    bend.setProperty(Pid::BEND_TYPE, 3);
    EXPECT_EQ(bend.points(), (PitchValues { { 0, 100 }, { 60, 100 } }));
    EXPECT_EQ(bend.getProperty(Pid::BEND_TYPE).toInt(), 3);

    // Switching to CUSTOM keeps the points that are already there and does not clear them.
    bend.setProperty(Pid::BEND_TYPE, int(BendType::CUSTOM));
    EXPECT_EQ(bend.points(), (PitchValues { { 0, 100 }, { 60, 100 } }));

    PitchValues vibrato = Bend::presetPoints(BendType::BEND);
    // A vibrato flag on one point is enough to stop the curve matching the BEND preset.
    vibrato[1].vibrato = true;
    bend.setProperty(Pid::BEND_CURVE, PropertyValue::fromValue(vibrato));
    EXPECT_EQ(bend.parseBendTypeFromCurve(), BendType::CUSTOM);

    const PitchValues copied = Bend::presetPoints(BendType::BEND_RELEASE_BEND);
    // A curve equal to a preset's points is recognised as that preset, and clone() copies the
    // points.
    bend.setPoints(copied);
    EXPECT_EQ(bend.parseBendTypeFromCurve(), BendType::BEND_RELEASE_BEND);
    std::unique_ptr<Bend> copy(bend.clone());
    EXPECT_EQ(copy->points(), copied);
}

TEST_F(MarkItemTests, bend_font_scales_with_the_staff_space)
{
    Bend bend(dummy->note());
    // Style flags 1 and 8 together; the checks below show them as bold plus strike-through, with
    // italic off.
    bend.setProperty(Pid::FONT_STYLE, 1 | 8);
    const double sp = bend.defaultSpatium();
    const auto f1 = bend.font(sp);
    const auto f2 = bend.font(2 * sp);
    // The point size grows in step with the staff space: doubling the space doubles the size.
    EXPECT_DOUBLE_EQ(f2.pointSizeF(), 2 * f1.pointSizeF());
    EXPECT_TRUE(f1.bold());
    EXPECT_TRUE(f1.strike());
    EXPECT_FALSE(f1.italic());
}

TEST_F(MarkItemTests, capo_words_its_fret_and_strings)
{
    struct Case {
        bool active;
        int fret;
        std::vector<int> ignored;
        size_t strings;
        orva::String text;
    };
    // Ignored strings are zero-based and the listed strings are one-based: ignoring 0 and 5 of six
    // leaves 1 to 4, shown as 2, 3, 4, 5; ignoring every string, fret 0, an inactive capo and zero
    // strings each give "No capo".
    const Case cases[] = {
        { true, 3, {}, 6, u"Capo 3" },
        { true, 2, { 0, 5 }, 6, u"Partial capo:\nFret 2 on strings 2, 3, 4, 5" },
        { true, 2, { 0, 1, 2, 3 }, 4, u"No capo" },
        { true, 0, {}, 6, u"No capo" },
        { false, 5, {}, 6, u"No capo" },
        { true, 4, { 1 }, 0, u"No capo" },
    };
    for (const Case& c : cases) {
        // Labels each failure with the text the case expects.
        SCOPED_TRACE(c.text.toStdString());
        Capo capo(segment);
        capo.setProperty(Pid::ACTIVE, c.active);
        capo.setProperty(Pid::FRET_POSITION, c.fret);
        capo.setProperty(Pid::IGNORED_STRINGS, PropertyValue::fromValue(c.ignored));
        EXPECT_EQ(capo.generateText(c.strings), c.text);
    }
}

TEST_F(MarkItemTests, capo_keeps_the_text_typed_while_generation_is_off)
{
    Capo capo(segment);
    // A new capo is active at fret 1.
    EXPECT_TRUE(capo.params().active);
    EXPECT_EQ(capo.params().fretPosition, 1);
    capo.setProperty(Pid::GENERATE_TEXT, false);
    // While generation is off, the typed text is kept as the custom text.
    capo.setXmlText(u"Capo at the 2nd fret");
    EXPECT_EQ(capo.customText(), u"Capo at the 2nd fret");
    capo.setProperty(Pid::GENERATE_TEXT, true);
    // With generation on, the XML text holds the generated wording; turning it off again puts the
    // custom text back.
    capo.setXmlText(u"Capo 2");
    capo.setProperty(Pid::GENERATE_TEXT, false);
    EXPECT_EQ(capo.xmlText(), u"Capo at the 2nd fret");

    capo.setProperty(Pid::IGNORED_STRINGS, PropertyValue::fromValue(std::vector<int> { 1, 2 }));
    // Given as a String, the property is not parsed into string numbers, and the list ends up
    // empty.
    capo.setProperty(Pid::IGNORED_STRINGS, orva::String(u"1,2"));
    EXPECT_TRUE(capo.params().ignoredStrings.empty());
    std::unique_ptr<Capo> copy(capo.clone());
    // The copy keeps generation off along with the custom text.
    EXPECT_FALSE(copy->shouldAutomaticallyGenerateText());
    EXPECT_EQ(copy->customText(), u"Capo at the 2nd fret");
}

TEST_F(MarkItemTests, tapping_copy_keeps_the_hand_but_not_its_parts)
{
    Tapping tapping(dummy->chord());
    // The default subtype is -1, and it is named "Right-hand".
    EXPECT_EQ(tapping.subtype(), -1);
    EXPECT_EQ(tapping.subtypeUserName().translated(), u"Right-hand");
    tapping.setHand(TappingHand::LEFT);
    // The text and the half slur are given the tapping as parent; selecting the tapping then
    // selects both parts.
    tapping.setTappingText(new Text(&tapping));
    tapping.setHalfSlurAbove(new TappingHalfSlur(&tapping));
    tapping.setSelected(true);
    EXPECT_TRUE(tapping.tappingText()->selected());
    EXPECT_TRUE(tapping.halfSlurAbove()->selected());

    // A clone copies the hand but none of the parts, so the copy owns nothing and deleting it
    // frees nothing of the original.
    std::unique_ptr<Tapping> copy(tapping.clone());
    EXPECT_EQ(copy->hand(), TappingHand::LEFT);
    EXPECT_EQ(copy->tappingText(), nullptr);
    EXPECT_EQ(copy->halfSlurAbove(), nullptr);
    // Replacing a part deletes the old one; the originals go with the tapping.
    tapping.setHalfSlurAbove(new TappingHalfSlur(&tapping));
}

TEST_F(MarkItemTests, left_hand_tapping_shows_half_slurs_by_default)
{
    Tapping tapping(dummy->chord());
    tapping.setHand(TappingHand::LEFT);
    // A left-hand tapping defaults to showing half slurs.
    EXPECT_EQ(tapping.lhShowItems(), LHTappingShowItems::HALF_SLUR);
}
