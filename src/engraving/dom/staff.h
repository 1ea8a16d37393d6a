#pragma once

#include <map>
#include <memory>
#include <vector>

#include "global/types/id.h"

#include "engravingitem.h"
#include "groups.h"
#include "key.h"
#include "stafftype.h"

namespace tes::engraving {
class BracketItem;
class Clef;
class Part;
class TimeSig;

//! One staff of a score.
class Staff : public EngravingItem
{
    OBJECT_ALLOCATOR(engraving, Staff)

public:
    explicit Staff(Part* parent);
    Staff(const Staff& other);
    Staff& operator=(const Staff&) = delete;

    Staff* clone() const override;

    staff_idx_t idx() const;
    Part* part() const { return m_part; }
    void setPart(Part* p) { m_part = p; }

    bool show() const;
    bool isHidden() const { return m_hidden; }
    void setHidden(bool h) { m_hidden = h; }
    bool cutaway() const { return m_cutaway; }
    void setCutaway(bool v) { m_cutaway = v; }
    bool isSystemObjectStaff() const;
    bool hasSystemObjectsBelowBottomStaff() const;

    double spatium(const EngravingItem* e) const;
    double staffMag(const Fraction& tick) const;
    const StaffType* staffTypeForElement(const EngravingItem* e) const;
    StaffType* staffType() { return &m_staffType; }
    bool isPitchedStaff(const Fraction& tick) const;
    bool isTabStaff(const Fraction& tick) const;
    bool isDrumStaff(const Fraction& tick) const;

    //! A staff without links is primary; of linked staves in one score, the first that is not
    //! tablature (or the first of all when every one is).
    bool isPrimaryStaff() const;
    //! The first linked staff that is primary; null without links.
    Staff* primaryStaff() const;
    bool reflectTranspositionInLinkedTab() const { return m_reflectTranspositionInLinkedTab; }
    void setReflectTranspositionInLinkedTab(bool v) { m_reflectTranspositionInLinkedTab = v; }

    Staff* findLinkedInScore(const Score* score) const;

    BracketItem* bracketItem(size_t column) const;
    void addBracket(BracketItem* b);
    const std::vector<BracketItem*>& brackets() const { return m_brackets; }

    AutoOnOff showMeasureNumbers() const { return m_showMeasureNumbers; }
    void setShowMeasureNumbers(AutoOnOff v) { m_showMeasureNumbers = v; }
    //! Whether measure numbers go on this staff, by the style's placement mode.
    bool shouldShowMeasureNumbers() const;

    //! Whether the staff lines are hidden at the tick.
    bool isLinesInvisible(const Fraction& tick) const;

    // Clefs in force, by tick (generated clefs are not recorded)
    void setClef(Clef* clef);
    void removeClef(const Clef* clef);
    ClefType clefType(const Fraction& tick) const;
    //! The tick of the clef change in force; -1 when none.
    int currentClefTick(const Fraction& tick) const;

    PropertyValue getProperty(Pid) const override;
    bool setProperty(Pid, const PropertyValue&) override;

    // Key signatures by tick
    KeySigEvent keySigEvent(const Fraction& tick) const { return m_keys.key(tick.ticks()); }
    void setKey(const Fraction& tick, const KeySigEvent& ev) { m_keys.setKey(tick.ticks(), ev); }
    void removeKey(const Fraction& tick) { m_keys.erase(tick.ticks()); }
    Fraction currentKeyTick(const Fraction& tick) const;
    const KeyList* keyList() const { return &m_keys; }

    // Local time signatures by tick (not owned)
    //! The time signature in force at the tick, or null.
    TimeSig* timeSig(const Fraction& tick) const;
    Fraction currentTimeSigTick(const Fraction& tick) const;
    //! The stretch of the time signature in force; 1/1 without one.
    Fraction timeStretch(const Fraction& tick) const;
    //! The beam rules in force: the time signature's own, else the defaults of its
    //! signature, else those of 4/4.
    const Groups& group(const Fraction& tick) const;
    //! Records a time signature of a time-signature segment at the segment's tick.
    void addTimeSig(TimeSig* ts);
    void removeTimeSig(TimeSig* ts);
    void clearTimeSig() { m_timesigs.clear(); }

    // The staff's id in its score (0: none yet)
    const orva::ID& id() const { return m_id; }
    void setId(const orva::ID& id) { m_id = id; }

private:
    Part* m_part = nullptr;
    StaffType m_staffType;
    std::vector<BracketItem*> m_brackets;
    bool m_hidden = false;
    bool m_cutaway = false;
    AutoOnOff m_showMeasureNumbers = AutoOnOff::AUTO;
    std::map<int, ClefType> m_clefs;
    bool m_reflectTranspositionInLinkedTab = true;
    KeyList m_keys;
    std::map<int, TimeSig*> m_timesigs;
    orva::ID m_id;
};
}
