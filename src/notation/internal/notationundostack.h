/*
 * Declares the undo-stack adapter over a score's UndoStack. MasterScore, Score and UndoStack are
 * only forward-declared, because the header uses them solely as pointers.
 */
#pragma once

#include "notation/igetscore.h"
#include "notation/inotationundostack.h"

namespace tes::engraving {
class MasterScore;
class Score;
class UndoStack;
}

namespace tes::notation {
// Brackets the notation layer's changes with the score's commands and drives undo and redo;
// it follows whatever score the notation holds at each call.
class NotationUndoStack : public INotationUndoStack
{
public:
    // notationChanged is stored and fired on every undo, redo and undoRedoToIndex call.
    NotationUndoStack(IGetScore* getScore, ivra::async::Notification notationChanged);

    bool canUndo() const override;
    void undo(engraving::EditData* editData) override;
    bool canRedo() const override;
    void redo(engraving::EditData* editData) override;
    void undoRedoToIndex(size_t idx, engraving::EditData* editData) override;

    void prepareChanges(const orva::TranslatableString& actionName) override;
    void rollbackChanges() override;
    void commitChanges() override;
    void mergeCommands(size_t startIdx) override;

    bool isStackClean() const override;

    void lock() override;
    void unlock() override;
    bool isLocked() const override;

    orva::TranslatableString topMostUndoActionName() const override;
    orva::TranslatableString topMostRedoActionName() const override;
    size_t undoRedoActionCount() const override;
    // Returns the maximum size_t when there is no stack.
    size_t currentStateIndex() const override;
    // Names the command whose completion led to state idx; index 0 has no name.
    orva::TranslatableString lastActionNameAtIdx(size_t idx) const override;

    ivra::async::Notification stackChanged() const override;
    ivra::async::Channel<engraving::ScoreChanges> changesChannel() const override;
    ivra::async::Notification undoRedoNotification() const override;

private:
    engraving::Score* score() const;
    engraving::MasterScore* masterScore() const;
    engraving::UndoStack* undoStack() const;

    void notifyAboutNotationChanged();
    void notifyAboutUndoRedo();
    void notifyAboutStateChanged();

    // May be null; the queries then assert and return a neutral value.
    IGetScore* m_getScore = nullptr;
    // Fired by undo, redo and undoRedoToIndex, never by commitChanges.
    ivra::async::Notification m_notationChanged;
    // Returned by stackChanged(); fired by the undo and redo paths and by commitChanges.
    ivra::async::Notification m_stackStateChanged;
    // Returned by undoRedoNotification(); fired only by the undo and redo paths.
    ivra::async::Notification m_undoRedoNotification;
};
}
