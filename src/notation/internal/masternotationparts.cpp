#include "masternotationparts.h"

#include <algorithm>

#include "global/log.h"

#include "engraving/dom/factory.h"
#include "engraving/dom/instrtemplate.h"
#include "engraving/dom/part.h"
#include "engraving/dom/score.h"
#include "engraving/dom/staff.h"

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

void MasterNotationParts::setParts(const PartInstrumentList& parts, const ScoreOrder& order)
{
    Score* s = score();
    ON_ASSERT_FAILED(s) {
        return;
    }
    (void)order;
    // New parts only: parts of the score that the list keeps stay where they are.
    for (const PartInstrument& pi : parts) {
        if (pi.isExistingPart || !pi.instrumentTemplate) {
            continue;
        }
        Part* part = new Part(s);
        part->initFromInstrTemplate(pi.instrumentTemplate);
        s->appendPart(part);
        const size_t staves = std::max<size_t>(1, pi.instrumentTemplate->staffCount);
        for (size_t i = 0; i < staves; ++i) {
            Staff* staff = Factory::createStaff(part);
            s->appendStaff(staff);
        }
    }
    notifyAboutPartsChanged();
}
