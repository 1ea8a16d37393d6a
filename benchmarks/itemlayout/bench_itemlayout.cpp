// Costs of the per-item layout: every header sign, bar line, note, stem and rest of a
// generated piano score laid out through the item dispatch. The time must grow
// linearly with the score (100 and 1,000 measures); "allocs/item" shows what one item
// layout allocates on average.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/allocationcounter.h"

#include <QGuiApplication>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "common/benchmusicfont.h"

#include "engraving/dom/barline.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stem.h"
#include "engraving/dom/timesig.h"
#include "engraving/infrastructure/smufl.h"
#include "engraving/internal/engravingfontsprovider.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rendering/score/tlayout.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using tes::engraving::rendering::score::LayoutContext;
namespace TLayout = tes::engraving::rendering::score::TLayout;

namespace {
using Fonts = tes::bench::BenchMusicFont;

// Built once per process on its first call (a function-local static), so both measure counts lay
// out against the same provider and its fonts.
Fonts& fonts()
{
    static Fonts f(4242);
    return f;
}

// Two staves (treble and bass); each measure holds four quarter chords of two notes on
// the upper staff and a half rest and two quarter chords on the lower one.
struct PianoScore {
    std::unique_ptr<MasterScore> score;
    // Every laid-out item in creation order, with the header signs of measure 0 first; chords are
    // not listed, only their notes and stems. Per measure the upper staff gives 4 × (2 notes +
    // stem) + bar line = 13 and the lower staff rest + 2 × 3 + bar line = 8, so 100 measures give
    // 100 × 21 + 6 header items = 2,106.
    std::vector<EngravingItem*> items;

    explicit PianoScore(int measures)
    {
        score = std::make_unique<MasterScore>();
        score->setEngravingFont(fonts().provider->fontByName("Bravura"));
        Part* part = new Part(score.get());
        score->appendPart(part);
        // Staff 0 gets the treble (G) clef and staff 1 the bass (F) clef; each staff is appended
        // both to the part and to the score.
        for (int i = 0; i < 2; ++i) {
            Staff* staff = new Staff(part);
            staff->setPart(part);
            staff->setDefaultClefType(ClefTypeList(i == 0 ? ClefType::G : ClefType::F));
            part->appendStaff(staff);
            score->appendStaff(staff);
        }
        const Fraction len(1, 1);
        const Fraction quarter(1, 4);
        for (int mi = 0; mi < measures; ++mi) {
            // Each measure is created under the dummy root item's system and starts at mi whole
            // notes: measure 3 starts at tick 3/1 and lasts 1/1.
            Measure* m = Factory::createMeasure(score->rootItem()->dummy()->system());
            m->setTick(len * mi);
            m->setTicks(len);
            score->measures()->append(m);
            for (staff_idx_t st = 0; st < 2; ++st) {
                // Each staff writes to the first track of its own block of kVoices tracks, so both
                // staves use only their first voice.
                const track_idx_t track = st * kVoices;
                // Clef, key signature and time signature go into the first measure only, at its
                // relative tick 0.
                if (mi == 0) {
                    Segment* cs = m->getSegmentR(SegmentType::HeaderClef, Fraction(0, 1));
                    Clef* clef = Factory::createClef(cs);
                    clef->setTrack(track);
                    clef->setClefType(ClefTypeList(st == 0 ? ClefType::G : ClefType::F));
                    cs->add(clef);
                    items.push_back(clef);
                    Segment* ks = m->getSegmentR(SegmentType::KeySig, Fraction(0, 1));
                    KeySig* key = Factory::createKeySig(ks);
                    key->setTrack(track);
                    key->setKey(Key::D);
                    ks->add(key);
                    items.push_back(key);
                    Segment* ts = m->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
                    TimeSig* sig = Factory::createTimeSig(ts);
                    sig->setTrack(track);
                    sig->setSig(Fraction(4, 4));
                    ts->add(sig);
                    items.push_back(sig);
                }
                for (int beat = 0; beat < 4; ++beat) {
                    Segment* s = m->getSegmentR(SegmentType::ChordRest, quarter * beat);
                    // On the lower staff the half rest at beat 0 covers beats 0 and 1, so beat 1
                    // gets no item and only beats 2 and 3 hold chords.
                    if (st == 1 && beat < 2) {
                        if (beat == 0) {
                            Rest* rest = Factory::createRest(s);
                            rest->setTrack(track);
                            rest->setTicks(Fraction(1, 2));
                            s->add(rest);
                            items.push_back(rest);
                        }
                        continue;
                    }
                    Chord* chord = Factory::createChord(s);
                    chord->setTrack(track);
                    chord->setTicks(quarter);
                    chord->setDurationType(DurationType::V_QUARTER);
                    for (int k = 0; k < 2; ++k) {
                        Note* note = Factory::createNote(chord);
                        // Two notes a major third apart, rising one semitone per beat: at beat 2
                        // the upper staff gets pitches 66 and 70 and the lower staff 45 and 49.
                        note->setPitch((st == 0 ? 64 : 43) + 4 * k + beat);
                        chord->add(note);
                        items.push_back(note);
                    }
                    // The stem is added to the chord after its notes and listed after them, so in
                    // each pass it is laid out after the notes of its chord.
                    Stem* stem = Factory::createStem(chord);
                    stem->setBaseLength(Spatium(3.5));
                    chord->add(stem);
                    s->add(chord);
                    items.push_back(stem);
                }
                // The end bar line sits at relative tick len, the end of the measure; each staff
                // gets one per measure.
                Segment* bs = m->getSegmentR(SegmentType::EndBarLine, len);
                BarLine* bl = Factory::createBarLine(bs);
                bl->setTrack(track);
                bs->add(bl);
                items.push_back(bl);
            }
        }
    }
};

// The score is built before any timing starts, so only layout calls are measured; range(0) is the
// measure count.
void layoutItems(benchmark::State& state)
{
    PianoScore piano(static_cast<int>(state.range(0)));
    // One context serves the warm pass and every timed pass.
    LayoutContext ctx(piano.score.get());
    // One pass first: fonts and lazily built tables are warm afterwards.
    for (EngravingItem* e : piano.items) {
        TLayout::layoutItem(e, ctx);
    }
    // Each timed iteration lays out every item once, in creation order.
    tes::bench::measureAllocations(state, [&]() {
        for (EngravingItem* e : piano.items) {
            TLayout::layoutItem(e, ctx);
        }
    });
    state.counters["items"] = double(piano.items.size());
    // Divides the allocs/iter counter, read after measureAllocations has run, by the item count;
    // with 2,106 items and 4,212 allocations per pass it reads 2.
    state.counters["allocs/item"] = state.counters["allocs/iter"].value / double(piano.items.size());
    // Counts items, not iterations, so the reported rate is items laid out per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(piano.items.size()));
}
}

// Two sizes ten times apart (2,106 and 21,006 items); time per item should match between them.
BENCHMARK(layoutItems)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the QGuiApplication is constructed, so Qt picks the offscreen platform and needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
