#pragma once

// System locks: the measures of one system fixed by the user, changed only through undo.

#include <vector>

#include "undo.h"

namespace tes::engraving {
class Measure;
class MeasureBase;
class Score;
class System;
class SystemLock;
enum class LayoutBreakType : uint8_t;

//! Puts a lock into the score of its first measure; undo takes it out. An undone addition that
//! history drops deletes the lock.
class AddSystemLock : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddSystemLock)

public:
    explicit AddSystemLock(const SystemLock* lock)
        : m_lock(lock) {}

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "AddSystemLock"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    const SystemLock* m_lock = nullptr;
};

//! Takes a lock out of its score; undo puts it back. A done removal that history drops deletes it.
class RemoveSystemLock : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveSystemLock)

public:
    explicit RemoveSystemLock(const SystemLock* lock)
        : m_lock(lock) {}

    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemoveSystemLock"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    const SystemLock* m_lock = nullptr;
};

//! Keeps a score's system locks in step with the user's requests and with structural edits;
//! every change goes through undo inside the caller's command.
class EditSystemLocks
{
public:
    static void undoAddSystemLock(Score* score, const SystemLock* lock);
    static void undoRemoveSystemLock(Score* score, const SystemLock* lock);
    static void undoRemoveAllLocks(Score* score);

    //! Clears the breaks inside a lock's range; the last measure keeps a page or section break.
    static void removeLayoutBreaksOnAddSystemLock(Score* score, const SystemLock* lock);
    static void toggleSystemLock(Score* score, const std::vector<System*>& systems);
    static void toggleScoreLock(Score* score);
    static void addRemoveSystemLocks(Score* score, int interval, bool lockEachSystem);
    static void makeIntoSystem(Score* score, MeasureBase* first, MeasureBase* last);
    static void moveMeasureToPrevSystem(Score* score, MeasureBase* m);
    static void moveMeasureToNextSystem(Score* score, MeasureBase* m);
    static void applyLockToSelection(Score* score);

    static void removeSystemLocksOnAddLayoutBreak(Score* score, LayoutBreakType breakType, const MeasureBase* measure);
    static void removeSystemLocksOnRemoveMeasures(Score* score, const MeasureBase* first, const MeasureBase* last);
    static void removeSystemLocksContainingMMRests(Score* score);
    //! Moves the locks of first .. last onto the multi-measure rest that replaces them.
    static void updateSystemLocksOnCreateMMRests(Score* score, Measure* first, Measure* last);
};
}
