// The score's editing commands of note input on a piano with a linked tablature staff and a part
// score: where added items and their copies go, pitch steps and spelling, MIDI note values, note
// search, octave choice of typed letters, tuplets, parentheses, and undo and redo of each command.

#include <functional>

#include <gtest/gtest.h>

#include "engraving/dom/barline.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/part.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/instrument.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/select.h"
#include "engraving/dom/tempotext.h"
#include "engraving/dom/tie.h"
#include "engraving/dom/timesig.h"
#include "engraving/style/style.h"

#include "engraving/editing/edit.h"
#include "engraving/editing/undo.h"
#include "engraving/types/symid.h"

#include "pianoparts_testscore.h"

using namespace tes::engraving;
using namespace tes::engraving::scoreopstest;

namespace {
class ScoreEditingTests : public PianoPartsFixture
{
protected:
    //! The items of the type on the staff of the score, as annotations of chord-rest segments.
    static int annotationsOn(const Score* s, staff_idx_t staffIdx, ElementType type)
    {
        int n = 0;
        for (const Segment* seg = s->firstSegment(SegmentType::ChordRest); seg; seg = seg->next1(SegmentType::ChordRest)) {
            for (const EngravingItem* e : seg->annotations()) {
                if (e->type() == type && e->staffIdx() == staffIdx) {
                    ++n;
                }
            }
        }
        return n;
    }

    void setInput(int measureIdx, int beat, track_idx_t track = 0)
    {
        InputState& is = score->inputState();
        is.setNoteEntryMode(true);
        is.setTrack(track);
        is.setSegment(crSegment(measureIdx, beat));
        is.setDuration(TDuration(DurationType::V_QUARTER));
    }

    Note* firstNote(int measureIdx, int beat) { return note(measureIdx, beat, 0); }
};
}

// A dynamic stays at its place in the part: the part score's copy of the staff gets it, the
// linked tablature staff (another place in the part) does not. A tempo text goes to the top
// staff and to every system-object staff of every score. One undo takes every copy away.
TEST_F(ScoreEditingTests, added_items_reach_the_linked_staves_their_type_allows)
{
    buildPiano(2);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->nstaves(), 3u);
    score->addSystemObjectStaff(score->staff(1));

    Dynamic* d = Factory::createDynamic(crSegment(0, 0));
    d->setDynamicType(DynamicType::F);
    d->setParent(crSegment(0, 0));
    d->setTrack(0);
    TempoText* tempo = Factory::createTempoText(crSegment(0, 2));
    tempo->setParent(crSegment(0, 2));
    tempo->setTrack(4);
    score->startCmd();
    score->undoAddElement(d);
    score->undoAddElement(tempo);
    score->endCmd();

    struct Where {
        const Score* s;
        staff_idx_t staff;
        int dynamics;
        int tempos;
    };
    const Where expected[] = {
        { score.get(), 0, 1, 1 }, { score.get(), 1, 0, 1 }, { score.get(), 2, 0, 0 },
        { part, 0, 1, 1 }, { part, 1, 0, 0 }, { part, 2, 0, 0 },
    };
    auto check = [&](bool present) {
        for (const Where& w : expected) {
            const bool master = w.s == score.get();
            EXPECT_EQ(annotationsOn(w.s, w.staff, ElementType::DYNAMIC), present ? w.dynamics : 0)
                << (master ? "master" : "part") << " staff " << w.staff;
            EXPECT_EQ(annotationsOn(w.s, w.staff, ElementType::TEMPO_TEXT), present ? w.tempos : 0)
                << (master ? "master" : "part") << " staff " << w.staff;
        }
    };
    check(true);
    EXPECT_EQ(d->linkList().size(), 2u) << "one copy, in the part";
    undo();
    check(false);
    redo();
    check(true);
}

// A key change reaches every linked staff, in the score and in the part. A transposing staff shows
// the written key unless its own score shows concert pitch (the part may differ from the master);
// an atonal key is never transposed; the concert key is the same everywhere. Undo takes every key
// signature and key entry away again.
TEST_F(ScoreEditingTests, a_key_change_shows_the_key_each_linked_staff_writes)
{
    struct Case {
        const char* name;
        bool masterConcert;
        bool partConcert;
        KeyMode mode;
        Key inMaster;
        Key inPart;
    };
    const Case cases[] = {
        { "written pitch everywhere", false, false, KeyMode::MAJOR, Key::F, Key::F },
        { "the part in concert pitch", false, true, KeyMode::MAJOR, Key::F, Key::E_B },
        { "concert pitch everywhere", true, true, KeyMode::MAJOR, Key::E_B, Key::E_B },
        { "atonal", false, false, KeyMode::NONE, Key::E_B, Key::E_B },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPiano(2);
        const std::vector<Staff*> linked = score->staff(0)->staffList();
        ASSERT_GE(linked.size(), 3u);
        for (Staff* st : linked) {
            // A B-flat instrument, in the master's part and in the part score's own copy.
            st->part()->instrument()->setTranspose(Interval(-1, -2));
        }
        score->style().set(Sid::concertPitch, c.masterConcert);
        part->style().set(Sid::concertPitch, c.partConcert);
        const Fraction tick = measure(1)->tick();
        KeySigEvent key;
        key.setConcertKey(Key::E_B);
        key.setMode(c.mode);

        score->startCmd();
        score->undoChangeKeySig(score->staff(0), tick, key);
        score->endCmd();
        auto keySigOn = [tick](Staff* st) -> KeySig* {
            const Segment* seg = st->score()->tick2measure(tick)->findSegment(SegmentType::KeySig, tick);
            EngravingItem* e = seg ? seg->element(st->idx() * kVoices) : nullptr;
            return e && e->isKeySig() ? static_cast<KeySig*>(e) : nullptr;
        };
        for (Staff* st : linked) {
            KeySig* ks = keySigOn(st);
            ASSERT_TRUE(ks) << "staff " << st->idx();
            EXPECT_EQ(ks->concertKey(), Key::E_B);
            EXPECT_EQ(ks->key(), st->score() == score.get() ? c.inMaster : c.inPart) << "staff " << st->idx();
            EXPECT_EQ(ks->linkList().size(), linked.size());
            EXPECT_EQ(st->currentKeyTick(tick), tick);
        }
        undo();
        for (Staff* st : linked) {
            EXPECT_EQ(keySigOn(st), nullptr);
            EXPECT_NE(st->currentKeyTick(tick), tick);
        }
    }
}

// Toggling ties on a list of two notes of one pitch ties the earlier to the later, past the chord
// between them, in the score and in the part; toggling the tied note takes the tie away ("Remove
// tie").
TEST_F(ScoreEditingTests, toggling_ties_on_a_list_ties_equal_pitches_and_takes_ties_away)
{
    buildPiano(2);
    for (EngravingObject* o : firstNote(0, 2)->linkList()) {
        static_cast<Note*>(o)->setPitch(60, 14, 14);
    }
    score->select(firstNote(0, 2), SelectType::SINGLE, 0);
    score->select(firstNote(0, 0), SelectType::ADD, 0);
    Tie* tie = score->cmdToggleTie();
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(firstNote(0, 0)->tieFor(), tie);
    EXPECT_EQ(tie->endNote(), firstNote(0, 2));
    EXPECT_EQ(firstNote(0, 1)->tieBack(), nullptr);
    EXPECT_EQ(tie->linkList().size(), firstNote(0, 0)->linkList().size()) << "every copy of the note gets one";

    score->select(firstNote(0, 0), SelectType::SINGLE, 0);
    EXPECT_EQ(score->cmdToggleTie(), nullptr);
    EXPECT_EQ(score->undoStack()->lastMacro()->actionName().str, u"Remove tie");
    EXPECT_EQ(firstNote(0, 0)->tieFor(), nullptr);
    EXPECT_EQ(firstNote(0, 2)->tieBack(), nullptr);
    undo();
    EXPECT_EQ(firstNote(0, 0)->tieFor(), tie);
}

// Added without linked staves, a staff item stays alone.
TEST_F(ScoreEditingTests, an_item_added_to_its_own_staff_only_has_no_copies)
{
    buildPiano(1);
    struct Case {
        const char* name;
        track_idx_t track;
        bool linked;
        int inPart;
    };
    const Case cases[] = {
        { "voice 1 linked", 0, true, 1 },
        { "voice 1 alone", 0, false, 0 },
    };
    for (const Case& c : cases) {
        Dynamic* d = Factory::createDynamic(crSegment(0, 1));
        d->setDynamicType(DynamicType::P);
        d->setParent(crSegment(0, 1));
        d->setTrack(c.track);
        score->startCmd();
        score->undoAddElement(d, c.linked);
        score->endCmd();
        EXPECT_EQ(annotationsOn(part, 0, ElementType::DYNAMIC), c.inPart) << c.name;
        undo();
    }
}

// A section break goes to the measure at the same tick of every score; a line break stays.
TEST_F(ScoreEditingTests, only_section_breaks_are_copied_to_the_parts)
{
    buildPiano(2);
    struct Case {
        LayoutBreakType type;
        bool copied;
    };
    for (const Case& c : { Case { LayoutBreakType::SECTION, true }, Case { LayoutBreakType::LINE, false } }) {
        LayoutBreak* lb = Factory::createLayoutBreak(measure(0));
        lb->setLayoutBreakType(c.type);
        lb->setParent(measure(0));
        score->startCmd();
        score->undoAddElement(lb);
        score->endCmd();
        bool found = false;
        for (EngravingItem* e : part->firstMeasure()->el()) {
            found = found || e->type() == ElementType::LAYOUT_BREAK;
        }
        EXPECT_EQ(found, c.copied) << int(c.type);
        undo();
    }
}

// Chromatic steps spell by the key and the accidental in force; the range 0-127 is kept and an
// octave up from 116 does nothing while 115 reaches 127.
TEST_F(ScoreEditingTests, pitch_steps_spell_and_stop_at_the_range_ends)
{
    struct Case {
        const char* name;
        int pitch;
        int tpc;
        bool up;
        UpDownMode mode;
        int newPitch;
        int newTpc;
        // The instrument keeps a drum set it no longer uses: still a pitched staff.
        bool drumsetOff = false;
    };
    const Case cases[] = {
        { "G up", 67, 15, true, UpDownMode::Chromatic, 68, 22 },
        { "C7 up, drum set switched off", 96, 14, true, UpDownMode::Chromatic, 97, 21, true },
        { "B up", 71, 19, true, UpDownMode::Chromatic, 72, 14 },
        { "C down", 60, 14, false, UpDownMode::Chromatic, 59, 19 },
        { "D down", 62, 16, false, UpDownMode::Chromatic, 61, 9 },
        { "127 up", 127, 15, true, UpDownMode::Chromatic, 127, 15 },
        { "0 down", 0, 14, false, UpDownMode::Chromatic, 0, 14 },
        { "116 octave up", 116, 18, true, UpDownMode::Octave, 116, 18 },
        { "115 octave up", 115, 13, true, UpDownMode::Octave, 127, 13 },
    };
    for (const Case& c : cases) {
        buildPiano(1, false);
        if (c.drumsetOff) {
            Instrument* instr = score->staff(0)->part()->instrument();
            instr->setUseDrumset(true);
            instr->setUseDrumset(false);
            ASSERT_TRUE(instr->drumset());
        }
        Note* n = firstNote(0, 0);
        for (EngravingObject* o : n->linkList()) {
            static_cast<Note*>(o)->setPitch(c.pitch, c.tpc, c.tpc);
        }
        score->select(n, SelectType::SINGLE, 0);
        score->startCmd();
        score->upDown(c.up, c.mode);
        score->endCmd();
        n = firstNote(0, 0);
        EXPECT_EQ(n->pitch(), c.newPitch) << c.name;
        EXPECT_EQ(n->tpc1(), c.newTpc) << c.name;
        EXPECT_EQ(n->tpc2(), c.newTpc) << c.name;
        EXPECT_EQ(n->findLinkedInStaff(score->staff(2)) ? static_cast<Note*>(n->findLinkedInStaff(score->staff(2)))->pitch() : -1,
                  c.newPitch) << c.name << ": the linked tablature note follows";
    }
}

// A MIDI pitch becomes a note value spelled by the armed accidental, written or sounding.
TEST_F(ScoreEditingTests, midi_pitches_become_note_values_for_the_instrument)
{
    build({ 1, 1 }, 1);
    score->setUpTempoMap();
    score->parts()[1]->instrument()->setTranspose(Interval(-1, -2));   // a B-flat instrument
    struct Case {
        const char* name;
        staff_idx_t staff;
        AccidentalType armed;
        int pitch;
        bool written;
        NoteVal expected;
    };
    auto nv = [](int p, int t1, int t2) {
        NoteVal v(p);
        v.tpc1 = t1;
        v.tpc2 = t2;
        return v;
    };
    const Case cases[] = {
        { "C sharp armed", 0, AccidentalType::SHARP, 60, false, nv(60, 14, 14) },
        { "B-flat instrument, sounding", 1, AccidentalType::FLAT, 58, false, nv(58, 12, 14) },
        { "B-flat instrument, written", 1, AccidentalType::FLAT, 60, true, nv(58, 12, 14) },
        { "nothing armed", 0, AccidentalType::NONE, 61, false, nv(61, TPC_INVALID, TPC_INVALID) },
    };
    for (const Case& c : cases) {
        score->inputState().setAccidentalType(c.armed);
        const NoteVal v = score->noteVal(c.pitch, c.staff, c.written);
        EXPECT_EQ(v.pitch, c.expected.pitch) << c.name;
        EXPECT_EQ(v.tpc1, c.expected.tpc1) << c.name;
        EXPECT_EQ(v.tpc2, c.expected.tpc2) << c.name;
    }
}

TEST_F(ScoreEditingTests, note_search_finds_the_chord_rest_in_force)
{
    build({ 1, 1 }, 0);
    Measure* m = appendMeasure(false);
    Chord* half = addChord(m->findSegmentR(SegmentType::ChordRest, Fraction(1, 4)), 0, Fraction(1, 2));
    addChord(m->findSegmentR(SegmentType::ChordRest, Fraction(3, 4)), 0, Fraction(1, 4));
    score->setUpTempoMap();
    EXPECT_EQ(score->searchNote(Fraction(2, 4), 0), half) << "inside the half note";
    EXPECT_EQ(score->searchNote(Fraction(0, 1), 0), half) << "before the first chord-rest of the track";
    EXPECT_EQ(score->searchNote(Fraction(1, 4), 4), nullptr) << "an empty track";
}

// A typed letter goes to the octave nearest the reference: the last chord's lowest note, or the
// middle line of a clef that changes before the input position.
TEST_F(ScoreEditingTests, typed_letters_take_the_nearest_octave)
{
    buildPiano(3, false);
    // Measure 0 beat 3 holds 65: the reference for beat 0 of measure 1. Measure 1 starts with a
    // bass clef, measure 2 with a treble clef again.
    score->startCmd();
    score->undoChangeClef(score->staff(0), cr(1, 1, 0), ClefType::F);
    score->undoChangeClef(score->staff(0), cr(2, 1, 0), ClefType::G);
    score->endCmd();
    struct Case {
        const char* name;
        int measureIdx;
        int beat;
        int letter;
        int step;
    };
    const Case cases[] = {
        { "a fourth above C goes up", 0, 1, 3, 38 },     // after the chord of 60: F4
        { "a fifth above C goes down", 0, 1, 4, 32 },    // G3
        { "after E, A goes up", 0, 3, 5, 40 },           // reference 64: A4
        { "after E, B goes down", 0, 3, 6, 34 },         // B3
        { "after a bass clef", 1, 2, 1, 29 },            // middle line D3: D3
        { "after a treble clef", 2, 2, 6, 41 },          // middle line B4: B4
    };
    for (const Case& c : cases) {
        setInput(c.measureIdx, c.beat);
        NoteInputParams p;
        ASSERT_TRUE(score->resolveNoteInputParams(c.letter, false, p)) << c.name;
        EXPECT_EQ(p.step, c.step) << c.name;
    }
}

TEST_F(ScoreEditingTests, a_tuplet_replaces_the_chord_in_the_score_and_the_part)
{
    buildPiano(1);
    score->startCmd();
    Tuplet* t = score->addTuplet(cr(0, 0, 0), Fraction(3, 2), TupletNumberType::SHOW_NUMBER, TupletBracketType::AUTO_BRACKET);
    score->endCmd();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->elements().size(), 3u);
    EXPECT_TRUE(t->elements()[0]->isChord());
    EXPECT_EQ(static_cast<Chord*>(t->elements()[0])->notes().front()->pitch(), 60);
    EXPECT_TRUE(t->elements()[1]->isRest());
    EXPECT_EQ(score->selection().element(), t->elements()[1]);
    EXPECT_EQ(score->inputState().duration(), TDuration(DurationType::V_EIGHTH));
    // The part's copy sits in the part's own tuplet.
    ChordRest* pcr = part->firstMeasure()->findChordRest(Fraction(0, 1), 0);
    ASSERT_NE(pcr, nullptr);
    ASSERT_NE(pcr->tuplet(), nullptr);
    EXPECT_EQ(pcr->tuplet()->score(), part);
    EXPECT_TRUE(pcr->tuplet()->isLinked(t));

    // A base value that no single note shows is refused without change.
    const std::string before = snapshotAll();
    score->startCmd();
    EXPECT_EQ(score->addTuplet(cr(0, 1, 0), Fraction(5, 3), TupletNumberType::SHOW_NUMBER,
                               TupletBracketType::AUTO_BRACKET), nullptr);
    score->endCmd();
    EXPECT_EQ(snapshotAll(), before);
}

// Parentheses on a time signature are switched on (never off) as a recorded change.
TEST_F(ScoreEditingTests, time_signature_parentheses_are_undoable)
{
    buildPiano(1, false);
    Segment* seg = measure(0)->undoGetSegment(SegmentType::TimeSig, Fraction(0, 1));
    TimeSig* ts = Factory::createTimeSig(seg);
    ts->setTrack(0);
    ts->setSig(Fraction(4, 4));
    seg->add(ts);
    for (int i = 0; i < 2; ++i) {
        score->startCmd();
        score->cmdToggleParentheses(ts);
        score->endCmd();
        EXPECT_TRUE(ts->largeParentheses());
    }
    // The second toggle changed nothing, so recorded nothing: one undo clears the flag.
    undo();
    EXPECT_FALSE(ts->largeParentheses());
    redo();
    EXPECT_TRUE(ts->largeParentheses());
}

// A bar line takes parentheses like any item; the toggle once freed them while adding them.
TEST_F(ScoreEditingTests, parentheses_on_a_bar_line_are_kept_and_undone)
{
    buildPiano(1, false);
    Segment* seg = measure(0)->undoGetSegment(SegmentType::EndBarLine, measure(0)->endTick());
    BarLine* bl = Factory::createBarLine(seg);
    bl->setTrack(0);
    seg->add(bl);
    score->startCmd();
    score->cmdToggleParentheses(bl);
    score->endCmd();
    EXPECT_TRUE(bl->leftParen() && bl->rightParen());
    EXPECT_EQ(bl->getProperty(Pid::PARENTHESES), PropertyValue::fromValue(ParenthesesMode::BOTH));
    undo();
    EXPECT_FALSE(bl->leftParen() || bl->rightParen());
    redo();
    EXPECT_TRUE(bl->leftParen() && bl->rightParen());
}

// Taking the middle note out of a group of three leaves the outer notes in a group each.
TEST_F(ScoreEditingTests, removing_parentheses_from_the_middle_splits_the_group)
{
    buildPiano(1);
    Chord* c = static_cast<Chord*>(cr(0, 0, 0));
    score->startCmd();
    for (int p : { 64, 67 }) {
        NoteVal v(p);
        score->addNote(c, v);
    }
    score->endCmd();
    std::vector<Note*> notes = c->notes();
    ASSERT_EQ(notes.size(), 3u);
    score->startCmd();
    score->cmdAddParenthesesToNotes(notes);
    score->endCmd();
    ASSERT_EQ(c->noteParenthesisInfos().size(), 1u);
    score->startCmd();
    score->cmdRemoveParenthesesFromNotes({ notes[1] });
    score->endCmd();
    ASSERT_EQ(c->noteParenthesisInfos().size(), 2u);
    EXPECT_EQ(c->findNoteParenthesisInfo(notes[1]), nullptr);
    EXPECT_NE(c->findNoteParenthesisInfo(notes[0]), c->findNoteParenthesisInfo(notes[2]));
    undo();
    EXPECT_EQ(c->noteParenthesisInfos().size(), 1u);
}

// A grace chord with no counterpart on the target staff maps to the main chord there.
TEST_F(ScoreEditingTests, a_missing_grace_chord_maps_to_its_main_chord)
{
    build({ 2 }, 1);
    score->setUpTempoMap();
    Chord* main = static_cast<Chord*>(cr(0, 0, 0));
    score->startCmd();
    Note* g = score->setGraceNote(main, 72, NoteType::ACCIACCATURA, 240);
    score->endCmd();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(findLinkedChord(g->chord(), score->staff(1)), cr(0, 0, 4));
}

// Each command of note input, performed, undone and redone: the master score and the part score
// change, come back and change again the same way.
TEST_F(ScoreEditingTests, every_command_undoes_and_redoes_in_the_score_and_its_part)
{
    struct Case {
        const char* name;
        bool ownMacro;
        std::function<void()> run;
    };
    auto selectNote = [this](int m, int b) { score->select(firstNote(m, b), SelectType::SINGLE, 0); };
    const Case cases[] = {
        { "cmdAddPitch", false, [this] { setInput(1, 0); score->cmdAddPitch(35, false, false); } },
        { "addMidiPitch", false, [this] { setInput(1, 1); score->addMidiPitch(67, false, false); } },
        { "realtimeAdvance", false, [this] {
              setInput(1, 0);
              score->masterScore()->activeMidiPitches() = { 64 };
              score->realtimeAdvance(false);
          } },
        { "addTuplet", false, [this] {
              score->addTuplet(cr(0, 1, 0), Fraction(3, 2), TupletNumberType::SHOW_NUMBER, TupletBracketType::AUTO_BRACKET);
          } },
        { "cmdIncDecDuration", false, [this, selectNote] {
              selectNote(0, 0);
              score->cmdIncDecDuration(-1);
          } },
        { "upDown", false, [this, selectNote] {
              firstNote(0, 1)->updateLine();   // the staff line that layout would have set
              selectNote(0, 1);
              score->upDown(true, UpDownMode::Diatonic);
          } },
        { "cmdPitchUpOctave", false, [this, selectNote] { selectNote(0, 2); score->cmdPitchUpOctave(); } },
        { "toggleAccidental", false, [this, selectNote] {
              selectNote(0, 0);
              score->toggleAccidental(AccidentalType::SHARP);
          } },
        { "toggleOrnament", false, [this, selectNote] { selectNote(0, 0); score->toggleOrnament(SymId::ornamentTrill); } },
        { "addInterval", false, [this] {
              score->select(firstNote(0, 0), SelectType::SINGLE, 0);
              score->addInterval(3, { firstNote(0, 0) });
          } },
        { "cmdAddGrace", false, [this, selectNote] {
              selectNote(0, 2);
              score->cmdAddGrace(NoteType::ACCIACCATURA, 240);
          } },
        { "cmdAddParenthesesToNotes", false, [this, selectNote] {
              selectNote(0, 3);
              score->cmdAddParenthesesToNotes();
          } },
        { "undoChangeTpc", false, [this] { score->undoChangeTpc(firstNote(0, 1), 28); } },
        { "regroupNotesAndRests", false, [this] {
              score->regroupNotesAndRests(Fraction(1, 1), Fraction(2, 1), 0);
          } },
        { "cmdResetNoteAndRestGroupings", false, [this] {
              score->selection().deselectAll();
              score->cmdResetNoteAndRestGroupings();
          } },
        { "cmdFullMeasureRest", false, [this] {
              score->select(cr(1, 0, 0), SelectType::SINGLE, 0);
              score->cmdFullMeasureRest();
          } },
        { "cmdExtendToNextNote", false, [this, selectNote] {
              selectNote(0, 3);
              score->inputState().setDuration(TDuration(DurationType::V_QUARTER));
              score->cmdExtendToNextNote();
          } },
        { "cmdExchangeVoice", false, [this] {
              score->selection().setRangeTicks(Fraction(0, 1), Fraction(1, 1), 0, 1);
              score->cmdExchangeVoice(0, 1);
          } },
        { "insertMeasure", false, [this] {
              score->insertMeasure(ElementType::MEASURE, measure(1), Score::InsertMeasureOptions());
          } },
        { "cmdEnterRest", true, [this] { setInput(0, 1); score->cmdEnterRest(TDuration(DurationType::V_QUARTER)); } },
        { "cmdAddTie", true, [this, selectNote] {
              selectNote(0, 3);
              score->inputState().setDuration(TDuration(DurationType::V_QUARTER));
              score->cmdAddTie(false);
          } },
        { "cmdToggleLaissezVib", true, [this, selectNote] { selectNote(0, 1); score->cmdToggleLaissezVib(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildPiano(3);
        const std::string original = snapshotAll();
        const std::string originalPart = snapshot(part);
        if (!c.ownMacro) {
            score->startCmd();
        }
        c.run();
        if (!c.ownMacro) {
            score->endCmd();
        }
        const std::string changed = snapshotAll();
        EXPECT_NE(changed, original);
        EXPECT_NE(snapshot(part), originalPart) << "the part score follows";
        undo();
        EXPECT_EQ(snapshotAll(), original);
        redo();
        EXPECT_EQ(snapshotAll(), changed);
        part = nullptr;
    }
}

// A vertical frame before the first measure is the title frame; a frame may not split a
// measure-repeat group; an appended frame follows the last measure.
TEST_F(ScoreEditingTests, frames_go_where_they_may)
{
    buildPiano(3, false);
    measure(1)->setMeasureRepeatCount(1, 1);
    measure(2)->setMeasureRepeatCount(2, 1);
    Score::InsertMeasureOptions options;
    options.boxToAllParts = false;
    struct Case {
        const char* name;
        ElementType type;
        int before;     // measure index, -1 for the end
        bool made;
        bool titleFlag;
    };
    const Case cases[] = {
        { "title frame", ElementType::VBOX, 0, true, true },
        { "vertical frame inside the score", ElementType::VBOX, 1, true, false },
        { "inside a measure-repeat group", ElementType::HBOX, 2, false, false },
        { "at the end", ElementType::TBOX, -1, true, false },
    };
    for (const Case& c : cases) {
        Quenor::_error = TsError::TS_NO_ERROR;
        MeasureBase* before = c.before < 0 ? nullptr : measure(c.before);
        score->startCmd();
        MeasureBase* box = score->insertBox(c.type, before, options);
        score->endCmd();
        EXPECT_EQ(box != nullptr, c.made) << c.name;
        if (!box) {
            EXPECT_EQ(Quenor::_error, TsError::CANNOT_SPLIT_MEASURE_REPEAT) << c.name;
            continue;
        }
        EXPECT_EQ(box->flag(ElementFlag::SIZE_NOT_SPATIUM_DEPENDENT), c.titleFlag) << c.name;
        EXPECT_EQ(box->next(), before) << c.name;
        EXPECT_EQ(box->tick(), before ? before->tick() : Fraction(3, 1)) << c.name;
        undo();
    }
}

// Notes typed into a measure rest fill every beat: each note splits the rest it replaces, and the
// input goes on to the rest that now follows it, not past the measure.
TEST_F(ScoreEditingTests, typed_notes_fill_a_measure_rest_beat_by_beat)
{
    build({ 1 }, 0);
    for (int i = 0; i < 2; ++i) {
        Measure* m = appendMeasure(false);
        Rest* r = addRest(m->findSegmentR(SegmentType::ChordRest, Fraction(0, 1)), 0, Fraction(1, 1));
        r->setDurationType(TDuration(DurationType::V_MEASURE));
    }
    score->setUpTempoMap();
    setInput(0, 0);
    for (int i = 0; i < 5; ++i) {
        score->startCmd();
        score->cmdAddPitch(35 + i, false, false);
        score->endCmd();
    }
    std::string beats;
    for (const Segment* s = score->firstSegment(SegmentType::ChordRest); s; s = s->next1(SegmentType::ChordRest)) {
        if (const EngravingItem* e = s->element(0)) {
            beats += std::to_string(s->tick().ticks() / 480) + (e->isChord() ? "C " : "R ");
        }
    }
    EXPECT_EQ(beats, "0C 1C 2C 3C 4C 5R 6R ");
    EXPECT_EQ(score->inputState().tick(), Fraction(5, 4));
}

// Toggling ties over selections of the kinds a user makes.
TEST_F(ScoreEditingTests, ties_are_toggled_on_the_selected_notes_in_one_step)
{
    auto lastStepName = [this]() { return score->undoStack()->lastMacro()->actionName().str; };
    auto selectNotes = [this](std::initializer_list<Note*> notes) {
        score->selection().deselectAll();
        for (Note* n : notes) {
            score->select(n, SelectType::ADD, 0);
        }
    };

    // Nothing selected: no step.
    buildPiano(2);
    score->selection().deselectAll();
    const size_t before = score->undoStack()->currentIndex();
    EXPECT_EQ(score->cmdToggleTie(), nullptr);
    EXPECT_EQ(score->undoStack()->currentIndex(), before);

    // Two notes of one pitch with another between them: the earlier is tied to the later.
    Note* third = firstNote(0, 2);
    third->setPitch(60, 14, 14);
    selectNotes({ third, firstNote(0, 0) });
    Tie* tie = score->cmdToggleTie();
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->startNote(), firstNote(0, 0));
    EXPECT_EQ(tie->endNote(), third);
    EXPECT_EQ(score->undoStack()->currentIndex(), before + 1);

    // Toggled again: the tie goes, in a step named for it.
    selectNotes({ firstNote(0, 0), third });
    EXPECT_EQ(score->cmdToggleTie(), nullptr);
    EXPECT_EQ(lastStepName(), orva::String(u"Remove tie"));
    EXPECT_EQ(firstNote(0, 0)->tieFor(), nullptr);

    // One note before a rest: a note of the same pitch is entered after it and tied to it.
    Note* last = firstNote(0, 3);
    selectNotes({ last });
    score->inputState().setDuration(TDuration(DurationType::V_QUARTER));
    EXPECT_EQ(score->cmdToggleTie(), nullptr);
    ASSERT_NE(last->tieFor(), nullptr);
    ASSERT_NE(last->tieFor()->endNote(), nullptr);
    EXPECT_EQ(last->tieFor()->endNote()->pitch(), last->pitch());
    EXPECT_EQ(last->tieFor()->endNote()->chord()->tick(), measure(1)->tick());

    // Two neighbours of one pitch, both selected: one step "Add tie"; undo takes it back.
    buildPiano(2);
    firstNote(0, 1)->setPitch(60, 14, 14);
    selectNotes({ firstNote(0, 0), firstNote(0, 1) });
    tie = score->cmdToggleTie();
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(lastStepName(), orva::String(u"Add tie"));
    EXPECT_EQ(firstNote(0, 0)->tieFor(), tie);
    undo();
    EXPECT_EQ(firstNote(0, 0)->tieFor(), nullptr);
}
