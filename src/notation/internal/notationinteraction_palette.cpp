// Applying a palette item to the selection: each target gets its own copy of the item
// through the target's own drop, as if the item had been dropped on it.

#include "notationinteraction.h"

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/actionicon.h"
#include "engraving/dom/articulation.h"
#include "engraving/dom/chord.h"
#include "engraving/dom/clef.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/guitarbend.h"
#include "engraving/dom/hairpin.h"
#include "engraving/dom/input.h"
#include "engraving/dom/instrumentchange.h"
#include "engraving/dom/keysig.h"
#include "engraving/dom/layoutbreak.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/rootitem.h"
#include "engraving/dom/score.h"
#include "engraving/dom/segment.h"
#include "engraving/dom/select.h"
#include "engraving/dom/selectionfilter.h"
#include "engraving/dom/slur.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/staff.h"
#include "engraving/dom/stafftype.h"
#include "engraving/dom/timesig.h"
#include "engraving/dom/utils.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/rw/compat/dummyelement.h"
#include "engraving/rw/rwregister.h"
#include "engraving/rw/xmlreader.h"

#include "notationnoteinput.h"
#include "itemtype.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::TranslatableString;

namespace {
// Line types that, when marked system-wide and applied without Ctrl, go on the top staff only.
bool isSystemWideLineType(ElementType type)
{
    switch (type) {
    case ElementType::VOLTA:
    case ElementType::HAIRPIN:
    case ElementType::OTTAVA:
    case ElementType::LET_RING:
    case ElementType::GRADUAL_TEMPO_CHANGE:
    case ElementType::PALM_MUTE:
    case ElementType::WHAMMY_BAR:
    case ElementType::RASGUEADO:
    case ElementType::HARMONIC_MARK:
    case ElementType::PICK_SCRAPE:
    case ElementType::TEXTLINE:
    case ElementType::PEDAL:
    case ElementType::NOTELINE:
        return true;
    default:
        return false;
    }
}

// Returns -1 for anything that is not an action icon, so a non-negative result means the item is
// one.
int actionTypeOf(const EngravingItem* e)
{
    return isType(e, ElementType::ACTION_ICON) ? static_cast<int>(itemCast<ActionIcon>(e)->actionType()) : -1;
}

bool isSlurLike(const EngravingItem* e)
{
    return isType(e, ElementType::SLUR) || isType(e, ElementType::HAMMER_ON_PULL_OFF)
           || isType(e, ElementType::TAPPING_HALF_SLUR);
}

bool isArticulationLike(const EngravingItem* e)
{
    return isType(e, ElementType::ARTICULATION) || isType(e, ElementType::ORNAMENT) || isType(e, ElementType::TAPPING);
}

// A fresh copy of the palette item, read back from its own drag data.
EngravingItem* copyOf(const EngravingItem* element, Score* score)
{
    const orva::ByteArray data = element->mimeData(orva::PointF());
    XmlReader reader(data);
    orva::PointF dragOffset;
    Fraction duration(1, 4);
    const ElementType type = EngravingItem::readType(reader, &dragOffset, &duration);
    EngravingItem* copy = Factory::createItem(type, score->rootItem()->dummy());
    if (!copy) {
        return nullptr;
    }
    rw::RWRegister::reader()->doReadItem(copy, reader);
    copy->styleChanged();
    return copy;
}
}

// Opens one undoable edit for the whole application, dispatches on the selection kind, then
// commits. The guard's shared flag is copied before dispatch because an instrument choice prompt
// can destroy this object; when that happens the method returns false without touching any member.
bool NotationInteraction::applyPaletteElement(EngravingItem* element, Qt::KeyboardModifiers modifiers)
{
    ON_ASSERT_FAILED(element) {
        return false;
    }
    Score* s = score();
    if (!s) {
        return false;
    }
    const Selection sel = s->selection();
    if (sel.isNone()) {
        return false;
    }

    startEdit(TranslatableString("undoableAction", "Apply palette element: %1").arg(element->typeUserName()));
    m_paletteApplicationStopped = false;
    const std::shared_ptr<bool> alive = m_instrumentChoiceGuard.alive;
    if (sel.isRange()) {
        applyPaletteElementToRange(element, s, sel, modifiers);
    } else if (sel.isList()) {
        applyPaletteElementToList(element, s, sel, modifiers);
    } else {
        LOGD() << "unknown selection state";
    }
    if (!*alive) {
        return false;
    }

    // The rollback has already undone the edit, so apply() is skipped.
    if (m_paletteApplicationStopped) {
        // A rejected instrument choice rolled the whole change back: nothing to commit or send.
        m_paletteApplicationStopped = false;
        setDropTarget(nullptr, true);
        return true;
    }

    m_notifyAboutDropChanged = true;
    s->setSelectionChanged(true);
    apply();
    setDropTarget(nullptr, true);
    checkAndShowError();
    return true;
}

// Drops a fresh copy of the palette item on one target. It returns false only to stop the caller's
// loop: after an earlier rejected instrument choice, or when this drop's choice is rejected.
bool NotationInteraction::applyDropPaletteElement(Score* score, EngravingItem* target, EngravingItem* element,
                                                  Qt::KeyboardModifiers modifiers, track_idx_t track)
{
    if (!target || m_paletteApplicationStopped) {
        return !m_paletteApplicationStopped;
    }
    EditData fresh(&m_scoreCallbacks);
    // During text editing the live edit data is used, so a drop into the text being edited sees
    // the edit state; otherwise a fresh EditData is used.
    EditData& ed = isTextEditingStarted() ? m_editData : fresh;
    ed.modifiers = static_cast<int>(modifiers);
    ed.dropElement = element;
    ed.track = track == orva::nidx ? target->track() : track;

    // Acceptance is tested against the palette item itself, but a copy is what gets dropped, so
    // the palette item is never placed in the score.
    if (!target->acceptDrop(ed)) {
        ed.dropElement = nullptr;
        return true;
    }
    ed.dropElement = copyOf(element, score);
    if (!ed.dropElement) {
        return true;
    }
    EngravingItem* dropped = target->drop(ed);

    const std::shared_ptr<bool> alive = m_instrumentChoiceGuard.alive;
    // A dropped instrument change asks for an instrument. On rejection the changes are rolled back
    // and the stop flag is set, so the remaining targets are skipped and applyPaletteElement
    // commits nothing.
    if (dropped && isType(dropped, ElementType::INSTRUMENT_CHANGE)
        && !selectInstrument(itemCast<InstrumentChange>(dropped))) {
        if (!*alive) {
            return false;
        }
        ed.dropElement = nullptr;
        if (m_undoStack) {
            m_undoStack->rollbackChanges();
        }
        m_paletteApplicationStopped = true;
        return false;
    }

    if (dropped) {
        // When the dropped item has voice assignment properties and the target has none, its track
        // and voice assignment start from the target's track, with the Ctrl state passed on.
        if (dropped->hasVoiceAssignmentProperties() && !target->hasVoiceAssignmentProperties()) {
            dropped->setInitialTrackAndVoiceAssignment(target->track(), modifiers & Qt::ControlModifier);
        }
        if (!score->inputState().noteEntryMode()) {
            selectAndStartEditIfNeeded(dropped);
        }
    }
    // A single-element selection finishes any pending fretboard diagram addition.
    if (score->selection().elements().size() == 1) {
        doFinishAddFretboardDiagram();
    }
    ed.dropElement = nullptr;
    m_notifyAboutDropChanged = true;
    return true;
}

// Handles list selections. The branches are tried in order and only the first that matches runs,
// so a special case must come before the final per-target loop.
void NotationInteraction::applyPaletteElementToList(EngravingItem* element, Score* score, const Selection& sel,
                                                    Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    InputState& is = score->inputState();
    ChordRest* first = sel.firstChordRest();
    ChordRest* last = sel.lastChordRest();
    // A spanner can be placed when there is one chord or rest, or when exactly two elements lie on
    // different chords or rests of the same staff.
    const bool spannerSpan = (first && first == last)
                             || (first && last && first != last && first->staffIdx() == last->staffIdx()
                                 && sel.elements().size() == 2);
    const int action = actionTypeOf(element);
    // Action codes 24, 28 and 32, or a glissando, join two notes directly when exactly two notes
    // at different ticks are selected.
    const bool lineNoteToNote = (action == 24 || action == 28 || action == 32 || isType(element, ElementType::GLISSANDO))
                                && sel.elements().size() == 2 && isType(sel.elements()[0], ElementType::NOTE)
                                && isType(sel.elements()[1], ElementType::NOTE)
                                && sel.elements()[0]->tick() != sel.elements()[1]->tick();

    const Staff* inputStaff = is.track() != orva::nidx ? score->staff(is.track() / kVoices) : nullptr;
    const StaffType* inputStaffType = inputStaff ? inputStaff->staffType(is.tick()) : nullptr;
    const bool drumInput = inputStaffType && inputStaffType->group() == StaffGroup::PERCUSSION
                           && isType(element, ElementType::CHORD);

    // A chord dropped during percussion input goes on the input position. Without Shift the input
    // segment moves back to the nearest chord-rest segment holding an element on the input track,
    // or to the measure's first chord-rest segment, and the voice is expanded. With Shift, or when
    // no chord or rest results, the first selected element is used.
    if (drumInput) {
        EngravingItem* target = nullptr;
        if (!(modifiers & Qt::ShiftModifier)) {
            if (Segment* seg = is.segment()) {
                Segment* found = nullptr;
                for (Segment* sg = seg; sg; sg = sg->prev1(SegmentType::ChordRest)) {
                    if (sg->element(is.track())) {
                        found = sg;
                        break;
                    }
                }
                if (!found && seg->measure()) {
                    found = seg->measure()->first(SegmentType::ChordRest);
                }
                if (found) {
                    is.setSegment(found);
                }
            }
            score->expandVoice();
            target = is.cr();
        }
        if ((modifiers & Qt::ShiftModifier) || !target) {
            target = sel.elements().empty() ? nullptr : sel.elements().front();
            if (!target) {
                LOGD() << "nowhere to place drum note";
                return;
            }
        }
        if (isType(target, ElementType::CHORD)) {
            target = itemCast<Chord>(target)->upNote();
        }
        if (!applyDropPaletteElement(score, target, element, modifiers)) {
            return;
        }
        // Playback of the new note and chord is turned off, and input continues on the track of
        // the note that received the drop.
        score->setPlayNote(false);
        score->setPlayChord(false);
        is.setTrack(target->track());
        return;
    }

    if (action == static_cast<int>(ActionIconType::PARENTHESES) && !sel.noteList().empty()) {
        score->cmdAddParenthesesToNotes(sel.noteList());
    } else if (action == static_cast<int>(ActionIconType::SYSTEM_LOCK)) {
        EditSystemLocks::applyLockToSelection(score);
    } else if (isType(element, ElementType::LAYOUT_BREAK)) {
        score->cmdToggleLayoutBreak(itemCast<LayoutBreak>(element)->layoutBreakType());
    } else if (isSlurLike(element)) {
        doAddSlur(itemCast<Slur>(element));
    } else if ((isSystemWideLineType(element->type()) || isType(element, ElementType::TRILL)
                || isType(element, ElementType::VIBRATO) || isType(element, ElementType::GUITAR_BEND_HOLD))
               && element->isSpanner() && spannerSpan) {
        Segment* startSegment = first->segment();
        Segment* endSegment = nullptr;
        // A pedal spanning several chords ends at the next chord or rest after the last one on its
        // track. Other lines end at the first chord-rest, clef or end bar line segment after the
        // last chord or rest.
        if (isType(element, ElementType::PEDAL) && first != last) {
            endSegment = last->segment()->nextCR(last->track(), true);
        } else {
            endSegment = last->nextSegmentAfterCR(SegmentType::ChordRest | SegmentType::Clef | SegmentType::EndBarLine);
        }
        Spanner* spanner = itemCast<Spanner>(element->clone());
        spanner->setScore(score);
        spanner->styleChanged();
        if (isType(spanner, ElementType::HAIRPIN)) {
            const HairpinType type = itemCast<Hairpin>(spanner)->hairpinType();
            // For a hairpin the clone only supplies the type and is deleted at the end of this
            // block; addHairpin creates the hairpin that is placed. Outside note input its first
            // segment is selected and put into edit.
            std::unique_ptr<Spanner> templ(spanner);
            Hairpin* hairpin = score->addHairpin(type, first, last);
            spanner = hairpin;
            if (hairpin && hairpin->frontSegment() && !m_noteInput->isNoteInputMode()) {
                score->select(hairpin->frontSegment(), SelectType::SINGLE, 0);
                startEditElement(hairpin->frontSegment());
            }
        } else {
            const bool systemOnly = isSystemWideLineType(element->type()) && element->systemFlag() && !ctrl;
            if (systemOnly) {
                score->cmdAddSpanner(spanner, 0, startSegment, endSegment, false);
            } else {
                score->cmdAddSpanner(spanner, first->staffIdx(), startSegment, endSegment, ctrl);
            }
        }
        if (spanner) {
            if (spanner->hasVoiceAssignmentProperties()) {
                spanner->setInitialTrackAndVoiceAssignment(first->track(), ctrl);
            } else if (spanner->isVoiceSpecific()) {
                spanner->setTrack(first->track());
            }
        }
    } else if (isArticulationLike(element) && sel.elements().size() == 1) {
        EngravingItem* target = sel.elements().front();
        // An articulation selected as the target is replaced by the first note of its chord; a
        // parent that is not a chord, or a chord with no notes, aborts the drop.
        if (isArticulationLike(target)) {
            EngravingItem* parent = target->parentItem();
            if (!parent || !isType(parent, ElementType::CHORD) || itemCast<Chord>(parent)->notes().empty()) {
                return;
            }
            target = itemCast<Chord>(parent)->notes().front();
        }
        applyDropPaletteElement(score, target, element, modifiers);
    } else if (lineNoteToNote) {
        applyLineNoteToNote(score, itemCast<Note>(sel.elements()[0]), itemCast<Note>(sel.elements()[1]), element);
    } else if ((isType(element, ElementType::CLEF) || isType(element, ElementType::KEYSIG)
                || isType(element, ElementType::TIMESIG)) && is.noteEntryMode()) {
        // In note entry a clef, key or time signature goes on the input chord or rest, or else on
        // the first selected element; a chord is replaced by its first note.
        EngravingItem* target = is.cr();
        if (!target) {
            target = sel.elements().empty() ? nullptr : sel.elements().front();
        }
        if (isType(target, ElementType::CHORD) && !itemCast<Chord>(target)->notes().empty()) {
            target = itemCast<Chord>(target)->notes().front();
        }
        applyDropPaletteElement(score, target, element, modifiers);
    } else {
        bool unique = false;
        for (EngravingItem* target : filterTargetElements(sel, element, unique)) {
            if (!applyDropPaletteElement(score, target, element, modifiers)) {
                return;
            }
        }
    }
}

// Handles range selections in a fixed order of cases, each ending with a return. Layout breaks and
// slurs are handled before the start segment is checked, so only they work without one.
void NotationInteraction::applyPaletteElementToRange(EngravingItem* element, Score* score, const Selection& sel,
                                                     Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    Segment* startSegment = sel.startSegment();
    Segment* endSegment = sel.endSegment();
    const int action = actionTypeOf(element);

    bool special = false;
    const std::vector<EngravingItem*> specialTargets = filterTargetElements(sel, element, special);
    if (special) {
        for (EngravingItem* target : specialTargets) {
            bool go = true;
            // A bar line is dropped on the target's measure with the target's track, not on the
            // target itself.
            if (isType(element, ElementType::BAR_LINE)) {
                go = applyDropPaletteElement(score, target->findMeasure(), element, modifiers, target->track());
            } else {
                go = applyDropPaletteElement(score, target, element, modifiers);
            }
            if (!go) {
                return;
            }
        }
        return;
    }

    if (isType(element, ElementType::LAYOUT_BREAK)) {
        score->cmdToggleLayoutBreak(itemCast<LayoutBreak>(element)->layoutBreakType());
        return;
    }
    if (isSlurLike(element)) {
        doAddSlur(itemCast<Slur>(element));
        return;
    }
    if (!startSegment) {
        return;
    }

    if (isType(element, ElementType::CLEF) || isType(element, ElementType::KEYSIG) || isType(element, ElementType::TIMESIG)) {
        Measure* startMeasure = startSegment->measure();
        Measure* restoreMeasure = nullptr;
        // The measure where the old value must return: the one after the end measure, or, when the
        // range starts mid-measure and ends in the same measure, the one after it. A range that
        // starts at the measure start and ends in that measure restores nothing.
        if (endSegment) {
            if (endSegment->measure() == startMeasure) {
                restoreMeasure = startSegment->tick() > startMeasure->tick() ? startMeasure->nextMeasureMM() : nullptr;
            } else {
                restoreMeasure = endSegment->measure()->nextMeasureMM();
            }
        }
        std::vector<staff_idx_t> staves;
        // Clefs, and any item applied with Ctrl, go to every selected staff; a key or time
        // signature without Ctrl goes to the first staff only.
        if (isType(element, ElementType::CLEF) || ctrl) {
            for (staff_idx_t st = sel.staffStart(); st < sel.staffEnd(); ++st) {
                staves.push_back(st);
            }
        } else {
            staves.push_back(sel.staffStart());
        }
        for (staff_idx_t st : staves) {
            const track_idx_t track = st * kVoices;
            EngravingItem* noteTarget = nullptr;
            EngravingItem* restoreNote = nullptr;
            if (isType(element, ElementType::CLEF)) {
                auto topNoteOf = [](ChordRest* cr) -> EngravingItem* {
                    if (cr && cr->isChord()) {
                        return itemCast<Chord>(cr)->upNote();
                    }
                    return cr;
                };
                // A clef starting mid-measure, where the relative tick is not zero, goes on the
                // top note of the first chord at the start; the end chord gets the restoring clef.
                if (startSegment->isChordRestType() && startSegment->rtick().numerator() != 0) {
                    noteTarget = topNoteOf(startSegment->nextChordRest(track));
                }
                if (endSegment && endSegment->isChordRestType()) {
                    restoreNote = topNoteOf(endSegment->nextChordRest(track));
                }
            }
            if (restoreNote || restoreMeasure) {
                // The restoring item copies the staff's value at the end tick. It is dropped
                // before the new item so that it is read before the new clef, key or time
                // signature changes it. The temporary item is freed at the end of the block, since
                // only a copy is dropped.
                const Fraction tick = endSegment ? endSegment->tick() : startSegment->tick();
                Staff* staff = score->staff(st);
                Segment* dummySeg = score->rootItem()->dummy()->segment();
                std::unique_ptr<EngravingItem> restore;
                if (isType(element, ElementType::CLEF)) {
                    Clef* clef = Factory::createClef(dummySeg);
                    clef->setClefType(staff->clef(tick));
                    restore.reset(clef);
                } else if (isType(element, ElementType::KEYSIG)) {
                    KeySig* key = Factory::createKeySig(dummySeg);
                    const KeySigEvent event = staff->keySigEvent(tick);
                    key->setKeySigEvent(event);
                    key->setKey(event.key());
                    restore.reset(key);
                } else if (const TimeSig* old = staff->timeSig(tick)) {
                    TimeSig* ts = Factory::createTimeSig(dummySeg);
                    ts->setFrom(old);
                    restore.reset(ts);
                }
                if (restore) {
                    bool go = restoreNote ? applyDropPaletteElement(score, restoreNote, restore.get(), modifiers)
                              : applyDropPaletteElement(score, restoreMeasure, restore.get(), modifiers, track);
                    if (!go) {
                        return;
                    }
                }
            }
            const bool go = noteTarget ? applyDropPaletteElement(score, noteTarget, element, modifiers)
                            : applyDropPaletteElement(score, startMeasure, element, modifiers, track);
            if (!go) {
                return;
            }
        }
        return;
    }

    if (element->isSLine() && !isType(element, ElementType::GLISSANDO)) {
        std::vector<staff_idx_t> staves;
        // A system-wide line without Ctrl goes once on staff 0; otherwise each selected staff gets
        // its own clone.
        if (isSystemWideLineType(element->type()) && element->systemFlag() && !ctrl) {
            staves.push_back(0);
        } else {
            for (staff_idx_t st = sel.staffStart(); st < sel.staffEnd(); ++st) {
                staves.push_back(st);
            }
        }
        for (staff_idx_t st : staves) {
            Spanner* spanner = itemCast<Spanner>(element->clone());
            spanner->setScore(score);
            spanner->styleChanged();
            score->cmdAddSpanner(spanner, st, startSegment, endSegment, ctrl);
            if (spanner->hasVoiceAssignmentProperties()) {
                spanner->setInitialTrackAndVoiceAssignment(st * kVoices, ctrl);
            }
            selectAndStartEditIfNeeded(spanner);
        }
        return;
    }

    if (element->isTextBase() && !isType(element, ElementType::FINGERING) && !isType(element, ElementType::STICKING)) {
        // System text goes once on the first element of staff 0, and the drop's result is not
        // checked; staff text goes on each selected staff in turn.
        if (element->systemFlag()) {
            applyDropPaletteElement(score, startSegment->firstElementForNavigation(0), element, modifiers);
            return;
        }
        for (staff_idx_t st = sel.staffStart(); st < sel.staffEnd(); ++st) {
            if (!applyDropPaletteElement(score, startSegment->firstElementForNavigation(st), element, modifiers)) {
                return;
            }
        }
        return;
    }

    // For action codes 24 to 31 the chord-rest segments are gathered before any drop, so drops do
    // not change which segments are visited; every note of every chord on the selected tracks is
    // then a target.
    if (action >= 24 && action <= 31) {
        std::vector<Segment*> segments;
        for (Segment* seg = startSegment; seg && seg != endSegment; seg = seg->next1()) {
            if (seg->isChordRestType()) {
                segments.push_back(seg);
            }
        }
        for (Segment* seg : segments) {
            for (track_idx_t track = sel.staffStart() * kVoices; track < sel.staffEnd() * kVoices; ++track) {
                EngravingItem* e = seg->element(track);
                if (!isType(e, ElementType::CHORD)) {
                    continue;
                }
                const std::vector<Note*> notes = itemCast<Chord>(e)->notes();
                for (Note* note : notes) {
                    if (!applyDropPaletteElement(score, note, element, modifiers)) {
                        return;
                    }
                }
            }
        }
        return;
    }

    if (action == static_cast<int>(ActionIconType::PARENTHESES)) {
        score->cmdAddParenthesesToNotes(sel.noteList());
        return;
    }
    if (action == static_cast<int>(ActionIconType::SYSTEM_LOCK)) {
        EditSystemLocks::applyLockToSelection(score);
        return;
    }

    const track_idx_t track1 = sel.staffStart() * kVoices;
    const track_idx_t track2 = sel.staffEnd() * kVoices;
    const bool multi = sel.rangeContainsMultiNoteChords();
    const SelectionFilter& filter = score->selectionFilter();
    // The general case walks every segment and track of the range that the selection filter
    // allows.
    for (Segment* seg = startSegment; seg && seg != endSegment; seg = seg->next1()) {
        for (track_idx_t track = track1; track < track2; ++track) {
            EngravingItem* e = seg->element(track);
            if (!e || !filter.canSelect(e) || !filter.canSelectVoice(track)) {
                continue;
            }
            if (isType(e, ElementType::CHORD)) {
                const std::vector<Note*> notes = itemCast<Chord>(e)->notes();
                // Accidentals, chord lines, glissandi and noteheads go on every note the filter
                // allows; anything else goes on the first such note of the chord only.
                const bool everyNote = isType(element, ElementType::ACCIDENTAL) || isType(element, ElementType::CHORDLINE)
                                       || isType(element, ElementType::GLISSANDO)
                                       || isType(element, ElementType::NOTEHEAD);
                for (size_t i = 0; i < notes.size(); ++i) {
                    if (!filter.canSelectNoteIdx(i, notes.size(), multi)) {
                        continue;
                    }
                    if (!applyDropPaletteElement(score, notes[i], element, modifiers)) {
                        return;
                    }
                    if (!everyNote) {
                        break;
                    }
                }
            } else {
                if (isType(e, ElementType::BAR_LINE) && (isArticulationLike(element)
                                                         || isType(element, ElementType::FERMATA))) {
                    continue;
                }
                if (!applyDropPaletteElement(score, e, element, modifiers)) {
                    return;
                }
            }
        }
        // Items that cannot be placed more than once stop after the first segment, even when that
        // segment had no target.
        if (!element->placeMultiple()) {
            break;
        }
    }
}

void NotationInteraction::applyLineNoteToNote(Score* score, Note* note1, Note* note2, EngravingItem* element)
{
    Chord* c1 = note1->chord();
    Chord* c2 = note2->chord();
    // Orders the two notes so that the line runs from the earlier one: they are swapped when the
    // second chord has an earlier tick, a lower grace index, or is the grace-before chord of the
    // first, or when the first is a grace-after chord of the second.
    bool swap = c2->tick() < c1->tick() || c1->graceIndex() < c2->graceIndex()
                || (c2->isGraceBefore() && c2->explicitParent() == c1)
                || (c1->isGraceAfter() && c1->explicitParent() == c2);
    Note* startNote = swap ? note2 : note1;
    Note* endNote = swap ? note1 : note2;

    const int action = actionTypeOf(element);
    // Action 24 adds a bend and 28 a dive between the two notes, 32 adds a note line, and any
    // other action icon does nothing.
    if (action == 24 || action == 28) {
        score->addGuitarBend(action == 24 ? GuitarBendType::BEND : GuitarBendType::DIVE, startNote, endNote);
        return;
    }
    if (action == 32) {
        score->addNoteLine();
        return;
    }
    if (action >= 0) {
        return;
    }
    if (!(isSystemWideLineType(element->type()) || isType(element, ElementType::TRILL)
          || isType(element, ElementType::VIBRATO) || isType(element, ElementType::GLISSANDO)
          || isType(element, ElementType::GUITAR_BEND) || isType(element, ElementType::GUITAR_BEND_HOLD))) {
        return;
    }
    EditData ed(&m_scoreCallbacks);
    std::unique_ptr<EngravingItem> line(element->clone());
    ed.dropElement = line.get();
    if (!startNote->acceptDrop(ed)) {
        return;
    }
    // The clone ends on the second note and is dropped on the first. If the drop is refused it is
    // freed on return; after the drop it is released and no longer deleted here.
    itemCast<Spanner>(line.get())->setEndElement(endNote);
    line->styleChanged();
    EngravingItem* dropped = startNote->drop(ed);
    line.release();
    if (dropped && !m_noteInput->isNoteInputMode()) {
        doSelect({ dropped }, SelectType::SINGLE, 0);
    }
    ed.dropElement = nullptr;
    m_notifyAboutDropChanged = true;
}

// True only when every note's chord has the symbol among its articulations, compared after
// flipping them to above placement and splitting combined ones. An empty list gives true, and a
// note with no chord gives false.
bool NotationInteraction::notesHaveActiculation(const std::vector<Note*>& notes, SymId articulationSymbolId) const
{
    for (const Note* note : notes) {
        const Chord* chord = note->chord();
        if (!chord) {
            return false;
        }
        std::set<SymId> symbols = flipArticulations(chord->articulationSymbolIds(), PlacementV::ABOVE);
        symbols = splitArticulations(symbols);
        if (symbols.find(articulationSymbolId) == symbols.end()) {
            return false;
        }
    }
    return true;
}
