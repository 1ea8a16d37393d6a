// The words a notation gives assistive technology for its selection, over a piano score
// built in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "global/async/asyncable.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/stafftext.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notation.h"
#include "notation/internal/notationinteraction.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Sets up a four-measure piano score with a staff text in the second measure, laid out under a
// master notation. Every accessibility string sent is collected in sent.
class NotationAccessibilityTests : public layouttests::LayoutTestScore
{
protected:
    void SetUp() override
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 4;
        // Without a title frame, the score's measures start at its first element.
        spec.titleFrame = false;
        score = makeScore(spec);
        // Bars and beats are counted through the time signatures, as in a score that was read.
        score->setUpTempoMap();

        Segment* seg = score->firstMeasure()->nextMeasure()->first(SegmentType::ChordRest);
        staffText = Factory::createStaffText(seg);
        // Track 0 is the first staff, which the text check reads back as "Staff 1".
        staffText->setTrack(0);
        // The text carries its own percent sign; a later test checks it is read out as written.
        staffText->setXmlText(u"50%1");
        seg->add(staffText);

        // The text is added before layout so it is laid out with the rest of the score.
        master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        layoutScore(score.get());
        interaction = master->notation()->interaction();
        accessibility = master->notation()->accessibility();
        // Every value pushed on the channel is appended to sent, so tests can count sends as well
        // as read the current value.
        accessibility->accessibilityInfo().ch.onReceive(&receiver, [this](const std::string& s) { sent.push_back(s); });
    }

    void TearDown() override
    {
        // The interfaces taken from the notation are released first, then the master notation,
        // then the score it points at.
        interaction.reset();
        accessibility.reset();
        master.reset();
        score.reset();
    }

    std::string info() const { return accessibility->accessibilityInfo().val; }

    // Walks measureIdx measures forward and casts the first element of track 0 without a check. It
    // must only be used where that element is a chord.
    Chord* chordAt(int measureIdx) const
    {
        Measure* m = score->firstMeasure();
        for (int i = 0; i < measureIdx; ++i) {
            m = m->nextMeasure();
        }
        return static_cast<Chord*>(m->first(SegmentType::ChordRest)->element(0));
    }

    std::unique_ptr<MasterScore> score;
    StaffText* staffText = nullptr;
    std::shared_ptr<MasterNotation> master;
    INotationInteractionPtr interaction;
    INotationAccessibilityPtr accessibility;
    ivra::async::Asyncable receiver;
    std::vector<std::string> sent;
};
}

TEST_F(NotationAccessibilityTests, nothing_selected_is_the_empty_text_and_sends_nothing)
{
    // With no selection yet, and after clearing an empty one, the text is empty and nothing is
    // sent.
    EXPECT_EQ(info(), "");
    interaction->clearSelection();
    EXPECT_EQ(info(), "");
    EXPECT_TRUE(sent.empty());
}

TEST_F(NotationAccessibilityTests, one_note_is_described_with_its_place_and_staff)
{
    Note* note = chordAt(2)->upNote();
    interaction->select({ note }, SelectType::SINGLE, 0);
    const QString description = note->accessibleInfo().toQString().simplified();
    const QString place = note->formatBarsAndBeats().toQString().simplified();
    const std::string text = info();
    // rfind with position 0 tests for a prefix. The text must begin with the note's description,
    // its bars and beats, then "Staff 1".
    EXPECT_EQ(text.rfind((description + "; " + place + "; Staff 1").toStdString(), 0), 0u) << text;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.back(), text);

    // The same selection again sends nothing; clearing sends the empty text once.
    interaction->select({ note }, SelectType::SINGLE, 0);
    // Selecting the same note again leaves the text unchanged, so nothing new is sent.
    EXPECT_EQ(sent.size(), 1u);
    interaction->clearSelection();
    EXPECT_EQ(info(), "");
    ASSERT_EQ(sent.size(), 2u);
    interaction->clearSelection();
    EXPECT_EQ(sent.size(), 2u);

    // Adding two notes makes a list selection, described only by that phrase.
    interaction->select({ chordAt(0)->upNote(), chordAt(1)->upNote() }, SelectType::ADD, 0);
    EXPECT_EQ(info(), "List selection");
}

TEST_F(NotationAccessibilityTests, a_texts_own_percent_signs_are_read_as_written)
{
    interaction->select({ staffText }, SelectType::SINGLE, 0);
    const std::string text = info();
    // The literal "50%1" must appear, so the percent sign is not taken as a placeholder.
    EXPECT_NE(text.find("50%1"), std::string::npos) << text;
    EXPECT_NE(text.find("; Staff 1"), std::string::npos) << text;
}

TEST_F(NotationAccessibilityTests, a_range_names_its_first_and_last_measure_and_beat)
{
    // A range selected on measure 1 and then on measure 4 spans measures 1 to 4. The end beat is
    // left out of the prefix.
    interaction->select({ score->firstMeasure() }, SelectType::RANGE, 0);
    interaction->select({ score->firstMeasure()->nextMeasure()->nextMeasure()->nextMeasure() }, SelectType::RANGE, 0);
    const std::string text = info();
    EXPECT_EQ(text.rfind("Range selection; Start measure: 1; Start beat: 1; End measure: 4; End beat: ", 0), 0u) << text;
}

TEST_F(NotationAccessibilityTests, a_range_in_renumbered_measures_adds_the_displayed_numbers)
{
    struct Case {
        const char* label;
        int offset;   // numbering offset of the third measure, carried on to the fourth
        const char* expected;
    };
    const std::vector<Case> cases = {
        { "no offset", 0, "Range selection; Start measure: 3; Start beat: 1; End measure: 4; End beat: " },
        { "offset 10", 10,
          "Range selection; Start measure: 3; Start displayed measure: 13; Start beat: 1; "
          "End measure: 4; End displayed measure: 14; End beat: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Measure* third = score->firstMeasure()->nextMeasure()->nextMeasure();
        // With offset 10, measure 3 displays as 13 and measure 4 as 14. Layout is rerun so the
        // displayed numbers are recomputed before selecting.
        third->setNoOffset(c.offset);
        layoutScore(score.get());
        interaction->select({ third }, SelectType::RANGE, 0);
        interaction->select({ third->nextMeasure() }, SelectType::RANGE, 0);
        const std::string text = info();
        // Displayed numbers appear in the text only when they differ from the measure numbers, as
        // the no-offset case shows.
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
        // Clearing makes the next case start a new range instead of extending this one.
        interaction->clearSelection();
    }
}
