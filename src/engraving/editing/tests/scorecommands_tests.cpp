// Clefs at the input position, slash notation, chord-symbol realization and rehearsal-mark
// sequence; and one table of the selection commands that change the score, each performed,
// undone and redone in the master score with its part.

#include <functional>

#include <gtest/gtest.h>

#include "engraving/dom/clef.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/select.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
ChordRest* crIn(const Score* s, int measureIdx, int beat, track_idx_t track)
{
    Measure* m = s->firstMeasure();
    for (int i = 0; m && i < measureIdx; ++i) {
        m = m->nextMeasure();
    }
    Segment* seg = m ? m->findSegmentR(SegmentType::ChordRest, Fraction(beat, 4)) : nullptr;
    return seg ? seg->cr(track) : nullptr;
}

// The clefs of the staff in the score: "<measure>:<type>[s]" ("s" small, in a clef segment).
std::string clefsOf(const Score* s, staff_idx_t staffIdx)
{
    std::string out;
    int idx = 0;
    for (const Measure* m = s->firstMeasure(); m; m = m->nextMeasure(), ++idx) {
        for (const Segment* seg = m->first(); seg; seg = seg->next()) {
            const EngravingItem* e = seg->element(staffIdx * kVoices);
            if (e && e->isClef()) {
                out += std::to_string(idx) + ":" + std::to_string(int(static_cast<const Clef*>(e)->clefType()))
                       + (seg->segmentType() == SegmentType::Clef ? "s" : "") + " ";
            }
        }
    }
    return out;
}

class ScoreCommandsTests : public PianoPartsFixture
{
protected:
    void run(const std::function<void()>& f)
    {
        score->startCmd();
        f();
        score->endCmd();
    }

    void setInput(int measureIdx, int beat, track_idx_t track)
    {
        InputState& is = score->inputState();
        is.setTrack(track);
        is.setSegment(crSegment(measureIdx, beat));
    }

    RehearsalMark* addMark(int measureIdx, const char16_t* text)
    {
        Segment* s = crSegment(measureIdx, 0);
        RehearsalMark* rm = Factory::createRehearsalMark(s);
        rm->setParent(s);
        rm->setTrack(0);
        rm->setXmlText(text);
        run([&] { score->undoAddElement(rm); });
        return rm;
    }
};
}

// A clef needs a valid type, a staff for the input track and a chord-rest at the input position.
TEST_F(ScoreCommandsTests, clef_insertion_needs_an_input_position)
{
    buildPiano(2, false);
    InputState& is = score->inputState();
    is.setTrack(0);
    is.setSegment(nullptr);
    EXPECT_FALSE(score->canInsertClef(ClefType::F));
    setInput(1, 0, 0);
    EXPECT_TRUE(score->canInsertClef(ClefType::F));
    EXPECT_FALSE(score->canInsertClef(ClefType::INVALID));
    setInput(1, 0, 40);
    EXPECT_FALSE(score->canInsertClef(ClefType::F));
}

// At a measure start the clef goes to the end of the previous measure as a small clef; the
// linked tablature staff gets no bass clef; the template form deletes its template.
TEST_F(ScoreCommandsTests, clef_goes_before_the_bar_line_on_standard_staves)
{
    buildPiano(2);
    setInput(1, 0, 0);
    run([&] { score->cmdInsertClef(ClefType::F); });
    EXPECT_EQ(clefsOf(score.get(), 0), "0:20s ");
    EXPECT_EQ(clefsOf(score.get(), 2), "");
    EXPECT_EQ(clefsOf(part, 0), "0:20s ");

    Clef* templ = Factory::createClef(score->rootItem()->dummy()->segment());
    templ->setClefType(ClefType::G8_VB);
    run([&] { score->cmdInsertClef(templ, crIn(score.get(), 1, 2, 4)); });
    EXPECT_EQ(clefsOf(score.get(), 1), "1:2s ");
}

// Slash fill: a slash on every quarter of 4/4 in the first voice free of chords; a voice with
// chords in the range passes the fill to the next voice, which gets gaps made for it.
TEST_F(ScoreCommandsTests, slash_fill_uses_the_first_voice_without_chords)
{
    buildPiano(2, false);
    score->selection().setRange(crSegment(0, 0), crSegment(1, 0), 0, 2);
    run([&] { score->cmdSlashFill(); });
    for (int beat = 0; beat < 4; ++beat) {
        ChordRest* upper = cr(0, beat, 1);
        ASSERT_TRUE(upper && upper->isChord()) << beat;
        EXPECT_TRUE(static_cast<Chord*>(upper)->slash()) << beat;
        EXPECT_EQ(upper->ticks(), Fraction(1, 4));
        ChordRest* lower = cr(0, beat, 4);
        ASSERT_TRUE(lower && lower->isChord()) << beat;
        EXPECT_TRUE(static_cast<Chord*>(lower)->slash()) << beat;
    }
    EXPECT_TRUE(score->selection().isRange());
    undo();
    EXPECT_EQ(cr(0, 0, 1), nullptr);
    EXPECT_TRUE(cr(0, 0, 4)->isRest());
}

// Slash rhythm toggles a chord once however many of its notes are selected.
TEST_F(ScoreCommandsTests, slash_rhythm_toggles_each_chord_once)
{
    buildPiano(1, false);
    Chord* c = static_cast<Chord*>(cr(0, 0, 0));
    Note* second = Factory::createNote(c);
    second->setPitch(67);
    second->setTpcFromPitch();
    second->setTrack(0);
    c->add(second);
    score->select(std::vector<EngravingItem*> { c->notes()[0], c->notes()[1] }, SelectType::ADD, 0);
    run([&] { score->cmdSlashRhythm(); });
    EXPECT_TRUE(c->slash());
    run([&] { score->cmdSlashRhythm(); });
    EXPECT_FALSE(c->slash());
}

// A chord symbol on the last beat of a measure lasting to the end of the score: a quarter chord
// tied to a whole-measure chord after the bar line.
TEST_F(ScoreCommandsTests, realized_chord_symbol_is_tied_over_the_bar_line)
{
    buildPiano(3, false);
    Segment* s = crSegment(1, 3);
    Harmony* h = Factory::createHarmony(s);
    h->setParent(s);
    h->setTrack(4);
    h->setHarmony(u"C");
    s->add(h);
    ASSERT_TRUE(h->isRealizable());
    for (Measure* m = score->firstMeasure(); m; m = m->nextMeasure()) {
        m->computeTicks();
    }
    score->select(h, SelectType::SINGLE, 0);
    run([&] { score->cmdRealizeChordSymbols(true, Voicing::ROOT_ONLY, HDuration::UNTIL_NEXT_CHORD_SYMBOL); });
    ChordRest* first = cr(1, 3, 4);
    ASSERT_TRUE(first && first->isChord());
    EXPECT_EQ(first->ticks(), Fraction(1, 4));
    Note* n = static_cast<Chord*>(first)->notes().front();
    ASSERT_NE(n->tieFor(), nullptr);
    ASSERT_NE(n->tieFor()->endNote(), nullptr);
    EXPECT_EQ(n->tieFor()->endNote()->chord()->tick(), measure(2)->tick());
    EXPECT_EQ(n->tieFor()->endNote()->chord()->ticks(), Fraction(1, 1));
}

// Marks A, A, A become A, B, C in the whole score when nothing is selected, and the selection
// stays empty.
TEST_F(ScoreCommandsTests, rehearsal_marks_are_resequenced)
{
    buildPiano(3, false);
    RehearsalMark* marks[3] = { addMark(0, u"A"), addMark(1, u"A"), addMark(2, u"A") };
    score->selection().deselectAll();
    run([&] { score->cmdResequenceRehearsalMarks(); });
    EXPECT_EQ(marks[0]->xmlText(), u"A");
    EXPECT_EQ(marks[1]->xmlText(), u"B");
    EXPECT_EQ(marks[2]->xmlText(), u"C");
    EXPECT_TRUE(score->selection().isNone());
    undo();
    EXPECT_EQ(marks[2]->xmlText(), u"A");
}

// Each command changes the master score and its part; undo gives back both, redo both changes.
TEST_F(ScoreCommandsTests, commands_undo_and_redo_in_master_and_part)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void(Score*)> perform;
        std::function<std::string(const Score*)> probe;
    };
    auto firstNote = [](const Score* s) { return static_cast<Chord*>(crIn(s, 0, 0, 0))->notes().front(); };
    const Case cases[] = {
        { "mirror note head",
          [this]() {
              static_cast<Chord*>(cr(0, 0, 0))->mutldata()->up = true;
              score->select(note(0, 0, 0), SelectType::SINGLE, 0);
          },
          [](Score* s) { s->cmdMirrorNoteHead(); },
          [=](const Score* s) { return std::to_string(int(firstNote(s)->userMirror())); } },
        { "toggle visibility",
          [this]() { score->select(note(0, 1, 0), SelectType::SINGLE, 0); },
          [](Score* s) { s->cmdToggleVisible(); },
          [](const Score* s) {
              return std::to_string(static_cast<Chord*>(crIn(s, 0, 1, 0))->notes().front()->visible());
          } },
        { "time delete",
          [this]() { score->select(note(0, 1, 0), SelectType::SINGLE, 0); },
          [](Score* s) { s->cmdTimeDelete(); },
          [](const Score* s) { return std::to_string(s->firstMeasure()->ticks().ticks()); } },
        { "insert clef",
          [this]() { setInput(1, 0, 0); },
          [](Score* s) { s->cmdInsertClef(ClefType::F); },
          [](const Score* s) { return clefsOf(s, 0); } },
        { "reset beam mode",
          [this]() {
              // a chord without flags takes no beam mode: an eighth does
              for (EngravingObject* o : cr(0, 0, 0)->linkList()) {
                  static_cast<ChordRest*>(o)->setDurationType(TDuration(DurationType::V_EIGHTH));
                  static_cast<ChordRest*>(o)->setBeamMode(BeamMode::NONE);
              }
              score->selection().deselectAll();
          },
          [](Score* s) { s->cmdResetBeamMode(); },
          [](const Score* s) { return std::to_string(int(crIn(s, 0, 0, 0)->beamMode())); } },
        { "slash fill",
          [this]() { score->selection().setRange(crSegment(1, 0), crSegment(2, 0), 0, 1); },
          [](Score* s) { s->cmdSlashFill(); },
          [](const Score* s) { return std::string(crIn(s, 1, 0, 0)->isChord() ? "C" : "R"); } },
    };
    for (const Case& c : cases) {
        buildPiano(3);
        c.prepare();
        const std::string before = c.probe(score.get()) + "/" + c.probe(part);
        score->startCmd();
        c.perform(score.get());
        score->endCmd();
        const std::string changed = c.probe(score.get()) + "/" + c.probe(part);
        EXPECT_NE(c.probe(score.get()), before.substr(0, before.find('/'))) << c.name;
        EXPECT_NE(c.probe(part), before.substr(before.find('/') + 1)) << c.name;
        undo();
        EXPECT_EQ(c.probe(score.get()) + "/" + c.probe(part), before) << c.name;
        redo();
        EXPECT_EQ(c.probe(score.get()) + "/" + c.probe(part), changed) << c.name;
    }
}
