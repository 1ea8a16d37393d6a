#pragma once

#include <QString>

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/retval.h"

#include "notation/inotation.h"

#include "inotationwriter.h"
#include "types/exporttype.h"

namespace tes::project {
// Writes notations into files of another format through the writers registered for
// file suffixes, asking where and what to do with existing files.
class IExportProjectScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IExportProjectScenario)

public:
    // What the export dialog keeps between its showings; this scenario only stores it.
    struct ExportInfo {
        QString id;
        orva::io::path_t projectPath;
        int unitType = 0;
        std::vector<std::weak_ptr<notation::INotation> > notations;
    };

    ~IExportProjectScenario() override = default;

    virtual std::vector<INotationWriter::UnitType> supportedUnitTypes(const ExportType& exportType) const = 0;

    //! The save dialog with the proposed path; fails when the user cancelled.
    virtual orva::RetVal<orva::io::path_t> askExportPath(const notation::INotationPtrList& notations,
                                                         const ExportType& exportType,
                                                         INotationWriter::UnitType unitType = INotationWriter::UnitType::PER_PART,
                                                         orva::io::path_t defaultPath = "") const = 0;

    //! Writes with the writer of the path's suffix; false when nothing could be written
    //! or the user stopped the export.
    virtual bool exportScores(const notation::INotationPtrList& notations, const orva::io::path_t& destinationPath,
                              INotationWriter::UnitType unitType, bool openDestinationFolderOnExport = false) const = 0;

    virtual const ExportInfo& exportInfo() const = 0;
    virtual void setExportInfo(const ExportInfo& exportInfo) = 0;
};
}
