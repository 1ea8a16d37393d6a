#pragma once

#include "global/async/promise.h"
#include "global/modularity/imoduleinterface.h"

#include "engraving/dom/instrtemplate.h"

#include "notationtypes.h"

namespace tes::notation {
//! The application's instrument chooser. The answer is one promise per request: resolved
//! with the chosen template, or rejected with a code and a text when nothing was chosen.
class ISelectInstrumentsScenario : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(ISelectInstrumentsScenario)

public:
    virtual ~ISelectInstrumentsScenario() = default;

    //! One instrument to stand for the given one (an empty key when there is none).
    virtual ivra::async::Promise<engraving::InstrumentTemplate> selectInstrument(
        const InstrumentKey& currentInstrumentKey = InstrumentKey()) const = 0;
};
}
