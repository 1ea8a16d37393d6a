// Bounds the readers hold a score file to, on a score built in memory.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/readlimits.h"
#include "engraving/rw/xmlreader.h"

using namespace tes::engraving;

// Layout and painting cost grows with measures times staves: a measure that takes the score past
// the bound of their product is refused with the reason, though either alone is within its own.
TEST(ReadLimitsTests, a_measure_past_the_bound_of_measures_times_staves_is_refused)
{
    struct Case {
        size_t staves;
        int measures;   // before the one asked for
        bool accepted;
    };
    const Case cases[] = {
        { 2000, 399, true },
        { 2000, 400, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measures);
        auto score = std::make_unique<MasterScore>();
        // Measures first: they then hold nothing for the many staves.
        for (int i = 0; i < c.measures; ++i) {
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            m->setTick(Fraction(i, 1));
            m->setTicks(Fraction(1, 1));
            score->measures()->append(m);
        }
        Part* part = new Part(score.get());
        score->appendPart(part);
        for (size_t i = 0; i < c.staves; ++i) {
            Staff* staff = Factory::createStaff(part);
            staff->setPart(part);
            score->appendStaff(staff);
        }
        XmlReader e(orva::ByteArray("<Measure/>"));
        EXPECT_EQ(rw::acceptMeasure(e, score.get(), Fraction(c.measures, 1), Fraction(1, 1)), c.accepted);
        EXPECT_EQ(e.isError(), !c.accepted);
        if (!c.accepted) {
            EXPECT_NE(e.errorString().toStdString().find("the score has more than 400 measures on its 2000 staves"),
                      std::string::npos) << e.errorString().toStdString();
        }
    }
}
