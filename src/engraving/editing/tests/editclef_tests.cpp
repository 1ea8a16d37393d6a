/*
 * Tests ChangeClefType on a score built by SetUp: four measures, each holding one whole-note chord
 * with an acciaccatura grace chord attached, a G clef in the header of the first measure and a
 * second G clef at the third. Every note's line is then overwritten with a sentinel, so each test
 * can run the command's redo and see which notes had their line recomputed. The first test expects
 * the recomputation to stop at the later clef and undo to restore both clef types. The second
 * marks the later clef as generated and expects all four measures to be recomputed.
 */
#include <gtest/gtest.h>

// An earlier test source of the same unity batch defines one-letter note macros.
#undef E
#undef Q

#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/tests/item_testscore.h"
#include "engraving/editing/editclef.h"

using namespace tes::engraving;
using namespace tes::engraving::tests;

namespace {
// Sentinel written into every note line; a line that differs from it after redo shows the command
// recomputed that note.
constexpr int kStaleLine = 99;

// One staff, four measures with a chord (main note and grace note) each, a treble clef at the
// start and a clef at the start of the third measure.
class ChangeClefTypeTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        score = makeTestScore(1);
        measures = appendTestMeasures(score.get(), 4);
        for (Measure* m : measures) {
            m->createStaves(0);
            Segment* seg = m->getSegment(SegmentType::ChordRest, m->tick());
            Chord* chord = Factory::createChord(seg);
            chord->setTrack(0);
            chord->setDurationType(DurationType::V_WHOLE);
            chord->setTicks(Fraction(1, 1));
            Note* n = Factory::createNote(chord);
            n->setPitch(60, 14, 14);
            chord->add(n);
            Chord* grace = Factory::createChord(seg);
            grace->setTrack(0);
            grace->setNoteType(NoteType::ACCIACCATURA);
            Note* gn = Factory::createNote(grace);
            gn->setPitch(62, 16, 16);
            grace->add(gn);
            chord->add(grace);
            seg->add(chord);
        }
        first = addClef(measures[0], SegmentType::HeaderClef);
        later = addClef(measures[2], SegmentType::Clef);
        // The lines are stamped only after both clefs exist, so the command under test is the only
        // thing that can change them afterwards.
        for (Measure* m : measures) {
            Chord* c = chordOf(m);
            c->notes()[0]->setLine(kStaleLine);
            c->graceNotes()[0]->notes()[0]->setLine(kStaleLine);
        }
    }

    Clef* addClef(Measure* m, SegmentType st)
    {
        Segment* seg = m->getSegment(st, m->tick());
        Clef* clef = Factory::createClef(seg);
        clef->setTrack(0);
        clef->setClefType(ClefType::G);
        seg->add(clef);
        return clef;
    }

    static Chord* chordOf(Measure* m)
    {
        // element(0) is track 0 of the measure's first ChordRest segment, which SetUp fills with
        // the main chord; the grace chord hangs off that chord, not off the segment.
        return static_cast<Chord*>(m->findSegment(SegmentType::ChordRest, m->tick())->element(0));
    }

    std::unique_ptr<MasterScore> score;
    std::vector<Measure*> measures;
    Clef* first = nullptr;
    Clef* later = nullptr;
};
}

TEST_F(ChangeClefTypeTests, note_lines_are_recomputed_up_to_the_next_clef_grace_notes_included)
{
    // Concert and transposing types are both set to F, so the undo check must see both return to
    // G.
    ChangeClefType cmd(first, ClefType::F, ClefType::F);
    cmd.redo(nullptr);
    EXPECT_EQ(first->concertClef(), ClefType::F);
    for (size_t i = 0; i < measures.size(); ++i) {
        Chord* c = chordOf(measures[i]);
        // Measures 0 and 1 lie before the clef at measure 2, so only they are expected to lose the
        // sentinel; measures 2 and 3 keep it.
        const bool before = i < 2;
        EXPECT_EQ(c->notes()[0]->line() != kStaleLine, before) << i;
        EXPECT_EQ(c->graceNotes()[0]->notes()[0]->line() != kStaleLine, before) << i;
    }
    cmd.undo(nullptr);
    EXPECT_EQ(first->concertClef(), ClefType::G);
    EXPECT_EQ(first->transposingClef(), ClefType::G);
}

TEST_F(ChangeClefTypeTests, a_generated_clef_does_not_stop_the_walk)
{
    later->setGenerated(true);
    ChangeClefType cmd(first, ClefType::F, ClefType::F);
    cmd.redo(nullptr);
    for (Measure* m : measures) {
        EXPECT_NE(chordOf(m)->notes()[0]->line(), kStaleLine);
    }
}
