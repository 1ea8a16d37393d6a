/*
 * Tessiva engraving library.
 */
#include "harmonicmark.h"

#include "engraving/style/style.h"
#include "engraving/style/styledef.h"

using namespace tes::engraving;

HarmonicMarkSegment::HarmonicMarkSegment(HarmonicMark* sp, System* parent)
    : TextLineBaseSegment(ElementType::HARMONIC_MARK_SEGMENT, sp, parent, ElementFlag::ON_STAFF | ElementFlag::MOVABLE)
{
    // The begin, continue and end texts of every segment use the let-ring text style.
    setTextStyleOfTexts(TextStyleType::LET_RING);
}

HarmonicMarkSegment::HarmonicMarkSegment(const HarmonicMarkSegment& other)
    : TextLineBaseSegment(other)
{
}

HarmonicMarkSegment* HarmonicMarkSegment::clone() const
{
    return new HarmonicMarkSegment(*this);
}

HarmonicMark::HarmonicMark(EngravingItem* parent)
    : ChordTextLineBase(ElementType::HARMONIC_MARK, parent)
{
    // The let-ring style table is shared with this mark, but getPropertyStyle below maps placement
    // to the ottava 8va placement setting instead.
    initElementStyle(&letRingStyleOttavaPlaced());
    // These are reset so they take the values propertyDefault gives. Those values depend on
    // m_text, which is still empty at this point.
    for (Pid id : { Pid::LINE_VISIBLE, Pid::BEGIN_TEXT_PLACE, Pid::BEGIN_TEXT, Pid::CONTINUE_TEXT_PLACE,
                    Pid::CONTINUE_TEXT, Pid::END_TEXT_PLACE, Pid::END_TEXT }) {
        resetProperty(id);
    }
}

HarmonicMark::HarmonicMark(const HarmonicMark& other)
    : ChordTextLineBase(other), m_text(other.m_text)
{
}

HarmonicMark* HarmonicMark::clone() const
{
    return new HarmonicMark(*this);
}

LineSegment* HarmonicMark::createLineSegment(System* parent)
{
    // Each segment takes the mark's track and the let-ring segment style table.
    HarmonicMarkSegment* seg = new HarmonicMarkSegment(this, parent);
    seg->setTrack(track());
    seg->initElementStyle(&letRingSegmentStyle());
    return seg;
}

bool HarmonicMark::setProperty(Pid id, const PropertyValue& v)
{
    // Both begin and continue text write m_text, so the later of the two wins. It then feeds the
    // text-dependent defaults in propertyDefault.
    if (id == Pid::BEGIN_TEXT || id == Pid::CONTINUE_TEXT) {
        m_text = v.value<orva::String>();
    }
    return ChordTextLineBase::setProperty(id, v);
}

PropertyValue HarmonicMark::propertyDefault(Pid id) const
{
    switch (id) {
    // Line width and line style come straight from the let-ring settings. Every other default goes
    // to techniqueLineDefault, using the let-ring text style and the current text.
    case Pid::LINE_WIDTH: return style().value(Sid::letRingLineWidth);
    case Pid::LINE_STYLE: return style().value(Sid::letRingLineStyle);
    default:
        // The hook heights are not among them: they follow the let-ring style like the rest.
        return techniqueLineDefault(id, TextStyleType::LET_RING, m_text, Sid::letRingFontStyle);
    }
}

Sid HarmonicMark::getPropertyStyle(Pid id) const
{
    switch (id) {
    // Placement follows the ottava setting, while alignment, hook height and font come from the
    // let-ring settings.
    case Pid::PLACEMENT: return Sid::ottava8VAPlacement;
    case Pid::BEGIN_TEXT_ALIGN:
    case Pid::CONTINUE_TEXT_ALIGN:
    case Pid::END_TEXT_ALIGN:
        return Sid::letRingTextAlign;
    case Pid::BEGIN_HOOK_HEIGHT:
    case Pid::END_HOOK_HEIGHT:
        return Sid::letRingHookHeight;
    case Pid::BEGIN_FONT_FACE: return Sid::letRingFontFace;
    case Pid::BEGIN_FONT_SIZE:
    case Pid::CONTINUE_FONT_SIZE:
    case Pid::END_FONT_SIZE:
        return Sid::letRingFontSize;
    case Pid::BEGIN_FONT_STYLE:
    case Pid::CONTINUE_FONT_STYLE:
    case Pid::END_FONT_STYLE:
        return Sid::letRingFontStyle;
    default:
        return ChordTextLineBase::getPropertyStyle(id);
    }
}
