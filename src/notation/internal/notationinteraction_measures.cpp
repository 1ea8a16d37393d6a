// Measure, frame and system commands of a notation: layout breaks and system locks, stretch,
// splitting and joining measures, adding measures and frames, removing measures.

#include "notationinteraction.h"
#include "notationinteraction_support.h"

#include "global/log.h"
#include "global/translation.h"

#include "engraving/dom/chord.h"
#include "engraving/dom/chordrest.h"
#include "engraving/dom/factory.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/measure.h"
#include "engraving/dom/note.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/system.h"
#include "engraving/editing/editsystemlocks.h"
#include "engraving/editing/splitjoin.h"

#include "notation.h"
#include "notationselection.h"

using namespace tes::notation;
using namespace tes::engraving;
using orva::TranslatableString;

using tes::notation::interaction::commandName;
using tes::notation::interaction::setLastError;

namespace {
// Returns null for any other box type, which makes addBoxes return before opening a step. Only the
// measure name carries a %Ln count.
const char* boxActionName(BoxType type)
{
    switch (type) {
    case BoxType::Vertical: return "Add vertical frame";
    case BoxType::Horizontal: return "Add horizontal frame";
    case BoxType::Measure: return "Add %Ln measure(s)";
    case BoxType::Text: return "Add text frame";
    case BoxType::Fret: return "Add fretboard diagram legend";
    default: return nullptr;
    }
}

// Returns INVALID for other types; addBoxes rejects those through boxActionName before this is
// reached.
ElementType boxItemType(BoxType type)
{
    switch (type) {
    case BoxType::Vertical: return ElementType::VBOX;
    case BoxType::Horizontal: return ElementType::HBOX;
    case BoxType::Measure: return ElementType::MEASURE;
    case BoxType::Text: return ElementType::TBOX;
    case BoxType::Fret: return ElementType::FBOX;
    default: return ElementType::INVALID;
    }
}
}

// ---- Layout breaks and system locks

bool NotationInteraction::toggleLayoutBreakAvailable() const
{
    // Unavailable with an empty selection or while text is being edited.
    return !selectionIsEmpty() && !isTextEditingStarted();
}

void NotationInteraction::toggleLayoutBreak(LayoutBreakType type)
{
    runCommand(commandName("Toggle layout break"), [type](Score* s) { s->cmdToggleLayoutBreak(type); });
}

void NotationInteraction::moveMeasureToPrevSystem()
{
    // The selection's last measure base moves back to the previous system, while
    // moveMeasureToNextSystem below uses the first one. Nothing runs without a selected measure
    // base.
    Score* s = score();
    MeasureBase* m = s ? s->selection().endMeasureBase() : nullptr;
    if (!m) {
        return;
    }
    runCommand(commandName("Move measure to previous system"),
               [m](Score* sc) { EditSystemLocks::moveMeasureToPrevSystem(sc, m); });
}

void NotationInteraction::moveMeasureToNextSystem()
{
    Score* s = score();
    MeasureBase* m = s ? s->selection().startMeasureBase() : nullptr;
    if (!m) {
        return;
    }
    runCommand(commandName("Move measure to next system"),
               [m](Score* sc) { EditSystemLocks::moveMeasureToNextSystem(sc, m); });
}

void NotationInteraction::toggleSystemLock()
{
    // Without a selection object, an empty list of systems is passed to toggleSystemLock.
    const std::vector<System*> systems = m_selection ? m_selection->selectedSystems() : std::vector<System*>();
    runCommand(commandName("Lock/unlock selected system(s)"),
               [&systems](Score* s) { EditSystemLocks::toggleSystemLock(s, systems); });
}

void NotationInteraction::toggleScoreLock()
{
    runCommand(commandName("Lock/unlock all systems"), [](Score* s) { EditSystemLocks::toggleScoreLock(s); });
}

void NotationInteraction::makeIntoSystem()
{
    Score* s = score();
    if (!s) {
        return;
    }
    // The new system runs from the first to the last measure base of the selection, and both must
    // exist.
    MeasureBase* first = s->selection().startMeasureBase();
    MeasureBase* last = s->selection().endMeasureBase();
    if (!first || !last) {
        return;
    }
    runCommand(commandName("Create system from selection"),
               [first, last](Score* sc) { EditSystemLocks::makeIntoSystem(sc, first, last); });
}

void NotationInteraction::applySystemLock()
{
    runCommand(commandName("Apply system lock to selection"), [](Score* s) { EditSystemLocks::applyLockToSelection(s); });
}

void NotationInteraction::addRemoveSystemLocks(AddRemoveSystemLockType type, int interval)
{
    // interval is used only for MeasuresInterval and is 0 otherwise. Only AllSystemsInSelection
    // locks the current systems, so any other type passes 0 and false.
    const int lockInterval = type == AddRemoveSystemLockType::MeasuresInterval ? interval : 0;
    const bool lockCurrentSystems = type == AddRemoveSystemLockType::AllSystemsInSelection;
    runCommand(commandName("Measures per system"), [lockInterval, lockCurrentSystems](Score* s) {
        EditSystemLocks::addRemoveSystemLocks(s, lockInterval, lockCurrentSystems);
    });
}

// ---- Stretch

void NotationInteraction::addStretch(double value)
{
    // A negative value picks the decrease name; value itself goes to cmdAddStretch unchanged.
    runCommand(commandName(value < 0 ? "Decrease layout stretch" : "Increase layout stretch"),
               [value](Score* s) { s->cmdAddStretch(value); });
}

void NotationInteraction::resetStretch()
{
    runCommand(commandName("Reset layout stretch"), [](Score* s) { s->resetUserStretch(); });
}

// ---- Measures and frames

void NotationInteraction::splitSelectedMeasure()
{
    Score* s = score();
    EngravingItem* e = m_selection->element();
    if (!s || !e) {
        return;
    }
    // A selected rest is used as it is and a note gives its chord; any other element leaves cr
    // null, and nothing happens.
    ChordRest* cr = nullptr;
    if (e->isRest()) {
        cr = static_cast<ChordRest*>(e);
    } else if (e->isNote()) {
        cr = static_cast<Note*>(e)->chord();
    }
    if (!cr) {
        return;
    }
    // The split works on the master score at cr's tick. startEdit, the split, apply and
    // checkAndShowError run in that order.
    startEdit(commandName("Split measure"));
    SplitJoinMeasure::splitMeasure(s->masterScore(), cr->tick());
    apply();
    checkAndShowError();
}

void NotationInteraction::joinSelectedMeasures()
{
    Score* s = score();
    // Only a range selection joins measures, from its first measure's tick to its last one's.
    if (!s || !m_selection->isRange()) {
        return;
    }
    const auto [first, last] = m_selection->range()->measureRange();
    if (!first || !last) {
        return;
    }
    startEdit(commandName("Join measures"));
    SplitJoinMeasure::joinMeasures(s->masterScore(), first->tick(), last->tick());
    apply();
    checkAndShowError();
}

void NotationInteraction::addBoxes(BoxType boxType, int count, AddBoxesTarget target)
{
    Score* s = score();
    if (!s) {
        return;
    }
    // An index of -1 leaves no base to insert before, so the boxes are appended. takeSignatures
    // starts true and becomes false for insertion after the selection, unless adjusted below.
    int index = -1;
    bool takeSignatures = true;
    switch (target) {
    case AddBoxesTarget::AtStartOfScore: {
        const Measure* m = s->firstMeasure();
        // An empty score gives -1 here as well.
        index = m ? m->index() : -1;
        break;
    }
    case AddBoxesTarget::AfterSelection:
    case AddBoxesTarget::BeforeSelection: {
        const bool before = target == AddBoxesTarget::BeforeSelection;
        takeSignatures = before;
        if (m_selection->isNone()) {
            setLastError(TsError::NO_MEASURE_SELECTED);
            checkAndShowError();
            return;
        }
        if (m_selection->isRange()) {
            const auto [first, last] = m_selection->range()->measureRange();
            // Before a range, the boxes take the range's first index; after it, the index past its
            // last. A missing end falls back to 0.
            if (before) {
                index = first ? first->index() : 0;
            } else {
                index = last ? last->index() + 1 : 0;
            }
            break;
        }
        const std::vector<EngravingItem*> elements = m_selection->elements();
        ON_ASSERT_FAILED(!elements.empty()) {
            setLastError(TsError::NO_MEASURE_SELECTED);
            checkAndShowError();
            return;
        }
        const EngravingItem* kept = nullptr;
        const MeasureBase* keptMeasure = nullptr;
        int keptIndex = -1;
        // Keeps the element with the lowest measure base index for insertion before, and the
        // highest for insertion after. Elements outside any measure base are skipped, and on equal
        // indices the first one found stays.
        for (const EngravingItem* e : elements) {
            const MeasureBase* mb = e ? e->findMeasureBase() : nullptr;
            const int idx = mb ? mb->index() : -1;
            if (idx < 0) {
                continue;
            }
            if (!kept || (before ? idx < keptIndex : idx > keptIndex)) {
                kept = e;
                keptMeasure = mb;
                keptIndex = idx;
            }
        }
        if (kept) {
            index = before ? keptIndex : keptIndex + 1;
            const ElementType t = kept->type();
            // A bar line, clef, key or time signature at a measure boundary moves the insertion
            // across that boundary. Example: a key signature at the start of measure base 5 with
            // insertion after gives index 6, reduced to 5, and the new boxes take the signatures.
            // At the end of measure base 5 with insertion before, index 5 becomes 6.
            if (t == ElementType::BAR_LINE || t == ElementType::CLEF || t == ElementType::KEYSIG || t == ElementType::TIMESIG) {
                const Fraction tick = kept->tick();
                if (tick == keptMeasure->tick()) {
                    takeSignatures = !before;
                    if (!before) {
                        --index;
                    }
                } else if (tick == keptMeasure->tick() + keptMeasure->ticks()) {
                    takeSignatures = !before;
                    if (before) {
                        ++index;
                    }
                }
            }
        }
        // A value of -1 here means no selected element lay in a measure base.
        if (index < 0) {
            setLastError(TsError::NO_MEASURE_SELECTED);
            checkAndShowError();
            return;
        }
        break;
    }
    default:
        break;
    }
    // AtStartOfScore and any unlisted target reach here too; unlisted targets keep index -1 and
    // append.
    addBoxes(boxType, count, index, takeSignatures);
}

void NotationInteraction::addBoxes(BoxType boxType, int count, int beforeBoxIndex, bool takeSignatures)
{
    Score* s = score();
    const char* name = boxActionName(boxType);
    if (!s || count < 1 || !name) {
        return;
    }
    // Only measures pass count, which fills the %Ln of their name; frames pass -1.
    startEdit(commandName(name, boxType == BoxType::Measure ? count : -1));

    // A negative index leaves before null, and insertMeasure receives null for it.
    MeasureBase* before = beforeBoxIndex >= 0 ? s->measure(beforeBoxIndex) : nullptr;
    Score::InsertMeasureOptions options;
    options.leaveEmpty = false;
    options.moveHeaderItems = takeSignatures;
    options.deselectAfter = false;
    // Every box type except Fret is added to all parts.
    options.boxToAllParts = boxType != BoxType::Fret;
    options.moveStaffTypeChanges = true;
    options.keepPreviousEnd = false;
    const ElementType type = boxItemType(boxType);
    // All count boxes are inserted before the same base, one per call.
    for (int i = 0; i < count; ++i) {
        s->insertMeasure(type, before, options);
    }
    apply();

    // After appending, the new boxes are taken to be the last count ones: with 13 measure bases
    // after adding 3, the first new one has index 10.
    if (beforeBoxIndex < 0) {
        beforeBoxIndex = s->measures()->size() - count;
    }
    if (MeasureBase* first = s->measure(beforeBoxIndex)) {
        doSelect({ first }, SelectType::REPLACE, 0);
        showItem(first, -1);
    }
    // New measures are selected as a range from the first to the last, so index 4 with count 3
    // selects 4 to 6. A single new frame stays selected alone.
    if (boxType == BoxType::Measure) {
        if (MeasureBase* last = s->measure(beforeBoxIndex + count - 1)) {
            doSelect({ last }, SelectType::RANGE, 0);
        }
    }
    notifyAboutSelectionChangedIfNeed();
}

// ---- Removing measures

void NotationInteraction::removeSelectedMeasures()
{
    Score* s = score();
    if (!s || selectionIsEmpty()) {
        return;
    }
    // Whole measures only: frames in the selection neither start nor end the removed range,
    // so the count in the step's name is the count of measures removed.
    Measure* first = nullptr;
    Measure* last = nullptr;
    // A range gives its measures directly. Otherwise the earliest and latest measures holding a
    // selected element are used, and elements outside measures are skipped.
    if (s->selection().isRange()) {
        s->selection().measureRange(first, last);
    } else {
        const std::vector<EngravingItem*>& elements = s->selection().elements();
        if (elements.empty()) {
            return;
        }
        for (EngravingItem* e : elements) {
            Measure* m = e->findMeasure();
            if (!m) {
                continue;
            }
            if (!first || m->index() < first->index()) {
                first = m;
            }
            if (!last || m->index() > last->index()) {
                last = m;
            }
        }
    }
    ON_ASSERT_FAILED(first && last) {
        return;
    }
    // The selection is replaced by a range from first to last, so cmdTimeDelete removes exactly
    // those measures.
    doSelect({ first }, SelectType::REPLACE);
    doSelect({ last }, SelectType::RANGE);

    // The count uses measureIndex: first at 3 and last at 7 name the step for 5 measures.
    const int n = last->measureIndex() - first->measureIndex() + 1;
    startEdit(TranslatableString("undoableAction", "Delete %Ln measure(s)", nullptr, n));
    s->cmdTimeDelete();
    apply();
}

void NotationInteraction::removeSelectedRange()
{
    if (selectionIsEmpty()) {
        return;
    }
    // Unlike removeSelectedMeasures, this deletes the current selection as it stands, without
    // first reselecting it as a measure range.
    runCommand(commandName("Delete range"), [](Score* s) { s->cmdTimeDelete(); });
}

void NotationInteraction::removeEmptyTrailingMeasures()
{
    runCommand(commandName("Remove empty trailing measures"), [](Score* s) { s->cmdRemoveEmptyTrailingMeasures(); });
}

Measure* NotationInteraction::selectedMeasure() const
{
    // A measure in the hit element context takes precedence over the selection.
    if (m_hitElementContext.element && m_hitElementContext.element->isMeasure()) {
        return static_cast<Measure*>(m_hitElementContext.element);
    }
    Score* s = score();
    if (!s) {
        return nullptr;
    }
    if (s->selection().isRange()) {
        Measure* first = nullptr;
        Measure* last = nullptr;
        // For a range, the last measure is returned, or null when measureRange fails.
        return s->selection().measureRange(first, last) ? last : nullptr;
    }
    EngravingItem* e = s->selection().element();
    // Otherwise this is the measure of the selected element, or null when there is no such
    // element.
    return e ? e->findMeasure() : nullptr;
}
