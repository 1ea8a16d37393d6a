#pragma once

#include <memory>
#include <unordered_map>

#include <QString>

#include "global/async/asyncable.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "project/iconvertfiletoscoreservice.h"
#include "project/iprojectconfiguration.h"
#include "project/internal/cloud/ipartoraservice.h"

class QTimer;

namespace tes::project {
// Sends images and audio to the score-sharing service for conversion, remembers every
// conversion it waits for in "pending_converts.json" (so that the list survives a
// restart), polls the service's queue every minute and downloads each finished score into
// the converted-scores folder. Every outcome goes out on convertFinished. Main thread.
class ConvertFileToScoreService : public IConvertFileToScoreService, public ivra::async::Asyncable,
    public ivra::modularity::Contextable
{
public:
    ivra::modularity::ContextInject<orva::cloud::IPartoraService> partoraService { this };
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;

public:
    static constexpr int kPollIntervalMs = 60000;
    // Consecutive failed polls after which every watched conversion is given up.
    static constexpr int kMaxFailedPolls = 5;

    explicit ConvertFileToScoreService(const ivra::modularity::ContextPtr& iocCtx);
    ~ConvertFileToScoreService() override;

    //! Sets up the poll timer and the default limits.
    void init();

    const orva::cloud::ConvertConfig& config() const override;
    orva::Ret convert(const orva::cloud::ConvertInput& input, const QString& convertedFileName) override;
    ivra::async::Channel<orva::Ret, orva::io::path_t> convertFinished() const override;
    ivra::async::Channel<int, orva::cloud::ConvertType> reviewRequested() const override;
    void submitReview(int id, orva::cloud::ReviewRating rating) override;

    //! Loads the pending conversions and polls for them.
    void resumeConvert();
    void watch(int id, orva::cloud::ConvertType type, const QString& convertedFileName);
    void poll();

    bool isPollTimerActive() const;
    bool isPolling() const { return m_polling; }
    size_t watchedCount() const { return m_watched.size(); }

private:
    struct WatchedItem {
        orva::cloud::ConvertType type = orva::cloud::ConvertType::Omr;
        QString convertedFileName;
        bool downloading = false;
        orva::cloud::ConvertStatus lastStatus = orva::cloud::ConvertStatus::None;
    };

    void onStatusChanged(const orva::cloud::ConvertQueueItem& item);
    void downloadIfNotAlready(orva::cloud::ConvertType type, int id);
    void fetchScoreUrlAndDownload(orva::cloud::ConvertType type, int id);
    void downloadScoreAndFinish(const orva::cloud::SignedTvxzUrl& url);
    void finishConvert(const orva::Ret& ret, const orva::io::path_t& path);

    QString convertedFileNameFor(int id) const;
    void markDownloaded(int id);
    void clearDownloading(int id);
    //! A copy of the failure with the conversion's name in its data.
    orva::Ret withFileName(const orva::Ret& ret, int id) const;
    std::string logId(int id, orva::cloud::ConvertType type) const;

    void loadWatchedItems();
    void saveWatchedItems();

    orva::cloud::IPartoraConvertServicePtr convertService() const;

    orva::cloud::ConvertConfig m_config;
    std::unique_ptr<QTimer> m_pollTimer;
    std::unordered_map<int, WatchedItem> m_watched;
    bool m_polling = false;
    int m_failedPolls = 0;
    ivra::async::Channel<orva::Ret, orva::io::path_t> m_convertFinished;
    ivra::async::Channel<int, orva::cloud::ConvertType> m_reviewRequested;
};
}
