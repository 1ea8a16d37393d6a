// Painting of a notation for output: the options the renderer gets and the page sheets.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/masterscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notationpainting.h"

#include "mocks/uiconfigurationstub.h"
#include "notationtestsupport.h"

using namespace tes::notation;
using namespace tes::notation::tests;
using tes::notation::testing::sharedUiConfigurationStub;
using tes::notation::testing::UiConfigurationStub;
using tes::engraving::MasterScore;

namespace {
// Counts solid white rectangles on the painter: what a page sheet fill leaves.
class SheetCountingProvider : public orva::draw::BufferedPaintProvider
{
public:
    // Counts each path drawn with a solid white brush as a sheet fill and any other path as
    // another shape, then passes the path on so the buffered output stays complete.
    void drawPath(const orva::draw::PainterPath& path) override
    {
        if (brush().style() == orva::draw::BrushStyle::SolidPattern && brush().color() == orva::Color::WHITE) {
            ++whiteFills;
        } else {
            ++otherShapes;
        }
        orva::draw::BufferedPaintProvider::drawPath(path);
    }

    int whiteFills = 0;
    int otherShapes = 0;
};

class NotationPaintingTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The score gets the same context as the notation, so its layout and painting reach the
        // recording renderer.
        m_score = std::make_unique<MasterScore>();
        // Layout goes through the renderer of the score's own context.
        m_score->setIocContext(m_context.ctx);
        m_master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
        m_master->setMasterScore(m_score.get());
        m_provider = std::make_shared<SheetCountingProvider>();
        m_painter = std::make_unique<orva::draw::Painter>(m_provider, "notation");
    }

    void TearDown() override
    {
        // Drawing on the painter is ended before the notation is released.
        m_painter->endDraw();
        m_master.reset();
    }

    RecordingRendererContext m_context;
    std::unique_ptr<MasterScore> m_score;
    std::shared_ptr<MasterNotation> m_master;
    std::shared_ptr<SheetCountingProvider> m_provider;
    std::unique_ptr<orva::draw::Painter> m_painter;
};

using PaintFn = void (INotationPainting::*)(orva::draw::Painter*, const INotationPainting::Options&);
}

TEST_F(NotationPaintingTests, output_painting_forces_print_viewport_and_page_origin_and_keeps_every_other_field)
{
    // The same options and checks are run through paintPdf, paintPrint and paintPng via the member
    // pointer.
    const PaintFn fns[] = { &INotationPainting::paintPdf, &INotationPainting::paintPrint, &INotationPainting::paintPng };
    for (PaintFn fn : fns) {
        m_context.renderer->calls.clear();
        int newPages = 0;
        INotationPainting::Options opt;
        // Every flag that output painting controls is set to the opposite of what the renderer
        // should receive, and the other fields get distinct values.
        opt.forPrint = false;
        opt.setsViewport = false;
        opt.atCanvasPosition = true;
        opt.colorsInverted = true;
        opt.whitePageSheet = false;
        opt.viewRect = orva::RectF(1, 2, 3, 4);
        opt.pageFrom = 2;
        opt.pageTo = 5;
        opt.copies = 3;
        opt.trimMargin = 7;
        opt.targetDpi = 300;
        opt.newPageHook = [&newPages]() { ++newPages; };

        (m_master->painting().get()->*fn)(m_painter.get(), opt);

        ASSERT_EQ(m_context.renderer->calls.size(), 1u);
        const INotationPainting::Options& got = m_context.renderer->calls.front();
        // Output painting forces forPrint and setsViewport on and atCanvasPosition off whatever
        // the caller set; colour inversion, the white-sheet flag and the numeric fields pass
        // through unchanged.
        EXPECT_TRUE(got.forPrint);
        EXPECT_TRUE(got.setsViewport);
        EXPECT_FALSE(got.atCanvasPosition);
        EXPECT_TRUE(got.colorsInverted);
        EXPECT_FALSE(got.whitePageSheet);
        EXPECT_EQ(got.viewRect, orva::RectF(1, 2, 3, 4));
        EXPECT_EQ(got.pageFrom, 2);
        EXPECT_EQ(got.pageTo, 5);
        EXPECT_EQ(got.copies, 3);
        EXPECT_EQ(got.trimMargin, 7);
        EXPECT_EQ(got.targetDpi, 300);
        // The renderer gets a sheet hook even though the caller set none.
        EXPECT_TRUE(got.pageSheetHook);
        // The caller's new-page hook reaches the renderer: one call between the two pages.
        EXPECT_EQ(newPages, 1);
        // The score is left in its printing state after output painting.
        EXPECT_TRUE(m_score->printing());
    }
}

TEST_F(NotationPaintingTests, a_view_paints_at_screen_resolution_on_the_canvas_within_its_frame)
{
    // The same view is painted with and without the printing flag.
    const struct {
        bool isPrinting;
    } cases[] = { { false }, { true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isPrinting);
        m_context.renderer->calls.clear();
        m_master->painting()->paintView(m_painter.get(), orva::RectF(10, 20, 300, 400), c.isPrinting);
        ASSERT_EQ(m_context.renderer->calls.size(), 1u);
        const INotationPainting::Options& got = m_context.renderer->calls.front();
        // View painting here uses 96 DPI, places the view on the canvas without setting a
        // viewport, and passes -1 for both page bounds.
        EXPECT_EQ(got.targetDpi, 96);
        EXPECT_EQ(got.forPrint, c.isPrinting);
        EXPECT_FALSE(got.setsViewport);
        EXPECT_TRUE(got.atCanvasPosition);
        EXPECT_EQ(got.viewRect, orva::RectF(10, 20, 300, 400));
        EXPECT_EQ(got.pageFrom, -1);
        EXPECT_EQ(got.pageTo, -1);
    }
}

TEST_F(NotationPaintingTests, a_view_takes_the_resolution_of_the_user_interface_when_there_is_one)
{
    UiConfigurationStub* stub = sharedUiConfigurationStub();
    ASSERT_TRUE(stub);
    // The stub is shared with other tests, so its DPI is saved here and put back at the end.
    const double before = stub->m_physicalDpi;
    for (const double dpi : { 144.0, 72.9 }) {
        SCOPED_TRACE(dpi);
        stub->m_physicalDpi = dpi;
        m_context.renderer->calls.clear();
        m_master->painting()->paintView(m_painter.get(), orva::RectF(0, 0, 100, 100), false);
        ASSERT_EQ(m_context.renderer->calls.size(), 1u);
        // 72.9 is expected to become 72, so the DPI is truncated, not rounded.
        EXPECT_EQ(m_context.renderer->calls.front().targetDpi, static_cast<int>(dpi));
    }
    stub->m_physicalDpi = before;
}

TEST_F(NotationPaintingTests, each_printed_page_gets_one_white_sheet_or_none_and_the_callers_sheet_hook_is_never_called)
{
    struct Case {
        bool whitePageSheet;
        int expectedWhiteFills;
    };
    // With a white sheet, each of the two painted pages gets one fill; without it there are none.
    const Case cases[] = { { true, 2 }, { false, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whitePageSheet);
        m_provider->whiteFills = 0;
        m_provider->otherShapes = 0;
        bool callerHookCalled = false;
        INotationPainting::Options opt;
        opt.whitePageSheet = c.whitePageSheet;
        // The caller's hook is set to show that painting puts its own hook in its place and never
        // calls the caller's.
        opt.pageSheetHook = [&callerHookCalled](orva::draw::Painter*, const tes::engraving::Page*, const orva::RectF&) {
            callerHookCalled = true;
        };

        m_master->painting()->paintPdf(m_painter.get(), opt);

        EXPECT_FALSE(callerHookCalled);
        EXPECT_EQ(m_provider->whiteFills, c.expectedWhiteFills);
        // No border, no margins, no wallpaper when printing.
        EXPECT_EQ(m_provider->otherShapes, 0);
    }
}

TEST_F(NotationPaintingTests, a_notation_without_score_paints_nothing_and_answers_empty_sizes)
{
    // A notation that is never given a score.
    auto master = std::make_shared<MasterNotation>(nullptr, m_context.ctx);
    INotationPaintingPtr painting = master->painting();

    painting->paintPdf(m_painter.get(), INotationPainting::Options());
    // Setting the view mode without a score is expected to change nothing, so the mode stays PAGE.
    painting->setViewMode(ViewMode::LINE);

    EXPECT_TRUE(m_context.renderer->calls.empty());
    EXPECT_EQ(m_context.renderer->layouts, 0);
    EXPECT_EQ(painting->pageCount(), 0);
    EXPECT_EQ(painting->viewMode(), ViewMode::PAGE);
    EXPECT_EQ(painting->pageSizeInch(), orva::SizeF());
    EXPECT_EQ(painting->pageSizeInch(INotationPainting::Options()), orva::SizeF());
    EXPECT_EQ(m_provider->whiteFills, 0);
}

TEST_F(NotationPaintingTests, page_sizes_come_from_the_renderer_with_and_without_options)
{
    // Both sizes come from the recording renderer: 8.5 by 11 inches without options, and 8 by 10
    // with default options.
    EXPECT_EQ(m_master->painting()->pageSizeInch(), orva::SizeF(8.5, 11.0));
    EXPECT_EQ(m_master->painting()->pageSizeInch(INotationPainting::Options()), orva::SizeF(8.0, 10.0));
}

TEST_F(NotationPaintingTests, a_new_view_mode_lays_out_once_then_notifies_before_the_notation_changes)
{
    std::vector<std::string> events;
    ivra::async::Asyncable receiver;
    m_master->painting()->viewModeChanged().onNotify(&receiver, [&events]() { events.push_back("viewMode"); });
    m_master->notationChanged().onNotify(&receiver, [&events]() { events.push_back("notation"); });
    const int layoutsBefore = m_context.renderer->layouts;

    // The second identical call must add neither a layout nor a notification.
    m_master->setViewMode(ViewMode::LINE);
    m_master->setViewMode(ViewMode::LINE);

    EXPECT_EQ(m_context.renderer->layouts, layoutsBefore + 1);
    EXPECT_EQ(m_score->layoutMode(), ViewMode::LINE);
    // The view-mode listener hears first, then the notation listener, each exactly once.
    EXPECT_EQ(events, (std::vector<std::string> { "viewMode", "notation" }));
}
