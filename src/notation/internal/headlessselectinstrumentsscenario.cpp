/*
 * Implements the instrument request for runs without a user interface: the promise ignores the key
 * and rejects with the Cancel code and an explanatory message.
 */
#include "headlessselectinstrumentsscenario.h"

#include "global/types/ret.h"

using namespace tes::notation;

ivra::async::Promise<tes::engraving::InstrumentTemplate> HeadlessSelectInstrumentsScenario::selectInstrument(
    const InstrumentKey&) const
{
    using P = ivra::async::Promise<engraving::InstrumentTemplate>;
    return P([](P::Resolve, P::Reject reject) {
        reject(static_cast<int>(orva::Ret::Code::Cancel), "no instrument chooser without a user interface");
        return P::Result::unchecked();
    }, ivra::async::PromiseType::Deferred);
}
