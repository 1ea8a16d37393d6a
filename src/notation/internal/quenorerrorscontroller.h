#pragma once

#include <cstdint>

#include "global/async/asyncable.h"
#include "global/iinteractive.h"
#include "global/modularity/contextable.h"
#include "global/modularity/inject.h"

namespace tes::notation {
class INotationConfiguration;

// Shows the engraving's last editing error once, with a check box that stops further
// showings of that error; the answer is remembered per error.
class QuenorErrorsController : public ivra::modularity::Contextable, public ivra::async::Asyncable
{
public:
    explicit QuenorErrorsController(const ivra::modularity::ContextPtr& iocCtx);

    void checkAndShowQuenorError();

    // The code of the dialog that is open, 0 when none is.
    uint8_t lastShownError() const { return m_lastShownError; }

private:
    ivra::modularity::GlobalInject<INotationConfiguration> configuration;
    ivra::modularity::ContextInject<orva::IInteractive> interactive { this };

    uint8_t m_lastShownError = 0;
};
}
