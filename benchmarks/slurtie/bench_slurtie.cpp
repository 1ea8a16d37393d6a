// Slur and tie layout over a laid-out piano score: every measure holds one tie (beat 1 to
// beat 2) and one slur (beat 3 to beat 4), so 250 measures give 500 items and 2,500 give
// 5,000. Each item is laid out on its system as the system pass does; "time/item" must
// stay flat across the sizes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/benchmusicfont.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tie.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/scorelayout.h"
#include "engraving/rendering/score/slurtielayout.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using namespace tes::engraving::layouttests;
using tes::engraving::rendering::score::LayoutContext;
using tes::engraving::rendering::score::SlurTieLayout;

namespace {
using MusicFont = tes::bench::BenchMusicFont;

// Function-local static: the font is built on the first call and then shared by every
// SlurTieScore, so font setup runs once per process rather than once per benchmark size.
MusicFont& musicFont()
{
    static MusicFont font(301);
    return font;
}

// Takes the chord-rest segment at beat/4 after the measure start (beat 0 is the start, beat 1 a
// quarter later), removes and deletes whatever sits on track 0 there, and puts a quarter chord
// with the given pitches in its place. The segment is dereferenced unchecked, so the measure must
// be able to supply one at that offset.
Chord* replaceChord(Measure* m, int beat, const std::vector<int>& pitches)
{
    Segment* s = m->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
    if (EngravingItem* old = s->element(0)) {
        s->remove(old);
        delete old;
    }
    return PianoScoreBuilder::addChord(s, 0, pitches, Fraction(1, 4));
}

// Holds the score together with non-owning lists of the ties and slurs it adds. The benchmark
// walks these lists instead of searching the score. Only the slurs are removed and deleted in the
// destructor.
struct SlurTieScore {
    std::unique_ptr<MasterScore> score;
    std::vector<Tie*> ties;
    std::vector<Slur*> slurs;

    // One tie and one slur go into each measure, so `measures` measures yield 2 × `measures`
    // items. The score is laid out once at the end so that every chord's measure is on a system
    // before the benchmark asks for it.
    explicit SlurTieScore(int measures)
    {
        score = PianoScoreBuilder::build({ .measures = measures, .titleFrame = false, .eighths = false });
        score->setIocContext(musicFont().ctx);
        score->setEngravingFont(musicFont().provider->fontByName("Bravura"));
        ties.reserve(measures);
        slurs.reserve(measures);
        int i = 0;
        for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure(), ++i) {
            // Pitches vary by measure so neighbouring measures differ; measure 7 gets 64 + 2 = 66
            // and 71 + 1 = 72. Both tied chords get the same list, and only their first notes are
            // tied.
            const std::vector<int> pitches { 64 + i % 5, 71 + i % 3 };
            Chord* a = replaceChord(m, 0, pitches);
            Chord* b = replaceChord(m, 1, pitches);
            // The tie is wired from both sides (start and end note, plus tieFor and tieBack), so
            // it can be reached from either note.
            Tie* tie = Factory::createTie(a->notes().front());
            tie->setTrack(0);
            tie->setStartNote(a->notes().front());
            tie->setEndNote(b->notes().front());
            a->notes().front()->setTieFor(tie);
            b->notes().front()->setTieBack(tie);
            ties.push_back(tie);

            // Beats 3 and 4 keep the chords the builder made. The static_cast relies on a chord
            // being on track 0 at 2/4 and 3/4 in every measure.
            Chord* c = static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(2, 4))->element(0));
            Chord* d = static_cast<Chord*>(m->findSegmentR(SegmentType::ChordRest, Fraction(3, 4))->element(0));
            // The slur is parented to the root's dummy element, takes its ticks and ends from the
            // two chords, and is registered with the score as a spanner.
            Slur* slur = Factory::createSlur(score->rootItem()->dummy());
            slur->setTrack(0);
            slur->setTrack2(0);
            slur->setTick(c->tick());
            slur->setTick2(d->tick());
            slur->setStartElement(c);
            slur->setEndElement(d);
            score->addSpanner(slur, false);
            slurs.push_back(slur);
        }
        // Runs after all ties and slurs exist, so the layout that assigns measures to systems
        // already sees them.
        rendering::score::ScoreLayout::layoutRange(score.get(), Fraction(-1, 1), Fraction(-1, 1));
    }

    // Each slur is taken out of the score before it is deleted, so the score never holds a pointer
    // to a freed slur.
    ~SlurTieScore()
    {
        for (Slur* s : slurs) {
            score->removeSpanner(s);
            delete s;
        }
    }
};

void BM_LayoutSlursAndTies(benchmark::State& state)
{
    // The argument counts items, so it is halved to get measures: 500 items gives 250 measures,
    // that is 250 ties plus 250 slurs.
    SlurTieScore piece(static_cast<int>(state.range(0)) / 2);
    LayoutContext ctx(piece.score.get());
    auto layoutAll = [&]() {
        for (Tie* t : piece.ties) {
            benchmark::DoNotOptimize(SlurTieLayout::layoutTieFor(t, t->startNote()->chord()->measure()->system()));
        }
        for (Slur* s : piece.slurs) {
            // Segments are handed out anew per run, as the system pass does after clearing.
            for (SpannerSegment* seg : s->spannerSegments()) {
                seg->setSystem(nullptr);
            }
            benchmark::DoNotOptimize(SlurTieLayout::layoutSystem(s, s->startCR()->measure()->system(), ctx));
        }
    };
    // One untimed run first, so every timed run starts from the state a previous layout pass
    // leaves behind.
    layoutAll();
    for (auto _ : state) {
        layoutAll();
        benchmark::ClobberMemory();
    }
    // kIsRate divides the count by elapsed time and kInvert flips it, giving seconds per item. For
    // example, 10 iterations over 500 items taking 50 ms give 10 µs per item.
    const double items = double(piece.ties.size() + piece.slurs.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(items));
    state.counters["time/item"] = benchmark::Counter(double(state.iterations()) * items,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutSlursAndTies)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
}
