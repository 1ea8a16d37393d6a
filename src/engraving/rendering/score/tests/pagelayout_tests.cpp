/*
 * Tests page-level layout: hand-built systems placed on one page by stretching, floating or
 * spreading, the step arithmetic of VerticalGapData, page filling from ready-made systems, and
 * full piano scores laid out into pages. The fixtures give each system and staff a bounding box
 * directly, so PageLayout runs without system collection. PageCollectionTests sets the layout
 * state as the driver would, then alternates getNextPage and collectPage until no current system
 * is left. Tests that loop over cases call TearDown and SetUp between passes so each case starts
 * from a new page and score.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engraving/dom/text.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/system.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/pagelayout.h"
#include "engraving/rendering/score/systemlayout.h"
#include "engraving/rendering/score/verticalgapdata.h"
#include "engraving/style/style.h"

#include "layout_pianoscore.h"
#include "layout_testscore.h"

using namespace orva;
using namespace tes::engraving;
using namespace tes::engraving::rendering::score;
using namespace tes::engraving::layouttests;

namespace {
// A page of hand-placed piano systems (two staves under a brace), without content:
// the page-level placement is tested apart from system collection.
class PageLayoutTests : public ::testing::Test
{
protected:
    // Builds a one-measure piano score without title frame and a page whose size is set directly;
    // the page goes into the score's page list, and the spatium is cached for staff heights.
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        m_score = PianoScoreBuilder::build(spec);
        m_page = Factory::createPage(m_score->rootItem(), false);
        m_page->mutldata()->setBbox(RectF(0.0, 0.0, 8.0 * 1200.0, 11.0 * 1200.0));
        m_score->pages().push_back(m_page);
        m_sp = m_score->style().spatium();
    }

    // Deletes the systems, then empties the page's system list and the score's page list before
    // deleting the page, so neither list holds a freed pointer when the score is reset.
    void TearDown() override
    {
        for (System* s : m_page->systems()) {
            delete s;
        }
        m_page->systems().clear();
        m_score->pages().clear();
        delete m_page;
        m_score.reset();
    }

    //! A system at y whose staves are gap apart, each 4 spaces high.
    System* addSystem(double y, double staffGap, size_t staves = 2)
    {
        // Staff i starts at i times (4 spaces + gap): with two staves and a gap of 4 spaces, staff
        // 1 starts at 8 spaces and the system height is 16 - 4 = 12 spaces, the last gap being
        // taken off.
        System* s = Factory::createSystem(m_page, false);
        s->adjustStavesNumber(staves);
        double sy = 0.0;
        for (size_t i = 0; i < staves; ++i) {
            s->staff(i)->setbbox(RectF(0.0, sy, 1000.0, 4.0 * m_sp));
            sy += 4.0 * m_sp + staffGap;
        }
        // The system stands at the page's left margin and at the given y.
        s->setPos(m_page->lm(), y);
        s->mutldata()->setBbox(RectF(0.0, 0.0, 1000.0, sy - staffGap));
        m_page->appendSystem(s);
        return s;
    }

    // Top of staff i in the page's frame: system y plus the staff's offset in it.
    double staffTop(const System* s, size_t i) const { return s->y() + s->staff(i)->y(); }

    std::unique_ptr<MasterScore> m_score;
    Page* m_page = nullptr;
    double m_sp = 0.0;
};
}

// Three 100-high systems at 100, 300 and 600 give distances (top to top) of 200 and 300. With 50
// to share, only the smallest is raised: 200 + 50 = 250. With 500, 100 first brings 200 up to 300,
// then the 400 left is shared, 200 each, giving 500 and 500. With a huge rest both stop at the
// cap.
TEST_F(PageLayoutTests, equalising_stretch_levels_the_smallest_gaps_first_and_caps_them)
{
    struct Case {
        const char* what;
        double rest;
        // Expected distances of the first two systems; negative: the cap plus the height.
        double d0;
        double d1;
    };
    // Spread is off so these cases measure equal stretching alone.
    m_score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
    const Case cases[] = {
        { "too little to level", 50.0, 250.0, 300.0 },
        { "levelled, then shared", 500.0, 500.0, 500.0 },
        { "capped", 1.0e6, -1.0, -1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System* s0 = addSystem(100.0, 0.0, 1);
        System* s1 = addSystem(300.0, 0.0, 1);
        System* s2 = addSystem(600.0, 0.0, 1);
        for (System* s : { s0, s1, s2 }) {
            s->mutldata()->setBbox(RectF(0.0, 0.0, 1000.0, 100.0));
        }
        {
            LayoutContext ctx(m_score.get());
            // The cap counts the system's height of 100 as well, because distance runs from one
            // system top to the next.
            const double cap = ctx.conf().maxSystemDistance() + 100.0;
            PageLayout::layoutPage(ctx, m_page, c.rest, 0.0);

            EXPECT_NEAR(s0->distance(), c.d0 < 0.0 ? cap : c.d0, 1e-6);
            EXPECT_NEAR(s1->distance(), c.d1 < 0.0 ? cap : c.d1, 1e-6);
            EXPECT_DOUBLE_EQ(s0->y(), 100.0);
            EXPECT_NEAR(s1->y(), 100.0 + s0->distance(), 1e-6);
            EXPECT_NEAR(s2->y(), s1->y() + s1->distance(), 1e-6);
        }
        TearDown();
        SetUp();
        // The new score from SetUp starts from its default style, so spread is turned off again.
        m_score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
    }
}

// In float mode the 1000 of free height is ignored: the systems keep y 100 and 300, and the
// distance stays their difference, 200.
TEST_F(PageLayoutTests, floating_layout_never_stretches_systems)
{
    m_score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
    m_score->setLayoutMode(LayoutMode::FLOAT);
    System* s0 = addSystem(100.0, 0.0, 1);
    System* s1 = addSystem(300.0, 0.0, 1);
    LayoutContext ctx(m_score.get());
    PageLayout::layoutPage(ctx, m_page, 1000.0, 0.0);
    EXPECT_DOUBLE_EQ(s0->y(), 100.0);
    EXPECT_DOUBLE_EQ(s1->y(), 300.0);
    EXPECT_DOUBLE_EQ(s0->distance(), 200.0);
}

// Two piano systems, the first at the top margin plus the upper border, staves 4 spaces apart and
// the systems 8 spaces apart, are spread over the page; the checks compare how the gaps inside a
// system and between systems grew.
TEST_F(PageLayoutTests, vertical_spread_fills_the_page_within_the_ceilings)
{
    const MStyle& st = m_score->style();
    const double upper = st.valueMM(Sid::staffUpperBorder);
    const double innerGap = 4.0 * m_sp;
    System* s0 = addSystem(m_page->tm() + upper, innerGap);
    System* s1 = addSystem(s0->y() + s0->height() + 8.0 * m_sp, innerGap);
    const double s0Top = staffTop(s0, 0);
    const double inner0 = staffTop(s0, 1) - staffTop(s0, 0);
    const double between = staffTop(s1, 0) - staffTop(s0, 1);

    LayoutContext ctx(m_score.get());
    PageLayout::distributeStaves(ctx, m_page, 0.0);

    // The first gap below the top margin is fixed.
    EXPECT_DOUBLE_EQ(staffTop(s0, 0), s0Top);
    const double innerGrowth = staffTop(s0, 1) - staffTop(s0, 0) - inner0;
    const double betweenGrowth = staffTop(s1, 0) - staffTop(s0, 1) - between;
    EXPECT_GT(innerGrowth, 0.0);
    // Systems move apart faster than the staves of one instrument.
    EXPECT_GT(betweenGrowth, innerGrowth);
    // Gaps inside a brace stay under their ceiling; nothing passes the page's bottom reserve.
    EXPECT_LE(staffTop(s0, 1) - staffTop(s0, 0) - 4.0 * m_sp, st.valueMM(Sid::maxAkkoladeDistance) + 1e-6);
    const double lastBottom = staffTop(s1, 1) + 4.0 * m_sp;
    // The lowest staff bottom must stay above the bottom margin less the lower border.
    EXPECT_LE(lastBottom, m_page->height() - m_page->bm() - st.valueMM(Sid::staffLowerBorder) + 1e-6);
    EXPECT_NEAR(s0->distance(), s1->y() - s0->y(), 1e-9);
}

TEST_F(PageLayoutTests, spread_with_nothing_that_can_grow_changes_nothing)
{
    // One visible staff: its gap is the fixed first one, so the stretch sum is 0.
    System* s0 = addSystem(m_page->tm() + 100.0, 4.0 * m_sp);
    s0->staff(1)->setShow(false);
    const double y = s0->y();
    const double staff1 = s0->staff(1)->y();
    LayoutContext ctx(m_score.get());
    PageLayout::distributeStaves(ctx, m_page, 0.0);
    EXPECT_DOUBLE_EQ(s0->y(), y);
    EXPECT_DOUBLE_EQ(s0->staff(1)->y(), staff1);
    // A finite height shows a zero stretch sum did not lead to a division by zero.
    EXPECT_TRUE(std::isfinite(s0->height()));
}

// A gap with y -100 starts at 100. A step of twice the ceiling adds only ceiling - 100, which
// addSpacing returns, and undo restores 100. Fill steps stop at maxFill in total: 30 then only 20,
// for 50. A gap made with the fixed flag reports a fixed height and takes no spacing at all.
TEST(VerticalGapDataTests, gaps_grow_to_their_ceilings_and_fill_up_to_the_limit)
{
    MStyle style;
    style.precomputeValues();
    VerticalGapData g(&style, false, nullptr, nullptr, nullptr, nullptr, -100.0);
    ASSERT_DOUBLE_EQ(g.normalisedSpacing(), 100.0);
    const double ceiling = g.maxActualSpacing();

    // A step that would pass the ceiling stops at it.
    EXPECT_DOUBLE_EQ(g.addSpacing(ceiling * 2.0), ceiling - 100.0);
    EXPECT_TRUE(g.spacing() >= ceiling - 1e-9);
    g.undoLastAddSpacing();
    EXPECT_DOUBLE_EQ(g.spacing(), 100.0);

    // Fill steps add at most maxFill in total.
    EXPECT_DOUBLE_EQ(g.addFillSpacing(30.0, 50.0), 30.0);
    EXPECT_DOUBLE_EQ(g.addFillSpacing(30.0, 50.0), 20.0);
    EXPECT_DOUBLE_EQ(g.fillSpacing(), 50.0);

    VerticalGapData first(&style, true, nullptr, nullptr, nullptr, nullptr, 0.0);
    EXPECT_TRUE(first.isFixedHeight());
    EXPECT_DOUBLE_EQ(first.addSpacing(10.0), 0.0);
}

// Gaps of 100.2, 100.7 and 150: the smallest level is 100.2, and asking for the next one above it
// skips 100.7. Each gap counts 1 in the stretch sum, 3 in all.
TEST(VerticalGapDataTests, smallest_levels_compare_by_whole_units)
{
    MStyle style;
    style.precomputeValues();
    VerticalGapDataList list;
    for (double y : { -100.2, -100.7, -150.0 }) {
        list.push_back(new VerticalGapData(&style, false, nullptr, nullptr, nullptr, nullptr, y));
    }
    const double u = list.smallest();
    EXPECT_NEAR(u, 100.2, 1e-9);
    // 100.7 rounds up to the same unit as 100.2: the next level is 150.
    EXPECT_NEAR(list.smallest(u), 150.0, 1e-9);
    EXPECT_DOUBLE_EQ(list.sumStretchFactor(), 3.0);
}

namespace {
// Pages collected from hand-made systems handed over as systems kept from an earlier
// layout, so that page filling runs without system collection.
class PageCollectionTests : public LayoutTestScore
{
protected:
    // One-measure piano score with no title frame; its spatium sizes the systems built below.
    void SetUp() override
    {
        PianoScoreSpec spec;
        spec.measures = 1;
        spec.titleFrame = false;
        m_score = makeScore(spec);
        m_sp = m_score->style().spatium();
    }

    // Page-break measures are taken out of every system before they are deleted, so no system
    // keeps a pointer to a freed measure; only then is the score reset.
    void TearDown() override
    {
        for (System* s : m_score->systems()) {
            for (Measure* m : m_breaks) {
                s->removeMeasure(m);
            }
        }
        for (Measure* m : m_breaks) {
            delete m;
        }
        m_breaks.clear();
        m_score.reset();
    }

    // Two staves, the second ending at the system's bottom, so the staves span exactly height;
    // each staff saves its layout, as systems kept from an earlier layout would have.
    System* makeSystem(double height)
    {
        System* s = Factory::createSystem(nullptr, false);
        s->adjustStavesNumber(2);
        s->staff(0)->setbbox(RectF(0.0, 0.0, 1000.0, 4.0 * m_sp));
        s->staff(1)->setbbox(RectF(0.0, height - 4.0 * m_sp, 1000.0, 4.0 * m_sp));
        s->mutldata()->setBbox(RectF(0.0, 0.0, 1000.0, height));
        s->setSystemHeight(height);
        for (SysStaff* ss : s->staves()) {
            ss->saveLayout();
        }
        return s;
    }

    void endWithPageBreak(System* s)
    {
        // The measure is created under the score's dummy system, carries a page break, and is
        // recorded for TearDown.
        Measure* m = Factory::createMeasure(m_score->rootItem()->dummy()->system(), false);
        m->setPageBreak(true);
        s->appendMeasure(m);
        m_breaks.push_back(m);
    }

    //! Runs the page loop of the page view over the systems, as the driver does.
    void collect(const std::vector<System*>& systems)
    {
        // The first system becomes the current one and the first of the score's systems, the
        // others wait in systemList; rangeDone with endTick 1/1 marks the single 4/4 measure as
        // laid out. The loop ends once collectPage leaves no current system.
        LayoutContext ctx(m_score.get());
        LayoutState& st = ctx.mutState();
        m_score->systems().push_back(systems.front());
        st.curSystem = systems.front();
        st.rangeDone = true;
        st.endTick = Fraction(1, 1);
        st.systemList.assign(systems.begin() + 1, systems.end());
        while (st.curSystem) {
            PageLayout::getNextPage(ctx);
            PageLayout::collectPage(ctx);
        }
    }

    std::unique_ptr<MasterScore> m_score;
    std::vector<Measure*> m_breaks;
    double m_sp = 0.0;
};
}

// Twelve systems of 20 spaces overflow one page; each page must be numbered in order, stand right
// of the previous one, and hold its systems inside the margins, with every system placed once.
TEST_F(PageCollectionTests, systems_fill_pages_inside_the_margins)
{
    std::vector<System*> systems;
    for (int i = 0; i < 12; ++i) {
        systems.push_back(makeSystem(20.0 * m_sp));
    }
    collect(systems);

    const std::vector<Page*>& pages = m_score->pages();
    ASSERT_GT(pages.size(), 1u);
    size_t placed = 0;
    const double upper = m_score->style().valueMM(Sid::staffUpperBorder);
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page* p = pages[i];
        EXPECT_EQ(p->no(), int(i));
        if (i > 0) {
            EXPECT_GT(p->x(), pages[i - 1]->x());
        }
        ASSERT_FALSE(p->systems().empty());
        EXPECT_GE(p->systems().front()->y(), p->tm() + upper - 1e-6);
        for (const System* s : p->systems()) {
            EXPECT_EQ(s->page(), p);
            EXPECT_GE(s->x(), p->lm() - 1e-6);
            EXPECT_LE(s->y() + s->height(), p->height() - p->bm() + 1e-6);
        }
        placed += p->systems().size();
    }
    EXPECT_EQ(placed, systems.size());
    EXPECT_EQ(m_score->systems().size(), systems.size());
}

// A page break after the first system gives two pages in page view, the first holding one system;
// in the vertical view all three share one page whose height grows to its content.
TEST_F(PageCollectionTests, page_break_ends_the_page_except_in_the_vertical_view)
{
    struct Case {
        LayoutMode mode;
        size_t pages;
    };
    for (const Case& c : { Case { LayoutMode::PAGE, 2 }, Case { LayoutMode::SYSTEM, 1 } }) {
        SCOPED_TRACE(int(c.mode));
        m_score->setLayoutMode(c.mode);
        std::vector<System*> systems = { makeSystem(10.0 * m_sp), makeSystem(10.0 * m_sp), makeSystem(10.0 * m_sp) };
        endWithPageBreak(systems[0]);
        collect(systems);
        ASSERT_EQ(m_score->pages().size(), c.pages);
        EXPECT_EQ(m_score->pages().front()->systems().size(), c.pages == 2 ? 1u : 3u);
        if (c.mode == LayoutMode::SYSTEM) {
            // One endless page, as high as its content.
            const Page* p = m_score->pages().front();
            const System* last = p->systems().back();
            EXPECT_NEAR(p->height(), last->y() + last->height() + p->bm(), 1e-6);
        }
        TearDown();
        SetUp();
    }
}

// Three systems fit one page; a gap of more than 2h + 1 between first and last shows the gaps grew
// beyond plain stacking, yet the last system stays above the lower limit.
TEST_F(PageCollectionTests, last_page_stretches_from_the_bottom_of_its_last_system)
{
    // Gaps may grow without a ceiling: the free height alone decides where the last system lands.
    m_score->style().set(Sid::enableVerticalSpread, PropertyValue(false));
    m_score->style().set(Sid::maxSystemDistance, PropertyValue(Spatium(10000.0)));
    const double h = 20.0 * m_sp;
    collect({ makeSystem(h), makeSystem(h), makeSystem(h) });

    ASSERT_EQ(m_score->pages().size(), 1u);
    const Page* p = m_score->pages().front();
    ASSERT_EQ(p->systems().size(), 3u);
    const System* first = p->systems().front();
    const System* last = p->systems().back();
    const double limit = p->height() - p->bm() - m_score->style().valueMM(Sid::staffLowerBorder);
    EXPECT_GT(last->y() - first->y(), 2.0 * h + 1.0);
    EXPECT_LE(last->y() + h, limit + 1e-6);
}

// Two systems give two progress reports, the last being 1.
TEST_F(PageCollectionTests, one_measure_score_reports_full_progress)
{
    std::vector<float> progress;
    m_score->layoutProgressChannel().onReceive(nullptr, [&progress](float v) { progress.push_back(v); });
    collect({ makeSystem(10.0 * m_sp), makeSystem(10.0 * m_sp) });
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

namespace {
class PianoPagesTests : public LayoutTestScore
{
protected:
    //! The lowest staff bottom of the first page.
    static double firstPageBottom(const Score* score)
    {
        const Page* p = score->pages().front();
        const System* s = p->systems().back();
        // The last visible staff is used so that hidden staves do not set the bottom.
        const size_t last = s->lastVisibleSysStaff();
        return s->y() + s->staff(last)->bbox().bottom();
    }
};
}

// An 80-measure piano score takes more than one page; each page must have systems inside its
// margins, every system must sit on one page, and page index 1 shows the number 2 in its header.
TEST_F(PianoPagesTests, piano_score_lays_out_into_pages_inside_the_margins)
{
    PianoScoreSpec spec;
    spec.measures = 80;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    layoutScore(score.get());

    ASSERT_GT(score->pages().size(), 1u);
    size_t systems = 0;
    for (const Page* p : score->pages()) {
        ASSERT_FALSE(p->systems().empty());
        for (const System* s : p->systems()) {
            EXPECT_EQ(s->page(), p);
            EXPECT_GE(s->x(), p->lm() - 1e-6);
            EXPECT_GE(s->y(), p->tm() - 1e-6);
            EXPECT_LE(s->y() + s->height(), p->height() - p->bm() + 1e-6);
        }
        systems += p->systems().size();
    }
    EXPECT_EQ(systems, score->systems().size());
    // The second page carries its number in the header.
    const Text* number = score->pages()[1]->headerFooterText(0);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->ldata()->blocks.front().fragments().front().text, orva::String(u"2"));
}

TEST_F(PianoPagesTests, vertical_spread_opens_the_gaps_of_a_full_page)
{
    PianoScoreSpec spec;
    spec.measures = 80;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    layoutScore(score.get());
    ASSERT_GT(score->pages().size(), 1u);

    const Page* p = score->pages().front();
    const std::vector<System*>& systems = p->systems();
    ASSERT_GE(systems.size(), 2u);
    LayoutContext ctx(score.get());
    double widened = 0.0;
    for (size_t i = 0; i + 1 < systems.size(); ++i) {
        // The gap runs from the bottom of one system to the top of the next and may never be below
        // minDistance; the largest excess shows how far spread opened the page.
        const double gap = systems[i + 1]->y() - (systems[i]->y() + systems[i]->height());
        const double least = SystemLayout::minDistance(systems[i], systems[i + 1], ctx);
        EXPECT_GE(gap, least - 1e-6);
        widened = std::max(widened, gap - least);
    }
    // A full page hands its free height to the gaps, and no staff passes the bottom margin.
    EXPECT_GT(widened, 1.0);
    EXPECT_LE(firstPageBottom(score.get()), p->height() - p->bm() + 1e-6);
}

// Layout progress of a score that ends in its last measure, behind a title frame
TEST_F(PianoPagesTests, progress_rises_after_every_system_to_one_at_the_last_measure)
{
    // Progress must never fall, must start above 0 and must end at 1 for an 80-measure score with
    // more than two systems.
    PianoScoreSpec spec;
    spec.measures = 80;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    std::vector<float> progress;
    score->layoutProgressChannel().onReceive(nullptr, [&progress](float v) { progress.push_back(v); });
    layoutScore(score.get());
    ASSERT_GT(score->systems().size(), 2u);
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], progress[i - 1]);
    }
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}
