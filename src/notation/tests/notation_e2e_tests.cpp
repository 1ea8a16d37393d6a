// A piano score built in code becomes a master notation whose pages print through the
// notation painting and the engraving renderer, as the PDF writer drives them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/page.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

#include "notation/internal/masternotation.h"

using namespace tes::notation;
using namespace tes::engraving;

namespace {
// Remembers the rectangles filled solid white.
class WhiteSheetProvider : public orva::draw::BufferedPaintProvider
{
public:
    // Keeps the bounding box of each path filled with a solid white brush, then forwards to the
    // base so the path is still buffered.
    void drawPath(const orva::draw::PainterPath& path) override
    {
        if (brush().style() == orva::draw::BrushStyle::SolidPattern && brush().color() == orva::Color::WHITE) {
            whiteRects.push_back(path.boundingRect());
        }
        orva::draw::BufferedPaintProvider::drawPath(path);
    }

    std::vector<orva::RectF> whiteRects;
};

// Adds nothing; the tests use the base's makeScore, layoutScore and shared context.
class NotationPrintTests : public layouttests::LayoutTestScore
{
};
}

TEST_F(NotationPrintTests, a_master_notation_prints_every_page_at_its_own_origin_over_one_white_sheet)
{
    layouttests::PianoScoreSpec spec;
    // Forty-eight measures are enough to need more than one page, which the test asserts before
    // painting.
    spec.measures = 48;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    auto master = std::make_shared<MasterNotation>(nullptr, s_ctx);
    // The score is attached before layout, so the notation sees the laid-out pages.
    master->setMasterScore(score.get());
    layoutScore(score.get());
    const size_t pages = score->npages();
    ASSERT_GT(pages, 1u);

    auto provider = std::make_shared<WhiteSheetProvider>();
    orva::draw::Painter painter(provider, "pdf");
    int newPages = 0;
    bool callerSheetHookCalled = false;
    INotationPainting::Options opt;
    // With these options the test expects each page at its own origin, one white sheet per page,
    // and the caller's pageSheetHook never called.
    opt.forPrint = false;
    opt.setsViewport = false;
    opt.atCanvasPosition = true;
    opt.whitePageSheet = true;
    opt.targetDpi = 72;
    opt.newPageHook = [&newPages]() { ++newPages; };
    opt.pageSheetHook = [&callerSheetHookCalled](orva::draw::Painter*, const Page*, const orva::RectF&) {
        callerSheetHookCalled = true;
    };

    master->notation()->painting()->paintPdf(&painter, opt);
    painter.endDraw();

    EXPECT_FALSE(callerSheetHookCalled);
    // The new-page hook runs between pages, not before the first: three pages give two calls.
    EXPECT_EQ(newPages, static_cast<int>(pages) - 1);
    ASSERT_EQ(provider->whiteRects.size(), pages);
    // Every sheet is compared with the first page's box, so all pages are taken to share that
    // size.
    const orva::RectF pageBox = score->pages().front()->ldata()->bbox();
    for (const orva::RectF& r : provider->whiteRects) {
        EXPECT_DOUBLE_EQ(r.x(), 0.0);
        EXPECT_DOUBLE_EQ(r.y(), 0.0);
        EXPECT_DOUBLE_EQ(r.width(), pageBox.width());
        EXPECT_DOUBLE_EQ(r.height(), pageBox.height());
    }
    EXPECT_FALSE(master->painting()->pageSizeInch().isEmpty());
    EXPECT_EQ(master->painting()->pageCount(), static_cast<int>(pages));
}

namespace {
// Sorts the page-sheet lines drawn on screen by their pen: the page border and the grey margins.
class ScreenSheetProvider : public orva::draw::BufferedPaintProvider
{
public:
    // Lines drawn with exactly this pen width count as sheet lines. The comparison is exact, so
    // any other width is ignored.
    static constexpr double kSheetPenWidth = 3.3070866141732287;

    void drawPath(const orva::draw::PainterPath& path) override
    {
        if (brush().style() == orva::draw::BrushStyle::SolidPattern && brush().color() == orva::Color::WHITE) {
            ++whiteFills;
        } else if (pen().width() == kSheetPenWidth) {
            // With the sheet pen, the color Color(0, 0, 0, 102) counts as a border and any other
            // color as a margin rectangle.
            ++(pen().color() == orva::Color(0, 0, 0, 102) ? borders : marginRects);
        }
        orva::draw::BufferedPaintProvider::drawPath(path);
    }

    void drawPolygon(const orva::PointF* points, size_t pointCount, orva::draw::PolygonMode mode) override
    {
        // A two-point polyline with the sheet pen counts as one margin line.
        if (mode == orva::draw::PolygonMode::PolylineMode && pen().width() == kSheetPenWidth && pointCount == 2) {
            ++marginLines;
            // The line of an even page starts at the top of the page.
            EXPECT_EQ(points[0].y(), 0.0);
        }
        orva::draw::BufferedPaintProvider::drawPolygon(points, pointCount, mode);
    }

    int whiteFills = 0;
    int borders = 0;
    int marginRects = 0;
    int marginLines = 0;
};
}

TEST_F(NotationPrintTests, the_screen_sheet_has_a_border_in_page_view_and_margins_only_when_shown)
{
    struct Case {
        ViewMode mode;
        bool showMargins;
    };
    const Case cases[] = { { ViewMode::PAGE, false }, { ViewMode::PAGE, true }, { ViewMode::LINE, true } };
    for (const Case& c : cases) {
        // The trace label is the mode's integer times ten, plus one when margins are shown.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + (c.showMargins ? 1 : 0));
        layouttests::PianoScoreSpec spec;
        spec.measures = 40;
        // A fresh score and notation per case, so the view mode and page-border flag of one case
        // cannot carry into the next.
        std::unique_ptr<MasterScore> score = makeScore(spec);
        auto master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        layoutScore(score.get());
        master->setViewMode(c.mode);
        score->setShowPageborders(c.showMargins);

        auto provider = std::make_shared<ScreenSheetProvider>();
        orva::draw::Painter painter(provider, "view");
        // Paints the whole view to screen rather than print, which the final check confirms left
        // the score's printing flag off.
        master->painting()->paintView(&painter, orva::RectF(), false);
        painter.endDraw();

        const int pages = static_cast<int>(score->npages());
        int evenPages = 0;
        // Counts pages for which isOdd is false; one margin line is expected for each.
        for (const Page* page : score->pages()) {
            evenPages += page->isOdd() ? 0 : 1;
        }
        const bool paged = c.mode == ViewMode::PAGE;
        // A white fill per page in every mode, and borders only in page view. Margin rectangles
        // and lines appear only in page view with margins shown.
        EXPECT_EQ(provider->whiteFills, pages);
        EXPECT_EQ(provider->borders, paged ? pages : 0);
        EXPECT_EQ(provider->marginRects, paged && c.showMargins ? pages : 0);
        EXPECT_EQ(provider->marginLines, paged && c.showMargins ? evenPages : 0);
        EXPECT_FALSE(score->printing());
    }
}
