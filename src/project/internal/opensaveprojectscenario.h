#pragma once

#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "project/iopensaveprojectscenario.h"
#include "project/iprojectconfiguration.h"
#include "project/iprojectfilescontroller.h"
#include "project/internal/cloud/ipartoraservice.h"
#include "project/internal/cloud/isonvaraservice.h"

namespace tes::project {
// Asks where a project is to go: the kind of location (remembered in the settings) and
// then a path on the computer, or a place on the score-sharing or audio-sharing service.
// Every dialog is modal. It also explains cloud failures and offers the next step.
class OpenSaveProjectScenario : public IOpenSaveProjectScenario, public ivra::modularity::Contextable
{
public:
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };
    ivra::modularity::ContextInject<orva::cloud::IPartoraService> partoraService { this };
    ivra::modularity::ContextInject<orva::cloud::ISonvaraService> sonvaraService { this };
    ivra::modularity::ContextInject<IProjectFilesController> projectFilesController { this };

public:
    //! The answer of a cloud dialog: save on the computer instead.
    static constexpr int kSaveLocallyInsteadCode = 1234;

    explicit OpenSaveProjectScenario(const ivra::modularity::ContextPtr& iocCtx);

    orva::RetVal<SaveLocation> askSaveLocation(INotationProjectPtr project, SaveMode mode,
                                               SaveLocationType preselectedType = SaveLocationType::Undefined) const override;
    orva::RetVal<orva::io::path_t> askLocalPath(INotationProjectPtr project, SaveMode mode) const override;

    //! The remembered type, or the type dialog when it is to be asked.
    orva::RetVal<SaveLocationType> saveLocationType() const;
    orva::RetVal<SaveLocationType> askSaveLocationType() const;
    orva::RetVal<CloudProjectInfo> askCloudLocation(INotationProjectPtr project, SaveMode mode) const override;
    orva::RetVal<CloudProjectInfo> askPublishLocation(INotationProjectPtr project) const override;
    orva::RetVal<CloudAudioInfo> askShareAudioLocation(INotationProjectPtr project) const override;
    bool warnBeforeSavingToExistingPubliclyVisibleCloudProject() const override;

    void showCloudOpenError(const orva::Ret& ret) const override;
    orva::Ret showCloudSaveError(const orva::Ret& ret, const CloudProjectInfo& info, bool isPublish,
                                 bool alreadyAttempted) const override;
    orva::Ret showAudioCloudShareError(const orva::Ret& ret) const override;

    // The ids of this dialog's own buttons.
    static constexpr int kGetHelpButton = 27;
    static constexpr int kSaveToComputerButton = 28;
    static constexpr int kSaveAsButton = 29;
    static constexpr int kPublishAsNewButton = 30;
    static constexpr int kReplaceButton = 31;

private:
    orva::RetVal<CloudProjectInfo> doAskCloudLocation(INotationProjectPtr project, SaveMode mode, bool isPublish) const;
    orva::Ret warnCloudNotAvailableForUploading(bool isPublish) const;
    orva::Ret warnCloudNotAvailableForSharingAudio() const;
    bool warnBeforePublishing(bool isPublish, int visibility) const;
    //! The connection failure text, with a link to the service's home page.
    std::string couldNotConnectText() const;
};
}
