// The note-input preview: validity, stem, flag and ledger-line answers.

#include <gtest/gtest.h>

#include "engraving/dom/shadownote.h"
#include "engraving/dom/hook.h"
#include "engraving/style/style.h"

#include "scoreops_testscore.h"

using namespace tes::engraving;

namespace {
// Each test gets a freshly built score and keeps a pointer to the preview the score hands out. The
// fixture never deletes it, so the score keeps ownership.
class ShadowNotesTests : public scoreopstest::ScoreOpsFixture
{
protected:
    void SetUp() override
    {
        build({ 1 }, 1);
        shadow = score->shadowNote();
    }

    ShadowNote* shadow = nullptr;
};
}

TEST_F(ShadowNotesTests, the_score_owns_an_invisible_preview_that_starts_hidden)
{
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->visible());
    EXPECT_FALSE(shadow->isValid());
    EXPECT_FALSE(shadow->ledgerLinesVisible());
    EXPECT_FALSE(shadow->hasStem());
    EXPECT_EQ(shadow->flagSym(), SymId::noSym);
    EXPECT_EQ(shadow->lineIndex(), 1000);
}

TEST_F(ShadowNotesTests, a_rest_preview_has_no_stem_flag_or_ledger_lines)
{
    shadow->setLineIndex(4);
    // The rest symbol with the third argument true gives a valid preview. Although it has an
    // eighth's duration, it answers no stem, no flag and no ledger lines.
    shadow->setState(SymId::rest8th, TDuration(DurationType::V_EIGHTH), true, 0.0, 0.0);
    EXPECT_TRUE(shadow->isValid());
    EXPECT_FALSE(shadow->hasStem());
    EXPECT_FALSE(shadow->hasFlag());
    EXPECT_EQ(shadow->flagSym(), SymId::noSym);
    EXPECT_FALSE(shadow->ledgerLinesVisible());
}

TEST_F(ShadowNotesTests, stem_direction_follows_voice_then_the_middle_line)
{
    struct Case {
        track_idx_t track;
        int line;
        bool up;
    };
    // Voices 0 and 2 point up, 1 and 3 down; alone in voice 0, up for heads below the middle.
    const Case cases[] = {
        { 1, 8, false }, { 3, 8, false }, { 2, -2, true }, { 0, 6, true }, { 0, 4, false }, { 0, 0, false },
    };
    // The tick is fixed once outside the loop, and each case changes only the track and the line
    // before asking for the direction.
    shadow->setTick(Fraction(0, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "track " << c.track << " line " << c.line);
        shadow->setTrack(c.track);
        shadow->setLineIndex(c.line);
        EXPECT_EQ(shadow->computeUp(), c.up);
    }
}

TEST_F(ShadowNotesTests, an_eighth_shows_a_flag_in_its_stem_direction)
{
    // Track 1 points the stem down, so the eighth expects hook index -1. That hook is looked up
    // with the score's own straight-flag style, so the check holds under either flag style.
    shadow->setTrack(1);
    shadow->setLineIndex(2);
    shadow->setState(SymId::noteheadBlack, TDuration(DurationType::V_EIGHTH), false, 0.0, 0.0,
                     AccidentalType::SHARP, { SymId::articAccentAbove, SymId::articStaccatoAbove });
    EXPECT_TRUE(shadow->hasStem());
    EXPECT_TRUE(shadow->hasFlag());
    const bool straight = score->style().value(Sid::useStraightNoteFlags).value<bool>();
    EXPECT_EQ(shadow->flagSym(), Hook::symIdForHookIndex(-1, straight));
    EXPECT_TRUE(shadow->ledgerLinesVisible());
    EXPECT_EQ(shadow->accidentalType(), AccidentalType::SHARP);
    EXPECT_EQ(shadow->articulationIds().size(), 2u);

    // A second setState without an accidental or articulations replaces the whole state: the
    // quarter drops the flag, and the two earlier articulations are gone.
    shadow->setState(SymId::noteheadBlack, TDuration(DurationType::V_QUARTER), false, 0.0, 0.0);
    EXPECT_TRUE(shadow->hasStem());
    EXPECT_FALSE(shadow->hasFlag());
    EXPECT_TRUE(shadow->articulationIds().empty());
}
