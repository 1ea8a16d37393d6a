#pragma once

// The tempo map of a master score: tempo changes and pauses by tick, with the
// absolute time of every change kept so that a tick-time conversion is one lookup.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "global/allocator.h"
#include "global/types/flags.h"

#include "engraving/types/types.h"

namespace tes::engraving {
enum class TempoType : uint32_t {
    Invalid = 0,
    Pause = 1,
    Fix = 2,
    //! Keeps its own tempo like Fix; nothing sets it yet.
    Ramp = 4,
};
using TempoTypes = orva::Flags<TempoType>;
DECLARE_OPERATORS_FOR_FLAGS(TempoType)

//! One tempo event.
struct TEvent {
    TempoTypes type;
    BeatsPerSecond tempo;
    //! Seconds of silence inserted at the event's tick.
    double pause = 0.0;
    //! Absolute time of the event's tick, its own pause included; computed by the map.
    double time = 0.0;

    TEvent() = default;
    TEvent(BeatsPerSecond bps, double pauseSecs, TempoTypes t)
        : type(t), tempo(bps), pause(pauseSecs) {}

    bool valid() const { return !type.empty(); }
};

//! Tempo changes and pauses of one master score, keyed by tick (480 per quarter).
class TempoMap
{
    OBJECT_ALLOCATOR(engraving, TempoMap)

public:
    //! 120 quarter notes per minute: in force before the first event and in an empty map.
    static constexpr double kDefaultTempo = 2.0;

    using Event = std::pair<int, TEvent>;
    using const_iterator = std::vector<Event>::const_iterator;

    TempoMap();

    void setTempo(int tick, BeatsPerSecond tempo);
    void setPause(int tick, double pause);
    //! Adds a copy of the event as it is, with its time; an event already at the tick stays.
    //! Times are recomputed by the next change that recomputes them (setTempo, normalize).
    void insertEvent(int tick, const TEvent& e);
    //! Removes the tempo at the tick; a pause there stays.
    void del(int tick);
    void delTempo(int tick) { del(tick); }
    void clear();
    //! Removes the events with tick1 <= tick < tick2; times are left for the caller
    //! to recompute (normalize or setTempo).
    void clearRange(int tick1, int tick2);
    void normalize();

    BeatsPerSecond tempo(int tick) const;
    BeatsPerSecond multipliedTempo(int tick) const;
    BeatsPerSecond tempoMultiplier() const { return m_tempoMultiplier; }
    //! True when the multiplier changed.
    bool setTempoMultiplier(BeatsPerSecond val);
    double pauseSecs(int tick) const;

    //! Seconds at the tick; stores the map's serial through sn when given.
    double tick2time(int tick, int* sn = nullptr) const;
    //! The given time while *sn still holds the map's serial, else the conversion.
    double tick2time(int tick, double time, int* sn) const;
    int time2tick(double time, int* sn = nullptr) const;
    int time2tick(double time, int tick, int* sn) const;

    //! Changes with every change of the map.
    int tempoSN() const { return m_tempoSN; }

    // The events in ascending tick order.
    bool empty() const { return m_events.empty(); }
    size_t size() const { return m_events.size(); }
    const_iterator begin() const { return m_events.cbegin(); }
    const_iterator end() const { return m_events.cend(); }
    //! The event at exactly the tick, or null.
    const TEvent* event(int tick) const;

    void dump() const;

private:
    std::vector<Event>::iterator find(int tick);
    //! The last event at or before the tick, or null.
    const Event* eventInForce(int tick) const;
    void recomputeTimes();

    // Sorted by tick, one event per tick: a flat map searched by bisection.
    std::vector<Event> m_events;
    int m_tempoSN = 1;
    BeatsPerSecond m_tempoMultiplier = 1.0;
    std::unordered_map<int, double> m_pauses;
};
}
