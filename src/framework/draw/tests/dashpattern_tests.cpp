#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "draw/painter.h"
#include "draw/types/pen.h"

#include "spypaintprovider.h"

using namespace orva;
using namespace orva::draw;

TEST(DashPatternTests, distributed_pattern_fills_the_line_with_whole_dashes_or_falls_back_to_solid)
{
    struct Case {
        double dash;
        double gap;
        double length;
        std::vector<double> pattern; // empty: solid
    };
    const Case cases[] = {
        // A dotted line of 20 widths: eleven dots, the first and last at the ends.
        { 0.01, 1.99, 20.0, { 0.01, 1.989 } },
        // Three dashes of 4 fill 20 widths with gaps of 4.
        { 4.0, 4.0, 20.0, { 4.0, 4.0 } },
        // A remainder is spread over the gaps.
        { 4.0, 4.0, 22.0, { 4.0, 5.0 } },
        // A line shorter than one period still begins and ends with a dash.
        { 4.0, 4.0, 9.0, { 4.0, 1.0 } },
        // Exactly two dashes and no gap.
        { 4.0, 4.0, 8.0, { 4.0, 0.0 } },
        // Too short for two dashes: the gap would go negative.
        { 4.0, 4.0, 7.0, {} },
        { 4.0, 4.0, 0.0, {} },
        // No dash, or no period at all.
        { 0.0, 2.0, 20.0, {} },
        { -1.0, 2.0, 20.0, {} },
        { 2.0, -2.0, 20.0, {} },
        { 1.0, -3.0, 20.0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dash << " " << c.gap << " " << c.length);
        const std::vector<double> p = distributedDashPattern(c.dash, c.gap, c.length);
        ASSERT_EQ(p.size(), c.pattern.size());
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_NEAR(p[i], c.pattern[i], 1e-12);
        }
    }
}

TEST(DashPatternTests, pen_of_a_colour_alone_is_the_plain_pen_and_invalid_colours_ink_black)
{
    auto spy = std::make_shared<tests::SpyPaintProvider>();
    Painter painter(spy, "dash");

    painter.setPen(Color::RED);
    EXPECT_EQ(spy->currentPen, Pen(Color::RED, 1.0, PenStyle::SolidLine, PenCapStyle::SquareCap, PenJoinStyle::BevelJoin));

    painter.setPen(Color());
    EXPECT_EQ(spy->currentPen.color(), Color::BLACK);
    EXPECT_TRUE(spy->currentPen.color().isValid());
}
