/*
 * Keeps the recent-files list in memory and mirrors it to a JSON file that is guarded by a lock
 * shared across windows. Every read of the list reloads the file, drops entries whose files have
 * disappeared and schedules a save of the trimmed list. Each change passes through
 * setRecentFilesList, which ignores a list equal to the current one, trims the thumbnail cache
 * and, when asked, saves the list and sends the change notification. Thumbnails are read on the
 * global thread pool under the cache mutex, and the result is delivered on the thread that asked
 * for it.
 */
#include "recentfilescontroller.h"

#include <algorithm>
#include <thread>

#include <QPixmap>
#include <QThreadPool>

#include "global/async/async.h"
#include "global/defer.h"
#include "global/log.h"
#include "global/multiwindows/resourcelockguard.h"
#include "global/serialization/json.h"

using namespace tes::project;
using orva::Ret;
using orva::RetVal;
namespace io = orva::io;

// The cache is created at once as a shared object, so pool tasks can hold their own reference to
// it.
RecentFilesController::RecentFilesController()
    : m_thumbnailCache(std::make_shared<ThumbnailCache>())
{
}

RecentFilesController::~RecentFilesController() = default;

void RecentFilesController::init()
{
    const auto& windows = multiwindowsProvider.get();
    // Without a multi-windows provider, changes made by other instances are never announced.
    if (!windows) {
        return;
    }
    windows->sharedResourceChanged().onReceive(this, [this](const std::string& name) {
        // Our own saves are announced too; only the other instances' changes count.
        if (name == kRecentFilesResourceName && !m_isSaving) {
            m_recentFilesListChanged.notify();
        }
    });
}

const RecentFilesList& RecentFilesController::recentFilesList() const
{
    // Reads the file again on every call. The returned reference points to the member, which the
    // next load or change replaces.
    loadRecentFilesList();
    removeNonexistentFiles();
    return m_recentFilesList;
}

ivra::async::Notification RecentFilesController::recentFilesListChanged() const
{
    return m_recentFilesListChanged;
}

void RecentFilesController::prependRecentFile(const RecentFile& file)
{
    // An empty path changes nothing: there is no save, no notification and no platform hook.
    if (file.path.empty()) {
        return;
    }

    const auto& fs = fileSystem.get();
    RecentFilesList list;
    // The new entry goes first, followed by the older entries in their previous order, minus any
    // with the same path and any whose file is gone. Example: [A, B, C] with B prepended becomes
    // [B, A, C]. The existence check is skipped when there is no file system.
    list.reserve(m_recentFilesList.size() + 1);
    list.push_back(file);
    for (const RecentFile& other : m_recentFilesList) {
        if (other.path == file.path) {
            continue;
        }
        if (fs && !fs->exists(other.path).success()) {
            continue;
        }
        list.push_back(other);
    }

    setRecentFilesList(list, true);
    prependPlatformRecentFile(file.path);
}

void RecentFilesController::moveRecentFile(const io::path_t& before, const RecentFile& after)
{
    // Only the first entry whose path equals before is replaced. If no entry matches, nothing is
    // saved or notified.
    RecentFilesList list = m_recentFilesList;
    for (RecentFile& file : list) {
        if (file.path == before) {
            file = after;
            setRecentFilesList(list, true);
            return;
        }
    }
}

void RecentFilesController::clearRecentFiles()
{
    setRecentFilesList({}, true);
    clearPlatformRecentFiles();
}

void RecentFilesController::loadRecentFilesList() const
{
    const auto& config = configuration.get();
    const auto& fs = fileSystem.get();

    orva::ByteArray json;
    {
        // The read lock covers only the file read and is released before any parsing.
        orva::mi::ReadResourceLockGuard guard(multiwindowsProvider.get(), kRecentFilesResourceName);
        if (config && fs) {
            const RetVal<orva::ByteArray> data = fs->readFile(config->recentFilesJsonPath());
            if (data.ret.success()) {
                json = data.val;
            }
        }
    }

    // The compatibility data is used when the file is missing, cannot be read or is empty.
    if (json.empty() && config) {
        json = config->compatRecentFilesData();
    }

    // Loading never writes the list back and never notifies, even if the loaded list differs from
    // the one in memory.
    setRecentFilesList(json.empty() ? RecentFilesList() : fromJson(json), false);
}

void RecentFilesController::removeNonexistentFiles() const
{
    const auto& fs = fileSystem.get();
    if (!fs) {
        return;
    }

    RecentFilesList kept;
    kept.reserve(m_recentFilesList.size());
    for (const RecentFile& file : m_recentFilesList) {
        if (fs->exists(file.path).success()) {
            kept.push_back(file);
        }
    }
    // An unchanged count means no entry was removed, so there is nothing to store.
    if (kept.size() == m_recentFilesList.size()) {
        return;
    }

    // Updates the list in memory right away but holds back the save and the notification.
    setRecentFilesList(kept, false);

    // Saved once the caller, which holds a reference to the list, is done with it.
    ivra::async::Async::call(this, [this]() {
        saveRecentFilesList();
        m_recentFilesListChanged.notify();
    });
}

void RecentFilesController::setRecentFilesList(const RecentFilesList& list, bool saveRequired) const
{
    // An equal list skips all the work: the cache cleanup, the save and the notification.
    if (list == m_recentFilesList) {
        return;
    }

    m_recentFilesList = list;
    // Runs on every real change, whether or not the list is saved.
    cleanUpThumbnailCache(list);

    if (saveRequired) {
        saveRecentFilesList();
        m_recentFilesListChanged.notify();
    }
}

void RecentFilesController::saveRecentFilesList() const
{
    // While this flag is set, the shared-resource handler in init ignores change announcements.
    // The Defer clears the flag on every return path, including the early return when a dependency
    // is missing.
    m_isSaving = true;
    orva::Defer clearSaving([this]() { m_isSaving = false; });

    const auto& config = configuration.get();
    const auto& fs = fileSystem.get();
    if (!config || !fs) {
        return;
    }

    const orva::ByteArray json = toJson(m_recentFilesList);

    // The write lock is held only for the write, after the JSON has been built.
    orva::mi::WriteResourceLockGuard guard(multiwindowsProvider.get(), kRecentFilesResourceName);
    const Ret ret = fs->writeFile(config->recentFilesJsonPath(), json);
    if (!ret.success()) {
        // A failed write is only logged. The list in memory stays, and the caller still sends its
        // notification.
        LOGE() << "Failed to save recent files list: " << ret.toString();
    }
}

orva::ByteArray RecentFilesController::toJson(const RecentFilesList& list)
{
    orva::JsonArray array;
    for (const RecentFile& file : list) {
        // Example: an entry with path "/a.tvxz" and no display name is stored as "/a.tvxz". With
        // display name "Song" it is stored as {"path": "/a.tvxz", "displayName": "Song"}.
        if (file.displayName.isEmpty()) {
            array.append(file.path.toStdString());
        } else {
            orva::JsonObject object;
            object.set("path", file.path.toStdString());
            object.set("displayName", file.displayName.toStdString());
            array.append(object);
        }
    }
    return orva::JsonDocument(array).toJson(orva::JsonDocument::Format::Indented);
}

RecentFilesList RecentFilesController::fromJson(const orva::ByteArray& json)
{
    std::string error;
    const orva::JsonDocument document = orva::JsonDocument::fromJson(json, &error);
    // Malformed JSON is logged and loads as an empty list.
    if (!error.empty()) {
        LOGE() << "Loading JSON failed: " << error;
        return {};
    }
    // A root that is valid JSON but not an array gives an empty list without any log message.
    if (!document.isArray()) {
        return {};
    }

    const orva::JsonArray array = document.rootArray();
    RecentFilesList list;
    list.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        const orva::JsonValue value = array.at(i);
        // Array elements that are neither strings nor objects are skipped.
        if (value.isString()) {
            list.push_back(RecentFile { io::path_t(value.toStdString()), QString() });
        } else if (value.isObject()) {
            const orva::JsonObject object = value.toObject();
            RecentFile file;
            file.path = io::path_t(object.value("path").toStdString());
            file.displayName = QString::fromStdString(object.value("displayName").toStdString());
            list.push_back(file);
        }
    }
    return list;
}

void RecentFilesController::cleanUpThumbnailCache(const RecentFilesList& list) const
{
    // Collects the paths to keep as strings, because the cache is keyed by the string form of each
    // path.
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const RecentFile& file : list) {
        paths.push_back(file.path.toStdString());
    }

    // The task holds its own copies of the cache pointer and the paths, so it never touches the
    // controller after it is queued.
    QThreadPool::globalInstance()->start([cache = m_thumbnailCache, paths = std::move(paths)]() {
        std::lock_guard<std::mutex> lock(cache->mutex);
        // An empty list empties the whole cache without comparing entries.
        if (paths.empty()) {
            cache->entries.clear();
            return;
        }
        for (auto it = cache->entries.begin(); it != cache->entries.end();) {
            const bool listed = std::find(paths.begin(), paths.end(), it->first) != paths.end();
            // erase returns the iterator that follows, so erasing while looping stays valid.
            it = listed ? std::next(it) : cache->entries.erase(it);
        }
    });
}

ivra::async::Promise<QPixmap> RecentFilesController::thumbnail(const io::path_t& filePath) const
{
    using PixmapPromise = ivra::async::Promise<QPixmap>;

    // An empty path is rejected without reaching the thread pool.
    if (filePath.empty()) {
        // Deferred: the caller subscribes before the rejection is delivered.
        return PixmapPromise([](PixmapPromise::Resolve, PixmapPromise::Reject reject) {
            reject(int(Ret::UnknownError), "Invalid file specified");
            return PixmapPromise::Result::unchecked();
        }, ivra::async::PromiseType::Deferred);
    }

    // The dependencies are fetched here, on the calling thread, so the pool task needs nothing
    // from the controller.
    auto cache = m_thumbnailCache;
    auto fs = fileSystem.get();
    auto reader = tvxMetaReader.get();
    // Remembered so that the result can be posted back to this thread.
    const std::thread::id requester = std::this_thread::get_id();

    return PixmapPromise([cache, fs, reader, filePath, requester](PixmapPromise::Resolve resolve,
                                                                  PixmapPromise::Reject reject) {
        QThreadPool::globalInstance()->start([cache, fs, reader, filePath, requester, resolve, reject]() {
            RetVal<QImage> result;
            {
                // Held while the score is read: thumbnails are made one at a time.
                std::lock_guard<std::mutex> lock(cache->mutex);
                // A cached image is reused only when its entry is valid and the file's
                // modification time still matches. Example: an entry stored at time T is reused
                // while the file reports T and read again once the time changes.
                const orva::DateTime lastModified = fs ? fs->lastModified(filePath) : orva::DateTime();
                // operator[] inserts an invalid default entry the first time a path is seen.
                ThumbnailEntry& entry = cache->entries[filePath.toStdString()];
                if (entry.valid && entry.lastModified == lastModified) {
                    result = RetVal<QImage>::make_ok(entry.image);
                } else {
                    // With no metadata reader, the request fails with InternalError.
                    result = reader ? reader->readThumbnail(filePath) : RetVal<QImage>(Ret(Ret::InternalError));
                    if (result.ret.success()) {
                        entry = ThumbnailEntry { result.val, lastModified, true };
                    } else {
                        // A failed read leaves the entry invalid, so the next request tries the
                        // file again.
                        entry = ThumbnailEntry();
                    }
                }
            }

            // Pixmaps belong to the requesting (GUI) thread.
            ivra::async::Async::call(nullptr, [result, resolve, reject]() {
                if (result.ret.success()) {
                    resolve(QPixmap::fromImage(result.val));
                } else {
                    reject(result.ret.code(), result.ret.toString());
                }
            }, requester);
        });
        // The body returns at once; resolve or reject is called later, from the call posted to the
        // requesting thread.
        return PixmapPromise::Result::unchecked();
    }, ivra::async::PromiseType::Immediate);
}
