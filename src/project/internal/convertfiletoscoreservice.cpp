/*
 * Runs file-to-score conversions in the background. convert uploads the input through the Partora
 * convert service and keeps the returned id in m_watched, saved to the pending-conversions JSON
 * file. A timer then polls the service queue until each id fails, expires or has its score
 * downloaded. Status changes trigger downloads through a signed link into the converted-scores
 * folder, and review requests on reviewRequested. Results leave through finishConvert on
 * convertFinished, a path on success and an empty path on failure. init must run first: it sets
 * the timer, fills default limits and resumes conversions saved by an earlier run.
 */
#include "convertfiletoscoreservice.h"

#include <QFile>
#include <QTimer>

#include "global/log.h"
#include "global/serialization/json.h"

using namespace tes::project;
using orva::Ret;
using orva::RetVal;
using orva::cloud::ConvertStatus;
using orva::cloud::ConvertType;
namespace io = orva::io;

namespace {
// Default byte limit, used for both the image group and the audio group when init fills in
// defaults.
constexpr int64_t kCftsMaxFileSize = 31457280;
// readFile error code taken as "no such file"; it is not logged, so a run with no pending file
// stays quiet.
constexpr int kCftsFileNotFound = 401;

// Key used both in Ret data and in each JSON entry of the pending-conversions file.
const char* const kCftsNameKey = "convertedFileName";

std::string cftsQuoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// One-line log form of a queue item; type and status are cast to their enums to get readable text.
std::string cftsItemLogForm(const orva::cloud::ConvertQueueItem& item)
{
    return "id: " + std::to_string(item.id) + ", filename: " + cftsQuoted(item.filename) + ", link: "
           + cftsQuoted(item.link) + ", type: " + orva::cloud::convertTypeText(static_cast<ConvertType>(item.type))
           + ", status: " + orva::cloud::convertStatusText(static_cast<ConvertStatus>(item.status)) + ", scoreId: "
           + std::to_string(item.scoreId) + ", createdAt: " + item.createdAt.toString(Qt::ISODate).toStdString()
           + ", updatedAt: " + item.updatedAt.toString(Qt::ISODate).toStdString();
}
}

ConvertFileToScoreService::ConvertFileToScoreService(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx), m_pollTimer(std::make_unique<QTimer>())
{
}

ConvertFileToScoreService::~ConvertFileToScoreService() = default;

void ConvertFileToScoreService::init()
{
    m_pollTimer->setInterval(kPollIntervalMs);
    // The connection's context object is the timer itself, so the connection ends when the
    // unique_ptr destroys the timer.
    QObject::connect(m_pollTimer.get(), &QTimer::timeout, m_pollTimer.get(), [this]() { poll(); });

    // Each group gets defaults only when its suffix list is empty, and independently of the other:
    // 15 images at most, 1 audio file.
    if (m_config.suffixes.isEmpty()) {
        m_config.maxFileSize = kCftsMaxFileSize;
        m_config.auxLimit = 50;
        m_config.maxImages = 15;
        m_config.suffixes = { "pdf", "png", "jpg", "tiff" };
    }
    if (m_config.audio2Score.suffixes.isEmpty()) {
        m_config.audio2Score.maxFileSize = kCftsMaxFileSize;
        m_config.audio2Score.maxFiles = 1;
        m_config.audio2Score.suffixes = { "mp3" };
        m_config.audio2Score.auxValue = 2048;
        m_config.audio2Score.onlineSources = { "youtube", "sonvara" };
    }

    // Conversions that were under way when the application last ended.
    resumeConvert();
}

const orva::cloud::ConvertConfig& ConvertFileToScoreService::config() const
{
    return m_config;
}

ivra::async::Channel<Ret, io::path_t> ConvertFileToScoreService::convertFinished() const
{
    return m_convertFinished;
}

ivra::async::Channel<int, ConvertType> ConvertFileToScoreService::reviewRequested() const
{
    return m_reviewRequested;
}

bool ConvertFileToScoreService::isPollTimerActive() const
{
    return m_pollTimer->isActive();
}

orva::cloud::IPartoraConvertServicePtr ConvertFileToScoreService::convertService() const
{
    const auto& partora = partoraService.get();
    return partora ? partora->convertService() : nullptr;
}

// ---- Starting and watching

Ret ConvertFileToScoreService::convert(const orva::cloud::ConvertInput& input, const QString& convertedFileName)
{
    // Same name check as the scenario. A missing service is reported on the channel and still
    // returns Ok, so callers learn outcomes only through convertFinished.
    ON_ASSERT_FAILED(io::isAllowedFileName(io::path_t(convertedFileName))) {
        return Ret(3011);
    }

    const ConvertType type = orva::cloud::convertTypeOf(input);
    const orva::cloud::IPartoraConvertServicePtr service = convertService();
    if (!service) {
        Ret ret = orva::cloud::make_ret(orva::cloud::Err::NetworkError);
        ret.setData(kCftsNameKey, convertedFileName);
        finishConvert(ret, io::path_t());
        return Ret(Ret::Ok);
    }

    // Upload progress is only logged; nothing is watched until the upload finishes.
    orva::Progress progress = service->convert(input);
    progress.progressChanged().onReceive(this, [](int64_t current, int64_t total, const std::string&) {
        LOGI() << "Uploading: " << current << "/" << total;
    });
    // Type and name are captured by value because no m_watched entry exists yet. On success the id
    // comes from the "id" entry, or 0 if absent. On failure the name is attached to the Ret so
    // subscribers can name the file.
    progress.finished().onReceive(this, [this, type, convertedFileName](const orva::ProgressResult& result) {
        if (result.ret.success()) {
            const orva::ValMap map = result.val.toMap();
            auto it = map.find("id");
            watch(it != map.end() ? it->second.toInt() : 0, type, convertedFileName);
            return;
        }
        LOGE() << "Could not upload files for " << cftsQuoted(convertedFileName) << " (type: "
               << orva::cloud::convertTypeText(type) << "): " << result.ret.toString();
        Ret ret = result.ret;
        ret.setData(kCftsNameKey, convertedFileName);
        finishConvert(ret, io::path_t());
    });
    return Ret(Ret::Ok);
}

void ConvertFileToScoreService::watch(int id, ConvertType type, const QString& convertedFileName)
{
    // Overwrites any entry with the same id and resets its flags. The list is saved before
    // polling, so a restart resumes this id.
    m_watched[id] = WatchedItem { type, convertedFileName, false, ConvertStatus::None };
    saveWatchedItems();
    if (!m_pollTimer->isActive()) {
        m_pollTimer->start(kPollIntervalMs);
    }
    // Polls at once instead of waiting a full interval.
    poll();
}

void ConvertFileToScoreService::resumeConvert()
{
    // Loaded items start with status None and no download flag, so the first poll reports each
    // again and restarts downloads for finished ones.
    loadWatchedItems();
    if (!m_watched.empty()) {
        m_pollTimer->start(kPollIntervalMs);
        poll();
    }
}

void ConvertFileToScoreService::poll()
{
    // The timer stops itself once nothing is watched; watch and resumeConvert restart it.
    if (m_watched.empty()) {
        m_pollTimer->stop();
        return;
    }
    // Only one queue request is in flight; timer ticks during a pending request are skipped.
    if (m_polling) {
        return;
    }
    const orva::cloud::IPartoraConvertServicePtr service = convertService();
    if (!service) {
        return;
    }

    m_polling = true;
    service->convertQueue().onResolve(this, [this](const RetVal<orva::cloud::ConvertQueueList>& queue) {
        m_polling = false;
        if (!queue.ret.success()) {
            // With N = kMaxFailedPolls, consecutive failures 1 to N−1 return quietly, and the N-th
            // gives up. It stops the timer, forgets every watched id, saves the empty list and
            // sends one failure without a file name. A successful poll resets the count.
            if (m_failedPolls++ < kMaxFailedPolls - 1) {
                return;
            }
            LOGE() << "Could not check the conversion status after " << kMaxFailedPolls << " attempts, giving up on "
                   << m_watched.size() << " pending conversion(s): " << queue.ret.toString();
            m_pollTimer->stop();
            m_watched.clear();
            m_failedPolls = 0;
            saveWatchedItems();
            finishConvert(queue.ret, io::path_t());
            return;
        }

        m_failedPolls = 0;
        // The visit may remove items: it runs over a copy of the ids.
        std::vector<std::pair<int, ConvertType> > ids;
        ids.reserve(m_watched.size());
        for (const auto& [id, item] : m_watched) {
            ids.emplace_back(id, item.type);
        }
        for (const auto& [id, type] : ids) {
            // Ids already removed during this visit are skipped.
            if (m_watched.find(id) == m_watched.end()) {
                continue;
            }
            auto entry = std::find_if(queue.val.begin(), queue.val.end(),
                                      [id = id](const orva::cloud::ConvertQueueItem& q) { return q.id == id; });
            if (entry == queue.val.end()) {
                // No longer listed: finished.
                orva::cloud::ConvertQueueItem done;
                done.id = id;
                done.type = int(type);
                done.status = int(ConvertStatus::Done);
                onStatusChanged(done);
                continue;
            }
            onStatusChanged(*entry);
            // Erased only after onStatusChanged, so the failure message can still look up the file
            // name.
            if (entry->status == int(ConvertStatus::Failed)) {
                m_watched.erase(id);
            }
        }
        // One save per visit, covering the Failed erasures above.
        saveWatchedItems();
    });
}

// Repeats of a watched item's last status are ignored, for example Processing reported on two
// polls. Ids no longer in m_watched skip this check and are always handled.
void ConvertFileToScoreService::onStatusChanged(const orva::cloud::ConvertQueueItem& item)
{
    const ConvertStatus status = static_cast<ConvertStatus>(item.status);
    auto it = m_watched.find(item.id);
    if (it != m_watched.end()) {
        if (it->second.lastStatus == status) {
            return;
        }
        it->second.lastStatus = status;
    }

    LOGI() << "Conversion status changed: " << cftsItemLogForm(item);
    const ConvertType type = static_cast<ConvertType>(item.type);
    switch (status) {
    case ConvertStatus::Failed: {
        const char* text = orva::cloud::convertErrorText(item.errorCode);
        LOGE() << "Conversion failed for " << cftsQuoted(convertedFileNameFor(item.id)) << ": " << cftsItemLogForm(item)
               << ", errorCode: " << text;
        // Code 3012 with the service's error text and the file name; removing the item is left to
        // poll.
        finishConvert(withFileName(Ret(3012, text), item.id), io::path_t());
        break;
    }
    case ConvertStatus::Done:
        downloadIfNotAlready(type, item.id);
        break;
    // The download starts and the review is requested together, once per change into
    // AwaitingReview.
    case ConvertStatus::AwaitingReview:
        downloadIfNotAlready(type, item.id);
        m_reviewRequested.send(item.id, type);
        break;
    default:
        break;
    }
}

// ---- Downloading

void ConvertFileToScoreService::downloadIfNotAlready(ConvertType type, int id)
{
    // The flag stops a second URL fetch while one is in flight; ids that are not watched are
    // fetched without it.
    auto it = m_watched.find(id);
    if (it != m_watched.end()) {
        if (it->second.downloading) {
            return;
        }
        it->second.downloading = true;
    }
    fetchScoreUrlAndDownload(type, id);
}

void ConvertFileToScoreService::fetchScoreUrlAndDownload(ConvertType type, int id)
{
    const orva::cloud::IPartoraConvertServicePtr service = convertService();
    if (!service) {
        return;
    }
    service->fetchSignedTvxzUrl(type, id).onResolve(this, [this, type, id](const RetVal<orva::cloud::SignedTvxzUrl>& url) {
        // The link must have a positive validity. A success with validity 0 or less counts as
        // expired: the name is attached before the erase, because withFileName reads it from
        // m_watched. A fetch error clears the flags, so a later poll retries, and each failure is
        // sent.
        if (url.ret.success() && url.val.validity > 0) {
            downloadScoreAndFinish(url.val);
            return;
        }
        if (url.ret.success()) {
            const Ret expired = withFileName(Ret(3013, "The download link has already expired"), id);
            LOGW() << "Could not download the converted score " << logId(id, type) << ": " << expired.toString();
            m_watched.erase(id);
            saveWatchedItems();
            finishConvert(expired, io::path_t());
            return;
        }
        LOGE() << "Could not fetch the converted score " << logId(id, type) << ": " << url.ret.toString();
        clearDownloading(id);
        finishConvert(withFileName(url.ret, id), io::path_t());
    });
}

void ConvertFileToScoreService::downloadScoreAndFinish(const orva::cloud::SignedTvxzUrl& url)
{
    const auto& config = configuration.get();
    const orva::cloud::IPartoraConvertServicePtr service = convertService();
    if (!config || !service) {
        return;
    }

    // A missing file system skips creating the folder; opening the file may then fail and be
    // reported as 3007.
    const io::path_t dir = config->convertedScoresPath();
    if (const auto& fs = fileSystem.get()) {
        fs->makePath(dir);
    }
    const io::path_t name = io::escapeFileName(io::path_t(convertedFileNameFor(url.id)));
    const std::string addition = config->uniqueFileNameAddition(name, dir, "tvxz");
    // Example: name "My Score" gives dir/My Score followed by the text from
    // uniqueFileNameAddition, then ".tvxz".
    const io::path_t path = dir.appendingComponent(name.toStdString() + addition).appendingSuffix("tvxz");

    // Shared so the finished callback keeps the file open until the download ends.
    auto file = std::make_shared<QFile>(path.toQString());
    if (!file->open(QIODevice::WriteOnly)) {
        const Ret ret = withFileName(Ret(3007, "Could not create a file for the converted score"), url.id);
        LOGE() << "Could not create a file for the converted score " << logId(url.id, url.type) << ": " << ret.toString();
        clearDownloading(url.id);
        finishConvert(ret, io::path_t());
        return;
    }

    orva::Progress progress = service->downloadConvertedScore(url, file);
    // On success the entry is erased and saved before the path is sent. On failure the partial
    // file is removed and the flags are cleared, so a later poll retries.
    progress.finished().onReceive(this, [this, file, path, url](const orva::ProgressResult& result) {
        file->close();
        if (result.ret.success()) {
            markDownloaded(url.id);
            finishConvert(Ret(Ret::Ok), path);
            return;
        }
        LOGE() << "Could not download the converted score " << logId(url.id, url.type) << ": " << result.ret.toString();
        QFile::remove(path.toQString());
        clearDownloading(url.id);
        finishConvert(withFileName(result.ret, url.id), io::path_t());
    });
}

void ConvertFileToScoreService::finishConvert(const Ret& ret, const io::path_t& path)
{
    // Single exit for results, so every reported outcome reaches subscribers the same way.
    m_convertFinished.send(ret, path);
}

void ConvertFileToScoreService::submitReview(int id, orva::cloud::ReviewRating rating)
{
    const orva::cloud::IPartoraConvertServicePtr service = convertService();
    if (!service) {
        return;
    }
    // The comment is always empty; a failed submission is only logged and not retried.
    service->submitReview(id, rating, QString()).onResolve(this, [id](const RetVal<orva::cloud::ConvertResult>& result) {
        if (!result.ret.success()) {
            LOGE() << "Could not submit the review for conversion " << id << ": " << result.ret.toString();
        }
    });
}

// ---- Watched items

QString ConvertFileToScoreService::convertedFileNameFor(int id) const
{
    auto it = m_watched.find(id);
    // An empty name for any id that is not watched.
    return it != m_watched.end() ? it->second.convertedFileName : QString();
}

void ConvertFileToScoreService::markDownloaded(int id)
{
    // Called only after a successful download; the id is forgotten and the file rewritten.
    m_watched.erase(id);
    saveWatchedItems();
}

void ConvertFileToScoreService::clearDownloading(int id)
{
    auto it = m_watched.find(id);
    // Resetting lastStatus to None makes the next poll see a change again, which calls
    // downloadIfNotAlready once more; this is how downloads are retried.
    if (it != m_watched.end() && it->second.downloading) {
        it->second.downloading = false;
        it->second.lastStatus = ConvertStatus::None;
    }
}

Ret ConvertFileToScoreService::withFileName(const Ret& ret, int id) const
{
    // The copy keeps only code and text, so other data in the original Ret is not carried over.
    // The name is empty once the id is no longer watched.
    Ret copy(ret.code(), ret.text());
    copy.setData(kCftsNameKey, convertedFileNameFor(id));
    return copy;
}

std::string ConvertFileToScoreService::logId(int id, ConvertType type) const
{
    // Example: id 12 named "Song" gives "Song" in quotes followed by " (conversion 12 (type: …))".
    return cftsQuoted(convertedFileNameFor(id)) + " (conversion " + std::to_string(id) + " (type: "
           + orva::cloud::convertTypeText(type) + "))";
}

// ---- The pending-conversions file

void ConvertFileToScoreService::loadWatchedItems()
{
    const auto& fs = fileSystem.get();
    const auto& config = configuration.get();
    if (!fs || !config) {
        return;
    }

    const RetVal<orva::ByteArray> data = fs->readFile(config->pendingConvertsJsonPath());
    if (!data.ret.success()) {
        // Any other read error is logged; in every failing case the watched list is left as it
        // was.
        if (data.ret.code() != kCftsFileNotFound) {
            LOGE() << "Could not read the pending conversions file: " << data.ret.toString();
        }
        return;
    }
    // An empty file means no pending conversions.
    if (data.val.empty()) {
        return;
    }

    std::string err;
    const orva::JsonDocument doc = orva::JsonDocument::fromJson(data.val, &err);
    if (!err.empty()) {
        LOGE() << "Could not parse the pending conversions file: " << err;
        return;
    }
    // A root that is not an array is ignored without a log entry.
    if (!doc.isArray()) {
        return;
    }

    const orva::JsonArray items = doc.rootArray();
    for (size_t i = 0; i < items.size(); ++i) {
        const orva::JsonObject obj = items.at(i).toObject();
        QString name = QString::fromStdString(obj.value(kCftsNameKey).toStdString());
        // The file may have been edited: a name that could not name a file is not used.
        if (!name.isEmpty() && !io::isAllowedFileName(io::path_t(name))) {
            LOGW() << "a pending conversion with a name that is not allowed is named \"Untitled\"";
            name = QStringLiteral("Untitled");
        }
        // Entries merge into m_watched, a repeated id overwriting the earlier one, each with no
        // download flag and status None.
        m_watched[obj.value("id").toInt()] = WatchedItem { static_cast<ConvertType>(obj.value("type").toInt()), name,
                                                           false, ConvertStatus::None };
    }
}

void ConvertFileToScoreService::saveWatchedItems()
{
    const auto& fs = fileSystem.get();
    const auto& config = configuration.get();
    if (!fs || !config) {
        return;
    }

    // The whole list is rewritten each time, holding only id, type and name; the download flag and
    // last status are not saved.
    orva::JsonArray items;
    for (const auto& [id, item] : m_watched) {
        orva::JsonObject obj;
        obj.set("id", id);
        obj.set("type", int(item.type));
        // Empty names are left out of the entry.
        if (!item.convertedFileName.isEmpty()) {
            obj.set(kCftsNameKey, item.convertedFileName.toStdString());
        }
        items.append(obj);
    }

    const Ret ret = fs->writeFile(config->pendingConvertsJsonPath(), orva::JsonDocument(items).toJson());
    // A failed write is only logged; the in-memory list stays as it is.
    if (!ret.success()) {
        LOGE() << "Could not save the pending conversions list: " << ret.toString();
    }
}
