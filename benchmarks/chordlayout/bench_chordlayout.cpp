// The chord pass of layout over every segment and staff of generated piano scores: the
// time per chord should stay flat from 100 to 5,000 measures. And one cluster of twelve
// seconds, where every head is mirrored, every accidental stacked.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "global/io/internal/filesystem.h"
#include "global/modularity/ioc.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/stem.h"
#include "engraving/internal/tests/engravingfont_testsupport.h"
#include "engraving/rendering/score/chordlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rw/compat/dummyelement.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
// Builds two-staff piano scores and runs ChordLayout::layoutChords1 on both staves of every
// ChordRest segment, timing repeated passes after one untimed warm-up pass. A second benchmark
// swaps the first beat's upper-staff chords for a twelve-note chromatic cluster and times layout
// of that one segment. benchFonts registers a file system, initialises staff types and loads
// Bravura on its first call only, and benchPianoScore takes its font from there.
fonttests::FontsContext* benchFonts()
{
    static fonttests::FontsContext* fonts = [] {
        // Font metadata is read through the file-system service, as in the test programs.
        ivra::modularity::globalIoc()->registerExport<orva::io::IFileSystem>("bench_chordlayout", new orva::io::FileSystem());
        StaffType::initStaffTypes(orva::Color::BLACK);
        auto* f = new fonttests::FontsContext();
        f->addBravuraAsFallback();
        return f;
    }();
    return fonts;
}

// Every note's line is derived from its pitch at the segment's tick. A stem is attached, and the
// up direction is stored in layout data before any layout pass reads it.
Chord* benchAddChord(Segment* s, track_idx_t track, const std::vector<int>& pitches, bool up)
{
    Chord* chord = Factory::createChord(s);
    chord->setTrack(track);
    chord->setTicks(Fraction(1, 4));
    chord->setDurationType(TDuration(DurationType::V_QUARTER));
    for (int pitch : pitches) {
        Note* n = Factory::createNote(chord);
        n->setPitch(pitch);
        chord->add(n);
        n->setupAfterRead(s->tick(), false);
        n->updateLine();
    }
    s->add(chord);
    Stem* stem = Factory::createStem(chord);
    stem->setParent(chord);
    chord->add(stem);
    chord->mutldata()->up = up;
    return chord;
}

//! A piano score of that many 4/4 measures: three-note chords on every beat of both staves,
//! with a second voice in the upper staff a second below the first.
std::unique_ptr<MasterScore> benchPianoScore(int measures, size_t& chordCount)
{
    auto score = std::make_unique<MasterScore>();
    Part* piano = new Part(score.get());
    score->appendPart(piano);
    // The template is static and shared by every score; only its second staff's clef is set to F.
    static InstrumentTemplate tmpl = [] {
        InstrumentTemplate t;
        t.id = u"piano";
        t.staffCount = 2;
        t.clefTypes[1] = ClefTypeList(ClefType::F);
        return t;
    }();
    for (int i = 0; i < 2; ++i) {
        Staff* staff = Factory::createStaff(piano);
        staff->setPart(piano);
        piano->appendStaff(staff);
        score->appendStaff(staff);
        // The staff index picks clefTypes[i], so staff 1 gets the F clef.
        staff->init(&tmpl, nullptr, i);
    }
    score->setEngravingFont(benchFonts()->provider->fontByName("Bravura"));
    // The head width is taken from the noteheadBlack glyph at scale 1.0.
    score->setNoteHeadWidth(score->engravingFont()->width(SymId::noteheadBlack, 1.0));

    System* dummySystem = score->rootItem()->dummy()->system();
    chordCount = 0;
    for (int m = 0; m < measures; ++m) {
        Measure* measure = Factory::createMeasure(dummySystem);
        measure->setTick(Fraction(m, 1));
        measure->setTicks(Fraction(4, 4));
        measure->setTimesig(Fraction(4, 4));
        for (int beat = 0; beat < 4; ++beat) {
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
            // shift cycles through 0 to 4; for example, measure 1, beat 3 gives shift 4 and an
            // upper chord of 71, 75, 78.
            const int shift = (m + beat) % 5;
            // Tracks 0 and 1 are two voices of the upper staff; track 4 holds the lower staff's
            // chord.
            benchAddChord(s, 0, { 67 + shift, 71 + shift, 74 + shift }, true);
            benchAddChord(s, 1, { 62 + shift, 65 + shift }, false);
            benchAddChord(s, 4, { 43 + shift, 47 + shift, 50 + shift }, false);
            // Three chords on each of four beats make 12 per measure, so 100 measures give 1,200
            // chords.
            chordCount += 3;
        }
        score->measures()->append(measure);
        // Staff 0 now holds two voices, so that is the staff checked.
        measure->checkMultiVoices(0);
    }
    return score;
}

void benchChordPass(LayoutContext& ctx, Score* score)
{
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            ChordLayout::layoutChords1(ctx, s, 0);
            ChordLayout::layoutChords1(ctx, s, 1);
        }
    }
}

void BM_ChordPassPianoScore(benchmark::State& state)
{
    size_t chords = 0;
    std::unique_ptr<MasterScore> score = benchPianoScore(int(state.range(0)), chords);
    LayoutContext ctx(score.get());
    // The timed passes therefore measure repeated layout, not first-time creation.
    benchChordPass(ctx, score.get());   // dots and ledger lines exist from here on
    for (auto _ : state) {
        benchChordPass(ctx, score.get());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(chords));
    // The counter divides chords times iterations by the time and then inverts it, giving seconds
    // per chord.
    state.counters["time_per_chord"] = benchmark::Counter(double(chords), benchmark::Counter::kIsIterationInvariantRate
                                                        | benchmark::Counter::kInvert);
}

void BM_ChordPassTwelveNoteCluster(benchmark::State& state)
{
    size_t chords = 0;
    std::unique_ptr<MasterScore> score = benchPianoScore(1, chords);
    Segment* s = score->firstMeasure()->first(SegmentType::ChordRest);
    // Both upper-staff chords of the first beat are removed from the segment and freed before the
    // cluster takes track 0.
    for (track_idx_t t : { track_idx_t(0), track_idx_t(1) }) {
        EngravingItem* e = s->element(t);
        s->remove(e);
        delete e;
    }
    std::vector<int> cluster;
    // The twelve consecutive pitches 60 to 71 are all a semitone apart.
    for (int i = 0; i < 12; ++i) {
        cluster.push_back(60 + i);
    }
    benchAddChord(s, 0, cluster, true);
    // The second voice is gone, so the measure's voice check runs again.
    score->firstMeasure()->checkMultiVoices(0);
    LayoutContext ctx(score.get());
    for (auto _ : state) {
        // Only the upper staff, which now holds the cluster, is laid out.
        ChordLayout::layoutChords1(ctx, s, 0);
    }
    // Items are the twelve notes of the cluster per pass.
    state.SetItemsProcessed(state.iterations() * 12);
}
}

BENCHMARK(BM_ChordPassPianoScore)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChordPassTwelveNoteCluster)->Unit(benchmark::kMicrosecond);
