#pragma once

#include "global/modularity/imoduleinterface.h"

#include "events.h"
#include "playbacksetupdata.h"

namespace orva::mpe {
//! The articulation patterns per sound category, supplied by the sound side. This program
//! registers none: without it chords render into nothing.
class IArticulationProfilesRepository : public ivra::modularity::IModuleContextInterface
{
    INTERFACE_ID(IArticulationProfilesRepository)

public:
    virtual ~IArticulationProfilesRepository() = default;

    //! The profile of the category; empty when it has none.
    virtual ArticulationsProfilePtr profileForCategory(SoundCategory category) const = 0;
};
}
