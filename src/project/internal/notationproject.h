/*
 * Ties one score document to its file: the project owns the engraving project, the master notation
 * built over its master score and the project's audio settings, and keeps the path, cloud
 * information and save-state flags beside them. createNew builds those objects through
 * setupProject before it starts tracking changes, so that needSave can report later edits. save
 * sends each mode down its own road, and the Tessiva formats pass through doSave, which writes a
 * temporary beside the target, backs up the old file, reads a ZIP back and only then puts it in
 * place of the score. markAsSaved clears the need-save state and moves the path, and saveComplited
 * tells listeners once a save has succeeded.
 */
#pragma once

#include <memory>
#include <string>

#include "global/async/asyncable.h"
#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/iglobalconfiguration.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "engraving/infrastructure/tvxtypes.h"

#include "project/inotationproject.h"
#include "project/inotationreadersregister.h"
#include "project/inotationwritersregister.h"

class QIODevice;

namespace tes::context {
class IGlobalContext;
}

namespace tes::engraving {
class EngravingProject;
class MasterScore;
class TvxWriter;
namespace rendering {
class IScoreRenderer;
}
namespace write {
class WriteContext;
}
}

namespace tes::notation {
class INotationConfiguration;
class MasterNotation;
}

namespace tes::project {
class IProjectConfiguration;
class IProjectMigrator;
class ProjectAudioSettings;

// One opened score file: the engraving project with its master score, the master
// notation over it and the per-project audio settings, with the document's file and
// save state. Always held by a shared pointer.
class NotationProject : public INotationProject, public ivra::modularity::Contextable,
    public ivra::async::Asyncable
{
public:
    // Global services; the save code checks some of them for null before use, but makeBackup reads
    // the project configuration without a check.
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::GlobalInject<IProjectConfiguration> projectConfiguration;
    ivra::modularity::GlobalInject<orva::IGlobalConfiguration> globalConfiguration;
    ivra::modularity::GlobalInject<notation::INotationConfiguration> notationConfiguration;
    // Context services are resolved through this object, so they come from the context that was
    // passed to the constructor.
    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };
    ivra::modularity::ContextInject<INotationReadersRegister> notationReadersRegister { this };
    ivra::modularity::ContextInject<INotationWritersRegister> notationWritersRegister { this };
    ivra::modularity::ContextInject<IProjectMigrator> projectMigrator { this };
    ivra::modularity::ContextInject<engraving::rendering::IScoreRenderer> scoreRenderer { this };

public:
    explicit NotationProject(const ivra::modularity::ContextPtr& iocCtx);
    ~NotationProject() override;

    // Copying is refused: listeners and the part notations refer to this one object.
    NotationProject(const NotationProject&) = delete;
    NotationProject& operator=(const NotationProject&) = delete;

    // File and name (notationproject.cpp)
    orva::io::path_t path() const override;
    // markAsSaved calls this with the path that was saved to, and createNew sets it to the bare
    // title.
    void setPath(const orva::io::path_t& path) override;
    ivra::async::Notification pathChanged() const override;

    QString displayName() const override;
    ivra::async::Notification displayNameChanged() const override;

    // Loading (notationproject.cpp)
    orva::Ret load(const orva::io::path_t& path, const OpenParams& openParams = OpenParams(),
                   const std::string& format = "") override;

    // New projects (notationproject_new.cpp)
    orva::Ret createNew(const ProjectCreateOptions& projectInfo) override;

    // Cloud information (notationproject.cpp)
    bool isCloudProject() const override;
    const CloudProjectInfo& cloudInfo() const override;
    void setCloudInfo(const CloudProjectInfo& info) override;
    const CloudAudioInfo& cloudAudioInfo() const override;
    void setCloudAudioInfo(const CloudAudioInfo& audioInfo) override;

    // Save state (notationproject.cpp)
    bool isNewlyCreated() const override;
    void markAsNewlyCreated() override;
    bool isImported() const override;
    void markAsUnsaved() override;

    orva::ValNt<bool> needSave() const override;
    orva::Ret canSave() const override;
    bool needAutoSave() const override;
    void setNeedAutoSave(bool val) override;

    // Saving (notationproject_save.cpp)
    orva::Ret save(const orva::io::path_t& path = orva::io::path_t(), SaveMode saveMode = SaveMode::Save,
                   bool createBackup = true) override;
    // Writes only the measures of one page, counted from zero, across all staves, as a range write
    // to another file. It fails on an out-of-range number or the project's own path, and sends
    // saveComplited with SavePage on success.
    orva::Ret savePage(const orva::io::path_t& path, int pageNum) override;
    // Carries the path argument as save received it, so a Save with an empty path reports an empty
    // path even though it wrote to m_path.
    ivra::async::Channel<orva::io::path_t, SaveMode> saveComplited() const override;
    // Builds a ZIP container in memory without a thumbnail and then writes it to the device in one
    // call. It needs a non-empty path and fails if fewer bytes are written than were built.
    orva::Ret writeToDevice(QIODevice* device) override;

    // Meta information (notationproject.cpp)
    ProjectMeta metaInfo() const override;
    void setMetaInfo(const ProjectMeta& meta, bool undoable = false) override;

    std::shared_ptr<notation::IMasterNotation> masterNotation() const override;
    std::shared_ptr<IProjectAudioSettings> audioSettings() const override;

    // Clears or raises the need-save state; nothing without a master score.
    void setNeedSave(bool needSave);

    // The translated title of a project without one.
    static QString scoreDefaultTitle();

private:
    // Loading (notationproject.cpp)
    void setupProject();
    orva::Ret doLoad(const orva::io::path_t& path, const OpenParams& openParams, const std::string& format);
    orva::Ret doImport(const orva::io::path_t& path, const OpenParams& openParams);
    void listenIfNeedSaveChanges();
    // Subscribes the main notation and every current part notation (their open state,
    // view state and solo/mute state) to the need-save tracking.
    void listenNotationsChanges();
    // Replaces the master score by its repeat-unrolled copy when it has repeats; true when it did.
    bool unrollRepeatsIfNeed();

    // New projects (notationproject_new.cpp)
    orva::Ret loadTemplate(const ProjectCreateOptions& projectOptions);

    // Saving (notationproject_save.cpp)
    void markAsSaved(const orva::io::path_t& path);
    // A suffix that is not Tessiva and not empty goes to exportProject; an empty suffix is saved
    // as a Tessiva container.
    orva::Ret saveScore(const orva::io::path_t& path, const std::string& fileSuffix, bool generateBackup = true,
                        bool createThumbnail = true, bool isAutosave = false,
                        const engraving::write::WriteContext* writeContext = nullptr);
    orva::Ret doSave(const orva::io::path_t& path, engraving::TvxIoMode ioMode, bool generateBackup = true,
                     bool createThumbnail = true, bool isAutosave = false,
                     const engraving::write::WriteContext* writeContext = nullptr);
    // Only a file with the ZIP suffix that already exists is backed up. A copy that fails leaves
    // the older backup in place.
    orva::Ret makeBackup(const orva::io::path_t& filePath);
    // Checks only ZIP containers: the container must open and its score entry must read back
    // non-empty.
    orva::Ret checkSavedFileForCorruption(engraving::TvxIoMode ioMode, const orva::io::path_t& path,
                                          const orva::io::path_t& scoreFileName);

    // Container content and partial saves (notationproject_save.cpp)
    orva::Ret writeProject(engraving::TvxWriter& tvxWriter, bool createThumbnail,
                           const engraving::write::WriteContext* writeContext = nullptr);
    // Refuses the project's own path and suffixes with no known mode. It skips the backup but
    // keeps the thumbnail.
    orva::Ret writeProject(const orva::io::path_t& path, const engraving::write::WriteContext* writeContext);
    // The file is opened only after a writer for the suffix is found.
    orva::Ret exportProject(const orva::io::path_t& path, const std::string& suffix);
    orva::Ret saveSelectionOnScore(const orva::io::path_t& path);

    std::shared_ptr<engraving::EngravingProject> m_engravingProject;
    std::shared_ptr<notation::MasterNotation> m_masterNotation;
    std::shared_ptr<ProjectAudioSettings> m_projectAudioSettings;

    CloudProjectInfo m_cloudInfo;
    CloudAudioInfo m_cloudAudioInfo;

    // Empty until a path is set, and save without a path then fails.
    orva::io::path_t m_path;
    ivra::async::Notification m_pathChanged;
    ivra::async::Notification m_displayNameChanged;
    ivra::async::Notification m_needSaveNotification;
    ivra::async::Channel<orva::io::path_t, SaveMode> m_saveComplited;

    // Set by createNew and loadTemplate, and cleared by markAsSaved.
    bool m_isNewlyCreated = false;
    bool m_isImported = false;
    bool m_needSaveFlag = false;
    bool m_needAutoSave = false;
    bool m_hasNonUndoStackChanges = false;
};

using NotationProjectPtr = std::shared_ptr<NotationProject>;
}
