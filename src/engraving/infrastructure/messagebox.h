#pragma once

#include <set>
#include <string>

#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

namespace tes::engraving {
//! Asks the user a warning question through the interactive service and maps the answer to
//! the engraving library's two buttons. Editing operations use it; nothing on the
//! painting road does.
class MessageBox : public ivra::modularity::Contextable
{
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };

public:
    explicit MessageBox(const ivra::modularity::ContextPtr& iocCtx);

    enum Button {
        Ok = 0,
        Cancel = 1,
    };

    //! Shows Cancel (when asked for) then OK; an empty set shows OK alone. Ok only when
    //! the user chose OK; Cancel for any other answer and when there is no interactive
    //! service to ask.
    Button warning(const std::string& title, const std::string& text, const std::set<Button>& buttons = { Ok, Cancel });
};
}
