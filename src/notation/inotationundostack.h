/*
 * Declares the undo-history interface a notation exposes. It covers querying and stepping undo and
 * redo, jumping to an index, opening, committing or rolling back a change, and merging commands
 * from an index on. It also covers locking, reading action names, counts and the current index,
 * and three change streams. Undo, redo and index jumps each take the caller's edit data.
 */
#pragma once

#include <cstddef>
#include <memory>

#include "global/async/channel.h"
#include "global/async/notification.h"
#include "global/types/translatablestring.h"

#include "engraving/editing/undo.h"

namespace tes::engraving {
class EditData;
}

namespace tes::notation {
// The notation's face of the score's undo history: every change the notation layer makes
// is bracketed by prepareChanges and commitChanges (or rollbackChanges).
class INotationUndoStack
{
public:
    virtual ~INotationUndoStack() = default;

    virtual bool canUndo() const = 0;
    virtual void undo(engraving::EditData* editData) = 0;
    virtual bool canRedo() const = 0;
    virtual void redo(engraving::EditData* editData) = 0;
    virtual void undoRedoToIndex(size_t idx, engraving::EditData* editData) = 0;

    virtual void prepareChanges(const orva::TranslatableString& actionName) = 0;
    virtual void rollbackChanges() = 0;
    virtual void commitChanges() = 0;
    virtual void mergeCommands(size_t startIdx) = 0;

    virtual bool isStackClean() const = 0;

    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual bool isLocked() const = 0;

    virtual orva::TranslatableString topMostUndoActionName() const = 0;
    virtual orva::TranslatableString topMostRedoActionName() const = 0;
    virtual size_t undoRedoActionCount() const = 0;
    virtual size_t currentStateIndex() const = 0;
    virtual orva::TranslatableString lastActionNameAtIdx(size_t idx) const = 0;

    virtual ivra::async::Notification stackChanged() const = 0;
    // Unlike stackChanged and undoRedoNotification, this channel carries a value, the engraving
    // layer's ScoreChanges record.
    virtual ivra::async::Channel<engraving::ScoreChanges> changesChannel() const = 0;
    virtual ivra::async::Notification undoRedoNotification() const = 0;
};

using INotationUndoStackPtr = std::shared_ptr<INotationUndoStack>;
}
