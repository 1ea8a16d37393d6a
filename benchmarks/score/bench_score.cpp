/*
 * Builds a ten-staff score directly through the factory and times three operations on it: building
 * and destroying it whole, rebuilding its tempo and time-signature maps, and creating one excerpt
 * per part. makeScore fills parts, staves, measures, rests and tempo texts as the readers would.
 * The tempo-map and excerpt benchmarks reuse one score across iterations, so each iteration must
 * leave it in the state the next one starts from; the excerpt benchmark clears the previous
 * excerpts untimed for that reason.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/tempo.h"
#include "engraving/dom/tempotext.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int kMeasures = 1000;
constexpr int kStaves = 10;

//! A score as the readers fill it: ten one-staff parts, 1,000 4/4 measures with a
//! quarter rest per beat on every staff and a tempo text every 16 measures.
std::unique_ptr<MasterScore> makeScore()
{
    auto score = std::make_unique<MasterScore>();
    for (int i = 0; i < kStaves; ++i) {
        // Each part is appended to the score before its one staff is created on it.
        Part* part = new Part(score.get());
        score->appendPart(part);
        Staff* staff = Factory::createStaff(part);
        staff->setPart(part);
        score->appendStaff(staff);
    }
    // Measures are parented to the dummy system of the root item.
    System* sys = score->rootItem()->dummy()->system();
    for (int m = 0; m < kMeasures; ++m) {
        Measure* measure = Factory::createMeasure(sys);
        // Measure m starts at m whole notes, matching its 4/4 length: measure 3 starts at 3/1.
        measure->setTick(Fraction(m, 1));
        measure->setTicks(Fraction(4, 4));
        measure->setTimesig(Fraction(4, 4));
        for (int beat = 0; beat < 4; ++beat) {
            // Finds or creates the chord-rest segment at the beat's tick relative to the measure.
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            for (int st = 0; st < kStaves; ++st) {
                Rest* rest = Factory::createRest(s);
                // Staff st times kVoices is the first voice of that staff.
                rest->setTrack(track_idx_t(st) * kVoices);
                rest->setTicks(Fraction(1, 4));
                s->add(rest);
            }
            // Measures 0, 16, 32 and so on, up to 992, give 63 tempo texts.
            if (beat == 0 && m % 16 == 0) {
                TempoText* tt = Factory::createTempoText(s);
                tt->setParent(s);
                // Measures 16, 48, 80 and so on get 2.0 beats per second, measures 0, 32, 64 get
                // 1.5, so the tempo alternates.
                tt->setTempo(BeatsPerSecond(1.5 + (m % 32 ? 0.5 : 0.0)));
                s->add(tt);
            }
        }
        score->measures()->append(measure);
    }
    return score;
}
}

// Building and tearing down the whole score: teardown must stay linear in its items.
static void BM_BuildAndDestroyScore(benchmark::State& state)
{
    for (auto _ : state) {
        auto score = makeScore();
        benchmark::DoNotOptimize(score.get());
        score.reset();
    }
    // Counted as rests: 1,000 measures times ten staves times four beats, 40,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kMeasures * kStaves * 4);
}
BENCHMARK(BM_BuildAndDestroyScore)->Unit(benchmark::kMillisecond);

// Re-ticking the measures and rebuilding the tempo and time-signature maps.
static void BM_SetUpTempoMap(benchmark::State& state)
{
    auto score = makeScore();
    for (auto _ : state) {
        // The measures never change, so every iteration repeats the same rebuild.
        score->setUpTempoMap();
        benchmark::DoNotOptimize(score->tempomap()->size());
    }
    state.SetItemsProcessed(state.iterations() * kMeasures);
}
BENCHMARK(BM_SetUpTempoMap)->Unit(benchmark::kMillisecond);

// One excerpt per part with its part score built: linked staves, measures and items.
static void BM_CreateExcerptsFromParts(benchmark::State& state)
{
    auto score = makeScore();
    for (auto _ : state) {
        state.PauseTiming();
        // Iterates a copy of the excerpt list, so removing excerpts cannot disturb the loop.
        for (Excerpt* ex : std::vector<Excerpt*>(score->excerpts())) {
            score->removeExcerpt(ex);
            delete ex;
        }
        state.ResumeTiming();
        // All excerpts are created and added within one startCmd/endCmd pair, and that whole
        // command is timed.
        score->startCmd();
        const std::vector<Excerpt*> excerpts = Excerpt::createExcerptsFromParts(score->parts(), score.get());
        for (Excerpt* ex : excerpts) {
            score->initAndAddExcerpt(ex, false);
        }
        score->endCmd();
        benchmark::DoNotOptimize(excerpts.data());
    }
    // Counted as excerpts: one per part, ten per iteration.
    state.SetItemsProcessed(state.iterations() * kStaves);
}
BENCHMARK(BM_CreateExcerptsFromParts)->Unit(benchmark::kMillisecond);
