/*
 * Paints recordings and difference files into pictures. drawDataToPng reads one recording and
 * hands it to saveAsPng. saveAsPng checks the picture size and paints the recording on white
 * through drawDataToPixmap. drawDiffToPng paints the reference in grey and then the added side in
 * red onto one white sheet through drawOnPixmap. Every picture takes its pixel size from a
 * recording's viewport, and converterPictureSize checks that size before any image is made.
 */
#include "drawdataconverter.h"

#include <cmath>

#include <QImage>

#include "global/io/file.h"
#include "global/log.h"

#include "draw/painter.h"
#include "draw/utils/drawdatapaint.h"
#include "draw/utils/drawdatarw.h"

using namespace orva;
using namespace orva::draw;

namespace tes::engraving {
namespace {
// 360 dots per inch divided by 0.0254 metres per inch is 14173.2, kept as 14173.
constexpr int kConverterDotsPerMetre = 14173; // 360 dpi

// The picture size of a recording's viewport; false when it is not a usable picture
// size (not finite, empty or beyond the cap: the numbers come from a file; a side that
// is missing from a difference file reads as an empty recording).
bool converterPictureSize(const DrawDataPtr& data, int& width, int& height)
{
    // Each side is rounded to whole pixels first, so a viewport 2976.4 wide gives 2976, and one
    // 0.4 wide gives 0, which the check below refuses.
    const double w = std::nearbyint(data->viewport.width());
    const double h = std::nearbyint(data->viewport.height());
    // The finiteness test comes first because every comparison with NaN is false, so a NaN side
    // would pass the range tests and then be cast to int.
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1.0 || h < 1.0
        || w > DrawDataConverter::kMaxPictureSide || h > DrawDataConverter::kMaxPictureSide) {
        LOGE() << "picture size out of range: " << w << " x " << h;
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

Ret converterSizeError()
{
    // Every size refusal returns this same error, with the NotSupported code.
    return Ret(static_cast<int>(Ret::NotSupported), "picture size out of range");
}
}

Ret DrawDataConverter::drawDataToPng(const io::path_t& dataFile, const io::path_t& outFile)
{
    const RetVal<DrawDataPtr> data = DrawDataRW::readData(dataFile);
    if (!data.ret.success()) {
        return data.ret;
    }
    return saveAsPng(data.val, outFile);
}

Ret DrawDataConverter::drawDiffToPng(const io::path_t& diffFile, const io::path_t& refFile, const io::path_t& outFile)
{
    const RetVal<Diff> diff = DrawDataRW::readDiff(diffFile);
    if (!diff.ret.success()) {
        return diff.ret;
    }
    // The added side gives the picture its size, so a difference without one cannot be drawn.
    if (!diff.val.dataAdded) {
        return Ret(static_cast<int>(Ret::UnknownError), "difference without added data");
    }
    int width = 0;
    int height = 0;
    if (!converterPictureSize(diff.val.dataAdded, width, height)) {
        return converterSizeError();
    }

    DrawDataPtr ref;
    // An empty reference path draws only the added side.
    if (!refFile.empty()) {
        const RetVal<DrawDataPtr> refData = DrawDataRW::readData(refFile);
        if (!refData.ret.success()) {
            return refData.ret;
        }
        ref = refData.val;
    }

    // A white sheet under both layers, as the picture of a single recording has.
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    Pixmap px = Pixmap::fromQImage(sheet);
    if (ref) {
        // The grey reference goes first so that the red added side is painted over it.
        drawOnPixmap(px, ref, Color::fromString("#999999"));
    }
    drawOnPixmap(px, diff.val.dataAdded, Color::fromString("#ff0000"));

    return io::File::writeFile(outFile, px.data());
}

Ret DrawDataConverter::saveAsPng(const DrawDataPtr& data, const io::path_t& outFile)
{
    if (data) {
        int width = 0;
        int height = 0;
        // The size is checked here as well as in drawDataToPixmap, so an oversized recording
        // returns an error instead of having an empty picture written. A null recording skips the
        // check and reaches drawDataToPixmap's assertion.
        if (!converterPictureSize(data, width, height)) {
            return converterSizeError();
        }
    }
    const Pixmap px = drawDataToPixmap(data);
    return io::File::writeFile(outFile, px.data());
}

Pixmap DrawDataConverter::drawDataToPixmap(const DrawDataPtr& data)
{
    ON_ASSERT_FAILED(data) {
        return Pixmap();
    }
    int width = 0;
    int height = 0;
    if (!converterPictureSize(data, width, height)) {
        return Pixmap();
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kConverterDotsPerMetre);
    image.setDotsPerMeterY(kConverterDotsPerMetre);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that drawing ends before the image is turned into
        // a pixmap.
        Painter painter(&image, "DrawData");
        DrawDataPaint::paint(&painter, data, Color());
        painter.endDraw();
    }
    return Pixmap::fromQImage(image);
}

void DrawDataConverter::drawOnPixmap(Pixmap& px, const DrawDataPtr& data, const Color& color)
{
    QImage image = Pixmap::toQImage(px);
    image.setDotsPerMeterX(kConverterDotsPerMetre);
    image.setDotsPerMeterY(kConverterDotsPerMetre);
    {
        Painter painter(&image, "DrawData");
        DrawDataPaint::paint(&painter, data, color);
        painter.endDraw();
    }
    // The painted copy replaces px, so successive calls stack their layers in the caller's pixmap.
    px = Pixmap::fromQImage(image);
}
}
