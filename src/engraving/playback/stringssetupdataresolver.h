#pragma once

// The string instruments of the catalogue: harp, plucked strings, bowed strings and their sections, viols.
// A violin sound is marked "primary" or "secondary" by the instrument's primary flag.

#include "setupdataresolverbase.h"

namespace tes::engraving {
class StringsSetupDataResolver : public SetupDataResolverBase<StringsSetupDataResolver>
{
public:
    //! The table's record for the instrument's id (never null); the default record on a miss.
    static orva::mpe::PlaybackSetupData doResolve(const Instrument* instrument);
    //! The table, built on first use.
    static const SetupDataTable& table();
};
}
