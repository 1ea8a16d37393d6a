#include "notationinteraction.h"

#include "notationnoteinput.h"

#include "engraving/dom/score.h"
#include "engraving/dom/select.h"

#include "notation.h"

using namespace tes::notation;

NotationInteraction::NotationInteraction(Notation* notation, INotationUndoStackPtr undoStack)
    : m_notation(notation), m_undoStack(std::move(undoStack)), m_noteInput(std::make_shared<NotationNoteInput>(notation, this, m_undoStack, notation ? notation->iocContext() : nullptr))
{
}

INotationNoteInputPtr NotationInteraction::noteInput() const
{
    return m_noteInput;
}

void NotationInteraction::paint(orva::draw::Painter*, const tes::engraving::rendering::PaintOptions&)
{
    // No input preview, grips, lasso or drop target exist without a view: nothing to draw.
}

void NotationInteraction::clearSelection()
{
    // Without a view nothing is being edited or dragged: only the selection goes.
    tes::engraving::Score* score = m_notation ? m_notation->score() : nullptr;
    if (score && !score->selection().isNone()) {
        score->selection().deselectAll();
        m_noteInput->onSelectionChanged();
    }
}
