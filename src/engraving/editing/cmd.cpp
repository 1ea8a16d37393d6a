// Named commands of the notation layer: opening and closing them, undo and redo, the
// update step that lays out what a command changed, and the change summary it sends.

#include <limits>

#include "global/log.h"

#include "engraving/dom/masterscore.h"
#include "engraving/dom/score.h"
#include "engraving/editing/undo.h"

using namespace tes::engraving;

namespace {
ScoreChanges cmdScoreChanges(const CmdState& cs)
{
    ScoreChanges changes;
    if (cs.startTick() != CmdState::unsetTick()) {
        changes.tickFrom = cs.startTick().ticks();
    }
    if (cs.endTick() != CmdState::unsetTick()) {
        changes.tickTo = cs.endTick().ticks();
    }
    changes.staffIdxFrom = cs.startStaff();
    changes.staffIdxTo = cs.endStaff();
    if (const EngravingItem* e = cs.element()) {
        changes.changedItems.push_back(const_cast<EngravingItem*>(e));
    }
    return changes;
}

// Lays out what the score recorded since its last layout and forgets the record.
void cmdLayoutPending(Score* s, bool whole)
{
    const Fraction start = s->layoutStartTick();
    const Fraction end = s->layoutEndTick();
    if (whole || s->layoutAllRequested()) {
        s->doLayoutRange(Fraction(0, 1), Fraction(-1, 1));
    } else if (start != Fraction(-1, 1) || end != Fraction(-1, 1)) {
        s->doLayoutRange(start, end);
    }
}
}

ivra::async::Channel<ScoreChanges> Score::changesChannel() const
{
    const MasterScore* ms = masterScore();
    return (ms && ms != this) ? ms->changesChannel() : m_changesChannel;
}

void Score::startCmd(const orva::TranslatableString& actionName)
{
    UndoStack* stack = undoStack();
    if (!stack || stack->isLocked() || stack->isOpen()) {
        return;
    }
    cmdState().reset();
    stack->beginMacro(actionName);
}

void Score::endCmd(bool rollback, bool layoutAllParts)
{
    MasterScore* ms = masterScore();
    UndoStack* stack = undoStack();
    if (ms && stack && stack->isOpen()) {
        // Closes (or unwinds) the macro, regathers range selections and frees what it removed.
        ms->endCmd(rollback);
    }
    const ScoreChanges changes = cmdScoreChanges(cmdState());
    update(true, layoutAllParts);
    if (!rollback) {
        changesChannel().send(changes);
    }
}

void Score::undoRedo(bool undo, EditData* ed)
{
    MasterScore* ms = masterScore();
    UndoStack* stack = undoStack();
    if (!ms || !stack || ms->readOnly() || stack->isOpen()) {
        return;
    }
    cmdState().reset();
    if (undo) {
        stack->undo(ed);
    } else {
        stack->redo(ed);
    }
    // A macro may touch any score of the master: every one is laid out again.
    for (Score* s : ms->scoreList()) {
        s->setLayoutAll();
    }
    ScoreChanges changes = cmdScoreChanges(cmdState());
    update(true, false);
    changesChannel().send(changes);
}

void Score::update(bool resetCmdState, bool layoutAllParts)
{
    if (m_updatesLocked) {
        return;
    }
    MasterScore* ms = masterScore();
    const std::vector<Score*> scores = ms ? ms->scoreList() : std::vector<Score*> { this };
    for (Score* s : scores) {
        cmdLayoutPending(s, layoutAllParts && !s->isMaster());
        s->m_layoutAll = false;
        s->m_layoutStart = Fraction(-1, 1);
        s->m_layoutEnd = Fraction(-1, 1);
    }
    update();
    if (resetCmdState) {
        cmdState().reset();
    }
}
