#include "notationinteraction.h"

#include "notationnoteinput.h"

using namespace tes::notation;

NotationInteraction::NotationInteraction(Notation* notation, INotationUndoStackPtr undoStack)
    : m_notation(notation), m_undoStack(std::move(undoStack)), m_noteInput(std::make_shared<NotationNoteInput>())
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
