#pragma once

#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "project/iopensaveprojectscenario.h"
#include "project/iprojectconfiguration.h"

namespace tes::project {
// Asks where a project is to go: the kind of location (remembered in the settings) and
// then a path on the computer. Every dialog is modal. The cloud cannot be reached in
// this build: choosing it offers to save on the computer instead.
class OpenSaveProjectScenario : public IOpenSaveProjectScenario, public ivra::modularity::Contextable
{
public:
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };

public:
    //! The answer of a cloud dialog: save on the computer instead.
    static constexpr int SAVE_LOCALLY_INSTEAD_CODE = 1234;

    explicit OpenSaveProjectScenario(const ivra::modularity::ContextPtr& iocCtx);

    orva::RetVal<SaveLocation> askSaveLocation(INotationProjectPtr project, SaveMode mode,
                                               SaveLocationType preselectedType = SaveLocationType::Undefined) const override;
    orva::RetVal<orva::io::path_t> askLocalPath(INotationProjectPtr project, SaveMode mode) const override;

    //! The remembered type, or the type dialog when it is to be asked.
    orva::RetVal<SaveLocationType> saveLocationType() const;
    orva::RetVal<SaveLocationType> askSaveLocationType() const;
    //! Code 1234 when the user takes the offer to save on the computer, else code 3.
    orva::RetVal<CloudProjectInfo> askCloudLocation(INotationProjectPtr project, SaveMode mode) const;

private:
    orva::Ret warnCloudNotAvailableForUploading(bool isPublish) const;
};
}
