// The parts service of a master notation over a piano-and-violin score with part scores:
// titles and numbering of new instruments, the refresh from the undo stack, staff and
// instrument edits, and edits that reach the part scores in the same undo step.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/systemtext.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"
#include "engraving/editing/scorechanges.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notationparts.h"

#include "notationtestsupport.h"

using namespace tes::notation;
using namespace tes::notation::tests;
using namespace tes::engraving;

namespace {
InstrumentTemplate violinTemplate()
{
    InstrumentTemplate t;
    t.id = u"violin";
    t.trackName = u"Violin";
    t.longNames.push_back(StaffName(u"Violin"));
    t.shortNames.push_back(StaffName(u"Vln."));
    t.staffCount = 1;
    return t;
}

std::vector<orva::String> partNamesOf(const Score* score)
{
    std::vector<orva::String> names;
    for (const Part* p : score->parts()) {
        names.push_back(p->partName());
    }
    return names;
}

//! A piano and a violin; with part scores, each part has one.
class NotationPartsTests : public ::testing::Test
{
protected:
    void load(bool withPartScores)
    {
        layouttests::PianoScoreSpec spec;
        spec.measures = 2;
        spec.extraStaves = 1;
        spec.titleFrame = false;
        m_score = layouttests::PianoScoreBuilder::build(spec);
        m_score->setUpTempoMap();
        m_score->parts()[0]->setPartName(u"Piano");
        m_score->parts()[0]->instrument()->setId(u"piano");
        Part* violin = m_score->parts()[1];
        violin->setPartName(u"Violin");
        violin->instrument()->setId(u"violin");
        violin->instrument()->setTrackName(u"Violin");
        violin->instrument()->setLongName(u"Violin");
        if (withPartScores) {
            for (Excerpt* ex : Excerpt::createExcerptsFromParts(m_score->parts(), m_score.get())) {
                m_score->initAndAddExcerpt(ex, true);
            }
            m_score->setExcerptsChanged(false);
        }
        m_master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
        m_master->setMasterScore(m_score.get());
        m_parts = m_master->parts();
    }

    void TearDown() override
    {
        m_parts.reset();
        m_master.reset();
        m_score.reset();
    }

    size_t steps() const { return m_master->undoStack()->currentStateIndex(); }
    void undo() { m_master->undoStack()->undo(nullptr); }
    void redo() { m_master->undoStack()->redo(nullptr); }
    Part* piano() const { return m_score->parts()[0]; }
    Part* violin() const { return m_score->parts()[1]; }
    Excerpt* excerptOf(const Part* part) const
    {
        for (Excerpt* e : m_score->excerpts()) {
            if (e->initialPartId() == part->id()) {
                return e;
            }
        }
        return nullptr;
    }

    RecordingRendererContext m_context;
    ivra::async::Asyncable m_receiver;
    std::unique_ptr<MasterScore> m_score;
    std::shared_ptr<MasterNotation> m_master;
    INotationPartsPtr m_parts;
};
}

TEST(NotationPartsTitlesTests, instrument_titles_for_the_panel_and_for_the_score)
{
    struct UiCase {
        const char* name;
        Trait trait;
        const char* title;
    };
    const UiCase uiCases[] = {
        { "Guitar", Trait { u"Drop D", TraitType::Tuning, false, false }, "Drop D Guitar" },
        { "Lute", Trait { u"6-course", TraitType::Course, false, false }, "Lute (6-course)" },
        { "Clarinet", Trait { u"B♭", TraitType::Transposition, false, true }, "Clarinet in B♭" },
        { "Violin", Trait {}, "Violin" },
    };
    for (const UiCase& c : uiCases) {
        EXPECT_EQ(NotationParts::formatInstrumentTitle(QString::fromUtf8(c.name), c.trait), QString::fromUtf8(c.title));
    }

    struct ScoreCase {
        const char16_t* name;
        Trait trait;
        int number;
        const char16_t* title;
    };
    const Trait inBb { u"B♭", TraitType::Transposition, false, false };
    const ScoreCase scoreCases[] = {
        { u"Clarinet", inBb, 2, u"Clarinet in B♭ 2" },
        { u"Clarinet", inBb, 0, u"Clarinet in B♭" },
        { u"Violin", Trait {}, 1, u"Violin 1" },
    };
    for (const ScoreCase& c : scoreCases) {
        EXPECT_EQ(NotationParts::formatInstrumentTitleOnScore(c.name, c.trait, c.number), orva::String(c.title));
    }
}

TEST_F(NotationPartsTests, new_violins_are_numbered_against_the_score_and_the_list)
{
    load(false);
    const InstrumentTemplate violinT = violinTemplate();
    const PartInstrument pianoEntry { piano()->id(), nullptr, true, false };
    const PartInstrument violinEntry { violin()->id(), nullptr, true, false };
    const PartInstrument newViolin { orva::ID(), &violinT, false, false };
    struct Case {
        const char* name;
        PartInstrumentList list;
        std::vector<orva::String> names;
    };
    const Case cases[] = {
        { "one new violin, none in the score", { pianoEntry, newViolin }, { u"Piano", u"Violin" } },
        { "two new violins, none in the score", { pianoEntry, newViolin, newViolin }, { u"Piano", u"Violin 1", u"Violin 2" } },
        { "one more violin next to the one in the score", { pianoEntry, violinEntry, newViolin }, { u"Piano", u"Violin", u"Violin 2" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = steps();
        m_parts->setParts(c.list, m_score->scoreOrder());
        EXPECT_EQ(partNamesOf(m_score.get()), c.names);
        EXPECT_EQ(steps(), before + 1);
        undo();
        EXPECT_EQ(partNamesOf(m_score.get()), (std::vector<orva::String> { u"Piano", u"Violin" }));
    }
}

TEST_F(NotationPartsTests, an_entry_naming_no_part_is_skipped_when_the_staves_are_sorted)
{
    load(false);
    const PartInstrumentList list { PartInstrument { violin()->id(), nullptr, true, false },
                                    PartInstrument { orva::ID(987654), nullptr, true, false },
                                    PartInstrument { piano()->id(), nullptr, true, false } };
    m_parts->setParts(list, m_score->scoreOrder());
    EXPECT_EQ(partNamesOf(m_score.get()), (std::vector<orva::String> { u"Violin", u"Piano" }));
    EXPECT_EQ(m_score->nstaves(), 3u);
}

TEST_F(NotationPartsTests, lookups_by_id_answer_score_order_once_each)
{
    load(false);
    const orva::ID pianoId = piano()->id();
    const orva::ID violinId = violin()->id();
    const std::vector<Staff*> staves = std::static_pointer_cast<NotationParts>(m_parts)->staves(
        { violin()->staves()[0]->id(), piano()->staves()[1]->id(), violin()->staves()[0]->id(), orva::ID(4242) });
    EXPECT_EQ(staves, (std::vector<Staff*> { piano()->staves()[1], violin()->staves()[0] }));
    const std::vector<Part*> parts = std::static_pointer_cast<NotationParts>(m_parts)->parts({ violinId, pianoId, violinId });
    EXPECT_EQ(parts, (std::vector<Part*> { piano(), violin() }));

    EXPECT_TRUE(m_parts->staffList(orva::ID(4242)).empty());
    EXPECT_EQ(m_parts->staffList(pianoId).size(), 2u);
    EXPECT_FALSE(m_parts->partExists(orva::ID(4242)));
    EXPECT_EQ(m_parts->staffConfig(orva::ID(4242)), StaffConfig());
    const StaffConfig config = m_parts->staffConfig(piano()->staves()[1]->id());
    EXPECT_TRUE(config.visible);
    EXPECT_EQ(config.clefTypeList.concertClef, ClefType::F);
}

TEST_F(NotationPartsTests, change_records_refresh_the_parts_unless_they_are_text_edits)
{
    load(false);
    int partsChanged = 0;
    int stavesAdded = 0;
    orva::NotifyList<const Part*> parts = m_parts->partList();
    parts.onChanged(&m_receiver, [&]() { ++partsChanged; });
    m_parts->staffList(piano()->id()).onItemAdded(&m_receiver, [&](const Staff*) { ++stavesAdded; });

    ScoreChanges textEdit;
    textEdit.textEditing = true;
    textEdit.changedItemTypes = { ElementType::PART };
    textEdit.changedObjects[piano()] = { CommandType::SortStaves };
    m_score->changesChannel().send(textEdit);
    EXPECT_EQ(partsChanged, 0);

    // Sorting wins over an insertion in the same step while the part list stays the same.
    ScoreChanges sortAndInsert;
    sortAndInsert.changedItemTypes = { ElementType::STAFF };
    sortAndInsert.changedObjects[piano()->staves()[0]] = { CommandType::SortStaves, CommandType::InsertStaff };
    m_score->changesChannel().send(sortAndInsert);
    EXPECT_EQ(partsChanged, 1);
    EXPECT_EQ(stavesAdded, 0);

    // A real edit: the staff added is announced through the refresh of the commit.
    EXPECT_TRUE(m_parts->appendStaff(Factory::createStaff(piano()), piano()->id()));
    EXPECT_EQ(stavesAdded, 1);
    undo();
    EXPECT_EQ(piano()->nstaves(), 2u);
}

TEST_F(NotationPartsTests, an_appended_staff_takes_the_last_staffs_keys_and_clefs_and_reaches_the_part_score)
{
    load(true);
    Score* pianoScore = excerptOf(piano())->excerptScore();
    ASSERT_EQ(pianoScore->nstaves(), 2u);
    Staff* added = Factory::createStaff(piano());
    added->setDefaultClefType(ClefTypeList(ClefType::F));
    const size_t before = steps();
    EXPECT_TRUE(m_parts->appendStaff(added, piano()->id()));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(m_master->undoStack()->topMostUndoActionName().str, u"Add staff");
    ASSERT_EQ(piano()->nstaves(), 3u);
    EXPECT_EQ(piano()->staves()[2]->key(Fraction(0, 1)), Key::D);
    EXPECT_EQ(piano()->instrument()->clefType(2).concertClef, ClefType::F);
    ASSERT_EQ(pianoScore->nstaves(), 3u);
    EXPECT_TRUE(pianoScore->staves()[2]->isLinked(piano()->staves()[2]));
    // The violin's part score has no piano: it is left as it was.
    EXPECT_EQ(excerptOf(violin())->excerptScore()->nstaves(), 1u);

    undo();
    EXPECT_EQ(piano()->nstaves(), 2u);
    EXPECT_EQ(pianoScore->nstaves(), 2u);
    redo();
    EXPECT_EQ(pianoScore->nstaves(), 3u);

    EXPECT_FALSE(m_parts->appendStaffLinkedToMaster(Factory::createStaff(piano()), piano()->staves()[0], piano()->id()));
}

TEST_F(NotationPartsTests, a_staff_appended_to_a_part_without_staves_takes_the_scores_keys)
{
    load(false);
    Part* empty = new Part(m_score.get());
    m_parts->insertPart(empty, 2);
    ASSERT_EQ(m_score->parts().size(), 3u);
    ASSERT_EQ(empty->nstaves(), 0u);
    EXPECT_TRUE(m_parts->appendStaff(Factory::createStaff(empty), empty->id()));
    ASSERT_EQ(empty->nstaves(), 1u);
    EXPECT_EQ(empty->staves()[0]->key(Fraction(0, 1)), Key::D);
}

TEST_F(NotationPartsTests, edits_that_change_nothing_record_no_undo_step)
{
    load(false);
    const orva::ID staffId = piano()->staves()[0]->id();
    const size_t before = steps();
    m_parts->setStaffVisible(staffId, true);
    m_parts->setStaffConfig(staffId, m_parts->staffConfig(staffId));
    m_parts->setPartVisible(piano()->id(), true);
    m_parts->setInstrumentName(InstrumentKey { u"violin", violin()->id(), Fraction(-1, 1) }, "Violin");
    // A voice can be hidden only in a part score.
    EXPECT_FALSE(m_parts->setVoiceVisible(staffId, 1, false));
    // Staves of two parts do not move together.
    m_parts->moveStaves({ staffId, violin()->staves()[0]->id() }, piano()->staves()[1]->id(), InsertMode::After);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(m_score->staves()[0]->id(), staffId);

    m_parts->setStaffVisible(staffId, false);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(m_parts->staffConfig(staffId).visible);
    m_parts->setInstrumentName(InstrumentKey { u"violin", violin()->id(), Fraction(-1, 1) }, "Fiddle");
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(violin()->instrument()->nameAsPlainText(), u"Fiddle");
    undo();
    undo();
    EXPECT_TRUE(m_parts->staffConfig(staffId).visible);
}

TEST_F(NotationPartsTests, removing_an_instrument_deletes_its_part_score_in_the_same_step)
{
    load(true);
    ASSERT_EQ(m_score->excerpts().size(), 2u);
    const orva::ID violinId = violin()->id();
    const size_t before = steps();
    m_parts->removeParts({ violinId });
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(m_score->parts().size(), 1u);
    ASSERT_EQ(m_score->excerpts().size(), 1u);
    EXPECT_EQ(m_score->excerpts()[0]->initialPartId(), piano()->id());
    undo();
    EXPECT_EQ(m_score->parts().size(), 2u);
    EXPECT_EQ(m_score->excerpts().size(), 2u);
}

TEST_F(NotationPartsTests, replacing_the_main_instrument_renames_its_part_score_uniquely)
{
    load(true);
    Excerpt* violinScore = excerptOf(violin());
    ASSERT_NE(violinScore, nullptr);
    violinScore->setName(u"Violin");
    Instrument newInstrument = *violin()->instrument();
    newInstrument.setTrackName(u"Violin");
    const size_t before = steps();
    m_parts->replaceInstrument(InstrumentKey { u"violin", violin()->id(), Fraction(-1, 1) }, newInstrument);
    EXPECT_EQ(steps(), before + 1);
    // The part score's own name counts against the new one.
    EXPECT_EQ(violinScore->name(), u"Violin (1)");
    undo();
    EXPECT_EQ(violinScore->name(), u"Violin");
}

// ---- System-object staves

namespace {
//! The system texts of the first measure on the staff, by their staff index.
size_t systemTextsOn(const Score* score, staff_idx_t staffIdx)
{
    size_t n = 0;
    const Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
    for (const EngravingItem* e : seg->annotations()) {
        n += e->type() == ElementType::SYSTEM_TEXT && e->staffIdx() == staffIdx ? 1 : 0;
    }
    return n;
}
}

TEST_F(NotationPartsTests, system_markings_are_copied_to_chosen_staves_moved_and_removed_in_named_steps)
{
    load(false);
    Segment* seg = m_score->firstMeasure()->first(SegmentType::ChordRest);
    SystemText* text = Factory::createSystemText(seg);
    text->setTrack(0);
    text->setXmlText(u"Allegro");
    seg->add(text);
    const staff_idx_t violinStaff = violin()->staves()[0]->idx();
    const orva::ID violinId = violin()->staves()[0]->id();
    const orva::ID topId = m_score->staves()[0]->id();
    int changed = 0;
    m_parts->systemObjectStavesChanged().onNotify(&m_receiver, [&changed]() { ++changed; });
    auto lastStep = [this]() { return m_master->undoStack()->topMostUndoActionName().str; };
    auto belowBottom = [this]() { return m_score->style().value(Sid::systemObjectsBelowBottomStaff).value<bool>(); };

    // Added to the violin: one linked copy there, the staff listed after the top staff.
    const size_t before = steps();
    m_parts->addSystemObjects({ violinId });
    EXPECT_EQ(lastStep(), orva::String(u"Add system markings"));
    EXPECT_EQ(m_parts->systemObjectStaves(), (std::vector<Staff*> { m_score->staves()[0], violin()->staves()[0] }));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(systemTextsOn(m_score.get(), violinStaff), 1u);
    // Asked again: no second set of copies.
    m_parts->addSystemObjects({ violinId });
    EXPECT_EQ(systemTextsOn(m_score.get(), violinStaff), 1u);

    // The layer below the bottom staff: always a step, whatever the value already is.
    const size_t withCopies = steps();
    m_parts->moveSystemObjectLayerBelowBottomStaff();
    m_parts->moveSystemObjectLayerBelowBottomStaff();
    EXPECT_EQ(steps(), withCopies + 2);
    EXPECT_EQ(lastStep(), orva::String(u"Add system object layer below the bottom staff"));
    EXPECT_TRUE(belowBottom());

    // Removed from the bottom staff: its copies go, and the layer below it too.
    m_parts->removeSystemObjects({ violinId });
    EXPECT_EQ(lastStep(), orva::String(u"Remove system markings"));
    EXPECT_EQ(systemTextsOn(m_score.get(), violinStaff), 0u);
    EXPECT_FALSE(violin()->staves()[0]->isSystemObjectStaff());
    EXPECT_FALSE(belowBottom());
    EXPECT_EQ(systemTextsOn(m_score.get(), 0), 1u) << "the top staff keeps its own";

    // Undo brings the copies, the staff and the layer back.
    undo();
    EXPECT_EQ(systemTextsOn(m_score.get(), violinStaff), 1u);
    EXPECT_TRUE(violin()->staves()[0]->isSystemObjectStaff());
    EXPECT_TRUE(belowBottom());
    EXPECT_EQ(m_parts->systemObjectStaves().size(), 2u);

    // Moved to the top staff: the violin's copies are re-tracked there, the layer goes off
    // and no staff is added to the list.
    m_parts->moveSystemObjects(violinId, topId);
    EXPECT_EQ(lastStep(), orva::String(u"Move system markings"));
    EXPECT_FALSE(belowBottom());
    EXPECT_EQ(m_parts->systemObjectStaves(), (std::vector<Staff*> { m_score->staves()[0] }));
    EXPECT_EQ(systemTextsOn(m_score.get(), violinStaff), 0u);
    EXPECT_EQ(systemTextsOn(m_score.get(), 0), 1u);

    // A source that is not a system-object staff, or ids that name nothing: no step.
    const size_t afterMove = steps();
    m_parts->moveSystemObjects(violinId, topId);
    m_parts->removeSystemObjects({ orva::ID(987654) });
    m_parts->addSystemObjects({});
    EXPECT_EQ(steps(), afterMove);
    EXPECT_GT(afterMove, before);
}
