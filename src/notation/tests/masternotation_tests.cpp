// The master notation over a loaded score: part notations, potential part notations,
// resynchronisation with the master score's part definitions, names and life cycle.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/part.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

#include "notation/internal/excerptnotation.h"
#include "notation/internal/masternotation.h"

#include "notationtestsupport.h"

using namespace tes::notation;
using namespace tes::notation::tests;
using namespace tes::engraving;

namespace {
//! A piano and two more parts, each part with a part definition of its own when asked.
std::unique_ptr<MasterScore> masterTestScore(bool withPartScores)
{
    // Two measures, two extra staves and no title frame, keeping each score small.
    layouttests::PianoScoreSpec spec;
    spec.measures = 2;
    spec.extraStaves = 2;
    spec.titleFrame = false;
    std::unique_ptr<MasterScore> score = layouttests::PianoScoreBuilder::build(spec);
    // The tempo map is set up before any test hands the score to a master notation.
    score->setUpTempoMap();
    if (withPartScores) {
        // One part definition per part, each added through initAndAddExcerpt with true.
        for (Excerpt* ex : Excerpt::createExcerptsFromParts(score->parts(), score.get())) {
            score->initAndAddExcerpt(ex, true);
        }
        // Clears the flag that adding the excerpts raised, so the score starts with no pending
        // excerpt change.
        score->setExcerptsChanged(false);
    }
    return score;
}

// An unchecked cast: these tests only pass notations made by MasterNotation.
ExcerptNotation* asExcerptNotation(const IExcerptNotationPtr& e)
{
    return static_cast<ExcerptNotation*>(e.get());
}

// m_context.ctx is the context every MasterNotation here is built with. m_receiver is the receiver
// that owns the notification callbacks.
class MasterNotationTests : public ::testing::Test
{
protected:
    RecordingRendererContext m_context;
    ivra::async::Asyncable m_receiver;
};
}

TEST_F(MasterNotationTests, setting_the_same_score_twice_sends_and_builds_nothing_the_second_time)
{
    std::unique_ptr<MasterScore> score = masterTestScore(true);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    int inited = 0;
    int excerptsChanged = 0;
    // Counters show how many notifications each setMasterScore call sends.
    master->scoreInited().onNotify(&m_receiver, [&inited]() { ++inited; });
    master->excerptsChanged().onNotify(&m_receiver, [&excerptsChanged]() { ++excerptsChanged; });

    master->setMasterScore(score.get());
    const ExcerptNotationList first = master->excerpts();
    // The same score again: no notification and no new part notations are expected.
    master->setMasterScore(score.get());

    EXPECT_EQ(inited, 1);
    EXPECT_EQ(excerptsChanged, 1);
    EXPECT_EQ(master->excerpts(), first);
    // One part notation per part definition, in the order of the score's excerpts, each pointing
    // at that excerpt's score.
    ASSERT_EQ(first.size(), 3u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i]->isInited());
        EXPECT_EQ(asExcerptNotation(first[i])->excerpt(), score->excerpts()[i]);
        EXPECT_EQ(asExcerptNotation(first[i])->score(), score->excerpts()[i]->excerptScore());
    }
    // Every part already has a part definition, so nothing remains to offer.
    EXPECT_TRUE(master->potentialExcerpts().empty());
    EXPECT_EQ(master->masterScore(), score.get());
    EXPECT_TRUE(master->isMaster());
}

TEST_F(MasterNotationTests, potential_parts_are_offered_per_part_and_cached_until_the_parts_change)
{
    std::unique_ptr<MasterScore> score = masterTestScore(false);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    int excerptsChanged = 0;
    master->excerptsChanged().onNotify(&m_receiver, [&excerptsChanged]() { ++excerptsChanged; });

    master->setMasterScore(score.get());

    EXPECT_TRUE(master->excerpts().empty());
    // excerptsChanged fires once even though the resulting list is empty.
    EXPECT_EQ(excerptsChanged, 1);
    const ExcerptNotationList potential = master->potentialExcerpts();
    // One potential part per score part, in part order, none inited yet.
    ASSERT_EQ(potential.size(), score->parts().size());
    for (size_t i = 0; i < potential.size(); ++i) {
        EXPECT_FALSE(potential[i]->isInited());
        EXPECT_EQ(asExcerptNotation(potential[i])->excerpt()->initialPartId(), score->parts()[i]->id());
    }
    // Asked again: the same objects, nothing made anew.
    EXPECT_EQ(master->potentialExcerpts(), potential);
}

TEST_F(MasterNotationTests, a_part_made_real_leaves_the_potential_list_and_comes_back_when_removed)
{
    std::unique_ptr<MasterScore> score = masterTestScore(false);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    // The potential part for the second score part.
    const IExcerptNotationPtr second = master->potentialExcerpts()[1];

    // Making it real inits it, adds its excerpt to the score and records one undoable action.
    master->setExcerpts({ second });

    ASSERT_EQ(score->excerpts().size(), 1u);
    EXPECT_TRUE(second->isInited());
    EXPECT_NE(asExcerptNotation(second)->score(), nullptr);
    EXPECT_EQ(master->excerpts(), ExcerptNotationList { second });
    const ExcerptNotationList potential = master->potentialExcerpts();
    EXPECT_EQ(potential.size(), 2u);
    EXPECT_EQ(std::find(potential.begin(), potential.end(), second), potential.end());
    EXPECT_EQ(master->undoStack()->topMostUndoActionName().str, orva::String(u"Add/remove parts"));

    // An empty list removes the part again, and all three potential parts are offered.
    master->setExcerpts({});

    EXPECT_TRUE(score->excerpts().empty());
    EXPECT_EQ(master->potentialExcerpts().size(), 3u);

    // Undoing the removal brings the part score back into the list of part notations.
    master->undoStack()->undo(nullptr);
    EXPECT_EQ(score->excerpts().size(), 1u);
    EXPECT_EQ(master->excerpts().size(), 1u);
}

TEST_F(MasterNotationTests, reordering_existing_parts_reorders_the_master_scores_list_without_an_action)
{
    std::unique_ptr<MasterScore> score = masterTestScore(true);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    const ExcerptNotationList list = master->excerpts();
    const std::vector<Excerpt*> before = score->excerpts();

    // The same list in the same order records no undo action.
    master->setExcerpts(list);
    EXPECT_EQ(master->undoStack()->undoRedoActionCount(), 0u);

    // A new order changes the score's excerpt list in place, still with no action.
    master->setExcerpts({ list[2], list[0], list[1] });
    EXPECT_EQ(score->excerpts(), (std::vector<Excerpt*> { before[2], before[0], before[1] }));
    EXPECT_EQ(master->excerpts(), (ExcerptNotationList { list[2], list[0], list[1] }));
}

TEST_F(MasterNotationTests, score_changes_resynchronise_the_parts_unless_text_is_being_edited)
{
    std::unique_ptr<MasterScore> score = masterTestScore(false);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    // Added to the score directly, bypassing the master notation, which sets the score's
    // excerptsChanged flag.
    Excerpt* added = Excerpt::createExcerptsFromParts({ score->parts()[0] }, score.get()).front();
    score->initAndAddExcerpt(added, true);
    ASSERT_TRUE(score->excerptsChanged());

    ScoreChanges textEditing;
    textEditing.textEditing = true;
    // While text is being edited the change is ignored, and the list stays empty.
    score->changesChannel().send(textEditing);
    EXPECT_TRUE(master->excerpts().empty());

    // An ordinary change makes the master pick up the new excerpt and clear the flag.
    score->changesChannel().send(ScoreChanges());
    ASSERT_EQ(master->excerpts().size(), 1u);
    EXPECT_EQ(asExcerptNotation(master->excerpts()[0])->excerpt(), added);
    EXPECT_TRUE(master->excerpts()[0]->isInited());
    EXPECT_FALSE(score->excerptsChanged());
    // Its solo/mute state mutes the parts it does not show.
    INotationSoloMuteStatePtr state = master->excerpts()[0]->notation()->soloMuteState();
    // Tracks of parts the excerpt does not show are muted; its own part's tracks have unmuted
    // entries.
    for (const InstrumentTrackId& id : score->parts()[1]->instrumentTrackIdSet()) {
        EXPECT_TRUE(state->trackSoloMuteState(id).mute);
    }
    for (const InstrumentTrackId& id : score->parts()[0]->instrumentTrackIdSet()) {
        EXPECT_TRUE(state->trackSoloMuteStateExists(id));
        EXPECT_FALSE(state->trackSoloMuteState(id).mute);
    }

    // With the flag clear nothing happens.
    const ExcerptNotationList now = master->excerpts();
    // With the flag already clear, a further change leaves the same list objects.
    score->changesChannel().send(ScoreChanges());
    EXPECT_EQ(master->excerpts(), now);
}

TEST_F(MasterNotationTests, part_based_parts_sort_by_part_order_before_custom_parts_by_name)
{
    std::unique_ptr<MasterScore> score = masterTestScore(false);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    const ExcerptNotationList potential = master->potentialExcerpts();
    // Two custom parts whose names differ only in case.
    IExcerptNotationPtr lower = master->createEmptyExcerpt(orva::String(u"alto"));
    IExcerptNotationPtr upper = master->createEmptyExcerpt(orva::String(u"Alto"));

    ExcerptNotationList list { lower, potential[2], upper, potential[0] };
    master->sortExcerpts(list);

    // Part-based notations come first in part order, then custom ones, with "Alto" before "alto".
    EXPECT_EQ(list, (ExcerptNotationList { potential[0], potential[2], upper, lower }));
}

TEST_F(MasterNotationTests, titles_join_the_work_title_and_the_part_name)
{
    std::unique_ptr<MasterScore> score = masterTestScore(true);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    INotationPtr part = master->excerpts()[0]->notation();
    const orva::String partName = score->excerpts()[0]->name();

    EXPECT_FALSE(part->isMaster());
    EXPECT_EQ(part->name(), partName);
    // With no work title set, the master's combined name is just the project name.
    EXPECT_EQ(master->projectNameAndPartName(), master->projectName());

    score->setMetaTag(orva::String(u"workTitle"), orva::String(u"Sonata"));
    EXPECT_EQ(master->workTitle(), orva::String(u"Sonata"));
    EXPECT_EQ(master->projectWorkTitle(), orva::String(u"Sonata"));
    EXPECT_EQ(master->projectWorkTitleAndPartName(), orva::String(u"Sonata"));
    // A part joins the work title and its part name with " - "; the master shows only the title.
    EXPECT_EQ(part->projectWorkTitleAndPartName(), orva::String(u"Sonata - ") + partName);
    EXPECT_EQ(part->projectNameAndPartName(), master->projectName() + orva::String(u" - ") + partName);
}

TEST_F(MasterNotationTests, renaming_a_part_is_one_undoable_action_and_the_same_name_records_nothing)
{
    std::unique_ptr<MasterScore> score = masterTestScore(true);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    IExcerptNotationPtr part = master->excerpts()[0];
    const orva::String oldName = part->name();

    // Renaming to the current name records nothing.
    part->undoSetName(oldName);
    EXPECT_EQ(master->undoStack()->undoRedoActionCount(), 0u);

    // A real rename is one action named "Rename part", and undo restores the old name.
    part->undoSetName(orva::String(u"Solo"));
    EXPECT_EQ(part->name(), orva::String(u"Solo"));
    EXPECT_EQ(master->undoStack()->topMostUndoActionName().str, orva::String(u"Rename part"));

    master->undoStack()->undo(nullptr);
    EXPECT_EQ(part->name(), oldName);
}

TEST_F(MasterNotationTests, a_notation_without_a_score_answers_empty_texts_and_cannot_be_opened)
{
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    int opened = 0;
    master->openChanged().onNotify(&m_receiver, [&opened]() { ++opened; });

    // Without a score, opening is refused: isOpen stays false and openChanged never fires.
    master->setIsOpen(true);

    EXPECT_TRUE(master->name().empty());
    EXPECT_TRUE(master->projectName().empty());
    EXPECT_TRUE(master->workTitle().empty());
    EXPECT_TRUE(master->projectWorkTitleAndPartName().empty());
    EXPECT_FALSE(master->isOpen());
    EXPECT_EQ(opened, 0);
    // Version 0 and no visible parts when no score is set.
    EXPECT_EQ(master->tvxVersion(), 0);
    EXPECT_FALSE(master->hasVisibleParts());
}

TEST_F(MasterNotationTests, clone_of_a_part_is_a_custom_copy_with_its_own_part_score)
{
    std::unique_ptr<MasterScore> score = masterTestScore(true);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    IExcerptNotationPtr part = master->excerpts()[0];

    // The copy is custom and not inited but already has its own part score, distinct from the
    // source's.
    IExcerptNotationPtr copy = part->clone();

    EXPECT_TRUE(copy->isCustom());
    EXPECT_FALSE(copy->isInited());
    EXPECT_EQ(copy->name(), part->name());
    EXPECT_FALSE(part->isCustom());
    Excerpt* copied = asExcerptNotation(copy)->excerpt();
    EXPECT_NE(copied->excerptScore(), nullptr);
    EXPECT_NE(copied->excerptScore(), asExcerptNotation(part)->score());
    // Cloning does not add an excerpt to the master score.
    EXPECT_EQ(score->excerpts().size(), 3u);
}

TEST_F(MasterNotationTests, master_notations_with_parts_are_made_and_destroyed_again_and_again)
{
    // Even rounds have part definitions, so no potential parts; odd rounds init one potential part
    // first.
    for (int round = 0; round < 4; ++round) {
        std::unique_ptr<MasterScore> score = masterTestScore(round % 2 == 0);
        auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
        master->setMasterScore(score.get());
        // Potential parts with part scores of their own are cleaned up by the master notation.
        ExcerptNotationList potential = master->potentialExcerpts();
        if (!potential.empty()) {
            master->initExcerpts({ potential.front() });
        }
        IExcerptNotationPtr empty = master->createEmptyExcerpt(orva::String(u"Empty"));
        std::weak_ptr<MasterNotation> gone = master;
        master.reset();
        // A weak pointer shows the master is destroyed once the last strong reference goes, even
        // with part notations still held.
        EXPECT_TRUE(gone.expired()) << round;
        potential.clear();
        empty.reset();
        // The score is released last, after every notation that refers to it.
        score.reset();
    }
}

TEST_F(MasterNotationTests, resetting_a_part_keeps_its_notation_and_open_state_over_a_new_part_score)
{
    std::unique_ptr<MasterScore> score = masterTestScore(true);
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    master->setMasterScore(score.get());
    IExcerptNotationPtr part = master->excerpts()[1];
    Excerpt* oldExcerpt = asExcerptNotation(part)->excerpt();
    // The part notation is opened, and its change notifications are counted during the reset.
    part->notation()->setIsOpen(true);
    int changed = 0;
    part->notation()->notationChanged().onNotify(&m_receiver, [&changed]() { ++changed; });

    // Reset swaps in a new excerpt for the same part but keeps the same notation object, its
    // position and its open state.
    master->resetExcerpt(part);

    Excerpt* newExcerpt = asExcerptNotation(part)->excerpt();
    EXPECT_NE(newExcerpt, oldExcerpt);
    EXPECT_EQ(master->excerpts()[1], part);
    EXPECT_TRUE(part->notation()->isOpen());
    EXPECT_EQ(asExcerptNotation(part)->score(), newExcerpt->excerptScore());
    EXPECT_EQ(newExcerpt->initialPartId(), score->parts()[1]->id());
    EXPECT_GE(changed, 1);
    // The reset is one "Reset part" action and leaves the score's excerptsChanged flag clear.
    EXPECT_EQ(master->undoStack()->topMostUndoActionName().str, orva::String(u"Reset part"));
    EXPECT_FALSE(score->excerptsChanged());

    // Not inited or null: ignored.
    master->resetExcerpt(nullptr);
    master->resetExcerpt(master->createEmptyExcerpt(orva::String(u"Loose")));
    // A null part and an uninited custom part are both ignored, so the count stays at the one
    // reset action.
    EXPECT_EQ(master->undoStack()->undoRedoActionCount(), 1u);
}
