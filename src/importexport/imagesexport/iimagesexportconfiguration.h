#pragma once

#include <optional>

#include "global/modularity/imoduleinterface.h"

namespace tes::iex::imagesexport {
// Resolution, background and colour settings of PDF, PNG and SVG export.
class IImagesExportConfiguration : public ivra::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IImagesExportConfiguration)

public:
    ~IImagesExportConfiguration() override = default;

    virtual int exportPdfDpiResolution() const = 0;
    virtual void setExportPdfDpiResolution(int dpi) = 0;

    virtual bool exportPdfWithTransparentBackground() const = 0;
    virtual void setExportPdfWithTransparentBackground(bool transparent) = 0;

    virtual bool exportPdfWithGrayscale() const = 0;
    virtual void setExportPdfWithGrayscale(bool grayscale) = 0;

    virtual float exportPngDpiResolution() const = 0;
    virtual void setExportPngDpiResolution(float dpi) = 0;
    // Held in memory only (the command line's resolution), over the stored value.
    virtual void setExportPngDpiResolutionOverride(std::optional<float> dpi) = 0;

    virtual bool exportPngWithTransparentBackground() const = 0;
    virtual void setExportPngWithTransparentBackground(bool transparent) = 0;

    virtual bool exportPngWithGrayscale() const = 0;
    virtual void setExportPngWithGrayscale(bool grayscale) = 0;

    virtual bool exportSvgWithTransparentBackground() const = 0;
    virtual void setExportSvgWithTransparentBackground(bool transparent) = 0;

    virtual bool exportSvgWithIllustratorCompat() const = 0;
    virtual void setExportSvgWithIllustratorCompat(bool compat) = 0;

    // Pixels around the content when a page is cut to it; -1 when pages are not cut.
    virtual int trimMarginPixelSize() const = 0;
    virtual void setTrimMarginPixelSize(std::optional<int> pixels) = 0;
};
}
