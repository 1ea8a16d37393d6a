#pragma once

// Undoable changes of one attribute of a measure, of a measure's per-staff data and of the
// score's page numbering. The multimeasure-rest and key-signature commands are in
// measurecommands.h.

#include "engraving/types/fraction.h"
#include "engraving/types/types.h"
#include "engraving/dom/engravingobject.h"

#include "measurecommands.h"
#include "undo.h"

namespace tes::engraving {
class Measure;
class MStaff;
class Score;

//! Gives a measure another length; its end-bar-line and courtesy time-signature segments leave it.
class ChangeMeasureLen : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMeasureLen)

public:
    ChangeMeasureLen(Measure* m, const Fraction& len)
        : m_measure(m), m_len(len) {}
    const char* name() const override { return "ChangeMeasureLen"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Measure* m_measure = nullptr;
    Fraction m_len;
};

//! Sets a measure's measure-repeat count on one staff.
class ChangeMeasureRepeatCount : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMeasureRepeatCount)

public:
    ChangeMeasureRepeatCount(Measure* m, int count, staff_idx_t staffIdx)
        : m_measure(m), m_count(count), m_staffIdx(staffIdx) {}
    const char* name() const override { return "ChangeMeasureRepeatCount"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Measure* m_measure = nullptr;
    int m_count = 0;
    staff_idx_t m_staffIdx = 0;
};

//! Sets the score's page-number offset and lays the whole score out again.
class ChangePageNumberOffset : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangePageNumberOffset)

public:
    ChangePageNumberOffset(Score* s, int pageOffset)
        : m_score(s), m_pageOffset(pageOffset) {}
    const char* name() const override { return "ChangePageNumberOffset"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    int m_pageOffset = 0;
};

//! Puts a staff slot into a measure at an index; undo takes it out. An undone insertion that is
//! dropped deletes the slot.
class InsertMStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertMStaff)

public:
    //! An index past the measure's slots is refused when the command runs.
    InsertMStaff(Measure* m, MStaff* ms, staff_idx_t idx)
        : m_measure(m), m_mstaff(ms), m_idx(idx) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "InsertMStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Measure* m_measure = nullptr;
    MStaff* m_mstaff = nullptr;
    staff_idx_t m_idx = 0;
};

//! Takes a staff slot out of a measure; undo puts it back at its index. A done removal that is
//! dropped deletes the slot.
class RemoveMStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveMStaff)

public:
    RemoveMStaff(Measure* m, MStaff* ms, int idx)
        : m_measure(m), m_mstaff(ms), m_idx(idx) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemoveMStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Measure* m_measure = nullptr;
    MStaff* m_mstaff = nullptr;
    int m_idx = 0;
};

//! Sets whether a staff is shown and stemless in one measure.
class ChangeMStaffProperties : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMStaffProperties)

public:
    ChangeMStaffProperties(Measure* m, staff_idx_t staffIdx, bool visible, bool stemless)
        : m_measure(m), m_staffIdx(staffIdx), m_visible(visible), m_stemless(stemless) {}
    const char* name() const override { return "ChangeMStaffProperties"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Measure* m_measure = nullptr;
    staff_idx_t m_staffIdx = 0;
    bool m_visible = true;
    bool m_stemless = false;
};

//! Sets whether a staff may be hidden in one measure when it is empty.
class ChangeMStaffHideIfEmpty : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMStaffHideIfEmpty)

public:
    ChangeMStaffHideIfEmpty(Measure* m, staff_idx_t staffIdx, AutoOnOff hideIfEmpty)
        : m_measure(m), m_staffIdx(staffIdx), m_hideIfEmpty(hideIfEmpty) {}
    const char* name() const override { return "ChangeMStaffHideIfEmpty"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Measure* m_measure = nullptr;
    staff_idx_t m_staffIdx = 0;
    AutoOnOff m_hideIfEmpty = AutoOnOff::AUTO;
};
}
