#pragma once

// Undoable changes of staves: inserting and removing staves and their measure slots, staff
// settings and staff types, the staff order, the score order, system-object staves and
// bracket columns. Staff operations that push them are in EditStaff.

#include <memory>
#include <vector>

#include "engraving/dom/clef.h"
#include "engraving/dom/engravingobject.h"
#include "engraving/dom/scoreorder.h"
#include "engraving/types/spatium.h"
#include "engraving/types/types.h"

#include "undo.h"

namespace tes::engraving {
class Bracket;
class Measure;
class Part;
class Score;
class Staff;
class StaffType;

//! Inserts a staff at an index of its part; an undone insertion that is dropped deletes the staff.
class InsertStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertStaff)

public:
    InsertStaff(Staff* staff, staff_idx_t ridx)
        : m_staff(staff), m_ridx(ridx) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "InsertStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Staff* m_staff = nullptr;
    staff_idx_t m_ridx = 0;
};

//! Takes a staff out of the score (and out of the system-object staves when it was one); a done
//! removal that is dropped deletes the staff.
class RemoveStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveStaff)

public:
    explicit RemoveStaff(Staff* staff);
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemoveStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Staff* m_staff = nullptr;
    staff_idx_t m_ridx = 0;
    bool m_wasSystemObjectStaff = false;
};

//! Makes a staff a system-object staff.
class AddSystemObjectStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddSystemObjectStaff)

public:
    explicit AddSystemObjectStaff(Staff* staff)
        : m_staff(staff) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "AddSystemObjectStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Staff* m_staff = nullptr;
};

//! Makes a system-object staff an ordinary staff.
class RemoveSystemObjectStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveSystemObjectStaff)

public:
    explicit RemoveSystemObjectStaff(Staff* staff)
        : m_staff(staff) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "RemoveSystemObjectStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Staff* m_staff = nullptr;
};

//! Reorders the staves: entry k of the order is the current index of the staff that goes to k.
class SortStaves : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, SortStaves)

public:
    //! An order that is not a permutation of the staff indices is refused when the command runs.
    SortStaves(Score* score, const std::vector<staff_idx_t>& order);
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "SortStaves"; }
    std::vector<EngravingObject*> objectItems() const override;
    //! Whether the order names every index below the staff count once.
    bool isPermutation() const;

private:
    Score* m_score = nullptr;
    std::vector<staff_idx_t> m_list;
    std::vector<staff_idx_t> m_rlist;
};

//! Adds the slots of staves first .. end - 1 to a measure.
class InsertStaves : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertStaves)

public:
    InsertStaves(Measure* m, staff_idx_t first, staff_idx_t end)
        : m_measure(m), m_first(first), m_end(end) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "InsertStaves"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Measure* m_measure = nullptr;
    staff_idx_t m_first = 0;
    staff_idx_t m_end = 0;
};

//! Removes the slots of staves first .. end - 1 from a measure.
class RemoveStaves : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveStaves)

public:
    RemoveStaves(Measure* m, staff_idx_t first, staff_idx_t end)
        : m_measure(m), m_first(first), m_end(end) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "RemoveStaves"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Measure* m_measure = nullptr;
    staff_idx_t m_first = 0;
    staff_idx_t m_end = 0;
};

//! Sets a staff's visibility, default clefs, user distance and display switches.
class ChangeStaff : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeStaff)

public:
    //! Captures the staff's current values.
    explicit ChangeStaff(Staff* staff);
    ChangeStaff(Staff* staff, bool visible, const ClefTypeList& clefType, Spatium userDist, bool cutaway,
                bool hideSystemBarLine, int mergeMatchingRests, bool reflectTranspositionInLinkedTab);
    const char* name() const override { return "ChangeStaff"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Staff* m_staff = nullptr;
    bool m_visible = true;
    ClefTypeList m_clefType;
    Spatium m_userDist;
    bool m_cutaway = false;
    bool m_hideSystemBarLine = false;
    int m_mergeMatchingRests = 0;
    bool m_reflectTranspositionInLinkedTab = true;
};

//! Gives a staff another initial staff type (the one at tick 0).
class ChangeStaffType : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeStaffType)

public:
    ChangeStaffType(Staff* staff, const StaffType& staffType);
    ~ChangeStaffType() override;
    const char* name() const override { return "ChangeStaffType"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Staff* m_staff = nullptr;
    std::unique_ptr<StaffType> m_staffType;
};

//! Sets the score's stored score order (brackets follow as commands of their own).
class ChangeScoreOrder : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeScoreOrder)

public:
    ChangeScoreOrder(Score* score, const ScoreOrder& order)
        : m_score(score), m_order(order) {}
    const char* name() const override { return "ChangeScoreOrder"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    ScoreOrder m_order;
};

//! Puts a bracket of a type and span into a bracket column of a staff.
class AddBracket : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddBracket)

public:
    AddBracket(Staff* staff, size_t level, BracketType type, size_t span)
        : m_staff(staff), m_level(level), m_type(type), m_span(span) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "AddBracket"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Staff* m_staff = nullptr;
    size_t m_level = 0;
    BracketType m_type = BracketType::NORMAL;
    size_t m_span = 0;
};

//! Empties a bracket column of a staff; undo puts the bracket back.
class RemoveBracket : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveBracket)

public:
    RemoveBracket(Staff* staff, size_t level, BracketType type, size_t span)
        : m_staff(staff), m_level(level), m_type(type), m_span(span) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    const char* name() const override { return "RemoveBracket"; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Staff* m_staff = nullptr;
    size_t m_level = 0;
    BracketType m_type = BracketType::NORMAL;
    size_t m_span = 0;
};

//! Staff operations on one given score; each pushes its commands into the caller's open
//! command and does nothing for a null score or object.
class EditStaff
{
public:
    static void setStaffVisible(Score* score, Staff* staff, bool visible);
    //! The preset of the number (the first preset for a number out of range).
    static void setStaffType(Score* score, Staff* staff, int staffTypePreset);
    static void removeStaves(Score* score, const std::vector<Staff*>& staves);
    //! Moves the staves before (after, with insertAfter) the destination staff.
    static void moveStaves(Score* score, const std::vector<Staff*>& staves, Staff* destination, bool insertAfter);
    static void addSystemObjects(Score* score, const std::vector<Staff*>& staves);
    static void removeSystemObjects(Score* score, const std::vector<Staff*>& staves);
    static void moveSystemObjects(Score* score, Staff* from, Staff* to);
    //! Appends the staff to the part (a part without staves is refused).
    static void doAppendStaff(Score* score, Staff* staff, Part* part, bool createRests);
    static Staff* appendStaff(Score* score, Part* part);
    static Staff* appendLinkedStaff(Score* score, Staff* sourceStaff, Part* part);
    //! Shows or hides a voice of the staff in a part score; false on the master score or when
    //! hiding the last visible voice.
    static bool setVoiceVisible(Score* score, Staff* staff, int voiceIdx, bool visible);
    static void setScoreOrder(Score* score, const ScoreOrder& order);
};
}
