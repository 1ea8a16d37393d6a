// Dynamics that avoid the bar lines running between the staves of a piano system.

#include <gtest/gtest.h>

#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/rendering/score/dynamicslayout.h"
#include "engraving/rendering/score/layoutcontext.h"

#include "layout_testscore.h"
#include "textmetrics_testsupport.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::score::DynamicsLayout;
using tes::engraving::rendering::score::LayoutContext;

class DynamicsBarlineTests : public LayoutTestScore
{
protected:
    // Text gets real widths, so that the dynamic's box reaches the bar line.
    TextMetricsScope metrics;
};

TEST_F(DynamicsBarlineTests, wide_dynamic_below_a_spanning_staff_stops_short_of_the_bar_line)
{
    struct Case {
        bool avoid;
        bool userMoved;
        bool expectClear;
    };
    const Case cases[] = {
        { true, false, true },
        { false, false, false },
        { true, true, false },  // a user offset keeps the dynamic where the user put it
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterScore> score = makeScore({ .measures = 2, .titleFrame = false, .eighths = false });
        score->staff(0)->setBarLineSpan(true);
        layoutScore(score.get());
        Measure* m = score->firstMeasure();
        Segment* seg = m->findSegmentR(SegmentType::ChordRest, Fraction(3, 4));
        Segment* bar = m->findSegmentR(SegmentType::EndBarLine, m->ticks());
        ASSERT_TRUE(seg && bar && bar->element(0));
        Dynamic* d = Factory::createDynamic(seg);
        d->setTrack(0);
        d->setDynamicType(DynamicType::FF);
        // Wide enough to reach past the measure's end from its last beat.
        orva::String text(u"ff");
        for (int i = 0; i < 40; ++i) {
            text += u" molto";
        }
        d->setXmlText(text);
        d->setPlacement(PlacementV::BELOW);
        d->setAvoidBarLines(c.avoid);
        // Left-aligned, so that the text runs to the right, over the bar line.
        d->setCenterOnNotehead(false);
        d->setPosition(AlignH::LEFT);
        seg->add(d);
        if (c.userMoved) {
            d->setProperty(Pid::OFFSET, d->offset());
            d->setPropertyFlags(Pid::OFFSET, PropertyFlags::UNSTYLED);
        }
        LayoutContext ctx(score.get());
        DynamicsLayout::layoutDynamic(d, d->mutldata(), ctx.conf());
        const double right = d->ldata()->bbox().translated(d->pagePos() - d->offset()).right();
        const double barLeft = bar->element(0)->pageBoundingRect().left();
        const double clearance = 0.25 * d->spatium();
        if (c.expectClear) {
            EXPECT_LE(right, barLeft - clearance + 1e-6);
        } else {
            EXPECT_GT(right, barLeft - clearance) << c.avoid << c.userMoved << " width " << d->ldata()->bbox().width();
        }
    }
}
