/*
 * Stores automation curves in an ordered map from curve key to tick-ordered points, and implements
 * their lookups, edits and JSON form. Edits that name a missing curve or point assert and return
 * without change. moveTicks and removeTicks shift all curves together when time is inserted or
 * removed. read and toJson convert to and from a JSON array of objects holding type, staffId, an
 * optional voiceId and points.
 */
#include "automation.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "global/log.h"
#include "global/profiler/profiler.h"
#include "global/serialization/json.h"

using namespace orva;

namespace tes::engraving {
// Static, because activePoint returns it by reference when no point is in force; its 0.5 equals
// the mp level.
const AutomationPoint Automation::MIDPOINT { 0.5, 0.5, AutomationPoint::InterpolationType::Linear, std::nullopt };

namespace {
// A function-local static, so curve() can return a reference for a missing key that stays valid
// after the call.
const AutomationCurve& automationEmptyCurve()
{
    static const AutomationCurve empty;
    return empty;
}

// An unknown name gives Undefined, which makes read skip that curve.
AutomationType automationTypeByName(const std::string& name)
{
    for (const auto& [type, text] : AUTOMATION_TYPE_NAMES) {
        if (text.toStdString() == name) {
            return type;
        }
    }
    return AutomationType::Undefined;
}

// An unknown or empty name falls back to Linear instead of dropping the point.
AutomationPoint::InterpolationType automationInterpolationByName(const std::string& name)
{
    for (const auto& [type, text] : INTERPOLATION_TYPE_NAMES) {
        if (text.toStdString() == name) {
            return type;
        }
    }
    return AutomationPoint::InterpolationType::Linear;
}

// Stored files hold the staff id as a string of decimal digits; a number is read too.
ID automationStaffId(const JsonValue& v)
{
    if (v.isString()) {
        return ID(v.toStdString());
    }
    if (v.isNumber()) {
        const double d = v.toDouble();
        // The upper bound is 2^64, so the conversion cannot overflow; fractions are cut, so 12.7
        // gives 12.
        if (std::isfinite(d) && d >= 0.0 && d < 18446744073709551616.0) {
            return ID(static_cast<uint64_t>(d));
        }
        // Negatives down to -2^63 pass through int64_t and wrap, so -1 becomes 2^64 - 1;
        // infinities, NaN and other types give an empty ID.
        if (std::isfinite(d) && d < 0.0 && d >= -9223372036854775808.0) {
            return ID(static_cast<uint64_t>(static_cast<int64_t>(d)));
        }
    }
    return ID();
}

double automationNumber(const JsonValue& v)
{
    return v.isNumber() ? v.toDouble() : 0.0;
}
}

const AutomationCurve& Automation::curve(const AutomationCurveKey& key) const
{
    const auto it = m_curveMap.find(key);
    return it != m_curveMap.end() ? it->second : automationEmptyCurve();
}

// upper_bound finds the first point after the tick, and its predecessor is the last point at or
// before it. With points at 0 and 480, tick 480 gives the 480 point, tick 200 the 0 point, and
// tick -10 the midpoint.
const AutomationPoint& Automation::activePoint(const AutomationCurveKey& key, int tick) const
{
    const auto it = m_curveMap.find(key);
    if (it == m_curveMap.end()) {
        return MIDPOINT;
    }
    const AutomationCurve& c = it->second;
    auto p = c.upper_bound(tick);
    if (p == c.begin()) {
        return MIDPOINT;
    }
    return std::prev(p)->second;
}

void Automation::addPoint(const AutomationCurveKey& key, int tick, const AutomationPoint& p)
{
    // operator[] creates the curve on first use; emplace leaves an existing point at the tick
    // untouched.
    m_curveMap[key].emplace(tick, p);
}

void Automation::removePoint(const AutomationCurveKey& key, int tick)
{
    auto curveIt = m_curveMap.find(key);
    ON_ASSERT_FAILED(curveIt != m_curveMap.end()) {
        return;
    }
    const bool ok = curveIt->second.erase(tick) > 0;
    ON_ASSERT_FAILED(ok) {}
    // An emptied curve is erased here, so curve() then returns the shared empty curve for that
    // key.
    if (curveIt->second.empty()) {
        m_curveMap.erase(curveIt);
    }
}

void Automation::movePoint(const AutomationCurveKey& key, int tickFrom, int tickTo)
{
    auto curveIt = m_curveMap.find(key);
    ON_ASSERT_FAILED(curveIt != m_curveMap.end()) {
        return;
    }
    AutomationCurve& c = curveIt->second;
    // extract detaches the node so its key can change without copying the point; if tickTo is
    // taken, insert refuses the node and it is destroyed.
    auto node = c.extract(tickFrom);
    ON_ASSERT_FAILED(!node.empty()) {
        return;
    }
    node.key() = tickTo;
    c.insert(std::move(node));
}

void Automation::setPointInValue(const AutomationCurveKey& key, int tick, double value)
{
    auto curveIt = m_curveMap.find(key);
    ON_ASSERT_FAILED(curveIt != m_curveMap.end()) {
        return;
    }
    AutomationCurve& curve = curveIt->second;
    auto pointIt = curve.find(tick);
    ON_ASSERT_FAILED(pointIt != curve.end()) {
        return;
    }
    pointIt->second.inValue = value;
}

void Automation::setPointOutValue(const AutomationCurveKey& key, int tick, double value)
{
    auto curveIt = m_curveMap.find(key);
    ON_ASSERT_FAILED(curveIt != m_curveMap.end()) {
        return;
    }
    AutomationCurve& curve = curveIt->second;
    auto pointIt = curve.find(tick);
    ON_ASSERT_FAILED(pointIt != curve.end()) {
        return;
    }
    pointIt->second.outValue = value;
}

void Automation::moveTicks(int tick, int diff)
{
    for (auto& [key, curve] : m_curveMap) {
        // Taken out first, all of them, so that no moved point lands on one still to move.
        std::vector<AutomationCurve::node_type> moved;
        // lower_bound includes a point exactly at the tick: moveTicks(480, 240) turns points at 0,
        // 480 and 960 into 0, 720 and 1200.
        auto it = curve.lower_bound(tick);
        while (it != curve.end()) {
            auto next = std::next(it);
            moved.push_back(curve.extract(it));
            it = next;
        }
        for (AutomationCurve::node_type& node : moved) {
            node.key() += diff;
            // A point that stayed keeps its tick; the moved one is dropped.
            curve.insert(std::move(node));
        }
    }
}

void Automation::removeTicks(int utickFrom, int utickTo)
{
    ON_ASSERT_FAILED(utickFrom <= utickTo) {
        return;
    }
    for (auto& [key, curve] : m_curveMap) {
        curve.erase(curve.lower_bound(utickFrom), curve.upper_bound(utickTo));
    }
    // The removed span is utickTo - utickFrom + 1 ticks long, so later points move back by that
    // much: removeTicks(480, 959) erases 480 to 959 and moves 960 to 480.
    moveTicks(utickTo, utickFrom - utickTo - 1);
}

void Automation::read(const ByteArray& json)
{
    PROFILE_FUNCTION();
    // Empty input keeps the current curves, as do parse errors and a root that is not an array;
    // the map is cleared only after a good parse.
    if (json.empty()) {
        return;
    }
    std::string err;
    const JsonDocument doc = JsonDocument::fromJson(json, &err);
    if (!err.empty() || !doc.isArray()) {
        LOGE() << "Failed to parse automation json: " << err;
        return;
    }

    m_curveMap.clear();
    const JsonArray curves = doc.rootArray();
    for (size_t i = 0; i < curves.size(); ++i) {
        const JsonValue item = curves.at(i);
        // An entry that is not an object reads as empty, so its type is Undefined and it is
        // skipped.
        const JsonObject obj = item.isObject() ? item.toObject() : JsonObject();

        AutomationCurveKey key;
        const JsonValue type = obj.value("type");
        key.type = type.isString() ? automationTypeByName(type.toStdString()) : AutomationType::Undefined;
        key.staffId = automationStaffId(obj.value("staffId"));
        if (obj.contains("voiceId")) {
            // Widened with its sign and kept as it stands: a voice no item here feeds still
            // goes back into the file at the next save.
            key.voiceId = static_cast<size_t>(static_cast<int64_t>(obj.value("voiceId").toInt()));
        }
        ON_ASSERT_FAILED(key.isValid()) {
            continue;
        }

        const JsonValue pointsValue = obj.value("points");
        if (!pointsValue.isArray()) {
            continue;
        }
        const JsonArray points = pointsValue.toArray();
        AutomationCurve curve;
        for (size_t j = 0; j < points.size(); ++j) {
            const JsonValue pv = points.at(j);
            const JsonObject po = pv.isObject() ? pv.toObject() : JsonObject();
            AutomationPoint p;
            p.inValue = automationNumber(po.value("inValue"));
            p.outValue = automationNumber(po.value("outValue"));
            const JsonValue interpolation = po.value("interpolation");
            p.interpolation = interpolation.isString() ? automationInterpolationByName(interpolation.toStdString())
                              : AutomationPoint::InterpolationType::Linear;
            // A repeated tick takes the later entry, unlike addPoint, which keeps the first.
            curve[po.value("tick").toInt()] = p;
        }
        // A curve without points is not stored; a key repeated in the array replaces the earlier
        // curve.
        if (!curve.empty()) {
            m_curveMap[key] = std::move(curve);
        }
    }
}

// Curves come out in key order (type, staff, voice) and points in tick order; itemEid is not
// written, so points read back have none.
ByteArray Automation::toJson() const
{
    PROFILE_FUNCTION();
    JsonArray curves;
    for (const auto& [key, curve] : m_curveMap) {
        JsonObject obj;
        const auto typeName = AUTOMATION_TYPE_NAMES.find(key.type);
        // A type without a name is written as an empty string, which read maps to Undefined and
        // then skips.
        obj.set("type", typeName != AUTOMATION_TYPE_NAMES.end() ? typeName->second : String());
        obj.set("staffId", key.staffId.toStdString());
        if (key.voiceId) {
            obj.set("voiceId", static_cast<int>(*key.voiceId));
        }
        JsonArray points;
        for (const auto& [tick, p] : curve) {
            JsonObject po;
            po.set("tick", tick);
            po.set("inValue", p.inValue);
            po.set("outValue", p.outValue);
            const auto name = INTERPOLATION_TYPE_NAMES.find(p.interpolation);
            po.set("interpolation", name != INTERPOLATION_TYPE_NAMES.end() ? name->second : String());
            points.append(po);
        }
        obj.set("points", points);
        curves.append(obj);
    }
    return JsonDocument(curves).toJson(JsonDocument::Format::Indented);
}
}
