/*
 * Wraps the undo stack of whatever score IGetScore returns, turning notation-layer requests into
 * score commands and undo or redo steps. Positions are read as currentIndex into macros(). Index 0
 * leaves nothing to undo, and an index equal to macros().size() leaves nothing to redo.
 * macros()[idx - 1] is the command that brought the stack to idx. Each undo or redo path fires
 * three notifications in this order: the notation-changed one given at construction, the undo/redo
 * one, then the stack-state one. prepareChanges, commitChanges and rollbackChanges all do nothing
 * while the stack is locked.
 */
#include "notationundostack.h"

#include <limits>

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/score.h"
#include "engraving/editing/undo.h"

using namespace tes::notation;
using namespace tes::engraving;

NotationUndoStack::NotationUndoStack(IGetScore* getScore, ivra::async::Notification notationChanged)
    : m_getScore(getScore), m_notationChanged(std::move(notationChanged))
{
}

Score* NotationUndoStack::score() const
{
    return m_getScore ? m_getScore->score() : nullptr;
}

MasterScore* NotationUndoStack::masterScore() const
{
    Score* s = score();
    return s ? s->masterScore() : nullptr;
}

UndoStack* NotationUndoStack::undoStack() const
{
    Score* s = score();
    return s ? s->undoStack() : nullptr;
}

bool NotationUndoStack::canUndo() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return false;
    }
    // An index of 0 means every macro is undone, or there is none.
    return stack->currentIndex() != 0;
}

void NotationUndoStack::undo(EditData* editData)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->undoRedo(true, editData);
    notifyAboutNotationChanged();
    notifyAboutUndoRedo();
    notifyAboutStateChanged();
}

bool NotationUndoStack::canRedo() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return false;
    }
    // Redo is possible while macros remain at or above the current index.
    return stack->currentIndex() < stack->macros().size();
}

void NotationUndoStack::redo(EditData* editData)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->undoRedo(false, editData);
    notifyAboutNotationChanged();
    notifyAboutUndoRedo();
    notifyAboutStateChanged();
}

void NotationUndoStack::undoRedoToIndex(size_t idx, EditData* editData)
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return;
    }
    if (stack->currentIndex() == idx) {
        return;
    }
    Score* s = score();
    // Example: at index 5 with target 2, this undoes three times to reach 2, and the redo loop
    // below then does not run.
    while (stack->currentIndex() > idx) {
        const size_t before = stack->currentIndex();
        s->undoRedo(true, editData);
        // A score that refuses (read-only) would otherwise keep us here for ever.
        if (stack->currentIndex() == before) {
            break;
        }
    }
    // Bounded by macros().size() as well: with 4 macros, index 2 and target 9, it redoes twice to
    // reach 4 and stops there.
    while (stack->currentIndex() < idx && stack->currentIndex() < stack->macros().size()) {
        const size_t before = stack->currentIndex();
        s->undoRedo(false, editData);
        // The same stall guard as the undo loop.
        if (stack->currentIndex() == before) {
            break;
        }
    }
    // Listeners are notified even if a loop stopped short of idx.
    notifyAboutNotationChanged();
    notifyAboutUndoRedo();
    notifyAboutStateChanged();
}

void NotationUndoStack::prepareChanges(const orva::TranslatableString& actionName)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    // While locked no command is opened, and commitChanges and rollbackChanges skip as well, so
    // the three calls stay paired.
    if (isLocked()) {
        return;
    }
    s->startCmd(actionName);
}

void NotationUndoStack::rollbackChanges()
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    // Nothing open: a failure path must not close a command that is not there.
    if (isLocked() || !s->undoStack() || !s->undoStack()->activeMacro()) {
        return;
    }
    // The first argument here is true, where commitChanges passes false; that is the only
    // difference between a rollback and a commit.
    s->endCmd(true, false);
}

void NotationUndoStack::commitChanges()
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    // The same guard as rollbackChanges: a commit with no active macro does nothing.
    if (isLocked() || !s->undoStack() || !s->undoStack()->activeMacro()) {
        return;
    }
    s->endCmd(false, false);
    // A commit only fires stackChanged(); the notation-changed and undo/redo notifications come
    // only from undo and redo.
    notifyAboutStateChanged();
}

void NotationUndoStack::mergeCommands(size_t startIdx)
{
    UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return;
    }
    // startIdx is passed on to the score's stack as given.
    stack->mergeCommands(startIdx);
}

bool NotationUndoStack::isStackClean() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return false;
    }
    return stack->isClean();
}

void NotationUndoStack::lock()
{
    UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return;
    }
    stack->setLocked(true);
}

void NotationUndoStack::unlock()
{
    UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return;
    }
    stack->setLocked(false);
}

bool NotationUndoStack::isLocked() const
{
    const UndoStack* stack = undoStack();
    // A missing stack reads as unlocked, and unlike the other queries this one does not assert.
    return stack ? stack->isLocked() : false;
}

orva::TranslatableString NotationUndoStack::topMostUndoActionName() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return {};
    }
    const size_t idx = stack->currentIndex();
    // Example: at index 3 with 3 macros this names macros()[2]; index 0, an index past the list or
    // a null macro gives an empty name.
    if (idx == 0 || idx - 1 >= stack->macros().size() || !stack->macros()[idx - 1]) {
        return {};
    }
    return stack->macros()[idx - 1]->actionName();
}

orva::TranslatableString NotationUndoStack::topMostRedoActionName() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return {};
    }
    const size_t idx = stack->currentIndex();
    // The next redo is macros()[idx]; at idx == macros().size() there is none and the name is
    // empty.
    if (idx >= stack->macros().size() || !stack->macros()[idx]) {
        return {};
    }
    return stack->macros()[idx]->actionName();
}

size_t NotationUndoStack::undoRedoActionCount() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return 0;
    }
    return stack->macros().size();
}

size_t NotationUndoStack::currentStateIndex() const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        // With no stack, the maximum size_t is returned, which equals no real index.
        return std::numeric_limits<size_t>::max();
    }
    return stack->currentIndex();
}

orva::TranslatableString NotationUndoStack::lastActionNameAtIdx(size_t idx) const
{
    const UndoStack* stack = undoStack();
    ON_ASSERT_FAILED(stack) {
        return {};
    }
    // The same bounds rule as topMostUndoActionName; for idx equal to currentStateIndex() both
    // give the same name.
    if (idx == 0 || idx - 1 >= stack->macros().size() || !stack->macros()[idx - 1]) {
        return {};
    }
    return stack->macros()[idx - 1]->actionName();
}

ivra::async::Notification NotationUndoStack::stackChanged() const
{
    return m_stackStateChanged;
}

ivra::async::Channel<ScoreChanges> NotationUndoStack::changesChannel() const
{
    const Score* s = score();
    ON_ASSERT_FAILED(s) {
        return ivra::async::Channel<ScoreChanges>();
    }
    // This is the score's own channel; without a score a default-constructed channel is returned.
    return s->changesChannel();
}

ivra::async::Notification NotationUndoStack::undoRedoNotification() const
{
    return m_undoRedoNotification;
}

void NotationUndoStack::notifyAboutNotationChanged()
{
    m_notationChanged.notify();
}

void NotationUndoStack::notifyAboutUndoRedo()
{
    m_undoRedoNotification.notify();
}

void NotationUndoStack::notifyAboutStateChanged()
{
    m_stackStateChanged.notify();
}
