#pragma once

#include "global/io/path.h"
#include "global/modularity/imoduleinterface.h"
#include "global/types/retval.h"

#include "inotationproject.h"
#include "types/projecttypes.h"

namespace tes::project {
// Asks the user where a project is to be saved.
class IOpenSaveProjectScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IOpenSaveProjectScenario)

public:
    ~IOpenSaveProjectScenario() override = default;

    //! Undefined as the preselected type: ask for the type, or use the one used last.
    //! Code 3 when the user cancelled.
    virtual orva::RetVal<SaveLocation> askSaveLocation(INotationProjectPtr project, SaveMode mode,
                                                       SaveLocationType preselectedType = SaveLocationType::Undefined) const = 0;
    //! The save-file dialog; code 3 when the user cancelled.
    virtual orva::RetVal<orva::io::path_t> askLocalPath(INotationProjectPtr project, SaveMode mode) const = 0;
};
}
