/*
 * Implements the laissez vibrer tie, a Tie that starts on a note and never gets an end note, and
 * the single segment it is drawn with. The tie keeps its own minimum length, exposed as MIN_LENGTH
 * and styled from Sid::minLaissezVibLength. newSlurTieSegment builds segments that point back to
 * the tie and share its track. A segment gives its bars and beats from the segment that holds the
 * start note.
 */
#include "laissezvib.h"

#include "global/log.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include "note.h"

using namespace tes::engraving;

namespace {
// Binds MIN_LENGTH to its style value so that initElementStyle and resetting the property can take
// it from the style.
const ElementStyle laissezVibStyle {
    { Sid::minLaissezVibLength, Pid::MIN_LENGTH },
};
}

// ---------------------------------------------------------------------------------------------
// LaissezVibSegment

LaissezVibSegment::LaissezVibSegment(System* parent)
    : TieSegment(ElementType::LAISSEZ_VIB_SEGMENT, parent)
{
}

LaissezVibSegment::LaissezVibSegment(const LaissezVibSegment& other)
    : TieSegment(other)
{
}

orva::String LaissezVibSegment::formatBarsAndBeats() const
{
    const Spanner* sp = spanner();
    const EngravingItem* start = sp ? sp->startElement() : nullptr;
    // The start element is a note, and its enclosing Segment gives the measure and beat. With no
    // spanner, start or segment, the base tie's text is used.
    const EngravingItem* seg = start ? const_cast<EngravingItem*>(start)->findAncestor(ElementType::SEGMENT) : nullptr;
    return seg ? seg->formatBarsAndBeats() : TieSegment::formatBarsAndBeats();
}

// ---------------------------------------------------------------------------------------------
// LaissezVib

LaissezVib::LaissezVib(Note* parent)
    : Tie(ElementType::LAISSEZ_VIB, parent)
{
    initElementStyle(&laissezVibStyle);
}

LaissezVib::LaissezVib(const LaissezVib& other)
    : Tie(other), m_minLength(other.m_minLength)
{
}

LaissezVib* LaissezVib::clone() const
{
    return new LaissezVib(*this);
}

SymId LaissezVib::symId() const
{
    // The mark is drawn above or below, following the tie's direction.
    return up() ? SymId::articLaissezVibrerAbove : SymId::articLaissezVibrerBelow;
}

void LaissezVib::setEndElement(EngravingItem*)
{
    ON_ASSERT_FAILED(!"Laissez vibrer ties do not have an end note") {
    }
}

void LaissezVib::setEndNote(Note*)
{
    ON_ASSERT_FAILED(!"Laissez vibrer ties do not have an end note") {
    }
}

SlurTieSegment* LaissezVib::newSlurTieSegment(System* parent) const
{
    LaissezVibSegment* seg = new LaissezVibSegment(parent);
    // The segment points back at this tie. const_cast is needed because the method is const.
    seg->setSpanner(const_cast<LaissezVib*>(this));
    seg->setTrack(track());
    return seg;
}

PropertyValue LaissezVib::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::MIN_LENGTH) {
        return m_minLength;
    }
    return Tie::getProperty(propertyId);
}

bool LaissezVib::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::MIN_LENGTH) {
        // Any value that is neither a spatium nor a real sets the length to 0 spaces.
        m_minLength = v.type() == P_TYPE::SPATIUM || v.type() == P_TYPE::REAL ? Spatium(v.value<double>()) : Spatium(0.0);
        triggerLayout();
        return true;
    }
    return Tie::setProperty(propertyId, v);
}

PropertyValue LaissezVib::propertyDefault(Pid id) const
{
    if (id == Pid::MIN_LENGTH) {
        const PropertyValue styled = Tie::propertyDefault(id);
        // If the inherited lookup gives no valid value, 2 spaces is used, the same as the member's
        // initial value.
        return styled.isValid() ? styled : PropertyValue(Spatium(2.0));
    }
    return Tie::propertyDefault(id);
}
