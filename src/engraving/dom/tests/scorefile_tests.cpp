// Printing one page of a laid-out score, and the guards of printing and thumbnails.

#include <gtest/gtest.h>

#include "draw/bufferedpaintprovider.h"
#include "draw/painter.h"
#include "engraving/dom/quenor.h"
#include "engraving/rendering/score/tests/layout_testscore.h"

using namespace tes::engraving;

namespace {
size_t scorefileDrawn(const orva::draw::DrawData::Item& item)
{
    size_t n = 0;
    for (const auto& d : item.datas) {
        n += d.empty() ? 0 : 1;
    }
    for (const auto& c : item.children) {
        n += scorefileDrawn(c);
    }
    return n;
}

class ScoreFileTests : public layouttests::LayoutTestScore
{
};
}

// A page index outside the pages paints nothing; a real page paints; either way the printing
// flags are down afterwards.
TEST_F(ScoreFileTests, print_paints_only_real_pages_and_always_lowers_the_printing_flags)
{
    layouttests::PianoScoreSpec spec;
    spec.measures = 4;
    std::unique_ptr<MasterScore> score = makeScore(spec);
    layoutScore(score.get());
    ASSERT_GT(score->npages(), 0u);

    const int pages = int(score->npages());
    // Another test may have left the process-wide flag up.
    Quenor::pdfPrinting = false;
    struct Case {
        int page;
        bool draws;
    };
    for (const Case& c : { Case { -1, false }, Case { pages, false }, Case { 0, true } }) {
        SCOPED_TRACE(c.page);
        auto provider = std::make_shared<orva::draw::BufferedPaintProvider>();
        orva::draw::Painter painter(provider, "print");
        score->print(&painter, c.page);
        painter.endDraw();
        EXPECT_EQ(scorefileDrawn(provider->drawData()->item) > 0, c.draws);
        EXPECT_FALSE(Quenor::pdfPrinting);
        EXPECT_FALSE(score->printing());
    }
}

// Without an image provider in the score's context no image is made, and the score keeps the
// layout mode it had.
TEST_F(ScoreFileTests, a_thumbnail_without_an_image_provider_is_null_and_keeps_the_layout_mode)
{
    std::unique_ptr<MasterScore> score = makeScore();
    score->setLayoutMode(LayoutMode::LINE);
    EXPECT_EQ(score->createThumbnail(), nullptr);
    EXPECT_EQ(score->layoutMode(), LayoutMode::LINE);
}
