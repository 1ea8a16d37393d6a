/*
 * Declares the service that reads and edits the parts and staves of one score. It reaches the
 * score through an IGetScore getter and edits it through the interaction and undo stack given to
 * the constructor. Queries look up parts, staves and staff configs by ID. Setters, moves,
 * removals, appends and replacements change them, and the protected steps, such as doRemoveParts,
 * insertStaff and doSetStaffConfig, do the work that setParts and MasterNotationParts combine.
 * Listeners learn of changes through partsChanged, scoreOrderChanged, systemObjectStavesChanged
 * and one staff notifier per part.
 */
#pragma once

#include <map>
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

// QString and the engraving types below are named here only through references and pointers, so
// forward declarations stand in for their headers.
class QString;

namespace tes::engraving {
class InstrumentTemplate;
class Staff;
class StaffType;
struct ScoreChanges;
struct Trait;
}

namespace tes::notation {
// The parts of the notation's score; every edit of them is one undo step.
class NotationParts : public INotationParts, public ivra::async::Asyncable
{
public:
    NotationParts(IGetScore* getScore, INotationInteractionPtr interaction, INotationUndoStackPtr undoStack);

    orva::NotifyList<const engraving::Part*> partList() const override;
    // The staves of one part, chosen by the part's ID; a per-part ChangedNotifier of staves of the
    // kind staffNotifier returns is kept for each part ID.
    orva::NotifyList<const engraving::Staff*> staffList(const orva::ID& partId) const override;
    bool hasParts() const override;

    const engraving::Part* part(const orva::ID& partId) const override;
    bool partExists(const orva::ID& partId) const override;
    const engraving::Staff* staff(const orva::ID& staffId) const override;
    bool staffExists(const orva::ID& staffId) const override;
    StaffConfig staffConfig(const orva::ID& staffId) const override;
    engraving::ScoreOrder scoreOrder() const override;

    void setParts(const PartInstrumentList& parts, const engraving::ScoreOrder& order) override;
    void setScoreOrder(const engraving::ScoreOrder& order) override;

    void setPartVisible(const orva::ID& partId, bool visible) override;
    // The only visibility setter that returns a result.
    bool setVoiceVisible(const orva::ID& staffId, int voiceIndex, bool visible) override;
    void setStaffVisible(const orva::ID& staffId, bool visible) override;
    void setPartSharpFlat(const orva::ID& partId, const engraving::PreferSharpFlat& sharpFlat) override;
    void setInstrumentName(const InstrumentKey& instrumentKey, const QString& name) override;
    void setInstrumentAbbreviature(const InstrumentKey& instrumentKey, const QString& abbreviature) override;
    void setStaffType(const orva::ID& staffId, engraving::StaffTypes type) override;
    void setStaffConfig(const orva::ID& staffId, const StaffConfig& config) override;

    void removeParts(const IDList& partsIds) override;
    void removeStaves(const IDList& stavesIds) override;
    // By default parts go before the destination part and staves go after the destination staff.
    void moveParts(const IDList& sourcePartsIds, const orva::ID& destinationPartId, InsertMode mode = InsertMode::Before) override;
    void moveStaves(const IDList& sourceStavesIds, const orva::ID& destinationStaffId, InsertMode mode = InsertMode::After) override;

    bool appendStaff(engraving::Staff* staff, const orva::ID& destinationPartId) override;
    // The three appends differ in the staff the new one is linked to: none, a staff passed as a
    // pointer, or a staff passed by ID.
    bool appendStaffLinkedToMaster(engraving::Staff* staff, engraving::Staff* masterSourceStaff,
                                   const orva::ID& destinationPartId) override;
    bool appendLinkedStaff(engraving::Staff* staff, const orva::ID& sourceStaffId, const orva::ID& destinationPartId) override;

    void insertPart(engraving::Part* part, size_t index) override;
    void replacePart(const orva::ID& partId, engraving::Part* newPart) override;
    void replaceInstrument(const InstrumentKey& instrumentKey, const engraving::Instrument& newInstrument,
                           const engraving::StaffType* newStaffType = nullptr) override;
    // The only edit here with an undoable switch, and it defaults to true.
    void replaceDrumset(const InstrumentKey& instrumentKey, const engraving::Drumset& newDrumset, bool undoable = true) override;

    const std::vector<engraving::Staff*>& systemObjectStaves() const override;
    ivra::async::Notification systemObjectStavesChanged() const override;
    void addSystemObjects(const IDList& stavesIds) override;
    void removeSystemObjects(const IDList& stavesIds) override;
    void moveSystemObjects(const orva::ID& sourceStaffId, const orva::ID& destinationStaffId) override;
    void moveSystemObjectLayerBelowBottomStaff() override;
    void moveSystemObjectLayerAboveBottomStaff() override;

    ivra::async::Notification partsChanged() const override;
    ivra::async::Notification scoreOrderChanged() const override;

    //! The score's staves (parts) whose ids are listed, in score order, each once.
    std::vector<engraving::Staff*> staves(const IDList& stavesIds) const;
    std::vector<engraving::Part*> parts(const IDList& partsIds) const;

    // The title of an instrument in the user interface.
    static QString formatInstrumentTitle(const QString& instrumentName, const engraving::Trait& trait);
    // The name written into the score for a new instrument: with its transposition unless that
    // is hidden on the score, and numbered when it is one of several (number 0: not numbered).
    static orva::String formatInstrumentTitleOnScore(const orva::String& name, const engraving::Trait& trait, int number);

    //! The key designates the part's main instrument.
    static bool isMainInstrumentForPart(const InstrumentKey& instrumentKey, const engraving::Part* part);

protected:
    // The master's parts service runs the steps of setParts on the part scores' services.
    friend class MasterNotationParts;

    // Non-const score access and modifiable lookups for subclasses and MasterNotationParts; the
    // public part() and staff() hand out only const pointers.
    engraving::Score* score() const;
    INotationUndoStackPtr undoStack() const { return m_undoStack; }
    engraving::Part* partModifiable(const orva::ID& partId) const;
    engraving::Staff* staffModifiable(const orva::ID& staffId) const;

    // The frame of every edit
    void startEdit(const orva::TranslatableString& actionName);
    void apply();
    void rollback();
    void endInteractionWithScore();
    // Compares the score's parts and system-object staves with the cached ones and tells the
    // listeners what changed.
    void updatePartsAndSystemObjectStaves(const engraving::ScoreChanges& changes);
    void updatePartsAndSystemObjectStaves();

    // The steps of setParts, each usable on its own
    void doSetScoreOrder(const engraving::ScoreOrder& order);
    void removeMissingParts(const PartInstrumentList& parts);
    void insertNewParts(const PartInstrumentList& parts);
    // This overload also takes a KeyList, the same type appendStaves takes for the staves it
    // creates.
    void insertNewParts(const PartInstrumentList& parts, const engraving::KeyList& keyList);
    void updateSoloist(const PartInstrumentList& parts);
    void sortParts(const PartInstrumentList& parts);
    void setBracketsAndBarlines();
    void doRemoveParts(const std::vector<engraving::Part*>& parts);
    //! The part scores' counterpart; nothing here.
    virtual void onPartsRemoved(const std::vector<engraving::Part*>& parts);
    void doInsertPart(engraving::Part* part, size_t index);
    void appendStaves(engraving::Part* part, const engraving::InstrumentTemplate& templ, const engraving::KeyList& keyList);
    void initStaff(engraving::Staff* staff, const engraving::InstrumentTemplate& templ, const engraving::StaffType* staffType,
                   size_t idx);
    // createRests is passed on per call; doAppendStaff takes the same flag.
    void insertStaff(engraving::Staff* staff, engraving::staff_idx_t idx, bool createRests);
    int resolveNewInstrumentNumber(const engraving::InstrumentTemplate& templ, const PartInstrumentList& parts) const;
    void doAppendStaff(engraving::Staff* staff, engraving::Part* part, bool createRests);
    void doSetStaffConfig(engraving::Staff* staff, const StaffConfig& config);

    // These are const because they work only through the mutable notifiers declared below.
    void notifyAboutPartChanged(const engraving::Part* part) const;
    void notifyAboutPartAdded(const engraving::Part* part) const;
    void notifyAboutPartRemoved(const engraving::Part* part) const;
    void notifyAboutPartReplaced(const engraving::Part* oldPart, const engraving::Part* newPart) const;
    void notifyAboutStaffChanged(const engraving::Staff* staff) const;
    void notifyAboutStaffAdded(const engraving::Staff* staff) const;
    void notifyAboutStaffRemoved(const engraving::Staff* staff) const;

    // Protected so MasterNotationParts and subclasses can use the score getter, undo stack and
    // interaction directly.
    IGetScore* m_getScore = nullptr;
    INotationUndoStackPtr m_undoStack;
    INotationInteractionPtr m_interaction;

private:
    void listenUndoStackChanges();
    orva::ChangedNotifier<const engraving::Staff*>& staffNotifier(const orva::ID& partId) const;

    // The notifications handed out by partsChanged, scoreOrderChanged and
    // systemObjectStavesChanged.
    ivra::async::Notification m_partsChanged;
    ivra::async::Notification m_scoreOrderChanged;
    // The last seen parts, kept so that a later comparison with the score can tell what changed.
    std::vector<engraving::Part*> m_parts;
    std::vector<engraving::Staff*> m_systemObjectStaves;
    ivra::async::Notification m_systemObjectStavesChanged;
    bool m_ignoreUndoStackChanges = false;
    // Mutable so that const methods such as partList, staffList and staffNotifier can hand out
    // notifiers; the map holds one staff notifier per part ID.
    mutable orva::ChangedNotifier<const engraving::Part*> m_partsNotifier;
    mutable std::map<orva::ID, orva::ChangedNotifier<const engraving::Staff*> > m_staffNotifiers;
};
}
