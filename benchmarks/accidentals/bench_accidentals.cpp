// Accidental stacking on its worst common case: a 12-note chromatic cluster with an accidental on
// every note, in each of 1,000 measures. The time per chord must stay flat as the score grows, and
// the allocations per chord show what one stacking run costs the heap (its working lists and
// shapes, reserved once per run).

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include "global/modularity/ioc.h"

#include "common/benchmusicfont.h"

#include "engraving/dom/accidental.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/infrastructure/smufl.h"
#include "engraving/style/style.h"
#include "engraving/internal/engravingfontsprovider.h"
#include "engraving/rendering/score/accidentalslayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
constexpr int kCluster = 12;

using Fonts = tes::bench::BenchMusicFont;

// One staff, `measures` 4/4 measures, each holding one 12-note cluster (every note with an
// accidental, alternating sharps, flats and naturals) laid out as the chord pass leaves it:
// heads on their lines, seconds pushed to the right of the stem.
struct ClusterScore {
    ClusterScore(const Fonts& fonts, int measures)
    {
        score = std::make_unique<MasterScore>();
        score->setEngravingFont(fonts.provider->fontByName("Bravura"));
        Part* part = new Part(score.get());
        score->appendPart(part);
        Staff* staff = Factory::createStaff(part);
        staff->setPart(part);
        part->appendStaff(staff);
        score->appendStaff(staff);

        const double sp = score->style().spatium();
        const double headWidth = sp * 1.18;
        System* dummySystem = score->rootItem()->dummy()->system();
        const AccidentalType types[] = { AccidentalType::SHARP, AccidentalType::FLAT, AccidentalType::NATURAL };
        for (int m = 0; m < measures; ++m) {
            Measure* measure = Factory::createMeasure(dummySystem);
            measure->setTick(Fraction(m, 1));
            measure->setTicks(Fraction(1, 1));
            measure->setTimesig(Fraction(4, 4));
            score->measures()->append(measure);
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(0, 1));
            Chord* chord = Factory::createChord(s);
            chord->setTrack(0);
            chord->setTicks(Fraction(1, 1));
            for (int i = 0; i < kCluster; ++i) {
                Note* n = Factory::createNote(chord);
                n->setPitch(60 + i);
                chord->add(n);
                const int line = 12 - i;
                n->setLine(line);
                n->mutldata()->setPos((i % 2) ? headWidth : 0.0, line * sp / 2.0);
                Accidental* a = Factory::createAccidental(n);
                a->setAccidentalType(types[i % 3]);
                n->add(a);
            }
            s->add(chord);
            chords.push_back({ chord });
        }
    }

    std::unique_ptr<MasterScore> score;
    std::vector<std::vector<Chord*> > chords;
};

void BM_StackClusterAccidentals(benchmark::State& state)
{
    static Fonts fonts(900);
    ClusterScore cs(fonts, int(state.range(0)));
    LayoutContext ctx(cs.score.get());
    tes::bench::measureAllocations(state, [&] {
        for (const std::vector<Chord*>& c : cs.chords) {
            AccidentalsLayout::layoutAccidentals(c, ctx);
        }
    }, "allocs/iter");
    state.counters["allocs/chord"] = benchmark::Counter(state.counters["allocs/iter"].value / double(cs.chords.size()));
    state.SetItemsProcessed(state.iterations() * int64_t(cs.chords.size()));
}
}

BENCHMARK(BM_StackClusterAccidentals)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
