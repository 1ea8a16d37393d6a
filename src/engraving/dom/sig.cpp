/*
 * Converts between ticks and bar, beat and grid positions using a list of time-signature events
 * sorted by tick. Each event holds the actual and nominal signature and a bar number, and
 * normalize recomputes the bar numbers after each edit. Lookups find the event in force, meaning
 * the last one at or before a tick, and measure from it in whole measures of its signature.
 * TimeSigFrac adds beat-stress and subbeat rules, built on the tick length of the denominator
 * unit. The raster calls snap a tick to a grid counted from the start of the measure.
 */
#include "sig.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "global/log.h"

using orva::String;

namespace tes::engraving {
namespace {
// Orders events by tick for the binary searches; this relies on m_events being kept sorted, which
// add keeps true.
bool tickLess(const TimeSigMap::Event& e, int tick)
{
    return e.first < tick;
}

std::string sigText(const TimeSigFrac& f)
{
    return std::to_string(f.num()) + "/" + std::to_string(f.den());
}
}

int ticks_beat(int n)
{
    if (n == 0) {
        return 0;
    }
    // A denominator that does not divide the ticks per whole is reported, and the quotient below
    // is still returned truncated.
    if (Fraction::kTicksPerWhole % n != 0) {
        const std::string cond = "1920 % n == 0 (n = " + std::to_string(n) + ")";
        ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, cond.c_str(), __FILE__, __LINE__);
    }
    return Fraction::kTicksPerWhole / n;
}

int ticksPerMeasure(int z, int n)
{
    // At 1920 ticks per whole, 3/4 gives 3 × 480 = 1440.
    return z * ticks_beat(n);
}

int rasterEval(int t, int raster, int stick, int z, int n, int offset)
{
    const int measureTicks = z * ticks_beat(n);
    // A zero-length measure or raster gives nothing to divide by: the tick stays.
    const int rel = measureTicks != 0 ? (t - stick) % measureTicks : t - stick;
    const int r = raster != 0 ? raster : measureTicks;
    if (r == 0) {
        return t;
    }
    // With 4/4 at 1920 ticks per whole, raster 480, offset 240 and t 700, the result is 700 + 240
    // - (940 % 480 = 460) = 480, which is the nearest grid line.
    return t + offset - ((rel + offset) % r);
}

// ---------------------------------------------------------------------------
// TimeSigFrac
// ---------------------------------------------------------------------------

int TimeSigFrac::dUnitTicks() const
{
    // At 1920 ticks per whole, a den of 8 gives 240; a den of 0 gives 0, and the callers treat
    // that as "no grid".
    return den() == 0 ? 0 : Fraction::kTicksPerWhole / den();
}

BeatType TimeSigFrac::rtick2beatType(int rtick) const
{
    if (rtick == 0) {
        return BeatType::Downbeat;
    }
    const int unit = dUnitTicks();
    // A signature without unit ticks has no beats to land on.
    if (unit == 0 || rtick % unit != 0) {
        return BeatType::Subbeat;
    }
    const bool compound = isCompound();
    // In 6/8, units 1, 2, 4 and 5 fall here; only multiples of three units reach the stress test.
    if (compound && rtick % (3 * unit) != 0) {
        return BeatType::CompoundSubbeat;
    }
    const int beat = rtick / dBeatTicks();
    const int beats = beatsPerMeasure();
    int stressPeriod = 0;
    if (beats % 3 == 0) {
        stressPeriod = 3;
    } else if (beats % 2 == 0) {
        stressPeriod = 2;
    } else {
        // An odd count of beats: the stress falls after the larger half (5 = 3 + 2).
        if (num() >= -2 && num() <= 0) {
            return BeatType::SimpleUnstressed;
        }
        // For five beats with num 5 the period is 3, so beats 0 and 3 are stressed.
        stressPeriod = (num() + 1) / 2;
    }
    if (beat % stressPeriod == 0) {
        return compound ? BeatType::CompoundStressed : BeatType::SimpleStressed;
    }
    return compound ? BeatType::CompoundUnstressed : BeatType::SimpleUnstressed;
}

BeatType TimeSigFrac::strongestBeatInRange(int from, int to, int* count, int* tick, bool laterWins) const
{
    BeatType best = BeatType::Subbeat;
    const int unit = dUnitTicks();
    if (unit <= 0) {
        return best;
    }
    // Only unit ticks strictly between from and to are visited, with from itself skipped. In 4/4
    // from 0 to 960 this visits only 480.
    for (int t = (from / unit + 1) * unit; t < to; t += unit) {
        if (count) {
            ++*count;
        }
        const BeatType type = rtick2beatType(t);
        // A smaller BeatType value replaces the best so far; with laterWins, an equal value does
        // too, so the last of the equals wins. A Subbeat never records a tick unless laterWins is
        // set.
        if (type < best || (laterWins && type == best)) {
            best = type;
            if (tick) {
                *tick = t;
            }
        }
    }
    return best;
}

int TimeSigFrac::subbeatTicks(int level) const
{
    int ticks = dUnitTicks();
    for (int i = 0; i < level; ++i) {
        // The halving uses integer division: in 4/4, level 2 gives 120, and at deep levels odd
        // values get truncated.
        ticks /= 2;
    }
    return ticks;
}

int TimeSigFrac::maxSubbeatLevel() const
{
    int unit = dUnitTicks();
    if (unit <= 0) {
        return 0;
    }
    int level = 0;
    // Counts how many times the unit halves evenly: 480 = 2^5 × 15, so the result is 5.
    while (unit % 2 == 0) {
        unit /= 2;
        ++level;
    }
    return level;
}

int TimeSigFrac::rtick2subbeatLevel(int rtick) const
{
    int unit = dUnitTicks();
    if (unit <= 0) {
        return -1;
    }
    int rem = rtick % unit;
    if (rem == 0) {
        return 0;
    }
    int level = 0;
    while (true) {
        if (unit % 2 != 0) {
            // The grid became odd before rtick landed on it. The negative result still encodes the
            // level reached: with unit 480, rtick 5 gives -6.
            return -(level + 1);
        }
        unit /= 2;
        rem %= unit;
        ++level;
        if (rem == 0) {
            return level;
        }
    }
}

int TimeSigFrac::strongestSubbeatLevelInRange(int from, int to, int* tick) const
{
    int unit = dUnitTicks();
    if (unit <= 0) {
        return -1;
    }
    // Finds the coarsest grid that has a line in (from, to - 1]. With unit 480, from 100 and to
    // 400, level 0 has none, and level 1 (240) gives tick 240.
    const int last = to - 1;
    for (int level = 0;; ++level) {
        if (last / unit > from / unit) {
            if (tick) {
                *tick = (last / unit) * unit;
            }
            return level;
        }
        if (unit % 2 != 0) {
            return -(level + 1);
        }
        unit /= 2;
    }
}

// ---------------------------------------------------------------------------
// SigEvent
// ---------------------------------------------------------------------------

SigEvent::SigEvent(const Fraction& f, int bar)
    : SigEvent(f, f, bar)
{
}

// The fractions are narrowed to int, and the one-argument form uses the same fraction as actual
// and nominal.
SigEvent::SigEvent(const Fraction& actual, const Fraction& nominal, int bar)
    : m_timesig(static_cast<int>(actual.numerator()), static_cast<int>(actual.denominator())),
    m_nominal(static_cast<int>(nominal.numerator()), static_cast<int>(nominal.denominator())),
    m_bar(bar)
{
}

bool SigEvent::operator==(const SigEvent& e) const
{
    // Only the actual signature takes part; the nominal signature and the bar number are ignored.
    return m_timesig.identical(e.m_timesig);
}

int SigEvent::measureTicks() const
{
    const int den = m_timesig.den();
    // At 1920 ticks per whole, 6/8 gives 1440.
    return den == 0 ? 0 : m_timesig.num() * Fraction::kTicksPerWhole / den;
}

// ---------------------------------------------------------------------------
// TimeSigMap
// ---------------------------------------------------------------------------

void TimeSigMap::add(int tick, const Fraction& f)
{
    // A zero denominator is only logged; the event is still added.
    if (f.denominator() == 0) {
        LOGD("illegal signature %d/%d", static_cast<int>(f.numerator()), static_cast<int>(f.denominator()));
    }
    add(tick, SigEvent(f, 0));
}

void TimeSigMap::add(int tick, const SigEvent& e)
{
    // An event already at this tick is replaced, so there is at most one event per tick.
    auto it = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
    if (it != m_events.end() && it->first == tick) {
        it->second = e;
    } else {
        m_events.insert(it, Event(tick, e));
    }
    normalize();
}

void TimeSigMap::del(int tick)
{
    auto it = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
    if (it != m_events.end() && it->first == tick) {
        m_events.erase(it);
    }
    // normalize runs even when no event was found, which leaves the bar numbers unchanged.
    normalize();
}

void TimeSigMap::clearRange(int tick1, int tick2)
{
    auto first = std::lower_bound(m_events.begin(), m_events.end(), tick1, tickLess);
    auto last = std::lower_bound(first, m_events.end(), tick2, tickLess);
    // Removes the events in [tick1, tick2); an empty or reversed range leaves the map as it is.
    if (first >= last) {
        return;
    }
    m_events.erase(first, last);
    normalize();
}

void TimeSigMap::clear()
{
    m_events.clear();
}

void TimeSigMap::normalize()
{
    // The bar count is kept exact (num / den) so that an event inside a measure
    // does not shift the numbers of later bars.
    int64_t num = 0;
    int64_t den = 1;
    int prevTick = 0;
    // Ticks before the first event count in whole notes.
    int64_t prevLength = Fraction::kTicksPerWhole;
    for (Event& ev : m_events) {
        // count += (tick - prevTick) / prevLength
        num = num * prevLength + static_cast<int64_t>(ev.first - prevTick) * den;
        den *= prevLength;
        const int64_t g = std::gcd(num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
        // With 4/4 at tick 0 and 3/4 at tick 2880, the count at 2880 is 1.5, stored as bar 1; a
        // later event at 4320 gets 1.5 + 1 = 2.5, stored as bar 2.
        ev.second.setBar(static_cast<int>(num / den));
        prevTick = ev.first;
        // An event without length cannot count bars: the length before it stays.
        const int length = ev.second.measureTicks();
        if (length > 0) {
            prevLength = length;
        }
    }
}

ptrdiff_t TimeSigMap::indexInForce(int tick) const
{
    if (m_events.empty()) {
        return -1;
    }
    auto it = std::upper_bound(m_events.begin(), m_events.end(), tick,
                               [](int t, const Event& e) { return t < e.first; });
    // A tick before the first event maps to the first event; only an empty map gives -1.
    return it == m_events.begin() ? 0 : (it - m_events.begin()) - 1;
}

const SigEvent& TimeSigMap::timesig(int tick) const
{
    // An empty map answers with a default event at bar 0.
    static const SigEvent defaultEvent(DEFAULT_TIME_SIGNATURE, 0);
    const ptrdiff_t i = indexInForce(tick);
    return i < 0 ? defaultEvent : m_events[static_cast<size_t>(i)].second;
}

const SigEvent* TimeSigMap::event(int tick) const
{
    auto it = std::lower_bound(m_events.begin(), m_events.end(), tick, tickLess);
    // Only an event exactly at the tick is returned; use timesig for the event in force.
    return (it != m_events.end() && it->first == tick) ? &it->second : nullptr;
}

void TimeSigMap::tickValues(int tick, int* bar, int* beat, int* ticks) const
{
    *bar = 0;
    *beat = 0;
    *ticks = 0;
    if (m_events.empty()) {
        return;
    }
    if (tick < m_events.front().first) {
        const std::string cond = "tickValue(0x" + std::to_string(tick) + ") not found";
        ivra::logger::reportAssertFailed(__PRETTY_FUNCTION__, cond.c_str(), __FILE__, __LINE__);
        return;
    }
    const Event& e = m_events[static_cast<size_t>(indexInForce(tick))];
    const TimeSigFrac& ts = e.second.timesig();
    const int beatTicks = ticks_beat(ts.den());
    const int measureTicks = ts.num() * beatTicks;
    if (measureTicks == 0) {
        LOGD("TimeSigMap::tickValues: at %d %s", tick, sigText(ts).c_str());
        return;
    }
    // With 4/4 from tick 0 and tick 2500, this gives bar 1, beat 1, ticks 100, since the remainder
    // after the bar is 580.
    const int delta = tick - e.first;
    *bar = e.second.bar() + delta / measureTicks;
    const int rest = delta % measureTicks;
    *beat = rest / beatTicks;
    *ticks = rest % beatTicks;
}

String TimeSigMap::pos(int tick) const
{
    int bar = 0;
    int beat = 0;
    int ticks = 0;
    tickValues(tick, &bar, &beat, &ticks);
    // Only the bar is shown counted from 1: the example above prints "2:1:100".
    return String(u"%1:%2:%3").arg(bar + 1, beat, ticks);
}

int TimeSigMap::bar2tick(int bar, int beat) const
{
    // Bars never decrease along the map, so the first event past the bar is bisected.
    auto it = std::upper_bound(m_events.begin(), m_events.end(), bar,
                               [](int b, const Event& e) { return b < e.second.bar(); });
    if (it == m_events.begin()) {
        LOGD("TimeSigMap::bar2tick(): not found(%d,%d) not found", bar, beat);
        if (m_events.empty()) {
            LOGD("   list is empty");
        }
        return 0;
    }
    const Event& e = *(it - 1);
    const TimeSigFrac& ts = e.second.timesig();
    // With 4/4 at bar 0 and 3/4 from tick 2880 at bar 1, bar2tick(3, 1) gives 2880 + (1 + 3 × 2) ×
    // 480 = 6240.
    return e.first + (beat + ts.num() * (bar - e.second.bar())) * ticks_beat(ts.den());
}

unsigned TimeSigMap::rasterWith(unsigned tick, int raster, int offset) const
{
    if (raster == 1) {
        return tick;
    }
    const ptrdiff_t i = indexInForce(static_cast<int>(tick));
    // The grid is counted from the tick of the event in force, which is taken as the start of a
    // measure; an empty map uses 0 and the default signature.
    const int start = i < 0 ? 0 : m_events[static_cast<size_t>(i)].first;
    const TimeSigFrac& ts = timesig(static_cast<int>(tick)).timesig();
    return static_cast<unsigned>(rasterEval(static_cast<int>(tick), raster, start, ts.num(), ts.den(), offset));
}

unsigned TimeSigMap::raster(unsigned tick, int raster) const
{
    if (m_events.empty()) {
        LOGD("TimeSigMap::raster(%x,)", tick);
        return tick;
    }
    // Half a step of offset rounds to the nearest grid line; raster 0 gives offset 0 and so rounds
    // down to the start of the measure.
    return rasterWith(tick, raster, raster / 2);
}

unsigned TimeSigMap::raster1(unsigned tick, int raster) const
{
    // No offset rounds down: raster 480 takes 700 to 480.
    return rasterWith(tick, raster, 0);
}

unsigned TimeSigMap::raster2(unsigned tick, int raster) const
{
    // An offset of raster - 1 rounds up: raster 480 takes 700 to 960.
    return rasterWith(tick, raster, raster == 0 ? 0 : raster - 1);
}

int TimeSigMap::rasterStep(unsigned tick, int raster) const
{
    if (raster != 0) {
        return raster;
    }
    const TimeSigFrac& ts = timesig(static_cast<int>(tick)).timesig();
    // With raster 0, the step is one measure of the signature in force.
    return ts.num() * ticks_beat(ts.den());
}

void TimeSigMap::dump() const
{
    LOGD("TimeSigMap:");
    for (const Event& e : m_events) {
        LOGD("%6d timesig: %s measure: %d", e.first, sigText(e.second.timesig()).c_str(), e.second.bar());
    }
}
}
