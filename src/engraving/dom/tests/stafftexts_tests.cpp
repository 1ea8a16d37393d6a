/*
 * Tests the staff text kinds: StaffText playback settings (channel names, organ stop bit masks,
 * channel actions, swing and capo) and the single SoundFlag it owns, PlayTechAnnotation style
 * switching for handbell techniques, TripletFeel presets and their symbol text, and how StaffText
 * and SystemText filter Alt with arrow keys. The ItemTestScoreFixture supplies the segment each
 * item is created on. Several tests record debug log output to check that out-of-range or
 * conflicting calls are reported while leaving the object as it was.
 */
#include <gtest/gtest.h>

#include "engraving/dom/editdata.h"
#include "engraving/dom/playtechannotation.h"
#include "engraving/dom/soundflag.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/systemtext.h"
#include "engraving/dom/tripletfeel.h"

#include "debuglog_testsupport.h"
#include "item_testscore.h"

using namespace tes::engraving;
using orva::String;

namespace {
// All state comes from the shared fixture; nothing is added here.
class StaffTextsTests : public tests::ItemTestScoreFixture
{
};
}

TEST_F(StaffTextsTests, a_new_staff_text_carries_no_playback_settings_and_clear_keeps_actions_swing_and_capo)
{
    std::unique_ptr<StaffText> st(Factory::createStaffText(segment));
    // A fresh text already has swing parameters of {240, 60}, but swing() stays off until it is
    // asked for.
    EXPECT_EQ(st->swingParameters(), (SwingParameters { 240, 60 }));
    EXPECT_FALSE(st->swing());
    EXPECT_FALSE(st->setAeolusStops());
    EXPECT_EQ(st->capo(), 0);
    // Every voice index from 0 up to kVoices starts with no channel name.
    for (voice_idx_t v = 0; v < kVoices; ++v) {
        EXPECT_TRUE(st->channelName(v).empty());
    }

    st->setChannelName(1, u"pizzicato");
    st->setAeolusStop(2, 5, true);
    st->channelActions().push_back(ChannelActions { 0, { u"mute" } });
    st->setSwingParameters(120, 66);
    st->setCapo(3);
    // clear() empties channel names and organ stops but, as the checks below show, keeps channel
    // actions, swing parameters and capo.
    st->clear();

    EXPECT_TRUE(st->channelName(1).empty());
    EXPECT_EQ(st->aeolusStop(2), 0);
    EXPECT_EQ(st->channelActions().size(), 1u);
    EXPECT_EQ(st->swingParameters(), (SwingParameters { 120, 66 }));
    EXPECT_EQ(st->capo(), 3);
}

TEST_F(StaffTextsTests, organ_stops_and_channel_switches_out_of_range_are_ignored)
{
    std::unique_ptr<StaffText> st(Factory::createStaffText(segment));
    // Each channel's stops form one 32-bit mask, so setting bits 31 and 0 on channel 0 gives
    // 0x80000001, and clearing bit 31 then leaves 1.
    st->setAeolusStop(0, 31, true);
    st->setAeolusStop(0, 0, true);
    EXPECT_EQ(static_cast<unsigned>(st->aeolusStop(0)), 0x80000001u);
    EXPECT_TRUE(st->getAeolusStop(0, 31));
    st->setAeolusStop(0, 31, false);
    EXPECT_EQ(st->aeolusStop(0), 1);

    // Every call from here is out of range, either channel 4, channel -1 or bit 32; each is
    // ignored and leaves at least one "out of range" entry in the log.
    tes::engraving::testing::DebugLogRecorder log;
    st->setAeolusStop(4, 1, true);
    st->setAeolusStop(-1, 0xff);
    st->setAeolusStop(1, 32, true);
    st->setChannelName(4, u"arco");
    EXPECT_EQ(st->aeolusStop(4), 0);
    // Asking for bit 32 answers false rather than reading past the mask.
    EXPECT_FALSE(st->getAeolusStop(1, 32));
    EXPECT_EQ(st->aeolusStop(1), 0);
    EXPECT_TRUE(st->channelName(4).empty());
    EXPECT_TRUE(log.contains("out of range"));
}

TEST_F(StaffTextsTests, a_staff_text_owns_one_sound_flag)
{
    std::unique_ptr<StaffText> st(Factory::createStaffText(segment));
    st->setTrack(2);
    // Both flags are created with the text as parent, but only add() makes one of them the text's
    // sound flag.
    SoundFlag* first = Factory::createSoundFlag(st.get());
    SoundFlag* second = Factory::createSoundFlag(st.get());

    // add() also passes the text's track, 2, on to the flag.
    st->add(first);
    EXPECT_EQ(st->soundFlag(), first);
    EXPECT_EQ(first->parent(), st.get());
    EXPECT_EQ(first->track(), 2u);

    tes::engraving::testing::DebugLogRecorder log;
    st->add(second); // replaces the reference silently
    EXPECT_EQ(st->soundFlag(), second);
    EXPECT_FALSE(log.contains("already another sound flag"));

    // Removing a flag that is not the current one logs the conflict and leaves the current flag in
    // place.
    st->remove(first);
    EXPECT_TRUE(log.contains("there is already another sound flag"));
    EXPECT_EQ(st->soundFlag(), second);

    // A track change on the text is carried down to its owned flag.
    st->setTrack(5);
    EXPECT_EQ(second->track(), 5u);

    // Cloning deep-copies the flag and parents the copy to the new text.
    std::unique_ptr<StaffText> copy(st->clone());
    ASSERT_TRUE(copy->hasSoundFlag());
    EXPECT_NE(copy->soundFlag(), second);
    EXPECT_EQ(copy->soundFlag()->parent(), copy.get());

    st->remove(second);
    EXPECT_FALSE(st->hasSoundFlag());
    // Once removed, neither flag belongs to the text, so the test frees both itself.
    delete first;
    delete second;
}

TEST_F(StaffTextsTests, handbell_techniques_are_articulation_styled_and_not_editable)
{
    std::unique_ptr<PlayTechAnnotation> pt(
        Factory::createPlayTechAnnotation(segment, PlayingTechniqueType::Pizzicato, TextStyleType::STAFF));
    // A pizzicato annotation keeps the STAFF style it was created with and stays editable.
    EXPECT_TRUE(pt->isEditable());
    EXPECT_EQ(pt->subtypeUserName().str, String(u"Pizzicato"));

    // Setting a handbell technique through the property switches the style to ARTICULATION and
    // makes the text non-editable; going back to Undefined through setTechniqueType restores STAFF
    // and editability.
    EXPECT_TRUE(pt->setProperty(Pid::PLAY_TECH_TYPE, PropertyValue(PlayingTechniqueType::HandbellsDamp)));
    EXPECT_EQ(pt->textStyleType(), TextStyleType::ARTICULATION);
    EXPECT_FALSE(pt->isEditable());

    pt->setTechniqueType(PlayingTechniqueType::Undefined);
    EXPECT_EQ(pt->textStyleType(), TextStyleType::STAFF);
    EXPECT_TRUE(pt->isEditable());

    // Play is turned off before cloning so the copy can be checked to keep it.
    pt->setProperty(Pid::PLAY, PropertyValue(false));
    std::unique_ptr<PlayTechAnnotation> copy(pt->clone());
    EXPECT_EQ(copy->techniqueType(), PlayingTechniqueType::Undefined);
    EXPECT_FALSE(copy->play());
}

TEST_F(StaffTextsTests, triplet_feels_set_swing_and_show_their_equation_in_symbols)
{
    struct Case {
        TripletFeelType type;
        SwingParameters swing;
    };
    // Each kind maps to a fixed swing pair; even NONE turns swing on, with {0, 0}.
    const Case cases[] = {
        { TripletFeelType::NONE, { 0, 0 } },
        { TripletFeelType::TRIPLET_8TH, { 240, 66 } },
        { TripletFeelType::DOTTED_16TH, { 120, 75 } },
        { TripletFeelType::SCOTTISH_8TH, { 240, 25 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        std::unique_ptr<TripletFeel> tf(Factory::createTripletFeel(segment, c.type));
        EXPECT_TRUE(tf->swing());
        EXPECT_EQ(tf->swingParameters(), c.swing);
        EXPECT_EQ(tf->textStyleType(), TextStyleType::SYSTEM);
        // The user-visible subtype name is the same table name that typeName gives.
        EXPECT_EQ(tf->subtypeUserName().str, TripletFeel::typeName(c.type).str);
    }

    std::unique_ptr<TripletFeel> none(Factory::createTripletFeel(segment, TripletFeelType::NONE));
    // The NONE text shows the same beamed pair of notes on both sides of " = ", written as symbol
    // tags.
    const String beamedPair = u"<sym>staffPosLower3</sym><sym>textBlackNoteShortStem</sym>"
                              u"<sym>staffPosLower3</sym><sym>textCont8thBeamShortStem</sym>"
                              u"<sym>staffPosLower3</sym><sym>textBlackNoteFrac8thShortStem</sym>";
    EXPECT_EQ(none->xmlText(), beamedPair + String(u" = ") + beamedPair);
}

TEST_F(StaffTextsTests, a_triplet_feel_kind_outside_the_table_has_no_text_or_name)
{
    // Kind 9 lies outside the table: swing is still turned on but keeps the default pair {240,
    // 60}, and the text and name are empty.
    std::unique_ptr<TripletFeel> tf(Factory::createTripletFeel(segment, static_cast<TripletFeelType>(9)));
    EXPECT_TRUE(tf->swing());
    EXPECT_EQ(tf->swingParameters(), (SwingParameters { 240, 60 }));
    EXPECT_TRUE(tf->xmlText().empty());
    EXPECT_TRUE(tf->subtypeUserName().isEmpty());
}

TEST_F(StaffTextsTests, staff_and_system_texts_leave_alt_arrows_to_the_caller)
{
    std::unique_ptr<StaffText> st(Factory::createStaffText(segment));
    std::unique_ptr<SystemText> sy(Factory::createSystemText(segment));
    struct Case {
        int key;
        int modifiers;
        bool refused;
    };
    // Plain Alt with either key is refused by both classes; adding another modifier to Alt leaves
    // the answer to TextBase.
    const Case cases[] = {
        { 0x01000012, EditData::AltModifier, true },
        { 0x01000014, EditData::AltModifier, true },
        { 0x01000014, EditData::AltModifier | 0x02000000, false },
        { 0x01000014, EditData::AltModifier | EditData::ControlModifier, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers);
        EditData ed;
        ed.key = c.key;
        ed.modifiers = c.modifiers;
        // Both classes are driven through their common base, so one loop checks the same rule on
        // each.
        for (StaffTextBase* t : { static_cast<StaffTextBase*>(st.get()), static_cast<StaffTextBase*>(sy.get()) }) {
            if (c.refused) {
                EXPECT_FALSE(t->isEditAllowed(ed));
            } else {
                // Calling TextBase::isEditAllowed explicitly bypasses the override, so equality
                // shows the override defers to the base.
                EXPECT_EQ(t->isEditAllowed(ed), t->TextBase::isEditAllowed(ed));
            }
        }
    }
}
