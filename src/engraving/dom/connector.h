#pragma once

#include "global/allocator.h"

#include "engraving/types/types.h"

#include "location.h"

namespace tes::engraving {
class EngravingItem;
class Score;

//! One piece of a connector (a spanner or a tie) as a score file stores it: where it is and
//! where its previous and next pieces are expected. Readers link the pieces into chains and
//! add the connector once its chain is complete; the writer computes the locations it writes.
class ConnectorInfo
{
    OBJECT_ALLOCATOR(engraving, ConnectorInfo)

public:
    //! The distance of records that cannot follow each other.
    static constexpr int kNoConnection = 2147483647;

    //! A record for the item at the track and position (negative ones leave them missing).
    //! A null item is reported and leaves the record without item and score.
    ConnectorInfo(const EngravingItem* current, int track = -1, Fraction = Fraction(-1, 1));
    ConnectorInfo(const Score* score, const Location& currentLocation);
    virtual ~ConnectorInfo() = default;

    ConnectorInfo(const ConnectorInfo&) = delete;
    ConnectorInfo& operator=(const ConnectorInfo&) = delete;

    ElementType type() const { return m_type; }
    void setType(ElementType t) { m_type = t; }
    const Location& currentLocation() const { return m_currentLoc; }
    const Location& prevLocation() const { return m_prevLoc; }
    const Location& nextLocation() const { return m_nextLoc; }
    void setCurrentLocation(const Location& l) { m_currentLoc = l; }
    void setPrevLocation(const Location& l) { m_prevLoc = l; }
    void setNextLocation(const Location& l) { m_nextLoc = l; }
    ConnectorInfo* prev() const { return m_prev; }
    ConnectorInfo* next() const { return m_next; }
    const EngravingItem* currentElement() const { return m_current; }
    bool currentUpdated() const { return m_currentUpdated; }
    const Score* score() const { return m_score; }

    bool hasPrevious() const { return m_prevLoc.measure() != Location::kAbsent; }
    bool hasNext() const { return m_nextLoc.measure() != Location::kAbsent; }

    void updateLocation(const EngravingItem* e, Location& l, bool clipboardmode);
    //! Fills the current location from the current item once.
    void updateCurrentInfo(bool clipboardmode);

    //! Links the two records when each is where the other expects it; false otherwise.
    bool connect(ConnectorInfo* other);
    //! Makes other the next record without any test.
    void forceConnect(ConnectorInfo* other);
    //! How far other is from where this record expects its neighbour; negative when other comes
    //! first; kNoConnection when they cannot be linked.
    int connectionDistance(const ConnectorInfo& other) const;
    //! How far c2 is from where c1 expects its next piece; kNoConnection when the relative
    //! locations differ. Computed in 64 bits and saturated at kNoConnection.
    static int orderedConnectionDistance(const ConnectorInfo& c1, const ConnectorInfo& c2);

    //! The first record of the chain; null (with a warning) for a chain that forms a ring.
    ConnectorInfo* findFirst();
    const ConnectorInfo* findFirst() const;
    //! The last record of the chain; null (with a warning) for a chain that forms a ring.
    ConnectorInfo* findLast();
    const ConnectorInfo* findLast() const;

    bool finishedLeft() const;
    bool finishedRight() const;
    bool finished() const { return finishedLeft() && finishedRight(); }
    ConnectorInfo* start();
    ConnectorInfo* end();

protected:
    ElementType m_type = ElementType::INVALID;
    Location m_currentLoc;
    Location m_prevLoc;
    Location m_nextLoc;
    ConnectorInfo* m_prev = nullptr;
    ConnectorInfo* m_next = nullptr;
    const EngravingItem* m_current = nullptr;
    bool m_currentUpdated = false;
    const Score* m_score = nullptr;

private:
    bool prevLinkOk(const ConnectorInfo* other) const;
    bool nextLinkOk(const ConnectorInfo* other) const;
};
}
