/*
 * Publishes the image-export settings and writers. registerExports creates the configuration and
 * registers it as a service, resolveImports hands the PDF, SVG and PNG writers to the writers
 * register, and onInit writes the settings' defaults, so registerExports must have run before
 * onInit.
 */
#include "imagesexportmodule.h"

#include "global/modularity/modulesioc.h"

#include "project/inotationwritersregister.h"

#include "internal/imagesexportconfiguration.h"
#include "internal/pdfwriter.h"
#include "internal/pngwriter.h"
#include "internal/svgwriter.h"

using namespace tes::iex::imagesexport;

std::string ImagesExportModule::moduleName() const
{
    return "iex_imagesexport";
}

void ImagesExportModule::registerExports()
{
    m_configuration = std::make_shared<ImagesExportConfiguration>();
    ioc()->registerService(moduleName(), IImagesExportConfiguration::modularity_interfaceInfo(), m_configuration);
}

void ImagesExportModule::resolveImports()
{
    auto writers = ioc()->resolve<project::INotationWritersRegister>(moduleName(), __func__);
    // Without a writers register no writer is registered, while the settings service stays
    // published.
    if (!writers) {
        return;
    }
    writers->reg({ "pdf" }, std::make_shared<PdfWriter>(iocContext()));
    writers->reg({ "svg" }, std::make_shared<SvgWriter>(iocContext()));
    writers->reg({ "png" }, std::make_shared<PngWriter>(iocContext()));
}

void ImagesExportModule::onInit(const orva::IApplication::RunMode&)
{
    m_configuration->init();
}
