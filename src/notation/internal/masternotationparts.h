#pragma once

#include "notation/iexcerptnotation.h"
#include "notation/notationtypes.h"

#include "notationparts.h"

namespace tes::notation {
// The parts of the master notation: part edits are repeated on the part notations.
class MasterNotationParts : public NotationParts
{
public:
    MasterNotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack);

    // The part notations that part edits are repeated on (a copy of the list).
    void setExcerpts(ExcerptNotationList excerpts);
    const ExcerptNotationList& excerpts() const { return m_excerpts; }

private:
    ExcerptNotationList m_excerpts;
};
}
