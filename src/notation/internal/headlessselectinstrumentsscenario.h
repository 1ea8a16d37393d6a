#pragma once

#include "notation/iselectinstrumentscenario.h"

namespace tes::notation {
//! Without a user interface nobody can choose: every request is rejected, later, on the
//! thread that asked, so the asker's wait sees the answer the same way as a real one.
class HeadlessSelectInstrumentsScenario : public ISelectInstrumentsScenario
{
public:
    ivra::async::Promise<engraving::InstrumentTemplate> selectInstrument(const InstrumentKey& currentInstrumentKey) const override;
};
}
