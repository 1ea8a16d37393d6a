/*
 * Checks a harp pedal diagram made by the factory on the fixture's segment: which pitch classes
 * its seven pedals let sound, the symbol markup drawn in diagram and text form, the accessibility
 * texts, and a pedal change that can be undone. Each test gets a fresh diagram in SetUp, and
 * TearDown deletes it, so pedal settings never carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include "engraving/dom/factory.h"
#include "engraving/dom/harppedaldiagram.h"
#include "engraving/dom/pitchspelling.h"
#include "engraving/editing/diagramcommands.h"
#include "engraving/editing/undo.h"

#include "item_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
class HarpPedalDiagramTests : public ItemTestScoreFixture
{
protected:
    void SetUp() override
    {
        ItemTestScoreFixture::SetUp();
        // The fixture owns this raw pointer until TearDown deletes it, so a test must not hand it
        // to the score.
        hd = Factory::createHarpPedalDiagram(segment);
    }
    void TearDown() override { delete hd; }

    HarpPedalDiagram* hd = nullptr;
};
}

TEST_F(HarpPedalDiagramTests, new_diagram_plays_the_naturals)
{
    EXPECT_TRUE(hd->isDiagram());
    // A fresh diagram has every pedal natural, so the playable set is exactly the seven natural
    // tpcs.
    EXPECT_EQ(hd->playableTpcs(), (std::set<int> { TPC_F, TPC_C, TPC_G, TPC_D, TPC_A, TPC_E, TPC_B }));
    // Raising F swaps F natural for F sharp in the playable set rather than adding it.
    hd->setPedal(HarpStringType::F, PedalPosition::SHARP);
    EXPECT_TRUE(hd->isTpcPlayable(TPC_F_S));
    EXPECT_FALSE(hd->isTpcPlayable(TPC_F));
    // An UNSET pedal leaves its string with no playable pitch, neither natural nor flat.
    hd->setPedal(HarpStringType::B, PedalPosition::UNSET);
    EXPECT_FALSE(hd->isTpcPlayable(TPC_B));
    EXPECT_FALSE(hd->isTpcPlayable(TPC_B_B));
    // The string index 7 and the position 9 both lie past their enums. The check below expects
    // slot 6, which is A in the D C B E F G A order, to read UNSET after A was given the
    // out-of-range position.
    hd->setPedal(static_cast<HarpStringType>(7), PedalPosition::FLAT);
    hd->setPedal(HarpStringType::A, static_cast<PedalPosition>(9));
    EXPECT_EQ(hd->getPedalState()[6], PedalPosition::UNSET);
}

TEST_F(HarpPedalDiagramTests, diagram_markup_has_the_divider_after_the_left_foot)
{
    hd->setPedal(HarpStringType::D, PedalPosition::FLAT);
    hd->setPedal(HarpStringType::C, PedalPosition::UNSET);
    hd->setPedal(HarpStringType::G, PedalPosition::SHARP);
    // Flat draws as raised and sharp as lowered. C is UNSET and draws no symbol, so only D and B
    // come before the divider, and E F G A follow it.
    EXPECT_EQ(hd->createDiagramText(),
              u"<sym>harpPedalRaised</sym><sym>harpPedalCentered</sym><sym>harpPedalDivider</sym>"
              u"<sym>harpPedalCentered</sym><sym>harpPedalCentered</sym><sym>harpPedalLowered</sym>"
              u"<sym>harpPedalCentered</sym>");
}

TEST_F(HarpPedalDiagramTests, text_form_names_changed_pedals_right_foot_first)
{
    hd->setIsDiagram(false);
    EXPECT_EQ(hd->textStyleType(), TextStyleType::HARP_PEDAL_TEXT_DIAGRAM);
    // Leaving diagram mode switches the element's style to the text-diagram style, while the STYLE
    // default still reports the diagram style.
    EXPECT_EQ(hd->propertyDefault(Pid::STYLE).value<TextStyleType>(), TextStyleType::HARP_PEDAL_DIAGRAM);
    // Without a part every pedal counts as changed.
    const String all = hd->createDiagramText();
    // The text form opens with the right foot, E then F, and the left foot's D and C follow after
    // a line break.
    EXPECT_TRUE(all.startsWith(String(u"E<sym>csymAccidentalNatural</sym> F"))) << all;
    EXPECT_TRUE(all.contains(String(u"\nD<sym>csymAccidentalNatural</sym> C"))) << all;
}

TEST_F(HarpPedalDiagramTests, accessibility_texts)
{
    hd->setPedal(HarpStringType::D, PedalPosition::FLAT);
    const String info = hd->accessibleInfo();
    // accessibleInfo lists every pedal in D C B E F G A order with accidental signs, while the
    // screen reader text spells the accidentals out as words.
    EXPECT_TRUE(info.endsWith(String(u"D♭ C♮ B♮ E♮ F♮ G♮ A♮"))) << info;
    const String spoken = hd->screenReaderInfo();
    EXPECT_TRUE(spoken.contains(String(u"D flat C natural"))) << spoken;
}

TEST_F(HarpPedalDiagramTests, pedal_change_is_undoable)
{
    HarpPedalDiagram::PedalState state = hd->getPedalState();
    state[0] = PedalPosition::SHARP;
    // The change sits between startCmd and endCmd, so it forms one step that undo can revert,
    // which puts slot 0 (D) back to natural.
    score->startCmd();
    hd->undoChangePedalState(state);
    score->endCmd();
    EXPECT_EQ(hd->getPedalState()[0], PedalPosition::SHARP);
    score->undoStack()->undo(nullptr);
    EXPECT_EQ(hd->getPedalState()[0], PedalPosition::NATURAL);
    EXPECT_TRUE(hd->isTpcPlayable(TPC_D));
}
