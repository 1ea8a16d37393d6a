#pragma once

#include "global/actions/actiontypes.h"
#include "global/async/channel.h"

#include "uiaction.h"

namespace orva::ui {
// The actions one module contributes to the user interface, with their state.
class IUiActionsModule
{
public:
    virtual ~IUiActionsModule() = default;

    virtual const UiActionList& actionsList() const = 0;
    // For modules whose list never changes: one process-wide channel that is never
    // sent on; every call returns a value sharing it.
    virtual ivra::async::Channel<UiActionList> actionsChanged() const;

    virtual bool actionEnabled(const UiAction& act) const = 0;
    virtual ivra::async::Channel<actions::ActionCodeList> actionEnabledChanged() const = 0;

    virtual bool actionChecked(const UiAction& act) const = 0;
    virtual ivra::async::Channel<actions::ActionCodeList> actionCheckedChanged() const = 0;
};
}
