/*
 * Implements the undo machinery: commands that hold child commands, macros that group one user
 * action's commands with the selection and input state around it, a stack of macros, and commands
 * for spanner ends, meta tags, style and excerpts. An action opens a macro with beginMacro, and
 * each pushAndPerform appends a command and performs it. endMacro drops any redo tail and pushes
 * the macro. undo and redo then move m_currentIndex over m_macros and replay one macro each. The
 * cleanup(done) calls decide who owns what a command took out of or put into the score: done means
 * its change stands, not done means it is undone. m_stateIds runs beside m_macros with one extra
 * entry for the initial state.
 */
#include "undo.h"

#include <unordered_map>
#include <utility>

#include "global/log.h"

#include "engraving/dom/editdata.h"
#include "engraving/dom/engravingitem.h"
#include "engraving/dom/input.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/rw/tvxloader.h"
#include "engraving/style/style.h"
// Style commands
#include "engraving/editing/editstyle.h"

#include "changeproperty.h"
#include "textedit.h"

// Spanner commands
#include <algorithm>
#include <set>
#include "engraving/dom/chord.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spanner.h"
#include "engraving/dom/tie.h"

using namespace tes::engraving;

namespace {
// The inverse kinds of undone changes; built once.
const std::unordered_map<CommandType, CommandType>& undoInversionTable()
{
    // A function-local static is built once, on first call, and the language makes that
    // initialization thread-safe.
    static const std::unordered_map<CommandType, CommandType> table = [] {
        const std::pair<CommandType, CommandType> pairs[] = {
            { CommandType::AddElement, CommandType::RemoveElement },
            { CommandType::AddBracket, CommandType::RemoveBracket },
            { CommandType::AddExcerpt, CommandType::RemoveExcerpt },
            { CommandType::AddSystemObjectStaff, CommandType::RemoveSystemObjectStaff },
            { CommandType::InsertMeasures, CommandType::RemoveMeasures },
            { CommandType::InsertStaff, CommandType::RemoveStaff },
            { CommandType::InsertPart, CommandType::RemovePart },
            { CommandType::Link, CommandType::Unlink },
            { CommandType::AddNoteParenthesisInfo, CommandType::RemoveNoteParenthesisInfo },
        };
        // Each pair goes in both ways, so AddElement gives RemoveElement and RemoveElement gives
        // AddElement.
        std::unordered_map<CommandType, CommandType> t;
        for (const auto& p : pairs) {
            t.emplace(p.first, p.second);
            t.emplace(p.second, p.first);
        }
        return t;
    }();
    return table;
}
}

// Kinds missing from the table map to themselves; ChangeProperty, for example, stays
// ChangeProperty when undone.
CommandType tes::engraving::undoInverseCommandType(CommandType t)
{
    const auto& table = undoInversionTable();
    auto it = table.find(t);
    return it != table.end() ? it->second : t;
}

// Only deletes the children. Owners that care about what the children hold call cleanup first, as
// UndoStack does.
UndoCommand::~UndoCommand()
{
    for (UndoCommand* c : m_children) {
        delete c;
    }
}

// Children are undone newest first, so a change made on top of an earlier one is taken back before
// it; this command's own flip runs last.
void UndoCommand::undo(EditData* ed)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        (*it)->undo(ed);
    }
    flip(ed);
}

// Redo replays children in the order they were made, then this command's own flip.
void UndoCommand::redo(EditData* ed)
{
    for (UndoCommand* c : m_children) {
        c->redo(ed);
    }
    flip(ed);
}

void UndoCommand::cleanup(bool done)
{
    for (UndoCommand* c : m_children) {
        c->cleanup(done);
    }
}

void UndoCommand::appendChildren(UndoCommand& other)
{
    // Inserting a vector's own range into itself would be invalid, and clearing it afterwards
    // would lose every child.
    if (&other == this) {
        return;
    }
    m_children.insert(m_children.end(), other.m_children.begin(), other.m_children.end());
    other.m_children.clear();
}

// The caller owns the returned command; an empty list gives null.
UndoCommand* UndoCommand::takeLastChild()
{
    if (m_children.empty()) {
        return nullptr;
    }
    UndoCommand* c = m_children.back();
    m_children.pop_back();
    return c;
}

void UndoCommand::unwind()
{
    // Takes children back newest first, undoing each with no EditData, so the score returns to
    // where it was before them.
    while (UndoCommand* c = takeLastChild()) {
        c->undo(nullptr);
        // Undone, the command holds what it took out of the score: it lets go before it goes.
        c->cleanup(false);
        delete c;
    }
}

// Kept children stay in their original order; dropped ones are deleted here.
void UndoCommand::filterChildren(Filter f, EngravingItem* item)
{
    std::vector<UndoCommand*> kept;
    kept.reserve(m_children.size());
    for (UndoCommand* c : m_children) {
        if (c->isFiltered(f, item)) {
            // Its change stays made (a later command replaces it): clean up as performed.
            c->cleanup(true);
            delete c;
        } else {
            kept.push_back(c);
        }
    }
    m_children.swap(kept);
}

// With no children the answer is false.
bool UndoCommand::hasFilteredChildren(Filter f, const EngravingItem* item) const
{
    for (const UndoCommand* c : m_children) {
        if (c->isFiltered(f, item)) {
            return true;
        }
    }
    return false;
}

// True when some child matches none of the filters. With an empty filter list any child counts;
// with no children the answer is false.
bool UndoCommand::hasUnfilteredChildren(const std::vector<Filter>& filters, const EngravingItem* item) const
{
    for (const UndoCommand* c : m_children) {
        bool filtered = false;
        for (Filter f : filters) {
            if (c->isFiltered(f, item)) {
                filtered = true;
                break;
            }
        }
        if (!filtered) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Macros
// ---------------------------------------------------------------------------------------------

UndoMacro::UndoMacro(Score* score, const orva::TranslatableString& actionName)
    : m_undoInputState(score ? score->inputState() : InputState()),
    m_actionName(actionName),
    m_score(score)
{
    // Without a score no selection is recorded, and undo and redo then leave the selection alone.
    if (m_score) {
        fillSelectionInfo(m_undoSelectionInfo, m_score->selection());
    }
}

UndoMacro::~UndoMacro() = default;

// Before undoing, the current state is saved as the redo state. The selection is cleared so it
// holds nothing the undo takes out. Afterwards the state from the start of the action comes back;
// if the recorded selection isn't valid, the selection stays empty.
void UndoMacro::undo(EditData* ed)
{
    if (m_score) {
        m_redoInputState = m_score->inputState();
        fillSelectionInfo(m_redoSelectionInfo, m_score->selection());
        m_score->selection().deselectAll();
    }
    UndoCommand::undo(ed);
    if (m_score) {
        m_score->inputState() = m_undoInputState;
        if (m_undoSelectionInfo.isValid()) {
            m_score->selection().deselectAll();
            applySelectionInfo(m_undoSelectionInfo, m_score->selection());
        }
    }
}

// Mirror of undo: saves the state before redoing as the undo state, then restores the state that
// undo saved as the redo state.
void UndoMacro::redo(EditData* ed)
{
    if (m_score) {
        m_undoInputState = m_score->inputState();
        fillSelectionInfo(m_undoSelectionInfo, m_score->selection());
        m_score->selection().deselectAll();
    }
    UndoCommand::redo(ed);
    if (m_score) {
        m_score->inputState() = m_redoInputState;
        if (m_redoSelectionInfo.isValid()) {
            m_score->selection().deselectAll();
            applySelectionInfo(m_redoSelectionInfo, m_score->selection());
        }
    }
}

// The other macro's commands go after ours. The undo state stays ours. Redo state is taken over
// only for the same score, so a redo ends where the later action ended.
void UndoMacro::append(UndoMacro&& other)
{
    appendChildren(other);
    if (m_score == other.m_score) {
        m_redoInputState = other.m_redoInputState;
        m_redoSelectionInfo = std::move(other.m_redoSelectionInfo);
    }
}

// Only these kinds are recorded: non-generated notes, rests, measure rests, measure repeats, text
// other than instrument names and hammer-on/pull-off text, sound flags and fret diagrams.
bool UndoMacro::canRecordSelectedElement(const EngravingItem* e)
{
    if (!e || e->generated()) {
        return false;
    }
    if (e->isNote() || e->isRest() || e->isMMRest() || e->isMeasureRepeat()) {
        return true;
    }
    if (e->isTextBase()) {
        return e->type() != ElementType::INSTRUMENT_NAME && e->type() != ElementType::HAMMER_ON_PULL_OFF_TEXT;
    }
    return e->type() == ElementType::SOUND_FLAG || e->type() == ElementType::FRET_DIAGRAM;
}

// A range records staves and ticks, and a list records its elements. Any other selection leaves
// staffStart at nidx and no elements, which applySelectionInfo treats as nothing to select.
void UndoMacro::fillSelectionInfo(SelectionInfo& info, const Selection& sel)
{
    info.staffStart = orva::nidx;
    info.staffEnd = orva::nidx;
    info.elements.clear();
    if (sel.isRange()) {
        info.staffStart = sel.staffStart();
        info.staffEnd = sel.staffEnd();
        info.tickStart = sel.tickStart();
        info.tickEnd = sel.tickEnd();
    } else if (sel.isList()) {
        for (EngravingItem* e : sel.elements()) {
            if (!canRecordSelectedElement(e)) {
                // A list selection is recorded whole or not at all.
                info.elements.clear();
                return;
            }
            info.elements.push_back(e);
        }
    }
}

// Recorded elements take precedence over a range; the range is set only when staffStart was
// recorded.
void UndoMacro::applySelectionInfo(const SelectionInfo& info, Selection& sel)
{
    if (!info.elements.empty()) {
        for (EngravingItem* e : info.elements) {
            sel.add(e);
        }
    } else if (info.staffStart != orva::nidx) {
        sel.setRangeTicks(info.tickStart, info.tickEnd, info.staffStart, info.staffEnd);
    }
}

// Removes e from both recorded lists, so restoring a selection never adds it back.
void UndoMacro::excludeElementFromSelectionInfo(EngravingItem* e)
{
    std::erase(m_undoSelectionInfo.elements, e);
    std::erase(m_redoSelectionInfo.elements, e);
}

// Sums up what the macro changed. With undo set, each command's kind is inverted: the objects of
// an undone AddElement are reported under RemoveElement. Style and property ids are gathered the
// same way in both directions.
UndoMacro::ChangesInfo UndoMacro::changesInfo(bool undo) const
{
    ChangesInfo result;
    for (const UndoCommand* cmd : commands()) {
        CommandType t = cmd->type();
        switch (t) {
        case CommandType::ChangeStyle:
            // merge moves the nodes out of the temporary set that changedIds returns.
            result.changedStyleIds.merge(static_cast<const ChangeStyle*>(cmd)->changedIds());
            break;
        case CommandType::ChangeStyleValues:
            for (Sid sid : cmd->changedStyleIds()) {
                result.changedStyleIds.insert(sid);
            }
            break;
        case CommandType::ChangeProperty:
            result.changedPropertyIds.insert(static_cast<const ChangeProperty*>(cmd)->getId());
            break;
        case CommandType::TextEdit:
            if (static_cast<const TextEditUndoCommand*>(cmd)->cursor().editing()) {
                result.textEditing = true;
            }
            break;
        default:
            break;
        }
        if (undo) {
            t = undoInverseCommandType(t);
        }
        // changedObjects maps each object to every kind of change made to it; null objects are
        // skipped.
        for (EngravingObject* o : cmd->objectItems()) {
            if (!o) {
                continue;
            }
            result.changedItemTypes.insert(o->type());
            result.changedObjects[o].insert(t);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The stack
// ---------------------------------------------------------------------------------------------

UndoStack::UndoStack()
{
    // The initial state has its own id, so m_stateIds always holds one more entry than m_macros.
    m_stateIds.push_back(m_cleanStateId);
}

// Macros below m_currentIndex are done and those above are an undone redo tail. With 5 macros and
// index 3, macros 0 to 2 get cleanup(true) and 3 and 4 get cleanup(false).
UndoStack::~UndoStack()
{
    for (size_t i = 0; i < m_macros.size(); ++i) {
        m_macros[i]->cleanup(i < m_currentIndex);
    }
    for (UndoMacro* m : m_macros) {
        delete m;
    }
    // Not part of history: its commands are deleted without clean-up.
    delete m_activeMacro;
}

// A locked stack ignores the call. A second begin while one macro is open is refused, so the open
// macro keeps collecting.
void UndoStack::beginMacro(Score* score, const orva::TranslatableString& actionName)
{
    if (m_locked) {
        return;
    }
    if (m_activeMacro) {
        LOGW() << "already active";
        return;
    }
    m_activeMacro = new UndoMacro(score, actionName);
}

void UndoStack::beginMacro(const orva::TranslatableString& actionName)
{
    beginMacro(nullptr, actionName);
}

// Needs a non-empty stack; the macro and its state id are removed together so the two vectors stay
// in step.
void UndoStack::dropLastMacro(bool done)
{
    UndoMacro* m = m_macros.back();
    m_macros.pop_back();
    m_stateIds.pop_back();
    m->cleanup(done);
    delete m;
}

void UndoStack::endMacro(bool rollback)
{
    if (m_locked) {
        return;
    }
    if (!m_activeMacro) {
        LOGW() << "not active";
        return;
    }
    // Rollback deletes the open macro without undoing its commands or cleaning them up.
    if (rollback) {
        delete m_activeMacro;
        m_activeMacro = nullptr;
        return;
    }
    // A new action drops the redo tail, newest first.
    while (m_macros.size() > m_currentIndex) {
        dropLastMacro(false);
    }
    m_macros.push_back(m_activeMacro);
    // Every pushed macro gets a fresh id from m_nextStateId, so a state reached again after a redo
    // tail was dropped never reuses an old id.
    m_stateIds.push_back(m_nextStateId++);
    ++m_currentIndex;
    m_activeMacro = nullptr;
}

void UndoStack::pushAndPerform(UndoCommand* cmd, EditData* ed)
{
    if (!cmd) {
        return;
    }
    if (!m_activeMacro) {
        // Outside a user action the change is made and forgotten; the command lets go of
        // nothing it put into the score.
        cmd->redo(ed);
        cmd->cleanup(true);
        delete cmd;
        return;
    }
    // The command is appended before it runs, so the macro owns it from then on.
    m_activeMacro->appendChild(cmd);
    cmd->redo(ed);
}

// For changes the caller has already made; the command is only recorded.
void UndoStack::pushWithoutPerforming(UndoCommand* cmd)
{
    if (!cmd) {
        return;
    }
    if (!m_activeMacro) {
        if (!ScoreLoad::loading()) {
            LOGW() << "no active command, UndoStack " << static_cast<const void*>(this);
        }
        // Not kept; what the command refers to stays with the caller.
        delete cmd;
        return;
    }
    m_activeMacro->appendChild(cmd);
}

// Takes the open macro's last command and undoes it with no EditData. The caller receives the
// command and owns it.
UndoCommand* UndoStack::pop()
{
    if (!m_activeMacro) {
        if (!ScoreLoad::loading()) {
            LOGW() << "no active command";
        }
        return nullptr;
    }
    UndoCommand* c = m_activeMacro->takeLastChild();
    ON_ASSERT_FAILED(c) {
        return nullptr;
    }
    c->undo(nullptr);
    return c;
}

void UndoStack::undo(EditData* ed)
{
    if (ed && ed->element && ed->element->isTextBase()) {
        // Inside an open text edit, undo stops where the edit began.
        if (ElementEditData* eed = ed->getData(ed->element).get();
            eed && eed->type() == EditDataType::TextEditData
            && static_cast<const TextEditData*>(eed)->startUndoIdx == m_currentIndex) {
            return;
        }
    }
    if (m_currentIndex == 0) {
        return;
    }
    --m_currentIndex;
    // std::exchange keeps the earlier flag, so a replay nested in another leaves m_replaying set
    // until the outer one ends.
    const bool replaying = std::exchange(m_replaying, true);
    m_macros[m_currentIndex]->undo(ed);
    m_replaying = replaying;
}

// m_currentIndex counts done macros, so the macro at that index is the next to redo.
void UndoStack::redo(EditData* ed)
{
    if (m_currentIndex >= m_macros.size()) {
        return;
    }
    UndoMacro* m = m_macros[m_currentIndex];
    ++m_currentIndex;
    const bool replaying = std::exchange(m_replaying, true);
    m->redo(ed);
    m_replaying = replaying;
}

// Drops history down to index, keeping the changes in the score. The redo tail goes as undone and
// the done macros above index go as done. With 5 macros, current 3 and index 1: macros 4 and 3 get
// cleanup(false), 2 and 1 cleanup(true), and the index becomes 1.
void UndoStack::remove(size_t index)
{
    ON_ASSERT_FAILED(index <= m_currentIndex) {
        return;
    }
    while (m_macros.size() > m_currentIndex) {
        dropLastMacro(false);
    }
    while (m_macros.size() > index) {
        dropLastMacro(true);
    }
    m_currentIndex = index;
}

// Folds the done macros from startIndex up to the current one into a single step. With startIndex
// 2 and current index 5, macros 3 and 4 are appended to 2. remove(3) then deletes the emptied
// macros and any redo tail, and leaves the current index at 3.
void UndoStack::mergeCommands(size_t startIndex)
{
    if (startIndex >= m_macros.size() || startIndex >= m_currentIndex) {
        return;
    }
    UndoMacro* target = m_macros[startIndex];
    for (size_t i = startIndex + 1; i < m_currentIndex; ++i) {
        target->append(std::move(*m_macros[i]));
    }
    remove(startIndex + 1);
}

// Makes the last done macro the open one again, without undoing it, so further commands join that
// action. Needs at least one done macro and no open macro.
void UndoStack::reopen()
{
    if (m_locked) {
        return;
    }
    ON_ASSERT_FAILED(m_currentIndex > 0 && !m_activeMacro) {
        return;
    }
    --m_currentIndex;
    m_activeMacro = m_macros[m_currentIndex];
    m_macros.erase(m_macros.begin() + static_cast<std::ptrdiff_t>(m_currentIndex));
    // The state reached with the macro stays current.
    m_stateIds.erase(m_stateIds.begin() + static_cast<std::ptrdiff_t>(m_currentIndex));
}

// Covers every recorded macro and the open one, which is not yet in m_macros.
void UndoStack::excludeElementFromSelectionInfo(EngravingItem* e)
{
    for (UndoMacro* m : m_macros) {
        m->excludeElementFromSelectionInfo(e);
    }
    if (m_activeMacro) {
        m_activeMacro->excludeElementFromSelectionInfo(e);
    }
}

// ---------------------------------------------------------------------------------------------
// Spanner commands
// ---------------------------------------------------------------------------------------------

namespace {
// Start ends are listed in a note's spannerFor and end ends in its spannerBack. The spanner leaves
// the old note's list and joins the new one's at most once.
void undoMoveNoteSpanner(Spanner* sp, EngravingItem* oldEl, EngravingItem* newEl, bool start)
{
    if (oldEl && oldEl->isNote()) {
        Note* n = static_cast<Note*>(oldEl);
        std::vector<Spanner*>& list = start ? n->spannerFor() : n->spannerBack();
        std::erase(list, sp);
    }
    if (newEl && newEl->isNote()) {
        Note* n = static_cast<Note*>(newEl);
        std::vector<Spanner*>& list = start ? n->spannerFor() : n->spannerBack();
        if (std::find(list.begin(), list.end(), sp) == list.end()) {
            list.push_back(sp);
        }
    }
}

bool undoIsTieKind(const Spanner* sp)
{
    const ElementType t = sp->type();
    return t == ElementType::TIE || t == ElementType::LAISSEZ_VIB || t == ElementType::PARTIAL_TIE;
}

Note* undoAsNote(EngravingItem* e)
{
    return e && e->isNote() ? static_cast<Note*>(e) : nullptr;
}
}

std::vector<EngravingObject*> ChangeSpannerElements::objectItems() const
{
    // The spanner alone: the ends it held may have left the score by the time the change is
    // summed up.
    return { m_spanner };
}

// Swaps the spanner's ends with the stored ones, so each flip reverses the last. Partial ties and
// laissez vibrer may change with only one note end; other note-anchored spanners need both new
// ends.
void ChangeSpannerElements::flip(EditData*)
{
    EngravingItem* oldStart = m_spanner->startElement();
    EngravingItem* oldEnd = m_spanner->endElement();
    if (m_spanner->anchor() == Spanner::Anchor::NOTE) {
        const ElementType type = m_spanner->type();
        const bool partial = type == ElementType::PARTIAL_TIE || type == ElementType::LAISSEZ_VIB;
        Note* newStart = undoAsNote(m_startElement);
        Note* newEnd = undoAsNote(m_endElement);
        if (!partial && undoIsTieKind(m_spanner) && newStart && !newEnd) {
            // A tie kept over removed measures waits for its end: the end note keeps its back
            // tie so that undo finds both again.
            static_cast<Tie*>(m_spanner)->setEndNote(nullptr);
            m_startElement = oldStart;
            m_endElement = oldEnd;
            return;
        }
        if (!partial && (!newStart || !newEnd)) {
            return;
        }
        // Reached for a non-partial spanner only with both ends; a partial one needs at least one.
        if ((newStart && newEnd) || (partial && (newStart || newEnd))) {
            m_spanner->setNoteSpan(newStart, newEnd);
            if (undoIsTieKind(m_spanner)) {
                // A note knows its ties directly: the old ends let go, the new ones take the tie.
                Tie* tie = static_cast<Tie*>(m_spanner);
                // Tie pointers move only where both an old and a new note exist at that end.
                if (Note* os = undoAsNote(oldStart); os && newStart) {
                    os->setTieFor(nullptr);
                    newStart->setTieFor(tie);
                }
                if (Note* oe = undoAsNote(oldEnd); oe && newEnd) {
                    oe->setTieBack(nullptr);
                    newEnd->setTieBack(tie);
                }
            } else {
                undoMoveNoteSpanner(m_spanner, oldStart, newStart, true);
                undoMoveNoteSpanner(m_spanner, oldEnd, newEnd, false);
                // For a glissando, the chord it left at the end is refreshed.
                if (type == ElementType::GLISSANDO) {
                    if (Note* oe = undoAsNote(oldEnd); oe && oe->chord()) {
                        oe->chord()->updateEndsNoteAnchoredLine();
                    }
                }
            }
        }
    } else {
        // Ends that are not notes are set directly, with no note lists to update.
        m_spanner->setStartElement(m_startElement);
        m_spanner->setEndElement(m_endElement);
    }
    // Kept for the next flip to restore.
    m_startElement = oldStart;
    m_endElement = oldEnd;
    m_spanner->triggerLayout();
}

std::vector<EngravingObject*> ChangeStartEndSpanner::objectItems() const
{
    return { m_spanner };
}

// A plain swap of both ends with the stored ones; the next flip swaps them back.
void ChangeStartEndSpanner::flip(EditData*)
{
    EngravingItem* s = m_spanner->startElement();
    EngravingItem* e = m_spanner->endElement();
    m_spanner->setStartElement(m_start);
    m_spanner->setEndElement(m_end);
    m_start = s;
    m_end = e;
}

std::vector<EngravingObject*> InsertTimeUnmanagedSpanner::objectItems() const
{
    return { m_score };
}

void InsertTimeUnmanagedSpanner::flip(EditData*)
{
    // Runs on every score in scoreList.
    for (Score* s : m_score->scoreList()) {
        // A copy: an emptied spanner may leave the set while we walk it.
        const std::set<Spanner*> unmanaged = s->unmanagedSpanners();
        for (Spanner* sp : unmanaged) {
            sp->insertTimeUnmanaged(m_tick, m_len);
        }
    }
    // Negated so the next flip takes back the time just inserted: a length of 4 becomes -4, then 4
    // again.
    m_len = -m_len;
}

// ---------------------------------------------------------------------------------------------
// Notation-layer commands
// ---------------------------------------------------------------------------------------------

#include "engraving/dom/excerpt.h"

std::vector<EngravingObject*> ChangeMetaTags::objectItems() const
{
    return { m_score };
}

void ChangeMetaTags::flip(EditData*)
{
    // The whole map is swapped, so tags added or removed in between are restored as well.
    std::map<orva::String, orva::String> previous = m_score->metaTags();
    m_score->setMetaTags(m_metaTags);
    m_metaTags = std::move(previous);
    // Meta commands: texts showing the tags are laid out again.
    m_score->setLayoutAll();
}

std::vector<EngravingObject*> ChangeMetaText::objectItems() const
{
    return { m_score };
}

void ChangeMetaText::flip(EditData*)
{
    // Meta commands: a part score without the tag restores its master's value, as it showed.
    orva::String previous = m_score->metaTag(m_id);
    // m_text takes the previous value, so undo and redo keep exchanging the two texts.
    m_score->setMetaTag(m_id, m_text);
    m_text = std::move(previous);
    m_score->setLayoutAll();
}

void ChangeExcerptTitle::flip(EditData*)
{
    // The names are swapped, and the master is marked as having changed excerpts.
    orva::String previous = m_excerpt->name();
    m_excerpt->setName(m_title, true);
    m_title = std::move(previous);
    if (MasterScore* ms = m_excerpt->masterScore()) {
        ms->setExcerptsChanged(true);
    }
}

// The command keeps its own copy of the style.
ChangeStyle::ChangeStyle(Score* score, const MStyle& style, bool overlap)
    : m_score(score), m_style(std::make_unique<MStyle>(style)), m_overlap(overlap)
{
}

ChangeStyle::~ChangeStyle() = default;

std::vector<EngravingObject*> ChangeStyle::objectItems() const
{
    return { m_score };
}

// Compares every style value of the score with the style this command holds, one by one; without a
// score the set is empty.
std::unordered_set<Sid> ChangeStyle::changedIds() const
{
    std::unordered_set<Sid> ids;
    if (!m_score) {
        return ids;
    }
    const MStyle& current = m_score->style();
    for (size_t i = 0; i < kStyleCount; ++i) {
        const Sid sid = static_cast<Sid>(i);
        if (current.value(sid) != m_style->value(sid)) {
            ids.insert(sid);
        }
    }
    return ids;
}

void ChangeStyle::flip(EditData*)
{
    // Style commands: concert pitch, music font, chord list, spatium and the items' styled
    // values follow the style (editstyle.cpp).
    changeStyleFlip(m_score, *m_style, m_overlap);
    // Undoing puts the whole previous style back, not only the overlapping values.
    m_overlap = false;
    m_score->setLayoutAll();
}

namespace {
// The score whose list of parts an excerpt command changes.
std::vector<EngravingObject*> excerptMasterItems(const Excerpt* excerpt)
{
    // An excerpt without a master reports no changed object.
    if (!excerpt || !excerpt->masterScore()) {
        return {};
    }
    return { excerpt->masterScore() };
}
}

std::vector<EngravingObject*> AddExcerpt::objectItems() const
{
    return excerptMasterItems(m_excerpt);
}

std::vector<EngravingObject*> RemoveExcerpt::objectItems() const
{
    return excerptMasterItems(m_excerpt);
}

void AddExcerpt::redo(EditData*)
{
    // The master receives the excerpt here, and the undo takes it back.
    m_excerpt->masterScore()->addExcerpt(m_excerpt);
}

void AddExcerpt::undo(EditData*)
{
    m_excerpt->masterScore()->removeExcerpt(m_excerpt);
}

// When undone, the excerpt is out of the master, so the command owns and deletes it. When done,
// the master keeps it.
void AddExcerpt::cleanup(bool done)
{
    if (!done) {
        delete m_excerpt;
        m_excerpt = nullptr;
    }
}

void RemoveExcerpt::redo(EditData*)
{
    // The position is recorded so undo puts the excerpt back where it was. An excerpt not in the
    // list gets the list's size, which puts it back at the end.
    MasterScore* ms = m_excerpt->masterScore();
    const std::vector<Excerpt*>& list = ms->excerpts();
    auto it = std::find(list.begin(), list.end(), m_excerpt);
    m_index = it != list.end() ? static_cast<size_t>(it - list.begin()) : list.size();
    ms->removeExcerpt(m_excerpt);
}

void RemoveExcerpt::undo(EditData*)
{
    m_excerpt->masterScore()->addExcerpt(m_excerpt, m_index);
}

// The reverse of AddExcerpt: a removal that stands leaves the excerpt with the command, which
// deletes it.
void RemoveExcerpt::cleanup(bool done)
{
    if (done) {
        delete m_excerpt;
        m_excerpt = nullptr;
    }
}
