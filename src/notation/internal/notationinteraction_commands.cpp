// The named editing commands of a notation: each one undoable step over one operation of
// the engraving model (resets, staves, notes, voices and pitch), plus the view flags and the
// commands that decide more. Measure, frame and system commands are in
// notationinteraction_measures.cpp.

#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include "global/log.h"
#include "global/profiler/profiler.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/transpose/transpose.h"

#include "notationnoteinput.h"
#include "notationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::TranslatableString;

using tes::notation::interaction::commandName;

namespace {
// The highest voice index; voices run from 0 to 3 in the checks below.
constexpr voice_idx_t kLastVoice = 3;
}

// Shared shape of the simple commands: nothing happens without a score; otherwise the operation
// runs between startEdit and apply as one undoable step, with no rollback or error check.
void NotationInteraction::runCommand(const TranslatableString& name, const std::function<void(Score*)>& operation)
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(name);
    operation(s);
    apply();
}

bool NotationInteraction::selectionIsEmpty() const
{
    // A missing selection object counts as empty, so the guards below also hold before one exists.
    return !m_selection || m_selection->isNone();
}

void NotationInteraction::setErrorAndShow(TsError error)
{
    // The error is stored as a full error, not a warning, before it is shown.
    Quenor::_error = error;
    Quenor::_errorIsWarning = false;
    checkAndShowError();
}

// ---- Resets and staves

void NotationInteraction::resetTextStyleOverrides()
{
    runCommand(commandName("Reset text style overrides"), [](Score* s) { s->cmdResetTextStyleOverrides(); });
}

void NotationInteraction::resetBeamMode()
{
    runCommand(commandName("Reset beams"), [](Score* s) { s->cmdResetBeamMode(); });
}

void NotationInteraction::resetToDefaultLayout()
{
    PROFILE_FUNCTION();
    runCommand(commandName("Reset to default layout"), [](Score* s) { s->cmdResetToDefaultLayout(); });
}

void NotationInteraction::resetShapesAndPosition()
{
    Score* s = score();
    if (!s) {
        return;
    }
    startEdit(commandName("Reset shapes and positions"));
    // A spanner's segments are reset as well as the spanner itself.
    auto resetItem = [](EngravingItem* e) {
        e->reset();
        if (e->isSpanner()) {
            for (SpannerSegment* seg : static_cast<Spanner*>(e)->spannerSegments()) {
                seg->reset();
            }
        }
    };
    // A single selected element is reset alone; otherwise every element in the selection list is.
    if (EngravingItem* single = s->selection().element()) {
        resetItem(single);
    } else {
        const std::vector<EngravingItem*> elements = s->selection().elements();
        for (EngravingItem* e : elements) {
            resetItem(e);
        }
    }
    apply();
}

void NotationInteraction::explodeSelectedStaff()
{
    Score* s = score();
    if (!s || !m_selection || !m_selection->isRange()) {
        return;
    }
    startEdit(commandName("Explode"));
    // Exploding needs a range selection; on failure the opened step is rolled back, and any stored
    // error is shown either way.
    if (s->cmdExplode()) {
        apply();
    } else {
        rollback();
    }
    checkAndShowError();
}

void NotationInteraction::implodeSelectedStaff()
{
    Score* s = score();
    if (!s || !m_selection || !m_selection->isRange()) {
        return;
    }
    startEdit(commandName("Implode"));
    // Same pattern as explode: range only, rollback on failure, error shown afterwards.
    if (s->cmdImplode()) {
        apply();
    } else {
        rollback();
    }
    checkAndShowError();
}

// ---- View flags

ScoreConfig NotationInteraction::scoreConfig() const
{
    // Without a score, the default-constructed config is returned.
    ScoreConfig config;
    const Score* s = score();
    if (!s) {
        return config;
    }
    config.isShowInvisibleElements = s->showInvisible();
    config.isShowUnprintableElements = s->showUnprintable();
    config.isShowFrames = s->showFrames();
    config.isShowPageMargins = s->showPageborders();
    config.isShowSoundFlags = s->showSoundFlags();
    config.isMarkIrregularMeasures = s->markIrregularMeasures();
    return config;
}

void NotationInteraction::setScoreConfig(const ScoreConfig& config)
{
    Score* s = score();
    // An unchanged config returns early, so no empty undo step is recorded.
    if (!s || scoreConfig() == config) {
        return;
    }
    startEdit(commandName("Set score view settings"));
    s->setShowInvisible(config.isShowInvisibleElements);
    s->setShowUnprintable(config.isShowUnprintableElements);
    s->setShowFrames(config.isShowFrames);
    s->setShowPageborders(config.isShowPageMargins);
    s->setShowSoundFlags(config.isShowSoundFlags);
    s->setMarkIrregularMeasures(config.isMarkIrregularMeasures);
    EngravingItem* selected = s->selection().element();
    // When the new flags leave the selected element unavailable for interaction, the selection is
    // cleared so that nothing stays selected that cannot be worked with.
    if (selected && !selected->isInteractionAvailable()) {
        clearSelection();
    }
    apply();
}

// ---- Notes, voices and pitch

void NotationInteraction::transpose(const TransposeOptions& o)
{
    // The options are captured by reference; runCommand calls the lambda before returning, so they
    // are still alive when it runs.
    runCommand(commandName("Transposition"), [&o](Score* s) {
        Transpose::transpose(s, o.mode, o.direction, o.key, o.interval, o.needTransposeKeys, o.needTransposeChordNames,
                             o.needTransposeDoubleSharpsFlats);
    });
}

void NotationInteraction::swapVoices(voice_idx_t voiceA, voice_idx_t voiceB)
{
    // Both voices must be distinct and within 0 to 3, with a non-empty selection.
    if (selectionIsEmpty() || voiceA == voiceB || voiceA > kLastVoice || voiceB > kLastVoice) {
        return;
    }
    runCommand(commandName("Swap voices"), [voiceA, voiceB](Score* s) { s->cmdExchangeVoice(voiceA, voiceB); });
}

void NotationInteraction::addIntervalToSelectedNotes(int interval)
{
    Score* s = score();
    // Allowed intervals are -10 to -2 and 1 to 10; 0, -1 and anything beyond ±10 do nothing.
    if (!s || !((interval >= -10 && interval <= -2) || (interval >= 1 && interval <= 10))) {
        return;
    }
    std::vector<Note*> notes;
    const Selection& sel = s->selection();
    if (sel.isRange()) {
        const bool multi = sel.rangeContainsMultiNoteChords();
        for (ChordRest* cr : s->getSelectedChordRests()) {
            if (!cr->isChord()) {
                continue;
            }
            const std::vector<Note*>& chordNotes = static_cast<Chord*>(cr)->notes();
            const size_t n = chordNotes.size();
            for (size_t k = 0; k < n; ++k) {
                // One note per chord: for a negative interval the indices are tried from 0
                // upwards, otherwise from the last down, and the first index canSelectNoteIdx
                // accepts is taken, so for three notes and an interval of 3 the order tried is 2,
                // 1, 0.
                const size_t idx = interval < 0 ? k : n - 1 - k;
                if (sel.canSelectNoteIdx(idx, n, multi)) {
                    notes.push_back(chordNotes[idx]);
                    break;
                }
            }
        }
    } else {
        notes = sel.noteList();
    }
    if (notes.empty()) {
        // With no note to build on, the error is shown and no undoable step is opened.
        setErrorAndShow(TsError::NO_NOTE_SELECTED);
        return;
    }
    startEdit(commandName("Add interval"));
    s->addInterval(interval, notes);
    apply();
}

void NotationInteraction::addFret(int fret)
{
    // The fret number appears in the undo step's name.
    runCommand(commandName("Enter note at fret %1").arg(fret), [fret](Score* s) { s->cmdAddFret(fret); });
}

void NotationInteraction::changeSelectedElementsVoice(voice_idx_t voice)
{
    // A voice index above 3 or an empty selection does nothing.
    if (voice > kLastVoice || selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Change voice"), [voice](Score* s) { s->changeSelectedElementsVoice(voice); });
}

void NotationInteraction::changeSelectedElementsVoiceAssignment(VoiceAssignment assignment)
{
    if (selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Change voice assignment"),
               [assignment](Score* s) { s->changeSelectedElementsVoiceAssignment(assignment); });
}

void NotationInteraction::addAnchoredLineToSelectedNotes()
{
    if (selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Add note-anchored line"), [](Score* s) { s->addNoteLine(); });
}

void NotationInteraction::addTimeSignature(Measure* measure, staff_idx_t staffIndex, TimeSig* timeSignature)
{
    // Every argument, pointers included, is captured by value into the operation.
    runCommand(commandName("Add time signature"), [=](Score* s) { s->cmdAddTimeSig(measure, staffIndex, timeSignature, true); });
}

void NotationInteraction::realizeSelectedChordSymbols(bool literal, Voicing voicing, HDuration durationType)
{
    if (selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Realize chord symbols"),
               [=](Score* s) { s->cmdRealizeChordSymbols(literal, voicing, durationType); });
}

void NotationInteraction::extendToNextNote()
{
    if (selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Extend to next note"), [](Score* s) { s->cmdExtendToNextNote(); });
}

void NotationInteraction::fillSelectionWithSlashes()
{
    if (selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Fill with slashes"), [](Score* s) { s->cmdSlashFill(); });
}

void NotationInteraction::replaceSelectedNotesWithSlashes()
{
    if (selectionIsEmpty()) {
        return;
    }
    runCommand(commandName("Toggle rhythmic slash notation"), [](Score* s) { s->cmdSlashRhythm(); });
}

void NotationInteraction::changeEnharmonicSpelling(bool both)
{
    runCommand(commandName("Change enharmonic spelling"), [both](Score* s) { s->changeEnharmonicSpelling(both); });
}

void NotationInteraction::spellPitches()
{
    runCommand(commandName("Optimize enharmonic spelling"), [](Score* s) { s->spell(); });
}

void NotationInteraction::spellPitchesWithSharps()
{
    runCommand(commandName("Respell pitches with sharps"), [](Score* s) { s->spellWithSharpsOrFlats(Prefer(13)); });
}

void NotationInteraction::spellPitchesWithFlats()
{
    runCommand(commandName("Respell pitches with flats"), [](Score* s) { s->spellWithSharpsOrFlats(Prefer(8)); });
}

void NotationInteraction::regroupNotesAndRests()
{
    runCommand(commandName("Regroup rhythms"), [](Score* s) { s->cmdResetNoteAndRestGroupings(); });
}

void NotationInteraction::resequenceRehearsalMarks()
{
    runCommand(commandName("Resequence rehearsal marks"), [](Score* s) { s->cmdResequenceRehearsalMarks(); });
}

void NotationInteraction::toggleArticulation(SymId symbolId)
{
    runCommand(commandName("Toggle articulation"), [symbolId](Score* s) { s->toggleArticulation(symbolId); });
}

void NotationInteraction::toggleOrnament(SymId symbolId)
{
    runCommand(commandName("Toggle ornament"), [symbolId](Score* s) { s->toggleOrnament(symbolId); });
}

void NotationInteraction::toggleAutoplace(bool all)
{
    runCommand(commandName("Toggle automatic placement"), [all](Score* s) { s->cmdToggleAutoplace(all); });
}

bool NotationInteraction::canInsertClef(ClefType type) const
{
    const Score* s = score();
    return s && s->canInsertClef(type);
}

void NotationInteraction::insertClef(ClefType type)
{
    runCommand(commandName("Add clef"), [type](Score* s) { s->cmdInsertClef(type); });
}

void NotationInteraction::changeAccidental(AccidentalType accidental)
{
    runCommand(commandName("Add accidental"), [accidental](Score* s) { s->changeAccidental(accidental); });
}

void NotationInteraction::transposeSemitone(int steps)
{
    runCommand(commandName("Transpose semitone"), [steps](Score* s) { Transpose::transposeSemitone(s, steps); });
}

void NotationInteraction::transposeDiatonicAlterations(TransposeDirection direction)
{
    runCommand(commandName("Transpose diatonically"),
               [direction](Score* s) { Transpose::transposeDiatonicAlterations(s, direction); });
}

// ---- Location and debugging

void NotationInteraction::getLocation()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // Item choice falls back in order: the single selected element, the current chord or rest (a
    // chord's up note), then the score's first element.
    EngravingItem* item = s->selection().element();
    if (!item) {
        ChordRest* cr = s->selection().currentCR();
        if (cr) {
            item = cr->isChord() ? static_cast<EngravingItem*>(static_cast<Chord*>(cr)->upNote()) : cr;
        }
        if (!item) {
            item = s->firstElement(false);
        }
        if (!item) {
            return;
        }
    }
    // Only notes and chord symbols get setPlayNote before being selected and shown.
    if (item->isNote() || item->isHarmony()) {
        s->setPlayNote(true);
    }
    select({ item }, SelectType::SINGLE, 0);
    showItem(item, -1);
}

void NotationInteraction::setGetViewRectFunc(const std::function<orva::RectF()>& func)
{
    // The view rectangle callback is passed straight on to note input.
    m_noteInput->setGetViewRectFunc(func);
}

void NotationInteraction::toggleDebugShowGapRests()
{
    // Toggling only relayouts the whole score, inside an undoable step.
    runCommand(TranslatableString("debugOption", "Toggle show gap rests"), [](Score* s) { s->setLayoutAll(); });
}
