/*
 * Declares the interface of one opened score project. Callers reach its file path and display
 * name, each with a change notification, and load it from a path or create it from options. It
 * also carries the cloud and cloud-audio info, the newly-created, imported and save-needed state,
 * and saving to a path, a page or a QIODevice. Completed saves are reported on a channel with the
 * path and save mode. The master notation and the audio settings come back as shared pointers.
 */
#pragma once

#include <memory>

#include <QString>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/io/path.h"
#include "global/types/ret.h"
#include "global/types/valnt.h"

#include "types/projecttypes.h"

// Only a forward declaration is needed, since writeToDevice takes just a pointer to the device.
class QIODevice;

namespace tes::notation {
class IMasterNotation;
}

namespace tes::project {
class IProjectAudioSettings;
struct ProjectCreateOptions;

// The document of one opened score file: its master notation, audio settings, file
// and save state.
class INotationProject
{
public:
    virtual ~INotationProject() = default;

    virtual orva::io::path_t path() const = 0;
    virtual void setPath(const orva::io::path_t& path) = 0;
    virtual ivra::async::Notification pathChanged() const = 0;

    virtual QString displayName() const = 0;
    virtual ivra::async::Notification displayNameChanged() const = 0;

    // openParams and format have defaults, so a caller may load with the path alone.
    virtual orva::Ret load(const orva::io::path_t& path, const OpenParams& openParams = OpenParams(),
                           const std::string& format = "") = 0;
    virtual orva::Ret createNew(const ProjectCreateOptions& projectInfo) = 0;

    virtual bool isCloudProject() const = 0;
    virtual const CloudProjectInfo& cloudInfo() const = 0;
    virtual void setCloudInfo(const CloudProjectInfo& info) = 0;
    virtual const CloudAudioInfo& cloudAudioInfo() const = 0;
    virtual void setCloudAudioInfo(const CloudAudioInfo& audioInfo) = 0;

    virtual bool isNewlyCreated() const = 0;
    virtual void markAsNewlyCreated() = 0;
    virtual bool isImported() const = 0;
    virtual void markAsUnsaved() = 0;

    // needSave wraps its bool in ValNt, unlike the plain bool that needAutoSave returns.
    virtual orva::ValNt<bool> needSave() const = 0;
    virtual orva::Ret canSave() const = 0;
    virtual bool needAutoSave() const = 0;
    virtual void setNeedAutoSave(bool val) = 0;

    // Every argument has a default: an empty path, SaveMode::Save and a backup, so save() works
    // with no arguments.
    virtual orva::Ret save(const orva::io::path_t& path = orva::io::path_t(), SaveMode saveMode = SaveMode::Save,
                           bool createBackup = true) = 0;
    virtual orva::Ret savePage(const orva::io::path_t& path, int pageNum) = 0;
    // Each completed save is pushed on this channel with the path and the mode used.
    virtual ivra::async::Channel<orva::io::path_t, SaveMode> saveComplited() const = 0;
    virtual orva::Ret writeToDevice(QIODevice* device) = 0;

    virtual ProjectMeta metaInfo() const = 0;
    virtual void setMetaInfo(const ProjectMeta& meta, bool undoable = false) = 0;

    // Both are returned as shared pointers, so callers share them with the project.
    virtual std::shared_ptr<notation::IMasterNotation> masterNotation() const = 0;
    virtual std::shared_ptr<IProjectAudioSettings> audioSettings() const = 0;
};

using INotationProjectPtr = std::shared_ptr<INotationProject>;
}
