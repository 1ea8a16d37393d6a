// Note input through the command cycle: 4,096 quarter notes entered one command each into an
// empty 1,024-measure two-staff score that has a part score, with updates locked so that layout
// is not timed. The time per note at the end of the score stays near the time at its start
// ("end/start"), so nothing walks from the score's start for each note. Undoing and redoing every
// note is timed with the resident memory it adds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "engraving/dom/excerpt.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/system.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
// 1,024 measures of 4/4 hold exactly 4,096 quarters, so the last note falls on beat 4 of the last
// measure, tick 3/4, which is what the check after entry looks for.
constexpr int kMeasures = 1024;
constexpr int kNotes = 4096;
// Notes averaged at each end of a run: the first 256 and the last 256 of 4,096.
constexpr int kSample = 256;

// Each measure gets a full-measure rest on tracks 0 and 4 and an end barline segment at 4/4, and
// is parented to the root item's dummy system before being appended.
std::unique_ptr<MasterScore> buildScore()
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
    System* dummySystem = score->rootItem()->dummy()->system();
    Fraction tick(0, 1);
    for (int m = 0; m < kMeasures; ++m) {
        Measure* measure = Factory::createMeasure(dummySystem);
        measure->setTick(tick);
        measure->setTicks(Fraction(4, 4));
        measure->setTimesig(Fraction(4, 4));
        measure->createStaves(1);
        Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
        for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
            Rest* r = Factory::createRest(s);
            r->setTrack(track);
            r->setDurationType(TDuration(DurationType::V_MEASURE));
            r->setTicks(Fraction(4, 4));
            s->add(r);
        }
        measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
        score->measures()->append(measure);
        tick += Fraction(4, 4);
    }
    // The tempo map is built only after every measure is appended.
    score->setUpTempoMap();
    std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ part }, score.get());
    // The part score is added inside its own command, so it already exists and is updated along
    // with the score during note entry.
    score->startCmd();
    score->initAndAddExcerpt(exs.front(), false);
    score->endCmd();
    score->lockUpdates(true);
    // Note entry starts at the first chord-rest segment of track 0 with a quarter duration, and
    // each cmdAddPitch moves on from the position the previous one left.
    InputState& is = score->inputState();
    is.setNoteEntryMode(true);
    is.setTrack(0);
    is.setSegment(score->firstMeasure()->first(SegmentType::ChordRest));
    is.setDuration(TDuration(DurationType::V_QUARTER));
    return score;
}

// One command per note; the time of each note goes into times.
void enterNotes(MasterScore* score, std::vector<double>& times)
{
    times.resize(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        score->startCmd();
        // The pitch cycles through the seven values 35 to 41; for example i = 9 gives 35 + 2 = 37.
        score->cmdAddPitch(35 + (i % 7), false, false);
        score->endCmd();
        times[size_t(i)] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
}

// Averages v[from] to v[from + count - 1]; the caller keeps that range inside v, and a count of
// zero divides by zero.
double mean(const std::vector<double>& v, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
        sum += v[i];
    }
    return sum / double(count);
}

// Takes the second field of /proc/self/statm (resident pages) and scales it by the page size in
// KiB, which is a factor of 4 for 4,096-byte pages; it returns 0 if the file cannot be opened or
// read.
long residentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_NoteInputQuarterNotes(benchmark::State& state)
{
    std::vector<double> times;
    double start = 0;
    double end = 0;
    double all = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MasterScore> score = buildScore();
        state.ResumeTiming();
        enterNotes(score.get(), times);
        state.PauseTiming();
        // Every note reached the end only if the chord-rest segment at 3/4 of the last measure
        // holds a chord on track 0.
        const Segment* last = score->lastMeasure()->findSegmentR(SegmentType::ChordRest, Fraction(3, 4));
        if (!last || !last->element(0) || !last->element(0)->isChord()) {
            state.SkipWithError("the notes did not reach the end of the score");
            break;
        }
        // These are sums over iterations, divided by the iteration count after the loop.
        start += mean(times, 0, kSample);
        end += mean(times, kNotes - kSample, kSample);
        all += mean(times, 0, kNotes);
        score.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["us/note"] = all / n;
    state.counters["start us/note"] = start / n;
    state.counters["end us/note"] = end / n;
    // Because both sums cover the same iterations, their ratio equals the ratio of the
    // per-iteration means.
    state.counters["end/start"] = end / start;
    state.SetItemsProcessed(int64_t(state.iterations()) * kNotes);
}
BENCHMARK(BM_NoteInputQuarterNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Note entry and the resident-size reading before it are untimed; only the undo and redo loops run
// between the two readings.
void BM_UndoRedoAllNotes(benchmark::State& state)
{
    std::vector<double> times;
    double addedKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MasterScore> score = buildScore();
        enterNotes(score.get(), times);
        const long before = residentKiB();
        state.ResumeTiming();
        for (int i = 0; i < kNotes; ++i) {
            // There is one undoRedo call for each of the 4,096 entered commands in each direction.
            score->undoRedo(true, nullptr);
        }
        for (int i = 0; i < kNotes; ++i) {
            score->undoRedo(false, nullptr);
        }
        state.PauseTiming();
        // The difference can be negative if memory was returned to the system during the loops.
        addedKiB += double(residentKiB() - before);
        score.reset();
        state.ResumeTiming();
    }
    state.counters["added MiB"] = addedKiB / 1024.0 / double(state.iterations());
}
BENCHMARK(BM_UndoRedoAllNotes)->Unit(benchmark::kMillisecond)->Iterations(3);
}
