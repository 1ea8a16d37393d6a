#pragma once

#include <cstdint>
#include <vector>

#include "global/allocator.h"
#include "global/types/translatablestring.h"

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
    explicit UndoMacro(const orva::TranslatableString& actionName)
        : m_actionName(actionName) {}
    const char* name() const override { return "UndoMacro"; }
    bool empty() const { return childCount() == 0; }
    //! The user-visible name of the action.
    const orva::TranslatableString& actionName() const { return m_actionName; }

private:
    orva::TranslatableString m_actionName;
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
    void beginMacro(const orva::TranslatableString& actionName);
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

    //! How many macros are done.
    size_t currentIndex() const { return m_currentIndex; }
    //! Every recorded macro, done and undone.
    const std::vector<UndoMacro*>& macros() const { return m_macros; }
    //! The state id after each number of done macros (one more entry than macros).
    const std::vector<int>& stateList() const { return m_stateList; }
    //! The state id of the last save.
    int cleanState() const { return m_cleanState; }
    void setClean() { m_cleanState = m_stateList[m_currentIndex]; }
    bool isClean() const { return m_cleanState == m_stateList[m_currentIndex]; }

    //! While locked, the notation layer opens and closes no macros.
    bool isLocked() const { return m_isLocked; }
    void setLocked(bool locked) { m_isLocked = locked; }

    //! Moves the commands of every done macro after startIdx into the macro at startIdx.
    void mergeCommands(size_t startIdx);

private:
    UndoMacro* m_activeCommand = nullptr;
    std::vector<UndoMacro*> m_macros;
    size_t m_currentIndex = 0;
    std::vector<int> m_stateList { 0 };
    int m_nextState = 1;
    int m_cleanState = 0;
    bool m_isLocked = false;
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

// Notation-layer commands: named macros, stack queries, the change summary of a command
// and the meta-tag, part-title and whole-style commands
#include <map>
#include <memory>
#include <set>
#include "engraving/types/idsfwd.h"
namespace tes::engraving {
class Excerpt;
class MStyle;
class Score;
enum class ElementType : uint8_t;
enum class Pid : int16_t;

//! What one command changed, sent on the score's changes channel when it ends.
struct ScoreChanges {
    int tickFrom = -1;
    int tickTo = -1;
    size_t staffIdxFrom = static_cast<size_t>(-1);
    size_t staffIdxTo = static_cast<size_t>(-1);
    //! The change comes from a text being edited.
    bool isTextEditing = false;
    std::vector<EngravingItem*> changedItems;
    std::set<ElementType> changedObjectTypes;
    std::set<Pid> changedPropertyIdSet;
    std::set<Sid> changedStyleIdSet;

    bool isValid() const
    {
        return tickFrom > -1 || tickTo > -1 || staffIdxFrom != static_cast<size_t>(-1) || !changedItems.empty()
               || !changedObjectTypes.empty() || !changedPropertyIdSet.empty() || !changedStyleIdSet.empty();
    }
};

//! Replaces the score's whole meta-tag map; undo restores the previous one.
class ChangeMetaTags : public UndoCommand
{
    OBJECT_ALLOCATOR(engraving, ChangeMetaTags)

public:
    ChangeMetaTags(Score* score, const std::map<orva::String, orva::String>& tags)
        : m_score(score), m_metaTags(tags) {}
    const char* name() const override { return "ChangeMetaTags"; }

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

private:
    Excerpt* m_excerpt = nullptr;
    size_t m_index = 0;
};
}
