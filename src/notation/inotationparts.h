/*
 * Declares the read and edit surface for a notation's parts, staves and instruments, plus
 * StaffConfig, the value that carries one staff's editable properties. Parts and staves are looked
 * up by ID, while instrument edits go through an InstrumentKey. staffConfig and setStaffConfig
 * exchange the same StaffConfig value, so a caller can read it, change fields and write it back.
 * Edits are announced through partsChanged and scoreOrderChanged, and changes to system-object
 * staves through systemObjectStavesChanged.
 */
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "global/async/notification.h"
#include "global/types/id.h"
#include "global/types/notifylist.h"

#include "engraving/dom/clef.h"
#include "engraving/dom/stafftype.h"
#include "engraving/types/types.h"

#include "notation/notationtypes.h"

namespace tes::engraving {
class Drumset;
enum class PreferSharpFlat : uint8_t;
class Instrument;
class Part;
class Staff;
}

namespace tes::notation {
//! The editable properties of one staff.
struct StaffConfig {
    // With these defaults, a default-constructed config describes a hidden, non-cutaway staff with
    // zero user distance.
    bool visible = false;
    double userDistance = 0.0;
    bool cutaway = false;
    bool hideSystemBarLine = false;
    engraving::AutoOnOff mergeMatchingRests = engraving::AutoOnOff(0);
    bool reflectTranspositionInLinkedTab = false;
    engraving::ClefTypeList clefTypeList;
    engraving::StaffType staffType;

    bool operator==(const StaffConfig& other) const;
    // Defined as the negation of operator==, so the two can never disagree; only operator== needs
    // updating when a field is added.
    bool operator!=(const StaffConfig& other) const { return !(*this == other); }
};

// The parts, staves and instruments of a notation's score, and their edits, each one undo step.
class INotationParts
{
public:
    virtual ~INotationParts() = default;

    virtual orva::NotifyList<const engraving::Part*> partList() const = 0;
    virtual orva::NotifyList<const engraving::Staff*> staffList(const orva::ID& partId) const = 0;
    virtual bool hasParts() const = 0;

    virtual const engraving::Part* part(const orva::ID& partId) const = 0;
    virtual bool partExists(const orva::ID& partId) const = 0;

    virtual const engraving::Staff* staff(const orva::ID& staffId) const = 0;
    virtual bool staffExists(const orva::ID& staffId) const = 0;

    virtual StaffConfig staffConfig(const orva::ID& staffId) const = 0;
    virtual engraving::ScoreOrder scoreOrder() const = 0;

    // The parts of the list, in its order and in the score order: parts of the score that the
    // list does not name are removed, new ones are built from their templates.
    virtual void setParts(const PartInstrumentList& parts, const engraving::ScoreOrder& order) = 0;
    virtual void setScoreOrder(const engraving::ScoreOrder& order) = 0;

    virtual void setPartVisible(const orva::ID& partId, bool visible) = 0;
    // Unlike the part and staff visibility setters, this one answers a bool to its caller.
    virtual bool setVoiceVisible(const orva::ID& staffId, int voiceIndex, bool visible) = 0;
    virtual void setStaffVisible(const orva::ID& staffId, bool visible) = 0;
    virtual void setPartSharpFlat(const orva::ID& partId, const engraving::PreferSharpFlat& sharpFlat) = 0;
    virtual void setInstrumentName(const InstrumentKey& instrumentKey, const QString& name) = 0;
    virtual void setInstrumentAbbreviature(const InstrumentKey& instrumentKey, const QString& abbreviature) = 0;
    virtual void setStaffType(const orva::ID& staffId, engraving::StaffTypes type) = 0;
    virtual void setStaffConfig(const orva::ID& staffId, const StaffConfig& config) = 0;

    virtual void removeParts(const IDList& partsIds) = 0;
    virtual void removeStaves(const IDList& stavesIds) = 0;

    // The default mode differs between the two moves: parts go Before the destination, while
    // staves go After it.
    virtual void moveParts(const IDList& sourcePartsIds, const orva::ID& destinationPartId, InsertMode mode = InsertMode::Before) = 0;
    virtual void moveStaves(const IDList& sourceStavesIds, const orva::ID& destinationStaffId,
                            InsertMode mode = InsertMode::After) = 0;

    //! The staff passes to the score when true is answered.
    virtual bool appendStaff(engraving::Staff* staff, const orva::ID& destinationPartId) = 0;
    // This overload names the master staff by pointer, whereas appendLinkedStaff names its source
    // staff by ID.
    virtual bool appendStaffLinkedToMaster(engraving::Staff* staff, engraving::Staff* masterSourceStaff,
                                           const orva::ID& destinationPartId) = 0;
    virtual bool appendLinkedStaff(engraving::Staff* staff, const orva::ID& sourceStaffId, const orva::ID& destinationPartId) = 0;

    virtual void insertPart(engraving::Part* part, size_t index) = 0;
    virtual void replacePart(const orva::ID& partId, engraving::Part* newPart) = 0;
    virtual void replaceInstrument(const InstrumentKey& instrumentKey, const engraving::Instrument& newInstrument,
                                   const engraving::StaffType* newStaffType = nullptr) = 0;
    // The undoable flag defaults to true, so callers opt out of the undo step explicitly.
    virtual void replaceDrumset(const InstrumentKey& instrumentKey, const engraving::Drumset& newDrumset, bool undoable = true) = 0;

    // Returned by const reference, so callers read the implementation's own vector rather than a
    // copy. Watch systemObjectStavesChanged for changes to it.
    virtual const std::vector<engraving::Staff*>& systemObjectStaves() const = 0;
    virtual ivra::async::Notification systemObjectStavesChanged() const = 0;
    virtual void addSystemObjects(const IDList& stavesIds) = 0;
    virtual void removeSystemObjects(const IDList& stavesIds) = 0;
    virtual void moveSystemObjects(const orva::ID& sourceStaffId, const orva::ID& destinationStaffId) = 0;
    // These two move the system-object layer relative to the bottom staff and take no arguments,
    // unlike the ID-based operations above.
    virtual void moveSystemObjectLayerBelowBottomStaff() = 0;
    virtual void moveSystemObjectLayerAboveBottomStaff() = 0;

    virtual ivra::async::Notification partsChanged() const = 0;
    virtual ivra::async::Notification scoreOrderChanged() const = 0;
};

using INotationPartsPtr = std::shared_ptr<INotationParts>;
}
