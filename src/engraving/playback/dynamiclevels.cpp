/*
 * Holds three fixed tables of dynamic marks and the lookups that read them: lasting levels,
 * single-note accent levels, and compound marks given as a pair of ordinary types. Each table is a
 * function-local static, so it is built on first use and shared by every later call. The hairpin
 * lookups try the ordinary table, then the accent table, then the compound table, and return the
 * natural level when nothing matches.
 */
#include "dynamiclevels.h"

using namespace orva::mpe;
using namespace tes::engraving;

const DynamicLevelTable& tes::engraving::ordinaryDynamicLevels()
{
    // The levels rise by 500 per step from 1750 to 8250, so the natural level falls between MP
    // (4750) and MF (5250). N is the exception at 0.
    static const DynamicLevelTable s_table = {
        { DynamicType::PPPPPP, 1750 },
        { DynamicType::PPPPP, 2250 },
        { DynamicType::PPPP, 2750 },
        { DynamicType::PPP, 3250 },
        { DynamicType::PP, 3750 },
        { DynamicType::P, 4250 },
        { DynamicType::MP, 4750 },
        { DynamicType::MF, 5250 },
        { DynamicType::F, 5750 },
        { DynamicType::FF, 6250 },
        { DynamicType::FFF, 6750 },
        { DynamicType::FFFF, 7250 },
        { DynamicType::FFFFF, 7750 },
        { DynamicType::FFFFFF, 8250 },
        { DynamicType::N, 0 },
    };
    return s_table;
}

const DynamicLevelTable& tes::engraving::singleNoteDynamicLevels()
{
    // Each accent reuses an ordinary level: SF, SFZ, RFZ and RF sit at F's 5750, SFF and SFFZ at
    // FF's 6250, and SFFF and SFFFZ at FFF's 6750.
    static const DynamicLevelTable s_table = {
        { DynamicType::SF, 5750 },
        { DynamicType::SFZ, 5750 },
        { DynamicType::RFZ, 5750 },
        { DynamicType::RF, 5750 },
        { DynamicType::SFF, 6250 },
        { DynamicType::SFFZ, 6250 },
        { DynamicType::SFFF, 6750 },
        { DynamicType::SFFFZ, 6750 },
    };
    return s_table;
}

const CompoundDynamicTable& tes::engraving::compoundDynamics()
{
    // SFP and SFPP are given F as their first type, so a hairpin ending on them aims at F's
    // ordinary level.
    static const CompoundDynamicTable s_table = {
        { DynamicType::FP, { DynamicType::F, DynamicType::P } },
        { DynamicType::PF, { DynamicType::P, DynamicType::F } },
        { DynamicType::SFP, { DynamicType::F, DynamicType::P } },
        { DynamicType::SFPP, { DynamicType::F, DynamicType::PP } },
    };
    return s_table;
}

dynamic_level_t tes::engraving::ordinaryDynamicLevel(DynamicType type)
{
    const DynamicLevelTable& table = ordinaryDynamicLevels();
    const auto it = table.find(type);
    return it != table.end() ? it->second : kNaturalDynamicLevel;
}

namespace {
dynamic_level_t dlHairpinLevel(DynamicType type, bool start)
{
    const DynamicLevelTable& ordinary = ordinaryDynamicLevels();
    if (const auto it = ordinary.find(type); it != ordinary.end()) {
        return it->second;
    }
    const DynamicLevelTable& single = singleNoteDynamicLevels();
    if (const auto it = single.find(type); it != single.end()) {
        return it->second;
    }
    const CompoundDynamicTable& compound = compoundDynamics();
    if (const auto it = compound.find(type); it != compound.end()) {
        // Each half of a compound is resolved only through the ordinary table. For FP, a hairpin
        // starting after the mark starts from P (4250), and a hairpin ending on it aims at F
        // (5750).
        return ordinaryDynamicLevel(start ? it->second.secondType : it->second.firstType);
    }
    return kNaturalDynamicLevel;
}
}

dynamic_level_t tes::engraving::hairpinStartLevel(DynamicType type)
{
    return dlHairpinLevel(type, true);
}

dynamic_level_t tes::engraving::hairpinEndLevel(DynamicType type)
{
    return dlHairpinLevel(type, false);
}

bool tes::engraving::hasPlainDynamicLevel(DynamicType type)
{
    // Compound marks give false here, even though the hairpin lookups can resolve them.
    return ordinaryDynamicLevels().count(type) > 0 || singleNoteDynamicLevels().count(type) > 0;
}
