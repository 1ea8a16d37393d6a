/*
 * Turns a track's dynamics and hairpins, stored in one tick-keyed multimap, into a velocity for
 * any tick. Callers add events and then run setup, whose five steps must go in order: hairpins
 * sharing a tick are reordered, overlapping hairpins are dropped or moved, dynamics cut hairpins
 * short, hairpins without a change get one or get an end dynamic, and each hairpin caches its
 * start and end velocity. val and changesInRange are const and read those caches. Each step walks
 * the map in tick order, and events on one tick keep their insertion order, which decides which of
 * them wins.
 */
#include "velocitymap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace tes::engraving {
namespace {
// Velocity before any event, and a hairpin's start when nothing at or before its tick gives one.
constexpr int kVelocityDefault = 80;
// Distance of an added end dynamic from the hairpin's start dynamic: 60 becomes 76 for a crescendo
// and 44 for a diminuendo.
constexpr int kVelocityStep = 16;

// Keeps generated end dynamics in 1..127: 120 + 16 gives 127, and 10 − 16 gives 1.
int clampVelocity(int v)
{
    return std::clamp(v, 1, 127);
}

bool isHairpin(const VelocityEvent& e)
{
    return e.type == VelocityEventType::HAIRPIN;
}

bool isDynamic(const VelocityEvent& e)
{
    return e.type == VelocityEventType::DYNAMIC;
}

//! The longer hairpin first.
bool compareHairpinEvents(const VelocityEvent& a, const VelocityEvent& b)
{
    // The comparison is strict, so stable_sort keeps hairpins of equal length in insertion order.
    return b.length < a.length;
}
}

bool VelocityEvent::operator==(const VelocityEvent& other) const
{
    return value == other.value && type == other.type && length == other.length && method == other.method
           && direction == other.direction;
}

void VelocityMap::addDynamic(const Fraction& tick, int value)
{
    VelocityEvent e;
    e.value = value;
    e.type = VelocityEventType::DYNAMIC;
    insert({ tick, e });
}

void VelocityMap::addHairpin(const Fraction& start, const Fraction& end, int change, ChangeMethod method,
                             ChangeDirection direction)
{
    VelocityEvent e;
    // The sign of change is ignored: −10 and 10 both give +10 when increasing and −10 when
    // decreasing. A change of 0 stays 0, and later steps then take the end from the next dynamic.
    const int magnitude = change < 0 ? -change : change;
    e.value = direction != ChangeDirection::INCREASING ? -magnitude : magnitude;
    e.type = VelocityEventType::HAIRPIN;
    // Only the length is stored, so a later step that shortens or moves the hairpin edits this
    // field and the key.
    e.length = end - start;
    e.method = method;
    e.direction = direction;
    insert({ start, e });
}

void VelocityMap::setup()
{
    // The dynamic-adding step runs after both collision steps, so a shortened or moved hairpin
    // looks for its end dynamic at its new end. The cache is filled last, from the final layout.
    sortHairpins();
    resolveHairpinCollisions();
    resolveDynamicInsideHairpinCollisions();
    addMissingDynamicsAfterHairpins();
    fillHairpinsCache();
}

void VelocityMap::sortHairpins()
{
    // Copies of a tick's hairpins, longest first, go after the events already there; the
    // collision step then keeps what the first of them in map order leaves room for.
    std::vector<VelocityEvent> hairpins;
    for (auto it = begin(); it != end();) {
        const Fraction tick = it->first;
        auto last = upper_bound(tick);
        hairpins.clear();
        for (auto i = it; i != last; ++i) {
            if (!isDynamic(i->second)) {
                hairpins.push_back(i->second);
            }
        }
        // A lone hairpin on a tick is left alone. The originals stay in place, so the collision
        // step meets them first in insertion order and then erases the copies as lying inside a
        // kept hairpin.
        if (hairpins.size() >= 2) {
            std::stable_sort(hairpins.begin(), hairpins.end(), compareHairpinEvents);
            for (const VelocityEvent& h : hairpins) {
                insert(last, { tick, h });
            }
        }
        // Recomputed after the inserts, it lands past the copies, so they are never sorted again.
        it = upper_bound(tick);
    }
}

void VelocityMap::resolveHairpinCollisions()
{
    std::vector<bool> collisions;
    std::vector<std::pair<Fraction, Fraction> > ranges;
    bool inside = false;
    // −1 lies before any tick, so the first hairpin never counts as colliding.
    Fraction lastEnd(-1, 1);

    for (auto it = begin(); it != end();) {
        // inside holds only while the current tick is not past the last kept hairpin's end. The
        // test is inclusive, so a hairpin starting exactly where the previous one ends also counts
        // as colliding.
        inside = inside && lastEnd >= it->first;
        if (!isHairpin(it->second)) {
            ++it;
            continue;
        }
        const Fraction hairpinEnd = it->first + it->second.length;
        // A hairpin ending no later than the one it starts inside adds nothing and is erased. Of
        // two at tick 0 with lengths 1920 and then 960, the 960 one goes.
        if (inside && lastEnd >= hairpinEnd) {
            it = erase(it);
            continue;
        }
        collisions.push_back(inside);
        ranges.emplace_back(it->first, hairpinEnd);
        lastEnd = hairpinEnd;
        inside = true;
        ++it;
    }

    // A hairpin that starts inside the previous one and ends later starts where that one ended.
    std::map<Fraction, VelocityEvent> moved;
    size_t index = 0;
    for (auto it = begin(); it != end();) {
        if (!isHairpin(it->second)) {
            ++it;
            continue;
        }
        // index counts the hairpins that survived the first pass, in the same order, so it lines
        // up with collisions and ranges.
        const size_t i = index++;
        if (i == 0 || i >= collisions.size() || !collisions[i]) {
            ++it;
            continue;
        }
        const Fraction previousEnd = ranges[i - 1].second;
        VelocityEvent e = it->second;
        // Example: 0..1920 inside a previous 0..960 becomes length 1920 − 960 = 960, keyed at 960.
        // A hairpin that starts exactly at the previous end keeps its length and is only
        // re-inserted after the events already on that tick.
        e.length = e.length - (previousEnd - it->first);
        moved[previousEnd] = e;
        it = erase(it);
    }
    // Re-inserting only after the walk keeps the erase loop from meeting a moved hairpin again.
    for (const auto& [tick, e] : moved) {
        insert({ tick, e });
    }
}

void VelocityMap::resolveDynamicInsideHairpinCollisions()
{
    iterator previous = end();
    for (auto it = begin(); it != end(); ++it) {
        if (previous != end() && isDynamic(it->second) && isHairpin(previous->second)) {
            if (it->first < previous->first + previous->second.length) {
                previous->second.length = it->first - previous->first;
            }
        }
        previous = it;
    }
}

bool VelocityMap::dynamicExistsOnTick(const Fraction& tick) const
{
    auto [first, last] = equal_range(tick);
    for (auto it = first; it != last; ++it) {
        if (isDynamic(it->second)) {
            return true;
        }
    }
    return false;
}

VelocityEvent VelocityMap::dynamicEventForTick(const Fraction& tick) const
{
    auto [first, last] = equal_range(tick);
    for (auto it = first; it != last; ++it) {
        if (isDynamic(it->second)) {
            return it->second;
        }
    }
    // Looks back only one key. When the nearest earlier tick holds no dynamic, an event of type
    // NONE comes back even if an older dynamic exists.
    if (first != begin()) {
        const Fraction before = std::prev(first)->first;
        for (auto it = lower_bound(before); it != first; ++it) {
            if (isDynamic(it->second)) {
                return it->second;
            }
        }
    }
    return VelocityEvent();
}

void VelocityMap::addMissingDynamicsAfterHairpins()
{
    for (auto it = begin(); it != end(); ++it) {
        VelocityEvent& h = it->second;
        // Only hairpins whose change is still 0 are handled, because a nonzero change already
        // fixes the end.
        if (!isHairpin(h) || h.value != 0) {
            continue;
        }
        const bool increasing = h.direction == ChangeDirection::INCREASING;
        const Fraction hairpinEnd = it->first + h.length;
        // A hairpin with no dynamic at or just before its tick gets neither a change nor an end
        // dynamic.
        const VelocityEvent start = dynamicEventForTick(it->first);
        const int target = clampVelocity(start.value + (increasing ? kVelocityStep : -kVelocityStep));
        if (dynamicExistsOnTick(hairpinEnd)) {
            const int step = dynamicEventForTick(hairpinEnd).value - start.value;
            if ((increasing && step < 0) || (!increasing && step > 0)) {
                // An end dynamic running against the direction, such as a crescendo from 60 to 50,
                // is overridden by giving the hairpin the change 76 − 60 = 16. The end dynamic
                // itself stays.
                h.value = target - start.value;
            }
        } else if (start.type != VelocityEventType::NONE) {
            // Goes after the events of that tick; being a dynamic, the walk passes over it.
            addDynamic(hairpinEnd, target);
        }
    }
}

void VelocityMap::fillHairpinsCache()
{
    for (auto it = begin(); it != end(); ++it) {
        VelocityEvent& h = it->second;
        if (!isHairpin(h)) {
            continue;
        }
        // The start is the dynamic on the hairpin's own tick. Otherwise it comes from the entry
        // just before the hairpin, preferring the cached end of a hairpin on that entry's tick,
        // which this walk has already filled; otherwise it is 80. A hairpin moved to 960 thus
        // starts at 70, the end of a +10 hairpin from 60 at 0.
        int startValue = kVelocityDefault;
        const auto [first, last] = equal_range(it->first);
        auto dynamicHere = std::find_if(first, last, [](const value_type& v) { return isDynamic(v.second); });
        if (dynamicHere != last) {
            startValue = dynamicHere->second.value;
        } else if (it != begin()) {
            const auto previous = std::prev(it);
            const auto [pFirst, pLast] = equal_range(previous->first);
            auto hairpinThere = std::find_if(pFirst, pLast, [](const value_type& v) { return isHairpin(v.second); });
            startValue = hairpinThere != pLast ? hairpinThere->second.cachedEnd : previous->second.value;
        }

        int endValue = startValue;
        // A nonzero change sets the end directly: 60 + 20 = 80.
        if (h.value != 0) {
            endValue = startValue + h.value;
        } else {
            // With change 0 the end is the dynamic on the next entry's tick, after skipping one
            // entry on the hairpin's own tick. If that tick has no dynamic, the hairpin stays
            // flat.
            auto next = std::next(it);
            if (next != end() && next->first == it->first) {
                ++next;
            }
            if (next != end()) {
                const auto [nFirst, nLast] = equal_range(next->first);
                auto d = std::find_if(nFirst, nLast, [](const value_type& v) { return isDynamic(v.second); });
                endValue = d != nLast ? d->second.value : startValue;
            }
        }

        h.cachedStart = startValue;
        h.cachedEnd = endValue;
        const bool increasing = h.direction == ChangeDirection::INCREASING;
        // An end against the direction, such as a crescendo whose next dynamic is lower, is
        // flattened to the start.
        if ((increasing && endValue < startValue) || (!increasing && endValue > startValue)) {
            h.cachedEnd = startValue;
        }
    }
}

int VelocityMap::val(const Fraction& tick) const
{
    // Uses the last key at or before tick. The last hairpin on that key decides even when a
    // dynamic follows it there, and only a key without a hairpin returns its event's value. A
    // hairpin from 60 to 90 over 0..1920 gives 75 at 960 and 90 from 1920 on.
    auto after = upper_bound(tick);
    if (after == begin()) {
        return kVelocityDefault;
    }
    const auto lastEvent = std::prev(after);
    const Fraction k = lastEvent->first;
    const_iterator hairpin = end();
    for (auto it = lower_bound(k); it != after; ++it) {
        if (isHairpin(it->second)) {
            hairpin = it;
        }
    }
    if (hairpin == end()) {
        return lastEvent->second.value;
    }
    if (tick < k + hairpin->second.length) {
        return interpolate(k, hairpin->second, tick);
    }
    return hairpin->second.cachedEnd;
}

int VelocityMap::interpolate(const Fraction& hairpinTick, const VelocityEvent& hairpin, const Fraction& tick)
{
    const int start = hairpin.cachedStart;
    const int delta = hairpin.cachedEnd - start;
    // A flat or zero-length hairpin returns its start, and the divisions below never see a zero
    // length.
    if (delta == 0 || hairpin.length.numerator() == 0) {
        return start;
    }
    const double l = hairpin.length.ticks();
    const double x = tick.ticks() - hairpinTick.ticks();
    if (l == 0.0) {
        return start;
    }
    const double d = delta;
    constexpr double pi = std::numbers::pi;
    double f = 0.0;
    // Each curve is 0 at x = 0 and d at x = l. Every result is truncated toward zero, so values
    // inside the hairpin fall short of the target by up to one.
    switch (hairpin.method) {
    case ChangeMethod::EXPONENTIAL:
        if (delta > 0) {
            // Computes (d + 1)^(x/l) − 1. For 40 to 100 at 480 of 1920, 61^0.25 − 1 ≈ 1.79,
            // truncated to 1, gives 41. A falling hairpin uses 1 − d and negates, so 100 to 40
            // gives 99.
            f = std::trunc(std::pow(std::pow(d + 1.0, 1.0 / l), x) - 1.0);
        } else {
            f = -std::trunc(std::pow(std::pow(1.0 - d, 1.0 / l), x) - 1.0);
        }
        break;
    case ChangeMethod::EASE_IN:
        // At 480 of 1920, sin(−3π/8) + 1 ≈ 0.076, and times 60 that is 4.6, so 44.
        f = std::trunc((std::sin((x - l) * pi / (2.0 * l)) + 1.0) * d);
        break;
    case ChangeMethod::EASE_OUT:
        // At 480 of 1920, sin(π/8) ≈ 0.383, and times 60 that is 22.96, so 62.
        f = std::trunc(std::sin(pi / (2.0 * l) * x) * d);
        break;
    case ChangeMethod::EASE_IN_OUT:
        // Equals d/2 × (1 − cos(πx/l)). At 480 of 1920 that is 30 × 0.293 ≈ 8.8, so 48.
        f = std::trunc(d / 2.0 * (std::sin(x * pi / l - pi / 2.0) + 1.0));
        break;
    case ChangeMethod::NORMAL:
    default:
        f = std::trunc(x / l * d);
        break;
    }
    return start + static_cast<int>(f);
}

std::vector<std::pair<Fraction, Fraction> > VelocityMap::changesInRange(const Fraction& from, const Fraction& to) const
{
    std::vector<std::pair<Fraction, Fraction> > result;
    // The range start always comes first, even when nothing changes there.
    result.emplace_back(from, from);
    auto first = lower_bound(from);
    for (auto it = first; it != end() && it->first <= to; ++it) {
        if (isHairpin(it->second)) {
            // Hairpins starting inside the range are clipped to its end, and dynamics count as a
            // change at a single tick.
            result.emplace_back(it->first, std::min(it->first + it->second.length, to));
        } else if (isDynamic(it->second)) {
            result.emplace_back(it->first, it->first);
        }
    }
    // A hairpin that began before from and still runs at from is appended last, with its own end.
    // Only the single entry just before from is checked.
    if (first != begin()) {
        const auto previous = std::prev(first);
        const Fraction previousEnd = previous->first + previous->second.length;
        if (isHairpin(previous->second) && previousEnd > from) {
            result.emplace_back(from, previousEnd);
        }
    }
    return result;
}
}
