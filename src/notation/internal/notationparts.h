#pragma once

#include <vector>

#include "global/async/asyncable.h"
#include "global/types/changednotifier.h"
#include "global/types/translatablestring.h"

#include "engraving/dom/key.h"
#include "engraving/types/types.h"

#include "notation/igetscore.h"
#include "notation/inotationinteraction.h"
#include "notation/inotationparts.h"
#include "notation/inotationundostack.h"

namespace tes::engraving {
class InstrumentTemplate;
class Staff;
class StaffType;
struct Trait;
}

namespace tes::notation {
// The parts of the notation's score; every edit of them is one undo step.
class NotationParts : public INotationParts, public ivra::async::Asyncable
{
public:
    NotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack);

    orva::NotifyList<const engraving::Part*> partList() const override;
    const engraving::Part* part(const orva::ID& partId) const override;
    bool hasParts() const override;

    void setParts(const PartInstrumentList& parts, const engraving::ScoreOrder& order) override;

    ivra::async::Notification partsChanged() const override;
    ivra::async::Notification scoreOrderChanged() const override;

    // The name written into the score for a new instrument: with its transposition unless that
    // is hidden on the score, and numbered when it is one of several (number 0: not numbered).
    static orva::String formatInstrumentTitleOnScore(const orva::String& name, const engraving::Trait& trait, int number);

protected:
    engraving::Score* score() const;
    INotationUndoStackPtr undoStack() const { return m_undoStack; }
    void notifyAboutPartsChanged();

    // The frame of every edit
    void startEdit(const orva::TranslatableString& actionName);
    void apply();
    void endInteractionWithScore();
    // Compares the score's parts with the cached ones and tells the listeners when they differ.
    void updatePartsAndSystemObjectStaves();

    // The steps of setParts, each usable on its own
    void doSetScoreOrder(const engraving::ScoreOrder& order);
    void removeMissingParts(const PartInstrumentList& parts);
    void insertNewParts(const PartInstrumentList& parts);
    void insertNewParts(const PartInstrumentList& parts, const engraving::KeyList& keyList);
    void updateSoloist(const PartInstrumentList& parts);
    void sortParts(const PartInstrumentList& parts);
    void setBracketsAndBarlines();
    void doRemoveParts(const std::vector<engraving::Part*>& parts);
    //! The part scores' counterpart; nothing here.
    virtual void onPartsRemoved(const std::vector<engraving::Part*>& parts);
    void appendStaves(engraving::Part* part, const engraving::InstrumentTemplate& templ, const engraving::KeyList& keyList);
    void initStaff(engraving::Staff* staff, const engraving::InstrumentTemplate& templ, const engraving::StaffType* staffType,
                   size_t idx);
    void insertStaff(engraving::Staff* staff, engraving::staff_idx_t idx, bool createRests);
    int resolveNewInstrumentNumber(const engraving::InstrumentTemplate& templ, const PartInstrumentList& parts) const;

    IGetScore* m_getScore = nullptr;
    INotationInteractionPtr m_interaction;
    INotationUndoStackPtr m_undoStack;
    ivra::async::Notification m_partsChanged;
    ivra::async::Notification m_scoreOrderChanged;
    std::vector<engraving::Part*> m_parts;
    std::vector<engraving::Staff*> m_systemObjectStaves;
    ivra::async::Notification m_systemObjectStavesChanged;
    orva::ChangedNotifier<const engraving::Part*> m_partsNotifier;
};
}
