#pragma once

// The percussion instruments of the catalogue, tuned and untuned alike. A drum-set
// instrument the table does not list gets the drum set, with a warning.

#include "setupdataresolverbase.h"

namespace tes::engraving {
class PercussionsSetupDataResolver : public SetupDataResolverBase<PercussionsSetupDataResolver>
{
public:
    //! The table's record for the instrument's id (never null); on a miss the drum set for an
    //! instrument that uses one (with a warning), else the default record.
    static orva::mpe::PlaybackSetupData doResolve(const Instrument* instrument);
    //! The table, built on first use.
    static const SetupDataTable& table();
};
}
