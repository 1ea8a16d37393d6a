#pragma once

// The playback levels of dynamic marks. A level of 5000 is the natural level; no table
// holds it, so a lookup that yields 5000 means that the type has no level.

#include <unordered_map>

#include "global/mpe/events.h"

#include "engraving/types/types.h"

namespace tes::engraving {
//! A mark that moves from one ordinary level to another ("fp": from "f" to "p").
struct CompoundDynamic {
    DynamicType firstType = DynamicType::OTHER;
    DynamicType secondType = DynamicType::OTHER;
};

struct DynamicTypeHash {
    size_t operator()(DynamicType t) const noexcept { return static_cast<size_t>(t); }
};

using DynamicLevelTable = std::unordered_map<DynamicType, orva::mpe::dynamic_level_t, DynamicTypeHash>;
using CompoundDynamicTable = std::unordered_map<DynamicType, CompoundDynamic, DynamicTypeHash>;

//! Lasting levels, "pppppp" to "ffffff" and "n".
const DynamicLevelTable& ordinaryDynamicLevels();
//! Accents on one segment: the sforzando and rinforzando kinds.
const DynamicLevelTable& singleNoteDynamicLevels();
//! "fp", "pf", "sfp" and "sfpp".
const CompoundDynamicTable& compoundDynamics();

//! The ordinary level of a type, 5000 when it has none.
orva::mpe::dynamic_level_t ordinaryDynamicLevel(DynamicType type);
//! The level a hairpin starts from after a mark of the type: the ordinary level, else the
//! accent level, else the level a compound mark ends on; 5000 for none.
orva::mpe::dynamic_level_t hairpinStartLevel(DynamicType type);
//! The level a hairpin aims at when it ends on a mark of the type: as above, but a
//! compound mark is approached by its first level.
orva::mpe::dynamic_level_t hairpinEndLevel(DynamicType type);
//! Whether a mark of the type has a plain (ordinary or accent) level.
bool hasPlainDynamicLevel(DynamicType type);
}
