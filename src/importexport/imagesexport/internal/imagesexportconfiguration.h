/*
 * Declares the concrete export settings: the interface's getters and setters, plus init, which
 * writes the defaults, and two values held in memory only.
 */
#pragma once

#include "../iimagesexportconfiguration.h"

namespace tes::iex::imagesexport {
class ImagesExportConfiguration : public IImagesExportConfiguration
{
public:
    /* Called from the module's onInit; before it, the four defaulted keys read as unset. */
    void init();

    int exportPdfDpiResolution() const override;
    void setExportPdfDpiResolution(int dpi) override;

    bool exportPdfWithTransparentBackground() const override;
    void setExportPdfWithTransparentBackground(bool transparent) override;

    bool exportPdfWithGrayscale() const override;
    void setExportPdfWithGrayscale(bool grayscale) override;

    float exportPngDpiResolution() const override;
    void setExportPngDpiResolution(float dpi) override;
    void setExportPngDpiResolutionOverride(std::optional<float> dpi) override;

    bool exportPngWithTransparentBackground() const override;
    void setExportPngWithTransparentBackground(bool transparent) override;

    bool exportPngWithGrayscale() const override;
    void setExportPngWithGrayscale(bool grayscale) override;

    bool exportSvgWithTransparentBackground() const override;
    void setExportSvgWithTransparentBackground(bool transparent) override;

    bool exportSvgWithIllustratorCompat() const override;
    void setExportSvgWithIllustratorCompat(bool compat) override;

    int trimMarginPixelSize() const override;
    void setTrimMarginPixelSize(std::optional<int> pixels) override;

private:
    /* Empty unless set; when set, it wins over the stored PNG resolution. */
    std::optional<float> m_pngResolutionOverride;
    /* Empty means no trimming, reported as -1. */
    std::optional<int> m_trimMargin;
};
}
