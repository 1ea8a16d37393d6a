/*
 * Defines the automation lookup tables: the names written to JSON for curve types and
 * interpolations, and the loudness levels that dynamics map to. Plain dynamics have one level
 * each, while accent dynamics borrow a plain level and two-level dynamics pair two plain levels,
 * so changing a plain level also changes those built from it.
 */
#include "automationtypes.h"

using namespace orva;

namespace tes::engraving {
// The definitions stand in this order on purpose: the accent and two-level maps
// read their values from the dynamic levels while they are built.
const std::unordered_map<AutomationType, String> AUTOMATION_TYPE_NAMES = {
    { AutomationType::Dynamics, String(u"Dynamics") },
};

// An interpolation without an entry here is written with an empty name and is read back as Linear.
const std::unordered_map<AutomationPoint::InterpolationType, String> INTERPOLATION_TYPE_NAMES = {
    { AutomationPoint::InterpolationType::Linear, String(u"Linear") },
    { AutomationPoint::InterpolationType::Exponential, String(u"Exponential") },
};

// Each step is about one fourteenth; mp sits at 0.5, the same level as the midpoint given for a
// curve without points.
const std::unordered_map<DynamicType, double> AUTOMATION_DYNAMIC_LEVELS = {
    { DynamicType::N, 0.0 },
    { DynamicType::PPPPPP, 0.071 },
    { DynamicType::PPPPP, 0.143 },
    { DynamicType::PPPP, 0.214 },
    { DynamicType::PPP, 0.286 },
    { DynamicType::PP, 0.357 },
    { DynamicType::P, 0.429 },
    { DynamicType::MP, 0.5 },
    { DynamicType::MF, 0.571 },
    { DynamicType::F, 0.643 },
    { DynamicType::FF, 0.714 },
    { DynamicType::FFF, 0.786 },
    { DynamicType::FFFF, 0.857 },
    { DynamicType::FFFFF, 0.929 },
    { DynamicType::FFFFFF, 1.0 },
};

// Example: sff and sffz both take the ff level, 0.714; rf and rfz take f, 0.643.
const std::unordered_map<DynamicType, double> AUTOMATION_ACCENT_LEVELS = {
    { DynamicType::SF, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F) },
    { DynamicType::SFZ, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F) },
    { DynamicType::SFF, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::FF) },
    { DynamicType::SFFZ, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::FF) },
    { DynamicType::SFFF, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::FFF) },
    { DynamicType::SFFFZ, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::FFF) },
    { DynamicType::RFZ, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F) },
    { DynamicType::RF, AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F) },
};

// The pair is the first level, then the level after the change; fp gives (0.643, 0.429).
const std::unordered_map<DynamicType, std::pair<double, double> > AUTOMATION_TWO_LEVEL_DYNAMICS = {
    { DynamicType::FP, { AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F), AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::P) } },
    { DynamicType::PF, { AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::P), AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F) } },
    { DynamicType::SFP, { AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F), AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::P) } },
    { DynamicType::SFPP, { AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::F), AUTOMATION_DYNAMIC_LEVELS.at(DynamicType::PP) } },
};
}
