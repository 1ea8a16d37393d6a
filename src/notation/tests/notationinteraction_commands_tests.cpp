// The named commands of the notation's editing controller over piano scores built in code:
// one undo step per command with its name, none when a precondition fails; system locks,
// view flags, measure deletion around frames, and chord-symbol entry beat by beat.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QInputMethodEvent>

#include "engraving/dom/chord.h"
#include "engraving/dom/dynamic.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/figuredbass.h"
#include "engraving/dom/harmony.h"
#include "engraving/dom/lyrics.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/realizedharmony.h"
#include "engraving/dom/rehearsalmark.h"
#include "engraving/dom/rest.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/stafftext.h"
#include "engraving/dom/systemlock.h"
#include "engraving/dom/textbase.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/vbox.h"
#include "engraving/editing/transpose/transpose.h"
#include "engraving/rendering/score/tests/layout_pianoscore.h"
#include "engraving/rendering/score/tests/layout_testscore.h"
#include "engraving/rw/compat/dummyelement.h"

#include "notation/internal/masternotation.h"
#include "notation/internal/notation.h"
#include "notation/internal/notationinteraction.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::PointF;

namespace {
class NotationCommandsTests : public layouttests::LayoutTestScore
{
protected:
    void build(int measures, bool frames = false)
    {
        // Releases the interaction and the notation before the score is replaced, because both
        // were attached to the previous score through its raw pointer; the assignment on the next
        // score would destroy that score while they still refer to it.
        interaction.reset();
        master.reset();
        // Every score built here is a piano score with the given number of measures; with frames
        // set, the spec also adds a title frame ahead of the first measure.
        layouttests::PianoScoreSpec spec;
        spec.measures = measures;
        spec.titleFrame = frames;
        // Assigning to the owning pointer destroys the previous score, so no item pointer taken
        // before a rebuild may be used after it.
        score = makeScore(spec);
        // A second vertical frame is appended after the last measure base, at that measure's end
        // tick, so a framed score starts and ends with a frame. The deletion test relies on this
        // and checks it.
        if (frames) {
            VBox* last = Factory::createVBox(score->rootItem()->dummy()->system());
            last->setTick(score->last()->endTick());
            score->measures()->append(last);
        }
        // The notation gets a null first argument and the shared test context, then takes the
        // fixture's score without owning it. Layout runs before the interaction is fetched, so
        // items already have positions when commands and hit tests run.
        master = std::make_shared<MasterNotation>(nullptr, s_ctx);
        master->setMasterScore(score.get());
        layoutScore(score.get());
        // The interface pointer is cast down without a check, because the tests call members of
        // the concrete interaction class.
        interaction = std::static_pointer_cast<NotationInteraction>(master->notation()->interaction());
        undoStack = master->notation()->undoStack();
    }

    // Each test starts with four measures; a test that needs another size or frames calls build
    // again, which discards this score.
    void SetUp() override { build(4); }

    // Teardown runs in the same order as build: interaction, notation, then the score they point
    // into. The global error state on Quenor is also reset, so an error left by one test is not
    // seen by the next.
    void TearDown() override
    {
        interaction.reset();
        master.reset();
        score.reset();
        Quenor::_error = TsError::TS_NO_ERROR;
    }

    // Index 0 is the first measure, and each step follows nextMeasure. The index must be below the
    // measure count, because a step past the last measure dereferences a null pointer.
    Measure* measure(int idx) const
    {
        Measure* m = score->firstMeasure();
        for (int i = 0; i < idx; ++i) {
            m = m->nextMeasure();
        }
        return m;
    }

    //! A chord symbol on the upper staff of the segment, laid out with the score.
    Harmony* addHarmony(Segment* seg, const orva::String& name)
    {
        // Track 0 is the first voice of the upper staff; the lower staff's first voice is track 4,
        // as the rest-replacing setup below shows. The name is set both as the harmony and as its
        // text. The score is laid out again so the symbol has a position before it is edited.
        Harmony* h = Factory::createHarmony(seg);
        h->setTrack(0);
        h->setHarmony(name);
        h->setXmlText(name);
        seg->add(h);
        layoutScore(score.get());
        return h;
    }

    // The time is relative to the measure. For example, measure 1 with 1/4 gives the chord on beat
    // 2 of the second measure. The result is null when there is no chord-rest segment at that time
    // or when track 0 holds a rest there.
    Chord* chordAt(int measureIdx, const Fraction& rtick) const
    {
        Segment* s = measure(measureIdx)->findSegmentR(SegmentType::ChordRest, rtick);
        EngravingItem* e = s ? s->element(0) : nullptr;
        return e && e->isChord() ? static_cast<Chord*>(e) : nullptr;
    }

    // A range select of one measure followed by a range select of another extends the range, so
    // the selection covers measures first through last on staff 0. For example, (1, 2) selects the
    // second and third measures.
    void selectMeasures(int first, int last)
    {
        interaction->select({ measure(first) }, SelectType::RANGE, 0);
        interaction->select({ measure(last) }, SelectType::RANGE, 0);
    }

    // Commits the string through an input-method event, the same way typed input reaches the text
    // currently being edited.
    void type(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        interaction->editText(&event);
    }

    // The name of the step the action left, or "" when it left none.
    std::string stepOf(const std::function<void()>& action)
    {
        const size_t before = undoStack->undoRedoActionCount();
        action();
        if (undoStack->undoRedoActionCount() == before) {
            return std::string();
        }
        EXPECT_EQ(undoStack->undoRedoActionCount(), before + 1);
        return undoStack->topMostUndoActionName().translated().toStdString();
    }

    // The fixture owns the score; the notation and the interaction only point into it.
    std::unique_ptr<MasterScore> score;
    std::shared_ptr<MasterNotation> master;
    std::shared_ptr<NotationInteraction> interaction;
    // Taken from the notation on every build, so it always belongs to the current score.
    INotationUndoStackPtr undoStack;
};
}

// Table-driven test: each row rebuilds a four-measure score, runs its optional setup, makes its
// selection and runs one command. The test then checks the command's single undo step by name, or
// checks for no step when the row expects "".
TEST_F(NotationCommandsTests, every_simple_command_is_one_named_step_or_none_when_its_precondition_fails)
{
    // What is selected just before the command runs.
    enum class Sel {
        None,
        Note,
        Chord,
        Range,
        Item,   // what the row's setup returns
    };
    // label names the row in failure traces, run receives the interaction and the score, and step
    // is the expected step name, where "" means no step at all.
    struct Row {
        const char* label;
        Sel sel;
        std::function<void(NotationInteraction&, Score&)> run;
        const char* step;
        // Brings the score to where the command has something to do; runs before the selection.
        std::function<EngravingItem*()> setup = nullptr;
    };
    // A new 3/4 signature is made on each call, parented to the dummy segment, and handed to the
    // command. No row selects it.
    auto timeSig = [](Score& s) {
        TimeSig* ts = Factory::createTimeSig(s.rootItem()->dummy()->segment());
        ts->setSig(Fraction(3, 4));
        return ts;
    };
    // A local time signature needs whole-measure rests: the lower staff gets them from measure 2 on.
    auto measureRestsBelow = [this]() -> EngravingItem* {
        for (Measure* m = measure(1); m; m = m->nextMeasure()) {
            for (Segment* s = m->first(SegmentType::ChordRest); s; s = s->next(SegmentType::ChordRest)) {
                if (EngravingItem* e = s->element(4)) {
                    s->remove(e);
                    delete e;
                }
            }
            // The rest is placed on track 4 at the first chord-rest segment and lasts the whole
            // measure, for example 1920 ticks in 4/4.
            Rest* rest = layouttests::PianoScoreBuilder::addRest(m->first(SegmentType::ChordRest), 4, m->ticks());
            rest->setDurationType(DurationType::V_MEASURE);
        }
        layoutScore(score.get());
        return nullptr;
    };
    // The second system starts with measure 3, so the range's last measure has a system before it.
    auto secondSystemFromMeasure3 = [this]() -> EngravingItem* {
        measure(1)->setLineBreak(true);
        layoutScore(score.get());
        return nullptr;
    };
    // Only the stored stretch of the second measure changes, with no relayout; the reset commands
    // only need a value that differs from the default.
    auto stretched = [this]() -> EngravingItem* {
        measure(1)->setUserStretch(1.5);
        return nullptr;
    };
    // The C symbol sits on the first beat of the second measure, inside the range that the row
    // selects.
    auto chordSymbol = [this]() -> EngravingItem* {
        addHarmony(measure(1)->first(SegmentType::ChordRest), u"C");
        return nullptr;
    };
    // A piano dynamic on the first beat of the second measure. It is returned so that the row
    // selects it as its item; a dynamic has a voice assignment to change, which a note does not.
    auto dynamic = [this]() -> EngravingItem* {
        Segment* seg = measure(1)->first(SegmentType::ChordRest);
        Dynamic* d = Factory::createDynamic(seg);
        d->setTrack(0);
        d->setDynamicType(DynamicType::P);
        seg->add(d);
        layoutScore(score.get());
        return d;
    };
    // The chord of beat 2 in measure 2 becomes a rest: the first chord has room to grow.
    auto restAfterFirstChord = [this]() -> EngravingItem* {
        // The segment outlives the chord, so the quarter rest put into it on track 0 fills the
        // same beat.
        Chord* second = chordAt(1, Fraction(1, 4));
        Segment* seg = second->segment();
        seg->remove(second);
        delete second;
        layouttests::PianoScoreBuilder::addRest(seg, 0, Fraction(1, 4));
        layoutScore(score.get());
        // The top note of the first chord is returned. The default score has a chord after it, and
        // the "next is a chord" row shows that this case leaves no step.
        return chordAt(1, Fraction(0, 1))->upNote();
    };
    // The last measure holds rests only on both staves.
    auto emptyLastMeasure = [this]() -> EngravingItem* {
        // Deletes the last measure on both staves through the score's own command, before stepOf
        // starts counting, so this deletion is not the step under test. The selection is cleared
        // afterwards so the row starts with nothing selected.
        score->startCmd(orva::TranslatableString("undoableAction", "Delete"));
        score->select(measure(3), SelectType::RANGE, 0);
        score->select(measure(3), SelectType::RANGE, 1);
        score->cmdDeleteSelection();
        score->endCmd();
        score->selection().deselectAll();
        return nullptr;
    };
    // Both marks read "A", so resequencing has a letter to change. Without marks, the row with no
    // setup leaves no step.
    auto twoMarksA = [this]() -> EngravingItem* {
        for (int m : { 1, 2 }) {
            Segment* seg = measure(m)->first(SegmentType::ChordRest);
            RehearsalMark* mark = Factory::createRehearsalMark(seg);
            mark->setTrack(0);
            mark->setXmlText(u"A");
            seg->add(mark);
        }
        layoutScore(score.get());
        return nullptr;
    };
    // The range is respelled with flats before the measured call, so the later respelling with
    // sharps changes something. The row's range selection is then made again over the same
    // measures.
    auto flatSpelling = [this]() -> EngravingItem* {
        selectMeasures(1, 2);
        interaction->spellPitchesWithFlats();
        return nullptr;
    };
    // The chord on beat 3 of the second measure loses its automatic beam mode. Without this setup,
    // the "all auto" row shows that the reset leaves no step.
    auto unbeamed = [this]() -> EngravingItem* {
        chordAt(1, Fraction(2, 4))->setBeamMode(BeamMode::NONE);
        return nullptr;
    };
    // Row order does not matter: every row gets a fresh score from the loop below. Command
    // arguments such as the transpose interval, fret and voice numbers are passed as they stand.
    const std::vector<Row> rows = {
        { "toggleLayoutBreak", Sel::Note, [](auto& i, auto&) { i.toggleLayoutBreak(LayoutBreakType::LINE); },
          "Toggle layout break" },
        { "moveMeasureToPrevSystem/none", Sel::None, [](auto& i, auto&) { i.moveMeasureToPrevSystem(); }, "" },
        { "moveMeasureToPrevSystem/first system", Sel::Range, [](auto& i, auto&) { i.moveMeasureToPrevSystem(); },
          "" }, // no system before it: nothing to move, no step
        { "moveMeasureToPrevSystem", Sel::Range, [](auto& i, auto&) { i.moveMeasureToPrevSystem(); },
          "Move measure to previous system", secondSystemFromMeasure3 },
        { "moveMeasureToNextSystem/none", Sel::None, [](auto& i, auto&) { i.moveMeasureToNextSystem(); }, "" },
        { "moveMeasureToNextSystem", Sel::Range, [](auto& i, auto&) { i.moveMeasureToNextSystem(); },
          "Move measure to next system" },
        { "toggleSystemLock", Sel::Range, [](auto& i, auto&) { i.toggleSystemLock(); }, "Lock/unlock selected system(s)" },
        { "toggleScoreLock", Sel::None, [](auto& i, auto&) { i.toggleScoreLock(); }, "Lock/unlock all systems" },
        { "makeIntoSystem/none", Sel::None, [](auto& i, auto&) { i.makeIntoSystem(); }, "" },
        { "makeIntoSystem", Sel::Range, [](auto& i, auto&) { i.makeIntoSystem(); }, "Create system from selection" },
        { "applySystemLock", Sel::Range, [](auto& i, auto&) { i.applySystemLock(); }, "Apply system lock to selection" },
        { "addRemoveSystemLocks", Sel::Range,
          [](auto& i, auto&) { i.addRemoveSystemLocks(AddRemoveSystemLockType::MeasuresInterval, 2); }, "Measures per system" },
        { "transpose", Sel::Range, [](auto& i, auto&) {
              TransposeOptions o;
              o.mode = TransposeMode::BY_INTERVAL;
              o.direction = TransposeDirection::UP;
              o.interval = 2;
              i.transpose(o);
          }, "Transposition" },
        { "swapVoices(1, 1)", Sel::Range, [](auto& i, auto&) { i.swapVoices(1, 1); }, "" },
        { "swapVoices(0, 4)", Sel::Range, [](auto& i, auto&) { i.swapVoices(0, 4); }, "" },
        { "swapVoices/none", Sel::None, [](auto& i, auto&) { i.swapVoices(0, 1); }, "" },
        { "swapVoices", Sel::Range, [](auto& i, auto&) { i.swapVoices(0, 1); }, "Swap voices" },
        // A fret goes in at the input position, which a selected chord sets.
        { "addFret", Sel::Chord, [](auto& i, auto&) { i.addFret(5); }, "Enter note at fret 5" },
        { "addFret/no input position", Sel::None, [](auto& i, auto&) { i.addFret(5); }, "" },
        { "changeSelectedElementsVoice(4)", Sel::Note, [](auto& i, auto&) { i.changeSelectedElementsVoice(4); }, "" },
        { "changeSelectedElementsVoice/none", Sel::None, [](auto& i, auto&) { i.changeSelectedElementsVoice(1); }, "" },
        { "changeSelectedElementsVoice", Sel::Note, [](auto& i, auto&) { i.changeSelectedElementsVoice(1); }, "Change voice" },
        { "changeSelectedElementsVoiceAssignment/none", Sel::None,
          [](auto& i, auto&) { i.changeSelectedElementsVoiceAssignment(VoiceAssignment::CURRENT_VOICE_ONLY); }, "" },
        { "changeSelectedElementsVoiceAssignment", Sel::Item,
          [](auto& i, auto&) { i.changeSelectedElementsVoiceAssignment(VoiceAssignment::CURRENT_VOICE_ONLY); },
          "Change voice assignment", dynamic },
        { "changeSelectedElementsVoiceAssignment/note", Sel::Note,
          [](auto& i, auto&) { i.changeSelectedElementsVoiceAssignment(VoiceAssignment::CURRENT_VOICE_ONLY); },
          "" }, // a note has no voice assignment: nothing changes, no step
        { "addAnchoredLineToSelectedNotes/none", Sel::None, [](auto& i, auto&) { i.addAnchoredLineToSelectedNotes(); }, "" },
        { "addAnchoredLineToSelectedNotes", Sel::Note, [](auto& i, auto&) { i.addAnchoredLineToSelectedNotes(); },
          "Add note-anchored line" },
        { "addStretch(-0.25)", Sel::Range, [](auto& i, auto&) { i.addStretch(-0.25); }, "Decrease layout stretch" },
        { "addStretch(0.25)", Sel::Range, [](auto& i, auto&) { i.addStretch(0.25); }, "Increase layout stretch" },
        { "addStretch(0)", Sel::Range, [](auto& i, auto&) { i.addStretch(0); }, "" }, // adds nothing: no step
        { "addTimeSignature", Sel::None, [timeSig](auto& i, auto& s) { i.addTimeSignature(s.firstMeasure()->nextMeasure(), 1, timeSig(s)); },
          "Add time signature", measureRestsBelow },
        { "addTimeSignature/measure not empty", Sel::None,
          [timeSig](auto& i, auto& s) { i.addTimeSignature(s.firstMeasure()->nextMeasure(), 0, timeSig(s)); },
          "" }, // a local signature over notes is refused and rolled back
        { "realizeSelectedChordSymbols/none", Sel::None,
          [](auto& i, auto&) { i.realizeSelectedChordSymbols(false, Voicing::AUTO, HDuration::UNTIL_NEXT_CHORD_SYMBOL); }, "" },
        { "realizeSelectedChordSymbols", Sel::Range,
          [](auto& i, auto&) { i.realizeSelectedChordSymbols(false, Voicing::AUTO, HDuration::UNTIL_NEXT_CHORD_SYMBOL); },
          "Realize chord symbols", chordSymbol },
        { "extendToNextNote/none", Sel::None, [](auto& i, auto&) { i.extendToNextNote(); }, "" },
        { "extendToNextNote/next is a chord", Sel::Note, [](auto& i, auto&) { i.extendToNextNote(); }, "" },
        { "extendToNextNote", Sel::Item, [](auto& i, auto&) { i.extendToNextNote(); }, "Extend to next note",
          restAfterFirstChord },
        { "removeSelectedRange/none", Sel::None, [](auto& i, auto&) { i.removeSelectedRange(); }, "" },
        { "removeSelectedRange", Sel::Range, [](auto& i, auto&) { i.removeSelectedRange(); }, "Delete range" },
        { "removeEmptyTrailingMeasures/none empty", Sel::None, [](auto& i, auto&) { i.removeEmptyTrailingMeasures(); }, "" },
        { "removeEmptyTrailingMeasures", Sel::None, [](auto& i, auto&) { i.removeEmptyTrailingMeasures(); },
          "Remove empty trailing measures", emptyLastMeasure },
        { "fillSelectionWithSlashes/none", Sel::None, [](auto& i, auto&) { i.fillSelectionWithSlashes(); }, "" },
        { "fillSelectionWithSlashes", Sel::Range, [](auto& i, auto&) { i.fillSelectionWithSlashes(); }, "Fill with slashes" },
        { "replaceSelectedNotesWithSlashes/none", Sel::None, [](auto& i, auto&) { i.replaceSelectedNotesWithSlashes(); }, "" },
        { "replaceSelectedNotesWithSlashes", Sel::Range, [](auto& i, auto&) { i.replaceSelectedNotesWithSlashes(); },
          "Toggle rhythmic slash notation" },
        { "changeEnharmonicSpelling", Sel::Note, [](auto& i, auto&) { i.changeEnharmonicSpelling(false); },
          "Change enharmonic spelling" },
        { "spellPitches", Sel::Range, [](auto& i, auto&) { i.spellPitches(); }, "Optimize enharmonic spelling" },
        { "spellPitchesWithSharps", Sel::Range, [](auto& i, auto&) { i.spellPitchesWithSharps(); },
          "Respell pitches with sharps", flatSpelling },
        { "spellPitchesWithFlats", Sel::Range, [](auto& i, auto&) { i.spellPitchesWithFlats(); }, "Respell pitches with flats" },
        { "regroupNotesAndRests", Sel::Range, [](auto& i, auto&) { i.regroupNotesAndRests(); }, "Regroup rhythms" },
        { "resequenceRehearsalMarks/no marks", Sel::None, [](auto& i, auto&) { i.resequenceRehearsalMarks(); }, "" },
        { "resequenceRehearsalMarks", Sel::None, [](auto& i, auto&) { i.resequenceRehearsalMarks(); },
          "Resequence rehearsal marks", twoMarksA },
        { "resetStretch/not stretched", Sel::Range, [](auto& i, auto&) { i.resetStretch(); }, "" },
        { "resetStretch", Sel::Range, [](auto& i, auto&) { i.resetStretch(); }, "Reset layout stretch", stretched },
        // Text style overrides are reset directly, outside the history: never a step.
        { "resetTextStyleOverrides", Sel::None, [](auto& i, auto&) { i.resetTextStyleOverrides(); }, "" },
        { "resetBeamMode/all auto", Sel::Range, [](auto& i, auto&) { i.resetBeamMode(); }, "" },
        { "resetBeamMode", Sel::Range, [](auto& i, auto&) { i.resetBeamMode(); }, "Reset beams", unbeamed },
        { "resetToDefaultLayout", Sel::None, [](auto& i, auto&) { i.resetToDefaultLayout(); }, "Reset to default layout",
          stretched },
        { "toggleArticulation", Sel::Note, [](auto& i, auto&) { i.toggleArticulation(SymId::articAccentAbove); },
          "Toggle articulation" },
        { "toggleOrnament", Sel::Note, [](auto& i, auto&) { i.toggleOrnament(SymId::ornamentTrill); }, "Toggle ornament" },
        { "toggleAutoplace", Sel::Note, [](auto& i, auto&) { i.toggleAutoplace(false); }, "Toggle automatic placement" },
        // A clef goes in before the input position's chord, which a selected chord sets.
        { "insertClef", Sel::Chord, [](auto& i, auto&) { i.insertClef(ClefType::F); }, "Add clef" },
        { "insertClef/no input position", Sel::None, [](auto& i, auto&) { i.insertClef(ClefType::F); }, "" },
        { "changeAccidental", Sel::Note, [](auto& i, auto&) { i.changeAccidental(AccidentalType::SHARP); }, "Add accidental" },
        { "transposeSemitone", Sel::Note, [](auto& i, auto&) { i.transposeSemitone(1); }, "Transpose semitone" },
        { "transposeDiatonicAlterations", Sel::Note,
          [](auto& i, auto&) { i.transposeDiatonicAlterations(TransposeDirection::UP); }, "Transpose diatonically" },
        { "explodeSelectedStaff/list", Sel::Note, [](auto& i, auto&) { i.explodeSelectedStaff(); }, "" },
        { "implodeSelectedStaff/list", Sel::Note, [](auto& i, auto&) { i.implodeSelectedStaff(); }, "" },
        // Only a relayout: the history keeps no step without a change.
        { "toggleDebugShowGapRests", Sel::None, [](auto& i, auto&) { i.toggleDebugShowGapRests(); }, "" },
    };
    // Each row first rebuilds the score, so no row sees another's changes. The setup runs before
    // the selection because some setups relayout or change the selection themselves.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        build(4);
        EngravingItem* item = row.setup ? row.setup() : nullptr;
        switch (row.sel) {
        case Sel::None:
            interaction->clearSelection();
            break;
        case Sel::Note:
            // The note selection is the top note of the first chord of the second measure; the
            // chord selection is that chord.
            interaction->select({ chordAt(1, Fraction(0, 1))->upNote() }, SelectType::SINGLE, 0);
            break;
        case Sel::Chord:
            interaction->select({ chordAt(1, Fraction(0, 1)) }, SelectType::SINGLE, 0);
            break;
        case Sel::Range:
            selectMeasures(1, 2);
            break;
        case Sel::Item:
            // A row that selects its own item must get one from its setup; a failed assertion here
            // stops the whole test, not only the row.
            ASSERT_TRUE(item);
            interaction->select({ item }, SelectType::SINGLE, 0);
            break;
        }
        // The lambda forwards the fixture's interaction and score, so stepOf sees only what the
        // command itself adds to the history.
        EXPECT_EQ(stepOf([&]() { row.run(*interaction, *score); }), std::string(row.step));
    }
}

TEST_F(NotationCommandsTests, measures_per_system_locks_runs_of_the_interval_and_the_rest)
{
    // Twelve measures are built, and the first ten are selected.
    build(12);
    selectMeasures(0, 9);
    // With an interval of 4, the ten measures split into locks of 4, 4 and the remaining 2.
    interaction->addRemoveSystemLocks(AddRemoveSystemLockType::MeasuresInterval, 4);
    std::vector<int> lengths;
    for (const SystemLock* lock : score->systemLocks()->allLocks()) {
        // The length of a lock is the index of its end measure base minus the index of its start,
        // plus one. For example, 4 to 7 gives 4. This score has no frames, so measure base indices
        // and measure indices agree.
        lengths.push_back(lock->endMB()->index() - lock->startMB()->index() + 1);
    }
    EXPECT_EQ(lengths, std::vector<int>({ 4, 4, 2 }));

    // Any other type only removes the locks inside the selection.
    interaction->addRemoveSystemLocks(AddRemoveSystemLockType::RemoveLocks, 4);
    EXPECT_TRUE(score->systemLocks()->allLocks().empty());
}

TEST_F(NotationCommandsTests, view_flags_unchanged_leave_no_step_and_a_change_is_one)
{
    // Setting the same configuration back must leave the history unchanged.
    const ScoreConfig current = interaction->scoreConfig();
    EXPECT_EQ(stepOf([&]() { interaction->setScoreConfig(current); }), "");

    // Two flags are flipped together. The test then reads the configuration back and checks that
    // the score's own frame visibility follows it.
    ScoreConfig changed = current;
    changed.isShowFrames = !current.isShowFrames;
    changed.isMarkIrregularMeasures = !current.isMarkIrregularMeasures;
    interaction->setScoreConfig(changed);
    EXPECT_EQ(interaction->scoreConfig(), changed);
    EXPECT_EQ(score->showFrames(), changed.isShowFrames);
}

TEST_F(NotationCommandsTests, deleting_measures_takes_measures_only_whatever_frames_the_selection_holds)
{
    // This first build only lets the frame layout be checked; each case below builds again.
    build(6, true);
    ASSERT_TRUE(score->first()->isVBox());
    ASSERT_TRUE(score->last()->isVBox());
    struct Case {
        const char* label;
        std::function<std::vector<EngravingItem*>()> items;
        int count;
    };
    // Each case selects items with ADD and expects the deleted count. Notes in the second and
    // fourth measures give 3, because the measures between them are taken as well. A frame paired
    // with one note gives 1, because the frame itself is not counted or removed.
    const std::vector<Case> cases = {
        { "notes in measures 2 and 4", [&]() -> std::vector<EngravingItem*> {
              return { chordAt(1, Fraction(0, 1))->upNote(), chordAt(3, Fraction(0, 1))->upNote() };
          }, 3 },
        { "the first frame and a note of measure 2", [&]() -> std::vector<EngravingItem*> {
              return { score->first(), chordAt(1, Fraction(0, 1))->upNote() };
          }, 1 },
        { "a note of measure 5 and the last frame", [&]() -> std::vector<EngravingItem*> {
              return { chordAt(4, Fraction(0, 1))->upNote(), score->last() };
          }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(6, true);
        const int before = score->nmeasures();
        // The item list is evaluated after the rebuild, so its pointers belong to the current
        // score.
        interaction->select(c.items(), SelectType::ADD, 0);
        // The count is taken after selecting, so only the deletion can add a step.
        const size_t steps = undoStack->undoRedoActionCount();
        interaction->removeSelectedMeasures();
        ASSERT_EQ(undoStack->undoRedoActionCount(), steps + 1);
        const orva::TranslatableString name = undoStack->topMostUndoActionName();
        // The step name is a plural template; its number field carries how many measures went. For
        // example, 6 measures minus 3 leaves 3.
        EXPECT_EQ(name.str, orva::String(u"Delete %Ln measure(s)"));
        EXPECT_EQ(name.n, c.count);
        EXPECT_EQ(score->nmeasures(), before - c.count);
        // The frames stay first and last whatever the selection held.
        EXPECT_TRUE(score->first()->isVBox());
        EXPECT_TRUE(score->last()->isVBox());
    }

    // Nothing selected: nothing removed, no step.
    build(6, true);
    interaction->clearSelection();
    EXPECT_EQ(stepOf([&]() { interaction->removeSelectedMeasures(); }), "");
}

TEST_F(NotationCommandsTests, the_selected_measure_is_the_hit_measure_the_last_of_a_range_or_the_items_own)
{
    // For a range, the selected measure is the last measure of the range: the fourth measure here,
    // not the second.
    selectMeasures(1, 3);
    EXPECT_EQ(interaction->selectedMeasure(), measure(3));
    // A single selected note gives its own measure, the third here.
    interaction->select({ chordAt(2, Fraction(0, 1))->upNote() }, SelectType::SINGLE, 0);
    EXPECT_EQ(interaction->selectedMeasure(), measure(2));
    // A hit element context takes precedence over the note still selected. It must be cleared
    // again before the empty case, or it would keep answering.
    interaction->setHitElementContext({ measure(0), 0 });
    EXPECT_EQ(interaction->selectedMeasure(), measure(0));
    interaction->setHitElementContext({});
    interaction->clearSelection();
    EXPECT_EQ(interaction->selectedMeasure(), nullptr);
}

TEST_F(NotationCommandsTests, an_interval_needs_a_note_and_an_accepted_number)
{
    // The upper staff's first chord has two notes, so adding an interval shows up as a third note.
    Chord* chord = chordAt(0, Fraction(0, 1));
    ASSERT_EQ(chord->notes().size(), 2u);
    interaction->select({ chord->upNote() }, SelectType::SINGLE, 0);
    // Zero and values of magnitude 11 are refused with no step; the value is streamed into any
    // failure message.
    for (int refused : { 0, -1, 11, -11 }) {
        EXPECT_EQ(stepOf([&]() { interaction->addIntervalToSelectedNotes(refused); }), "") << refused;
    }
    // An accepted interval is one step that adds one note to the selected note's chord, bringing
    // it to three.
    EXPECT_EQ(stepOf([&]() { interaction->addIntervalToSelectedNotes(3); }), "Add interval");
    EXPECT_EQ(chordAt(0, Fraction(0, 1))->notes().size(), 3u);

    // A range takes one note per chord: the top one above, the bottom one below.
    selectMeasures(1, 1);
    // The note count is read before the call, so the check holds whatever the builder put into
    // that chord.
    const size_t before = chordAt(1, Fraction(0, 1))->notes().size();
    EXPECT_EQ(stepOf([&]() { interaction->addIntervalToSelectedNotes(-3); }), "Add interval");
    EXPECT_EQ(chordAt(1, Fraction(0, 1))->notes().size(), before + 1);

    interaction->clearSelection();
    // With nothing selected there is no note to add to, so there is no step.
    EXPECT_EQ(stepOf([&]() { interaction->addIntervalToSelectedNotes(2); }), "");
}

TEST_F(NotationCommandsTests, the_location_is_the_current_chords_top_note)
{
    // The chord is selected and the selection cleared at once. Any note that is selected after
    // getLocation therefore comes from getLocation itself.
    interaction->select({ chordAt(2, Fraction(0, 1)) }, SelectType::SINGLE, 0);
    interaction->clearSelection();
    interaction->getLocation();
    EngravingItem* selected = score->selection().element();
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->isNote());
}

TEST_F(NotationCommandsTests, text_rules_follow_the_style_and_the_item)
{
    Segment* seg = measure(0)->first(SegmentType::ChordRest);
    Chord* chord = chordAt(0, Fraction(0, 1));
    // A frame made for the check only: it is never added to the score, so the test deletes it at
    // the end.
    VBox* vbox = Factory::createVBox(score->rootItem()->dummy()->system());
    struct Case {
        TextStyleType type;
        const EngravingItem* item;
        bool allowed;
    };
    // Expected answers per text style and target. Title and frame text need a vertical frame;
    // dynamics need a chord; a Roman-numeral symbol is accepted on a note; even-line lyrics are
    // accepted with no item; a user style is accepted on a measure; staff text is accepted on the
    // chord at track 0.
    const std::vector<Case> cases = {
        { TextStyleType::TITLE, vbox, true }, { TextStyleType::TITLE, measure(0), false }, { TextStyleType::TITLE, nullptr, false },
        { TextStyleType::FRAME, vbox, true }, { TextStyleType::FRAME, measure(0), false },
        { TextStyleType::HARMONY_ROMAN, chord->notes().front(), true }, { TextStyleType::HARMONY_ROMAN, measure(0), false },
        { TextStyleType::DYNAMICS, nullptr, false }, { TextStyleType::DYNAMICS, chord, true },
        { TextStyleType::DYNAMICS, measure(0), false }, { TextStyleType::LYRICS_EVEN, nullptr, true },
        { TextStyleType::USER1, measure(0), true }, { TextStyleType::STAFF, seg->element(0), true },
    };
    for (const Case& c : cases) {
        // The style is cast to int for the failure message.
        EXPECT_EQ(interaction->canAddTextToItem(c.type, c.item).success(), c.allowed) << int(c.type);
    }
    // Images are accepted on a measure and on a frame, and refused on a chord and on null.
    EXPECT_TRUE(interaction->canAddImageToItem(measure(0)).success());
    EXPECT_TRUE(interaction->canAddImageToItem(vbox).success());
    EXPECT_FALSE(interaction->canAddImageToItem(chord).success());
    EXPECT_FALSE(interaction->canAddImageToItem(nullptr).success());
    delete vbox;
}

TEST_F(NotationCommandsTests, a_staff_text_is_added_as_one_step_and_put_into_editing)
{
    // Despite its name, this holds the chord on the first beat of the second measure; staff text
    // is added to that chord.
    Chord* note = chordAt(1, Fraction(0, 1));
    EXPECT_EQ(stepOf([&]() { interaction->addTextToItem(TextStyleType::STAFF, note); }), "Add text");
    ASSERT_TRUE(interaction->isTextEditingStarted());
    const TextBase* text = interaction->editedText();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isType(ElementType::STAFF_TEXT));
    // The new staff text starts at the chord's tick, and its edit is open.
    EXPECT_EQ(text->tick(), note->tick());

    // Refused for a measure: nothing is added.
    interaction->endEditText();
    EXPECT_EQ(stepOf([&]() { interaction->addTextToItem(TextStyleType::STAFF, measure(0)); }), "");
    // An instrument change needs a chosen instrument; without a chooser it is not made.
    EXPECT_EQ(stepOf([&]() { interaction->addTextToItem(TextStyleType::INSTRUMENT_CHANGE, note); }), "");
    EXPECT_FALSE(interaction->isTextEditingStarted());
}

TEST_F(NotationCommandsTests, bold_toggles_twice_back_and_scripts_switch_between_each_other)
{
    // A staff text "ab" on the first beat, laid out before editing so it has a position.
    // needEndTextEdit stays false both before and right after the edit starts.
    StaffText* text = Factory::createStaffText(measure(0)->first(SegmentType::ChordRest));
    text->setTrack(0);
    text->setXmlText(u"ab");
    measure(0)->first(SegmentType::ChordRest)->add(text);
    layoutScore(score.get());
    EXPECT_FALSE(interaction->needEndTextEdit());
    interaction->startEditText(text, PointF());
    ASSERT_TRUE(interaction->isTextEditingStarted());
    EXPECT_FALSE(interaction->needEndTextEdit());

    // The font style is read as a bit set. Bold flips its lowest bit, so one toggle gives style ^
    // 1 and a second toggle restores the old value; each toggle is its own "Format text" step.
    const int style = text->getProperty(Pid::FONT_STYLE).toInt();
    EXPECT_EQ(stepOf([&]() { interaction->toggleBold(); }), "Format text");
    EXPECT_EQ(text->getProperty(Pid::FONT_STYLE).toInt(), style ^ 1);
    EXPECT_EQ(stepOf([&]() { interaction->toggleBold(); }), "Format text");
    EXPECT_EQ(text->getProperty(Pid::FONT_STYLE).toInt(), style);

    // The script alignment reads 2 after subscript and 1 after superscript. Switching from one
    // kind to the other needs no return to plain first. Toggling superscript again gives 0.
    interaction->toggleSubScript();
    EXPECT_EQ(text->getProperty(Pid::TEXT_SCRIPT_ALIGN).toInt(), 2);
    EXPECT_EQ(stepOf([&]() { interaction->toggleSuperScript(); }), "Toggle superscript");
    EXPECT_EQ(text->getProperty(Pid::TEXT_SCRIPT_ALIGN).toInt(), 1);
    interaction->toggleSuperScript();
    EXPECT_EQ(text->getProperty(Pid::TEXT_SCRIPT_ALIGN).toInt(), 0);

    // Without a text being edited nothing changes.
    interaction->endEditText();
    EXPECT_EQ(stepOf([&]() { interaction->toggleItalic(); }), "");
}

// ---- Chord symbols beat by beat

namespace {
// Fixture for moving a chord-symbol edit through the score. Measures are 1920 ticks long here, 480
// per quarter, as the expected places below show.
class HarmonyNavigationTests : public NotationCommandsTests
{
protected:
    // A chord symbol on the upper staff at the tick inside the measure, put into editing.
    Harmony* editHarmonyAt(int measureIdx, const Fraction& rtick)
    {
        // getSegmentR is used here rather than the find call, so that a segment is got for the
        // given relative time. The symbol is "C" on track 0, and its edit is checked to be open on
        // it.
        Measure* m = measure(measureIdx);
        Harmony* h = addHarmony(m->getSegmentR(SegmentType::ChordRest, rtick), u"C");
        interaction->startEditText(h, PointF());
        EXPECT_EQ(interaction->editedHarmony(), h);
        return h;
    }

    // Where the edited chord symbol now is, as (measure index, tick in the measure).
    std::pair<int, int> editedPlace() const
    {
        // (-1, -1) means no chord symbol is being edited.
        const Harmony* h = interaction->editedHarmony();
        if (!h) {
            return { -1, -1 };
        }
        // The segment comes from the interaction's own lookup for the edited symbol. The measure
        // index is taken relative to the first measure, so a leading frame does not shift it; the
        // time is in ticks from the measure's start.
        const Segment* s = interaction->harmonySegment(h);
        return { s->measure()->index() - score->firstMeasure()->index(), (s->tick() - s->measure()->tick()).ticks() };
    }
};
}

TEST_F(HarmonyNavigationTests, in_four_four_the_next_beat_the_beat_before_and_the_last_beat_of_the_previous_measure)
{
    struct Case {
        MoveDirection direction;
        int rtick;
        std::pair<int, int> expected;
    };
    // From 240, an eighth into the second measure, Right goes to the next beat at 480 and Left to
    // the beat at 0. From 0, Left goes to the last beat of the first measure, at 1440. From 1440,
    // Right goes to the start of the third measure.
    const std::vector<Case> cases = {
        { MoveDirection::Right, 240, { 1, 480 } },
        { MoveDirection::Left, 240, { 1, 0 } },
        { MoveDirection::Left, 0, { 0, 1440 } },
        { MoveDirection::Right, 1440, { 2, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtick);
        build(3);
        editHarmonyAt(1, Fraction::fromTicks(c.rtick));
        // Each move, whether it creates a symbol or not, is expected to add exactly one step and
        // to keep an edit open.
        const size_t steps = undoStack->undoRedoActionCount();
        interaction->navigateToNearHarmony(c.direction, false);
        EXPECT_EQ(editedPlace(), c.expected);
        EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
        EXPECT_TRUE(interaction->isTextEditingStarted());
    }
}

TEST_F(HarmonyNavigationTests, the_beat_follows_the_measure_length_and_compound_meters)
{
    struct Case {
        Fraction len;
        int expected;
    };
    // Expected next beat from the measure's start: 720 ticks for a length of 6/8 (three eighths),
    // 240 for 3/8 (one eighth), and 480 for both 6/4 and 4/4.
    for (const Case& c : { Case { Fraction(6, 8), 720 }, Case { Fraction(3, 8), 240 }, Case { Fraction(6, 4), 480 },
                           Case { Fraction(4, 4), 480 } }) {
        SCOPED_TRACE(std::to_string(c.len.numerator()) + "/" + std::to_string(c.len.denominator()));
        build(3);
        Harmony* h = editHarmonyAt(1, Fraction(0, 1));
        // Only the stored length counts: the measure is read as the given meter.
        measure(1)->setTicks(c.len);
        // Changing the stored length must not drop the open edit.
        ASSERT_EQ(interaction->editedHarmony(), h);
        interaction->navigateToNearHarmony(MoveDirection::Right, false);
        EXPECT_EQ(editedPlace(), std::make_pair(1, c.expected));
    }
}

TEST_F(HarmonyNavigationTests, a_measure_without_beats_moves_nothing)
{
    // A zero length and 4/7680 (one tick, since a whole is 1920 ticks) give no beat to move by.
    // Both the plain move and the flagged move leave no step and keep the same symbol in edit.
    for (const Fraction& len : { Fraction(0, 4), Fraction(4, 7680) }) {
        SCOPED_TRACE(std::to_string(len.numerator()) + "/" + std::to_string(len.denominator()));
        build(3);
        Harmony* h = editHarmonyAt(1, Fraction(0, 1));
        const Fraction saved = measure(1)->ticks();
        measure(1)->setTicks(len);
        const size_t steps = undoStack->undoRedoActionCount();
        interaction->navigateToNearHarmony(MoveDirection::Right, false);
        interaction->navigateToNearHarmony(MoveDirection::Right, true);
        EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
        EXPECT_EQ(interaction->editedHarmony(), h);
        // The real length is put back before the score is discarded by the next rebuild.
        measure(1)->setTicks(saved);
    }
}

TEST_F(HarmonyNavigationTests, past_the_last_beat_of_the_score_nothing_is_left_behind)
{
    // Two measures: 3/4 into the second measure is the last beat of the score, so a move to the
    // right has nowhere to go and must leave no step.
    build(2);
    editHarmonyAt(1, Fraction(3, 4));
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->navigateToNearHarmony(MoveDirection::Right, false);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
}

TEST_F(HarmonyNavigationTests, an_existing_chord_symbol_of_the_next_measure_is_edited_without_a_step)
{
    build(3);
    // A "G" already sits on the first beat of the third measure before the edit starts in the
    // second measure.
    Harmony* there = addHarmony(measure(2)->first(SegmentType::ChordRest), u"G");
    editHarmonyAt(1, Fraction(0, 1));
    const size_t steps = undoStack->undoRedoActionCount();
    interaction->navigateToHarmonyInNearMeasure(MoveDirection::Right);
    EXPECT_EQ(interaction->editedHarmony(), there);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);

    // Back to the previous measure: a new chord symbol there is one step.
    interaction->navigateToHarmonyInNearMeasure(MoveDirection::Left);
    EXPECT_EQ(editedPlace(), std::make_pair(1, 0));
    // The second measure already has the "C" made by the edit helper, so the first Left reuses it.
    // The second Left reaches the first measure, which has no symbol, and that creation is the
    // single step. Its name says "next" even though the move went left.
    interaction->navigateToHarmonyInNearMeasure(MoveDirection::Left);
    EXPECT_EQ(editedPlace(), std::make_pair(0, 0));
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps + 1);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Navigate to next chord symbol"));

}

// A given duration ahead: the chord symbol goes to that tick, between notes or in a later measure
// as well, and an existing one there is taken; past the end of the score nothing moves.
TEST_F(HarmonyNavigationTests, a_duration_ahead_reaches_that_tick_in_this_or_a_later_measure)
{
    struct Case {
        const char* name;
        Fraction duration;
        std::pair<int, int> expected;   // (-1, -1): the edit stays where it was
        bool step;
    };
    // All times are relative to the second measure, whose edit starts at 0. A quarter gives 480
    // and a sixteenth gives 120, between chords. 5/4 is 2400 ticks, past the 1920 of the measure,
    // so it lands 480 into the third measure. 1/2 lands on the existing "G" at 960 with no step.
    // 3/1 goes past the end of the three-measure score, and the edit stays at (1, 0).
    const Case cases[] = {
        { "a quarter", Fraction(1, 4), { 1, 480 }, true },
        { "a sixteenth, between notes", Fraction(1, 16), { 1, 120 }, true },
        { "into the next measure", Fraction(5, 4), { 2, 480 }, true },
        { "onto an existing chord symbol", Fraction(1, 2), { 1, 960 }, false },
        { "past the end", Fraction(3, 1), { 1, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(3);
        // The existing "G" sits on beat 3 of the second measure, at 960, which the half-note case
        // reaches.
        Harmony* there = addHarmony(measure(1)->findSegmentR(SegmentType::ChordRest, Fraction(1, 2)), u"G");
        editHarmonyAt(1, Fraction(0, 1));
        const size_t steps = undoStack->undoRedoActionCount();
        interaction->navigateToHarmony(c.duration);
        EXPECT_EQ(editedPlace(), c.expected);
        EXPECT_EQ(undoStack->undoRedoActionCount(), c.step ? steps + 1 : steps);
        if (c.step) {
            EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Navigate to chord symbol"));
        }
        // Only the half-note case lands on the existing symbol, so the pointer check is limited to
        // it.
        if (c.duration == Fraction(1, 2)) {
            EXPECT_EQ(interaction->editedHarmony(), there);
        }
    }
}

// A figured bass a duration ahead is made at that tick, between notes or in a later measure too,
// and the one typed before it lasts up to it; past the end of the score the edit stays.
TEST_F(NotationCommandsTests, figured_bass_a_duration_ahead_starts_there_and_ends_the_one_before)
{
    struct Case {
        Fraction duration;
        bool moves;
    };
    // 1/2 and 3/8 stay in the first measure (3/8 falls between quarter chords), 5/4 reaches the
    // second measure, and 8/1 is far past the end of the three-measure score.
    const Case cases[] = {
        { Fraction(1, 2), true },
        { Fraction(3, 8), true },
        { Fraction(5, 4), true },
        { Fraction(8, 1), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration.toString().toStdString());
        build(3);
        // The figure starts on the first note of the score, at tick 0, so the absolute tick of the
        // new figure equals the duration moved.
        interaction->select({ chordAt(0, Fraction(0, 1))->upNote() }, SelectType::SINGLE, 0);
        interaction->addFiguredBass();
        type("6");
        const FiguredBass* first = static_cast<const FiguredBass*>(interaction->editedText());
        ASSERT_TRUE(first && first->isType(ElementType::FIGURED_BASS));
        // The length of the first figure is kept, so the case that does not move can check it is
        // unchanged.
        const Fraction firstTicks = first->ticks();

        interaction->navigateToFiguredBass(c.duration);
        const TextBase* edited = interaction->editedText();
        ASSERT_TRUE(edited && edited->isType(ElementType::FIGURED_BASS));
        if (c.moves) {
            EXPECT_NE(edited, first);
            EXPECT_EQ(edited->tick(), c.duration);
            // The figure before is extended or cut to end where the new one starts, so its length
            // equals the duration moved.
            EXPECT_EQ(first->ticks(), c.duration) << "the figure before lasts up to the new one";
            EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Navigate to figured bass"));
        } else {
            EXPECT_EQ(edited, first);
            EXPECT_EQ(first->ticks(), firstTicks);
        }
    }
}

TEST_F(NotationCommandsTests, moving_on_from_a_staff_text_makes_one_on_the_next_chord_and_reuses_one_there)
{
    // Staff text "cresc." on the first beat of the first measure, laid out and put into editing.
    Segment* seg = measure(0)->first(SegmentType::ChordRest);
    StaffText* text = Factory::createStaffText(seg);
    text->setTrack(0);
    text->setXmlText(u"cresc.");
    seg->add(text);
    layoutScore(score.get());
    interaction->startEditText(text, PointF());

    // With no text on the next chord, moving right creates a staff text there, at 1/4, as one "Add
    // text" step.
    EXPECT_EQ(stepOf([&]() { interaction->navigateToNearText(MoveDirection::Right); }), "Add text");
    const TextBase* made = interaction->editedText();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isType(ElementType::STAFF_TEXT));
    EXPECT_EQ(made->tick(), Fraction(1, 4));

    // Back to the first one: it exists, so no step beyond the one the typing joined.
    const size_t steps = undoStack->undoRedoActionCount();
    type("p");
    interaction->navigateToNearText(MoveDirection::Left);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Add text"));
    EXPECT_EQ(interaction->editedText(), text);
}

TEST_F(NotationCommandsTests, figured_bass_is_added_to_a_note_and_typed_from_note_to_note)
{
    interaction->clearSelection();
    // With no note selected there is nothing to attach a figure to, so no step is recorded.
    EXPECT_EQ(stepOf([&]() { interaction->addFiguredBass(); }), "");

    interaction->select({ chordAt(0, Fraction(0, 1))->upNote() }, SelectType::SINGLE, 0);
    EXPECT_EQ(stepOf([&]() { interaction->addFiguredBass(); }), "Add figured bass");
    const TextBase* first = interaction->editedText();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isType(ElementType::FIGURED_BASS));
    type("6");

    // Moving right from the figure on the first chord creates one on the chord at 1/4, as a named
    // step.
    interaction->navigateToNearFiguredBass(MoveDirection::Right);
    EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Navigate to next figured bass"));
    ASSERT_TRUE(interaction->editedText());
    EXPECT_EQ(interaction->editedText()->tick(), Fraction(1, 4));

    // Back to the one that exists: the typing joins the step that made the second, no new step.
    const size_t steps = undoStack->undoRedoActionCount();
    type("4");
    interaction->navigateToNearFiguredBass(MoveDirection::Left);
    EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
    EXPECT_EQ(interaction->editedText(), first);
}

// A text that was just made and is left empty goes with its step when the edit moves on; what
// ends its edit must not touch it afterwards (the sanitizer build reports any such use).
TEST_F(NotationCommandsTests, moving_on_from_a_new_empty_text_leaves_nothing_of_it)
{
    struct Case {
        const char* label;
        ElementType type;
        std::function<void()> start;
        std::function<void()> moveOn;
    };
    const std::vector<Case> cases = {
        { "chord symbol", ElementType::HARMONY,
          [&]() { interaction->addTextToItem(TextStyleType::HARMONY_A, chordAt(1, Fraction(0, 1))); },
          [&]() { interaction->navigateToNearHarmony(MoveDirection::Right, false); } },
        { "chord symbol, next measure", ElementType::HARMONY,
          [&]() { interaction->addTextToItem(TextStyleType::HARMONY_A, chordAt(1, Fraction(0, 1))); },
          [&]() { interaction->navigateToHarmonyInNearMeasure(MoveDirection::Right); } },
        { "figured bass", ElementType::FIGURED_BASS,
          [&]() {
              interaction->select({ chordAt(1, Fraction(0, 1))->upNote() }, SelectType::SINGLE, 0);
              interaction->addFiguredBass();
          },
          [&]() { interaction->navigateToNearFiguredBass(MoveDirection::Right); } },
        { "lyrics", ElementType::LYRICS,
          [&]() { interaction->addTextToItem(TextStyleType::LYRICS_ODD, chordAt(1, Fraction(0, 1))->upNote()); },
          [&]() { interaction->navigateToLyrics(MoveDirection::Right, false); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        build(4);
        // The baseline is taken before the item is created, so the creation step must also be gone
        // once the empty items are dropped.
        const size_t steps = undoStack->undoRedoActionCount();
        c.start();
        ASSERT_TRUE(interaction->isTextEditingStarted());
        ASSERT_EQ(interaction->editedText()->type(), c.type);
        // The receiver and the list of ended texts live for one case only, and the handler records
        // every text the end signal reports.
        ivra::async::Asyncable receiver;
        std::vector<TextBase*> ended;
        interaction->textEditingEnded().onReceive(&receiver, [&ended](TextBase* t) { ended.push_back(t); });
        c.moveOn();

        // The empty one is gone from the first beat; the edit went on at a later place.
        Chord* first = chordAt(1, Fraction(0, 1));
        // Chord symbols and figured bass are annotations of the segment, while lyrics belong to
        // the chord, so both places are searched.
        for (const EngravingItem* a : first->segment()->annotations()) {
            EXPECT_NE(a->type(), c.type);
        }
        for (const EngravingItem* l : first->lyrics()) {
            EXPECT_NE(l->type(), c.type);
        }
        ASSERT_TRUE(interaction->isTextEditingStarted());
        // The edit has to be somewhere later than the beat that was left, not back on it.
        EXPECT_GT(interaction->editedText()->tick(), first->tick());
        interaction->endEditText();
        EXPECT_EQ(undoStack->undoRedoActionCount(), steps);
        // Ending the edit of the new, empty text at the later place frees it: listeners learn
        // that the edit ended, but get no pointer to the text that is gone.
        ASSERT_FALSE(ended.empty());
        EXPECT_EQ(ended.back(), nullptr);
    }
}

// Moving a figured bass to the next or previous measure: it goes to the first beat of that
// measure, made there when there is none; from the first or last measure there is nowhere to go.
TEST_F(NotationCommandsTests, figured_bass_moves_to_the_first_beat_of_the_next_or_previous_measure)
{
    struct Case {
        const char* name;
        int fromMeasure;
        MoveDirection direction;
        int toMeasure; // -1: it stays
    };
    // From the second measure, Right reaches the third and Left the first. From the third measure
    // (the last of three) Right has nowhere to go, and from the first measure Left has nowhere to
    // go; in both, the same figure stays in edit.
    const Case cases[] = {
        { "next measure", 1, MoveDirection::Right, 2 },
        { "previous measure", 1, MoveDirection::Left, 0 },
        { "past the last measure", 2, MoveDirection::Right, -1 },
        { "before the first measure", 0, MoveDirection::Left, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(3);
        // The figure starts on beat 2, at 1/4, of the measure it leaves, so a figure that lands at
        // the other measure's start is a new one.
        interaction->select({ chordAt(c.fromMeasure, Fraction(1, 4))->upNote() }, SelectType::SINGLE, 0);
        interaction->addFiguredBass();
        type("6");
        const TextBase* first = interaction->editedText();
        ASSERT_TRUE(first && first->isType(ElementType::FIGURED_BASS));

        interaction->navigateToFiguredBassInNearMeasure(c.direction);
        const TextBase* edited = interaction->editedText();
        if (c.toMeasure < 0) {
            EXPECT_EQ(edited, first);
            continue;
        }
        ASSERT_TRUE(edited && edited->isType(ElementType::FIGURED_BASS));
        EXPECT_NE(edited, first);
        // The new figure sits at the target measure's start tick. The step name reads "next" in
        // both directions.
        EXPECT_EQ(edited->tick(), measure(c.toMeasure)->tick());
        EXPECT_EQ(undoStack->topMostUndoActionName().str, orva::String(u"Navigate to next figured bass"));
    }
}
