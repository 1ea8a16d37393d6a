/*
 * Declares the master notation's parts object: NotationParts overrides that wrap each edit in one
 * global edit and carry it to the part notations. startGlobalEdit and endGlobalEdit must be called
 * as a pair around every such edit.
 */
#pragma once

#include "notation/iexcerptnotation.h"
#include "notation/notationtypes.h"

#include "notationparts.h"

namespace tes::engraving {
class Excerpt;
}

namespace tes::notation {
// The parts of the master notation: some edits are repeated on the part notations inside one
// undo step, so that one undo takes them back everywhere.
class MasterNotationParts : public NotationParts
{
public:
    MasterNotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack);
    ~MasterNotationParts() override;

    // The part notations that part edits are repeated on (a copy of the list).
    void setExcerpts(ExcerptNotationList excerpts);
    // Returns a reference to the stored list, so it is valid only until the next setExcerpts.
    const ExcerptNotationList& excerpts() const { return m_excerpts; }

    void setParts(const PartInstrumentList& parts, const engraving::ScoreOrder& order) override;
    void removeParts(const IDList& partsIds) override;
    void removeStaves(const IDList& stavesIds) override;

    bool appendStaff(engraving::Staff* staff, const orva::ID& destinationPartId) override;
    // Always refuses, returning false without using the staff.
    bool appendStaffLinkedToMaster(engraving::Staff* staff, engraving::Staff* masterSourceStaff,
                                   const orva::ID& destinationPartId) override;
    bool appendLinkedStaff(engraving::Staff* staff, const orva::ID& sourceStaffId, const orva::ID& destinationPartId) override;

    void replaceInstrument(const InstrumentKey& instrumentKey, const engraving::Instrument& newInstrument,
                           const engraving::StaffType* newStaffType = nullptr) override;
    void replaceDrumset(const InstrumentKey& instrumentKey, const engraving::Drumset& newDrumset, bool undoable = true) override;

    void addSystemObjects(const IDList& stavesIds) override;
    void removeSystemObjects(const IDList& stavesIds) override;
    void moveSystemObjects(const orva::ID& sourceStaffId, const orva::ID& destinationStaffId) override;
    void moveSystemObjectLayerBelowBottomStaff() override;
    void moveSystemObjectLayerAboveBottomStaff() override;

private:
    // Deletes each part score whose initial part is among the removed parts.
    void onPartsRemoved(const std::vector<engraving::Part*>& parts) override;

    void startGlobalEdit(const orva::TranslatableString& actionName);
    void endGlobalEdit();

    // Parts objects of the part notations, with entries that have no notation or parts left out.
    std::vector<INotationPartsPtr> excerptsParts() const;
    engraving::Excerpt* findExcerpt(const orva::ID& initialPartId) const;

    // The part notations that edits are repeated on, replaced as a whole by setExcerpts.
    ExcerptNotationList m_excerpts;
};
}
