#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/internal/qpainterprovider.h"
#include "draw/pagedpaintrecorder.h"
#include "draw/painter.h"
#include "draw/svgrenderer.h"

#include "spypaintprovider.h"
#include "testdrawing.h"
#include "testfonts.h"

using namespace orva;
using namespace orva::draw;

namespace {
using PagePainting = std::function<void(Painter&, const std::function<void()>& newPage)>;

// Three pages: the test page, then the same with a turned clip and a grey brush left set
// across the page break.
void threePages(Painter& painter, const std::function<void()>& newPage)
{
    tests::drawTestPage(painter);
    newPage();
    painter.setClipRect(RectF(500, 500, 6000, 6000));
    painter.setClipping(true);
    painter.rotate(3.0);
    tests::drawTestPage(painter);
    painter.setBrush(Brush(Color(128, 128, 128)));
    newPage();
    painter.setClipping(false);
    painter.fillRect(RectF(100, 100, 400, 400), painter.brush());
    tests::drawTestPage(painter);
}

// The PDF, with its creation date taken out.
QByteArray writePdf(bool recorded, const PagePainting& paint, size_t pagesAhead = 2)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    tests::setUpTestPdf(writer);
    {
        Painter painter(&writer, "pdf");
        if (recorded) {
            PagedPaintRecorder::paint(painter.provider(), paint, [&writer] { writer.newPage(); }, pagesAhead);
        } else {
            paint(painter, [&writer] { writer.newPage(); });
        }
        painter.endDraw();
    }
    return tests::withoutCreationDate(bytes);
}

// A 40 x 40 white image painted directly or through a recording.
QImage paintImage(bool recorded, const PagePainting& paint)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter qp(&image);
    {
        Painter painter(&qp, "image");
        if (recorded) {
            PagedPaintRecorder::paint(painter.provider(), paint, {});
        } else {
            paint(painter, {});
        }
    }
    qp.end();
    return image;
}
}

// The target gets the very calls it would get from painting on it: the document comes out the
// same, byte for byte, whatever the number of pages recorded ahead.
TEST(PagedPaintRecorderTests, recorded_pdf_equals_the_directly_painted_one)
{
    tests::registerTestFonts();
    const QByteArray direct = writePdf(false, threePages);
    ASSERT_TRUE(direct.startsWith("%PDF"));
    for (size_t ahead : { size_t(1), size_t(2), size_t(8) }) {
        EXPECT_EQ(writePdf(true, threePages, ahead), direct) << "pages ahead: " << ahead;
    }
}

// The recording answers hasClipping as a Qt painter does at the same point (painting code
// decides on it), and the image drawn through the recording is the same.
TEST(PagedPaintRecorderTests, clipping_answers_follow_the_qt_painter)
{
    using Step = std::function<void(Painter&)>;
    const Step clipRect = [](Painter& p) { p.setClipRect(RectF(5, 5, 20, 20)); };
    const Step clipOn = [](Painter& p) { p.setClipping(true); };
    const Step clipOff = [](Painter& p) { p.setClipping(false); };
    const Step maskNone = [](Painter& p) { p.setMask(RectF(0, 0, 40, 40), {}); };
    const Step maskSome = [](Painter& p) { p.setMask(RectF(0, 0, 40, 40), { RectF(10, 10, 5, 5) }); };
    const Step save = [](Painter& p) { p.save(); };
    const Step restore = [](Painter& p) { p.restore(); };

    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        { "switched on without a clip", { clipOn, clipRect, clipOff, clipOn } },
        { "a mask without cut-outs removes the clip", { clipRect, maskNone, clipOn, clipOff, clipOn } },
        { "a mask with cut-outs clips", { maskSome, clipOff, clipOn, maskNone } },
        { "save and restore bring the clip back", { save, clipRect, restore, save, maskSome, clipOff, restore } },
    };

    for (const auto& c : cases) {
        auto run = [&c](bool recorded, std::vector<bool>& answers) {
            return paintImage(recorded, [&c, &answers](Painter& p, const std::function<void()>&) {
                for (const Step& step : c.steps) {
                    step(p);
                    answers.push_back(p.hasClipping());
                    p.fillRect(RectF(double(answers.size()), 0, 1, 40), Brush(Color::BLACK));
                }
            });
        };
        std::vector<bool> direct;
        std::vector<bool> recorded;
        const QImage directImage = run(false, direct);
        const QImage recordedImage = run(true, recorded);
        EXPECT_EQ(recorded, direct) << c.name;
        EXPECT_TRUE(recordedImage == directImage) << c.name;
    }
}

// An SVG image, which only Qt's own painter can draw, reaches a recorded target in its place
// among the other calls (under the transform and clip in force there), as painting directly.
TEST(PagedPaintRecorderTests, svg_images_reach_the_target_in_their_place)
{
    tests::registerTestFonts();
    SvgRenderer svg(ByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                              R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)"));
    const PagePainting withSvg = [&svg](Painter& p, const std::function<void()>& newPage) {
        tests::drawTestPage(p);
        newPage();
        p.save();
        p.translate(20, 10);
        p.setClipRect(RectF(0, 0, 5, 20));
        svg.render(&p, RectF(0, 0, 10, 10));
        p.restore();
        p.fillRect(RectF(0, 0, 5, 5), Brush(Color(0, 0, 255))); // after the image, over it
        svg.render(&p, RectF(0, 0, 10, 10));
    };

    // The same PDF, byte for byte.
    EXPECT_EQ(writePdf(true, withSvg), writePdf(false, withSvg));

    // And the same pixels, the image drawn where and when it was painted.
    const PagePainting onImage = [&svg](Painter& p, const std::function<void()>&) {
        p.translate(20, 10);
        p.setClipRect(RectF(0, 0, 5, 20));
        svg.render(&p, RectF(0, 0, 10, 10));
        p.setClipping(false);
        p.fillRect(RectF(0, 0, 2, 2), Brush(Color(0, 0, 255)));
    };
    const QImage recorded = paintImage(true, onImage);
    EXPECT_TRUE(recorded == paintImage(false, onImage));
    EXPECT_EQ(recorded.pixelColor(23, 15), QColor(Qt::red));
    EXPECT_EQ(recorded.pixelColor(27, 15), QColor(Qt::white)); // clipped
    EXPECT_EQ(recorded.pixelColor(20, 10), QColor(Qt::blue));

    // A target that is not Qt's gets nothing, as painting on it directly.
    auto spy = std::make_shared<orva::draw::tests::SpyPaintProvider>();
    PagedPaintRecorder::paint(spy, [&svg](Painter& p, const std::function<void()>&) {
        svg.render(&p, RectF(0, 0, 10, 10));
    }, {});
    EXPECT_TRUE(spy->paths.empty());
}

// A painting that fails mid-way: the pages before it reach the target, the error reaches the
// caller, and nothing waits for ever.
TEST(PagedPaintRecorderTests, painting_error_reaches_the_caller_after_the_finished_pages)
{
    auto spy = std::make_shared<orva::draw::tests::SpyPaintProvider>();
    int pageBreaks = 0;
    const PagePainting failing = [](Painter& p, const std::function<void()>& newPage) {
        for (int i = 0; i < 5; ++i) {
            p.drawLine(LineF(0, 0, 10, i));
            newPage();
        }
        throw std::runtime_error("broken page");
    };
    EXPECT_THROW(PagedPaintRecorder::paint(spy, failing, [&pageBreaks] { ++pageBreaks; }, 1), std::runtime_error);
    EXPECT_EQ(pageBreaks, 5);
    EXPECT_EQ(spy->polygons.size(), 5u);
}
