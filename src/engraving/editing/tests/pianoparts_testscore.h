#pragma once

// A piano of two staves with a linked tablature staff under them (third staff of the part) and
// a part score of the piano. The first measure of the upper staff holds quarter chords of one
// note (60, 62, 64, 65); everything else is quarter rests.

#include <string>

#include "engraving/dom/accidental.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/excerpt.h"
#include "engraving/dom/laissezvib.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/tuplet.h"
#include "engraving/dom/tests/scoreops_testscore.h"

namespace tes::engraving::scoreopstest {
class PianoPartsFixture : public ScoreOpsFixture
{
protected:
    static void SetUpTestSuite() { StaffType::initStaffTypes(orva::Color::BLACK); }

    static constexpr int kFirstPitches[4] = { 60, 62, 64, 65 };

    void buildPiano(int measureCount, bool withPart = true)
    {
        build({ 3 }, 0);
        for (int i = 0; i < measureCount; ++i) {
            Measure* m = appendMeasure(false);
            for (int beat = 0; beat < 4; ++beat) {
                Segment* s = m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                    if (i == 0 && track == 0) {
                        addPitchedChord(s, track, kFirstPitches[beat]);
                    } else {
                        Rest* r = addRest(s, track, Fraction(1, 4));
                        r->setDurationType(TDuration(DurationType::V_QUARTER));
                    }
                }
            }
        }
        score->setUpTempoMap();
        Staff* tab = score->staff(2);
        tab->setStaffType(Fraction(0, 1), *StaffType::preset(StaffTypes::TAB_6COMMON));
        score->startCmd();
        Excerpt::cloneStaff(score->staff(0), tab);
        score->endCmd();
        if (withPart) {
            std::vector<Excerpt*> exs = Excerpt::createExcerptsFromParts({ score->parts()[0] }, score.get());
            score->startCmd();
            score->initAndAddExcerpt(exs.front(), false);
            score->endCmd();
            part = exs.front()->excerptScore();
        }
    }

    Chord* addPitchedChord(Segment* s, track_idx_t track, int pitch);

    void undo() { score->undoRedo(true, nullptr); }
    void redo() { score->undoRedo(false, nullptr); }

    //! Every chord-rest of the score's first two staves and what hangs on it, measure by measure.
    static std::string snapshot(const Score* s);

    std::string snapshotAll() const { return snapshot(score.get()) + "\n" + (part ? snapshot(part) : std::string()); }

    Score* part = nullptr;
};
}
