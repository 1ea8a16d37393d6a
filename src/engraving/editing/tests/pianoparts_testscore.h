#pragma once

// A piano of two staves with a linked tablature staff under them (third staff of the part) and
// a part score of the piano. The first measure of the upper staff holds quarter chords of one
// note (60, 62, 64, 65); everything else is quarter rests.

#include <sstream>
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

    static constexpr int FIRST_PITCHES[4] = { 60, 62, 64, 65 };

    void buildPiano(int measureCount, bool withPart = true)
    {
        build({ 3 }, 0);
        for (int i = 0; i < measureCount; ++i) {
            Measure* m = appendMeasure(false);
            for (int beat = 0; beat < 4; ++beat) {
                Segment* s = m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4));
                for (track_idx_t track : { track_idx_t(0), track_idx_t(4) }) {
                    if (i == 0 && track == 0) {
                        addPitchedChord(s, track, FIRST_PITCHES[beat]);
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

    Chord* addPitchedChord(Segment* s, track_idx_t track, int pitch)
    {
        Chord* chord = addChord(s, track, Fraction(1, 4));
        chord->setDurationType(TDuration(DurationType::V_QUARTER));
        Note* n = chord->notes().front();
        n->setPitch(pitch);
        n->setTpcFromPitch();
        return chord;
    }

    void undo() { score->undoRedo(true, nullptr); }
    void redo() { score->undoRedo(false, nullptr); }

    //! Every chord-rest of the score's first two staves and what hangs on it, measure by measure.
    static std::string snapshot(const Score* s)
    {
        std::ostringstream os;
        int measures = 0;
        for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure()) {
            ++measures;
            os << "|M" << m->tick().ticks() << ":" << m->ticks().ticks();
            for (const Segment* seg = m->first(SegmentType::ChordRest); seg; seg = seg->next(SegmentType::ChordRest)) {
                for (track_idx_t t = 0; t < 8 && t < s->ntracks(); ++t) {
                    const EngravingItem* e = seg->element(t);
                    if (!e || !e->isChordRest()) {
                        continue;
                    }
                    const ChordRest* cr = static_cast<const ChordRest*>(e);
                    os << " " << t << "@" << seg->tick().ticks() << (cr->isChord() ? "C" : "R") << cr->ticks().ticks()
                       << "d" << int(cr->durationType().type()) << "." << cr->durationType().dots();
                    if (cr->tuplet()) {
                        os << "t" << cr->tuplet()->ratio().numerator() << "/" << cr->tuplet()->ratio().denominator();
                    }
                    if (!cr->isChord()) {
                        continue;
                    }
                    const Chord* c = static_cast<const Chord*>(cr);
                    os << "a" << c->articulations().size() << "g" << c->graceNotes().size() << "p" << c->noteParenthesisInfos().size() << "[";
                    for (const Note* n : c->notes()) {
                        os << n->pitch() << "/" << n->tpc1() << "/" << n->tpc2();
                        if (n->tieFor()) {
                            os << (n->laissezVib() ? "~lv" : "~");
                        }
                        if (n->accidental()) {
                            os << "acc" << int(n->accidental()->accidentalType());
                        }
                        os << ",";
                    }
                    os << "]";
                }
            }
        }
        os << " #" << measures;
        return os.str();
    }

    std::string snapshotAll() const { return snapshot(score.get()) + "\n" + (part ? snapshot(part) : std::string()); }

    Score* part = nullptr;
};
}
