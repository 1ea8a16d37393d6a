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
    //! The cloud dialog; code 1234 when the user chose to save on the computer instead.
    virtual orva::RetVal<CloudProjectInfo> askCloudLocation(INotationProjectPtr project, SaveMode mode) const = 0;
    virtual orva::RetVal<CloudProjectInfo> askPublishLocation(INotationProjectPtr project) const = 0;
    virtual orva::RetVal<CloudAudioInfo> askShareAudioLocation(INotationProjectPtr project) const = 0;
    //! True: go on.
    virtual bool warnBeforeSavingToExistingPubliclyVisibleCloudProject() const = 0;

    // The cloud error dialogs.
    virtual void showCloudOpenError(const orva::Ret& ret) const = 0;
    //! The user's next step: 3 stop, 1234 save on the computer, 1235 save as, 1236 publish
    //! as a new score, 1237 replace.
    virtual orva::Ret showCloudSaveError(const orva::Ret& ret, const CloudProjectInfo& info, bool isPublish,
                                         bool alreadyAttempted) const = 0;
    virtual orva::Ret showAudioCloudShareError(const orva::Ret& ret) const = 0;
};

//! The text of a cloud failure that carries a web status; add help appends the help sentence.
std::string cloudStatusCodeErrorMessage(const orva::Ret& ret, bool addHelp);
}
