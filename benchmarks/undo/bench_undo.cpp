// The undo history and the command cycle. Pushing, undoing and redoing 10,000 macros costs the
// same per macro however long the history is ("time/macro" flat), and changing one note's
// property and ending the command lays out only the changed range: the time stays within 2x
// between a 64- and a 2048-measure score, far below a full layout of the larger one.

#include <benchmark/benchmark.h>

#include <memory>

#include "global/modularity/ioc.h"

#include "common/benchmusicfont.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/editing/changeproperty.h"
#include "engraving/editing/undo.h"
#include "engraving/rendering/score/scorelayout.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;

namespace {
using MusicFont = tes::bench::BenchMusicFont;

MusicFont& musicFont()
{
    static MusicFont font(300);
    static bool rendererRegistered = false;
    if (!rendererRegistered) {
        ivra::modularity::ioc(font.ctx)->registerService("bench", rendering::IScoreRenderer::modularity_interfaceInfo(),
                                                         std::make_shared<rendering::score::ScoreRenderer>());
        rendererRegistered = true;
    }
    return font;
}

// A command that changes nothing: the history's own cost.
class NoopCommand : public UndoCommand
{
};

void BM_UndoStackPushUndoRedo(benchmark::State& state)
{
    const int macros = static_cast<int>(state.range(0));
    for (auto _ : state) {
        UndoStack stack;
        for (int i = 0; i < macros; ++i) {
            stack.beginMacro();
            stack.pushAndPerform(new NoopCommand(), nullptr);
            stack.endMacro(false);
        }
        while (stack.canUndo()) {
            stack.undo(nullptr);
        }
        while (stack.canRedo()) {
            stack.redo(nullptr);
        }
        benchmark::DoNotOptimize(stack.currentIndex());
    }
    state.counters["time/macro"] = benchmark::Counter(double(state.iterations()) * macros,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Three history lengths: time/macro must stay flat across them.
BENCHMARK(BM_UndoStackPushUndoRedo)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

Note* firstNote(Score* score)
{
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(0);
            if (e && e->isChord()) {
                return static_cast<Chord*>(e)->notes().front();
            }
        }
    }
    return nullptr;
}

void BM_ChangeNotePropertyThenEndCmd(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build({ .measures = static_cast<int>(state.range(0)) });
    score->setIocContext(musicFont().ctx);
    score->setEngravingFont(musicFont().provider->fontByName("Bravura"));
    rendering::score::ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
    Note* note = firstNote(score.get());
    if (!note) {
        state.SkipWithError("no note");
        return;
    }
    bool visible = false;
    for (auto _ : state) {
        score->startCmd(orva::TranslatableString("undoableAction", "Toggle visibility"));
        note->undoChangeProperty(Pid::VISIBLE, visible);
        score->endCmd(false, false);
        visible = !visible;
    }
}
BENCHMARK(BM_ChangeNotePropertyThenEndCmd)->Arg(64)->Arg(2048)->Unit(benchmark::kMillisecond);

// The yardstick for the above: a full layout of the same score.
void BM_FullLayoutForComparison(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = PianoScoreBuilder::build({ .measures = static_cast<int>(state.range(0)) });
    score->setIocContext(musicFont().ctx);
    score->setEngravingFont(musicFont().provider->fontByName("Bravura"));
    for (auto _ : state) {
        rendering::score::ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
    }
}
BENCHMARK(BM_FullLayoutForComparison)->Arg(2048)->Unit(benchmark::kMillisecond);
}
