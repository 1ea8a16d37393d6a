// Regrouping the rhythm of a voice by the beats of its time signature: runs of rests and chains
// of tied chords are written again as the durations the beat structure asks for, ties across the
// group's borders are kept, marks stay on the first chord of a chain, and undo restores all.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tests/scoreops_testscore.h"
#include "engraving/dom/tie.h"
#include "engraving/types/symid.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
// Measures of one 4/4 staff written as "c4~ c4 r2 | ...": c a chord (pitch 60), r a rest, g a gap
// rest; 1, 2, 4, 8 the note value, "." a dot; then "~" a tie to the next chord, "!" an accent.
class RegroupTests : public ScoreOpsFixture
{
protected:
    void buildVoice(const std::string& spec)
    {
        build({ 1 }, 0);
        std::istringstream measures(spec);
        std::string bar;
        std::vector<Note*> open;
        while (std::getline(measures, bar, '|')) {
            Measure* m = appendMeasure(false);
            std::istringstream tokens(bar);
            std::string tok;
            Fraction at(0, 1);
            while (tokens >> tok) {
                TDuration d(Fraction(1, tok[1] - '0'));
                if (tok.find('.') != std::string::npos) {
                    d.setDots(1);
                }
                Segment* s = m->getSegmentR(SegmentType::ChordRest, at);
                ChordRest* cr = nullptr;
                if (tok[0] == 'c') {
                    Chord* c = addChord(s, 0, d.fraction());
                    c->notes().front()->setPitch(60);
                    c->notes().front()->setTpcFromPitch();
                    if (tok.find('~') != std::string::npos) {
                        c->notes().front()->add(Factory::createTie(c->notes().front()));
                    }
                    if (tok.find('!') != std::string::npos) {
                        Articulation* a = Factory::createArticulation(c);
                        a->setSymId(SymId::articAccentAbove);
                        a->setTrack(0);
                        c->add(a);
                    }
                    cr = c;
                } else {
                    Rest* r = addRest(s, 0, d.fraction());
                    r->setGap(tok[0] == 'g');
                    cr = r;
                }
                cr->setDurationType(d);
                at += d.fraction();
            }
        }
        score->setUpTempoMap();
        score->connectTies(true);
    }

    // The voice in the notation of buildVoice; a measure rest is "rM", a tie to a chord that is
    // not the next one "~?".
    std::string voice() const
    {
        std::string out;
        for (const Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
            if (!out.empty()) {
                out += " |";
            }
            for (const Segment* s = m->first(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
                if (s->measure() != m) {
                    break;
                }
                const ChordRest* cr = s->cr(0);
                if (!cr) {
                    continue;
                }
                out += " ";
                out += cr->isChord() ? "c" : (static_cast<const Rest*>(cr)->isGap() ? "g" : "r");
                const TDuration d = cr->durationType();
                if (d.isMeasure()) {
                    out += "M";
                } else {
                    out += std::to_string((Fraction(1, 1) / TDuration(d.type()).fraction()).numerator());
                    out += std::string(size_t(d.dots()), '.');
                }
                if (!cr->isChord()) {
                    continue;
                }
                const Chord* c = static_cast<const Chord*>(cr);
                if (const Tie* t = c->notes().front()->tieFor()) {
                    const ChordRest* next = nullptr;
                    for (const Segment* n = s->next1(SegmentType::ChordRest); n && !next; n = n->next1(SegmentType::ChordRest)) {
                        next = n->cr(0);
                    }
                    out += t->endNote() && next && t->endNote()->chord() == next ? "~" : "~?";
                }
                if (!c->articulations().empty()) {
                    out += "!";
                }
            }
        }
        return out.empty() ? out : out.substr(1);
    }

    void action(const std::function<void()>& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }
};
}

// One track over a tick range: what each run or chain becomes, and undo.
TEST_F(RegroupTests, runs_of_rests_and_tie_chains_follow_the_beats)
{
    struct Case {
        const char* name;
        const char* before;
        Fraction from;
        Fraction to;
        const char* after;
    };
    const Case cases[] = {
        { "four quarter rests", "r4 r4 r4 r4", Fraction(0, 1), Fraction(1, 1), "rM" },
        { "a gap rest breaks the run", "r4 r4 g4 r4", Fraction(0, 1), Fraction(1, 1), "r2 g4 r4" },
        { "two tied quarters from beat 1", "c4~ c4 r4 r4", Fraction(0, 1), Fraction(1, 1), "c2 r2" },
        { "three tied quarters with marks", "c4~! c4~! c4! r4", Fraction(0, 1), Fraction(1, 1), "c2.! r4" },
        { "marks stay on the first chord written only", "c8 c8~! c4~! c4~! c4!", Fraction(0, 1), Fraction(1, 1),
          "c8 c4.~! c2" },
        { "an untied eighth pair is left alone", "c8 c8 c4 c2", Fraction(0, 1), Fraction(1, 1), "c8 c8 c4 c2" },
        { "a chain cut by the range end keeps its tie on", "c4~ c4~ c4~ c4", Fraction(0, 1), Fraction(1, 2),
          "c2~ c4~ c4" },
        { "ties into and out of the group stay", "c4 c4 c4 c4~ | c4~ c4~ c4~ c4~ | c4", Fraction(1, 1), Fraction(2, 1),
          "c4 c4 c4 c4~ | c1~ | c4" },
        { "only the range is touched", "r4 r4 r4 r4 | r4 r4 r4 r4", Fraction(1, 1), Fraction(2, 1),
          "r4 r4 r4 r4 | rM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildVoice(c.before);
        const std::string before = voice();
        ASSERT_EQ(before, c.before);
        action([&] { score->regroupNotesAndRests(c.from, c.to, 0); });
        EXPECT_EQ(voice(), c.after);
        score->undoRedo(true, nullptr);
        EXPECT_EQ(voice(), before);
    }
}

// Regrouping while entering notes leaves the input position where it was.
TEST_F(RegroupTests, the_input_position_stays)
{
    buildVoice("r4 r4 r4 r4 | c4 c4 c4 c4");
    Segment* input = measure(1)->first(SegmentType::ChordRest);
    score->inputState().setTrack(0);
    score->inputState().setSegment(input);
    action([&] { score->regroupNotesAndRests(Fraction(0, 1), Fraction(1, 1), 0); });
    EXPECT_EQ(voice(), "rM | c4 c4 c4 c4");
    EXPECT_EQ(score->inputState().segment(), input);
}

// The command: without a selection the whole score is regrouped and nothing stays selected; a
// range regroups its measures and stays selected; a list selection changes nothing.
TEST_F(RegroupTests, the_command_works_on_the_range_or_the_whole_score)
{
    enum class Sel { None, Range, List };
    struct Case {
        const char* name;
        Sel sel;
        const char* after;
    };
    const Case cases[] = {
        { "no selection", Sel::None, "rM | c2 r2 | rM" },
        { "second measure selected", Sel::Range, "r4 r4 r4 r4 | c2 r2 | r4 r4 r4 r4" },
        { "a list selection", Sel::List, "r4 r4 r4 r4 | c4~ c4 r4 r4 | r4 r4 r4 r4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildVoice("r4 r4 r4 r4 | c4~ c4 r4 r4 | r4 r4 r4 r4");
        if (c.sel == Sel::Range) {
            score->selection().setRangeTicks(Fraction(1, 1), Fraction(2, 1), 0, 1);
            score->selection().updateSelectedElements();
        } else if (c.sel == Sel::List) {
            score->select(cr(1, 0, 0), SelectType::SINGLE, 0);
        }
        action([&] { score->cmdResetNoteAndRestGroupings(); });
        EXPECT_EQ(voice(), c.after);
        switch (c.sel) {
        case Sel::None:
            EXPECT_TRUE(score->selection().isNone());
            break;
        case Sel::Range:
            ASSERT_TRUE(score->selection().isRange());
            EXPECT_EQ(score->selection().tickStart(), Fraction(1, 1));
            EXPECT_EQ(score->selection().tickEnd(), Fraction(2, 1));
            break;
        case Sel::List:
            EXPECT_TRUE(score->selection().isList());
            break;
        }
    }
}
