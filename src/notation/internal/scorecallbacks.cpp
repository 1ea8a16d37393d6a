/*
 * Forwards the engraving library's view callbacks to the interaction set with
 * setNotationInteraction. Selection proximity is only stored, and the repaint and background
 * callbacks only log. Each forwarding method asserts that an interaction is set and returns
 * without effect otherwise. The interaction pointer is not owned and must outlive its use here.
 */
#include "scorecallbacks.h"

#include "global/log.h"

#include "notation/inotationinteraction.h"

using namespace tes::notation;
using namespace tes::engraving;

double ScoreCallbacks::selectionProximity() const
{
    return m_selectionProximity;
}

// Stored as given, with no range check.
void ScoreCallbacks::setSelectionProximity(double proximity)
{
    m_selectionProximity = proximity;
}

void ScoreCallbacks::dataChanged(const orva::RectF&)
{
    LOGD() << "Not implemented!!";
}

void ScoreCallbacks::updateAll()
{
    LOGD() << "Not implemented!!";
}

void ScoreCallbacks::drawBackground(orva::draw::Painter*, const orva::RectF&)
{
    LOGD() << "Not implemented!!";
}

void ScoreCallbacks::setDropTarget(EngravingItem* dropTarget)
{
    ON_ASSERT_FAILED(m_interaction) {
        return;
    }
    m_interaction->setDropTarget(dropTarget, false);
}

void ScoreCallbacks::setDropRectangle(const orva::RectF& rect)
{
    ON_ASSERT_FAILED(m_interaction) {
        return;
    }
    m_interaction->setDropRect(rect);
}

void ScoreCallbacks::changeEditElement(EngravingItem* newElement)
{
    ON_ASSERT_FAILED(m_interaction) {
        return;
    }
    m_interaction->changeEditElement(newElement);
}

void ScoreCallbacks::adjustCanvasPosition(const EngravingItem* item, int staffIndex)
{
    ON_ASSERT_FAILED(m_interaction) {
        return;
    }
    m_interaction->showItem(item, staffIndex);
}

// May be set to null; the forwarding methods then assert and do nothing.
void ScoreCallbacks::setNotationInteraction(INotationInteraction* interaction)
{
    m_interaction = interaction;
}
