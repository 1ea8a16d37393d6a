/*
 * Tests PdfDocument::fromData on PDFs built byte by byte and on one written by QPdfWriter. Valid
 * cases check the page count and the size of the first page. The no-PDF cases check that nothing
 * is returned, and the hostile cases check that parsing returns. pdfFromObjects gives files with a
 * correct cross-reference table, so cases that need wrong offsets break them after building.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <string>
#include <vector>

#include "preview/pdfdocument.h"

using namespace tes::preview;

namespace {
// Builds a PDF whose cross-reference offsets are right, from object bodies numbered 1..n.
std::vector<uint8_t> pdfFromObjects(const std::vector<std::string>& bodies, int rootObject = 1, const std::string& tail = {})
{
    // The nine-byte header puts object 1 at offset 9, which is where the stale-offset test inserts
    // its padding.
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // Entry 0 is the free head of the list and /Size counts it, so three objects give "0 4".
    out += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[32];
        // Each entry is exactly 20 bytes: a ten-digit offset, a space, the generation, a space,
        // "n", a space and a newline.
        std::snprintf(line, sizeof(line), "%010zu 00000 n \n", off);
        out += line;
    }
    // rootObject lets a case point /Root at any object; tail adds bytes after %%EOF.
    out += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root " + std::to_string(rootObject) + " 0 R >>\n";
    out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n" + tail;
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> bytesOf(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}
}

TEST(PdfDocumentTests, page_sizes_come_from_the_media_box_of_each_page)
{
    struct Case {
        const char* name;
        std::vector<std::string> objects;
        size_t pages;
        double width;   // of page 0
        double height;
    };
    // Pages are numbered depth-first through the kids arrays, and a box is inherited down the
    // walk, so pages without /Parent still take an ancestor's box. Sizes are absolute differences:
    // [10.5 20 605.5 862] gives 595 by 842, and [0 0 200 -100] gives 200 by 100. In the nested
    // case, node 3 holds its box through 6 0 R, so its kid 4 becomes page 0 at 300 by 400.
    const Case cases[] = {
        { "own media box, A4",
          { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>" }, 1, 595, 842 },
        { "inherited from the page tree",
          { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /MediaBox [0 0 612 792] >>",
            "<< /Type /Page /Parent 2 0 R >>", "<< /Type /Page /Parent 2 0 R >>" }, 2, 612, 792 },
        { "offset origin: only width and height count",
          { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>",
            "<< /Type /Page /MediaBox [10.5 20 605.5 862] >>" }, 1, 595, 842 },
        { "reversed corners",
          { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>",
            "<< /Type /Page /MediaBox [595 842 0 0] >>" }, 1, 595, 842 },
        { "media box through a reference, nested page nodes, first page first",
          { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] >>",
            "<< /Type /Pages /Kids [4 0 R] /MediaBox 6 0 R >>", "<< /Type /Page >>",
            "<< /Type /Page /MediaBox [0 0 100 100] >>", "[0 0 300 400]" }, 2, 300, 400 },
        { "strings and comments with brackets do not confuse the parser",
          { "<< /Type /Catalog /Pages 2 0 R /Title (a (nested) \\) string >>) % comment ]\n>>",
            "<< /Type /Pages /Kids [3 0 R] /Note <414243> >>",
            "<< /Type /Page /MediaBox [0 0 200 -100] >>" }, 1, 200, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<PdfDocument> doc = PdfDocument::fromData(pdfFromObjects(c.objects));
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->pageCount(), c.pages);
        std::optional<PdfDocument::Box> box = doc->mediaBox(0);
        ASSERT_TRUE(box.has_value());
        EXPECT_DOUBLE_EQ(box->width(), c.width);
        EXPECT_DOUBLE_EQ(box->height(), c.height);
    }
}

TEST(PdfDocumentTests, bytes_that_are_no_pdf_make_no_document)
{
    // Each of these is rejected: empty bytes, no %PDF header, a header with nothing after it, a
    // catalogue without /Pages, and a root that is an array rather than a dictionary.
    const std::vector<uint8_t> cases[] = {
        {},
        bytesOf("PK\x03\x04 a zip archive"),
        bytesOf("%PDF-1.4\nno objects, no trailer\n"),
        // A catalogue without a page tree.
        pdfFromObjects({ "<< /Type /Catalog >>" }),
        // The root is not a dictionary.
        pdfFromObjects({ "[1 2 3]" }),
    };
    for (const auto& bytes : cases) {
        EXPECT_FALSE(PdfDocument::fromData(bytes).has_value());
    }
}

TEST(PdfDocumentTests, a_document_without_pages_has_no_first_page)
{
    // A page tree with no kids still makes a document; only mediaBox(0) fails, which the provider
    // reports as getPdfFirstPageFailed.
    std::optional<PdfDocument> doc = PdfDocument::fromData(
        pdfFromObjects({ "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>" }));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->pageCount(), 0u);
    EXPECT_FALSE(doc->mediaBox(0).has_value());
}

TEST(PdfDocumentTests, stale_cross_reference_offsets_fall_back_to_the_objects_in_the_file)
{
    std::vector<uint8_t> bytes = pdfFromObjects({ "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>",
                                                  "<< /Type /Page /MediaBox [0 0 595 842] >>" });
    // Shift every object by inserting bytes after the header: the table now points wrong.
    const std::string pad = "% padding that moves every object\n";
    // Offset 9 is just after the header line, so every object and the xref section now sit
    // pad.size() bytes past where the table and startxref say.
    bytes.insert(bytes.begin() + 9, pad.begin(), pad.end());
    std::optional<PdfDocument> doc = PdfDocument::fromData(bytes);
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->pageCount(), 1u);
    EXPECT_DOUBLE_EQ(doc->mediaBox(0)->height(), 842);
}

TEST(PdfDocumentTests, hostile_structures_end_without_hanging_or_crashing)
{
    // A page tree that contains itself, a page listed twice, a /Prev chain that loops, and
    // nesting far deeper than any real file.
    const std::vector<uint8_t> selfKid = pdfFromObjects(
        { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R 3 0 R 3 0 R] >>",
          "<< /Type /Page /MediaBox [0 0 1 1] >>" });
    // Node 2 lists itself and lists page 3 twice; the expected count of one shows the cycle is cut
    // and the repeat counted once.
    std::optional<PdfDocument> doc = PdfDocument::fromData(selfKid);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->pageCount(), 1u);

    std::string deep = "<< /Type /Catalog /Pages 2 0 R /X ";
    // The catalogue carries 100000 nested arrays; the result is not checked, only that parsing
    // returns.
    deep += std::string(100000, '[') + std::string(100000, ']') + " >>";
    EXPECT_NO_FATAL_FAILURE(PdfDocument::fromData(pdfFromObjects({ deep, "<< /Type /Pages /Kids [] >>" })));

    std::string loop = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [] >> endobj\n";
    const size_t xref = loop.size();
    // /Prev names the offset of this same xref section, so following /Prev leads back to where it
    // started.
    loop += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Root 1 0 R /Prev " + std::to_string(xref) + " >>\nstartxref\n"
            + std::to_string(xref) + "\n%%EOF\n";
    EXPECT_NO_FATAL_FAILURE(PdfDocument::fromData(bytesOf(loop)));

    // Truncated anywhere: never a crash.
    const std::vector<uint8_t> full = pdfFromObjects({ "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>",
                                                       "<< /Type /Page /MediaBox [0 0 595 842] >>" });
    // Cuts the file at lengths 0, 7, 14 and so on, below the full size.
    for (size_t n = 0; n < full.size(); n += 7) {
        EXPECT_NO_FATAL_FAILURE(PdfDocument::fromData(std::vector<uint8_t>(full.begin(), full.begin() + n)));
    }
}

TEST(PdfDocumentTests, a_document_from_the_qt_pdf_writer_gives_its_pages_and_sizes)
{
    int argc = 1;
    char name[] = "pdfdocument_tests";
    char* argv[] = { name, nullptr };
    // The offscreen platform lets QGuiApplication start without a display; QPdfWriter needs an
    // application, and the test main creates none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QByteArray data;
    {
        // At the end of the scope the painter is destroyed first, which finishes the document,
        // then the writer and the buffer, so data is complete before it is parsed.
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.drawLine(0, 0, 100, 100);
        // Setting Letter before newPage gives the second page its own size.
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.newPage();
        painter.drawLine(0, 0, 100, 100);
    }
    std::optional<PdfDocument> doc = PdfDocument::fromData(std::vector<uint8_t>(data.begin(), data.end()));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->pageCount(), 2u);
    // A4 is about 595 by 842 points and Letter is 612 by 792; half a point of tolerance absorbs
    // the writer's rounding.
    EXPECT_NEAR(doc->mediaBox(0)->width(), 595, 0.5);
    EXPECT_NEAR(doc->mediaBox(0)->height(), 842, 0.5);
    EXPECT_NEAR(doc->mediaBox(1)->width(), 612, 0.5);
    EXPECT_NEAR(doc->mediaBox(1)->height(), 792, 0.5);
}
