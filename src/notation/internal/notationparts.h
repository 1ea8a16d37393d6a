#pragma once

#include "global/async/asyncable.h"
#include "global/types/changednotifier.h"

#include "notation/igetscore.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationparts.h"
#include "notation/inotationundostack.h"

namespace tes::notation {
// The parts of the notation's score.
class NotationParts : public INotationParts, public ivra::async::Asyncable
{
public:
    NotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack);

    orva::NotifyList<const engraving::Part*> partList() const override;
    const engraving::Part* part(const orva::ID& partId) const override;
    bool hasParts() const override;

    ivra::async::Notification partsChanged() const override;

protected:
    engraving::Score* score() const;
    INotationUndoStackPtr undoStack() const { return m_undoStack; }
    void notifyAboutPartsChanged();

    IGetScore* m_getScore = nullptr;
    INotationInteractionPtr m_interaction;
    INotationUndoStackPtr m_undoStack;
    ivra::async::Notification m_partsChanged;
    orva::ChangedNotifier<const engraving::Part*> m_partsNotifier;
};
}
