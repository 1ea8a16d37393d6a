// Printing one page of a laid-out score, and the guards of printing and thumbnails.

#include <gtest/gtest.h>

#include <thread>

#include <QTemporaryDir>

#include "global/io/buffer.h"
#include "global/io/file.h"

#include "draw/bufferedpaintprovider.h"
#include "draw/internal/qimageprovider.h"
#include "draw/painter.h"
#include "draw/types/pixmap.h"
#include "engraving/dom/quenor.h"
#include "engraving/infrastructure/tvxreader.h"
#include "engraving/infrastructure/tvxwriter.h"
#include "engraving/rw/tvxsaver.h"
#include "engraving/style/style.h"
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

namespace {
// The layout context with an image provider: thumbnails can be made and encoded.
class ScoreThumbnailTests : public layouttests::LayoutTestScore
{
protected:
    static void SetUpTestSuite()
    {
        LayoutTestScore::SetUpTestSuite();
        ivra::modularity::ioc(s_ctx)->registerService("scorefile_tests",
                                                      orva::draw::IImageProvider::modularity_interfaceInfo(),
                                                      std::make_shared<orva::draw::QImageProvider>());
    }
};
}

// The longer side of the first page becomes 512 pixels: a letter page gives 395 x 512, turned to
// landscape 512 x 395.
TEST_F(ScoreThumbnailTests, the_thumbnail_scales_the_longer_page_side_to_512_pixels)
{
    struct Case {
        double w;
        double h;
        int pw;
        int ph;
    };
    for (const Case& c : { Case { 8.5, 11.0, 395, 512 }, Case { 11.0, 8.5, 512, 395 } }) {
        SCOPED_TRACE(c.w);
        std::unique_ptr<MasterScore> score = makeScore();
        score->style().set(Sid::pageWidth, c.w);
        score->style().set(Sid::pageHeight, c.h);
        layoutScore(score.get());
        ASSERT_GT(score->npages(), 0u);
        const std::shared_ptr<orva::draw::Pixmap> image = score->createThumbnail();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.pw);
        EXPECT_EQ(image->height(), c.ph);
    }
}

// Saving with a thumbnail puts a PNG of the first page into the container; without the request
// there is none.
TEST_F(ScoreThumbnailTests, saving_with_a_thumbnail_writes_the_png_entry)
{
    std::unique_ptr<MasterScore> score = makeScore();
    layoutScore(score.get());
    ASSERT_GT(score->npages(), 0u);
    for (bool withThumbnail : { true, false }) {
        SCOPED_TRACE(withThumbnail);
        orva::ByteArray bytes;
        {
            orva::io::Buffer buf(&bytes);
            buf.open(orva::io::IODevice::WriteOnly);
            TvxWriter::Params params;
            params.device = &buf;
            params.filePath = "Thumb.tvxz";
            TvxWriter writer(params);
            ASSERT_TRUE(writer.open().success());
            EXPECT_TRUE(TvxSaver(nullptr).writeTvxz(score.get(), writer, withThumbnail));
            writer.close();
        }
        orva::io::Buffer rbuf(&bytes);
        TvxReader::Params params;
        params.device = &rbuf;
        params.filePath = "Thumb.tvxz";
        TvxReader reader(params);
        ASSERT_TRUE(reader.open().success());
        const orva::ByteArray png = reader.readThumbnailFile();
        if (withThumbnail) {
            ASSERT_GT(png.size(), 8u);
            EXPECT_EQ(png.at(1), 'P');
            EXPECT_EQ(png.at(2), 'N');
            EXPECT_EQ(png.at(3), 'G');
        } else {
            EXPECT_TRUE(png.empty());
        }
    }
}

// A name without a suffix gets ".ksy"; any other suffix is kept as given.
TEST_F(ScoreFileTests, saving_a_style_adds_the_style_suffix_only_to_a_bare_name)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<MasterScore> score = makeScore();
    struct Case {
        const char* given;
        const char* written;
    };
    for (const Case& c : { Case { "house", "house.ksy" }, Case { "house.xml", "house.xml" }, Case { "a.ksy", "a.ksy" } }) {
        SCOPED_TRACE(c.given);
        const orva::String given = orva::String::fromUtf8(dir.filePath(c.given).toUtf8().constData());
        EXPECT_TRUE(score->saveStyle(given));
        EXPECT_TRUE(orva::io::File::exists(orva::io::path_t(dir.filePath(c.written).toUtf8().constData())));
    }
    EXPECT_FALSE(score->saveStyle(orva::String::fromUtf8(dir.filePath("missing/folder/x").toUtf8().constData())));
}

// Two previews painting on two threads do not see each other's printing flag.
TEST(ScorePrintingFlagTests, the_printing_flag_belongs_to_the_thread_that_sets_it)
{
    Quenor::pdfPrinting = true;
    bool seenElsewhere = true;
    std::thread other([&seenElsewhere] { seenElsewhere = Quenor::pdfPrinting; });
    other.join();
    EXPECT_FALSE(seenElsewhere);
    EXPECT_TRUE(Quenor::pdfPrinting);
    Quenor::pdfPrinting = false;
}

// A style document changes only the settings it names, as one step that undo takes back; a
// document the reader rejects, or a device that cannot be opened, leaves the style alone.
TEST_F(ScoreFileTests, loading_a_style_changes_only_named_settings_and_undoes_as_one_step)
{
    std::unique_ptr<MasterScore> score = makeScore();
    score->style().set(Sid::pageWidth, PropertyValue(8.0));
    score->style().set(Sid::pageHeight, PropertyValue(11.0));
    const PropertyValue spatium = score->style().value(Sid::spatium);

    struct Case {
        const char* doc;
        bool ok;
        double width;
        const char* label;
    };
    const Case cases[] = {
        { "<tessiva version=\"4.50\"><Style><pageWidth>9.5</pageWidth></Style></tessiva>", true, 9.5, "one setting" },
        { "<tessiva version=\"4.50\"><Style><pageWidth>9.5</pageWidth>", false, 8.0, "not well formed" },
        { "<tessiva version=\"4.50\"><Score/></tessiva>", false, 8.0, "no style in it" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string doc = c.doc;
        orva::io::Buffer buf(reinterpret_cast<const uint8_t*>(doc.data()), doc.size());
        score->startCmd();
        EXPECT_EQ(score->loadStyle(buf, false, false), c.ok);
        score->endCmd();
        EXPECT_FALSE(buf.isOpen());
        EXPECT_DOUBLE_EQ(score->style().value(Sid::pageWidth).value<double>(), c.width);
        EXPECT_DOUBLE_EQ(score->style().value(Sid::pageHeight).value<double>(), 11.0);
        EXPECT_EQ(score->style().value(Sid::spatium), spatium);
        if (c.ok) {
            score->undoRedo(true, nullptr);
            EXPECT_DOUBLE_EQ(score->style().value(Sid::pageWidth).value<double>(), 8.0);
        }
    }
}
