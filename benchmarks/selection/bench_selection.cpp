// Regathering a range selection after a command: the cost follows the range, not the score.
// The same 10-measure range of 20 staves is gathered in a 100-measure and a 1,000-measure score;
// the two times should be about equal.

#include <benchmark/benchmark.h>

#include <memory>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/staff.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int kStaves = 20;
constexpr int kRangeMeasures = 10;

//! Twenty one-staff parts of 4/4 measures with a quarter chord on every beat of every staff.
std::unique_ptr<MasterScore> benchSelectionScore(int measures)
{
    auto score = std::make_unique<MasterScore>();
    for (int p = 0; p < kStaves; ++p) {
        Part* part = new Part(score.get());
        score->appendPart(part);
        Staff* staff = Factory::createStaff(part);
        staff->setPart(part);
        part->appendStaff(staff);
        score->appendStaff(staff);
    }
    System* dummySystem = score->rootItem()->dummy()->system();
    for (int m = 0; m < measures; ++m) {
        Measure* measure = Factory::createMeasure(dummySystem);
        measure->setTick(Fraction(m, 1));
        measure->setTicks(Fraction(4, 4));
        measure->setTimesig(Fraction(4, 4));
        measure->createStaves(kStaves - 1);
        for (int beat = 0; beat < 4; ++beat) {
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            for (int st = 0; st < kStaves; ++st) {
                Chord* chord = Factory::createChord(s);
                chord->setTrack(track_idx_t(st) * 4);
                chord->setTicks(Fraction(1, 4));
                Note* note = Factory::createNote(chord);
                note->setTrack(track_idx_t(st) * 4);
                chord->add(note);
                s->add(chord);
            }
        }
        measure->getSegmentR(SegmentType::EndBarLine, Fraction(4, 4));
        score->measures()->append(measure);
    }
    return score;
}

//! Gathers measures 40 to 49 of all twenty staves of a score of `state.range(0)` measures.
void BM_UpdateSelectedElements(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = benchSelectionScore(int(state.range(0)));
    Measure* first = score->tick2measure(Fraction(40, 1));
    Measure* afterLast = score->tick2measure(Fraction(40 + kRangeMeasures, 1));
    Selection& sel = score->selection();
    sel.setRange(first->first(SegmentType::ChordRest), afterLast->first(SegmentType::ChordRest), 0, kStaves);
    for (auto _ : state) {
        sel.updateSelectedElements();
        benchmark::DoNotOptimize(sel.elements().data());
    }
    state.counters["items"] = double(sel.elements().size());
}

BENCHMARK(BM_UpdateSelectedElements)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
}
