/*
 * Registers a fresh writers register in the global container under a test context, then runs the
 * module's export, import and init steps in NoGui mode. It checks that the pdf, png and svg
 * suffixes map to the three writer classes and that lookup is case-sensitive. The configuration
 * service must also be resolvable afterwards.
 */
#include <gtest/gtest.h>

#include "global/modularity/ioc.h"

#include "project/internal/notationwritersregister.h"

#include "importexport/imagesexport/imagesexportmodule.h"
#include "importexport/imagesexport/internal/pdfwriter.h"
#include "importexport/imagesexport/internal/pngwriter.h"
#include "importexport/imagesexport/internal/svgwriter.h"

using namespace tes::iex::imagesexport;

TEST(ImagesExportModuleTests, writers_are_registered_under_their_suffixes)
{
    auto writers = std::make_shared<tes::project::NotationWritersRegister>();
    // Registered before the module runs, so the writers it registers land in this register.
    ivra::modularity::globalIoc()->registerService("imagesexport_tests",
                                                  tes::project::INotationWritersRegister::modularity_interfaceInfo(), writers);
    ImagesExportModule module;
    EXPECT_EQ(module.moduleName(), "iex_imagesexport");
    module.registerExports();
    module.resolveImports();
    module.onInit(orva::IApplication::RunMode::NoGui);

    EXPECT_NE(dynamic_cast<PdfWriter*>(writers->writer("pdf").get()), nullptr);
    EXPECT_NE(dynamic_cast<PngWriter*>(writers->writer("png").get()), nullptr);
    EXPECT_NE(dynamic_cast<SvgWriter*>(writers->writer("svg").get()), nullptr);
    // Suffixes are matched exactly, so the upper-case form finds nothing.
    EXPECT_EQ(writers->writer("PDF"), nullptr);
    EXPECT_NE(ivra::modularity::globalIoc()->resolve<IImagesExportConfiguration>("imagesexport_tests", __func__), nullptr);
}
