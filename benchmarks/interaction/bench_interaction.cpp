// The notation's editing controller over laid-out generated piano scores:
// - hitElements at a note: the time per call must stay flat (within 1.5x) from 32 to 2048
//   measures, since only the page's spatial index is asked;
// - select of a whole-score range and moveSelection by measure from the first measure to the
//   last: linear, so "time/measure" stays within 1.5x between 512 and 2048 measures;
// - note input: 512 quarter notes through addNote into a 128-measure score, one undo step each,
//   laid out after each; the time per note of the last 64 stays within 1.5x of the first 64
//   ("last/first");
// - updateDropSingle of a dynamic over 1,000 pointer moves on one page: the time per move on a
//   2048-measure score stays within 1.5x of a 32-measure score, since the index of droppable
//   items is built once per page and modifiers;
// - updateDropRange at one position: the anchors are stored and pages made stale only once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "common/benchmusicfont.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/input.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/rendering/score/scorerenderer.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notation/internal/masternotation.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::IScoreRenderer;
using tes::notation::INotationInteractionPtr;
using tes::notation::INotationNoteInputPtr;
using tes::notation::MasterNotation;
using tes::notation::MoveDirection;
using tes::notation::MoveSelectionType;
using tes::notation::NoteAddingMode;
using tes::notation::NoteInputMethod;
using tes::notation::NoteInputParams;

namespace {
// Holds the one music font and score renderer that every laid-out score in this file uses.
struct Services {
    Services()
        : font(303)
    {
        // The renderer is registered in the font's IoC context and resolved back, so layoutScore
        // below runs on the instance from that context.
        ivra::modularity::ioc(font.ctx)->registerExport<IScoreRenderer>("bench", new rendering::score::ScoreRenderer());
        renderer = ivra::modularity::ioc(font.ctx)->resolve<IScoreRenderer>("bench", "");
    }

    tes::bench::BenchMusicFont font;
    std::shared_ptr<IScoreRenderer> renderer;
};

Services& services()
{
    // Built on the first call and then shared by every benchmark and every LaidOutScore.
    static Services s;
    return s;
}

// A laid-out piano score of the given length under a master notation.
struct LaidOutScore {
    // Builds a piano score of the given length and sets its IoC context and font before laying it
    // out. It then wraps the laid-out score in a master notation, whose interaction is what the
    // benchmarks call.
    explicit LaidOutScore(int measures)
    {
        Services& sv = services();
        PianoScoreSpec spec;
        spec.measures = measures;
        score = PianoScoreBuilder::build(spec);
        score->setIocContext(sv.font.ctx);
        score->setEngravingFont(sv.font.provider->fontByName("Bravura"));
        // Lays out the whole score up front, so the timed loops find pages and positions already
        // computed.
        sv.renderer->layoutScore(score.get(), Fraction(-1, 1), Fraction(-1, 1));
        master = std::make_shared<MasterNotation>(nullptr, sv.font.ctx);
        master->setMasterScore(score.get());
        interaction = master->notation()->interaction();
    }

    // Releases the interaction first, then the notation, then the score: the reverse of the order
    // they were built in.
    ~LaidOutScore()
    {
        interaction.reset();
        master.reset();
        score.reset();
    }

    // Walks forward from the first measure, so it costs idx steps. idx 0 gives the first measure,
    // and an index past the end gives nullptr.
    Measure* measureAt(int idx) const
    {
        Measure* m = score->firstMeasure();
        for (int i = 0; i < idx && m; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    // The upper note of the first chord of a measure's upper staff.
    Note* firstNoteOf(const Measure* m) const
    {
        // Looks only at track 0 of each ChordRest segment and skips rests. It returns nullptr when
        // that track of the measure has no chord.
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            EngravingItem* e = s->element(0);
            if (e && e->isChord()) {
                return static_cast<Chord*>(e)->upNote();
            }
        }
        return nullptr;
    }

    std::unique_ptr<MasterScore> score;
    std::shared_ptr<MasterNotation> master;
    INotationInteractionPtr interaction;
};

// One laid-out score per length, kept for the repetitions of the benchmarks that only read it.
LaidOutScore& sharedScore(int measures)
{
    // Keyed by measure count and filled lazily, so 2048 measures are built and laid out only once
    // for all the read-only benchmarks. BM_NoteInputAddNote builds its own scores because it edits
    // them.
    static std::map<int, std::unique_ptr<LaidOutScore>> scores;
    std::unique_ptr<LaidOutScore>& s = scores[measures];
    if (!s) {
        s = std::make_unique<LaidOutScore>(measures);
    }
    return *s;
}

void setPerMeasure(benchmark::State& state, int measures)
{
    // kIsRate divides the value by the elapsed time and kInvert turns the rate into seconds per
    // measure. For example, 10 iterations of 2048 measures in 2 s give 20480 / 2 s, inverted to
    // about 97.7 µs per measure.
    state.counters["time/measure"] = benchmark::Counter(double(state.iterations()) * measures,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HitElementsAtNote(benchmark::State& state)
{
    const int measures = int(state.range(0));
    LaidOutScore& s = sharedScore(measures);
    // A note in the middle of the score: on a page of its own in the longer scores.
    const Note* note = s.firstNoteOf(s.measureAt(measures / 2));
    if (!note) {
        state.SkipWithError("no note in the middle measure");
        return;
    }
    // The note's canvas position plus the centre of its bounding box: the middle of the notehead
    // in canvas coordinates.
    const orva::PointF pos = note->canvasPos() + note->ldata()->bbox().center();
    size_t found = 0;
    bool hitNote = false;
    for (auto _ : state) {
        std::vector<EngravingItem*> items = s.interaction->hitElements(pos, 1.0f);
        found = items.size();
        // Only the last call's result is checked; a run that misses the note is reported as an
        // error instead of a timing.
        hitNote = std::find(items.begin(), items.end(), note) != items.end();
        benchmark::DoNotOptimize(items.data());
    }
    if (!hitNote) {
        state.SkipWithError("the note was not hit");
        return;
    }
    state.counters["items"] = double(found);
    // Records the page count to show how much larger the longer scores are.
    state.counters["pages"] = double(s.score->npages());
}
BENCHMARK(BM_HitElementsAtNote)->Arg(32)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_SelectWholeScoreRange(benchmark::State& state)
{
    const int measures = int(state.range(0));
    LaidOutScore& s = sharedScore(measures);
    // A range from the first measure to the last, that is, the whole score.
    std::vector<EngravingItem*> range { s.score->firstMeasure(), s.score->lastMeasure() };
    size_t selected = 0;
    for (auto _ : state) {
        // Clearing the selection is left out of the timing; only select is measured.
        state.PauseTiming();
        s.interaction->clearSelection();
        state.ResumeTiming();
        s.interaction->select(range, SelectType::RANGE, 0);
        state.PauseTiming();
        const Selection& sel = s.score->selection();
        // The range must end at the last measure's end tick. A shorter selection stops the loop
        // with an error.
        if (!sel.isRange() || sel.tickEnd() != s.score->lastMeasure()->endTick()) {
            state.SkipWithError("the range does not cover the score");
            break;
        }
        selected = sel.elements().size();
        state.ResumeTiming();
    }
    state.counters["items"] = double(selected);
    setPerMeasure(state, measures);
}
BENCHMARK(BM_SelectWholeScoreRange)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_MoveSelectionByMeasure(benchmark::State& state)
{
    const int measures = int(state.range(0));
    LaidOutScore& s = sharedScore(measures);
    Note* first = s.firstNoteOf(s.score->firstMeasure());
    for (auto _ : state) {
        state.PauseTiming();
        s.interaction->clearSelection();
        s.interaction->select({ first }, SelectType::SINGLE, 0);
        state.ResumeTiming();
        // measures − 1 moves: with 512 measures, 511 moves take the selection from measure 0 to
        // measure 511, the last.
        for (int i = 1; i < measures; ++i) {
            s.interaction->moveSelection(MoveDirection::Right, MoveSelectionType::Measure);
        }
        state.PauseTiming();
        const EngravingItem* e = s.score->selection().element();
        const Measure* at = e ? e->findMeasure() : nullptr;
        // The selected element must sit in the last measure; otherwise the moves stopped early.
        if (at != s.score->lastMeasure()) {
            state.SkipWithError("the selection did not reach the last measure");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["moves"] = double(measures - 1);
    setPerMeasure(state, measures);
}
BENCHMARK(BM_MoveSelectionByMeasure)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

constexpr int kInputMeasures = 128;
constexpr int kInputNotes = 512;
constexpr int kInputSample = 64;

// Mean of the count entries starting at from. The callers keep count above zero and from + count
// within v.
double mean(const std::vector<double>& v, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
        sum += v[i];
    }
    return sum / double(count);
}

void BM_NoteInputAddNote(benchmark::State& state)
{
    std::vector<double> times(kInputNotes);
    double first = 0;
    double last = 0;
    double all = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new score for each iteration, because note input edits it. Building and laying it out
        // are not timed.
        auto s = std::make_unique<LaidOutScore>(kInputMeasures);
        INotationNoteInputPtr input = s->interaction->noteInput();
        // Quarter notes: 512 / 128 gives four per measure, so the last note should land 3/4 into
        // the last measure, which is checked below.
        s->score->inputState().setDuration(TDuration(DurationType::V_QUARTER));
        input->startNoteInput(NoteInputMethod::BY_NOTE_NAME, true);
        // The undo position before input, so the number of steps added can be counted afterwards.
        const size_t stepsBefore = s->master->undoStack()->currentStateIndex();
        state.ResumeTiming();
        for (int i = 0; i < kInputNotes; ++i) {
            // Each note is timed on its own clock, apart from the benchmark's own timing, to
            // compare early notes with late ones.
            const auto t0 = std::chrono::steady_clock::now();
            // The first field cycles through 35 to 41 as i goes through i % 7.
            input->addNote(NoteInputParams { 35 + (i % 7), -1 }, NoteAddingMode::EnterNote);
            times[size_t(i)] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        }
        state.PauseTiming();
        const Segment* end = s->score->lastMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(3, 4));
        if (!end || !end->element(0) || !end->element(0)->isChord()) {
            state.SkipWithError("the notes did not reach the end of the score");
            break;
        }
        // Exactly kInputNotes steps must have been added, one per note.
        if (s->master->undoStack()->currentStateIndex() != stepsBefore + kInputNotes) {
            state.SkipWithError("not one undo step per note");
            break;
        }
        // Per-iteration means are summed here and divided by the iteration count after the loop.
        first += mean(times, 0, kInputSample);
        last += mean(times, kInputNotes - kInputSample, kInputSample);
        all += mean(times, 0, kInputNotes);
        // The note input was taken from s's interaction, so it is released before s.
        input.reset();
        s.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["us/note"] = all / n;
    state.counters["first64 us/note"] = first / n;
    state.counters["last64 us/note"] = last / n;
    // For example, first 20 µs and last 27 µs give 1.35, within the 1.5x bound. If first is 0, the
    // counter is 0.
    state.counters["last/first"] = first > 0 ? last / first : 0.0;
}
// A fixed three iterations, because each one builds and lays out a 128-measure score.
BENCHMARK(BM_NoteInputAddNote)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdateDropSingleOnOnePage(benchmark::State& state)
{
    const int measures = int(state.range(0));
    LaidOutScore& s = sharedScore(measures);
    const Note* note = s.firstNoteOf(s.measureAt(measures / 2));
    if (!note) {
        state.SkipWithError("no note in the middle measure");
        return;
    }
    // The dynamic is built on the dummy segment and owned here. Its mime data is copied into the
    // QByteArray that startDropSingle takes.
    std::unique_ptr<Dynamic> dynamic(Factory::createDynamic(s.score->rootItem()->dummy()->segment()));
    dynamic->setDynamicType(DynamicType::MF);
    const orva::ByteArray bytes = dynamic->mimeData(orva::PointF());
    const QByteArray data(bytes.constChar(), qsizetype(bytes.size()));
    const orva::PointF centre = note->canvasPos() + note->ldata()->bbox().center();
    constexpr int moves = 1000;
    int accepted = 0;
    for (auto _ : state) {
        s.interaction->startDropSingle(data);
        for (int i = 0; i < moves; ++i) {
            // A small circle around the note: every move stays on its page.
            const orva::PointF p = centre + orva::PointF((i % 20) * 0.5, (i % 7) * 0.5);
            // Counted over all iterations; a total of 0 means no move ever found a target.
            accepted += s.interaction->updateDropSingle(p, Qt::NoModifier) ? 1 : 0;
        }
        // Each iteration ends its drop, so the next one starts a new drop.
        s.interaction->endDrop();
    }
    if (accepted == 0) {
        state.SkipWithError("no move found a target");
        return;
    }
    state.counters["time/move"] = benchmark::Counter(double(state.iterations()) * moves,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDropSingleOnOnePage)->Arg(32)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_UpdateDropRangeAtOnePosition(benchmark::State& state)
{
    const int measures = int(state.range(0));
    LaidOutScore& s = sharedScore(measures);
    const Note* note = s.firstNoteOf(s.measureAt(measures / 2));
    if (!note) {
        state.SkipWithError("no note in the middle measure");
        return;
    }
    const orva::PointF pos = note->canvasPos() + note->ldata()->bbox().center();
    // The range drop starts once before the loop and ends after it, so each iteration is one
    // update at the same position.
    s.interaction->startDropRange(Fraction(0, 1), Fraction(1, 1), 0, 1, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.interaction->updateDropRange(pos));
    }
    s.interaction->endDrop();
}
BENCHMARK(BM_UpdateDropRangeAtOnePosition)->Arg(32)->Arg(2048)->Unit(benchmark::kMicrosecond);
}
