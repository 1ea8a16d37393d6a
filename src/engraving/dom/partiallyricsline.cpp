/*
 * Tessiva engraving library.
 */
#include "partiallyricsline.h"

#include "engraving/style/styledef.h"

using namespace tes::engraving;

namespace {
const ElementStyle PARTIAL_LYRICS_LINE_SEGMENT_STYLE {
    { Sid::lyricsPlacement, Pid::PLACEMENT },
    { Sid::lyricsMinTopDistance, Pid::MIN_DISTANCE },
};
}

PartialLyricsLineSegment::PartialLyricsLineSegment(PartialLyricsLine* sp, System* parent)
    : LyricsLineSegment(ElementType::PARTIAL_LYRICSLINE_SEGMENT, sp, parent, ElementFlag::ON_STAFF)
{
    initElementStyle(&PARTIAL_LYRICS_LINE_SEGMENT_STYLE);
}

PartialLyricsLineSegment::PartialLyricsLineSegment(const PartialLyricsLineSegment& other)
    : LyricsLineSegment(other)
{
}

PartialLyricsLineSegment* PartialLyricsLineSegment::clone() const
{
    return new PartialLyricsLineSegment(*this);
}

PartialLyricsLine::PartialLyricsLine(EngravingItem* parent)
    : LyricsLine(ElementType::PARTIAL_LYRICSLINE, parent)
{
}

PartialLyricsLine::PartialLyricsLine(const PartialLyricsLine& other)
    : LyricsLine(other), m_isEndMelisma(other.m_isEndMelisma), m_no(other.m_no)
{
}

PartialLyricsLine* PartialLyricsLine::clone() const
{
    return new PartialLyricsLine(*this);
}

LineSegment* PartialLyricsLine::createLineSegment(System* parent)
{
    PartialLyricsLineSegment* seg = new PartialLyricsLineSegment(this, parent);
    seg->setTrack(track());
    return seg;
}

PropertyValue PartialLyricsLine::getProperty(Pid id) const
{
    if (id == Pid::NO) {
        return m_no;
    }
    return LyricsLine::getProperty(id);
}

bool PartialLyricsLine::setProperty(Pid id, const PropertyValue& v)
{
    if (id == Pid::NO) {
        m_no = v.toInt();
        triggerLayout();
        return true;
    }
    return LyricsLine::setProperty(id, v);
}

PropertyValue PartialLyricsLine::propertyDefault(Pid id) const
{
    if (id == Pid::NO) {
        return 0;
    }
    return LyricsLine::propertyDefault(id);
}

Sid PartialLyricsLine::getPropertyStyle(Pid id) const
{
    if (id == Pid::PLACEMENT) {
        return Sid::lyricsPlacement;
    }
    return LyricsLine::getPropertyStyle(id);
}

void PartialLyricsLine::doComputeEndElement()
{
    LyricsLine::doComputeEndElement();
    // A line that would end before it starts collapses onto its start.
    if (startElement() && endElement() && endElement()->tick() < startElement()->tick()) {
        setEndElement(startElement());
    }
}
