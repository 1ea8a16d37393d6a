/*
 * Defines a rasgueado line and its per-system segments. Both borrow the let-ring text and segment
 * styles, and the line's text defaults to "rasg". The line makes one segment per system through
 * createLineSegment, giving each segment its track and segment style. Each segment reaches its
 * line through rasgueado().
 */
#include "rasgueado.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

#include "score.h"

using namespace tes::engraving;

RasgueadoSegment::RasgueadoSegment(Rasgueado* sp, System* parent)
    : TextLineBaseSegment(ElementType::RASGUEADO_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
    setTextStyleOfTexts(TextStyleType::LET_RING);
}

RasgueadoSegment::RasgueadoSegment(const RasgueadoSegment& other)
    : TextLineBaseSegment(other)
{
}

RasgueadoSegment* RasgueadoSegment::clone() const
{
    return new RasgueadoSegment(*this);
}

Rasgueado* RasgueadoSegment::rasgueado() const
{
    // The cast relies on createLineSegment passing this line as the segment's spanner.
    return static_cast<Rasgueado*>(spanner());
}

const ElementStyle& Rasgueado::segmentStyle()
{
    return letRingSegmentStyle();
}

Rasgueado::Rasgueado(EngravingItem* parent)
    : ChordTextLineBase(ElementType::RASGUEADO, parent)
{
    initElementStyle(&letRingStyleOttavaPlaced());
    // Resets these line and text properties to their defaults, which propertyDefault below
    // supplies.
    for (Pid pid : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE, Pid::CONTINUE_TEXT,
                     Pid::END_TEXT_PLACE, Pid::END_TEXT }) {
        resetProperty(pid);
    }
}

Rasgueado::Rasgueado(const Rasgueado& other)
    : ChordTextLineBase(other)
{
}

Rasgueado* Rasgueado::clone() const
{
    return new Rasgueado(*this);
}

LineSegment* Rasgueado::createLineSegment(System* parent)
{
    RasgueadoSegment* seg = new RasgueadoSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&letRingSegmentStyle());
    return seg;
}

PropertyValue Rasgueado::propertyDefault(Pid id) const
{
    // Defaults come from techniqueLineDefault with the let-ring text and font style and "rasg" as
    // the text.
    return techniqueLineDefault(id, TextStyleType::LET_RING, PropertyValue(orva::String(u"rasg")), Sid::letRingFontStyle);
}
