/*
 * Builds a two-staff score of 10,000 measures whose chord-rest segments hold no items, and times
 * lookups from tick to measure and to segment, the rebuild of the tick index, unwinding repeats
 * and mapping an unrolled timeline back to score ticks and times. The lookups draw from one table
 * of 4,096 beat ticks from a fixed seed, so every run asks the same sequence. The repeat
 * benchmarks first mark 100 repeated sections with markRepeats; the sweep unwinds them once,
 * outside its loop.
 */
#include <benchmark/benchmark.h>


#include <memory>
#include <random>

#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/repeatlist.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempo.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int kMeasures = 10000;
// Lookups per iteration; the table of ticks is reused in a cycle.
constexpr int kLookups = 1000000;

//! A two-staff score of 10,000 4/4 measures with a chord-rest column per beat.
std::unique_ptr<MasterScore> makeLongScore()
{
    auto score = std::make_unique<MasterScore>();
    Part* part = new Part(score.get());
    score->appendPart(part);
    for (int i = 0; i < 2; ++i) {
        Staff* staff = Factory::createStaff(part);
        staff->setPart(part);
        part->appendStaff(staff);
        score->appendStaff(staff);
    }
    System* sys = score->rootItem()->dummy()->system();
    for (int m = 0; m < kMeasures; ++m) {
        Measure* measure = Factory::createMeasure(sys);
        measure->setTick(Fraction(m, 1));
        // A whole note, equal to the 4/4 length.
        measure->setTicks(Fraction(1, 1));
        measure->setTimesig(Fraction(4, 4));
        for (int beat = 0; beat < 4; ++beat) {
            // Only the segments are created; they stay empty.
            measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
        }
        score->measures()->append(measure);
    }
    return score;
}

std::vector<Fraction> randomTicks()
{
    // A fixed seed keeps the ticks the same from run to run.
    std::mt19937 rng(42);
    // Beat indices 0 to 39,999 cover every beat of the score; index 10 becomes tick 10/4, beat 2
    // of measure 2.
    std::uniform_int_distribution<int> dist(0, kMeasures * 4 - 1);
    std::vector<Fraction> ticks;
    ticks.reserve(4096);
    // A power-of-two table, so the lookup loops can wrap with a mask instead of a modulo.
    for (int i = 0; i < 4096; ++i) {
        ticks.push_back(Fraction(dist(rng), 4));
    }
    return ticks;
}
}

// The measure in force at a tick, as every part of the system asks it.
static void BM_Tick2Measure(benchmark::State& state)
{
    auto score = makeLongScore();
    const std::vector<Fraction> ticks = randomTicks();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            // i & 4095 wraps the index into the table of 4,096 ticks.
            benchmark::DoNotOptimize(score->tick2measure(ticks[i & 4095]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_Tick2Measure)->Unit(benchmark::kMillisecond);

// The chord-rest column at a tick.
static void BM_Tick2Segment(benchmark::State& state)
{
    auto score = makeLongScore();
    const std::vector<Fraction> ticks = randomTicks();
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            benchmark::DoNotOptimize(score->tick2segment(ticks[i & 4095], true, SegmentType::ChordRest));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_Tick2Segment)->Unit(benchmark::kMillisecond);

// The index is rebuilt in one pass after a structural change.
static void BM_UpdateTickIndex(benchmark::State& state)
{
    auto score = makeLongScore();
    for (auto _ : state) {
        // Runs over unchanged measures, so each iteration does the same full pass.
        score->measures()->updateTickIndex();
    }
    state.SetItemsProcessed(state.iterations() * kMeasures);
}
BENCHMARK(BM_UpdateTickIndex);

// 100 end repeats spread over the long score: every 100th measure closes a repeat.
static void markRepeats(MasterScore* score)
{
    int n = 0;
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        // kMeasures / 100 is 100, and n counts from 1: measures 100, 200 up to 10,000 close a
        // repeat played twice, and measures 1, 101, 201 open one.
        if (++n % (kMeasures / 100) == 0) {
            m->setRepeatEnd(true);
            m->setRepeatCount(2);
        }
        if (n % (kMeasures / 100) == 1) {
            m->setRepeatStart(true);
        }
    }
    // One tempo at tick 0 covers the whole score.
    score->tempomap()->setTempo(0, 2.0);
}

// Unwinding the repeats of a 10,000-measure score after a change.
static void BM_RepeatListUpdate(benchmark::State& state)
{
    auto score = makeLongScore();
    markRepeats(score.get());
    for (auto _ : state) {
        // The playlist is marked dirty before each call so that each iteration asks for the
        // repeats to be unwound again.
        score->setPlaylistDirty();
        benchmark::DoNotOptimize(score->repeatList(true, false));
    }
    state.SetItemsProcessed(state.iterations() * kMeasures);
}
BENCHMARK(BM_RepeatListUpdate)->Unit(benchmark::kMillisecond);

// Playback's rising sweep: every beat of the unrolled timeline to its score tick and time.
static void BM_UtickSweep(benchmark::State& state)
{
    auto score = makeLongScore();
    markRepeats(score.get());
    const RepeatList* rl = score->repeatList(true, false);
    // The length of the unrolled timeline, which the sweep walks to its end.
    const int end = rl->ticks();
    for (auto _ : state) {
        // Steps of 480 ticks, the beat the header speaks of; each step asks both the score tick
        // and the time.
        for (int utick = 0; utick < end; utick += 480) {
            benchmark::DoNotOptimize(rl->utick2tick(utick));
            benchmark::DoNotOptimize(rl->utick2utime(utick));
        }
    }
    // Counted as steps of 480 over the unrolled length.
    state.SetItemsProcessed(state.iterations() * (end / 480));
}
BENCHMARK(BM_UtickSweep)->Unit(benchmark::kMillisecond);
