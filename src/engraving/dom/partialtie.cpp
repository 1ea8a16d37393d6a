/*
 * Implements a tie that is anchored to only one of its own notes, while its other end is a jump to
 * somewhere else in the music. The direction field decides which end is real. setStartNote and
 * setEndNote switch the direction and clear the opposite end, so the tie always stays one-ended.
 * startNote, the jump-point queries and the segment's bar-and-beat text all read that field to
 * choose the note they work from. Segments come from newSlurTieSegment, which gives each one the
 * tie's track.
 */
#include "partialtie.h"

#include "chord.h"
#include "note.h"
#include "segment.h"
#include "tiejumppoint.h"

using namespace tes::engraving;

// ---------------------------------------------------------------------------------------------
// PartialTieSegment

PartialTieSegment::PartialTieSegment(System* parent)
    : TieSegment(ElementType::PARTIAL_TIE_SEGMENT, parent)
{
}

PartialTieSegment::PartialTieSegment(const PartialTieSegment& other)
    : TieSegment(other)
{
}

orva::String PartialTieSegment::formatBarsAndBeats() const
{
    const PartialTie* pt = static_cast<const PartialTie*>(spanner());
    // An outgoing tie is located by its start note and an incoming one by its end note. If any
    // link in the chain is null, the base tie's formatting is used instead.
    const Note* note = pt ? (pt->isOutgoing() ? pt->startNote() : pt->endNote()) : nullptr;
    const Chord* chord = note ? note->chord() : nullptr;
    const Segment* seg = chord ? chord->segment() : nullptr;
    return seg ? seg->formatBarsAndBeats() : TieSegment::formatBarsAndBeats();
}

// ---------------------------------------------------------------------------------------------
// PartialTie

PartialTie::PartialTie(Note* parent)
    : Tie(ElementType::PARTIAL_TIE, parent)
{
}

PartialTie::PartialTie(const PartialTie& other)
    : Tie(other), m_partialSpannerDirection(other.m_partialSpannerDirection)
{
}

PartialTie* PartialTie::clone() const
{
    return new PartialTie(*this);
}

Note* PartialTie::startNote() const
{
    if (isOutgoing()) {
        return Tie::startNote();
    }
    // An incoming tie has no start element, so its start note is taken from the tie that leads
    // into it. When there is no such tie, the result is null.
    const Tie* leading = startTie();
    return leading ? leading->startNote() : nullptr;
}

void PartialTie::setStartNote(Note* note)
{
    m_partialSpannerDirection = PartialSpannerDirection::OUTGOING;
    Tie::setStartNote(note);
    // Clearing the end element keeps an outgoing tie one-ended, even if it was incoming before.
    setEndElement(nullptr);
}

void PartialTie::setEndNote(Note* note)
{
    m_partialSpannerDirection = PartialSpannerDirection::INCOMING;
    // The start is cleared and the note becomes both the end and the parent, so the tie lives on
    // the note it arrives at.
    setStartElement(nullptr);
    setEndElement(note);
    if (note) {
        setParent(note);
    }
}

bool PartialTie::allJumpPointsInactive() const
{
    // Incoming ties carry no jump points of their own, so they never report all of them as
    // inactive.
    return isOutgoing() ? Tie::allJumpPointsInactive() : false;
}

TieJumpPointList* PartialTie::tieJumpPoints()
{
    return isOutgoing() ? Tie::tieJumpPoints() : nullptr;
}

const TieJumpPointList* PartialTie::tieJumpPoints() const
{
    return isOutgoing() ? Tie::tieJumpPoints() : nullptr;
}

SlurTieSegment* PartialTie::newSlurTieSegment(System* parent) const
{
    PartialTieSegment* seg = new PartialTieSegment(parent);
    // The segment stores a non-const spanner, hence the const_cast.
    seg->setSpanner(const_cast<PartialTie*>(this));
    seg->setTrack(track());
    return seg;
}

PropertyValue PartialTie::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::PARTIAL_SPANNER_DIRECTION) {
        return PropertyValue::fromValue(m_partialSpannerDirection);
    }
    return Tie::getProperty(propertyId);
}

bool PartialTie::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::PARTIAL_SPANNER_DIRECTION) {
        // Anything that is no direction reads as incoming.
        m_partialSpannerDirection = v.value<PartialSpannerDirection>();
        triggerLayout();
        return true;
    }
    return Tie::setProperty(propertyId, v);
}

PropertyValue PartialTie::propertyDefault(Pid id) const
{
    if (id == Pid::PARTIAL_SPANNER_DIRECTION) {
        // This matches the member's initial value, so a new tie reads as the default.
        return PropertyValue::fromValue(PartialSpannerDirection::OUTGOING);
    }
    return Tie::propertyDefault(id);
}
