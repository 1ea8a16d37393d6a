#pragma once

// The vocal instruments of the catalogue; every voice sounds as a choir.

#include "setupdataresolverbase.h"

namespace tes::engraving {
class VoicesSetupDataResolver : public SetupDataResolverBase<VoicesSetupDataResolver>
{
public:
    //! The table's record for the instrument's id (never null); the default record on a miss.
    static orva::mpe::PlaybackSetupData doResolve(const Instrument* instrument);
    //! The table, built on first use.
    static const SetupDataTable& table();
};
}
