#pragma once

#include "tie.h"

namespace tes::engraving {
class Note;

//! The single segment of a partial tie.
class PartialTieSegment : public TieSegment
{
    OBJECT_ALLOCATOR(engraving, PartialTieSegment)

public:
    explicit PartialTieSegment(System* parent);
    PartialTieSegment(const PartialTieSegment& other);
    PartialTieSegment& operator=(const PartialTieSegment&) = delete;

    PartialTieSegment* clone() const override { return new PartialTieSegment(*this); }
    orva::String formatBarsAndBeats() const override;
};

//! A tie that leads out to, or comes in from, a different point of the music, such as across a
//! repeat or into an ending. Outgoing: it leaves its start note; incoming: it arrives at its end
//! note from the jump point it serves.
class PartialTie : public Tie
{
    OBJECT_ALLOCATOR(engraving, PartialTie)

public:
    explicit PartialTie(Note* parent);
    PartialTie(const PartialTie& other);
    PartialTie& operator=(const PartialTie&) = delete;

    PartialTie* clone() const override;

    PartialSpannerDirection partialSpannerDirection() const { return m_partialSpannerDirection; }
    void setPartialSpannerDirection(PartialSpannerDirection d) { m_partialSpannerDirection = d; }
    bool isIncoming() const { return m_partialSpannerDirection == PartialSpannerDirection::INCOMING; }
    bool isOutgoing() const { return m_partialSpannerDirection == PartialSpannerDirection::OUTGOING; }

    //! Outgoing: the start element. Incoming: the start note of the tie leading into this one.
    Note* startNote() const override;
    //! Makes the tie outgoing from the note.
    void setStartNote(Note* note) override;
    //! Makes the tie incoming at the note.
    void setEndNote(Note* note) override;
    bool allJumpPointsInactive() const override;
    TieJumpPointList* tieJumpPoints() override;
    const TieJumpPointList* tieJumpPoints() const override;

    SlurTieSegment* newSlurTieSegment(System* parent) const override;

    PropertyValue getProperty(Pid propertyId) const override;
    bool setProperty(Pid propertyId, const PropertyValue& v) override;
    PropertyValue propertyDefault(Pid id) const override;

private:
    PartialSpannerDirection m_partialSpannerDirection = PartialSpannerDirection::OUTGOING;
};
}
