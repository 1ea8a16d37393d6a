// The command cycle: opening and closing an action's macro, undo and redo of whole actions,
// the update step that lays out what a command changed, and the change summary it sends.

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "global/log.h"

#include "engraving/dom/cmdstate.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/quenor.h"
#include "engraving/dom/score.h"
#include "engraving/dom/select.h"
#include "engraving/dom/spannersegment.h"
#include "engraving/dom/system.h"
#include "engraving/dom/tessivaview.h"
#include "engraving/editing/undo.h"
#include "engraving/style/style.h"

using namespace tes::engraving;

namespace {
// The largest tick stands for "to the end": it has no tick count of its own.
constexpr Fraction kCmdEndOfScore = Fraction(std::numeric_limits<int>::max(), 1);

// The end-of-score marker maps to the largest int, so the min and max in buildScoreChanges treat
// it as the furthest tick; any other fraction gives its own tick count.
int cmdTicks(const Fraction& f)
{
    if (f.identical(kCmdEndOfScore)) {
        return std::numeric_limits<int>::max();
    }
    return f.ticks();
}
}

// ---------------------------------------------------------------------------------------------
// Change summaries
// ---------------------------------------------------------------------------------------------

UndoMacro::ChangesInfo tes::engraving::changesInfo(const UndoStack* stack, bool undo)
{
    ON_ASSERT_FAILED(stack) {
        return {};
    }
    // While an action is still open its own macro is summarised; otherwise the most recent
    // finished macro is, which after an undo or redo is the one just replayed.
    if (const UndoMacro* m = stack->activeMacro()) {
        return m->changesInfo(undo);
    }
    if (const UndoMacro* m = stack->lastMacro()) {
        return m->changesInfo(undo);
    }
    return {};
}

ScoreChanges tes::engraving::buildScoreChanges(const CmdState& cs, const UndoMacro::ChangesInfo& info)
{
    ScoreChanges changes;
    // The range starts as the command state's ticks and widens to cover each changed item, e.g. a
    // start of 480, an end of 960 and a changed item at 1920 give 480 to 1920.
    changes.firstTick = cmdTicks(cs.startTick());
    changes.lastTick = cmdTicks(cs.endTick());
    for (const auto& [obj, types] : info.changedObjects) {
        (void)types;
        // Objects that are not engraving items have no tick and leave the range as it is.
        if (!obj || !obj->isEngravingItem()) {
            continue;
        }
        const int t = static_cast<const EngravingItem*>(obj)->tick().ticks();
        changes.firstTick = std::min(changes.firstTick, t);
        changes.lastTick = std::max(changes.lastTick, t);
    }
    changes.firstStaff = cs.startStaff();
    changes.lastStaff = cs.endStaff();
    changes.textEditing = info.textEditing;
    changes.changedObjects = info.changedObjects;
    changes.changedItemTypes = info.changedItemTypes;
    changes.changedPropertyIds = info.changedPropertyIds;
    changes.changedStyleIds = info.changedStyleIds;
    return changes;
}

// ---------------------------------------------------------------------------------------------
// The cycle
// ---------------------------------------------------------------------------------------------

ivra::async::Channel<ScoreChanges> Score::changesChannel() const
{
    // Parts report on their master's channel, so one subscriber sees the changes of every score; a
    // master, or a score without one, uses its own.
    const MasterScore* ms = masterScore();
    return (ms && ms != this) ? ms->changesChannel() : m_changesChannel;
}

void Score::startCmd(const orva::TranslatableString& actionName)
{
    UndoStack* stack = undoStack();
    if (!stack || stack->isLocked()) {
        return;
    }
    if (Quenor::debugMode) {
        LOGD() << "===startCmd()";
    }
    if (stack->isOpen()) {
        // Nesting is not supported: an inner endCmd closes the outer action.
        LOGD() << "Score::startCmd(): cmd already active";
        return;
    }
    // The error state is cleared here, so the rollback test in endCmd only sees errors raised
    // during this action.
    Quenor::_error = TsError::TS_NO_ERROR;
    Quenor::_errorIsWarning = false;
    cmdState().reset();
    stack->beginMacro(this, actionName);
}

void Score::endCmd(bool rollback, bool layoutAllParts)
{
    UndoStack* stack = undoStack();
    if (!stack || stack->isLocked()) {
        return;
    }
    UndoMacro* macro = stack->activeMacro();
    if (!macro) {
        LOGW() << "no command active";
        // With no open macro there is nothing to close: the pending update still runs and the
        // command state is reset.
        update(true, false);
        return;
    }
    const MasterScore* ms = masterScore();
    const bool readOnly = ms && ms->readOnly();
    // An action is thrown away when the score is read-only, when the caller asks, or when an error
    // not marked as a warning was raised.
    const bool rolledBack = readOnly || rollback
                            || (Quenor::_error != TsError::TS_NO_ERROR && !Quenor::_errorIsWarning);
    ScoreChanges changes;
    if (rolledBack) {
        // The macro is unwound before the update, so the layout shows the restored state, and no
        // summary is sent for it.
        macro->unwind();
        update(false, layoutAllParts);
    } else {
        update(false, layoutAllParts);
        // The summary is built after the layout but before the reset further down, while the
        // command state still holds the action's range.
        changes = buildScoreChanges(cmdState(), changesInfo(stack, false));
    }
    LOGD() << "Undo stack current macro child count: " << macro->childCount();
    const bool empty = macro->empty();
    stack->endMacro(empty);
    if (!stack->isClean()) {
        masterScore()->setPlaylistDirty();
    }
    cmdState().reset();
    // Only a kept action that recorded something is announced.
    if (!rolledBack && !empty) {
        changesChannel().send(changes);
    }
}

void Score::undoRedo(bool undo, EditData* ed)
{
    MasterScore* ms = masterScore();
    UndoStack* stack = undoStack();
    if (!ms || !stack || ms->readOnly()) {
        return;
    }
    cmdState().reset();
    UndoMacro::ChangesInfo info;
    if (undo) {
        // The change info is read before an undo and after a redo, and the undo flag tells the
        // macro which direction to describe.
        info = changesInfo(stack, true);
        stack->undo(ed);
    } else {
        stack->redo(ed);
        info = changesInfo(stack, false);
    }
    update(false, false);
    ms->setPlaylistDirty();
    selection().update();
    // Unlike endCmd, an undo or redo always sends a summary.
    changesChannel().send(buildScoreChanges(cmdState(), info));
}

void Score::update(bool resetCmdState, bool layoutAllParts)
{
    // While updates are locked nothing happens, not even the postponed deletions.
    if (m_updatesLocked) {
        return;
    }
    MasterScore* ms = masterScore();
    const std::vector<Score*> scores = ms ? ms->scoreList() : std::vector<Score*> { this };
    CmdState& cs = cmdState();
    // Objects queued for deletion during the command go now; the master's list first.
    for (Score* s : scores) {
        s->deletePostponed();
    }
    const UpdateMode mode = cs.updateMode();
    if (mode == UpdateMode::Layout) {
        // The largest tick asks for the whole score: the layout takes that as an open end.
        const Fraction end = cs.endTick().identical(kCmdEndOfScore) ? Fraction(-1, 1) : cs.endTick();
        for (Score* s : scores) {
            // A score is laid out if it is this one, is open, all parts were asked for, or is the
            // only score. E.g. endCmd on a master with two closed parts and layoutAllParts false
            // lays out only the master.
            if (s == this || s->isOpen() || layoutAllParts || scores.size() < 2) {
                s->doLayoutRange(cs.startTick(), end);
            }
        }
    }
    // Pending layout requests are cleared for every score, including those not laid out.
    for (Score* s : scores) {
        s->m_layoutAll = false;
        s->m_layoutStart = Fraction(-1, 1);
        s->m_layoutEnd = Fraction(-1, 1);
    }
    if (m_needSetUpTempoMap) {
        setUpTempoMap();
        m_needSetUpTempoMap = false;
    }
    // The mode was read before the layout; a layout or a mode of UpdateAll or higher repaints
    // every viewer of every score, while a plain update repaints only this score's changed area.
    if (mode == UpdateMode::Layout || cs.updateMode() >= UpdateMode::UpdateAll) {
        for (Score* s : scores) {
            for (TessivaView* v : s->getViewers()) {
                v->updateAll();
            }
        }
    } else if (cs.updateMode() == UpdateMode::Update) {
        // The changed area grows by half a spatium as a margin; a non-finite spatium gives no
        // margin at all.
        double d = style().value(Sid::spatium).value<double>() * 0.5;
        if (!std::isfinite(d)) {
            d = 0.0;
        }
        m_refresh.adjust(-d, -d, 2 * d, 2 * d);
        for (TessivaView* v : m_viewers) {
            v->dataChanged(m_refresh);
        }
        // The area is emptied so the next command starts collecting from nothing.
        m_refresh = orva::RectF();
    }
    if (ms && ms->playlistDirty()) {
        ms->clearPlaylistDirty();
    }
    if (resetCmdState) {
        cs.reset();
    }
    // After layout, an unlocked range selection collects its elements again from the new layout.
    for (Score* s : scores) {
        Selection& sel = s->selection();
        if (sel.isRange() && !sel.isLocked()) {
            sel.updateSelectedElements();
        }
    }
}

void Score::deletePostponed()
{
    if (m_postponedDeletions.empty()) {
        return;
    }
    // Queued twice is deleted once.
    std::vector<EngravingObject*> list;
    list.reserve(m_postponedDeletions.size());
    std::unordered_set<EngravingObject*> seen;
    for (EngravingObject* o : m_postponedDeletions) {
        // Null entries are dropped, and an object queued twice is kept once, in the order it was
        // first queued.
        if (o && seen.insert(o).second) {
            list.push_back(o);
        }
    }
    m_postponedDeletions.clear();
    UndoStack* stack = undoStack();
    for (EngravingObject* o : list) {
        if (o->isSystem()) {
            System* sys = static_cast<System*>(o);
            // Segments still used elsewhere must not go with the system.
            const std::list<SpannerSegment*> segs = sys->spannerSegments();
            for (SpannerSegment* ss : segs) {
                // Only segments whose explicit parent is this system are detached from it.
                if (ss->explicitParent() == sys) {
                    ss->setSystem(nullptr);
                }
            }
        }
        if (o->isEngravingItem()) {
            EngravingItem* item = static_cast<EngravingItem*>(o);
            // The item is removed from the command state and from the stack's selection info, so
            // neither keeps a pointer to it after deletion.
            cmdState().unsetElement(item);
            if (stack) {
                stack->excludeElementFromSelectionInfo(item);
            }
        }
    }
    // Deletion waits for a second pass, so the first pass's checks and system lookups only ever
    // touch objects that still exist.
    for (EngravingObject* o : list) {
        delete o;
    }
}

void Score::deleteLater(EngravingObject* e)
{
    // Duplicates may be queued here; deletePostponed drops them.
    if (e) {
        m_postponedDeletions.push_back(e);
    }
}

// ---------------------------------------------------------------------------------------------
// The master score's short forms
// ---------------------------------------------------------------------------------------------

void MasterScore::startCmd()
{
    // The master's form opens its action with an empty action name.
    Score::startCmd(orva::TranslatableString());
}

void MasterScore::endCmd(bool rollback)
{
    // The master's form never lays out all the parts.
    Score::endCmd(rollback, false);
}

void MasterScore::deleteLater(EngravingObject* e)
{
    Score::deleteLater(e);
}
