// Style values and style files of a notation, and the items its search box finds.

#include <gtest/gtest.h>

#include <memory>

#include <QTemporaryDir>

#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "notation/internal/masternotation.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Each test gets a fresh master notation over an empty MasterScore and a counter of styleChanged
// notifications. m_score is declared before m_master, and TearDown drops the notation while the
// score still exists.
class NotationStyleTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_master = std::make_shared<MasterNotation>(nullptr, nullptr);
        m_master->setMasterScore(&m_score);
        // The subscription belongs to m_receiver, so it lasts exactly as long as the fixture.
        m_master->style()->styleChanged().onNotify(&m_receiver, [this]() { ++m_styleChanges; });
    }

    void TearDown() override { m_master.reset(); }

    MasterScore m_score;
    std::shared_ptr<MasterNotation> m_master;
    ivra::async::Asyncable m_receiver;
    int m_styleChanges = 0;
};

// Uses the layout fixture's score builder and context, which the search test needs to lay out a
// real score across several pages.
class NotationSearchTests : public layouttests::LayoutTestScore
{
};
}

TEST_F(NotationStyleTests, setting_a_value_records_and_notifies_only_when_it_changes)
{
    INotationStylePtr style = m_master->style();
    INotationUndoStackPtr stack = m_master->undoStack();
    const PropertyValue current = style->styleValue(Sid::spatium);

    // Setting the value the style already has, inside a prepared change, is expected to give
    // neither a notification nor an undo action.
    stack->prepareChanges(orva::TranslatableString("undoableAction", "Same"));
    style->setStyleValue(Sid::spatium, current);
    stack->commitChanges();
    EXPECT_EQ(m_styleChanges, 0);
    EXPECT_EQ(stack->undoRedoActionCount(), 0u);

    stack->prepareChanges(orva::TranslatableString("undoableAction", "Bigger"));
    // Doubling spatium is a real change: it gives one notification and one action, and undo then
    // restores the original value.
    style->setStyleValue(Sid::spatium, PropertyValue(current.value<double>() * 2));
    stack->commitChanges();
    EXPECT_EQ(m_styleChanges, 1);
    EXPECT_EQ(stack->undoRedoActionCount(), 1u);

    stack->undo(nullptr);
    EXPECT_EQ(style->styleValue(Sid::spatium), current);
}

TEST_F(NotationStyleTests, resetting_several_values_notifies_once_and_gives_the_defaults_back)
{
    INotationStylePtr style = m_master->style();
    // These values are set on the score's style directly, so neither call adds to the notification
    // count.
    m_score.style().set(Sid::spatium, PropertyValue(99.0));
    m_score.style().set(Sid::pageWidth, PropertyValue(3.0));

    // Resetting both ids in one call gives a single styleChanged, not one per id.
    style->resetStyleValues({ Sid::spatium, Sid::pageWidth });

    EXPECT_EQ(m_styleChanges, 1);
    EXPECT_EQ(style->styleValue(Sid::spatium), style->defaultStyleValue(Sid::spatium));
    EXPECT_EQ(style->styleValue(Sid::pageWidth), style->defaultStyleValue(Sid::pageWidth));
}

TEST_F(NotationStyleTests, style_files_save_and_load_and_failures_are_reported_without_an_action)
{
    INotationStylePtr style = m_master->style();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const orva::io::path_t file(dir.filePath("wide.ksy"));
    m_score.style().set(Sid::pageWidth, PropertyValue(12.0));

    // The second save targets a folder that does not exist in the fresh temporary directory, so it
    // fails.
    ASSERT_TRUE(style->saveStyle(file));
    EXPECT_FALSE(style->saveStyle(orva::io::path_t(dir.filePath("missing/folder/x.ksy"))));

    // The width is changed to 8 so that loading the saved file visibly brings 12 back.
    m_score.style().set(Sid::pageWidth, PropertyValue(8.0));
    EXPECT_TRUE(style->loadStyle(file, false));
    EXPECT_EQ(style->styleValue(Sid::pageWidth).value<double>(), 12.0);
    EXPECT_EQ(m_styleChanges, 1);
    // A successful load is recorded as one undoable action named Load style.
    EXPECT_EQ(m_master->undoStack()->topMostUndoActionName().str, orva::String(u"Load style"));

    const size_t actions = m_master->undoStack()->undoRedoActionCount();
    // Loading a file that was never written returns false and adds neither a notification nor an
    // undo action.
    EXPECT_FALSE(style->loadStyle(orva::io::path_t(dir.filePath("nothing.ksy")), false));
    EXPECT_EQ(m_styleChanges, 1);
    EXPECT_EQ(m_master->undoStack()->undoRedoActionCount(), actions);
}

// A master notation is not a part notation, so canApplyToAllParts is false and applyToAllParts
// records no action.
TEST_F(NotationStyleTests, only_part_notations_apply_their_style_to_all_parts)
{
    EXPECT_FALSE(m_master->style()->canApplyToAllParts());
    m_master->style()->applyToAllParts();
    EXPECT_EQ(m_master->undoStack()->undoRedoActionCount(), 0u);
}

TEST_F(NotationSearchTests, measure_page_and_rehearsal_mark_searches_find_their_items_or_nothing)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = 40;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    // A rehearsal mark "Rit" on the first beat of the second measure.
    Segment* seg = score->crMeasure(1)->first(SegmentType::ChordRest);
    RehearsalMark* mark = Factory::createRehearsalMark(seg);
    mark->setTrack(0);
    mark->setXmlText(orva::String(u"Rit"));
    seg->add(mark);
    layoutScore(score.get());
    // Built over the fixture's context instead of the null context used by the style tests.
    auto master = std::make_shared<MasterNotation>(nullptr, s_ctx);
    master->setMasterScore(score.get());
    INotationElementsPtr elements = master->elements();
    // The page and measure cases below rely on these two conditions: more than one page, and a
    // vertical box first.
    ASSERT_GT(score->npages(), 1u);
    ASSERT_TRUE(score->first()->isVBox());

    using Items = std::vector<EngravingItem*>;
    // Measure numbers count from 1, so 1 finds crMeasure(0).
    EXPECT_EQ(elements->search(orva::String(u"1")), (Items { score->crMeasure(0) }));
    EXPECT_EQ(elements->search(orva::String(u"2-2")), (Items { score->crMeasure(1) }));
    // A hyphen names two measures, not a span. 2-4 finds measures 2 and 4 only, 2-2 finds one, and
    // an end number past the last measure is dropped while the start is still found.
    EXPECT_EQ(elements->search(orva::String(u"2-99")), (Items { score->crMeasure(1) }));
    EXPECT_EQ(elements->search(orva::String(u"2-4")), (Items { score->crMeasure(1), score->crMeasure(3) }));
    // A lower- or upper-case p followed by a number finds that page, counted from 1.
    EXPECT_EQ(elements->search(orva::String(u"p1")), (Items { score->pages()[0] }));
    EXPECT_EQ(elements->search(orva::String(u"P2")), (Items { score->pages()[1] }));
    // The search text rR finds the rehearsal mark, while the mark's own text, Rit, finds nothing
    // (the last entry of the list below).
    EXPECT_EQ(elements->search(orva::String(u"rR")), (Items { mark }));
    // Each of these finds nothing: empty text, zero, a start measure past the end, page 0, a page
    // past the end, measure 41 of 40, and the largest 32-bit unsigned value with and without p.
    const char16_t* nothing[] = { u"", u"0", u"99-2", u"p0", u"p99", u"41", u"4294967295", u"p4294967295", u"Rit" };
    for (const char16_t* text : nothing) {
        SCOPED_TRACE(orva::String(text).toStdString());
        EXPECT_TRUE(elements->search(orva::String(text)).empty());
    }
}
