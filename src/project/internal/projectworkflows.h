#pragma once

// The file-workflow services of the application that the project module constructs.
// They belong to the user interface; without one each exists with its constructor and
// an init that does nothing.

#include <memory>

#include "global/modularity/contextable.h"
#include "global/ui/iuiactionsmodule.h"

#include "project/iconvertfiletoscorescenario.h"
#include "project/iconvertfiletoscoreservice.h"
#include "project/iexportprojectscenario.h"
#include "project/iopensaveprojectscenario.h"
#include "project/iprojectautosaver.h"
#include "project/irecentfilescontroller.h"

namespace tes::project {
class ProjectActionsController;

class RecentFilesController : public IRecentFilesController
{
public:
    RecentFilesController() = default;

    void init() { prepareRecentFilesList(); }

protected:
    // The platform's own list of recent documents; no such list on this platform.
    virtual void prepareRecentFilesList() {}
};

class ProjectAutoSaver : public IProjectAutoSaver, public ivra::modularity::Contextable
{
public:
    explicit ProjectAutoSaver(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    void init() {}
};

class OpenSaveProjectScenario : public IOpenSaveProjectScenario, public ivra::modularity::Contextable
{
public:
    explicit OpenSaveProjectScenario(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}
};

class ExportProjectScenario : public IExportProjectScenario, public ivra::modularity::Contextable
{
public:
    explicit ExportProjectScenario(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    // Exports are driven by the application's dialogs, which this build does not have.
    bool exportScores(const notation::INotationPtrList&, const orva::io::path_t&, INotationWriter::UnitType,
                      bool = false) const override { return false; }
};

class ConvertFileToScoreService : public IConvertFileToScoreService, public ivra::modularity::Contextable
{
public:
    explicit ConvertFileToScoreService(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    void init() {}
};

class ConvertFileToScoreScenario : public IConvertFileToScoreScenario, public ivra::modularity::Contextable
{
public:
    explicit ConvertFileToScoreScenario(const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx) {}

    void init() {}
};

// The project module's user-interface actions; none without a user interface.
class ProjectUiActions : public orva::ui::IUiActionsModule, public ivra::modularity::Contextable
{
public:
    ProjectUiActions(std::shared_ptr<ProjectActionsController> controller, const ivra::modularity::ContextPtr& iocCtx)
        : Contextable(iocCtx), m_controller(std::move(controller)) {}

    const orva::ui::UiActionList& actionsList() const override { return m_actions; }
    bool actionEnabled(const orva::ui::UiAction&) const override { return false; }
    ivra::async::Channel<orva::actions::ActionCodeList> actionEnabledChanged() const override { return m_enabledChanged; }
    bool actionChecked(const orva::ui::UiAction&) const override { return false; }
    ivra::async::Channel<orva::actions::ActionCodeList> actionCheckedChanged() const override { return m_checkedChanged; }

private:
    std::shared_ptr<ProjectActionsController> m_controller;
    orva::ui::UiActionList m_actions;
    ivra::async::Channel<orva::actions::ActionCodeList> m_enabledChanged;
    ivra::async::Channel<orva::actions::ActionCodeList> m_checkedChanged;
};
}
