/*
 * Declares the fixed table of file and project actions and answers whether each one is enabled by
 * asking the actions controller. Every action in the table is shown unchecked. The table is built
 * once for the whole process and is shared by every instance.
 */
#include "projectuiactions.h"

#include "projectactionscontroller.h"

using namespace tes::project;
using orva::MnemonicString;
using orva::TranslatableString;
using orva::ui::UiAction;
using orva::ui::UiCtxAny;

namespace {
// Builds an action that is valid in any UI context. The title and description are translated in
// the "action" context, and the icon code is passed on unchanged; -1 is used when the caller gives
// none.
UiAction puaAction(const char* code, const char* title, const char* description, int icon = -1)
{
    return UiAction(code, UiCtxAny, "any", MnemonicString(TranslatableString("action", title)),
                    TranslatableString("action", description), static_cast<orva::ui::IconCode::Code>(icon));
}
}

// actionsList returns this list in exactly this order.
const orva::ui::UiActionList ProjectUiActions::m_actions = {
    puaAction("file-open", "&Open…", "Open", 0xEF23),
    puaAction("file-new", "&New…", "New", 0xEF22),
    puaAction("file-close", "&Close", "Close"),
    puaAction("file-save", "&Save", "Save", 0xEF29),
    puaAction("file-save-as", "Save &as…", "Save as"),
    puaAction("file-save-a-copy", "Save a &copy…", "Save a copy"),
    puaAction("file-save-selection", "Save &selection…", "Save selection"),
    puaAction("file-save-to-cloud", "Save to clo&ud…", "Save to cloud", 0xEF25),
    puaAction("file-publish", "Publish to &Partora…", "Publish to Partora", 0xEF25),
    puaAction("file-share-audio", "Share on &Sonvara…", "Share on Sonvara", 0xF44F),
    puaAction("file-export", "&Export…", "Export", 0xEF24),
    puaAction("file-import-pdf", "Import P&DF…", "Import PDF", 0xF359),
    puaAction("file-import-audio-to-score", "Import A&udio to Score…", "Import Audio to Score", 0xF359),
    puaAction("project-properties", "Project propert&ies…", "Project properties"),
    puaAction("print", "&Print…", "Print", 0xF3B7),
    puaAction("clear-recent", "&Clear list of recent files", "Clear list of recent files"),
};

ProjectUiActions::ProjectUiActions(std::shared_ptr<ProjectActionsController> controller,
                                   const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx), m_controller(std::move(controller))
{
}

const orva::ui::UiActionList& ProjectUiActions::actionsList() const
{
    return m_actions;
}

bool ProjectUiActions::actionEnabled(const UiAction& act) const
{
    // With no controller, every action is disabled. Otherwise the controller decides, looking only
    // at the action code.
    return m_controller && m_controller->canReceiveAction(act.code);
}

ivra::async::Channel<orva::actions::ActionCodeList> ProjectUiActions::actionEnabledChanged() const
{
    // Hands out the member channel, so anyone who subscribes to the copy receives whatever is sent
    // on the member.
    return m_actionEnabledChanged;
}

bool ProjectUiActions::actionChecked(const UiAction&) const
{
    // None of these actions is a toggle, so the answer is always false whatever the action.
    return false;
}

ivra::async::Channel<orva::actions::ActionCodeList> ProjectUiActions::actionCheckedChanged() const
{
    return m_actionCheckedChanged;
}
