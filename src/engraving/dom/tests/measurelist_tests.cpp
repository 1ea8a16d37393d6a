// The measure list and its tick index, measure bases, breaks and system locks.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/factory.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/stafflines.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/vbox.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/style/style.h"

#include "item_testscore.h"

using namespace tes::engraving;

namespace {
//! A score of measures of the given lengths (in quarters), appended in order.
class MeasureListTests : public ::testing::Test
{
protected:
    // Measures are appended back to back, so { 4, 3, 4 } starts them at ticks 0, 1 and 7/4.
    void build(const std::vector<int>& quarters)
    {
        score = tests::makeTestScore(1);
        Fraction tick(0, 1);
        for (int q : quarters) {
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            m->setTick(tick);
            m->setTicks(Fraction(q, 4));
            score->measures()->append(m);
            measures.push_back(m);
            tick += Fraction(q, 4);
        }
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
};
}

// The measures span [0, 1), [1, 7/4) and [7/4, 11/4]. A lookup at exactly 11/4 still gives the
// last measure, while one tick more gives none.
TEST_F(MeasureListTests, tick_lookups_answer_the_measure_in_force)
{
    build({ 4, 3, 4 });
    struct Case {
        Fraction tick;
        int measure;    // -1: none
        const char* label;
    };
    // Fraction(-1, 1) is handled apart from the other negative ticks: it gives the last measure,
    // while -1/2 gives the first.
    const Case cases[] = {
        { Fraction(-1, 1), 2, "no tick is the last measure" },
        { Fraction(0, 1), 0, "start" },
        { Fraction(-1, 2), 0, "negative ticks give the first measure" },
        { Fraction(3, 4), 0, "inside the first" },
        { Fraction(1, 1), 1, "start of the second" },
        { Fraction(7, 4), 2, "start of the third" },
        { Fraction(11, 4), 2, "the end of the score" },
        { Fraction(11, 4) + Fraction(1, 1920), -1, "one tick after the end" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Measure* expected = c.measure < 0 ? nullptr : measures[static_cast<size_t>(c.measure)];
        EXPECT_EQ(score->tick2measure(c.tick), expected);
    }
}

TEST_F(MeasureListTests, empty_list_and_frames_only_find_no_measure)
{
    build({});
    EXPECT_EQ(score->tick2measure(Fraction(1, 4)), nullptr);
    // An empty list also has no measure bases at tick 0.
    EXPECT_TRUE(score->measures()->measureBasesAtTick(0).empty());

    VBox* frame = Factory::createVBox(score->rootItem()->dummy()->system());
    score->measures()->append(frame);
    // A list that holds only a frame still finds no measure by tick.
    EXPECT_EQ(score->measures()->measureByTick(0), nullptr);
    EXPECT_EQ(score->tick2measureBase(Fraction(0, 1)), nullptr);
}

TEST_F(MeasureListTests, linking_operations_keep_links_and_count)
{
    build({ 4, 4, 4, 4 });
    MeasureBaseList* ml = score->measures();
    // Removing the range unlinks measures 1 and 2 from the list, but they keep their own outer
    // prev and next links, which insert uses to put them back.
    ml->remove(measures[1], measures[2]);
    EXPECT_EQ(ml->size(), 2);
    EXPECT_EQ(measures[0]->next(), measures[3]);
    EXPECT_EQ(measures[3]->prev(), measures[0]);
    // The chain keeps its outer links, so it goes back where it was.
    ml->insert(measures[1], measures[2]);
    EXPECT_EQ(ml->size(), 4);
    EXPECT_EQ(measures[0]->next(), measures[1]);
    EXPECT_EQ(measures[3]->prev(), measures[2]);

    ml->remove(measures[0]);
    EXPECT_EQ(ml->first(), measures[1]);
    EXPECT_EQ(measures[1]->prev(), nullptr);
    // add places measures[0] at the front by following its kept next link.
    ml->add(measures[0]);   // its next link still points at measures[1]
    EXPECT_EQ(ml->first(), measures[0]);
    EXPECT_EQ(ml->size(), 4);

    ml->remove(measures[3]);
    EXPECT_EQ(ml->last(), measures[2]);
    // A chain of one measure goes back at the end. The index of measures[2] is still 2, so indexes
    // match the restored order.
    ml->insert(measures[3], measures[3]);
    EXPECT_EQ(ml->last(), measures[3]);
    EXPECT_EQ(measures[2]->index(), 2);
}

// A frame whose parent is another frame reports the outer frame's tick, whatever tick it was given
// itself.
TEST_F(MeasureListTests, frame_nested_in_a_frame_reports_the_outer_tick)
{
    build({ 4 });
    VBox* outer = Factory::createVBox(score->rootItem()->dummy()->system());
    outer->setTick(Fraction(3, 1));
    VBox* inner = Factory::createVBox(score->rootItem()->dummy()->system());
    inner->setParent(outer);
    inner->setTick(Fraction(0, 1));
    EXPECT_EQ(inner->tick(), Fraction(3, 1));
    EXPECT_EQ(inner->top(), outer);
    delete inner;
    delete outer;
}

TEST_F(MeasureListTests, break_flags_follow_the_breaks_added)
{
    build({ 4, 4 });
    Measure* m = measures[0];
    auto addBreak = [&](LayoutBreakType t) {
        LayoutBreak* lb = Factory::createLayoutBreak(m);
        lb->setLayoutBreakType(t);
        m->add(lb);
        return lb;
    };
    addBreak(LayoutBreakType::SECTION);
    addBreak(LayoutBreakType::PAGE);
    EXPECT_TRUE(m->sectionBreak());
    EXPECT_TRUE(m->pageBreak());
    // Adding a line break clears the page and section flags. No no-break flag is set either.
    addBreak(LayoutBreakType::LINE);
    EXPECT_TRUE(m->lineBreak());
    EXPECT_FALSE(m->pageBreak());
    EXPECT_FALSE(m->sectionBreak());
    EXPECT_FALSE(m->noBreak());
    // The section-break item is still listed, but without the flag no pause counts.
    EXPECT_EQ(m->pause(), 0.0);
    // The section-break item is still in the list, but without its flag it is not returned.
    EXPECT_EQ(m->sectionBreakElement(), nullptr);

    // Breaks whose flag is clear go when cleaned up.
    m->cleanupLayoutBreaks(false);
    // Cleanup removes the page and section breaks whose flags are clear, leaving only the line
    // break.
    ASSERT_EQ(m->el().size(), 1u);
    EXPECT_TRUE(static_cast<LayoutBreak*>(m->el().front())->isLineBreak());
}

TEST_F(MeasureListTests, undo_set_break_in_the_state_asked_changes_nothing)
{
    build({ 4 });
    Measure* m = measures[0];
    // Asking for no line break when there is none adds nothing. Asking for one twice adds a single
    // item.
    m->undoSetBreak(false, LayoutBreakType::LINE);
    EXPECT_TRUE(m->el().empty());
    m->undoSetBreak(true, LayoutBreakType::LINE);
    EXPECT_TRUE(m->lineBreak());
    ASSERT_EQ(m->el().size(), 1u);
    m->undoSetBreak(true, LayoutBreakType::LINE);
    EXPECT_EQ(m->el().size(), 1u);
}

TEST_F(MeasureListTests, index_counts_frames)
{
    build({ 4, 4 });
    VBox* frame = Factory::createVBox(score->rootItem()->dummy()->system());
    // The frame's next link tells add to insert it before measures[1].
    frame->setNext(measures[1]);
    score->measures()->add(frame);
    // Indexes count frames, so measures[1] moves to index 2. prevMeasure and nextMeasure skip the
    // frame.
    EXPECT_EQ(measures[0]->index(), 0);
    EXPECT_EQ(frame->index(), 1);
    EXPECT_EQ(measures[1]->index(), 2);
    EXPECT_EQ(measures[1]->prevMeasure(), measures[0]);
    EXPECT_EQ(measures[0]->nextMeasure(), measures[1]);
}

TEST_F(MeasureListTests, system_locks_answer_by_score_order)
{
    build({ 4, 4, 4, 4, 4, 4 });
    // The lock covers measures 2 to 4 inclusive. Measures 1 and 5, which lie outside it, report no
    // lock.
    SystemLock lock(measures[2], measures[4]);
    score->addSystemLock(&lock);
    struct Case {
        size_t measure;
        bool contained;
    };
    const Case cases[] = { { 1, false }, { 2, true }, { 3, true }, { 4, true }, { 5, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure);
        EXPECT_EQ(measures[c.measure]->systemLock() != nullptr, c.contained);
    }
    EXPECT_TRUE(measures[2]->isStartOfSystemLock());
    EXPECT_FALSE(measures[3]->isStartOfSystemLock());
    EXPECT_TRUE(measures[4]->isEndOfSystemLock());

    // A second lock with the same start leaves the first registered.
    SystemLock other(measures[2], measures[3]);
    score->systemLocks()->add(&other);
    EXPECT_EQ(score->systemLocks()->lockStartingAt(measures[2]), &lock);

    // A lock that runs past the range is not inside it.
    EXPECT_TRUE(score->systemLocks()->locksContainedInRange(measures[0], measures[3]).empty());
    EXPECT_EQ(score->systemLocks()->locksContainedInRange(measures[0], measures[5]).size(), 1u);
    // After removal, measures inside the former range report no lock.
    score->removeSystemLock(&lock);
    EXPECT_EQ(measures[3]->systemLock(), nullptr);
}

TEST_F(MeasureListTests, measure_defaults_and_per_staff_records)
{
    // A measure made in a score of three staves gets staff lines for staves 0 to 2, on tracks 0,
    // kVoices and 2 × kVoices.
    score = tests::makeTestScore(3);
    Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
    EXPECT_EQ(m->staffCount(), 3u);
    for (staff_idx_t i = 0; i < 3; ++i) {
        ASSERT_NE(m->staffLines(i), nullptr);
        EXPECT_EQ(m->staffLines(i)->track(), i * kVoices);
    }
    EXPECT_EQ(m->ticks(), Fraction(4, 4));
    EXPECT_EQ(m->timesig(), Fraction(4, 4));
    // A new measure reports a repeat count of 2.
    EXPECT_EQ(m->repeatCount(), 2);
    EXPECT_EQ(m->userStretch(), 1.0);
    EXPECT_FALSE(m->irregular());
    EXPECT_EQ(m->staffLines(3), nullptr);
    // Staff 7 lies past the three staves, and the default answer there is AUTO.
    EXPECT_EQ(m->hideStaffIfEmpty(7), AutoOnOff::AUTO);

    // A copy keeps the switches but no texts or spacers.
    m->setStaffStemless(1, true);
    m->setMeasureRepeatCount(2, 1);
    Measure* copy = m->clone();
    EXPECT_TRUE(copy->stemless(1));
    // The clone keeps the stemless switch but not the measure-repeat count. It gets staff-line
    // objects of its own.
    EXPECT_EQ(copy->measureRepeatCount(1), 0);
    EXPECT_NE(copy->staffLines(1), m->staffLines(1));
    delete copy;

    // createStaves(4) takes the count from 3 to 5. A smaller argument, as with 0, removes nothing.
    m->createStaves(4);
    EXPECT_EQ(m->staffCount(), 5u);
    m->createStaves(0);
    EXPECT_EQ(m->staffCount(), 5u);
    delete m;
}

TEST_F(MeasureListTests, stretch_reads_one_in_float_mode_and_bad_lengths_store_zero)
{
    build({ 4 });
    Measure* m = measures[0];
    // The stored user stretch stays 1.5. In float layout mode the property reads 1.0 instead.
    m->setProperty(Pid::STRETCH, 1.5);
    EXPECT_EQ(m->userStretch(), 1.5);
    score->setLayoutMode(LayoutMode::FLOAT);
    EXPECT_EQ(m->getProperty(Pid::STRETCH).value<double>(), 1.0);
    score->setLayoutMode(LayoutMode::PAGE);

    // The property is given a plain int rather than a fraction. setProperty still reports success,
    // and the measure length becomes 0/1.
    EXPECT_TRUE(m->setProperty(Pid::TIMESIG_ACTUAL, PropertyValue(3)));
    EXPECT_EQ(m->ticks(), Fraction(0, 1));
}

TEST_F(MeasureListTests, measure_numbers_show_by_interval_in_auto_mode)
{
    build(std::vector<int>(16, 4));
    // Measure numbers are set to the indexes 0 to 15.
    for (size_t i = 0; i < measures.size(); ++i) {
        measures[i]->setNo(static_cast<int>(i));
    }
    MStyle& st = score->style();
    // Measure numbers are switched on and per-system numbering is switched off, so the interval
    // settings decide which numbers show.
    st.set(Sid::showMeasureNumber, true);
    st.set(Sid::measureNumberSystem, false);
    struct Case {
        int interval;
        bool showOne;
        std::vector<int> shown;
        const char* label;
    };
    // Without showOne, interval 5 shows 4, 9 and 14, the fifth, tenth and fifteenth measures
    // counting from 0. With showOne it shows 0 and then every fifth number from there.
    const Case cases[] = {
        { 5, false, { 4, 9, 14 }, "every fifth, counted from 0" },
        { 5, true, { 0, 5, 10, 15 }, "the first and every fifth after it" },
        { 1, false, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }, "every measure after the first" },
        // An interval of 0 has no multiples: the number itself is compared.
        { 0, false, {}, "a zero interval shows nothing" },
        { 0, true, { 0 }, "a zero interval shows the first number only" },
        { -3, true, { 0, 3, 6, 9, 12, 15 }, "a negative interval counts by its size" },
    };
    // The same sixteen measures are checked for every case, with the interval and first-number
    // settings changed between passes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        st.set(Sid::measureNumberInterval, c.interval);
        st.set(Sid::showMeasureNumberOne, c.showOne);
        std::vector<int> shown;
        for (const Measure* m : measures) {
            if (m->showMeasureNumber()) {
                shown.push_back(m->no());
            }
        }
        EXPECT_EQ(shown, c.shown);
    }
    // An irregular measure shows its number only when asked to.
    st.set(Sid::measureNumberInterval, 1);
    // Marking measure 3 irregular hides its number even at interval 1, until its mode is set to
    // SHOW.
    measures[3]->setIrregular(true);
    EXPECT_FALSE(measures[3]->showMeasureNumber());
    measures[3]->setMeasureNumberMode(MeasureNumberMode::SHOW);
    EXPECT_TRUE(measures[3]->showMeasureNumber());
    // Staff 5 lies past the score's one staff, so no number is shown there.
    EXPECT_FALSE(measures[3]->showMeasureNumberOnStaff(5));
}
