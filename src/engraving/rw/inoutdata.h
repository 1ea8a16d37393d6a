#pragma once

#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "global/types/id.h"

#include "engraving/dom/location.h"
#include "engraving/dom/part.h"
#include "engraving/dom/property.h"
#include "engraving/rw/write/writecontext.h"

namespace tes::engraving {
class LinkedObjects;

//! Mute and solo of one instrument of a part, as old files kept them.
struct PartAudioSettingsCompat {
    InstrumentTrackId instrumentId;
    bool mute = false;
    bool solo = false;
};
}

namespace tes::engraving::rw {
//! The link table of a read: for each staff key the groups of linked items with their locations.
struct ReadLinks {
    std::map<int, std::vector<std::pair<LinkedObjects*, Location> > > linksIndexer;
    int lastLinkedIndex = -1;
    Location lastAddedLinkedLocation;
};

struct PidHash {
    size_t operator()(Pid p) const noexcept { return std::hash<int>()(static_cast<int>(p)); }
};

//! What a load hands into a score reader and gets back from it.
struct ReadInOutData {
    ReadLinks links;                                   // in and out
    std::optional<double> spatiumOverride;             // in
    std::unordered_set<Pid, PidHash> propertyIds;      // in
    bool ignoreFileLayoutMode = false;                 // in
    std::unordered_map<orva::ID, PartAudioSettingsCompat> partAudioSettings;   // out
    std::optional<double> styleSpatium;                // out
};

//! What a save hands into the score writer.
struct WriteInOutData {
    write::WriteContext ctx;

    WriteInOutData() = default;
    explicit WriteInOutData(const Score* score)
        : ctx(score) {}
};
}
