/*
 * Checks the tables that give dynamics their automation levels. Plain levels run from 0 for niente
 * to 1 for the loudest written dynamic, while accents and two-level dynamics have tables of their
 * own. No dynamic may appear in more than one table, and some appear in none. The last test checks
 * the JSON names written for automation types and interpolations.
 */
#include <gtest/gtest.h>

#include <set>

#include "engraving/automation/automationtypes.h"

using namespace tes::engraving;
using namespace orva;

TEST(AutomationLevelsTests, dynamics_map_to_their_levels)
{
    struct Case {
        DynamicType dynamic;
        double level;
        const char* label;
    };
    const Case plain[] = {
        { DynamicType::N, 0.0, "niente is silence" },
        { DynamicType::PPPPPP, 0.071, "softest written dynamic" },
        { DynamicType::PP, 0.357, "pp" },
        { DynamicType::MP, 0.5, "mp sits exactly in the middle" },
        { DynamicType::F, 0.643, "f" },
        { DynamicType::FFFFFF, 1.0, "loudest" },
    };
    for (const Case& c : plain) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(AUTOMATION_DYNAMIC_LEVELS.at(c.dynamic), c.level);
    }
    // There are fifteen plain levels in all; only those listed above are checked by value.
    EXPECT_EQ(AUTOMATION_DYNAMIC_LEVELS.size(), 15u);

    const Case accents[] = {
        { DynamicType::SF, 0.643, "sf stresses f" },
        { DynamicType::SFFZ, 0.714, "sffz stresses ff" },
        { DynamicType::SFFFZ, 0.786, "sfffz stresses fff" },
        { DynamicType::RF, 0.643, "rf is f, not ff" },
        { DynamicType::RFZ, 0.643, "rfz is f, not ff" },
    };
    for (const Case& c : accents) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(AUTOMATION_ACCENT_LEVELS.at(c.dynamic), c.level);
    }
    // There are eight accents, five of them checked here.
    EXPECT_EQ(AUTOMATION_ACCENT_LEVELS.size(), 8u);
}

TEST(AutomationLevelsTests, two_level_dynamics_rise_or_fall)
{
    EXPECT_EQ(AUTOMATION_TWO_LEVEL_DYNAMICS.size(), 4u);
    const auto pf = AUTOMATION_TWO_LEVEL_DYNAMICS.at(DynamicType::PF);
    EXPECT_DOUBLE_EQ(pf.first, 0.429);
    EXPECT_DOUBLE_EQ(pf.second, 0.643);
    for (DynamicType falling : { DynamicType::FP, DynamicType::SFP, DynamicType::SFPP }) {
        const auto levels = AUTOMATION_TWO_LEVEL_DYNAMICS.at(falling);
        // fp, sfp and sfpp start louder than they end, while pf rises from 0.429 to 0.643.
        EXPECT_GT(levels.first, levels.second);
    }
    EXPECT_DOUBLE_EQ(AUTOMATION_TWO_LEVEL_DYNAMICS.at(DynamicType::SFPP).second, 0.357);
}

TEST(AutomationLevelsTests, no_dynamic_stands_in_two_maps_and_some_in_none)
{
    std::set<DynamicType> seen;
    // insert returns false for a dynamic seen before, so any overlap between the tables fails
    // here.
    auto add = [&](DynamicType d) { EXPECT_TRUE(seen.insert(d).second) << int(d); };
    for (const auto& [d, level] : AUTOMATION_DYNAMIC_LEVELS) {
        add(d);
    }
    for (const auto& [d, level] : AUTOMATION_ACCENT_LEVELS) {
        add(d);
    }
    for (const auto& [d, levels] : AUTOMATION_TWO_LEVEL_DYNAMICS) {
        add(d);
    }
    // These types have no level at all, so a lookup by them in any of the three tables finds
    // nothing.
    for (DynamicType none : { DynamicType::OTHER, DynamicType::FZ, DynamicType::M, DynamicType::R, DynamicType::S, DynamicType::Z }) {
        EXPECT_EQ(seen.count(none), 0u) << int(none);
    }
}

TEST(AutomationLevelsTests, json_names_of_types_and_interpolations)
{
    EXPECT_EQ(AUTOMATION_TYPE_NAMES.size(), 1u);
    EXPECT_EQ(AUTOMATION_TYPE_NAMES.at(AutomationType::Dynamics), String(u"Dynamics"));
    // Undefined has no name, and Dynamics is the only named type.
    EXPECT_EQ(AUTOMATION_TYPE_NAMES.count(AutomationType::Undefined), 0u);
    EXPECT_EQ(INTERPOLATION_TYPE_NAMES.at(AutomationPoint::InterpolationType::Linear), String(u"Linear"));
    EXPECT_EQ(INTERPOLATION_TYPE_NAMES.at(AutomationPoint::InterpolationType::Exponential), String(u"Exponential"));
}
