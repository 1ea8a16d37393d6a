#pragma once

// The keyboard instruments of the catalogue: celesta, clavichords, pianos, organs and keyboard synthesizers.

#include "setupdataresolverbase.h"

namespace tes::engraving {
class KeyboardsSetupDataResolver : public SetupDataResolverBase<KeyboardsSetupDataResolver>
{
public:
    //! The table's record for the instrument's id (never null); the default record on a miss.
    static orva::mpe::PlaybackSetupData doResolve(const Instrument* instrument);
    //! The table, built on first use.
    static const SetupDataTable& table();
};
}
