// The easing curve that spaces the notes of a glissando in time.

#include <gtest/gtest.h>

#include <vector>

#include "engraving/dom/easing.h"

using namespace tes::engraving;

namespace {
// One run of timeList: the ease amounts, the step count and the tick list expected over a span of
// 480.
struct EasingTimeListCase {
    double easeIn;
    double easeOut;
    int count;
    std::vector<int> expected;
};
}

TEST(EasingTests, time_lists_follow_the_curve_for_each_ease_setting)
{
    // Zero easing spaces ticks evenly, 480 / 4 = 120 apart. A count n gives n+1 ticks from 0 to
    // 480, a count of 0 gives just 0, and a negative count adds nothing.
    const std::vector<EasingTimeListCase> cases = {
        { 0.0, 0.0, 4, { 0, 120, 240, 360, 480 } },
        { 0.5, 0.5, 4, { 0, 175, 240, 305, 480 } },
        { 1.0, 0.0, 4, { 0, 333, 420, 463, 480 } },
        { 0.0, 1.0, 4, { 0, 17, 60, 147, 480 } },
        { 0.3, 0.3, 0, { 0 } },
        { 0.0, 0.0, 0, { 0 } },
        { 0.3, 0.3, -1, {} },
    };
    for (const EasingTimeListCase& c : cases) {
        std::vector<int> out;
        EaseInOut(c.easeIn, c.easeOut).timeList(c.count, 480, out);
        EXPECT_EQ(out, c.expected) << "easeIn " << c.easeIn << " easeOut " << c.easeOut << " count " << c.count;
    }
}

TEST(EasingTests, time_list_appends_without_clearing)
{
    std::vector<int> out { 7 };
    // The existing 7 stays in front of the new ticks.
    EaseInOut().timeList(2, 100, out);
    EXPECT_EQ(out, (std::vector<int> { 7, 0, 50, 100 }));
}

TEST(EasingTests, parameter_inverses_hit_the_ends_and_the_symmetric_middle)
{
    const EaseInOut curve(0.5, 0.5);
    EXPECT_NEAR(curve.tFromY(0.0), 0.0, 1e-9);
    EXPECT_NEAR(curve.tFromY(1.0), 1.0, 1e-9);
    // With equal easing the curve is symmetric, so x = 0.5 maps to t = 0.5, and tFromX undoes
    // xFromT.
    EXPECT_NEAR(curve.tFromX(0.5), 0.5, 1e-9);
    for (double t : { 0.1, 0.35, 0.8 }) {
        EXPECT_NEAR(curve.tFromX(curve.xFromT(t)), t, 1e-7) << t;
    }
}
