#include "undo.h"

#include "global/log.h"

// Spanner commands
#include <algorithm>
#include <set>
#include "engraving/dom/masterscore.h"
#include "engraving/dom/note.h"
#include "engraving/dom/spanner.h"

using namespace tes::engraving;

UndoCommand::~UndoCommand()
{
    for (UndoCommand* c : m_children) {
        delete c;
    }
}

void UndoCommand::undo(EditData* ed)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        (*it)->undo(ed);
    }
    flip(ed);
}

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
    m_children.insert(m_children.end(), other.m_children.begin(), other.m_children.end());
    other.m_children.clear();
}

void UndoCommand::unwind()
{
    while (!m_children.empty()) {
        UndoCommand* c = m_children.back();
        m_children.pop_back();
        c->undo(nullptr);
        delete c;
    }
}

UndoStack::~UndoStack()
{
    for (size_t i = 0; i < m_macros.size(); ++i) {
        m_macros[i]->cleanup(i < m_currentIndex);
        delete m_macros[i];
    }
    delete m_activeCommand;
}

void UndoStack::beginMacro()
{
    ON_ASSERT_FAILED(!m_activeCommand) {
        return;
    }
    m_activeCommand = new UndoMacro();
}

void UndoStack::beginMacro(const orva::TranslatableString& actionName)
{
    ON_ASSERT_FAILED(!m_activeCommand) {
        return;
    }
    m_activeCommand = new UndoMacro(actionName);
}

void UndoStack::endMacro(bool rollback)
{
    ON_ASSERT_FAILED(m_activeCommand) {
        return;
    }
    UndoMacro* macro = m_activeCommand;
    m_activeCommand = nullptr;
    if (rollback) {
        macro->unwind();
    }
    if (rollback || macro->empty()) {
        delete macro;
        return;
    }
    // A new action drops the redo tail.
    while (m_macros.size() > m_currentIndex) {
        m_macros.back()->cleanup(false);
        delete m_macros.back();
        m_macros.pop_back();
    }
    m_macros.push_back(macro);
    m_currentIndex = m_macros.size();
    // Every new action is a state of its own; the states of a dropped redo tail are gone.
    m_stateList.resize(m_currentIndex);
    m_stateList.push_back(m_nextState++);
}

void UndoStack::pushAndPerform(UndoCommand* cmd, EditData* ed)
{
    if (!m_activeCommand) {
        // Outside a user action the change is made and not recorded.
        LOGW() << "no open macro for " << cmd->name();
        cmd->redo(ed);
        // The change stays made: the command lets go of what it took out of the score.
        cmd->cleanup(true);
        delete cmd;
        return;
    }
    m_activeCommand->appendChild(cmd);
    cmd->redo(ed);
}

void UndoStack::pushWithoutPerforming(UndoCommand* cmd)
{
    if (!m_activeCommand) {
        LOGW() << "no open macro for " << cmd->name();
        delete cmd;
        return;
    }
    m_activeCommand->appendChild(cmd);
}

void UndoStack::undo(EditData* ed)
{
    if (!canUndo() || m_activeCommand) {
        return;
    }
    --m_currentIndex;
    m_macros[m_currentIndex]->undo(ed);
}

void UndoStack::redo(EditData* ed)
{
    if (!canRedo() || m_activeCommand) {
        return;
    }
    m_macros[m_currentIndex]->redo(ed);
    ++m_currentIndex;
}

// ---------------------------------------------------------------------------------------------
// Spanner commands
// ---------------------------------------------------------------------------------------------

namespace {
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
}

std::vector<EngravingObject*> ChangeSpannerElements::objectItems() const
{
    return { m_spanner, m_startElement, m_endElement };
}

void ChangeSpannerElements::flip(EditData*)
{
    EngravingItem* oldStart = m_spanner->startElement();
    EngravingItem* oldEnd = m_spanner->endElement();
    if (m_spanner->anchor() == Spanner::Anchor::NOTE) {
        undoMoveNoteSpanner(m_spanner, oldStart, m_startElement, true);
        undoMoveNoteSpanner(m_spanner, oldEnd, m_endElement, false);
    }
    m_spanner->setStartElement(m_startElement);
    m_spanner->setEndElement(m_endElement);
    if (m_startElement && m_endElement && m_spanner->anchor() == Spanner::Anchor::NOTE) {
        m_spanner->setTick(m_startElement->tick());
        m_spanner->setTick2(m_endElement->tick());
        m_spanner->setTrack(m_startElement->track());
        m_spanner->setTrack2(m_endElement->track());
    }
    m_startElement = oldStart;
    m_endElement = oldEnd;
    m_spanner->triggerLayout();
}

std::vector<EngravingObject*> ChangeStartEndSpanner::objectItems() const
{
    return { m_spanner, m_start, m_end };
}

void ChangeStartEndSpanner::flip(EditData*)
{
    EngravingItem* s = m_spanner->startElement();
    EngravingItem* e = m_spanner->endElement();
    m_spanner->setStartElement(m_start);
    m_spanner->setEndElement(m_end);
    m_start = s;
    m_end = e;
}

void InsertTimeUnmanagedSpanner::flip(EditData*)
{
    for (Score* s : m_score->scoreList()) {
        // A copy: an emptied spanner may leave the set while we walk it.
        const std::set<Spanner*> unmanaged = s->unmanagedSpanners();
        for (Spanner* sp : unmanaged) {
            sp->insertTimeUnmanaged(m_tick, m_len);
        }
    }
    m_len = -m_len;
}

// ---------------------------------------------------------------------------------------------
// Notation-layer commands
// ---------------------------------------------------------------------------------------------

#include "engraving/dom/excerpt.h"
#include "engraving/style/style.h"

void UndoStack::mergeCommands(size_t startIdx)
{
    if (startIdx >= m_macros.size() || m_activeCommand) {
        return;
    }
    UndoMacro* target = m_macros[startIdx];
    for (size_t i = startIdx + 1; i < m_currentIndex && i < m_macros.size(); ++i) {
        target->appendChildren(*m_macros[i]);
    }
    for (size_t i = startIdx + 1; i < m_macros.size(); ++i) {
        // An undone macro lets go of what it would have put back.
        if (i >= m_currentIndex) {
            m_macros[i]->cleanup(false);
        }
        delete m_macros[i];
    }
    m_macros.resize(startIdx + 1);
    m_currentIndex = std::min(m_currentIndex, m_macros.size());
    m_stateList.resize(m_macros.size() + 1);
}

void ChangeMetaTags::flip(EditData*)
{
    std::map<orva::String, orva::String> previous = m_score->metaTags();
    m_score->setMetaTags(m_metaTags);
    m_metaTags = std::move(previous);
}

void ChangeMetaText::flip(EditData*)
{
    const std::map<orva::String, orva::String>& tags = m_score->metaTags();
    auto it = tags.find(m_id);
    orva::String previous = it != tags.end() ? it->second : orva::String();
    m_score->setMetaTag(m_id, m_text);
    m_text = std::move(previous);
}

void ChangeExcerptTitle::flip(EditData*)
{
    orva::String previous = m_excerpt->name();
    m_excerpt->setName(m_title, true);
    m_title = std::move(previous);
    if (MasterScore* ms = m_excerpt->masterScore()) {
        ms->setExcerptsChanged(true);
    }
}

ChangeStyle::ChangeStyle(Score* score, const MStyle& style, bool overlap)
    : m_score(score), m_style(std::make_unique<MStyle>(style)), m_overlap(overlap)
{
}

ChangeStyle::~ChangeStyle() = default;

void ChangeStyle::flip(EditData*)
{
    MStyle previous = m_score->style();
    m_score->setStyle(*m_style, m_overlap);
    // Undoing puts the whole previous style back, not only the overlapping values.
    m_overlap = false;
    *m_style = std::move(previous);
    m_score->setLayoutAll();
}

void AddExcerpt::redo(EditData*)
{
    m_excerpt->masterScore()->addExcerpt(m_excerpt);
}

void AddExcerpt::undo(EditData*)
{
    m_excerpt->masterScore()->removeExcerpt(m_excerpt);
}

void AddExcerpt::cleanup(bool done)
{
    if (!done) {
        delete m_excerpt;
        m_excerpt = nullptr;
    }
}

void RemoveExcerpt::redo(EditData*)
{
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

void RemoveExcerpt::cleanup(bool done)
{
    if (done) {
        delete m_excerpt;
        m_excerpt = nullptr;
    }
}
