/*
 * Keeps a tick-sorted vector of tempo events, one per tick, and stores each event's absolute time
 * in seconds. Conversions are then a bisection plus one linear step from the event in force. Ticks
 * are 480 per quarter and tempos are quarters per second, scaled by a global multiplier. setTempo,
 * setPause, del, setTempoMultiplier and normalize walk the vector once to refresh the times, while
 * insertEvent and clearRange leave them until the next such call. Every change bumps a serial that
 * callers store beside converted values, and pause amounts are mirrored into a hash map for
 * pauseSecs().
 */
#include "tempo.h"

#include <algorithm>
#include <cmath>

#include "global/log.h"
#include "global/realfn.h"

namespace tes::engraving {
namespace {
constexpr double kTicksPerBeat = 480.0;

bool tickLess(const TempoMap::Event& e, int tick)
{
    return e.first < tick;
}
}

TempoMap::TempoMap() = default;

std::vector<TempoMap::Event>::iterator TempoMap::find(int tick)
{
    auto it = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
    return (it != m_events.end() && it->first == tick) ? it : m_events.end();
}

const TEvent* TempoMap::event(int tick) const
{
    auto it = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
    return (it != m_events.end() && it->first == tick) ? &it->second : nullptr;
}

const TempoMap::Event* TempoMap::eventInForce(int tick) const
{
    auto it = std::upper_bound(m_events.begin(), m_events.end(), tick,
                               [](int t, const Event& e) { return t < e.first; });
    // upper_bound finds the first event after the tick, so the one before it is in force; when
    // every event is later, or the map is empty, there is none.
    return it == m_events.begin() ? nullptr : &*(it - 1);
}

void TempoMap::recomputeTimes()
{
    double time = 0.0;
    int prevTick = 0;
    double prevTempo = kDefaultTempo;
    const double mult = m_tempoMultiplier.val();
    for (Event& ev : m_events) {
        TEvent& e = ev.second;
        // An event without Fix or Ramp, such as a pure pause, takes the tempo of the event before
        // it.
        if (!e.type.testAnyFlag(TempoType::Fix | TempoType::Ramp)) {
            e.tempo = prevTempo;
        }
        const double delta = static_cast<double>(ev.first - prevTick);
        // Time advances over the gap at the previous tempo, then the event's own pause is added.
        // Example: tempo 2 from tick 0, a pause of 1 s at tick 960 and multiplier 1 give 960 / (2
        // × 480) = 1 s, plus 1 s, so time is 2.0.
        time = e.pause + (time + delta / ((prevTempo * kTicksPerBeat) * mult));
        e.time = time;
        prevTick = ev.first;
        prevTempo = e.tempo.val();
    }
    ++m_tempoSN;
}

void TempoMap::normalize()
{
    recomputeTimes();
}

void TempoMap::setTempo(int tick, BeatsPerSecond tempo)
{
    // A tempo that is not positive, NaN included, is asserted and replaced by 0.01, so every
    // division by tempo stays finite and times keep rising.
    ON_ASSERT_FAILED(tempo > BeatsPerSecond(0.0)) {
        tempo = 0.01;
    }
    auto it = find(tick);
    if (it != m_events.end()) {
        it->second.tempo = tempo;
        // An existing event keeps its other flags, so a pause at the same tick survives.
        it->second.type.setFlag(TempoType::Fix);
    } else {
        auto pos = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
        m_events.insert(pos, Event(tick, TEvent(tempo, 0.0, TempoType::Fix)));
    }
    recomputeTimes();
}

void TempoMap::setPause(int tick, double pause)
{
    // A negative pause would run the clock backwards and leave times unsorted.
    ON_ASSERT_FAILED(pause >= 0.0 && std::isfinite(pause)) {
        pause = 0.0;
    }
    auto it = find(tick);
    if (it != m_events.end()) {
        it->second.pause = pause;
        it->second.type.setFlag(TempoType::Pause);
    } else {
        // A new pause event takes the tempo in force, so playback after it continues at the same
        // speed.
        const BeatsPerSecond t = tempo(tick);
        auto pos = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
        m_events.insert(pos, Event(tick, TEvent(t, pause, TempoType::Pause)));
    }
    m_pauses[tick] = pause;
    recomputeTimes();
}

void TempoMap::insertEvent(int tick, const TEvent& e)
{
    auto pos = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
    if (pos != m_events.end() && pos->first == tick) {
        return;
    }
    m_events.insert(pos, Event(tick, e));
    if (e.pause != 0.0) {
        m_pauses[tick] = e.pause;
    }
    ++m_tempoSN;
}

void TempoMap::del(int tick)
{
    auto it = find(tick);
    if (it == m_events.end()) {
        LOGD("TempoMap::del event at (%d): not found", tick);
        return;
    }
    if (it->second.type.testFlag(TempoType::Pause)) {
        // A pause event loses its Fix flag but stays in the map; recomputeTimes() then gives it
        // the previous event's tempo.
        it->second.type = TempoType::Pause;
    } else {
        m_events.erase(it);
    }
    recomputeTimes();
}

void TempoMap::clear()
{
    m_events.clear();
    m_pauses.clear();
    ++m_tempoSN;
}

void TempoMap::clearRange(int tick1, int tick2)
{
    auto first = std::lower_bound(m_events.begin(), m_events.end(), tick1, tickLess);
    auto last = std::lower_bound(first, m_events.end(), tick2, tickLess);
    if (first >= last) {
        return;
    }
    if (!m_pauses.empty()) {
        for (auto it = first; it != last; ++it) {
            m_pauses.erase(it->first);
        }
    }
    m_events.erase(first, last);
    ++m_tempoSN;
}

BeatsPerSecond TempoMap::tempo(int tick) const
{
    const Event* e = eventInForce(tick);
    return e ? e->second.tempo : BeatsPerSecond(kDefaultTempo);
}

BeatsPerSecond TempoMap::multipliedTempo(int tick) const
{
    return tempo(tick).val() * m_tempoMultiplier.val();
}

bool TempoMap::setTempoMultiplier(BeatsPerSecond val)
{
    ON_ASSERT_FAILED(val > BeatsPerSecond(0.0)) {
        return false;
    }
    // A multiplier equal to the current one within RealIsEqual changes nothing and returns false,
    // as does a non-positive one after the assert.
    if (orva::RealIsEqual(m_tempoMultiplier.val(), val.val())) {
        return false;
    }
    m_tempoMultiplier = val;
    recomputeTimes();
    return true;
}

double TempoMap::pauseSecs(int tick) const
{
    auto it = m_pauses.find(tick);
    return it == m_pauses.end() ? 0.0 : it->second;
}

double TempoMap::tick2time(int tick, int* sn) const
{
    if (sn) {
        *sn = m_tempoSN;
    }
    const double mult = m_tempoMultiplier.val();
    if (m_events.empty()) {
        LOGD("TempoMap: empty");
        // With no events the default tempo holds throughout: tick 480 at multiplier 1 gives 480 /
        // (2 × 480) = 0.5 s.
        return tick / (kDefaultTempo * kTicksPerBeat * mult);
    }
    const Event* e = eventInForce(tick);
    if (!e) {
        return tick / (kDefaultTempo * kTicksPerBeat * mult);
    }
    const double delta = static_cast<double>(tick - e->first);
    // From the event in force, time grows linearly at that event's tempo. Example: an event at
    // tick 960 with time 2.0 and tempo 2 gives tick 1440 as 2.0 + 480 / 960 = 2.5 s.
    return e->second.time + delta / ((e->second.tempo.val() * kTicksPerBeat) * mult);
}

double TempoMap::tick2time(int tick, double time, int* sn) const
{
    if (sn && *sn == m_tempoSN) {
        return time;
    }
    return tick2time(tick, sn);
}

int TempoMap::time2tick(double time, int* sn) const
{
    if (sn) {
        *sn = m_tempoSN;
    }
    int baseTick = 0;
    double baseTime = 0.0;
    double tempo = kDefaultTempo;
    // Event times never decrease (tempos and the multiplier are positive, pauses are
    // not negative), so the first event at or after the time is found by bisection.
    auto it = std::lower_bound(m_events.begin(), m_events.end(), time,
                               [](const Event& e, double t) { return e.second.time < t; });
    if (it != m_events.begin()) {
        const Event& prev = *(it - 1);
        baseTick = prev.first;
        baseTime = prev.second.time;
        tempo = prev.second.tempo.val();
    }
    if (it != m_events.end()) {
        const TEvent& e = it->second;
        const double pauseStart = e.time - e.pause;
        // Inside the next event's pause the clock runs while the tick stays put. Example, with the
        // events above: time 1.5 finds the event at tick 960 (time 2.0, pause 1), whose pause
        // starts at 1.0. baseTime becomes 0.5, and 2 × (1.0 × 480) gives tick 960.
        if (pauseStart < time) {
            // Every time inside the pause belongs to the tick at which it starts.
            baseTime += time - pauseStart;
        }
    }
    const double ticks = tempo * (((time - baseTime) * m_tempoMultiplier.val()) * kTicksPerBeat);
    // The result is rounded to the nearest tick and added in 64 bits before narrowing to int.
    return static_cast<int>(static_cast<int64_t>(baseTick) + static_cast<int64_t>(std::lrint(ticks)));
}

int TempoMap::time2tick(double time, int tick, int* sn) const
{
    if (sn && *sn == m_tempoSN) {
        return tick;
    }
    return time2tick(time, sn);
}

void TempoMap::dump() const
{
    LOGD("\nTempoMap:");
    for (const Event& e : m_events) {
        LOGD("%6d type: %2d tempo: %f pause: %f time: %f", e.first, static_cast<int>(e.second.type.toInt()),
             e.second.tempo.val(), e.second.pause, e.second.time);
    }
}
}
