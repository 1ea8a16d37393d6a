#pragma once

#include "global/modularity/inject.h"

#include "../iimagesexportconfiguration.h"
#include "abstractimagewriter.h"

class QImage;

namespace tes::iex::imagesexport {
// One page of a notation as a PNG image at the configured resolution.
class PngWriter : public AbstractImageWriter
{
public:
    explicit PngWriter(const ivra::modularity::ContextPtr& iocCtx = nullptr);

    std::vector<UnitType> supportedUnitTypes() const override;

    orva::Ret write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice,
                    const Options& options = Options()) override;

    // Every pixel of a 32-bit image becomes gray in place; alpha is kept.
    static void convertImageToGrayscale(QImage& image);

private:
    ivra::modularity::GlobalInject<IImagesExportConfiguration> m_configuration;
};
}
