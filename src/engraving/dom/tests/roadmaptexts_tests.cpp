/*
 * Checks that markers, jumps and rehearsal marks keep their label, text, text style and subtype in
 * step as their type or properties change. Each test makes one item through Factory on the
 * fixture's score and parents it to the first measure or a chord/rest segment. The test holds the
 * item in a unique_ptr. Table-style tests loop over cases under SCOPED_TRACE, so a failing row
 * reports its input.
 */
#include <gtest/gtest.h>

#include "engraving/dom/editdata.h"
#include "engraving/dom/jump.h"
#include "engraving/dom/marker.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
class RoadMapTextsTests : public scoreopstest::ScoreOpsFixture
{
protected:
    // Every test relies on measure(0) existing after this build.
    void SetUp() override { build({ 1 }, 2); }

    // Returns a caller-owned marker on track 0 of the first measure, created with the REPEAT_LEFT
    // style so the tests can see setMarkerType switch it.
    Marker* marker()
    {
        Marker* m = Factory::createMarker(measure(0), TextStyleType::REPEAT_LEFT);
        m->setParent(measure(0));
        m->setTrack(0);
        return m;
    }

    // Returns a caller-owned jump on track 0 of the first measure, with no jump type set yet.
    Jump* jump()
    {
        Jump* j = Factory::createJump(measure(0));
        j->setParent(measure(0));
        j->setTrack(0);
        return j;
    }
};
}

TEST_F(RoadMapTextsTests, a_new_marker_is_fine_without_text_until_its_type_is_set)
{
    std::unique_ptr<Marker> m(marker());
    // A fresh marker already reports FINE and the "fine" label, but its text stays empty until
    // setMarkerType runs, even when it is given the same type.
    EXPECT_EQ(m->markerType(), MarkerType::FINE);
    EXPECT_EQ(m->label(), String(u"fine"));
    EXPECT_TRUE(m->xmlText().empty());

    m->setMarkerType(MarkerType::FINE);
    EXPECT_EQ(m->xmlText(), String(u"Fine"));
    EXPECT_EQ(m->textStyleType(), TextStyleType::REPEAT_RIGHT);
}

TEST_F(RoadMapTextsTests, marker_type_changes_a_default_label_but_keeps_user_labels_and_texts)
{
    std::unique_ptr<Marker> m(marker());
    m->setMarkerType(MarkerType::SEGNO);
    EXPECT_EQ(m->label(), String(u"segno"));
    EXPECT_EQ(m->xmlText(), String(u"<sym>segno</sym>"));

    // Going from SEGNO to CODA moves the default label to "codab" and the style back to
    // REPEAT_LEFT, but the segno text written by the first call stays.
    m->setMarkerType(MarkerType::CODA);
    EXPECT_EQ(m->label(), String(u"codab"));
    EXPECT_EQ(m->xmlText(), String(u"<sym>segno</sym>"));
    EXPECT_EQ(m->textStyleType(), TextStyleType::REPEAT_LEFT);

    // Once the label is set by hand, later type changes leave it alone while still updating the
    // style.
    m->setLabel(u"mine");
    m->setMarkerType(MarkerType::TOCODA);
    EXPECT_EQ(m->label(), String(u"mine"));
    EXPECT_EQ(m->textStyleType(), TextStyleType::REPEAT_RIGHT);

    // The user marker has no table row: only the type changes.
    m->setMarkerType(MarkerType::USER);
    EXPECT_EQ(m->markerType(), MarkerType::USER);
    EXPECT_EQ(m->textStyleType(), TextStyleType::REPEAT_RIGHT);
    EXPECT_EQ(m->propertyDefault(Pid::LABEL).value<String>(), String());
}

TEST_F(RoadMapTextsTests, marker_symbol_is_the_first_known_symbol_of_its_text)
{
    std::unique_ptr<Marker> m(marker());
    struct Case {
        const char16_t* text;
        const char16_t* symbol;
    };
    // The second row expects coda even though segno comes first in the text, and a text without
    // any symbol gives an empty string.
    const Case cases[] = {
        { u"To <sym>coda</sym>", u"<sym>coda</sym>" },
        { u"<sym>segno</sym> and <sym>coda</sym>", u"<sym>coda</sym>" },
        { u"<sym>segnoSerpent2</sym>", u"<sym>segnoSerpent2</sym>" },
        { u"Fine", u"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).toStdString());
        m->setXmlText(String(c.text));
        EXPECT_EQ(m->symbolString(), String(c.symbol));
    }
}

TEST_F(RoadMapTextsTests, jump_type_is_read_from_its_three_labels)
{
    std::unique_ptr<Jump> j(jump());
    struct Case {
        const char16_t* to;
        const char16_t* until;
        const char16_t* cont;
        JumpType expected;
    };
    // The type is found only when all three labels match a row exactly: an empty continueAt or a
    // capital "S" in "Segno" falls back to USER. Rows one to three show that the text plays no
    // part.
    const Case cases[] = {
        { u"segno", u"coda", u"codab", JumpType::DS_AL_CODA },
        { u"start", u"end", u"", JumpType::DC },
        { u"varsegno", u"fine", u"", JumpType::DSS_AL_FINE },
        { u"segno", u"coda", u"", JumpType::USER },
        { u"Segno", u"coda", u"codab", JumpType::USER },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        j->setXmlText(u"whatever it says");
        j->setJumpTo(String(c.to));
        j->setPlayUntil(String(c.until));
        j->setContinueAt(String(c.cont));
        EXPECT_EQ(j->jumpType(), c.expected);
        // The subtype is the jump type's integer value.
        EXPECT_EQ(j->subtype(), static_cast<int>(c.expected));
    }
    // The loop ends on the USER row, whose user-facing name is "Custom".
    EXPECT_EQ(j->jumpTypeUserName(), String(u"Custom"));
}

TEST_F(RoadMapTextsTests, setting_a_jump_type_writes_text_and_labels)
{
    std::unique_ptr<Jump> j(jump());
    // A stale continueAt label is set first to show that setJumpType overwrites all three labels,
    // clearing this one for D.S.
    j->setContinueAt(u"old");
    j->setJumpType(JumpType::DS);
    EXPECT_EQ(j->xmlText(), String(u"D.S."));
    EXPECT_EQ(j->jumpTo(), String(u"segno"));
    EXPECT_EQ(j->playUntil(), String(u"end"));
    EXPECT_TRUE(j->continueAt().empty());
    EXPECT_EQ(j->textStyleType(), TextStyleType::REPEAT_RIGHT);

    // Switching to USER writes no new text, so the D.S. text stays.
    j->setJumpType(JumpType::USER);
    EXPECT_EQ(j->xmlText(), String(u"D.S."));
}

TEST_F(RoadMapTextsTests, jump_properties_mark_the_play_order_stale)
{
    std::unique_ptr<Jump> j(jump());
    // Clearing the flag first means only the property change below can set it again.
    score->clearPlaylistDirty();
    EXPECT_TRUE(j->setProperty(Pid::PLAY_REPEATS, PropertyValue(true)));
    EXPECT_TRUE(j->playRepeats());
    EXPECT_TRUE(score->playlistDirty());

    // A text item property is a handled change like the jump's own.
    score->clearPlaylistDirty();
    // TEXT belongs to the text base rather than the jump, yet setProperty still returns true and
    // dirties the play order.
    EXPECT_TRUE(j->setProperty(Pid::TEXT, PropertyValue(String(u"D.S. al Fine"))));
    EXPECT_TRUE(score->playlistDirty());
}

TEST_F(RoadMapTextsTests, rehearsal_mark_type_takes_the_tempo_style_for_styled_properties_only)
{
    Segment* s = crSegment(0, 0);
    std::unique_ptr<RehearsalMark> rm(Factory::createRehearsalMark(s));
    rm->setParent(s);
    rm->setXmlText(u"A");
    // The two font sizes and the two frame types are set to different values so each assertion
    // shows which style the mark is reading.
    score->style().set(Sid::rehearsalMarkFontSize, PropertyValue(14.0));
    score->style().set(Sid::tempoFontSize, PropertyValue(11.0));
    score->style().set(Sid::tempoFrameType, PropertyValue(0));
    score->style().set(Sid::rehearsalMarkFrameType, PropertyValue(1));
    rm->styleChanged();
    EXPECT_DOUBLE_EQ(rm->getProperty(Pid::FONT_SIZE).toReal(), 14.0);
    // A default-type mark reads rehearsalMarkFontSize (14) and is a system item.
    EXPECT_TRUE(rm->systemFlag());

    // A frame the user switched off stays off.
    rm->setProperty(Pid::FRAME_TYPE, PropertyValue(2));
    // Flagging the frame as UNSTYLED is what keeps the value 2 when setType restyles the mark
    // below.
    rm->setPropertyFlags(Pid::FRAME_TYPE, PropertyFlags::UNSTYLED);
    rm->setType(RehearsalMark::Type::Additional);
    // An Additional mark takes its styled font size from tempoFontSize, 11.
    EXPECT_DOUBLE_EQ(rm->getProperty(Pid::FONT_SIZE).toReal(), 11.0);
    EXPECT_EQ(rm->getProperty(Pid::FRAME_TYPE).toInt(), 2);
}

TEST_F(RoadMapTextsTests, alt_arrows_move_staff_annotations_instead_of_the_cursor)
{
    Segment* s = crSegment(0, 0);
    std::unique_ptr<RehearsalMark> rm(Factory::createRehearsalMark(s));
    EditData ed;
    ed.key = 0x01000012; // Left
    ed.modifiers = EditData::AltModifier;
    // With Alt held, the mark refuses the key so the arrow moves the annotation instead of the
    // text cursor.
    EXPECT_FALSE(rm->isEditAllowed(ed));
    ed.modifiers = EditData::AltModifier | 0x02000000; // with Shift: selects text
    // Adding the Shift bit hands the decision back to TextBase, which uses it to select text.
    EXPECT_EQ(rm->isEditAllowed(ed), rm->TextBase::isEditAllowed(ed));
}
