/*
 * Reads and changes the style of whatever score IGetScore returns at each call, and notifies
 * m_styleChanged after each change that goes through. Single values go through the score's
 * undoable style change, except concert pitch, which has its own score command. Resets go through
 * the score's reset calls, and each change then relayouts with update(true, false). Loading a
 * style file is wrapped in prepareChanges and then commitChanges or rollbackChanges on the
 * injected undo stack, so a load is recorded as one named command. applyToAllParts pushes the
 * current score's style into each excerpt score of its master.
 */
#include "notationstyle.h"

#include "global/io/file.h"
#include "global/log.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/excerpt.h"
#include "engraving/dom/masterscore.h"
#include "engraving/dom/score.h"
#include "engraving/editing/undo.h"
#include "engraving/style/defaultstyle.h"
#include "engraving/style/style.h"

using namespace tes::notation;
using namespace tes::engraving;

NotationStyle::NotationStyle(IGetScore* getScore, INotationUndoStackPtr undoStack)
    : m_getScore(getScore), m_undoStack(std::move(undoStack))
{
}

Score* NotationStyle::score() const
{
    // With no score source this gives null, and every method but canApplyToAllParts asserts on
    // that and bails out.
    return m_getScore ? m_getScore->score() : nullptr;
}

PropertyValue NotationStyle::styleValue(const Sid& styleId) const
{
    const Score* s = score();
    ON_ASSERT_FAILED(s) {
        return PropertyValue();
    }
    return s->style().value(styleId);
}

PropertyValue NotationStyle::defaultStyleValue(const Sid& styleId) const
{
    return DefaultStyle::defaultStyle().value(styleId);
}

void NotationStyle::setStyleValue(const Sid& styleId, const PropertyValue& newValue)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    // An unchanged value makes no undo entry, no relayout and no notification.
    if (styleValue(styleId) == newValue) {
        return;
    }
    // Concert pitch goes through the score's own command with the bool, not through the plain
    // style change.
    if (styleId == Sid::concertPitch) {
        s->cmdConcertPitchChanged(newValue.value<bool>());
    } else {
        s->undoChangeStyleVal(styleId, newValue);
        s->update(true, false);
    }
    m_styleChanged.notify();
}

void NotationStyle::resetStyleValue(const Sid& styleId)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->resetStyleValue(styleId);
    s->update(true, false);
    m_styleChanged.notify();
}

void NotationStyle::resetStyleValues(const std::vector<Sid>& styleIds)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    for (const Sid& sid : styleIds) {
        s->resetStyleValue(sid);
    }
    s->update(true, false);
    m_styleChanged.notify();
}

bool NotationStyle::canApplyToAllParts() const
{
    const Score* s = score();
    // Only a non-master score, that is a part, can push its style to the parts.
    return s && !s->isMaster();
}

void NotationStyle::applyToAllParts()
{
    if (!canApplyToAllParts()) {
        return;
    }
    Score* s = score();
    // A copy taken once, so every excerpt receives the same style.
    const MStyle style = s->style();
    MasterScore* master = s->masterScore();
    if (!master) {
        return;
    }
    for (Excerpt* excerpt : master->excerpts()) {
        Score* partScore = excerpt ? excerpt->excerptScore() : nullptr;
        if (!partScore) {
            continue;
        }
        // Each excerpt records the change through its own undo call, and the third argument is
        // false for every excerpt.
        partScore->undo(new ChangeStyle(partScore, style, false));
        partScore->update(true, false);
    }
}

void NotationStyle::resetAllStyleValues(const std::unordered_set<Sid>& exceptTheseOnes)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    s->cmdResetAllStyles(exceptTheseOnes);
    s->update(true, false);
    m_styleChanged.notify();
}

ivra::async::Notification NotationStyle::styleChanged() const
{
    return m_styleChanged;
}

bool NotationStyle::loadStyle(const orva::io::path_t& path, bool allowAnyVersion)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return false;
    }
    // The command is opened before the file is even read, so the result decides between commit and
    // rollback.
    m_undoStack->prepareChanges(orva::TranslatableString("undoableAction", "Load style"));
    orva::io::File styleFile(path);
    const bool result = s->loadStyle(styleFile, allowAnyVersion, false);
    // A file that cannot be read leaves nothing to record: the opened command is dropped.
    if (result) {
        m_undoStack->commitChanges();
        m_styleChanged.notify();
    } else {
        m_undoStack->rollbackChanges();
    }
    return result;
}

bool NotationStyle::saveStyle(const orva::io::path_t& path)
{
    const Score* s = score();
    ON_ASSERT_FAILED(s) {
        return false;
    }
    // The score's saveStyle takes a string, so the path is converted first.
    return s->saveStyle(path.toString());
}
