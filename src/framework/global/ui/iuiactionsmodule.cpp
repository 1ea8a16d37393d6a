/*
 * Gives modules with a fixed action list a channel never sent on.
 */
#include "iuiactionsmodule.h"

using namespace orva::ui;

ivra::async::Channel<UiActionList> IUiActionsModule::actionsChanged() const
{
    static const ivra::async::Channel<UiActionList> never;
    return never;
}
