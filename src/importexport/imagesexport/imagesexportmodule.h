#pragma once

#include <memory>

#include "global/modularity/imodulesetup.h"

namespace tes::iex::imagesexport {
class ImagesExportConfiguration;

// Registers the export settings and the PDF, SVG and PNG writers under their suffixes.
class ImagesExportModule : public orva::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerExports() override;
    void resolveImports() override;
    void onInit(const orva::IApplication::RunMode& mode) override;

private:
    std::shared_ptr<ImagesExportConfiguration> m_configuration;
};
}
