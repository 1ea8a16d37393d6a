// Named notation commands over laid-out generated piano scores:
// - chord symbols typed beat by beat with navigateToNearHarmony across 512 measures: the time
//   per step of the last 256 beats stays within 1.5x of the first 256 ("last/first");
// - the accessibility text after each selection change of a 2048-measure score: constant per
//   change (compare 128 and 2048 measures);
// - resetToDefaultLayout over 128 and 512 measures, one step each.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "common/benchmusicfont.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notationinteraction.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::IScoreRenderer;
using tes::notation::INotationAccessibilityPtr;
using tes::notation::MasterNotation;
using tes::notation::MoveDirection;
using tes::notation::NotationInteraction;

namespace {
// Lays out generated piano scores through a ScoreRenderer registered in the font's IoC context and
// wraps each score in a MasterNotation. It then times three interaction commands:
// navigateToNearHarmony across every beat, the accessibility text after a selection change, and
// resetToDefaultLayout. Services is a function-local static, so the font and renderer are built
// once and shared by all LaidOutScore objects. Building and tearing down scores happens with
// timing paused.
struct Services {
    Services()
        : font(365)
    {
        // The renderer is registered and then resolved under the same name, bench.
        ivra::modularity::ioc(font.ctx)->registerExport<IScoreRenderer>("bench", new rendering::score::ScoreRenderer());
        renderer = ivra::modularity::ioc(font.ctx)->resolve<IScoreRenderer>("bench", "");
    }

    tes::bench::BenchMusicFont font;
    std::shared_ptr<IScoreRenderer> renderer;
};

Services& services()
{
    static Services s;
    return s;
}

struct LaidOutScore {
    explicit LaidOutScore(int measures)
    {
        Services& sv = services();
        PianoScoreSpec spec;
        spec.measures = measures;
        score = PianoScoreBuilder::build(spec);
        score->setIocContext(sv.font.ctx);
        score->setEngravingFont(sv.font.provider->fontByName("Bravura"));
        // The score is laid out before any notation object is attached to it.
        sv.renderer->layoutScore(score.get(), Fraction(-1, 1), Fraction(-1, 1));
        master = std::make_shared<MasterNotation>(nullptr, sv.font.ctx);
        // The notation gets a raw pointer; the score stays owned by the unique_ptr.
        master->setMasterScore(score.get());
        interaction = std::static_pointer_cast<NotationInteraction>(master->notation()->interaction());
    }

    // The interaction and notation are released before the score they point into.
    ~LaidOutScore()
    {
        interaction.reset();
        master.reset();
        score.reset();
    }

    std::unique_ptr<MasterScore> score;
    std::shared_ptr<MasterNotation> master;
    std::shared_ptr<NotationInteraction> interaction;
};

void BM_ChordSymbolsBeatByBeat(benchmark::State& state)
{
    const int measures = int(state.range(0));
    // Stepping right from the first beat reaches the last one; 512 measures give 2,047 steps.
    const int beats = measures * 4 - 1;
    double first = 0.0;
    double last = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto owner = std::make_unique<LaidOutScore>(measures);
        LaidOutScore& s = *owner;
        Segment* seg = s.score->firstMeasure()->first(SegmentType::ChordRest);
        Harmony* h = Factory::createHarmony(seg);
        h->setTrack(0);
        h->setHarmony(u"C");
        h->setXmlText(u"C");
        seg->add(h);
        // Text editing starts on a C chord symbol on the first segment, which is where navigation
        // begins.
        s.interaction->startEditText(h, orva::PointF());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        auto tMid = t0;
        for (int i = 0; i < beats; ++i) {
            // For 512 measures, tMid is taken at step 1,023, splitting the steps into a first and
            // a second half.
            if (i == beats / 2) {
                tMid = std::chrono::steady_clock::now();
            }
            s.interaction->navigateToNearHarmony(MoveDirection::Right, false);
        }
        const auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        first += std::chrono::duration<double>(tMid - t0).count();
        last += std::chrono::duration<double>(t1 - tMid).count();
        const Harmony* at = s.interaction->editedHarmony();
        // If navigation ended before the last measure, the run is flagged and the loop stops.
        if (!at || s.interaction->harmonySegment(at)->measure() != s.score->lastMeasure()) {
            state.SkipWithError("the chord symbols did not reach the last measure");
            break;
        }
        owner.reset();
        state.ResumeTiming();
    }
    // This is a ratio of the halves summed over iterations, reported as 0 if the first half never
    // accumulated time.
    state.counters["last/first"] = first > 0.0 ? last / first : 0.0;
    // Total steps per second, inverted, gives seconds per step.
    state.counters["time/step"] = benchmark::Counter(double(state.iterations()) * beats,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChordSymbolsBeatByBeat)->Arg(512)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AccessibilityTextPerSelectionChange(benchmark::State& state)
{
    const int measures = int(state.range(0));
    LaidOutScore s(measures);
    INotationAccessibilityPtr accessibility = s.master->notation()->accessibility();
    // Notes spread over the score, selected in turn.
    std::vector<EngravingItem*> notes;
    for (Measure* m = s.score->firstMeasure(); m; m = m->nextMeasure()) {
        // The note used is the top note of the first chord in track 0 of each measure.
        EngravingItem* e = m->first(SegmentType::ChordRest)->element(0);
        if (e && e->isChord()) {
            notes.push_back(static_cast<Chord*>(e)->upNote());
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        s.interaction->select({ notes[i] }, SelectType::SINGLE, 0);
        benchmark::DoNotOptimize(accessibility->accessibilityInfo().val.size());
        // 97 shares no factor with 128 or 2048, so with that many notes every one is selected
        // before any repeats.
        i = (i + 97) % notes.size();
    }
}
BENCHMARK(BM_AccessibilityTextPerSelectionChange)->Arg(128)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_ResetToDefaultLayout(benchmark::State& state)
{
    const int measures = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<LaidOutScore>(measures);
        state.ResumeTiming();
        // Only the reset call is timed.
        s->interaction->resetToDefaultLayout();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
// Two iterations, each on a freshly laid-out score.
BENCHMARK(BM_ResetToDefaultLayout)->Arg(128)->Arg(512)->Iterations(2)->Unit(benchmark::kMillisecond);
}
