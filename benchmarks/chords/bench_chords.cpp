// Filling chords with notes, as the readers do while a score loads: every add keeps the
// chord's notes sorted, so the top and bottom notes are answered without sorting later.

#include <benchmark/benchmark.h>

#include <vector>

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;

namespace {
constexpr int kNotes = 100000;

// Adds 100,000 notes to chords of `state.range(0)` notes each, in an order that is neither
// rising nor falling, so every insertion searches its place.
void BM_AddNotesToChords(benchmark::State& state)
{
    MasterScore score;
    Segment* seg = score.rootItem()->dummy()->segment();
    const int perChord = int(state.range(0));
    const int nchords = kNotes / perChord;
    std::vector<Chord*> chords;
    std::vector<Note*> notes;
    chords.reserve(size_t(nchords));
    notes.reserve(kNotes);
    for (auto _ : state) {
        state.PauseTiming();
        for (int c = 0; c < nchords; ++c) {
            Chord* chord = Factory::createChord(seg, false);
            chord->setTrack(0);
            chords.push_back(chord);
            for (int i = 0; i < perChord; ++i) {
                Note* n = Factory::createNote(chord, false);
                n->setPitch(40 + (i * 7 + c) % 48);
                notes.push_back(n);
            }
        }
        state.ResumeTiming();

        size_t k = 0;
        for (Chord* chord : chords) {
            for (int i = 0; i < perChord; ++i) {
                chord->add(notes[k++]);
            }
            benchmark::DoNotOptimize(chord->upNote());
        }

        state.PauseTiming();
        for (Chord* chord : chords) {
            delete chord;
        }
        chords.clear();
        notes.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(nchords) * perChord);
}
}

BENCHMARK(BM_AddNotesToChords)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);
