#include "notationparts.h"

#include "global/log.h"

#include "engraving/dom/part.h"
#include "engraving/dom/score.h"

using namespace tes::notation;
using namespace tes::engraving;

NotationParts::NotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack)
    : m_getScore(getScore), m_interaction(std::move(interaction)), m_undoStack(std::move(undoStack))
{
}

Score* NotationParts::score() const
{
    return m_getScore ? m_getScore->score() : nullptr;
}

orva::NotifyList<const Part*> NotationParts::partList() const
{
    orva::NotifyList<const Part*> result;
    if (const Score* s = score()) {
        result.reserve(s->parts().size());
        for (const Part* part : s->parts()) {
            result.push_back(part);
        }
    }
    result.setNotifier(m_partsNotifier);
    return result;
}

const Part* NotationParts::part(const orva::ID& partId) const
{
    const Score* s = score();
    return s ? s->partById(partId) : nullptr;
}

bool NotationParts::hasParts() const
{
    const Score* s = score();
    return s && !s->parts().empty();
}

ivra::async::Notification NotationParts::partsChanged() const
{
    return m_partsChanged;
}

void NotationParts::notifyAboutPartsChanged()
{
    m_partsNotifier.changed();
    m_partsChanged.notify();
}
