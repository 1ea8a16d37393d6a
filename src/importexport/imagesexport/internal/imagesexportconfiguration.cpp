#include "imagesexportconfiguration.h"

#include "global/settings.h"

using namespace tes::iex::imagesexport;
using orva::Settings;
using orva::Val;

namespace {
const std::string IEX_MODULE_NAME("iex_imagesexport");

const Settings::Key IEX_PDF_DPI(IEX_MODULE_NAME, "export/pdf/dpi");
const Settings::Key IEX_PDF_TRANSPARENT(IEX_MODULE_NAME, "export/pdf/useTransparency");
const Settings::Key IEX_PDF_GRAYSCALE(IEX_MODULE_NAME, "export/pdf/useGrayscale");
const Settings::Key IEX_PNG_RESOLUTION(IEX_MODULE_NAME, "export/png/resolution");
const Settings::Key IEX_PNG_TRANSPARENT(IEX_MODULE_NAME, "export/png/useTransparency");
const Settings::Key IEX_PNG_GRAYSCALE(IEX_MODULE_NAME, "export/png/useGrayscale");
const Settings::Key IEX_SVG_TRANSPARENT(IEX_MODULE_NAME, "export/svg/useTransparency");
const Settings::Key IEX_SVG_ILLUSTRATOR(IEX_MODULE_NAME, "export/svg/illustratorCompat");

const Val& iexValue(const Settings::Key& key)
{
    return Settings::instance()->value(key);
}

void iexStore(const Settings::Key& key, const Val& value)
{
    Settings::instance()->setSharedValue(key, value);
}
}

void ImagesExportConfiguration::init()
{
    Settings* s = Settings::instance();
    s->setDefaultValue(IEX_PNG_RESOLUTION, Val(1200.0));
    s->setDefaultValue(IEX_PDF_DPI, Val(1200.0));
    s->setDefaultValue(IEX_PNG_TRANSPARENT, Val(false));
    s->setDefaultValue(IEX_SVG_ILLUSTRATOR, Val(false));
}

int ImagesExportConfiguration::exportPdfDpiResolution() const
{
    return iexValue(IEX_PDF_DPI).toInt();
}

void ImagesExportConfiguration::setExportPdfDpiResolution(int dpi)
{
    iexStore(IEX_PDF_DPI, Val(dpi));
}

bool ImagesExportConfiguration::exportPdfWithTransparentBackground() const
{
    return iexValue(IEX_PDF_TRANSPARENT).toBool();
}

void ImagesExportConfiguration::setExportPdfWithTransparentBackground(bool transparent)
{
    iexStore(IEX_PDF_TRANSPARENT, Val(transparent));
}

bool ImagesExportConfiguration::exportPdfWithGrayscale() const
{
    return iexValue(IEX_PDF_GRAYSCALE).toBool();
}

void ImagesExportConfiguration::setExportPdfWithGrayscale(bool grayscale)
{
    iexStore(IEX_PDF_GRAYSCALE, Val(grayscale));
}

float ImagesExportConfiguration::exportPngDpiResolution() const
{
    if (m_pngResolutionOverride) {
        return *m_pngResolutionOverride;
    }
    return float(iexValue(IEX_PNG_RESOLUTION).toDouble());
}

void ImagesExportConfiguration::setExportPngDpiResolution(float dpi)
{
    iexStore(IEX_PNG_RESOLUTION, Val(double(dpi)));
}

void ImagesExportConfiguration::setExportPngDpiResolutionOverride(std::optional<float> dpi)
{
    m_pngResolutionOverride = dpi;
}

bool ImagesExportConfiguration::exportPngWithTransparentBackground() const
{
    return iexValue(IEX_PNG_TRANSPARENT).toBool();
}

void ImagesExportConfiguration::setExportPngWithTransparentBackground(bool transparent)
{
    iexStore(IEX_PNG_TRANSPARENT, Val(transparent));
}

bool ImagesExportConfiguration::exportPngWithGrayscale() const
{
    return iexValue(IEX_PNG_GRAYSCALE).toBool();
}

void ImagesExportConfiguration::setExportPngWithGrayscale(bool grayscale)
{
    iexStore(IEX_PNG_GRAYSCALE, Val(grayscale));
}

bool ImagesExportConfiguration::exportSvgWithTransparentBackground() const
{
    return iexValue(IEX_SVG_TRANSPARENT).toBool();
}

void ImagesExportConfiguration::setExportSvgWithTransparentBackground(bool transparent)
{
    iexStore(IEX_SVG_TRANSPARENT, Val(transparent));
}

bool ImagesExportConfiguration::exportSvgWithIllustratorCompat() const
{
    return iexValue(IEX_SVG_ILLUSTRATOR).toBool();
}

void ImagesExportConfiguration::setExportSvgWithIllustratorCompat(bool compat)
{
    iexStore(IEX_SVG_ILLUSTRATOR, Val(compat));
}

int ImagesExportConfiguration::trimMarginPixelSize() const
{
    return m_trimMargin ? *m_trimMargin : -1;
}

void ImagesExportConfiguration::setTrimMarginPixelSize(std::optional<int> pixels)
{
    m_trimMargin = pixels;
}
