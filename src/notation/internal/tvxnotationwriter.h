#pragma once

#include "engraving/infrastructure/tvxtypes.h"

#include "project/inotationwriter.h"

namespace tes::notation {
//! Writes a whole project into the native score container: the ZIP form ("tvxz") or the
//! folder form ("tvxx"). The container writer does the work; the engraving project writes
//! the master score, its parts, style, thumbnail and audio into it.
class TvxNotationWriter : public project::INotationWriter
{
public:
    explicit TvxNotationWriter(engraving::TvxIoMode mode);

    std::vector<UnitType> supportedUnitTypes() const override;
    bool supportsUnitType(UnitType unitType) const override;

    //! Options are ignored. In the folder form the container is written at the device's
    //! "file_path" metadata (code 21 without one), and a plain file standing there is
    //! removed once the container has opened. Code 1 when the notation has no score, the
    //! score no project, the container cannot be opened or a write failed.
    orva::Ret write(INotationPtr notation, orva::io::IODevice& destinationDevice, const Options& options = Options()) override;
    //! Not supported: code 4.
    orva::Ret writeList(const INotationPtrList& notations, orva::io::IODevice& destinationDevice,
                        const Options& options = Options()) override;

private:
    engraving::TvxIoMode m_mode = engraving::TvxIoMode::Zip;
};
}
