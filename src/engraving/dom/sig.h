#pragma once

// The time-signature map of a master score: where the measure length or the written
// time signature changes, the bar numbers that follow from it, and the metric weight
// of positions inside a measure.

#include <cstdint>
#include <utility>
#include <vector>

#include "global/allocator.h"
#include "global/types/string.h"

#include "engraving/types/fraction.h"

namespace tes::engraving {
//! Metric weight of a position inside a measure; a lower value is stronger.
enum class BeatType : uint8_t {
    Downbeat = 0,
    CompoundStressed = 1,
    SimpleStressed = 2,
    CompoundUnstressed = 3,
    SimpleUnstressed = 4,
    CompoundSubbeat = 5,
    Subbeat = 6,
};

//! 1920 / n, 0 for n = 0; an n that does not divide 1920 is reported.
int ticks_beat(int n);
int ticksPerMeasure(int z, int n);
//! t moved onto a raster inside its measure (which starts at stick and is z/n long);
//! the offset chooses down (0), nearest (raster / 2) or up (raster - 1).
int rasterEval(int t, int raster, int stick, int z, int n, int offset = 0);

//! A fraction read as a time signature: beats written over the note value of a unit.
class TimeSigFrac : public Fraction
{
public:
    constexpr TimeSigFrac() = default;
    constexpr TimeSigFrac(int z, int n)
        : Fraction(z, n) {}
    constexpr TimeSigFrac(const Fraction& f)
        : Fraction(f) {}

    int num() const { return static_cast<int>(numerator()); }
    int den() const { return static_cast<int>(denominator()); }

    //! Ticks of one unit of the signature; 0 for a denominator of 0.
    int dUnitTicks() const;
    //! 6/8, 9/8, 12/8, 6/4 ...: a numerator above 3 that 3 divides.
    bool isCompound() const { return num() > 3 && num() % 3 == 0; }
    int dBeatTicks() const { return isCompound() ? 3 * dUnitTicks() : dUnitTicks(); }
    int beatsPerMeasure() const { return isCompound() ? num() / 3 : num(); }

    BeatType rtick2beatType(int rtick) const;
    //! The strongest unit position strictly between from and to; *tick gets it and
    //! *count counts the candidates (it is not reset). Later candidates of equal
    //! weight win when laterWins is set.
    BeatType strongestBeatInRange(int from, int to, int* count = nullptr, int* tick = nullptr,
                                  bool laterWins = false) const;
    int subbeatTicks(int level) const;
    int maxSubbeatLevel() const;
    //! 0 on a unit, k on the k-th halving of a unit, -(k + 1) when the position lies
    //! on no halving (triplets and the like).
    int rtick2subbeatLevel(int rtick) const;
    int strongestSubbeatLevelInRange(int from, int to, int* tick = nullptr) const;
};

//! One entry of the map.
class SigEvent
{
public:
    SigEvent() = default;
    //! Actual and nominal both f; a negative denominator moves its sign to the numerator.
    SigEvent(const Fraction& f, int bar = 0);
    SigEvent(const Fraction& actual, const Fraction& nominal, int bar = 0);

    //! Compares the actual signatures field by field; nominal and bar are ignored.
    bool operator==(const SigEvent& e) const;

    const TimeSigFrac& timesig() const { return m_timesig; }
    const TimeSigFrac& nominal() const { return m_nominal; }
    void setNominal(const Fraction& f) { m_nominal = f; }
    int bar() const { return m_bar; }
    void setBar(int val) { m_bar = val; }
    //! Ticks of a measure of the actual signature; 0 for a denominator of 0.
    int measureTicks() const;

private:
    TimeSigFrac m_timesig = TimeSigFrac(4, 4);
    TimeSigFrac m_nominal = TimeSigFrac(4, 4);
    int m_bar = 0;
};

//! Time-signature events by tick, with their bar numbers.
class TimeSigMap
{
    OBJECT_ALLOCATOR(engraving, TimeSigMap)

public:
    static constexpr Fraction DEFAULT_TIME_SIGNATURE = Fraction(4, 4);

    using Event = std::pair<int, SigEvent>;
    using const_iterator = std::vector<Event>::const_iterator;

    TimeSigMap() = default;

    void add(int tick, const Fraction& f);
    void add(int tick, const SigEvent& e);
    void del(int tick);
    void clearRange(int tick1, int tick2);
    void clear();
    void normalize();

    //! The event in force: the last at or before the tick, the first for an earlier
    //! tick, a 4/4 default for an empty map.
    const SigEvent& timesig(int tick) const;
    const SigEvent& timesig(const Fraction& tick) const { return timesig(tick.ticks()); }

    void tickValues(int tick, int* bar, int* beat, int* ticks) const;
    //! "bar:beat:tick" with the bar counted from 1.
    orva::String pos(int tick) const;
    int bar2tick(int bar, int beat) const;

    unsigned raster(unsigned tick, int raster) const;
    unsigned raster1(unsigned tick, int raster) const;
    unsigned raster2(unsigned tick, int raster) const;
    int rasterStep(unsigned tick, int raster) const;

    bool empty() const { return m_events.empty(); }
    size_t size() const { return m_events.size(); }
    const_iterator begin() const { return m_events.cbegin(); }
    const_iterator end() const { return m_events.cend(); }
    //! The event at exactly the tick, or null.
    const SigEvent* event(int tick) const;

    void dump() const;

private:
    //! The index of the event in force (see timesig), or -1 for an empty map.
    ptrdiff_t indexInForce(int tick) const;
    unsigned rasterWith(unsigned tick, int raster, int offset) const;

    // Sorted by tick, one event per tick: a flat map searched by bisection.
    std::vector<Event> m_events;
};
}
