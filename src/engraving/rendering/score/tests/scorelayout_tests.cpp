#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "global/tests/log_testsupport.h"

#include "engraving/dom/arpeggio.h"
#include "engraving/dom/bracket.h"
#include "engraving/dom/bracketitem.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/page.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/rendering/score/arpeggiolayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/scorelayout.h"
#include "engraving/rendering/score/scorepageviewlayout.h"
#include "engraving/style/style.h"

#include "engraving/dom/tests/debuglog_testsupport.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using namespace tes::engraving::rendering::score;

namespace {
// Answers, when told that layout ended, whether the command state was locked then.
class LockProbeView : public TessivaView
{
public:
    void layoutChanged() override
    {
        ++calls;
        lockedDuringLayout = m_score && m_score->cmdState().locked();
    }
    int calls = 0;
    bool lockedDuringLayout = false;
};

class ScoreLayoutTests : public LayoutTestScore
{
protected:
    //! A previous layout made by hand: one system per measure-base, perPage systems per page.
    static void fakePreviousLayout(Score* score, size_t perPage)
    {
        Page* page = nullptr;
        for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
            if (!page || page->systems().size() == perPage) {
                page = Factory::createPage(score->rootItem());
                page->setNo(static_cast<int>(score->pages().size()));
                score->pages().push_back(page);
            }
            System* system = Factory::createSystem(page);
            page->appendSystem(system);
            system->appendMeasure(mb);
            score->systems().push_back(system);
        }
    }

    static Rest* firstRestOfMeasure(MasterScore* score, int measureIdx, track_idx_t track = 4)
    {
        Measure* m = score->firstMeasure();
        for (int i = 0; i < measureIdx; ++i) {
            m = m->nextMeasure();
        }
        return static_cast<Rest*>(m->first(SegmentType::ChordRest)->element(track));
    }
};
}

TEST_F(ScoreLayoutTests, a_score_without_measures_gives_exactly_one_page_and_no_systems)
{
    auto score = makeScore({ .measures = 0, .titleFrame = false });
    // Whatever an earlier layout left goes.
    Page* stale = Factory::createPage(score->rootItem());
    score->pages().push_back(stale);
    score->pages().push_back(Factory::createPage(score->rootItem()));
    score->systems().push_back(Factory::createSystem(stale));

    layoutScore(score.get());
    EXPECT_EQ(score->pages().size(), 1u);
    EXPECT_TRUE(score->systems().empty());
    EXPECT_TRUE(score->pages().front()->systems().empty());

    // A second layout keeps it that way.
    layoutScore(score.get());
    EXPECT_EQ(score->pages().size(), 1u);
    EXPECT_TRUE(score->systems().empty());
}

TEST_F(ScoreLayoutTests, only_frames_are_an_empty_score_in_the_horizontal_modes_alone)
{
    struct Case {
        LayoutMode mode;
        bool empty;
    };
    for (const Case& c : { Case { LayoutMode::LINE, true }, Case { LayoutMode::HORIZONTAL_FIXED, true },
                           Case { LayoutMode::PAGE, false } }) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto score = makeScore({ .measures = 0, .titleFrame = true });
        score->setLayoutMode(c.mode);
        tes::engraving::testing::DebugLogRecorder log;
        layoutScore(score.get());
        EXPECT_EQ(log.contains("empty score"), c.empty);
        if (c.empty) {
            EXPECT_EQ(score->pages().size(), 1u);
            EXPECT_TRUE(score->systems().empty());
        }
    }
}

TEST_F(ScoreLayoutTests, open_ranges_are_full_layouts_and_open_ends_reach_the_last_measure)
{
    // A full layout clears the layout data of the whole score; an incremental one only
    // from the measure before the change on, up to the (normalised) end tick.
    struct Case {
        const char* name;
        Fraction st;
        Fraction et;
        bool firstMeasureReset;
        bool thirdMeasureReset;
    };
    const Case cases[] = {
        { "-1 to -1", Fraction(-1, 1), Fraction(-1, 1), true, true },
        { "0 to largest", Fraction(0, 1), Fraction(2147483647, 1), true, true },
        { "3 to -1", Fraction(3, 1), Fraction(-1, 1), false, true },
        { "3 to largest", Fraction(3, 1), Fraction(2147483647, 1), false, true },
        // A broken file can bring an end whose denominator overflows the check for
        // "the largest fraction": it is an ordinary end.
        { "0 to just past 3, denominator 2^39", Fraction(0, 1),
          Fraction(3, 1) + Fraction(1, 1 << 20) * Fraction(1, 1 << 19), true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = makeScore({ .measures = 5, .chords = false });
        fakePreviousLayout(score.get(), 2);
        Rest* first = firstRestOfMeasure(score.get(), 0);
        Rest* third = firstRestOfMeasure(score.get(), 2);
        // Resetting clears the mask, which no layout of a rest sets again.
        Shape mark;
        mark.add(orva::RectF(0.0, 0.0, 10.0, 10.0));
        first->mutldata()->setMask(mark);
        third->mutldata()->setMask(mark);

        ScoreLayout::layoutRange(score.get(), c.st, c.et);
        EXPECT_EQ(first->ldata()->mask().empty(), c.firstMeasureReset);
        EXPECT_EQ(third->ldata()->mask().empty(), c.thirdMeasureReset);
    }
}

TEST_F(ScoreLayoutTests, incremental_layout_starts_at_the_system_of_the_measure_before_the_change)
{
    auto score = makeScore({ .measures = 5 });
    fakePreviousLayout(score.get(), 2);
    // Systems: title, m0 | m1, m2 | m3, m4.
    const std::vector<System*> systems = score->systems();
    Measure* m1 = score->firstMeasure()->nextMeasure();
    Measure* m2 = m1->nextMeasure();
    m1->setNo(1);

    LayoutContext ctx(score.get());
    ScorePageViewLayout::initLayoutContext(score.get(), ctx, Fraction(3, 1), Fraction(5, 1));
    const LayoutState& st = ctx.state();
    EXPECT_FALSE(st.layoutAll);
    EXPECT_EQ(st.curSystem, systems[3]);
    EXPECT_EQ(st.systemList.size(), 3u);
    EXPECT_EQ(st.systemList.front(), systems[3]);
    EXPECT_EQ(st.page, score->pages()[1]);
    EXPECT_EQ(st.pageIdx, 1u);
    EXPECT_EQ(st.nextMeasure, m2);
    EXPECT_EQ(st.startTick, m2->tick());
    EXPECT_EQ(st.tick, m2->tick());
    EXPECT_EQ(st.measureNo, 2);
    EXPECT_EQ(st.endTick, Fraction(5, 1));

    // An irregular measure before the start does not count.
    m1->setFlag(ElementFlag::IRREGULAR, true);
    LayoutContext ctx2(score.get());
    ScorePageViewLayout::initLayoutContext(score.get(), ctx2, Fraction(3, 1), Fraction(5, 1));
    EXPECT_EQ(ctx2.state().measureNo, 1);
}

TEST_F(ScoreLayoutTests, a_start_outside_every_laid_out_system_falls_back_to_a_full_layout)
{
    // Measures still under the dummy's system belong to no system of the score.
    auto score = makeScore({ .measures = 3 });
    LayoutContext ctx(score.get());
    ScorePageViewLayout::initLayoutContext(score.get(), ctx, Fraction(2, 1), Fraction(3, 1));
    EXPECT_EQ(ctx.state().curSystem, nullptr);
    EXPECT_TRUE(ctx.state().systemList.empty());
    EXPECT_EQ(ctx.state().nextMeasure, score->first());

    score->mutLayoutOptions().showVerticalFrames = false;
    LayoutContext noFrames(score.get());
    ScorePageViewLayout::initLayoutContext(score.get(), noFrames, Fraction(2, 1), Fraction(3, 1));
    EXPECT_EQ(noFrames.state().nextMeasure, score->firstMeasure());
}

TEST_F(ScoreLayoutTests, an_unknown_mode_lays_nothing_out_but_still_ends_the_run)
{
    auto score = makeScore({ .measures = 2 });
    fakePreviousLayout(score.get(), 10);
    const std::vector<System*> before = score->systems();
    score->setLayoutMode(static_cast<LayoutMode>(7));
    LockProbeView view;
    view.setScore(score.get());
    score->addViewer(&view);

    layoutScore(score.get());
    EXPECT_EQ(score->systems(), before);
    EXPECT_EQ(score->pages().size(), 1u);
    EXPECT_EQ(view.calls, 1);
    EXPECT_TRUE(view.lockedDuringLayout);
    EXPECT_FALSE(score->cmdState().locked());
    score->removeViewer(&view);
}

TEST_F(ScoreLayoutTests, a_full_page_layout_rebuilds_pages_and_tells_the_views_once)
{
    auto score = makeScore({ .measures = 4 });
    fakePreviousLayout(score.get(), 1);
    ASSERT_EQ(score->pages().size(), 5u);
    LockProbeView view;
    view.setScore(score.get());
    score->addViewer(&view);

    layoutScore(score.get());
    EXPECT_EQ(view.calls, 1);
    EXPECT_FALSE(score->cmdState().locked());
    // Every measure-base left its old system.
    for (MeasureBase* mb = score->first(); mb; mb = mb->next()) {
        const System* s = mb->system();
        EXPECT_TRUE(!s || std::find(score->systems().begin(), score->systems().end(), s) != score->systems().end());
    }
    EXPECT_FALSE(score->pages().empty());
    score->removeViewer(&view);
}

TEST_F(ScoreLayoutTests, a_selected_bracket_survives_a_full_relayout_as_its_selected_bracket_item)
{
    auto score = makeScore({ .measures = 2 });
    fakePreviousLayout(score.get(), 10);
    System* system = score->systems()[1];
    auto item = std::make_unique<BracketItem>(score->staff(0), BracketType::BRACE, 2);
    Bracket* bracket = Factory::createBracket(system);
    bracket->setBracketItem(item.get());
    system->add(bracket);
    score->select(bracket, SelectType::SINGLE, 0);
    ASSERT_TRUE(bracket->selected());
    score->setSelectionChanged(false);

    ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
    // The old system and its bracket are gone; the selection moved to the bracket item.
    EXPECT_TRUE(item->selected());
    EXPECT_TRUE(score->selectionChanged());
    EXPECT_TRUE(std::find(score->selection().elements().begin(), score->selection().elements().end(),
                          static_cast<EngravingItem*>(bracket)) == score->selection().elements().end());
}

TEST_F(ScoreLayoutTests, the_vertical_view_lays_out_position_independent_items_on_a_full_layout)
{
    auto score = makeScore({ .measures = 2 });
    score->setLayoutMode(LayoutMode::SYSTEM);
    Segment* clefSeg = score->firstMeasure()->first(SegmentType::HeaderClef);
    ASSERT_NE(clefSeg, nullptr);
    EngravingItem* clef = clefSeg->element(0);
    ASSERT_NE(clef, nullptr);
    clef->mutldata()->clearBbox();

    layoutScore(score.get());
    EXPECT_FALSE(clef->ldata()->bbox().isEmpty());
    EXPECT_FALSE(score->pages().empty());
}

// The fixed-width view gives every chord-rest a cell proportional to its duration on the grid
// of the shortest value of its measure (a sixteenth at most): three spaces per grid step.
TEST_F(ScoreLayoutTests, the_fixed_width_view_sizes_cells_by_duration_on_the_grid_of_the_shortest_value)
{
    auto score = makeScore({ .measures = 3, .titleFrame = false, .chords = true, .eighths = false });
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->computeTicks();
    }
    // A 32nd rest on the lower staff at the start of the third measure halves its grid.
    Measure* third = score->firstMeasure()->nextMeasure()->nextMeasure();
    Segment* start = third->first(SegmentType::ChordRest);
    EngravingItem* old = start->element(4);
    start->remove(old);
    delete old;
    PianoScoreBuilder::addRest(start, 4, Fraction(1, 32));
    score->setLayoutMode(LayoutMode::HORIZONTAL_FIXED);
    layoutScore(score.get());

    const double sp = score->style().spatium();
    const double barNoteDistance = score->style().valueMM(Sid::barNoteDistance);
    struct Case {
        Measure* measure;
        double quarterWidth;
    };
    const Case cases[] = {
        { score->firstMeasure()->nextMeasure(), 12.0 * sp },   // grid 1/16
        { third, 24.0 * sp },                                  // grid 1/32
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measure->no());
        const Segment* first = c.measure->first(SegmentType::ChordRest);
        EXPECT_NEAR(first->ldata()->pos().x(), barNoteDistance, 1e-3);
        for (const Segment* s = first->next(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            EXPECT_NEAR(s->ldata()->bbox().width(), c.quarterWidth, 1e-3) << s->rtick().ticks();
        }
    }
    // The 32nd sets the width of its own segment: one grid step.
    EXPECT_NEAR(start->ldata()->bbox().width(), 3.0 * sp, 1e-3);
}

TEST_F(ScoreLayoutTests, the_horizontal_view_lays_out_arpeggios_across_staves_once_the_staves_are_placed)
{
    // An arpeggio from the treble chord down to the bass chord: its height depends on where
    // the bass staff lies, which is known only after the system's staff distances are set.
    for (LayoutMode mode : { LayoutMode::LINE, LayoutMode::PAGE }) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto score = makeScore({ .measures = 2, .titleFrame = false, .chords = false });
        score->setLayoutMode(mode);
        Segment* seg = score->firstMeasure()->first(SegmentType::ChordRest);
        for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
            if (EngravingItem* old = seg->element(track)) {
                seg->remove(old);
                delete old;
            }
        }
        Chord* upper = PianoScoreBuilder::addChord(seg, 0, { 64, 72 }, Fraction(1, 4));
        PianoScoreBuilder::addChord(seg, 4, { 43, 48 }, Fraction(1, 4));
        Arpeggio* arp = new Arpeggio(upper);
        arp->setTrack(0);
        arp->setSpan(5);
        upper->add(arp);

        layoutScore(score.get());
        const double atEnd = ArpeggioLayout::computeHeight(arp);
        EXPECT_GT(atEnd, 2.0 * score->staff(0)->staffHeight(Fraction(0, 1)));
        EXPECT_NEAR(arp->ldata()->arpeggioHeight, atEnd, 1e-6);
    }
}

// A change on the first page lays out from the system before it and stops at the first page
// that ends where it ended before: the later pages stay as they were, untouched. A change that
// moves the page ends (a line break) goes on to the end.
TEST_F(ScoreLayoutTests, an_incremental_layout_stops_at_the_first_page_that_ends_as_before)
{
    struct Case {
        const char* name;
        bool lineBreak;
        bool laterPagesKept;
    };
    const Case cases[] = { { "a change within a page", false, true }, { "a line break", true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = makeScore({ .measures = 120 });
        layoutScore(score.get());
        const std::vector<Page*> pages = score->pages();
        ASSERT_GE(pages.size(), 3u);
        auto pageStarts = [&score]() {
            std::vector<const MeasureBase*> starts;
            for (const Page* p : score->pages()) {
                starts.push_back(p->systems().empty() ? nullptr : p->systems().front()->first());
            }
            return starts;
        };
        const std::vector<const MeasureBase*> startsBefore = pageStarts();
        // A mark on the last system that only collecting its page again would move.
        System* last = score->pages().back()->systems().back();
        const orva::PointF mark(12345.0, 0.0);
        last->mutldata()->setPos(mark);

        Measure* m2 = score->firstMeasure()->nextMeasure()->nextMeasure();
        if (c.lineBreak) {
            LayoutBreak* lb = Factory::createLayoutBreak(m2);
            lb->setLayoutBreakType(LayoutBreakType::LINE);
            m2->add(lb);
        }
        layoutScore(score.get(), m2->tick(), m2->endTick());

        EXPECT_EQ(last->ldata()->pos() == mark, c.laterPagesKept);
        const std::vector<const MeasureBase*> startsAfter = pageStarts();
        ASSERT_GE(startsAfter.size(), 3u);
        // The second page starts where it did unless the break moved the page ends.
        EXPECT_EQ(startsAfter[1] == startsBefore[1], c.laterPagesKept);
        if (c.laterPagesKept) {
            EXPECT_EQ(startsAfter, startsBefore);
        }
    }
}
