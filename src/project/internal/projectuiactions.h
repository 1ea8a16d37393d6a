/*
 * Declares the module that hands the file and project actions to the UI layer and forwards
 * enabled-state queries to the actions controller.
 */
#pragma once

#include <memory>

#include "global/modularity/contextable.h"
#include "global/ui/iuiactionsmodule.h"

namespace tes::project {
class ProjectActionsController;

// The file and project actions as menus and toolbars show them; an action is enabled
// when the controller would receive it.
class ProjectUiActions : public orva::ui::IUiActionsModule, public ivra::modularity::Contextable
{
public:
    ProjectUiActions(std::shared_ptr<ProjectActionsController> controller, const ivra::modularity::ContextPtr& iocCtx);

    const orva::ui::UiActionList& actionsList() const override;
    bool actionEnabled(const orva::ui::UiAction& act) const override;
    ivra::async::Channel<orva::actions::ActionCodeList> actionEnabledChanged() const override;
    bool actionChecked(const orva::ui::UiAction& act) const override;
    ivra::async::Channel<orva::actions::ActionCodeList> actionCheckedChanged() const override;

private:
    // Static, so the table is built once and shared by every instance.
    static const orva::ui::UiActionList m_actions;

    // Can be null; in that case every action reports itself as disabled.
    std::shared_ptr<ProjectActionsController> m_controller;
    // Change channels that are returned to subscribers by actionEnabledChanged and
    // actionCheckedChanged.
    ivra::async::Channel<orva::actions::ActionCodeList> m_actionEnabledChanged;
    ivra::async::Channel<orva::actions::ActionCodeList> m_actionCheckedChanged;
};
}
