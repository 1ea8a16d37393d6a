/*
 * Checks ImagesExportConfiguration after init: its defaults, that PNG dpi and trim-margin
 * overrides take effect, and that nullopt brings the defaults back. PDF grayscale and dpi setters
 * are tried as well, then put back to the defaults checked at the start.
 */
#include <gtest/gtest.h>

#include "importexport/imagesexport/internal/imagesexportconfiguration.h"

using namespace tes::iex::imagesexport;

TEST(ImagesExportConfigurationTests, defaults_overrides_and_trim_margin)
{
    ImagesExportConfiguration conf;
    conf.init();

    EXPECT_EQ(conf.exportPdfDpiResolution(), 1200);
    EXPECT_FLOAT_EQ(conf.exportPngDpiResolution(), 1200.0f);
    EXPECT_FALSE(conf.exportPdfWithTransparentBackground());
    EXPECT_FALSE(conf.exportPdfWithGrayscale());
    EXPECT_FALSE(conf.exportPngWithTransparentBackground());
    EXPECT_FALSE(conf.exportPngWithGrayscale());
    EXPECT_FALSE(conf.exportSvgWithTransparentBackground());
    EXPECT_FALSE(conf.exportSvgWithIllustratorCompat());

    conf.setExportPngDpiResolutionOverride(300.0f);
    EXPECT_FLOAT_EQ(conf.exportPngDpiResolution(), 300.0f);
    // nullopt removes the override instead of storing a value.
    conf.setExportPngDpiResolutionOverride(std::nullopt);
    EXPECT_FLOAT_EQ(conf.exportPngDpiResolution(), 1200.0f);

    EXPECT_EQ(conf.trimMarginPixelSize(), -1);
    // 0 is a real margin, distinct from the unset -1.
    conf.setTrimMarginPixelSize(0);
    EXPECT_EQ(conf.trimMarginPixelSize(), 0);
    conf.setTrimMarginPixelSize(std::nullopt);
    EXPECT_EQ(conf.trimMarginPixelSize(), -1);

    conf.setExportPdfWithGrayscale(true);
    conf.setExportPdfDpiResolution(300);
    EXPECT_TRUE(conf.exportPdfWithGrayscale());
    EXPECT_EQ(conf.exportPdfDpiResolution(), 300);
    // Restores the PDF values checked at the start of the test.
    conf.setExportPdfWithGrayscale(false);
    conf.setExportPdfDpiResolution(1200);
}
