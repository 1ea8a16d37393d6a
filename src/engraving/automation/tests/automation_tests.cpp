// Automation curves: point edits, time shifts and the "automation.json" form.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "global/serialization/json.h"

#include "engraving/automation/internal/automation.h"

using namespace tes::engraving;
using orva::ByteArray;

namespace {
// Curve key for the dynamics of staff 7 as a whole. The third field, the voice, is left empty, so
// this key differs from the voiced keys used further down.
const AutomationCurveKey kStaffKey { AutomationType::Dynamics, orva::ID(7), std::nullopt };

// Builds a linear point with no item eid, used wherever the interpolation and the source item do
// not matter.
AutomationPoint automationPoint(double in, double out)
{
    return AutomationPoint { in, out, AutomationPoint::InterpolationType::Linear, std::nullopt };
}

// Lists the ticks of a curve in the curve's own iteration order; the expectations compare against
// ascending vectors. A key with no curve gives an empty list.
std::vector<int> ticksOf(const IAutomation& a, const AutomationCurveKey& key)
{
    std::vector<int> ticks;
    for (const auto& [tick, p] : a.curve(key)) {
        ticks.push_back(tick);
    }
    return ticks;
}

// Wraps raw text as bytes without a terminator, so the tests can hand read() empty or malformed
// JSON as well as valid JSON.
ByteArray automationJson(const std::string& text)
{
    return ByteArray(text.data(), text.size());
}
}

TEST(AutomationTests, active_point_is_the_last_one_not_after_the_tick_else_the_midpoint)
{
    Automation a;
    // The result is compared by address: with no curve for the key, activePoint returns the shared
    // MIDPOINT object itself.
    EXPECT_EQ(&a.activePoint(kStaffKey, 100), &Automation::MIDPOINT);
    a.addPoint(kStaffKey, 480, automationPoint(0.1, 0.2));
    a.addPoint(kStaffKey, 960, automationPoint(0.3, 0.4));
    // One tick before the first point, nothing lies at or before the tick, so the midpoint answers
    // again.
    EXPECT_EQ(&a.activePoint(kStaffKey, 479), &Automation::MIDPOINT);
    EXPECT_EQ(a.activePoint(kStaffKey, 480).outValue, 0.2);
    // 959 is the last tick before the next point at 960, so the point at 480 is still in force;
    // any tick from 960 on, such as 5000, gets the point at 960.
    EXPECT_EQ(a.activePoint(kStaffKey, 959).outValue, 0.2);
    EXPECT_EQ(a.activePoint(kStaffKey, 5000).outValue, 0.4);
    EXPECT_EQ(Automation::MIDPOINT.inValue, 0.5);
    EXPECT_EQ(Automation::MIDPOINT.outValue, 0.5);
}

TEST(AutomationTests, point_edits_keep_existing_points_and_drop_empty_curves)
{
    Automation a;
    a.addPoint(kStaffKey, 0, automationPoint(0.1, 0.1));
    a.addPoint(kStaffKey, 0, automationPoint(0.9, 0.9)); // the tick is taken: dropped
    EXPECT_EQ(a.curve(kStaffKey).at(0).inValue, 0.1);

    a.addPoint(kStaffKey, 480, automationPoint(0.2, 0.2));
    a.movePoint(kStaffKey, 480, 0); // onto a taken tick: the point there stays, the source is empty
    EXPECT_EQ(ticksOf(a, kStaffKey), std::vector<int>({ 0 }));
    EXPECT_EQ(a.curve(kStaffKey).at(0).inValue, 0.1);
    // Moving onto a free tick relocates the point, so the curve now holds only tick 240.
    a.movePoint(kStaffKey, 0, 240);
    EXPECT_EQ(ticksOf(a, kStaffKey), std::vector<int>({ 240 }));

    a.setPointInValue(kStaffKey, 240, 0.6);
    a.setPointOutValue(kStaffKey, 240, 0.7);
    a.setPointInValue(kStaffKey, 1, 0.0); // no point there: nothing changes
    EXPECT_EQ(a.curve(kStaffKey).at(240).inValue, 0.6);
    EXPECT_EQ(a.curve(kStaffKey).at(240).outValue, 0.7);

    // Removing the last point of a curve removes the curve too, which is why the whole automation
    // reports empty.
    a.removePoint(kStaffKey, 240);
    EXPECT_TRUE(a.isEmpty());
    a.removePoint(kStaffKey, 240); // no curve: logged, nothing happens
    EXPECT_TRUE(a.curve(kStaffKey).empty());
}

TEST(AutomationTests, time_shifts_move_later_points_and_drop_collisions)
{
    // For a move, a is the first tick that shifts and b the distance; for a removal, a and b are
    // the first and last tick removed.
    struct Case {
        const char* name;
        std::vector<int> points;
        bool remove;
        int a;
        int b;
        std::vector<int> expected;
    };
    // Moves shift every point at or after a by b, so 960 and 1200 go 480 later. Removing 480..959
    // takes out 480 ticks, so 1920 falls back to 1440. Removing tick 10 alone moves 11 back by one
    // onto the freed tick 10.
    const std::vector<Case> cases = {
        { "insert", { 0, 960, 1200 }, false, 960, 480, { 0, 1440, 1680 } },
        { "take onto an unmoved point", { 0, 960 }, false, 960, -960, { 0 } },
        { "nothing at or after", { 0, 100 }, false, 960, 480, { 0, 100 } },
        { "zero difference", { 0, 960 }, false, 0, 0, { 0, 960 } },
        { "moved points do not collide with each other", { 100, 200, 300 }, false, 100, 100, { 200, 300, 400 } },
        { "remove, both ends included", { 0, 480, 959, 1920 }, true, 480, 959, { 0, 1440 } },
        { "remove a single tick", { 0, 10, 11 }, true, 10, 10, { 0, 10 } },
        { "remove reversed range", { 0, 10 }, true, 10, 5, { 0, 10 } },
    };
    for (const Case& c : cases) {
        Automation a;
        // A voiced curve of the same staff gets the same points, so each case also shows that the
        // shift reaches every curve and not only kStaffKey.
        const AutomationCurveKey voiceKey { AutomationType::Dynamics, orva::ID(7), 1 };
        for (int t : c.points) {
            a.addPoint(kStaffKey, t, automationPoint(0.5, double(t)));
            a.addPoint(voiceKey, t, automationPoint(0.5, double(t)));
        }
        if (c.remove) {
            a.removeTicks(c.a, c.b);
        } else {
            a.moveTicks(c.a, c.b);
        }
        // Every curve shifts, each exactly once.
        EXPECT_EQ(ticksOf(a, kStaffKey), c.expected) << c.name;
        EXPECT_EQ(ticksOf(a, voiceKey), c.expected) << c.name;
    }

    // A curve emptied by a removal stays.
    Automation a;
    a.addPoint(kStaffKey, 5, automationPoint(0, 0));
    // The point at 5 lies inside 0..10 and goes. removePoint would drop the emptied curve, but
    // removeTicks does not.
    a.removeTicks(0, 10);
    EXPECT_FALSE(a.isEmpty());
}

TEST(AutomationTests, json_round_trip_keeps_curves_staff_ids_and_voices)
{
    Automation a;
    // This staff ID is above 2^53, beyond what a double holds exactly. The check below expects
    // toJson to write it as a quoted decimal string.
    const AutomationCurveKey bigStaff { AutomationType::Dynamics, orva::ID(18446744073709551557ull), std::nullopt };
    const AutomationCurveKey voice2 { AutomationType::Dynamics, orva::ID(7), 2 };
    a.addPoint(kStaffKey, 0, automationPoint(0.5, 0.429));
    a.addPoint(kStaffKey, 1920, AutomationPoint { 0.429, 0.643, AutomationPoint::InterpolationType::Exponential, std::nullopt });
    a.addPoint(voice2, 480, automationPoint(0.25, 0.75));
    a.addPoint(bigStaff, 960, automationPoint(1.0, 0.0));

    const ByteArray json = a.toJson();
    const std::string text(reinterpret_cast<const char*>(json.constData()), json.size());
    // The search relies on toJson putting exactly one space after the colon.
    EXPECT_NE(text.find("\"staffId\": \"18446744073709551557\""), std::string::npos) << text;

    Automation b;
    b.read(json);
    // Writing b again gives the very same bytes, although a was built by addPoint and b by read.
    EXPECT_EQ(b.toJson(), json);
    for (const AutomationCurveKey& key : { kStaffKey, voice2, bigStaff }) {
        ASSERT_EQ(b.curve(key).size(), a.curve(key).size());
        for (const auto& [tick, p] : a.curve(key)) {
            const AutomationPoint& q = b.curve(key).at(tick);
            EXPECT_EQ(q.inValue, p.inValue);
            EXPECT_EQ(q.outValue, p.outValue);
            EXPECT_EQ(q.interpolation, p.interpolation);
        }
    }

    Automation empty;
    // Even with no curves, toJson writes a JSON array, here an empty one.
    const orva::JsonDocument doc = orva::JsonDocument::fromJson(empty.toJson());
    EXPECT_TRUE(doc.isArray());
    EXPECT_TRUE(doc.rootArray().empty());
    // A readable empty array clears b, so a successful read replaces all curves rather than adding
    // to them.
    b.read(automationJson("[]"));
    EXPECT_TRUE(b.isEmpty());
}

TEST(AutomationTests, reading_takes_staff_ids_in_both_forms_and_skips_bad_curves)
{
    const AutomationCurveKey staff5 { AutomationType::Dynamics, orva::ID(5), std::nullopt };
    const AutomationCurveKey staff6 { AutomationType::Dynamics, orva::ID(6), std::nullopt };
    const AutomationCurveKey staff6v3 { AutomationType::Dynamics, orva::ID(6), 3 };
    Automation a;
    // Of the ten entries, five survive: staff 5, staff 6, and staff 6 with voices 3, 4 and -1.
    // Points given as an object or an empty array, an unknown or missing type, and the bare number
    // 17 are skipped.
    a.read(automationJson(R"([
        {"type": "Dynamics", "staffId": "5", "points": [{"tick": 0, "inValue": 0.1, "outValue": 0.2, "interpolation": "Exponential"}]},
        {"type": "Dynamics", "staffId": 6, "points": [{"tick": 10, "inValue": 0.3, "outValue": "x"}, {"tick": 10, "inValue": 0.4}]},
        {"type": "Dynamics", "staffId": 6, "voiceId": 3, "points": [{"tick": 1}]},
        {"type": "Dynamics", "staffId": 6, "voiceId": 4, "points": [{"tick": 2}]},
        {"type": "Dynamics", "staffId": 6, "voiceId": -1, "points": [{"tick": 2}]},
        {"type": "Dynamics", "staffId": 8, "points": {"tick": 0}},
        {"type": "Dynamics", "staffId": 9, "points": []},
        {"type": "Dynamic", "staffId": 10, "points": [{"tick": 0}]},
        {"staffId": 11, "points": [{"tick": 0}]},
        17
    ])"));
    EXPECT_EQ(a.curve(staff5).at(0).outValue, 0.2);
    EXPECT_EQ(a.curve(staff5).at(0).interpolation, AutomationPoint::InterpolationType::Exponential);
    // A later point at the same tick replaces the earlier one; a non-number value reads 0.
    ASSERT_EQ(a.curve(staff6).size(), 1u);
    EXPECT_EQ(a.curve(staff6).at(10).inValue, 0.4);
    // The surviving point at tick 10 has no outValue at all, so a missing value reads 0 as well.
    EXPECT_EQ(a.curve(staff6).at(10).outValue, 0.0);
    EXPECT_EQ(a.curve(staff6v3).size(), 1u);
    // A voice this program has no use for is kept as the file gives it, so a save writes the
    // curve back instead of losing it.
    const AutomationCurveKey staff6v4 { AutomationType::Dynamics, orva::ID(6), 4 };
    // The file's -1 becomes the voice size_t(-1), the largest size_t, rather than being rejected.
    const AutomationCurveKey staff6vMinus1 { AutomationType::Dynamics, orva::ID(6), static_cast<size_t>(-1) };
    EXPECT_EQ(a.curve(staff6v4).size(), 1u);
    EXPECT_EQ(a.curve(staff6vMinus1).size(), 1u);

    // Points that are no array or empty, unknown types: no curve.
    const ByteArray json = a.toJson();
    Automation b;
    b.read(json);
    const orva::JsonDocument doc = orva::JsonDocument::fromJson(json);
    // Five curves remain, and reading them back and writing them again gives identical bytes.
    EXPECT_EQ(doc.rootArray().size(), 5u);
    EXPECT_EQ(b.toJson(), json);

    // Keys order by staff, then a key without a voice before one with a voice.
    EXPECT_TRUE(staff6 < staff6v3);
    // The staff decides first: staff 5 sorts before staff 6 whatever the voice.
    EXPECT_TRUE(staff5 < staff6v3);
}

TEST(AutomationTests, unreadable_json_keeps_the_curves)
{
    Automation a;
    a.addPoint(kStaffKey, 0, automationPoint(0.1, 0.1));
    // Empty text, a truncated array and an object at the root are each rejected as a whole, and
    // the curve added before stays.
    for (const char* text : { "", "[{", "{\"type\": \"Dynamics\"}" }) {
        a.read(automationJson(text));
        EXPECT_EQ(a.curve(kStaffKey).size(), 1u) << text;
    }
    // Two curves of one key: the later one wins.
    a.read(automationJson(R"([
        {"type": "Dynamics", "staffId": "7", "points": [{"tick": 1}]},
        {"type": "Dynamics", "staffId": "7", "points": [{"tick": 2}]}
    ])"));
    // Only tick 2 is left, not 1 and 2: the later curve replaces the earlier one entirely instead
    // of merging its points.
    EXPECT_EQ(ticksOf(a, kStaffKey), std::vector<int>({ 2 }));
}
