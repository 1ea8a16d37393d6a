/*
 * Keeps the PDF, PNG and SVG export settings in the shared settings store under this module's
 * keys, with two values held only in memory. Each getter reads the store through iexValue, each
 * setter writes through iexStore, and init sets defaults for four of the keys. The PNG resolution
 * override and the trim margin are kept in the object itself: the override wins over the stored
 * resolution, and the margin never touches the store.
 */
#include "imagesexportconfiguration.h"

#include "global/settings.h"

using namespace tes::iex::imagesexport;
using orva::Settings;
using orva::Val;

namespace {
// The same text that ImagesExportModule::moduleName returns.
const std::string kIexModuleName("iex_imagesexport");

const Settings::Key kIexPdfDpi(kIexModuleName, "export/pdf/dpi");
const Settings::Key kIexPdfTransparent(kIexModuleName, "export/pdf/useTransparency");
const Settings::Key kIexPdfGrayscale(kIexModuleName, "export/pdf/useGrayscale");
const Settings::Key kIexPngResolution(kIexModuleName, "export/png/resolution");
const Settings::Key kIexPngTransparent(kIexModuleName, "export/png/useTransparency");
const Settings::Key kIexPngGrayscale(kIexModuleName, "export/png/useGrayscale");
const Settings::Key kIexSvgTransparent(kIexModuleName, "export/svg/useTransparency");
const Settings::Key kIexSvgIllustrator(kIexModuleName, "export/svg/illustratorCompat");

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
    // Only these four keys get defaults; the PDF grayscale, PDF transparency, PNG grayscale and
    // SVG transparency keys read whatever the store gives for an unset key.
    s->setDefaultValue(kIexPngResolution, Val(1200.0));
    // Stored as a double but read back with toInt, so the PDF resolution answers 1200.
    s->setDefaultValue(kIexPdfDpi, Val(1200.0));
    s->setDefaultValue(kIexPngTransparent, Val(false));
    s->setDefaultValue(kIexSvgIllustrator, Val(false));
}

int ImagesExportConfiguration::exportPdfDpiResolution() const
{
    return iexValue(kIexPdfDpi).toInt();
}

void ImagesExportConfiguration::setExportPdfDpiResolution(int dpi)
{
    iexStore(kIexPdfDpi, Val(dpi));
}

bool ImagesExportConfiguration::exportPdfWithTransparentBackground() const
{
    return iexValue(kIexPdfTransparent).toBool();
}

void ImagesExportConfiguration::setExportPdfWithTransparentBackground(bool transparent)
{
    iexStore(kIexPdfTransparent, Val(transparent));
}

bool ImagesExportConfiguration::exportPdfWithGrayscale() const
{
    return iexValue(kIexPdfGrayscale).toBool();
}

void ImagesExportConfiguration::setExportPdfWithGrayscale(bool grayscale)
{
    iexStore(kIexPdfGrayscale, Val(grayscale));
}

float ImagesExportConfiguration::exportPngDpiResolution() const
{
    // An override of 300 returns 300 whatever is stored; clearing it with nullopt makes the stored
    // value, 1200 by default, visible again.
    if (m_pngResolutionOverride) {
        return *m_pngResolutionOverride;
    }
    // Stored as a double and narrowed to float on read.
    return float(iexValue(kIexPngResolution).toDouble());
}

void ImagesExportConfiguration::setExportPngDpiResolution(float dpi)
{
    // Widened to double to match the type of the stored default.
    iexStore(kIexPngResolution, Val(double(dpi)));
}

void ImagesExportConfiguration::setExportPngDpiResolutionOverride(std::optional<float> dpi)
{
    m_pngResolutionOverride = dpi;
}

bool ImagesExportConfiguration::exportPngWithTransparentBackground() const
{
    return iexValue(kIexPngTransparent).toBool();
}

void ImagesExportConfiguration::setExportPngWithTransparentBackground(bool transparent)
{
    iexStore(kIexPngTransparent, Val(transparent));
}

bool ImagesExportConfiguration::exportPngWithGrayscale() const
{
    return iexValue(kIexPngGrayscale).toBool();
}

void ImagesExportConfiguration::setExportPngWithGrayscale(bool grayscale)
{
    iexStore(kIexPngGrayscale, Val(grayscale));
}

bool ImagesExportConfiguration::exportSvgWithTransparentBackground() const
{
    return iexValue(kIexSvgTransparent).toBool();
}

void ImagesExportConfiguration::setExportSvgWithTransparentBackground(bool transparent)
{
    iexStore(kIexSvgTransparent, Val(transparent));
}

bool ImagesExportConfiguration::exportSvgWithIllustratorCompat() const
{
    return iexValue(kIexSvgIllustrator).toBool();
}

void ImagesExportConfiguration::setExportSvgWithIllustratorCompat(bool compat)
{
    iexStore(kIexSvgIllustrator, Val(compat));
}

int ImagesExportConfiguration::trimMarginPixelSize() const
{
    // Setting 0 returns 0, distinct from the -1 returned when no margin is set.
    return m_trimMargin ? *m_trimMargin : -1;
}

void ImagesExportConfiguration::setTrimMarginPixelSize(std::optional<int> pixels)
{
    // Passing nullopt restores the -1 answer.
    m_trimMargin = pixels;
}
