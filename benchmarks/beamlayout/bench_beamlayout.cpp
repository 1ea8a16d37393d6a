// Beam grouping and stroke building over 10,000 groups of two eighths (2,500 measures of
// 4/4 on one staff): the time per group should stay flat, and a second grouping of the
// same score, which reuses every beam, should allocate next to nothing per group.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engraving/dom/beam.h"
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
#include "engraving/dom/timesig.h"
#include "engraving/rendering/score/beamlayout.h"
#include "engraving/rendering/score/layoutcontext.h"
#include "engraving/rw/compat/dummyelement.h"

#include "../common/allocationcounter.h"

using namespace tes::engraving;
using namespace tes::engraving::rendering::score;

namespace {
// Builds a one-staff score of 4/4 measures, each holding eight single-note eighth chords, and
// groups its beams once. It then times either a second grouping of every measure or a rebuild of
// the strokes of every beam found, counting allocations through measureAllocations. The measure
// count is kGroups / kGroupsPerMeasure, 10,000 / 4 = 2,500. BM_RegroupBeams reports kGroups items,
// while BM_BeamSegments counts the beams it actually collects.
constexpr int kGroups = 10000;
constexpr int kGroupsPerMeasure = 4;

std::unique_ptr<MasterScore> buildEighths(int measures)
{
    // Staff types are initialised before any staff is created.
    StaffType::initStaffTypes(orva::Color::BLACK);
    auto score = std::make_unique<MasterScore>();
    Part* part = new Part(score.get());
    score->appendPart(part);
    Staff* staff = Factory::createStaff(part);
    staff->setPart(part);
    part->appendStaff(staff);
    score->appendStaff(staff);
    System* dummySystem = score->rootItem()->dummy()->system();
    for (int m = 0; m < measures; ++m) {
        Measure* measure = Factory::createMeasure(dummySystem);
        measure->setTick(Fraction(m, 1));
        measure->setTicks(Fraction(4, 4));
        measure->setTimesig(Fraction(4, 4));
        // Only the first measure gets a time signature element.
        if (m == 0) {
            Segment* ts = measure->getSegmentR(SegmentType::TimeSig, Fraction(0, 1));
            TimeSig* sig = Factory::createTimeSig(ts);
            sig->setTrack(0);
            sig->setSig(Fraction(4, 4));
            ts->add(sig);
        }
        for (int i = 0; i < 8; ++i) {
            Segment* s = measure->getSegmentR(SegmentType::ChordRest, Fraction(i, 8));
            Chord* chord = Factory::createChord(s);
            chord->setTrack(0);
            chord->setTicks(Fraction(1, 8));
            chord->setDurationType(TDuration(Fraction(1, 8)));
            Note* n = Factory::createNote(chord);
            // Over i = 0..7, (i * 5) % 12 gives 0, 5, 10, 3, 8, 1, 6, 11, so the pitches run 60,
            // 65, 70, 63, 68, 61, 66, 71.
            n->setPitch(60 + (i * 5) % 12);
            chord->add(n);
            s->add(chord);
        }
        // Each measure is appended only once its eight segments are filled.
        score->measures()->append(measure);
    }
    return score;
}

void groupAll(LayoutContext& ctx, MasterScore* score)
{
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        BeamLayout::createBeams(ctx, m);
    }
}

// Grouping a score whose beams already exist: every beam is found again, none is made.
void BM_RegroupBeams(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = buildEighths(kGroups / kGroupsPerMeasure);
    LayoutContext ctx(score.get());
    // This untimed pass creates the beams, so the timed pass can only find existing ones.
    groupAll(ctx, score.get());
    tes::bench::measureAllocations(state, [&]() { groupAll(ctx, score.get()); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kGroups);
}
BENCHMARK(BM_RegroupBeams)->Unit(benchmark::kMillisecond);

// The strokes of every beam, rebuilt level by level.
void BM_BeamSegments(benchmark::State& state)
{
    std::unique_ptr<MasterScore> score = buildEighths(kGroups / kGroupsPerMeasure);
    LayoutContext ctx(score.get());
    groupAll(ctx, score.get());
    std::vector<Beam*> beams;
    beams.reserve(kGroups);
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
            ChordRest* cr = s->cr(0);
            // Each beam is taken once, at its first element; the following chords of the same beam
            // are skipped.
            if (cr && cr->beam() && cr->beam()->elements().front() == cr) {
                beams.push_back(cr->beam());
            }
        }
    }
    tes::bench::measureAllocations(state, [&]() {
        for (Beam* b : beams) {
            // Each beam is rebuilt from its own element list.
            BeamLayout::createBeamSegments(b, ctx, b->elements());
        }
    });
    // Items are the beams actually collected, not kGroups.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(beams.size()));
}
BENCHMARK(BM_BeamSegments)->Unit(benchmark::kMillisecond);
}
