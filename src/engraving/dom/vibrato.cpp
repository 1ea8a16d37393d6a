/*
 * Implements a vibrato line: a spanner whose type picks the repeated wiggle symbol and a
 * user-visible name, and whose segments draw a row of symbols on each system. Vibrato holds the
 * type and takes placement and offset from the style. createLineSegment gives each new segment the
 * vibrato's track and colour and a style table of offset and minimum distance. Segments hand
 * subtype and placement to their vibrato and pick the above or below offset by its placement. The
 * line's end points come from the helper that the trill line uses.
 */
#include "vibrato.h"

#include "engraving/style/styledef.h"
#include "engraving/types/symid.h"

#include "score.h"
#include "trill.h"

using namespace tes::engraving;

namespace {
const ElementStyle vibratoStyle {
    { Sid::vibratoPlacement, Pid::PLACEMENT },
    { Sid::vibratoPosAbove, Pid::OFFSET },
};

const ElementStyle vibratoSegmentStyle {
    { Sid::vibratoPosAbove, Pid::OFFSET },
    { Sid::vibratoMinDistance, Pid::MIN_DISTANCE },
};
}

VibratoSegment::VibratoSegment(Vibrato* sp, System* parent)
    : LineSegment(ElementType::VIBRATO_SEGMENT, sp, parent, ElementFlag::MOVABLE | ElementFlag::ON_STAFF)
{
}

VibratoSegment::VibratoSegment(const VibratoSegment& other)
    : LineSegment(other), m_symbols(other.m_symbols)
{
}

void VibratoSegment::symbolLine(SymId start, SymId fill)
{
    // lineSymbolRow fills m_symbols from the start and fill symbols up to pos2().x() at the
    // segment's magnification, and its result becomes the bounding box. Without a score the font
    // argument is null.
    mutldata()->setBbox(lineSymbolRow(m_symbols, score() ? score()->engravingFont().get() : nullptr, magS(), pos2().x(),
                                      start, fill));
}

void VibratoSegment::symbolLine(SymId start, SymId fill, SymId end)
{
    mutldata()->setBbox(lineSymbolRow(m_symbols, score() ? score()->engravingFont().get() : nullptr, magS(), pos2().x(),
                                      start, fill, end));
}

EngravingObject* VibratoSegment::propertyDelegate(Pid id)
{
    // Subtype and placement belong to the whole line, so reading or writing them on one segment
    // acts on the vibrato itself.
    if (id == Pid::SUBTYPE || id == Pid::PLACEMENT) {
        return spanner();
    }
    return LineSegment::propertyDelegate(id);
}

Sid VibratoSegment::getPropertyStyle(Pid id) const
{
    // Without a spanner, the segment falls back to the base class style.
    if (id == Pid::OFFSET && spanner()) {
        return spanner()->placeAbove() ? Sid::vibratoPosAbove : Sid::vibratoPosBelow;
    }
    return LineSegment::getPropertyStyle(id);
}

Vibrato::Vibrato(EngravingItem* parent)
    : SLine(ElementType::VIBRATO, parent)
{
    initElementStyle(&vibratoStyle);
}

Vibrato::Vibrato(const Vibrato& other)
    : SLine(other), m_vibratoType(other.m_vibratoType)
{
}

Vibrato* Vibrato::clone() const
{
    return new Vibrato(*this);
}

const ElementStyle& Vibrato::segmentStyle()
{
    return vibratoSegmentStyle;
}

LineSegment* Vibrato::createLineSegment(System* parent)
{
    VibratoSegment* seg = new VibratoSegment(this, parent);
    // A new segment copies the vibrato's track and colour at creation. Its style table adds the
    // minimum distance and leaves placement out, since placement is delegated.
    seg->setTrack(track());
    seg->setColor(color());
    seg->initElementStyle(&vibratoSegmentStyle);
    return seg;
}

SymId Vibrato::typeSymbol(VibratoType type)
{
    switch (type) {
    case VibratoType::GUITAR_VIBRATO_WIDE:
        return SymId::guitarWideVibratoStroke;
    case VibratoType::VIBRATO_SAWTOOTH:
        return SymId::wiggleSawtooth;
    case VibratoType::VIBRATO_SAWTOOTH_WIDE:
        return SymId::wiggleSawtoothWide;
    case VibratoType::GUITAR_VIBRATO:
    default:
        return SymId::guitarVibratoStroke;
    }
}

orva::TranslatableString Vibrato::typeName(VibratoType type)
{
    switch (type) {
    case VibratoType::GUITAR_VIBRATO_WIDE:
        return orva::TranslatableString("engraving/vibratotype", "Guitar vibrato wide");
    case VibratoType::VIBRATO_SAWTOOTH:
        return orva::TranslatableString("engraving/vibratotype", "Vibrato sawtooth");
    case VibratoType::VIBRATO_SAWTOOTH_WIDE:
        return orva::TranslatableString("engraving/vibratotype", "Tremolo sawtooth wide");
    case VibratoType::GUITAR_VIBRATO:
    default:
        return orva::TranslatableString("engraving/vibratotype", "Guitar vibrato");
    }
}

orva::String Vibrato::accessibleInfo() const
{
    return orva::String(u"%1: %2").arg(EngravingItem::accessibleInfo(), vibratoTypeUserName());
}

PropertyValue Vibrato::getProperty(Pid propertyId) const
{
    if (propertyId == Pid::SUBTYPE) {
        return int(m_vibratoType);
    }
    return SLine::getProperty(propertyId);
}

bool Vibrato::setProperty(Pid propertyId, const PropertyValue& v)
{
    if (propertyId == Pid::SUBTYPE) {
        // typeSymbol and typeName treat any value outside the named types as guitar vibrato.
        m_vibratoType = VibratoType(v.toInt());
    } else if (propertyId == Pid::COLOR) {
        // Drawn in the vibrato's own colour: it and the line's change together.
        setColor(v.value<orva::Color>());
        return SLine::setProperty(propertyId, v);
    } else if (!SLine::setProperty(propertyId, v)) {
        return false;
    }
    triggerLayout();
    return true;
}

PropertyValue Vibrato::propertyDefault(Pid id) const
{
    if (id == Pid::SUBTYPE) {
        return 0;
    }
    return SLine::propertyDefault(id);
}

Sid Vibrato::getPropertyStyle(Pid id) const
{
    // The rule matches the segment's getPropertyStyle, so the line and its segments read the same
    // offset key for a given placement.
    if (id == Pid::OFFSET) {
        return placeAbove() ? Sid::vibratoPosAbove : Sid::vibratoPosBelow;
    }
    return SLine::getPropertyStyle(id);
}

orva::PointF Vibrato::linePos(Grip grip, System** system) const
{
    return trillLinePos(this, grip, system);
}
