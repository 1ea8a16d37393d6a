#include "undo.h"

#include "global/log.h"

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
}

void UndoStack::pushAndPerform(UndoCommand* cmd, EditData* ed)
{
    if (!m_activeCommand) {
        // Outside a user action the change is made and not recorded.
        LOGW() << "no open macro for " << cmd->name();
        cmd->redo(ed);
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
