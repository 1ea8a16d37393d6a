#pragma once

#include "global/modularity/contextable.h"

#include "project/inotationwriter.h"

namespace tes::iex::imagesexport {
// What the PDF, PNG and SVG writers share: the unit-type rules and the answers to requests a
// writer does not implement.
class AbstractImageWriter : public project::INotationWriter, public ivra::modularity::Contextable
{
public:
    explicit AbstractImageWriter(const ivra::modularity::ContextPtr& iocCtx = nullptr);

    std::vector<UnitType> supportedUnitTypes() const override;
    bool supportsUnitType(UnitType unitType) const override;

    orva::Ret write(notation::INotationPtr notation, orva::io::IODevice& destinationDevice,
                    const Options& options = Options()) override;
    orva::Ret writeList(const notation::INotationPtrList& notations, orva::io::IODevice& destinationDevice,
                        const Options& options = Options()) override;

protected:
    // The request's unit type: the option when this writer supports it, else its first type.
    UnitType unitTypeFromOptions(const Options& options) const;
};
}
