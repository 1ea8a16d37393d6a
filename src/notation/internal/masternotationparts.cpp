#include "masternotationparts.h"

using namespace tes::notation;
using namespace tes::engraving;

MasterNotationParts::MasterNotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack)
    : NotationParts(getScore, std::move(interaction), std::move(undoStack))
{
}

void MasterNotationParts::setExcerpts(ExcerptNotationList excerpts)
{
    m_excerpts = std::move(excerpts);
}
