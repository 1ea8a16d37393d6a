/*
 * Tests score painting at two levels: the page loop and page sizing of Paint, run over hand-placed
 * empty pages, and TDraw's drawing of single items (bar lines, text, beams, notes, masks) on a
 * small score with measures. Both fixtures paint through a Painter onto a RecordingProvider. That
 * provider logs object groups, window and viewport, polygon strokes with their pen, path fills,
 * and text positions and colours, then forwards each call to the buffered provider so its draw
 * data is still built. One provider serves a whole test, so tests clear the vectors they inspect
 * between cases. A last test checks that the engraving module registers its three renderers.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "global/internal/baseapplication.h"
#include "global/modularity/ioc.h"
#include "global/modularity/modulesioc.h"
#include "global/tests/log_testsupport.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/beam.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/text.h"
#include "engraving/dom/textblock.h"
#include "engraving/dom/textfragment.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/page.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/engravingmodule.h"
#include "engraving/rendering/editmode/editmoderenderer.h"
#include "engraving/rendering/ieditmoderenderer.h"
#include "engraving/rendering/isinglerenderer.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/single/singlerenderer.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rendering/score/paint.h"
#include "engraving/rendering/score/tdraw.h"
#include "engraving/style/style.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering;
using namespace tes::engraving::rendering::score;
using orva::draw::BufferedPaintProvider;
using orva::draw::Painter;
using tes::engraving::tests::appendTestMeasures;
using tes::engraving::tests::makeTestScore;

namespace {
// Records, on top of the drawing itself, the object groups opened, the window and
// viewport set, every line or polygon with the pen it was drawn in, and every text or
// symbol with its position.
class RecordingProvider : public BufferedPaintProvider
{
public:
    // One polygon as it reached the provider: the points in item coordinates, the pen current at
    // that moment, and the fill mode. Bar lines arrive as two-point strokes and beam segments as
    // four-point ones.
    struct Stroke {
        std::vector<orva::PointF> points;
        orva::draw::Pen pen;
        orva::draw::PolygonMode mode;
    };

    // Names passed to beginObject, in call order; pageObjects() filters the page groups out of
    // this list.
    std::vector<std::string> objects;
    // Each setWindow and setViewport call is appended, so back() is the latest paint's value and
    // size() counts the calls.
    std::vector<orva::RectF> windows;
    std::vector<orva::RectF> viewports;
    // Only drawPolygon adds here; paths go to the fills counter instead.
    std::vector<Stroke> strokes;
    std::vector<orva::PointF> texts;
    // Counts drawPath calls; the white-sheet and text-frame tests read it as the number of filled
    // shapes.
    int fills = 0;

    // Every override records first and then calls the base class, so the buffered draw data stays
    // complete; the frame test reads it back through drawData().
    void beginObject(const std::string& name) override
    {
        objects.push_back(name);
        BufferedPaintProvider::beginObject(name);
    }

    void setWindow(const orva::RectF& r) override
    {
        windows.push_back(r);
        BufferedPaintProvider::setWindow(r);
    }

    void setViewport(const orva::RectF& r) override
    {
        viewports.push_back(r);
        BufferedPaintProvider::setViewport(r);
    }

    // The points are copied into a vector because the caller's array is only valid for this call.
    void drawPolygon(const orva::PointF* points, size_t count, orva::draw::PolygonMode mode) override
    {
        strokes.push_back({ std::vector<orva::PointF>(points, points + count), pen(), mode });
        BufferedPaintProvider::drawPolygon(points, count, mode);
    }

    void drawPath(const orva::draw::PainterPath& path) override
    {
        ++fills;
        BufferedPaintProvider::drawPath(path);
    }

    // Symbols such as noteheads and repeat dots also reach the provider here, which is why the bar
    // line and note tests count symbols and read colours from this list.
    void drawText(const orva::PointF& point, const orva::String& text) override
    {
        // Kept in the painter's local coordinates, which is what the bar line and repeat dot
        // positions are checked against.
        texts.push_back(point);
        // The point after the current transform, so a translation made by the item's drawing shows
        // up here: the text block test expects the fragment at (5, 10) from fragment x 5 and block
        // y 10.
        mappedTexts.push_back(transform().map(point));
        // The pen colour at the time of the call; the note test reads the notehead colour from it.
        textColors.push_back(pen().color());
        BufferedPaintProvider::drawText(point, text);
    }

    std::vector<orva::PointF> mappedTexts;
    std::vector<orva::Color> textColors;
};

// A score of hand-placed empty pages: the page loop is tested apart from layout.
class PaintScoreTests : public ::testing::Test
{
protected:
    // Each test gets a fresh score without pages and a fresh recording provider, so recorded lists
    // and page vectors start empty.
    void SetUp() override
    {
        score = makeTestScore(1);
        provider = std::make_shared<RecordingProvider>();
        painter = std::make_unique<Painter>(provider, "paint_tests");
    }

    //! n letter pages (8.5 x 11 in) side by side on the canvas, a tenth of an inch apart.
    void addPages(int n)
    {
        // Pages are numbered from 0 in creation order, which gives the "page_N" group names the
        // tests expect.
        for (int i = 0; i < n; ++i) {
            Page* page = Factory::createPage(score->rootItem(), false);
            page->setNo(i);
            // At 1200 units per inch, 10200 x 13200 is 8.5 x 11 in; pageSizeInch and the viewport
            // tests depend on this size.
            page->mutldata()->setBbox(orva::RectF(0.0, 0.0, 10200.0, 13200.0));
            // Page i starts at i * 10320, so page 1 spans 10320 to 20520 and page 2 starts at
            // 20640, leaving a gap of 120 units after each page.
            page->setPos(i * 10320.0, 0.0);
            score->pages().push_back(page);
        }
    }

    // Options whose hooks log into newPages and events, so a test can see how many new-page calls
    // happened and in what order relative to each sheet.
    IScoreRenderer::ScorePaintOptions countingOptions()
    {
        IScoreRenderer::ScorePaintOptions opt;
        opt.newPageHook = [this]() {
            ++newPages;
            events.push_back("new");
        };
        // The sheet hook records the page number; when this hook is set, the white sheet fill is
        // not drawn, as white_sheet_is_filled_only_without_a_sheet_hook checks.
        opt.pageSheetHook = [this](Painter*, const Page* page, const orva::RectF&) {
            events.push_back("sheet_" + std::to_string(page->no()));
        };
        return opt;
    }

    // Picks the object names that start with "page_" (rfind at position 0 is a prefix test) and
    // keeps their order, so repeated copies show up as repeated names.
    std::vector<std::string> pageObjects() const
    {
        std::vector<std::string> pages;
        for (const std::string& o : provider->objects) {
            if (o.rfind("page_", 0) == 0) {
                pages.push_back(o);
            }
        }
        return pages;
    }

    std::unique_ptr<MasterScore> score;
    std::shared_ptr<RecordingProvider> provider;
    std::unique_ptr<Painter> painter;
    int newPages = 0;
    std::vector<std::string> events;
};
}

// With three pages and default options, each page opens its own group, and the new-page hook runs
// only between pages: 3 pages give 2 calls, none before the first page or after the last.
TEST_F(PaintScoreTests, three_pages_paint_as_three_groups_with_a_new_page_between_each_two)
{
    addPages(3);
    Paint::paintScore(painter.get(), score.get(), countingOptions());

    EXPECT_EQ(pageObjects(), (std::vector<std::string> { "page_0", "page_1", "page_2" }));
    EXPECT_EQ(newPages, 2);
    // The target starts its new page before the sheet of the next page is painted.
    EXPECT_EQ(events, (std::vector<std::string> { "sheet_0", "new", "sheet_1", "new", "sheet_2" }));
}

// Each case sets pageFrom, pageTo and copies and lists the expected page groups and new-page
// count; the provider's objects and the counter are reset before each case.
TEST_F(PaintScoreTests, page_range_and_copies_choose_the_pages_and_new_page_calls)
{
    struct Case {
        int pageFrom;
        int pageTo;
        int copies;
        std::vector<std::string> pages;
        int newPages;
    };
    // Traced: (-1, -1, 2) paints all three pages twice, six groups with a new page between each
    // pair, so 5 calls; (2, 1) has from past to and paints nothing; (0, 3) stops at the last page;
    // (-5, -1) starts at page 0; a single page gives 0 calls; copies of 0 or below paint nothing.
    const std::vector<Case> cases = {
        { -1, -1, 2, { "page_0", "page_1", "page_2", "page_0", "page_1", "page_2" }, 5 },
        { 2, 1, 1, {}, 0 },
        { 0, 3, 1, { "page_0", "page_1", "page_2" }, 2 },
        { -5, -1, 1, { "page_0", "page_1", "page_2" }, 2 },
        { 1, 1, 1, { "page_1" }, 0 },
        { 1, 2, 1, { "page_1", "page_2" }, 1 },
        { 0, -1, 0, {}, 0 },
        { 0, -1, -3, {}, 0 },
    };
    // The pages are added once and shared by all cases, since paintScore does not change them
    // here.
    addPages(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.pageFrom << " to " << c.pageTo << " copies " << c.copies);
        provider->objects.clear();
        newPages = 0;
        IScoreRenderer::ScorePaintOptions opt = countingOptions();
        opt.pageFrom = c.pageFrom;
        opt.pageTo = c.pageTo;
        opt.copies = c.copies;
        Paint::paintScore(painter.get(), score.get(), opt);
        EXPECT_EQ(pageObjects(), c.pages);
        EXPECT_EQ(newPages, c.newPages);
    }
}

// Covers both a score with no pages and a null score: neither may open a page group, set a
// viewport or run any hook.
TEST_F(PaintScoreTests, a_score_without_pages_paints_nothing_and_calls_no_hook)
{
    Paint::paintScore(painter.get(), score.get(), countingOptions());
    Paint::paintScore(painter.get(), nullptr, countingOptions());

    EXPECT_TRUE(pageObjects().empty());
    EXPECT_TRUE(provider->viewports.empty());
    EXPECT_TRUE(events.empty());
}

// The view rectangle spans x 12000 to 15000, inside page 1 only: page 0 (0 to 10200) lies left of
// it and is skipped, and page 2 (from 20640) lies right of it, where the loop stops.
TEST_F(PaintScoreTests, a_view_rectangle_skips_pages_left_of_it_and_stops_at_pages_right_of_it)
{
    addPages(3);
    IScoreRenderer::ScorePaintOptions opt = countingOptions();
    opt.copies = 2;
    // Inside page 1 only (page 1 spans 10320 .. 20520 on the canvas).
    opt.viewRect = orva::RectF(12000.0, 1000.0, 3000.0, 3000.0);
    // With copies = 2, page 1 is painted once per copy.
    Paint::paintScore(painter.get(), score.get(), opt);

    // The two painted pages are the same page in two copies, so the expected new-page count is
    // one.
    EXPECT_EQ(pageObjects(), (std::vector<std::string> { "page_1", "page_1" }));
    // A skipped page never counts as the first painted one: only the call between copies.
    EXPECT_EQ(newPages, 1);
}

// The viewport is the page size scaled from 1200 units per inch to the target resolution, while
// the window stays in canvas units.
TEST_F(PaintScoreTests, viewport_follows_the_target_resolution_and_window_the_canvas)
{
    addPages(1);
    IScoreRenderer::ScorePaintOptions opt;
    opt.targetDpi = 300;
    Paint::paintScore(painter.get(), score.get(), opt);
    ASSERT_EQ(provider->viewports.size(), 1u);
    // At 300 dpi: 10200 / 1200 * 300 = 2550 and 13200 / 1200 * 300 = 3300.
    EXPECT_EQ(provider->viewports.back(), orva::RectF(0.0, 0.0, 2550.0, 3300.0));
    EXPECT_EQ(provider->windows.back(), orva::RectF(0.0, 0.0, 10200.0, 13200.0));

    // Default options: the viewport is expected to equal the window, 10200 x 13200.
    Paint::paintScore(painter.get(), score.get(), IScoreRenderer::ScorePaintOptions());
    EXPECT_EQ(provider->viewports.back(), orva::RectF(0.0, 0.0, 10200.0, 13200.0));
    EXPECT_EQ(provider->windows.back(), orva::RectF(0.0, 0.0, 10200.0, 13200.0));

    // With setsViewport off no viewport is set, so the recorded count must not grow.
    opt.setsViewport = false;
    const size_t before = provider->viewports.size();
    Paint::paintScore(painter.get(), score.get(), opt);
    EXPECT_EQ(provider->viewports.size(), before);
}

// Three paints of one page: the default fills the white sheet once, whitePageSheet off fills
// nothing, and a sheet hook replaces the fill even with whitePageSheet on.
TEST_F(PaintScoreTests, white_sheet_is_filled_only_without_a_sheet_hook)
{
    addPages(1);
    IScoreRenderer::ScorePaintOptions opt;
    Paint::paintScore(painter.get(), score.get(), opt);
    EXPECT_EQ(provider->fills, 1);

    // The counter is reset by hand because the provider keeps counting across paints.
    provider->fills = 0;
    opt.whitePageSheet = false;
    Paint::paintScore(painter.get(), score.get(), opt);
    EXPECT_EQ(provider->fills, 0);

    opt.whitePageSheet = true;
    bool sheetCalled = false;
    opt.pageSheetHook = [&sheetCalled](Painter*, const Page*, const orva::RectF&) { sheetCalled = true; };
    Paint::paintScore(painter.get(), score.get(), opt);
    EXPECT_TRUE(sheetCalled);
    EXPECT_EQ(provider->fills, 0);
}

// While painting for print, the score's printing flag is on (the sheet hook reads it mid-paint);
// afterwards it is back to its earlier false, while the global pdfPrinting flag stays set.
TEST_F(PaintScoreTests, painting_restores_the_printing_flag_and_leaves_pdf_printing_set)
{
    addPages(1);
    score->setPrinting(false);
    // pdfPrinting is static and shared by all tests, so it is cleared before the paint and again
    // at the end.
    Quenor::pdfPrinting = false;
    IScoreRenderer::ScorePaintOptions opt;
    opt.forPrint = true;
    bool printingWhilePainting = false;
    opt.pageSheetHook = [&](Painter*, const Page*, const orva::RectF&) { printingWhilePainting = score->printing(); };
    Paint::paintScore(painter.get(), score.get(), opt);

    EXPECT_TRUE(printingWhilePainting);
    EXPECT_FALSE(score->printing());
    EXPECT_TRUE(Quenor::pdfPrinting);
    Quenor::pdfPrinting = false;
}

// An export frees each page's spatial index once the page is painted (the next query builds
// it again); painting on screen keeps the indexes for the hit tests that follow.
TEST_F(PaintScoreTests, export_painting_frees_the_page_indexes_and_screen_painting_keeps_them)
{
    // Two pages are painted three times, alternating screen, export, screen; after each paint
    // every page's index must be valid exactly when the paint was for screen.
    addPages(2);
    for (const bool forPrint : { false, true, false }) {
        SCOPED_TRACE(forPrint ? "export" : "screen");
        IScoreRenderer::ScorePaintOptions opt = countingOptions();
        opt.forPrint = forPrint;
        Paint::paintScore(painter.get(), score.get(), opt);
        for (Page* page : score->pages()) {
            EXPECT_EQ(page->bspTreeValid(), !forPrint);
        }
    }
    // 2 pages times 3 paints give 6 page groups, since objects is never cleared here.
    EXPECT_EQ(pageObjects().size(), 6u);
}

// pageSizeInch returns an empty size for a null score, the style's page size when there are no
// pages, and otherwise the first page's size in inches, optionally trimmed.
TEST_F(PaintScoreTests, page_size_in_inches_comes_from_the_first_page_or_the_style)
{
    // A null score gives a default-constructed size.
    EXPECT_EQ(Paint::pageSizeInch(nullptr), orva::SizeF());
    // No pages yet: the style's page size, already in inches.
    const orva::SizeF styleSize = Paint::pageSizeInch(score.get());
    EXPECT_DOUBLE_EQ(styleSize.width(), score->style().value(Sid::pageWidth).toReal());
    EXPECT_DOUBLE_EQ(styleSize.height(), score->style().value(Sid::pageHeight).toReal());

    // Both pages are 10200 x 13200, which is 8.5 x 11 in at 1200 units per inch.
    addPages(2);
    EXPECT_EQ(Paint::pageSizeInch(score.get()), orva::SizeF(8.5, 11.0));

    IScoreRenderer::ScorePaintOptions opt;
    opt.pageFrom = 5;
    // A pageFrom past the last page (index 5 of 2 pages) gives an empty size, while a negative
    // pageFrom falls back to the first page.
    EXPECT_EQ(Paint::pageSizeInch(score.get(), opt), orva::SizeF());
    opt.pageFrom = -2;
    EXPECT_EQ(Paint::pageSizeInch(score.get(), opt), orva::SizeF(8.5, 11.0));
    // Trimmed: an empty page's content box is the page itself, grown by the margin.
    opt.trimMargin = 600;
    // A margin of 600 on each side: (10200 + 1200) / 1200 = 9.5 and (13200 + 1200) / 1200 = 12.
    EXPECT_EQ(Paint::pageSizeInch(score.get(), opt), orva::SizeF(9.5, 12.0));
}

// ---------------------------------------------------------------------------
// Item drawing
// ---------------------------------------------------------------------------

namespace {
// Fixture for TDraw: the font context is shared across the suite, and each test gets a new score
// with an engraving font set and two measures to hang items on.
class TDrawTests : public ::testing::Test
{
protected:
    // Runs once for the suite: loads the fonts and sets up the staff types with a black colour, so
    // every score made in SetUp can look up symbols and staff types.
    static void SetUpTestSuite()
    {
        s_fonts = new fonttests::FontsContext();
        s_fonts->addBravuraAsFallback();
        StaffType::initStaffTypes(orva::Color::BLACK);
    }

    static void TearDownTestSuite()
    {
        // Deleted once after the last test; the pointer is reset so a later run of the suite
        // starts clean.
        delete s_fonts;
        s_fonts = nullptr;
    }

    void SetUp() override
    {
        score = makeTestScore(1);
        score->setEngravingFont(s_fonts->provider->fontByName("Bravura"));
        measures = appendTestMeasures(score.get(), 2);
        provider = std::make_shared<RecordingProvider>();
        painter = std::make_unique<Painter>(provider, "tdraw_tests");
    }

    // A style value read through valueMM, which the bar line tests compare with pen widths and
    // distances.
    double mm(Sid id) const { return score->style().valueMM(id); }

    static inline fonttests::FontsContext* s_fonts = nullptr;
    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    std::shared_ptr<RecordingProvider> provider;
    std::unique_ptr<Painter> painter;
};
}

// For each element type the factory can make on a measure, drawItem must reach a drawing routine.
// Listed unimplemented types must log both the not-implemented and unreachable messages; every
// other type must log neither a not-implemented nor a bad-cast message. Container types must log
// nothing at all.
TEST_F(TDrawTests, every_drawable_type_reaches_a_routine_and_others_report_the_gap)
{
    // Types whose items need an owner to exist are made by their owners, not here.
    const ElementType notHere[] = { ElementType::INVALID, ElementType::PART, ElementType::STAFF, ElementType::SCORE,
                                    ElementType::ROOT_ITEM, ElementType::DUMMY };
    const ElementType unimplemented[] = {
        ElementType::BRACKET_ITEM, ElementType::SLUR, ElementType::TIE, ElementType::VOLTA, ElementType::HAIRPIN,
        ElementType::GLISSANDO, ElementType::GUITAR_BEND, ElementType::HAMMER_ON_PULL_OFF, ElementType::TAPPING_HALF_SLUR,
        ElementType::FIGURED_BASS_ITEM, ElementType::SELECTION, ElementType::TEXTLINE_BASE, ElementType::TAPPING_TEXT,
        ElementType::LAISSEZ_VIB, ElementType::PARTIAL_TIE, ElementType::OTTAVA, ElementType::TRILL, ElementType::LET_RING,
        ElementType::GRADUAL_TEMPO_CHANGE, ElementType::VIBRATO, ElementType::PALM_MUTE, ElementType::WHAMMY_BAR,
        ElementType::RASGUEADO, ElementType::HARMONIC_MARK, ElementType::PICK_SCRAPE, ElementType::TEXTLINE,
        ElementType::PEDAL, ElementType::LYRICSLINE, ElementType::PARTIAL_LYRICSLINE, ElementType::NOTELINE,
        ElementType::GUITAR_BEND_HOLD,
    };
    const ElementType containers[] = { ElementType::MEASURE, ElementType::PAGE, ElementType::SEGMENT, ElementType::SYSTEM,
                                       ElementType::CHORD, ElementType::GRACE_NOTES_GROUP };
    // Generic membership test over the three fixed arrays above.
    auto in = [](ElementType t, const auto& list) {
        return std::find(std::begin(list), std::end(list), t) != std::end(list);
    };

    int drawn = 0;
    // Walks every type value below MAXTYPE, skipping the ones that need an owner, and skipping any
    // for which createItem returns null.
    for (int i = 0; i < static_cast<int>(ElementType::MAXTYPE); ++i) {
        const ElementType type = static_cast<ElementType>(i);
        if (in(type, notHere)) {
            continue;
        }
        EngravingItem* item = Factory::createItem(type, measures[0]);
        if (!item) {
            continue;
        }
        SCOPED_TRACE(item->typeName());
        // The sandbox captures log lines for this item only, and the level is set to Debug so that
        // debug-level messages are recorded as well.
        ivra::logger::testing::LoggerSandbox log;
        ivra::logger::Logger::instance()->setLevel(ivra::logger::Level::Debug);
        TDraw::drawItem(item, painter.get(), PaintOptions());
        auto logged = [&log](const std::string& text) {
            for (const std::string& l : log.recorder.lines) {
                if (l.find(text) != std::string::npos) {
                    return true;
                }
            }
            return false;
        };
        // The two branches are exclusive, so every made item is counted either as a gap or as
        // drawn.
        if (in(type, unimplemented)) {
            EXPECT_TRUE(logged("Not implemented!!"));
            EXPECT_TRUE(logged("UNREACHABLE"));
        } else {
            EXPECT_FALSE(logged("Not implemented!!"));
            EXPECT_FALSE(logged("BAD CAST"));
            ++drawn;
        }
        // Containers are checked on top of the branch above: their drawing must not log anything.
        if (in(type, containers)) {
            EXPECT_TRUE(log.recorder.lines.empty());
        }
        // Each item is deleted right after drawing, since it was made only for this check.
        delete item;
    }
    // Most drawable classes can be made on their own.
    EXPECT_GT(drawn, 70);
}

// One end bar line at track 0 is drawn with each type in turn; each stroke's x and pen width are
// checked against values built from the style's widths and distances, and the symbol count covers
// repeat dots and bracket tips.
TEST_F(TDrawTests, bar_lines_draw_their_lines_dots_and_tips_by_type)
{
    // Tips are turned on so the repeat types add their bracket tips to the symbol count.
    score->style().set(Sid::repeatBarTips, true);
    const double sp = score->style().spatium();
    const double w1 = mm(Sid::barWidth);
    const double w2 = mm(Sid::endBarWidth);
    const double wd = mm(Sid::doubleBarWidth);
    const double dd = mm(Sid::doubleBarDistance);
    const double ed = mm(Sid::endBarDistance);
    const double ds = mm(Sid::repeatBarlineDotSeparation);

    struct Line {
        double x;
        double width;
    };
    struct Case {
        BarLineType type;
        std::vector<Line> lines;
        size_t symbols; // repeat dots and bracket tips
        orva::draw::PenStyle style;
    };

    // The bar line is added to the end segment of the first measure so it has a staff and style to
    // draw with.
    Segment* seg = measures[0]->getSegmentR(SegmentType::EndBarLine, measures[0]->ticks());
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    // The lines run from y 0 to 4 spatium, which every stroke's end points are checked against.
    bl->mutldata()->y1 = 0.0;
    bl->mutldata()->y2 = 4.0 * sp;
    // Repeat dots come first in an end repeat, so the dot width shifts the lines that follow.
    const double dw = bl->symBbox(SymId::repeatDot).width();

    // The thin line of an end repeat: after the dot width comes the dot separation, then half the
    // thin width to reach the line's centre.
    const double endRepThin = dw + (w1 / 2 + ds);
    // The thick line follows the thin one by half of each width plus the end distance between
    // them.
    const double endRepThick = endRepThin + (w1 / 2 + w2 / 2 + ed);
    // Each x is a line's centre: for END, the thin line sits at w1 / 2 and the thick one at w1 / 2
    // + w1 / 2 + w2 / 2 + ed. START_REPEAT gives 2 dots plus 2 tips = 4 symbols, END_START_REPEAT
    // twice that. The last case, a cast value, expects no strokes and no symbols.
    const std::vector<Case> cases = {
        { BarLineType::NORMAL, { { w1 / 2, w1 } }, 0, orva::draw::PenStyle::SolidLine },
        { BarLineType::DASHED, { { w1 / 2, w1 } }, 0, orva::draw::PenStyle::DashLine },
        { BarLineType::DOTTED, { { w1 / 2, w1 } }, 0, orva::draw::PenStyle::DotLine },
        { BarLineType::DOUBLE, { { wd / 2, wd }, { wd / 2 + wd + dd, wd } }, 0, orva::draw::PenStyle::SolidLine },
        { BarLineType::END, { { w1 / 2, w1 }, { w1 / 2 + w1 / 2 + w2 / 2 + ed, w2 } }, 0, orva::draw::PenStyle::SolidLine },
        { BarLineType::REVERSE_END, { { w2 / 2, w2 }, { w2 / 2 + w2 / 2 + w1 / 2 + ed, w1 } }, 0,
          orva::draw::PenStyle::SolidLine },
        { BarLineType::HEAVY, { { w2 / 2, w2 } }, 0, orva::draw::PenStyle::SolidLine },
        { BarLineType::DOUBLE_HEAVY, { { w2 / 2, w2 }, { w2 / 2 + w2 + ed, w2 } }, 0, orva::draw::PenStyle::SolidLine },
        // Two dots and the two forward tips of a bar line that is both top and bottom.
        { BarLineType::START_REPEAT, { { w2 / 2, w2 }, { w2 / 2 + w2 / 2 + w1 / 2 + ed, w1 } }, 4,
          orva::draw::PenStyle::SolidLine },
        { BarLineType::END_REPEAT, { { endRepThin, w1 }, { endRepThick, w2 } }, 4, orva::draw::PenStyle::SolidLine },
        { BarLineType::END_START_REPEAT,
          { { endRepThin, w1 }, { endRepThick, w2 }, { endRepThick + w2 / 2 + w1 / 2 + ed, w1 } }, 8,
          orva::draw::PenStyle::SolidLine },
        { static_cast<BarLineType>(3), {}, 0, orva::draw::PenStyle::SolidLine },
    };

    // Only the lines are checked here: a paint on screen may add the irregular-measure mark.
    score->setMarkIrregularMeasures(false);
    // The lists are cleared for each case because the provider keeps every call from the earlier
    // ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        bl->setBarLineType(c.type);
        provider->strokes.clear();
        provider->texts.clear();
        TDraw::drawItem(bl, painter.get(), PaintOptions());
        // A mismatch in the count stops the case here, before strokes[i] is read past the end.
        ASSERT_EQ(provider->strokes.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const RecordingProvider::Stroke& s = provider->strokes[i];
            ASSERT_EQ(s.points.size(), 2u);
            EXPECT_NEAR(s.points[0].x(), c.lines[i].x, 1e-9);
            EXPECT_NEAR(s.points[1].x(), c.lines[i].x, 1e-9);
            EXPECT_DOUBLE_EQ(s.points[0].y(), 0.0);
            EXPECT_DOUBLE_EQ(s.points[1].y(), 4.0 * sp);
            EXPECT_NEAR(s.pen.width(), c.lines[i].width, 1e-9);
            EXPECT_EQ(s.pen.style(), c.style);
            EXPECT_EQ(s.pen.capStyle(), orva::draw::PenCapStyle::FlatCap);
        }
        // Symbols reach the provider through drawText, so texts counts dots plus tips.
        EXPECT_EQ(provider->texts.size(), c.symbols);
    }
}

// With the staff spanning 0 to 4 spatium and tips off, the two dots of a start repeat are expected
// at 1.5 and 2.5 spatium.
TEST_F(TDrawTests, repeat_dots_sit_in_the_middle_spaces_of_the_staff)
{
    const double sp = score->style().spatium();
    Segment* seg = measures[0]->getSegmentR(SegmentType::StartRepeatBarLine, Fraction(0, 1));
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    bl->setBarLineType(BarLineType::START_REPEAT);
    bl->mutldata()->y2 = 4.0 * sp;
    // Tips are off so that only the two dots reach texts.
    score->style().set(Sid::repeatBarTips, false);

    TDraw::drawItem(bl, painter.get(), PaintOptions());
    ASSERT_EQ(provider->texts.size(), 2u);
    EXPECT_NEAR(provider->texts[0].y(), 1.5 * sp, 1e-9);
    EXPECT_NEAR(provider->texts[1].y(), 2.5 * sp, 1e-9);
}

// A bar line at half size: both drawn widths are halved, and the second line's offset from the
// first is scaled by the size too.
TEST_F(TDrawTests, half_size_bar_line_scales_its_advance_with_the_drawn_widths)
{
    const double sp = score->style().spatium();
    Segment* seg = measures[0]->getSegmentR(SegmentType::EndBarLine, measures[0]->ticks());
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    bl->setBarLineType(BarLineType::END);
    bl->mutldata()->y2 = 4.0 * sp;
    // The 0.5 set here is the m used for every expected value below.
    bl->mutldata()->setMag(0.5);
    score->setMarkIrregularMeasures(false);
    TDraw::drawItem(bl, painter.get(), PaintOptions());
    const double m = 0.5;
    const double w1 = mm(Sid::barWidth) * m;
    const double w2 = mm(Sid::endBarWidth) * m;
    ASSERT_EQ(provider->strokes.size(), 2u);
    // w1 and w2 already carry the factor m, and the distance from the thin line is multiplied by m
    // again, as the test expects.
    EXPECT_NEAR(provider->strokes[1].points[0].x(), w1 / 2 + (w1 / 2 + w2 / 2 + mm(Sid::endBarDistance)) * m, 1e-9);
    EXPECT_NEAR(provider->strokes[1].pen.width(), w2, 1e-9);
}

// paintItem is expected to draw nothing for an item flagged skip-draw, while drawItem still draws
// its single line.
TEST_F(TDrawTests, item_marked_skip_draw_is_not_painted_but_drawn_directly)
{
    const double sp = score->style().spatium();
    Segment* seg = measures[0]->getSegmentR(SegmentType::EndBarLine, measures[0]->ticks());
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    bl->mutldata()->y2 = 4.0 * sp;
    bl->mutldata()->setIsSkipDraw(true);
    score->setMarkIrregularMeasures(false);

    Paint::paintItem(*painter, bl, PaintOptions());
    EXPECT_TRUE(provider->strokes.empty());
    TDraw::drawItem(bl, painter.get(), PaintOptions());
    EXPECT_EQ(provider->strokes.size(), 1u);
}

// A hidden bar line is expected to draw only on screen with showInvisible set: printing gives 0
// strokes even with showInvisible, and screen without it gives 0.
TEST_F(TDrawTests, hidden_items_are_painted_only_on_screen_with_hidden_items_shown)
{
    const double sp = score->style().spatium();
    Segment* seg = measures[0]->getSegmentR(SegmentType::EndBarLine, measures[0]->ticks());
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    bl->mutldata()->y2 = 4.0 * sp;
    bl->setVisible(false);
    score->setMarkIrregularMeasures(false);
    const std::vector<const EngravingItem*> items { bl };

    struct Case {
        bool printing;
        bool showInvisible;
        size_t strokes;
    };
    // Each row is printing, showInvisible, and the expected stroke count.
    const Case cases[] = { { true, true, 0 }, { false, false, 0 }, { false, true, 1 } };
    for (const Case& c : cases) {
        score->setPrinting(c.printing);
        score->setShowInvisible(c.showInvisible);
        provider->strokes.clear();
        // The score's printing flag and the first PaintOptions field get the same value in each
        // case.
        Paint::paintItems(*painter, items, PaintOptions { c.printing, false });
        EXPECT_EQ(provider->strokes.size(), c.strokes);
    }
    // Printing is turned off again so the fixture's score is left in its screen state.
    score->setPrinting(false);
}

// One block at y 10 with one fragment at x 5; the painter must return to its earlier world
// transform after drawing.
TEST_F(TDrawTests, text_blocks_place_fragments_below_the_block_and_restore_the_transform)
{
    Text* text = Factory::createText(measures[0]);
    TextBlock block;
    block.setY(10.0);
    TextFragment fragment(orva::String(u"a"));
    fragment.pos = orva::PointF(5.0, 0.0);
    block.fragments().push_back(fragment);
    text->mutldata()->blocks = { block };

    const orva::draw::Transform before = painter->worldTransform();
    TDraw::drawItem(text, painter.get(), PaintOptions());
    ASSERT_EQ(provider->mappedTexts.size(), 1u);
    // The block's y offset and the fragment's x combine into (5, 10) once the painter transform is
    // applied.
    EXPECT_EQ(provider->mappedTexts[0], orva::PointF(5.0, 10.0));
    EXPECT_EQ(painter->worldTransform(), before);
    // No frame: no outline and no fill before the text.
    EXPECT_EQ(provider->fills, 0);
    delete text;
}

// A framed text with a 100 x 50 frame rectangle is drawn three times; the frame's pen follows the
// frame width and its brush follows the background colour.
TEST_F(TDrawTests, text_frame_takes_its_pen_and_brush_from_width_and_background)
{
    Text* text = Factory::createText(measures[0]);
    text->setFrameType(1);
    text->mutldata()->frame = orva::RectF(0.0, 0.0, 100.0, 50.0);

    struct Case {
        double width;
        orva::Color background;
        orva::draw::PenStyle pen;
        orva::draw::BrushStyle brush;
    };
    // Width 0 gives no pen, a non-zero width gives a solid pen, and a non-transparent background
    // gives a solid brush.
    const Case cases[] = {
        { 0.0, orva::Color::transparent, orva::draw::PenStyle::NoPen, orva::draw::BrushStyle::NoBrush },
        { 0.2, orva::Color::transparent, orva::draw::PenStyle::SolidLine, orva::draw::BrushStyle::NoBrush },
        { 0.0, orva::Color::RED, orva::draw::PenStyle::NoPen, orva::draw::BrushStyle::SolidPattern },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        text->setFrameWidth(Spatium(c.width));
        text->setBgColor(c.background);
        // A separate provider for each case, so the first drawing in its draw data is this case's
        // frame.
        auto recorder = std::make_shared<RecordingProvider>();
        Painter framePainter(recorder, "frame");
        TDraw::drawItem(text, &framePainter, PaintOptions());
        // The frame is the first drawing: its pen and brush are those of the first state used.
        const orva::draw::DrawDataPtr data = recorder->drawData();
        ASSERT_FALSE(data->item.children.empty() && data->item.datas.empty());
        const orva::draw::DrawData::Data* first = nullptr;
        // Depth-first walk over the draw data tree that keeps the first data entry holding any
        // paths.
        std::function<void(const orva::draw::DrawData::Item&)> find = [&](const orva::draw::DrawData::Item& it) {
            for (const orva::draw::DrawData::Data& d : it.datas) {
                if (!first && !d.paths.empty()) {
                    first = &d;
                }
            }
            for (const orva::draw::DrawData::Item& ch : it.children) {
                find(ch);
            }
        };
        find(data->item);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->paths.front().pen.style(), c.pen);
        EXPECT_EQ(first->paths.front().brush.style(), c.brush);
        if (c.pen != orva::draw::PenStyle::NoPen) {
            // The pen width is the frame width in spatium times the text's spatium.
            EXPECT_NEAR(first->paths.front().pen.width(), c.width * text->spatium(), 1e-9);
        }
    }
    delete text;
}

// Each beam segment becomes a four-point polygon whose first and last corners lie half a thickness
// above and below the segment's start y, where half the 10-unit beam width is stretched as the
// segment slopes.
TEST_F(TDrawTests, beam_segments_keep_their_thickness_across_the_slope_up_to_a_limit)
{
    // The beam is owned by the dummy system of the score's root item, which exists without any
    // layout.
    Beam* beam = Factory::createBeam(score->rootItem()->dummy()->system());
    beam->setBeamWidth(10.0);
    auto addSegment = [beam](const orva::LineF& l) {
        BeamSegment* s = new BeamSegment(beam);
        s->line = l;
        beam->beamSegments().push_back(s);
    };

    struct Case {
        std::vector<orva::LineF> segments;
        double halfThickness;
    };
    // The half thickness expected when the stretch is capped: half the width divided by the cosine
    // of the angle of the fixed value used here.
    const double limited = 5.0 / std::cos(std::atan(0.5235987755982988));
    // Flat gives 5; slope 1 alone gives 5 / cos(45°) = 5 * sqrt(2); two parallel slope 1 segments
    // are expected at the capped value; no segments draws nothing.
    const Case cases[] = {
        { { orva::LineF(0.0, 0.0, 100.0, 0.0) }, 5.0 },
        { { orva::LineF(0.0, 0.0, 100.0, 100.0) }, 5.0 * std::sqrt(2.0) },
        { { orva::LineF(0.0, 0.0, 100.0, 100.0), orva::LineF(0.0, 20.0, 100.0, 120.0) }, limited },
        { {}, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments.size());
        // Segments are cleared before each case because they are added to the same beam.
        beam->clearBeamSegments();
        for (const orva::LineF& l : c.segments) {
            addSegment(l);
        }
        provider->strokes.clear();
        TDraw::drawItem(beam, painter.get(), PaintOptions());
        ASSERT_EQ(provider->strokes.size(), c.segments.size());
        for (size_t i = 0; i < c.segments.size(); ++i) {
            const std::vector<orva::PointF>& pts = provider->strokes[i].points;
            ASSERT_EQ(pts.size(), 4u);
            // pts[0] and pts[3] are the corners at the segment's start, above and below its line.
            EXPECT_NEAR(pts[0].y(), c.segments[i].y1() - c.halfThickness, 1e-9);
            EXPECT_NEAR(pts[3].y(), c.segments[i].y1() + c.halfThickness, 1e-9);
            EXPECT_EQ(provider->strokes[i].mode, orva::draw::PolygonMode::OddEvenMode);
        }
    }
    // The segments are cleared before the beam is deleted.
    beam->clearBeamSegments();
    delete beam;
}

// The instrument has a wide pitch range of 40 to 90 and a narrow one of 50 to 80; the notehead is
// drawn in black inside the narrow range, in the warning colour outside it but inside the wide
// one, and in red outside both, but only on screen.
TEST_F(TDrawTests, notes_out_of_range_are_coloured_on_screen_only)
{
    // The range is set on the instrument of the first staff's part, which the note at track 0
    // belongs to.
    Instrument* instrument = score->staff(0)->part()->instrument();
    instrument->setMinPitchP(40);
    instrument->setMaxPitchP(90);
    instrument->setMinPitchA(50);
    instrument->setMaxPitchA(80);
    Segment* seg = measures[0]->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
    Chord* chord = Factory::createChord(seg);
    chord->setTrack(0);
    seg->add(chord);
    Note* note = Factory::createNote(chord);
    chord->add(note);
    // A cached notehead symbol is set by hand so the note draws one symbol without layout.
    note->mutldata()->cachedNoteheadSym = SymId::noteheadBlack;

    const orva::Color warning(0x80, 0x80, 0x00);
    struct Case {
        int pitch;
        bool forPrint;
        orva::Color color;
    };
    // 60 is inside 50 to 80; 85 and 45 are outside it but inside 40 to 90; 95 and 30 are outside
    // both. The last row repeats 95 for print and expects black.
    const Case cases[] = {
        { 60, false, orva::Color::BLACK },
        { 85, false, warning },
        { 45, false, warning },
        { 95, false, orva::Color::RED },
        { 30, false, orva::Color::RED },
        { 95, true, orva::Color::BLACK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pitch << (c.forPrint ? " print" : " screen"));
        // Only the pitch changes between cases; the note and chord are reused.
        note->setPitch(c.pitch, 14, 14);
        provider->textColors.clear();
        TDraw::drawItem(note, painter.get(), PaintOptions { c.forPrint, false });
        ASSERT_EQ(provider->textColors.size(), 1u);
        EXPECT_EQ(provider->textColors[0], c.color);
    }
}

// setMask is expected to leave the painter without clipping for a bar line that has no mask
// rectangles.
TEST_F(TDrawTests, mask_is_left_alone_for_an_item_without_mask_rectangles)
{
    Segment* seg = measures[0]->getSegmentR(SegmentType::EndBarLine, measures[0]->ticks());
    BarLine* bl = Factory::createBarLine(seg);
    seg->add(bl);
    TDraw::setMask(bl, painter.get());
    EXPECT_FALSE(painter->hasClipping());
}

namespace {
// An application with a context of its own, so that the module registers into a container
// no other test uses.
class PaintContextApplication : public orva::BaseApplication
{
public:
    // The context is built with its own id, so the module's registrations land in a container of
    // their own.
    PaintContextApplication()
        : BaseApplication(std::make_shared<ivra::modularity::Context>(ivra::modularity::Context { 30301 })) {}

    void setup() override {}
    // The other overrides return empty results.
    ivra::modularity::ContextPtr setupNewContext() override { return nullptr; }
    size_t contextCount() const override { return 0; }
    std::vector<ivra::modularity::ContextPtr> contexts() const override { return {}; }
};
}

// After registerExports, each renderer interface is expected to resolve to its concrete renderer
// class.
TEST(EngravingModuleRendererTests, module_registers_the_three_renderers)
{
    EngravingModule module;
    // The module gets the application above before registering, which gives it the separate
    // context.
    module.setApplication(std::make_shared<PaintContextApplication>());
    module.registerExports();

    ivra::modularity::ModulesIoC* ioc = module.ioc();
    // dynamic_pointer_cast yields null for a missing or different renderer, so each check fails in
    // that case.
    EXPECT_TRUE(std::dynamic_pointer_cast<score::ScoreRenderer>(ioc->resolve<IScoreRenderer>("paint_tests", "")));
    EXPECT_TRUE(std::dynamic_pointer_cast<single::SingleRenderer>(ioc->resolve<ISingleRenderer>("paint_tests", "")));
    EXPECT_TRUE(std::dynamic_pointer_cast<editmode::EditModeRenderer>(ioc->resolve<IEditModeRenderer>("paint_tests", "")));
    // The module's container is removed after the checks.
    ivra::modularity::removeIoC(module.iocContext());
}
