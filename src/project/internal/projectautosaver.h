#pragma once

#include <QTimer>

#include "global/async/asyncable.h"
#include "global/io/ifilesystem.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

#include "context/iglobalcontext.h"

#include "project/iprojectautosaver.h"
#include "project/iprojectconfiguration.h"

namespace tes::project {
// Saves the current project of its context at the configured interval into its
// autosave file ("<file>.autosave", or the new-project path for a score never saved),
// and removes that file once the project no longer needs it. Main thread only; the
// constructor does no I/O and starts nothing: init arms the timer.
class ProjectAutoSaver : public IProjectAutoSaver, public ivra::async::Asyncable, public ivra::modularity::Contextable
{
public:
    ivra::modularity::GlobalInject<IProjectConfiguration> configuration;
    ivra::modularity::GlobalInject<orva::io::IFileSystem> fileSystem;
    ivra::modularity::ContextInject<context::IGlobalContext> globalContext { this };

public:
    explicit ProjectAutoSaver(const ivra::modularity::ContextPtr& iocCtx);

    void init();

    bool projectHasUnsavedChanges(const orva::io::path_t& projectPath) const override;
    void removeProjectUnsavedChanges(const orva::io::path_t& projectPath) override;
    bool isAutosaveOfNewlyCreatedProject(const orva::io::path_t& projectPath) const override;
    orva::io::path_t projectOriginalPath(const orva::io::path_t& projectAutoSavePath) const override;
    orva::io::path_t projectAutoSavePath(const orva::io::path_t& projectPath) const override;

    //! The timer's work: saves the current project when it changed since its last autosave.
    void onTrySave();

    //! The autosave file the next update removes when the project stops needing it.
    const orva::io::path_t& pendingAutosavePath() const { return m_pendingAutosavePath; }
    const QTimer& timer() const { return m_timer; }

    //! A stored interval below one minute counts as one minute.
    static int timerIntervalMs(int minutes);

private:
    INotationProjectPtr currentProject() const;
    orva::io::path_t projectPath(const INotationProjectPtr& project) const;
    void update();

    QTimer m_timer;
    orva::io::path_t m_pendingAutosavePath;
};
}
