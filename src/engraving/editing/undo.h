#pragma once

// The undo system: undoable commands, the macros that group one user action's commands,
// the stack of macros that a master score keeps, and the change summary of a command.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "global/allocator.h"
#include "global/globaltypes.h"
#include "global/types/translatablestring.h"

// Spanner commands carry tick positions
#include "engraving/types/fraction.h"
#include "engraving/types/idsfwd.h"
// Macros keep the input state around an action by value
#include "engraving/dom/input.h"
#include "engraving/editing/scorechanges.h"

namespace tes::engraving {
class EditData;
class EngravingItem;
class EngravingObject;
class Score;
class Selection;
class CmdState;
// Spanner commands
class MasterScore;
class Spanner;
enum class ElementType : uint8_t;
enum class Pid : int16_t;
using staff_idx_t = size_t;


//! The kind an undone change of type t has: adding undone is removing, and so on. Kinds without
//! an inverse are returned unchanged.
CommandType undoInverseCommandType(CommandType t);

//! The base of every undoable change: a composite of child commands. Children are redone in
//! the order they were added and undone in reverse; the command's own flip runs after them.
class UndoCommand
{
    OBJECT_ALLOCATOR(engraving, UndoCommand)

public:
    //! The ways a command is matched against an item, to take commands out of a macro again.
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
    //! Deletes the children without clean-up.
    virtual ~UndoCommand();

    virtual void undo(EditData* ed);
    virtual void redo(EditData* ed);
    //! The objects whose change the rest of the system must hear about.
    virtual std::vector<EngravingObject*> objectItems() const { return {}; }
    //! Called once before the history drops the command: done tells whether it is performed.
    //! Commands that hold items out of the score in that state free them here.
    virtual void cleanup(bool done);
    //! A constant text (AddElement and RemoveElement: a shared buffer valid until their next call).
    virtual const char* name() const { return "UndoCommand"; }
    virtual CommandType type() const { return CommandType::Unknown; }
    virtual bool isFiltered(Filter, const EngravingItem*) const { return false; }
    //! The style values a style-values command changes (for the change summary); empty for others.
    virtual std::vector<Sid> changedStyleIds() const { return {}; }

    //! Moves all of other's children, in order, to the end of this command's children.
    void appendChildren(UndoCommand& other);
    //! Undoes and drops the children, last first (a rolled-back action).
    void unwind();
    //! Drops every child that answers the filter for the item; the others keep their order.
    void filterChildren(Filter f, EngravingItem* item);
    bool hasFilteredChildren(Filter f, const EngravingItem* item) const;
    //! Whether some child answers false to every filter of the list.
    bool hasUnfilteredChildren(const std::vector<Filter>& filters, const EngravingItem* item) const;

    size_t childCount() const { return m_children.size(); }
    const std::vector<UndoCommand*>& commands() const { return m_children; }

protected:
    //! Exchange-style commands: puts the stored value in and keeps the live one.
    virtual void flip(EditData*) {}

private:
    friend class UndoStack;
    void appendChild(UndoCommand* cmd) { m_children.push_back(cmd); }
    UndoCommand* takeLastChild();

    std::vector<UndoCommand*> m_children;
};

//! One user action: the commands it pushed, the input state and selection around it and its name.
class UndoMacro : public UndoCommand
{
public:
    //! Macros come from the ordinary heap, not from the commands' pool.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* ptr) { ::operator delete(ptr); }

    //! A recorded selection: a list of items or a range of ticks and staves.
    struct SelectionInfo {
        std::vector<EngravingItem*> elements;
        Fraction tickStart = Fraction(0, 1);
        Fraction tickEnd = Fraction(0, 1);
        staff_idx_t staffStart = orva::nidx;
        staff_idx_t staffEnd = orva::nidx;

        bool isValid() const { return !elements.empty() || staffStart != orva::nidx; }
    };

    //! What a macro changed.
    struct ChangesInfo {
        std::unordered_set<ElementType> changedItemTypes;
        std::map<EngravingObject*, std::unordered_set<CommandType> > changedObjects;
        std::unordered_set<Sid> changedStyleIds;
        std::unordered_set<Pid> changedPropertyIds;
        bool textEditing = false;
    };

    //! Records the score's input state and selection as the state to go back to on undo.
    UndoMacro(Score* score, const orva::TranslatableString& actionName);
    ~UndoMacro() override;

    void undo(EditData* ed) override;
    void redo(EditData* ed) override;
    const char* name() const override { return "UndoMacro"; }

    bool empty() const { return childCount() == 0; }
    const orva::TranslatableString& actionName() const { return m_actionName; }
    Score* score() const { return m_score; }

    //! Takes over other's commands; for the same score also its redo input state and selection.
    void append(UndoMacro&& other);

    static bool canRecordSelectedElement(const EngravingItem* e);
    static void fillSelectionInfo(SelectionInfo& info, const Selection& sel);
    static void applySelectionInfo(const SelectionInfo& info, Selection& sel);
    //! Forgets an item that is deleted for good.
    void excludeElementFromSelectionInfo(EngravingItem* e);

    //! The summary of the children; with undo the kinds are reported as their inverses.
    ChangesInfo changesInfo(bool undo = false) const;

    const InputState& undoInputState() const { return m_undoInputState; }
    const InputState& redoInputState() const { return m_redoInputState; }
    const SelectionInfo& undoSelectionInfo() const { return m_undoSelectionInfo; }
    const SelectionInfo& redoSelectionInfo() const { return m_redoSelectionInfo; }

private:
    // Held by value: a macro per action must not cost two more heap blocks.
    InputState m_undoInputState;
    InputState m_redoInputState;
    SelectionInfo m_undoSelectionInfo;
    SelectionInfo m_redoSelectionInfo;
    orva::TranslatableString m_actionName;
    Score* m_score = nullptr;
};

//! The history of a master score's user actions: closed macros, the index that separates done
//! macros from the redo tail, a state id per index (for unsaved changes) and the open macro.
//! The save road moves the clean state (setClean) when the score is saved; nothing here does.
class UndoStack
{
public:
    UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;
    //! Cleans up every macro by its state and deletes it; an open macro is deleted without clean-up.
    ~UndoStack();

    UndoMacro* activeMacro() const { return m_activeMacro; }
    UndoMacro* activeCommand() const { return m_activeMacro; }
    bool isOpen() const { return m_activeMacro != nullptr; }
    //! The last done macro, or null.
    UndoMacro* lastMacro() const { return m_currentIndex > 0 ? m_macros[m_currentIndex - 1] : nullptr; }
    bool canUndo() const { return m_currentIndex > 0; }
    bool canRedo() const { return m_currentIndex < m_macros.size(); }
    //! How many macros are done.
    size_t currentIndex() const { return m_currentIndex; }
    size_t size() const { return m_macros.size(); }
    UndoMacro* macro(size_t idx) const { return idx < m_macros.size() ? m_macros[idx] : nullptr; }
    const std::vector<UndoMacro*>& macros() const { return m_macros; }
    //! The state id after each number of done macros (one more entry than macros).
    const std::vector<int>& stateList() const { return m_stateIds; }
    int stateId() const { return m_stateIds[m_currentIndex]; }
    int cleanState() const { return m_cleanStateId; }
    //! Called by the save road: the current state becomes the one without unsaved changes.
    void setClean() { m_cleanStateId = m_stateIds[m_currentIndex]; }
    bool isClean() const { return m_cleanStateId == m_stateIds[m_currentIndex]; }

    //! True while undo or redo replays a macro: the commands recorded in it make every change
    //! again, so what an item does on being added or removed must not push commands of its own.
    bool isReplaying() const { return m_replaying; }

    //! While locked, no macro is opened, closed or reopened; pushes still work.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    void beginMacro(Score* score, const orva::TranslatableString& actionName);
    //! A macro that records no input state or selection.
    void beginMacro(const orva::TranslatableString& actionName = {});
    //! With rollback drops the open macro (history untouched); otherwise appends it to history
    //! and drops the redo tail.
    void endMacro(bool rollback = false);

    //! Records the command in the open macro and performs it; without a macro the change is
    //! made and the command dropped.
    void pushAndPerform(UndoCommand* cmd, EditData* ed);
    //! Records a command whose change has been made already.
    void pushWithoutPerforming(UndoCommand* cmd);
    //! Takes the open macro's last command out and undoes it; the caller owns it. Null without
    //! an open macro or with an empty one.
    UndoCommand* pop();

    void undo(EditData* ed);
    void redo(EditData* ed);
    //! Drops every macro from index on; index must not exceed the current index.
    void remove(size_t index);
    //! Moves the commands of the done macros after startIndex into the macro at startIndex and
    //! drops the emptied macros and the redo tail.
    void mergeCommands(size_t startIndex);
    //! Opens the last done macro again, keeping the state id reached with it.
    void reopen();

    //! Forgets a deleted item in the recorded selections of every macro.
    void excludeElementFromSelectionInfo(EngravingItem* e);

private:
    void dropLastMacro(bool done);

    UndoMacro* m_activeMacro = nullptr;
    std::vector<UndoMacro*> m_macros;
    std::vector<int> m_stateIds;
    int m_nextStateId = 1;
    int m_cleanStateId = 0;
    size_t m_currentIndex = 0;
    bool m_locked = false;
    bool m_replaying = false;
};


//! The summary of the open macro, else of the last done one, else an empty one.
UndoMacro::ChangesInfo changesInfo(const UndoStack* stack, bool undo);
//! The summary sent after a command: the command state's range widened by the changed items.
ScoreChanges buildScoreChanges(const CmdState& cs, const UndoMacro::ChangesInfo& info);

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
    CommandType type() const override { return CommandType::ChangeSpannerElements; }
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
    CommandType type() const override { return CommandType::ChangeStartEndSpanner; }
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
    CommandType type() const override { return CommandType::InsertTimeUnmanagedSpanner; }
    std::vector<EngravingObject*> objectItems() const override;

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
    static constexpr int kCommandType = 57;

    ChangeTieJumpPointActive(TieJumpPointList* jumpPointList, const orva::String& id, bool active)
        : m_jumpPointList(jumpPointList), m_id(id), m_active(active) {}

    const char* name() const override { return "ChangeTieEndPointActive"; }
    CommandType type() const override { return CommandType::ChangeTieJumpPointActive; }

protected:
    void flip(EditData*) override;

private:
    TieJumpPointList* m_jumpPointList = nullptr;
    orva::String m_id;
    bool m_active = false;
};
}

// Notation-layer commands: named macros, stack queries, the change summary of a command
// and the meta-tag, part-title and whole-style commands
#include <set>
namespace tes::engraving {
class Excerpt;
class MStyle;
class Score;
enum class ElementType : uint8_t;
enum class Pid : int16_t;


//! Replaces the score's whole meta-tag map; undo restores the previous one.
class ChangeMetaTags : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMetaTags)

public:
    ChangeMetaTags(Score* score, const std::map<orva::String, orva::String>& tags)
        : m_score(score), m_metaTags(tags) {}
    const char* name() const override { return "ChangeMetaTags"; }
    CommandType type() const override { return CommandType::ChangeMetaInfo; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    std::map<orva::String, orva::String> m_metaTags;
};

//! Sets one meta tag; undo restores the old text.
class ChangeMetaText : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMetaText)

public:
    ChangeMetaText(Score* score, const orva::String& tag, const orva::String& text)
        : m_score(score), m_id(tag), m_text(text) {}
    const char* name() const override { return "ChangeMetaText"; }
    CommandType type() const override { return CommandType::ChangeMetaInfo; }
    std::vector<EngravingObject*> objectItems() const override;

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    orva::String m_id;
    orva::String m_text;
};

//! Exchanges a part's name with the stored one; the master score hears that its parts changed.
class ChangeExcerptTitle : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeExcerptTitle)

public:
    ChangeExcerptTitle(Excerpt* excerpt, const orva::String& title)
        : m_excerpt(excerpt), m_title(title) {}
    const char* name() const override { return "ChangeExcerptTitle"; }
    CommandType type() const override { return CommandType::ChangeExcerptTitle; }

protected:
    void flip(EditData*) override;

private:
    Excerpt* m_excerpt = nullptr;
    orva::String m_title;
};

//! Replaces the score's whole style (with overlap: only its values that differ from the default).
class ChangeStyle : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeStyle)

public:
    ChangeStyle(Score* score, const MStyle& style, bool overlap = false);
    ~ChangeStyle() override;
    const char* name() const override { return "ChangeStyle"; }
    CommandType type() const override { return CommandType::ChangeStyle; }
    std::vector<EngravingObject*> objectItems() const override;
    //! The style this command puts in at its next flip.
    const MStyle& style() const { return *m_style; }
    //! The style values in which the score's style and the held one differ: the same ids
    //! whether asked after the change or before its undo.
    std::unordered_set<Sid> changedIds() const;
    Score* score() const { return m_score; }

protected:
    void flip(EditData*) override;

private:
    Score* m_score = nullptr;
    std::unique_ptr<MStyle> m_style;
    bool m_overlap = false;
};
}

// Part definitions added to and removed from the master score
namespace tes::engraving {
//! Adds an excerpt at the end of the master score's list; undo takes it out again. An
//! undone addition that is dropped deletes the excerpt.
class AddExcerpt : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, AddExcerpt)

public:
    explicit AddExcerpt(Excerpt* excerpt)
        : m_excerpt(excerpt) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "AddExcerpt"; }
    CommandType type() const override { return CommandType::AddExcerpt; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Excerpt* m_excerpt = nullptr;
    bool m_deleteExcerpt = false;
};

//! Takes an excerpt out of the master score's list; undo puts it back at its place. A done
//! removal that is dropped deletes the excerpt.
class RemoveExcerpt : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, RemoveExcerpt)

public:
    explicit RemoveExcerpt(Excerpt* excerpt)
        : m_excerpt(excerpt) {}
    void undo(EditData*) override;
    void redo(EditData*) override;
    void cleanup(bool done) override;
    const char* name() const override { return "RemoveExcerpt"; }
    CommandType type() const override { return CommandType::RemoveExcerpt; }
    std::vector<EngravingObject*> objectItems() const override;

private:
    Excerpt* m_excerpt = nullptr;
    size_t m_index = 0;
};
}
