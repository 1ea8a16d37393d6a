/*
 * Checks that the built-in articulation table has exactly seven names, each with its velocity
 * multiplier and gate time, and that lookup uses the exact, case-sensitive name.
 */
#include <gtest/gtest.h>

#include "engraving/compat/midi/compatmidirenderinternal.h"

using namespace tes::engraving;
using namespace orva;

TEST(BuiltInArticulationsTests, values_by_exact_name)
{
    // Read straight from the static member, without building a Context.
    const auto& table = CompatMidiRendererInternal::Context::s_builtInArticulationsValues;
    struct Case {
        const char16_t* name;
        double velocity;
        int gate;
    };
    const Case cases[] = {
        { u"staccatissimo", 1.0, 30 },
        { u"staccato", 1.0, 50 },
        { u"portato", 1.0, 67 },
        { u"tenuto", 1.0, 100 },
        { u"accent", 1.2, 100 },
        { u"marcato", 1.44, 100 },
        { u"sforzato", 1.69, 100 },
    };
    // Equal sizes plus one hit for each of the seven distinct names mean the table holds these and
    // nothing else.
    EXPECT_EQ(table.size(), std::size(cases));
    for (const Case& c : cases) {
        const String name(c.name);
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(table.count(name), 1u);
        EXPECT_DOUBLE_EQ(table.at(name).velocityMultiplier, c.velocity);
        EXPECT_EQ(table.at(name).gateTime, c.gate);
    }
    // The instrument's own value applies to a name that differs only in case.
    EXPECT_EQ(table.count(String(u"Staccato")), 0u);
}
