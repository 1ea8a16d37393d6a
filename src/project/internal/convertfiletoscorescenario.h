/*
 * Declares the conversion scenario with its injected services, three button ids shared by its
 * dialogs, and one relay channel for results. The scenario works through these injected services,
 * which init subscribes to; it is constructed with an IoC context from which the context-scoped
 * injections resolve.
 */
#pragma once

#include "global/actions/iactionsdispatcher.h"
#include "global/async/asyncable.h"
#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "project/iconvertfiletoscorescenario.h"
#include "project/iconvertfiletoscoreservice.h"
#include "project/iprojectconfiguration.h"
#include "project/internal/cloud/ipartoraservice.h"

namespace tes::project {
// The user's side of converting images and audio into scores: sign-in, choosing and
// checking the files, and the dialogs while and after the service converts them.
class ConvertFileToScoreScenario : public IConvertFileToScoreScenario, public ivra::async::Asyncable,
    public ivra::modularity::Contextable
{
public:
    // Gives the sign-in object used by ensureAuthorization and the scores page opened from the
    // processing dialog.
    ivra::modularity::ContextInject<orva::cloud::IPartoraService> partoraService { this };
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };
    ivra::modularity::ContextInject<orva::actions::IActionsDispatcher> dispatcher { this };
    // Global rather than per-context: holds the processing-dialog flag and the uploading
    // guidelines address.
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    // Performs the upload, polling and download; init subscribes to its finished and review
    // channels.
    ivra::modularity::ContextInject<IConvertFileToScoreService> convertService { this };

public:
    // Button ids mean different things per dialog. 26 is Uploading guidelines. 27 is Upload more,
    // Open score or Good. 28 is Go to scores, Dismiss or Bad.
    static constexpr int kButton26 = 26;
    static constexpr int kButton27 = 27;
    static constexpr int kButton28 = 28;

    explicit ConvertFileToScoreScenario(const ivra::modularity::ContextPtr& iocCtx);

    // Must be called once after construction; it makes the subscriptions that feed
    // m_convertFinished and the review dialog.
    void init();

    orva::cloud::ConvertConfig convertConfig() const override;
    ivra::async::Promise<ConvertSelection> selectFilesToConvert() override;
    ivra::async::Promise<orva::RetVal<orva::cloud::ConvertType> > validate(const orva::io::paths_t& paths) override;
    orva::Ret convert(const orva::cloud::ConvertInput& input, const QString& convertedFileName) override;
    ivra::async::Channel<orva::Ret, orva::io::path_t> convertFinished() const override;

    orva::Ret ensureAuthorization();
    bool validateAgainstConfig(orva::cloud::ConvertType type, const orva::io::paths_t& paths,
                               const orva::cloud::ConvertConfig& config);
    // Static because it reads only the path and the config passed in.
    static orva::cloud::ConvertType convertTypeFromPath(const orva::io::path_t& path, const orva::cloud::ConvertConfig& config);

    void showFileValidationError(const std::string& title, const std::string& message);
    void showUnsupportedFormatError(const QStringList& suffixes);
    void showFileTooLargeError(int64_t maxSize);
    void showFileProcessingDialog();
    void showScoreReadyNotification(const orva::io::path_t& path);
    void askReviewRating(int id);

private:
    // Carries each (Ret, path) result from the service to this scenario's own subscribers, after
    // the ready notification on success.
    ivra::async::Channel<orva::Ret, orva::io::path_t> m_convertFinished;
};
}
