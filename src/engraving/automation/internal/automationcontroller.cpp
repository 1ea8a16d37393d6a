/*
 * Fills an automation store with dynamics curves built from a score's dynamics and hairpins. init
 * walks the repeat list, maps each repeat segment's score ticks to unrolled ticks, and adds points
 * first for the dynamics in its segments, then for the hairpins overlapping it. Each item feeds
 * the curves its voice assignment selects. Order matters, because a new point reads the level in
 * force from earlier points, and addPoint keeps an existing point, so a dynamic added earlier
 * keeps its tick against a hairpin end.
 */
#include "automationcontroller.h"

#include <optional>
#include <vector>

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/dynamic.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/spannermap.h"
#include "engraving/dom/staff.h"

#include "automation.h"

using namespace orva;

namespace tes::engraving {
namespace {
// The amount by which a hairpin without a known end level rises or falls.
constexpr double kAutomationHairpinStep = 0.071;

int automationTicks(const Fraction& f)
{
    return f.ticks();
}

// The curves an item feeds, following its voice assignment.
std::vector<AutomationCurveKey> resolveKeys(const EngravingItem* item, AutomationType type)
{
    std::vector<AutomationCurveKey> keys;
    // The property may come as a VoiceAssignment or as a plain int; both are compared as ints
    // below, and a value matching no case yields no keys.
    const PropertyValue pv = item->getProperty(Pid::VOICE_ASSIGNMENT);
    int assignment = 0;
    if (pv.type() == P_TYPE::VOICE_ASSIGNMENT) {
        assignment = static_cast<int>(pv.value<VoiceAssignment>());
    } else if (pv.type() == P_TYPE::INT) {
        assignment = pv.toInt();
    }

    AutomationCurveKey key;
    key.type = type;

    switch (assignment) {
    // One key per primary staff of the part, without a voice: the part's first staff index is its
    // start track over kVoices, followed by nstaves staves.
    case static_cast<int>(VoiceAssignment::ALL_VOICE_IN_INSTRUMENT): {
        const Score* score = item->score();
        const Part* part = item->part();
        ON_ASSERT_FAILED(score && part) {
            return keys;
        }
        const track_idx_t startTrack = part->startTrack();
        if (startTrack == orva::nidx) {
            return keys;
        }
        const size_t first = startTrack / kVoices;
        for (size_t idx = first; idx < first + part->nstaves(); ++idx) {
            const Staff* staff = score->staff(idx);
            ON_ASSERT_FAILED(staff) {
                continue;
            }
            if (staff->isPrimaryStaff()) {
                key.staffId = staff->id();
                keys.push_back(key);
            }
        }
        break;
    }
    case static_cast<int>(VoiceAssignment::ALL_VOICE_IN_STAFF):
    case static_cast<int>(VoiceAssignment::CURRENT_VOICE_ONLY): {
        const Staff* staff = item->staff();
        ON_ASSERT_FAILED(staff) {
            return keys;
        }
        if (staff->isPrimaryStaff()) {
            key.staffId = staff->id();
            // Only current-voice assignment names a voice; all-voices-in-staff leaves voiceId
            // empty, which is the curve of the whole staff.
            if (assignment == static_cast<int>(VoiceAssignment::CURRENT_VOICE_ONLY)) {
                key.voiceId = item->voice();
            }
            keys.push_back(key);
        }
        break;
    }
    default:
        break;
    }
    return keys;
}

// The plain, accent and two-level tables are tried in that order; for fp, secondOfTwo false gives
// 0.643 and true gives 0.429.
std::optional<double> automationLevel(DynamicType t, bool secondOfTwo)
{
    if (auto it = AUTOMATION_DYNAMIC_LEVELS.find(t); it != AUTOMATION_DYNAMIC_LEVELS.end()) {
        return it->second;
    }
    if (auto it = AUTOMATION_ACCENT_LEVELS.find(t); it != AUTOMATION_ACCENT_LEVELS.end()) {
        return it->second;
    }
    if (auto it = AUTOMATION_TWO_LEVEL_DYNAMICS.find(t); it != AUTOMATION_TWO_LEVEL_DYNAMICS.end()) {
        return secondOfTwo ? it->second.second : it->second.first;
    }
    return std::nullopt;
}

// Both the wedge and the line form count as crescendo; the callers treat every other hairpin type
// as decrescendo.
bool automationIsCrescendo(const Hairpin* h)
{
    return h->hairpinType() == HairpinType::CRESC_HAIRPIN || h->hairpinType() == HairpinType::CRESC_LINE;
}

std::optional<double> startHairpinValue(const Hairpin* hairpin)
{
    const DynamicType t = hairpin->dynamicTypeFrom();
    // OTHER has no table level, so such a hairpin adds no start point. Example: a hairpin from sfp
    // starts at the pp level, 0.357.
    if (t == DynamicType::OTHER) {
        return std::nullopt;
    }
    // A hairpin that starts at a changing dynamic starts where it ends.
    return automationLevel(t, true);
}

// Whether a hairpin on the dynamic's track ends at it, moving towards its level.
bool isEndDynamicOfHairpin(Dynamic* dynamic, double level, double before)
{
    Score* score = dynamic->score();
    if (!score || score->spannerMap().empty()) {
        return false;
    }
    const int t = automationTicks(dynamic->tick());
    // A window of one tick on each side finds hairpins near the dynamic; the exact end tick is
    // then checked, and the first matching hairpin decides.
    for (const auto& iv : score->spannerMap().findOverlapping(t - 1, t + 1)) {
        const Spanner* sp = iv.value;
        if (!sp || sp->type() != ElementType::HAIRPIN || sp->track() != dynamic->track()) {
            continue;
        }
        const Hairpin* h = static_cast<const Hairpin*>(sp);
        if (automationTicks(h->tick()) + automationTicks(h->ticks()) != t) {
            continue;
        }
        // Example: a crescendo from p (0.429) ending at f (0.643) gives true, so the dynamic
        // arrives at its own level and the ramp ends there instead of stepping.
        const double start = startHairpinValue(h).value_or(before);
        return automationIsCrescendo(h) ? start < level : start > level;
    }
    return false;
}

// Gives the item an EID if it has none, so that each point it adds can name its source; the item
// itself is changed.
EID automationItemEid(EngravingItem* item)
{
    EID id = item->eid();
    if (!id.isValid()) {
        id = item->assignNewEID();
    }
    return id;
}
}

AutomationController::AutomationController()
    : m_automation(std::make_unique<Automation>())
{
}

AutomationController::~AutomationController() = default;

void AutomationController::init(Score* score)
{
    PROFILE_FUNCTION();
    if (!score) {
        return;
    }
    // Without a score or repeat list nothing is added; existing points are kept, not cleared.
    const RepeatList* repeats = score->repeatList();
    if (!repeats) {
        return;
    }
    for (const RepeatSegment* rs : *repeats) {
        // The offset maps score ticks to playback ticks: a repeat segment at tick 1920 played from
        // utick 3840 adds 1920 to each tick.
        const int offset = rs->utick - rs->tick;
        for (const Measure* m : rs->measureList()) {
            for (const Segment* s = m->first(); s; s = s->next()) {
                addSegmentPoints(s, offset);
            }
        }
        // Hairpins come after all dynamics of the repeat segment, so their end checks see the
        // dynamics already placed.
        addSpannerPoints(score, rs->tick, rs->endTick(), offset);
    }
}

void AutomationController::addSegmentPoints(const Segment* segment, int tickOffset)
{
    for (EngravingItem* e : segment->annotations()) {
        if (!e || e->type() != ElementType::DYNAMIC) {
            continue;
        }
        Dynamic* dynamic = static_cast<Dynamic*>(e);
        for (const AutomationCurveKey& key : resolveKeys(dynamic, AutomationType::Dynamics)) {
            addDynamicPoints(dynamic, tickOffset, key);
        }
    }
}

void AutomationController::addSpannerPoints(Score* score, int tickFrom, int tickTo, int tickOffset)
{
    if (!score || score->spannerMap().empty()) {
        return;
    }
    // Copied: adding points asks the map again (isEndDynamicOfHairpin), which reuses its list.
    const std::vector<interval_tree::Interval> spanners = score->spannerMap().findOverlapping(tickFrom + 1, tickTo - 1);
    for (const auto& iv : spanners) {
        Spanner* sp = iv.value;
        if (!sp || sp->type() != ElementType::HAIRPIN) {
            continue;
        }
        Hairpin* hairpin = static_cast<Hairpin*>(sp);
        for (const AutomationCurveKey& key : resolveKeys(hairpin, AutomationType::Dynamics)) {
            addHairpinPoints(hairpin, tickOffset, key);
        }
    }
}

void AutomationController::addDynamicPoints(Dynamic* dynamic, int tickOffset)
{
    for (const AutomationCurveKey& key : resolveKeys(dynamic, AutomationType::Dynamics)) {
        addDynamicPoints(dynamic, tickOffset, key);
    }
}

void AutomationController::addDynamicPoints(Dynamic* dynamic, int tickOffset, const AutomationCurveKey& key)
{
    ON_ASSERT_FAILED(key.isValid()) {
        return;
    }
    const int tick = automationTicks(dynamic->tick()) + tickOffset;
    // The level in force at the tick, copied before points are added; its outValue is the level
    // with which the curve reaches the dynamic, 0.5 on an empty curve.
    const AutomationPoint before = m_automation->activePoint(key, tick);
    const EID eid = automationItemEid(dynamic);
    const DynamicType type = dynamic->dynamicType();

    if (auto it = AUTOMATION_DYNAMIC_LEVELS.find(type); it != AUTOMATION_DYNAMIC_LEVELS.end()) {
        const double level = it->second;
        // Example: p (0.429) then f with no hairpin gives {0.429, 0.643}, a jump at the tick;
        // after a crescendo ending here it gives {0.643, 0.643}.
        const double in = isEndDynamicOfHairpin(dynamic, level, before.outValue) ? level : before.outValue;
        m_automation->addPoint(key, tick, AutomationPoint { in, level, AutomationPoint::InterpolationType::Linear, eid });
        return;
    }

    if (auto it = AUTOMATION_ACCENT_LEVELS.find(type); it != AUTOMATION_ACCENT_LEVELS.end()) {
        const double level = it->second;
        const double in = isEndDynamicOfHairpin(dynamic, level, before.outValue) ? level : before.outValue;
        m_automation->addPoint(key, tick, AutomationPoint { in, level, AutomationPoint::InterpolationType::Linear, eid });
        // The accent lasts until the next segment, then the level before it returns.
        const Segment* seg = dynamic->segment();
        if (const Segment* next = seg ? seg->next() : nullptr) {
            // The restore point copies the earlier point, its interpolation and item included, and
            // arrives from the accent level: sf after p gives {0.429, 0.643} at the dynamic and
            // {0.643, 0.429} at the next segment.
            AutomationPoint restore = before;
            restore.inValue = level;
            m_automation->addPoint(key, automationTicks(next->tick()) + tickOffset, restore);
        }
        return;
    }

    if (auto it = AUTOMATION_TWO_LEVEL_DYNAMICS.find(type); it != AUTOMATION_TWO_LEVEL_DYNAMICS.end()) {
        const auto [first, second] = it->second;
        const double in = isEndDynamicOfHairpin(dynamic, first, before.outValue) ? first : before.outValue;
        // Example: fp at 960 with a change length of 240 gives an exponential point {before,
        // 0.643} at 960 and a linear point {0.643, 0.429} at 1200.
        m_automation->addPoint(key, tick, AutomationPoint { in, first, AutomationPoint::InterpolationType::Exponential, eid });
        const int change = automationTicks(dynamic->velocityChangeLength());
        // A change of unknown length has no second point.
        if (change >= 0) {
            m_automation->addPoint(key, tick + change,
                                   AutomationPoint { first, second, AutomationPoint::InterpolationType::Linear, eid });
        }
    }
}

void AutomationController::addHairpinPoints(Hairpin* hairpin, int tickOffset, const AutomationCurveKey& key)
{
    const int start = automationTicks(hairpin->tick()) + tickOffset;
    const int end = start + automationTicks(hairpin->ticks());
    const EID eid = automationItemEid(hairpin);

    if (const std::optional<double> v = startHairpinValue(hairpin)) {
        // The curve arrives at the start with the level already in force there; if a dynamic
        // already holds the start tick, this point is dropped.
        const double in = m_automation->activePoint(key, start).outValue;
        m_automation->addPoint(key, start, AutomationPoint { in, *v, AutomationPoint::InterpolationType::Linear, eid });
    }

    const DynamicType endType = hairpin->dynamicTypeTo();
    // The end level uses the first of a two-level pair: a hairpin to fp ends at the f level,
    // 0.643.
    if (const std::optional<double> level = endType != DynamicType::OTHER ? automationLevel(endType, false)
                                            : std::nullopt) {
        m_automation->addPoint(key, end, AutomationPoint { *level, *level, AutomationPoint::InterpolationType::Linear, eid });
        return;
    }
    // No end level: a dynamic already there wins, else the level moves one step.
    if (m_automation->curve(key).count(end)) {
        return;
    }
    // This is read after the start point may have been added, so a known start level is the base:
    // a crescendo from mp (0.5) with no end level ends at 0.571.
    const double from = m_automation->activePoint(key, start).outValue;
    const double level = automationIsCrescendo(hairpin) ? from + kAutomationHairpinStep : from - kAutomationHairpinStep;
    m_automation->addPoint(key, end, AutomationPoint { level, level, AutomationPoint::InterpolationType::Linear, eid });
}
}
