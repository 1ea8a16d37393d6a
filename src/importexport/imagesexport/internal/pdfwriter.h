#pragma once

#include "global/modularity/inject.h"
#include "global/iapplication.h"

#include "../iimagesexportconfiguration.h"
#include "abstractimagewriter.h"

class QPdfWriter;

namespace tes::iex::imagesexport {
// A notation, or several one after the other, as one PDF document built in memory.
class PdfWriter : public AbstractImageWriter
{
public:
    explicit PdfWriter(const ivra::modularity::ContextPtr& iocCtx = nullptr);

    std::vector<UnitType> supportedUnitTypes() const override;

    orva::Ret write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice,
                    const Options& options = Options()) override;
    orva::Ret writeList(const notation::INotationPtrList& notations, orva::io::IODevice& destinationDevice,
                        const Options& options = Options()) override;

    void preparePdfWriter(QPdfWriter& pdfWriter, const QString& title, const orva::SizeF& sizeInch) const;

private:
    // The option when given, else the setting.
    bool transparentBackground(const Options& options) const;

    ivra::modularity::GlobalInject<IImagesExportConfiguration> m_configuration;
    ivra::modularity::GlobalInject<orva::IApplication> m_application;
};
}
