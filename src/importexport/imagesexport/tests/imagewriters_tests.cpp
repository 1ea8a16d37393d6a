/*
 * Drives PdfWriter and PngWriter through a fake notation whose painting records each options set
 * and paints a black square per requested page. The written bytes are then inspected: PDF pages
 * are counted by text search, and PNG output is decoded back with QImage. The tests cover passed
 * options, refused requests with their error codes and logged assertions, several notations in one
 * PDF, and the PNG size, density, background, page range, size limit and grayscale.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>

#include "global/io/buffer.h"
#include "global/tests/log_testsupport.h"
#include "global/modularity/ioc.h"

#include "draw/painter.h"

#include "importexport/imagesexport/internal/imagesexportconfiguration.h"
#include "importexport/imagesexport/internal/pdfwriter.h"
#include "importexport/imagesexport/internal/pngwriter.h"

using namespace tes::iex::imagesexport;
using tes::notation::INotationPainting;
using tes::project::INotationWriter;

namespace {
// A notation of `pages` pages of one size; it records the options it was painted with and
// paints a black square on each page it is asked for.
class FakePainting : public INotationPainting
{
public:
    FakePainting(int pages, orva::SizeF inch)
        : m_pages(pages), m_inch(inch) {}

    // Without options the size exists only when there is at least one page.
    orva::SizeF pageSizeInch() const override { return m_pages > 0 ? m_inch : orva::SizeF(); }
    orva::SizeF pageSizeInch(const Options& opt) const override
    {
        // A page outside 0..pages-1 gives an empty size, which PngWriter turns into a zero-size
        // image.
        return opt.pageFrom >= 0 && opt.pageFrom < m_pages ? m_inch : orva::SizeF();
    }

    void paintPdf(orva::draw::Painter* painter, const Options& opt) override { paint(painter, opt); }
    void paintPng(orva::draw::Painter* painter, const Options& opt) override { paint(painter, opt); }

    std::vector<Options> calls;
    int pagesPainted = 0;

private:
    void paint(orva::draw::Painter* painter, const Options& opt)
    {
        calls.push_back(opt);
        // -1 means from the first or to the last page, and a pageTo past the end is clamped. With
        // 3 pages, -1..-1 paints pages 0, 1 and 2.
        const int from = opt.pageFrom < 0 ? 0 : opt.pageFrom;
        const int to = opt.pageTo < 0 || opt.pageTo >= m_pages ? m_pages - 1 : opt.pageTo;
        for (int p = from; p <= to; ++p) {
            // The hook runs between pages, never before the first, so a document sees one page
            // break fewer than pages painted.
            if (p > from && opt.newPageHook) {
                opt.newPageHook();
            }
            // Each page gets the same 50 x 50 square; only the count of pages matters to the
            // tests.
            painter->fillRect(orva::RectF(0, 0, 50, 50), orva::draw::Brush(orva::Color(0, 0, 0)));
            ++pagesPainted;
        }
    }

    int m_pages = 0;
    orva::SizeF m_inch;
};

class FakeNotation : public tes::notation::INotation
{
public:
    explicit FakeNotation(std::shared_ptr<FakePainting> painting)
        : m_painting(std::move(painting)) {}

    orva::String projectWorkTitle() const override { return orva::String::fromAscii("Sonata"); }
    orva::String projectWorkTitleAndPartName() const override { return orva::String::fromAscii("Sonata - Piano"); }
    tes::notation::INotationPaintingPtr painting() const override { return m_painting; }
    // No elements, so only writers that work through painting() can use this fake.
    tes::notation::INotationElementsPtr elements() const override { return nullptr; }

private:
    std::shared_ptr<FakePainting> m_painting;
};

QByteArray written(const orva::io::Buffer& b)
{
    // Copies the buffer's bytes into a QByteArray so Qt can search or decode them.
    return QByteArray(reinterpret_cast<const char*>(b.data().constData()), int(b.data().size()));
}

int pdfPageCount(const QByteArray& pdf)
{
    // Counts page objects in several spacings. Each pattern ends in a delimiter so that "/Type
    // /Pages", the page tree, is not counted.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/")
               + pdf.count("/Type/Page\n") + pdf.count("/Type/Page "));
}

using Key = INotationWriter::OptionKey;
using UT = INotationWriter::UnitType;
}

TEST(PdfWriterTests, pages_options_and_document_settings)
{
    auto painting = std::make_shared<FakePainting>(3, orva::SizeF(8.5, 11.0));
    auto notation = std::make_shared<FakeNotation>(painting);
    PdfWriter writer;

    orva::io::Buffer out;
    out.open(orva::io::IODevice::WriteOnly);
    ASSERT_TRUE(writer.write(notation, out, {}).success());
    const QByteArray pdf = written(out);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Creator"));
    EXPECT_EQ(pdfPageCount(pdf), 3);
    ASSERT_EQ(painting->calls.size(), 1u);
    const INotationPainting::Options& o = painting->calls[0];
    EXPECT_TRUE(o.setsViewport);
    EXPECT_FALSE(o.atCanvasPosition);
    EXPECT_TRUE(o.whitePageSheet);
    // -1 for both ends asks for the whole document.
    EXPECT_EQ(o.pageFrom, -1);
    EXPECT_EQ(o.pageTo, -1);
    EXPECT_EQ(o.copies, 1);
    EXPECT_EQ(o.trimMargin, -1);
    // These equal the configuration defaults checked in the configuration tests.
    EXPECT_EQ(o.targetDpi, 1200);

    // One page, a transparent background asked explicitly.
    painting->calls.clear();
    orva::io::Buffer one;
    one.open(orva::io::IODevice::WriteOnly);
    // Page 2 is the last of the three, counted from 0.
    ASSERT_TRUE(writer.write(notation, one, { { Key::PAGE_NUMBER, orva::Val(2) },
                                              { Key::TRANSPARENT_BACKGROUND, orva::Val(true) } }).success());
    ASSERT_EQ(painting->calls.size(), 1u);
    EXPECT_EQ(painting->calls[0].pageFrom, 2);
    EXPECT_EQ(painting->calls[0].pageTo, 2);
    // A transparent background turns the white page sheet off.
    EXPECT_FALSE(painting->calls[0].whitePageSheet);
    EXPECT_EQ(pdfPageCount(written(one)), 1);
}

TEST(PdfWriterTests, refused_requests_write_nothing)
{
    PdfWriter writer;
    auto notation = std::make_shared<FakeNotation>(std::make_shared<FakePainting>(1, orva::SizeF(8.5, 11.0)));
    struct Case {
        bool list;
        tes::notation::INotationPtrList notations;
        INotationWriter::Options options;
        int code;
        const char* assertion;
    };
    // Cases that fail on a null or empty input expect code 1; cases that fail a unit-type check
    // expect code 4.
    const Case cases[] = {
        { false, { nullptr }, {}, 1, "notation" },
        { false, { notation }, { { Key::UNIT_TYPE, orva::Val(int(UT::MULTI_PART)) } }, 4, "unitType == UnitType::PER_PART" },
        { true, {}, { { Key::UNIT_TYPE, orva::Val(int(UT::MULTI_PART)) } }, 1, "!notations.empty()" },
        { true, { notation }, {}, 4, "unitType == UnitType::MULTI_PART" },
        { true, { nullptr, notation }, { { Key::UNIT_TYPE, orva::Val(int(UT::MULTI_PART)) } }, 1, "firstNotation" },
        { true, { notation, nullptr }, { { Key::UNIT_TYPE, orva::Val(int(UT::MULTI_PART)) } }, 1, "notation" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        // Captures the log lines written while this case runs.
        ivra::logger::testing::LineRecorder log;
        orva::io::Buffer out;
        out.open(orva::io::IODevice::WriteOnly);
        // write is given the first notation of the case's list.
        const orva::Ret r = c.list ? writer.writeList(c.notations, out, c.options)
                            : writer.write(c.notations.front(), out, c.options);
        EXPECT_EQ(r.code(), c.code);
        EXPECT_EQ(out.size(), 0u);
        // The refusal names the condition that failed, as the log's readers expect it.
        EXPECT_TRUE(log.contains(std::string("ASSERT FAILED:    ") + c.assertion + "    "))
            << (log.lines.empty() ? std::string("no line") : log.lines.front());
    }
}

TEST(PdfWriterTests, a_list_gives_one_document_with_each_notations_pages)
{
    auto a = std::make_shared<FakePainting>(2, orva::SizeF(8.5, 11.0));
    auto b = std::make_shared<FakePainting>(1, orva::SizeF(8.27, 11.69));
    PdfWriter writer;
    orva::io::Buffer out;
    out.open(orva::io::IODevice::WriteOnly);
    ASSERT_TRUE(writer.writeList({ std::make_shared<FakeNotation>(a), std::make_shared<FakeNotation>(b) }, out,
                                 { { Key::UNIT_TYPE, orva::Val(int(UT::MULTI_PART)) } }).success());
    // Two pages from the first notation and one from the second, all in one document.
    EXPECT_EQ(pdfPageCount(written(out)), 3);
    EXPECT_EQ(a->pagesPainted, 2);
    EXPECT_EQ(b->pagesPainted, 1);
}

TEST(PngWriterTests, image_size_density_background_and_grayscale)
{
    // The writers find their settings in the global container (the module's, when another test made it).
    std::shared_ptr<IImagesExportConfiguration> conf
        = ivra::modularity::globalIoc()->resolve<IImagesExportConfiguration>("imagesexport_tests", __func__);
    if (!conf) {
        auto own = std::make_shared<ImagesExportConfiguration>();
        own->init();
        // Registered so the writer's global injection finds a configuration.
        ivra::modularity::globalIoc()->registerService("imagesexport_tests", IImagesExportConfiguration::modularity_interfaceInfo(), own);
        conf = own;
    }

    auto painting = std::make_shared<FakePainting>(2, orva::SizeF(2.0, 1.5));
    auto notation = std::make_shared<FakeNotation>(painting);
    PngWriter writer;

    conf->setExportPngDpiResolutionOverride(72.5f);
    orva::io::Buffer out;
    out.open(orva::io::IODevice::WriteOnly);
    ASSERT_TRUE(writer.write(notation, out, {}).success());
    QImage img;
    ASSERT_TRUE(img.loadFromData(written(out), "png"));
    EXPECT_EQ(img.width(), 145);   // 2.0 * 72.5
    EXPECT_EQ(img.height(), 109);  // 108.75 rounds to 109
    EXPECT_EQ(img.dotsPerMeterX(), 2854);
    ASSERT_EQ(painting->calls.size(), 1u);
    // The painting gets the truncated dpi, not 72.5.
    EXPECT_EQ(painting->calls[0].targetDpi, 72);
    EXPECT_EQ(painting->calls[0].pageFrom, 0);
    EXPECT_FALSE(painting->calls[0].whitePageSheet);
    // The corner lies outside the 50-pixel square, so it shows the background, white by default.
    EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), QColor(Qt::white));

    // Past the last page: a zero-size image, success, nothing to write. A negative page: refused.
    orva::io::Buffer past;
    past.open(orva::io::IODevice::WriteOnly);
    // Page 5 of 2 gives an empty image: success with zero bytes written.
    EXPECT_TRUE(writer.write(notation, past, { { Key::PAGE_NUMBER, orva::Val(5) } }).success());
    EXPECT_EQ(past.size(), 0u);
    orva::io::Buffer negative;
    negative.open(orva::io::IODevice::WriteOnly);
    EXPECT_FALSE(writer.write(notation, negative, { { Key::PAGE_NUMBER, orva::Val(-1) } }).success());

    // A page far too large for memory is refused instead of allocated.
    conf->setExportPngDpiResolutionOverride(100000.0f);
    orva::io::Buffer huge;
    huge.open(orva::io::IODevice::WriteOnly);
    EXPECT_FALSE(writer.write(notation, huge, {}).success());
    EXPECT_EQ(huge.size(), 0u);
    // Clears the override so later tests see the default dpi.
    conf->setExportPngDpiResolutionOverride(std::nullopt);

    QImage red(1, 1, QImage::Format_ARGB32_Premultiplied);
    red.setPixel(0, 0, qRgba(255, 0, 0, 255));
    PngWriter::convertImageToGrayscale(red);
    // (11 * 255) >> 5 = 87 in every colour channel, with alpha unchanged.
    EXPECT_EQ(red.pixel(0, 0), qRgba(87, 87, 87, 255));
}
