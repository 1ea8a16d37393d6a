#pragma once

#include <cstdint>
#include <vector>

#include "global/allocator.h"

// Spanner commands carry tick positions
#include "engraving/types/fraction.h"

namespace tes::engraving {
class EditData;
class EngravingItem;
class EngravingObject;
// Spanner commands
class MasterScore;
class Spanner;

//! The base of every undoable change: a composite of child commands.
class UndoCommand
{
    OBJECT_ALLOCATOR(engraving, UndoCommand)

public:
    enum class Filter : uint8_t {
        TextEdit = 0,
        AddElement,
        AddElementLinks,
        Link,
        RemoveElement,
        RemoveElementLinks,
        ChangePropertyLinks,
    };

    UndoCommand() = default;
    UndoCommand(const UndoCommand&) = delete;
    UndoCommand& operator=(const UndoCommand&) = delete;
    virtual ~UndoCommand();

    virtual void undo(EditData*);
    virtual void redo(EditData*);
    virtual std::vector<EngravingObject*> objectItems() const { return {}; }
    virtual void cleanup(bool done);
    virtual const char* name() const { return "UndoCommand"; }
    virtual bool isFiltered(Filter, const EngravingItem*) const { return false; }

    void appendChild(UndoCommand* cmd) { m_children.push_back(cmd); }
    void appendChildren(UndoCommand& other);
    void unwind();
    size_t childCount() const { return m_children.size(); }
    const std::vector<UndoCommand*>& commands() const { return m_children; }

protected:
    virtual void flip(EditData*) {}

private:
    std::vector<UndoCommand*> m_children;
};

//! One user action: the commands it pushed, undone and redone together.
class UndoMacro : public UndoCommand
{
public:
    UndoMacro() = default;
    const char* name() const override { return "UndoMacro"; }
    bool empty() const { return childCount() == 0; }
};

//! The history of a master score's user actions.
class UndoStack
{
public:
    UndoStack() = default;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;
    ~UndoStack();

    bool isOpen() const { return m_activeCommand != nullptr; }
    void beginMacro();
    void endMacro(bool rollback = false);

    //! Records the command in the open macro and performs it.
    void pushAndPerform(UndoCommand* cmd, EditData* ed);
    //! Records a command whose change has been made already.
    void pushWithoutPerforming(UndoCommand* cmd);

    bool canUndo() const { return m_currentIndex > 0; }
    bool canRedo() const { return m_currentIndex < m_macros.size(); }
    void undo(EditData* ed);
    void redo(EditData* ed);

    UndoMacro* activeCommand() const { return m_activeCommand; }

private:
    UndoMacro* m_activeCommand = nullptr;
    std::vector<UndoMacro*> m_macros;
    size_t m_currentIndex = 0;
};

// Spanner commands: start and end elements, time inserted under unmanaged spanners
//! Exchanges a spanner's start and end elements; a note-anchored spanner also moves between the
//! notes' outgoing and incoming spanner lists.
class ChangeSpannerElements : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeSpannerElements)

public:
    ChangeSpannerElements(Spanner* s, EngravingItem* se, EngravingItem* ee)
        : m_spanner(s), m_startElement(se), m_endElement(ee) {}
    const char* name() const override { return "ChangeSpannerElements"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Spanner* m_spanner = nullptr;
    EngravingItem* m_startElement = nullptr;
    EngravingItem* m_endElement = nullptr;
};

//! Exchanges a spanner's start and end element pointers (nothing else changes).
class ChangeStartEndSpanner : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeStartEndSpanner)

public:
    ChangeStartEndSpanner(Spanner* s, EngravingItem* se, EngravingItem* ee)
        : m_spanner(s), m_start(se), m_end(ee) {}
    const char* name() const override { return "ChangeStartEndSpanner"; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Spanner* m_spanner = nullptr;
    EngravingItem* m_start = nullptr;
    EngravingItem* m_end = nullptr;
};

//! Time inserted (positive length) or removed (negative) at a tick, applied to every unmanaged
//! spanner of every score of the master score; undo applies the opposite.
class InsertTimeUnmanagedSpanner : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, InsertTimeUnmanagedSpanner)

public:
    InsertTimeUnmanagedSpanner(MasterScore* s, const Fraction& tick, const Fraction& len)
        : m_score(s), m_tick(tick), m_len(len) {}
    const char* name() const override { return "InsertTimeUnmanagedSpanner"; }

protected:
    void flip(EditData*) override;

private:
    MasterScore* m_score = nullptr;
    Fraction m_tick;
    Fraction m_len;
};
}

// Tie jump points: switching one continuation of a tie on or off
#include "global/types/string.h"
namespace tes::engraving {
class TieJumpPointList;

//! Sets a tie jump point active or not; the point is found again by id in its list.
class ChangeTieJumpPointActive : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeTieJumpPointActive)

public:
    static constexpr int COMMAND_TYPE = 57;

    ChangeTieJumpPointActive(TieJumpPointList* jumpPointList, const orva::String& id, bool active)
        : m_jumpPointList(jumpPointList), m_id(id), m_active(active) {}

    const char* name() const override { return "ChangeTieEndPointActive"; }

protected:
    void flip(EditData*) override;

private:
    TieJumpPointList* m_jumpPointList = nullptr;
    orva::String m_id;
    bool m_active = false;
};
}
