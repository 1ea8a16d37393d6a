/*
 * Saves the current project into an autosave file on a single-shot timer and deletes autosave
 * files that no longer apply. init sets the timer from the configuration and follows its enable
 * and interval channels. On each current-project change it also hooks the project's path and
 * needSave notifications to update. update keeps m_pendingAutosavePath in step with the current
 * project and removes the previous project's autosave whenever that path changes. onTrySave runs
 * on each timeout and re-arms the timer when it ends; the remaining methods map between project
 * paths and autosave paths.
 */
#include "projectautosaver.h"

#include <algorithm>

#include "global/defer.h"
#include "global/log.h"

#include "engraving/infrastructure/tvxtypes.h"

using namespace tes::project;
using orva::Ret;
namespace io = orva::io;

ProjectAutoSaver::ProjectAutoSaver(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

int ProjectAutoSaver::timerIntervalMs(int minutes)
{
    // Zero or negative minutes clamp to one, so 0 gives 60000 ms and 5 gives 300000 ms.
    return std::max(minutes, 1) * 60000;
}

void ProjectAutoSaver::init()
{
    const auto& config = configuration.get();

    // Single-shot because onTrySave re-arms the timer itself once an attempt ends; a repeating
    // timer would keep counting during a save.
    m_timer.setSingleShot(true);
    // Qt keeps full-second accuracy for this type, which is enough for intervals measured in
    // minutes.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    // Without a configuration the interval is one minute, but the timer is never started, because
    // the start below needs a configuration.
    m_timer.setInterval(timerIntervalMs(config ? config->autoSaveIntervalMinutes() : 1));
    // The timer is the connection's context object, so the connection goes away when the timer,
    // owned by this object, is destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this]() { onTrySave(); });
    if (config && config->isAutoSaveEnabled()) {
        m_timer.start();
    }

    if (config) {
        config->autoSaveEnabledChanged().onReceive(this, [this](bool enabled) {
            // Nothing happens when the state already matches, so re-enabling an active timer does
            // not reset its countdown.
            if (m_timer.isActive() == enabled) {
                return;
            }
            if (enabled) {
                m_timer.start();
            } else {
                m_timer.stop();
            }
        });
        config->autoSaveIntervalChanged().onReceive(this, [this](int minutes) {
            // QTimer restarts a running timer when its interval is set, so the countdown starts
            // over with the new length.
            m_timer.setInterval(timerIntervalMs(minutes));
        });
    }

    // Sets the pending path for whatever project is current at init, before any change
    // notification arrives.
    update();

    const auto& context = globalContext.get();
    if (!context) {
        return;
    }
    context->currentProjectChanged().onNotify(this, [this]() {
        const INotationProjectPtr project = currentProject();

        // A new score is kept from its first moment.
        if (project && project->isNewlyCreated() && !project->isImported()) {
            const auto& c = configuration.get();
            // Without a configuration this counts as an InternalError failure. The handler then
            // returns before hooking the project and before calling update.
            const Ret ret = c ? project->save(c->newProjectTemporaryPath(), SaveMode::AutoSave, true)
                            : Ret(Ret::InternalError);
            if (!ret.success()) {
                LOGE() << "[autosave] failed to save project, err: " << ret.toString();
                return;
            }
        }

        if (project) {
            // These hooks are added for each project that becomes current, so update runs again
            // whenever its path or its need to save changes.
            project->pathChanged().onNotify(this, [this]() { update(); });
            project->needSave().notification.onNotify(this, [this]() { update(); });
        }

        // After a switch this removes the previous project's autosave, because its path no longer
        // matches.
        update();
    });
}

INotationProjectPtr ProjectAutoSaver::currentProject() const
{
    const auto& context = globalContext.get();
    return context ? context->currentProject() : nullptr;
}

io::path_t ProjectAutoSaver::projectPath(const INotationProjectPtr& project) const
{
    // A newly created project has no file of its own, so its autosave path is the configured
    // temporary path. It is empty when there is no configuration.
    if (project->isNewlyCreated()) {
        const auto& config = configuration.get();
        return config ? config->newProjectTemporaryPath() : io::path_t();
    }
    return project->path();
}

void ProjectAutoSaver::update()
{
    const INotationProjectPtr project = currentProject();
    // newPath is empty when there is no project or the project does not need an autosave.
    const io::path_t newPath = project && project->needAutoSave() ? projectPath(project) : io::path_t();

    // The autosave of a project that no longer needs one, moved, or is no longer current.
    if (!m_pendingAutosavePath.empty() && m_pendingAutosavePath != newPath) {
        // For example, the pending path is /a/x.tvxz and the user saves, so needAutoSave becomes
        // false. newPath is then empty, and the autosave file derived from /a/x.tvxz is deleted.
        removeProjectUnsavedChanges(m_pendingAutosavePath);
    }

    // The path is stored even when empty, so a file that was already removed is not removed again
    // on the next update.
    m_pendingAutosavePath = newPath;
}

void ProjectAutoSaver::onTrySave()
{
    // The next attempt is one interval after this one ended.
    orva::Defer restart([this]() {
        // The configuration is read again on each attempt, so disabling autosave during a save
        // stops the timer from being re-armed.
        const auto& config = configuration.get();
        if (config && config->isAutoSaveEnabled()) {
            m_timer.start();
        }
    });

    const INotationProjectPtr project = currentProject();
    if (!project) {
        LOGD() << "[autosave] no project";
        return;
    }

    // The flag is cleared after each successful autosave, so an unchanged project is not rewritten
    // every interval.
    if (!project->needAutoSave()) {
        LOGD() << "[autosave] project does not need save";
        return;
    }

    if (!project->canSave().success()) {
        LOGD() << "[autosave] project could not be saved";
        return;
    }

    const io::path_t path = projectPath(project);
    // A new project is written straight to the temporary path, the same file created when it
    // became current. Any other project goes to the sibling autosave file, so the real project
    // file is left untouched.
    const io::path_t target = project->isNewlyCreated() ? path : projectAutoSavePath(path);
    const Ret ret = project->save(target, SaveMode::AutoSave, true);
    if (ret.success()) {
        // The flag is cleared only on success; after a failure it stays set and the next tick
        // tries again.
        project->setNeedAutoSave(false);
        LOGD() << "[autosave] successfully saved project";
    } else {
        LOGE() << "[autosave] failed to save project, err: " << ret.toString();
    }
}

bool ProjectAutoSaver::projectHasUnsavedChanges(const io::path_t& projectPath) const
{
    const auto& fs = fileSystem.get();
    // Reports false when no file system service is available; otherwise it is true only if the
    // autosave path derived from projectPath exists.
    return fs && fs->exists(projectAutoSavePath(projectPath)).success();
}

void ProjectAutoSaver::removeProjectUnsavedChanges(const io::path_t& projectPath)
{
    // The new-project temporary file is itself the autosave, so it is deleted directly; any other
    // path is first mapped to its autosave sibling.
    const io::path_t target = isAutosaveOfNewlyCreatedProject(projectPath) ? projectPath : projectAutoSavePath(projectPath);
    if (const auto& fs = fileSystem.get()) {
        fs->remove(target, false);
    }
}

bool ProjectAutoSaver::isAutosaveOfNewlyCreatedProject(const io::path_t& projectPath) const
{
    const auto& config = configuration.get();
    // This is an exact path comparison with no normalisation.
    return config && projectPath == config->newProjectTemporaryPath();
}

io::path_t ProjectAutoSaver::projectOriginalPath(const io::path_t& projectAutoSavePath) const
{
    // If the suffix is not AUTOSAVE_SUFFIX, the input is treated as the project path itself.
    ON_ASSERT_FAILED(io::suffix(projectAutoSavePath) == AUTOSAVE_SUFFIX) {
        return engraving::mainFilePath(projectAutoSavePath);
    }

    // The directory is joined with the file name minus its last suffix, which strips
    // AUTOSAVE_SUFFIX before mainFilePath resolves the result.
    const io::path_t withoutSuffix = io::absoluteDirpath(projectAutoSavePath)
                                     .appendingComponent(io::filename(projectAutoSavePath, false));
    return engraving::mainFilePath(withoutSuffix);
}

io::path_t ProjectAutoSaver::projectAutoSavePath(const io::path_t& projectPath) const
{
    if (io::suffix(projectPath) == "tvxx") {
        // For a tvxx project, the autosave belongs to its directory: for /a/x/x.tvxx the suffix is
        // appended to /a/x.
        return io::absoluteDirpath(projectPath).appendingSuffix(AUTOSAVE_SUFFIX);
    }
    return projectPath.appendingSuffix(AUTOSAVE_SUFFIX);
}
