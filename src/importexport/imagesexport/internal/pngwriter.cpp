/*
 * Renders one page of a notation into a 32-bit raster image and encodes it as PNG into the
 * destination device. write reads resolution, trim margin, background and grayscale choices from
 * the injected configuration, with fallbacks when it is absent. It asks the notation's painting
 * for the page size in inches, then sizes, fills and paints the image, optionally turns it gray,
 * and encodes it into a memory buffer. The device is written only after encoding has succeeded.
 */
#include "pngwriter.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "global/log.h"

#include "draw/painter.h"

using namespace tes::iex::imagesexport;
using tes::project::INotationWriter;
using tes::notation::INotationPainting;

namespace {
// Above this many pixels an image is refused instead of allocated (16384 x 16384).
constexpr double kPngMaxPixels = double(1u << 28);
}

PngWriter::PngWriter(const ivra::modularity::ContextPtr& iocCtx)
    : AbstractImageWriter(iocCtx)
{
}

std::vector<INotationWriter::UnitType> PngWriter::supportedUnitTypes() const
{
    // One image holds one page, so PER_PAGE is the only unit type offered.
    return { UnitType::PER_PAGE };
}

void PngWriter::convertImageToGrayscale(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // Scan lines are read as 32-bit QRgb words, so the image must be a 32-bit format such as
        // the ARGB32_Premultiplied one write creates.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const unsigned r = (px >> 16) & 0xff;
            const unsigned g = (px >> 8) & 0xff;
            const unsigned b = px & 0xff;
            // The weights sum to 32, so the shift divides by 32 and white stays 255. Pure red 255
            // gives 11 * 255 = 2805, and 2805 >> 5 = 87.
            const unsigned gray = (11 * r + 16 * g + 5 * b) >> 5;
            // The alpha byte is kept. Gray is a weighted mean of channels that premultiplication
            // keeps at or below alpha, so the result is still a valid premultiplied pixel.
            line[x] = (px & 0xff000000u) | (gray << 16) | (gray << 8) | gray;
        }
    }
}

orva::Ret PngWriter::write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice, const Options& options)
{
    ON_ASSERT_FAILED(notation) {
        return orva::Ret(orva::Ret::UnknownError);
    }
    const auto& conf = m_configuration.get();
    // Without a configuration, 1200 dpi is used, the same value the configuration reports by
    // default.
    const float resolution = conf ? conf->exportPngDpiResolution() : 1200.0f;

    INotationPainting::Options opt;
    opt.forPrint = false;
    opt.setsViewport = true;
    opt.atCanvasPosition = false;
    opt.whitePageSheet = false;
    auto page = options.find(OptionKey::PAGE_NUMBER);
    // Without a PAGE_NUMBER option the first page, 0, is written.
    const int pageNumber = page != options.end() ? page->second.toInt() : 0;
    // A negative page would count from the end in the page loop; an image names one page.
    if (pageNumber < 0) {
        return orva::Ret(false);
    }
    // Equal from and to limit both the size query and the painting to this one page.
    opt.pageFrom = pageNumber;
    opt.pageTo = pageNumber;
    opt.copies = 1;
    opt.trimMargin = conf ? conf->trimMarginPixelSize() : -1;
    // The painting gets a truncated dpi, so 72.5 becomes 72, while the image size below uses the
    // exact float.
    opt.targetDpi = int(resolution);

    INotationPainting* painting = notation->painting().get();
    // A missing painting, or a page the painting does not have, gives an empty size and hence a
    // zero-size image.
    const orva::SizeF sizeInch = painting ? painting->pageSizeInch(opt) : orva::SizeF();

    // The size is rounded to the nearest pixel, not truncated. At 72.5 dpi, a 1.5 inch height is
    // 108.75 and becomes 109.
    const double w = std::nearbyint(sizeInch.width() * resolution);
    const double h = std::nearbyint(sizeInch.height() * resolution);
    // The negated test also catches NaN, since every comparison with NaN is false. At 100000 dpi a
    // 2 x 1.5 inch page is 200000 x 150000, far above 2^28.
    if (!(w >= 0 && h >= 0) || w * h > kPngMaxPixels) {
        LOGE() << "page image too large: " << w << " x " << h;
        // Said to the caller: the user who asked for this resolution needs to know why nothing came.
        return orva::Ret(int(orva::Ret::UnknownError),
                         "the page image would be " + std::to_string(int64_t(w)) + " x " + std::to_string(int64_t(h))
                         + " pixels at " + std::to_string(int(resolution)) + " dpi, more than the "
                         + std::to_string(int64_t(kPngMaxPixels)) + " pixels an image may have");
    }
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    // A zero-size QImage is null by design, so only a null image that should have had pixels is an
    // allocation failure.
    if (w * h > 0 && image.isNull()) {
        LOGE() << "cannot allocate a page image of " << w << " x " << h;
        return orva::Ret(false);
    }
    // Inches to metres: 72.5 * 1000 / 25.4 = 2854.33, rounded to 2854 dots per metre.
    const int dotsPerMeter = int(std::lround(double(resolution * 1000.0f) / 25.4));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);

    auto it = options.find(OptionKey::TRANSPARENT_BACKGROUND);
    // An explicit option wins over the configuration; with neither, the background is white.
    const bool transparent = it != options.end() ? it->second.toBool()
                             : (conf && conf->exportPngWithTransparentBackground());
    image.fill(transparent ? Qt::transparent : Qt::white);

    // An empty page has nothing to paint, so no painter is opened on a null image.
    if (!image.isNull()) {
        orva::draw::Painter painter(&image, "pngwriter");
        if (painting) {
            painting->paintPng(&painter, opt);
        }
        painter.endDraw();
    }

    if (conf && conf->exportPngWithGrayscale()) {
        convertImageToGrayscale(image);
    }

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // An empty page range gives a zero-size image: it has nothing to encode, and that is fine.
    const bool encoded = image.isNull() || image.save(&buffer, "png");
    if (!encoded) {
        return orva::Ret(false);
    }
    const size_t written = destinationDevice.write(data);
    // Success only when the device took every encoded byte.
    return orva::Ret(written == size_t(data.size()));
}
