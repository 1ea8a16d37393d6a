#pragma once

// The wind instruments of the catalogue: woodwinds, brass, free reeds and a few others.
// A flute sound is marked "primary" or "secondary" by the instrument's primary flag.

#include "setupdataresolverbase.h"

namespace tes::engraving {
class WindsSetupDataResolver : public SetupDataResolverBase<WindsSetupDataResolver>
{
public:
    //! The table's record for the instrument's id (never null); the default record on a miss.
    static orva::mpe::PlaybackSetupData doResolve(const Instrument* instrument);
    //! The table, built on first use.
    static const SetupDataTable& table();
};
}
