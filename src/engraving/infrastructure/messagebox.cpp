/*
 * Builds the button list for a warning, asks the injected interactive service synchronously, and
 * folds its answer into the two engraving buttons.
 */
#include "messagebox.h"

#include "global/log.h"

using namespace orva;

namespace tes::engraving {
MessageBox::MessageBox(const ivra::modularity::ContextPtr& iocCtx)
    : Contextable(iocCtx)
{
}

MessageBox::Button MessageBox::warning(const std::string& title, const std::string& text, const std::set<Button>& buttons)
{
    IInteractive::ButtonDatas btns;
    if (buttons.count(Cancel)) {
        btns.push_back(IInteractive::ButtonData(IInteractive::Cancel, "Cancel"));
    }
    // The empty test keeps at least one button on screen: a set holding neither Ok nor Cancel
    // still gets OK.
    if (buttons.count(Ok) || btns.empty()) {
        btns.push_back(IInteractive::ButtonData(IInteractive::Ok, "OK"));
    }

    const std::shared_ptr<IInteractive>& service = interactive.get();
    ON_ASSERT_FAILED(service) {
        // Nobody to ask: the careful answer
        return Cancel;
    }
    const IInteractive::Result res = service->warningSync(title, IInteractive::Text(text), btns, IInteractive::NoButton,
                                                          IInteractive::Options(IInteractive::Option::WithIcon), std::string());
    // Every answer other than the service's Ok becomes Cancel.
    return res.button == IInteractive::Ok ? Ok : Cancel;
}
}
