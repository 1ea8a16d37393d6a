#pragma once

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"

#include "notation/inotation.h"

#include "inotationwriter.h"

namespace tes::project {
// Writes notations into a file of another format.
class IExportProjectScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IExportProjectScenario)

public:
    ~IExportProjectScenario() override = default;

    // Writes with the writer of the path's suffix; true on success.
    virtual bool exportScores(const notation::INotationPtrList& notations, const orva::io::path_t& destinationPath,
                              INotationWriter::UnitType unitType, bool openDestinationFolderOnExport = false) const = 0;
};
}
